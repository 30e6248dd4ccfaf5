// The factories over the registries of kinds.
#include "engine/Factories.h"

#include "engine/KindRegistry.h"
#include "engine/PageBases.h"
#include "engine/ZQCAction.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"

#include <new>

namespace {

template <typename Result>
Result* MakeWith(Result* (*make)())
{
    return make != nullptr ? make() : nullptr;
}

}

ZQCAction* CreateAction(ZQCTypeId id)
{
    const zq::ActionKind* kind = zq::Kinds().FindAction(id);
    return kind != nullptr ? kind->create() : nullptr;
}

ZQCAction* CopyAction(ZQCTypeId id, const ZQCAction* source)
{
    if (source == nullptr)
        return nullptr;
    const zq::ActionKind* kind = zq::Kinds().FindAction(id);
    ZQCAction* copy = kind != nullptr ? kind->copy(*source) : nullptr;
    if (copy == nullptr) {
        OhNoItsAnError(zq::msg::kInvalidAction);
        return nullptr;
    }
    // Whatever the kind takes over, a copy carries its source's id (a "PLAYLDPICS" constructor
    // leaves the id of "PLAYPICS").
    copy->SetId(id);
    return copy;
}

ZQCDisplayObject* CreateDisplayObject(int kind)
{
    return MakeWith(zq::Kinds().FindDisplayObject(kind));
}

zq::PanelBase* CreatePanel(ZQCTypeId kind)
{
    return MakeWith(zq::Kinds().FindPanel(kind));
}

zq::PageWindowBase* CreatePage(ZQCTypeId kind)
{
    return MakeWith(zq::Kinds().FindPage(kind));
}

ZQCMedia* CreateResource(ZQCTypeId kind)
{
    return MakeWith(zq::Kinds().FindMedia(kind));
}

zq::PageContentsBase* NewPageContents()
{
    return MakeWith(zq::Kinds().GetPageContentsMaker());
}
