// The factories over the registries of kinds.
#include "engine/Factories.h"

#include "engine/KindRegistry.h"
#include "engine/PageBases.h"
#include "engine/ZQCAction.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"

namespace {

// A registry lookup gives a null maker for an unregistered kind, which becomes a null object here,
// so the panel, page and contents factories need no test of their own.
template <typename Result>
std::unique_ptr<Result> MakeWith(std::unique_ptr<Result> (*make)())
{
    return make != nullptr ? make() : nullptr;
}

}

std::unique_ptr<ZQCAction> CreateAction(ZQCTypeId id)
{
    const zq::ActionKind* kind = zq::Kinds().FindAction(id);
    return kind != nullptr ? kind->create() : nullptr;
}

std::unique_ptr<ZQCAction> CopyAction(ZQCTypeId id, const ZQCAction* source)
{
    // A null source gives null silently; only a kind that is missing or fails to copy is reported.
    if (source == nullptr)
        return nullptr;
    const zq::ActionKind* kind = zq::Kinds().FindAction(id);
    std::unique_ptr<ZQCAction> copy = kind != nullptr ? kind->copy(*source) : nullptr;
    if (copy == nullptr) {
        OhNoItsAnError(zq::msg::kInvalidAction);
        return nullptr;
    }
    // Whatever the kind takes over, a copy carries its source's id (a "PLAYLDPICS" constructor
    // leaves the id of "PLAYPICS").
    (void)copy->SetId(id);
    return copy;
}

std::unique_ptr<zq::PanelBase> CreatePanel(ZQCTypeId kind)
{
    return MakeWith(zq::Kinds().FindPanel(kind));
}

std::unique_ptr<zq::PageWindowBase> CreatePage(ZQCTypeId kind)
{
    return MakeWith(zq::Kinds().FindPage(kind));
}

// Takes no kind, because the registry holds a single maker for page contents.
std::unique_ptr<zq::PageContentsBase> NewPageContents()
{
    return MakeWith(zq::Kinds().GetPageContentsMaker());
}
