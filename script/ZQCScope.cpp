// Script holders and the visibility of their variables.
#include "script/ZQCScope.h"

#include "foundation/Allocation.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"

#include <memory>
#include <new>

ZQCScope::~ZQCScope()
{
    // This has to happen in this body, while both lists still exist: the base class destructor
    // runs only after the members are gone, and a lookup through the list would then reach
    // destroyed variables.
    TakeOffList();
}

ZQCBool ZQCScope::Read(ZQCBinaryReader& reader)
{
    return m_Variables.Read(reader) && m_Functions.Read(reader, m_Owner);
}

ZQCBool ZQCScope::CopyFrom(const ZQCScope& other)
{
    if (&other == this)
        return true;
    // When the variables fail to copy, the functions are not attempted and stay as they were.
    return m_Variables.CopyFrom(other.m_Variables) && m_Functions.CopyFrom(other.m_Functions);
}

ZQCBool ZQCScope::SetFirstVariablePoint(const ZQCPoint& point)
{
    ZQCVariable* first = m_Variables.First();
    if (first == nullptr)
        return false;
    first->SetScalarPoint(point);
    return true;
}

// The name is looked up first, then the ids decide whether this owner may offer it. A null answer
// says only that this scope does not match.
ZQCVariable* ZQCScope::FindVisibleVariable(std::int32_t nameId, std::int32_t panelId, std::int32_t pageId)
{
    ZQCVariable* variable = m_Variables.FindByName(nameId);
    if (variable == nullptr || m_Owner == nullptr || (panelId == -1 && pageId == -1))
        return variable;
    if (panelId == -1) {
        // Page variables live in the page contents' scope; a page window may hold some too.
        const zq::PageContentsBase* contents = nullptr;
        if (m_Owner->Kind() == EventObjectKind::PageWindow)
            contents = static_cast<zq::PageWindowBase*>(m_Owner)->GetPageContents();
        else
            contents = dynamic_cast<const zq::PageContentsBase*>(m_Owner);
        return contents != nullptr && contents->GetPageId() == pageId ? variable : nullptr;
    }
    // With a panel id only a panel's scope can match. Panel id 5 without a page id accepts the
    // panel of definition id 5; with page id 2 its page contents must also be those of page 2.
    if (m_Owner->Kind() != EventObjectKind::Panel)
        return nullptr;
    auto* panel = static_cast<ZQCPanel*>(m_Owner);
    if (panel->GetDefinitionId() != panelId)
        return nullptr;
    if (pageId == -1)
        return variable;
    const ZQCPageContents* contents = panel->GetPageContents();
    return contents != nullptr && contents->GetPageId() == pageId ? variable : nullptr;
}

namespace zq {

std::unique_ptr<ZQCScopeBase> MakeScriptScope() { return zq::MakeNoThrow<ZQCScope>(); }

}
