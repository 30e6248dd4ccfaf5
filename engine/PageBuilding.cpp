// Opening a page: the page contents completed with the template's panels, the page window of the
// page kind, its owner, focus and place in the open pages.
#include "engine/ZQCEngine.h"

#include "engine/DeferredFrees.h"
#include "engine/Factories.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/LowMemory.h"
#include "foundation/Messages.h"

#include <bitset>
#include <memory>

namespace {

// The definition ids a page's panels hold, so that completing a page from its template costs one
// look per definition. Stored ids are 16-bit and kept in a bit set; an id outside that range is
// looked for among the panels themselves.
class PanelIdsPresent {
public:
    explicit PanelIdsPresent(zq::PageContentsBase& contents) : m_Contents(contents)
    {
        ZQCList& panels = contents.GetPanels();
        for (const ZQCListNode* node = panels.GetHeadNode(); node != nullptr; node = node->m_Next)
            Add(*static_cast<zq::PanelBase*>(static_cast<ZQCObject*>(node->m_Item)));
    }

    void Add(const zq::PanelBase& panel)
    {
        const std::int32_t id = panel.GetDefinitionId();
        if (IsStoredId(id))
            m_Ids.set(static_cast<std::size_t>(id - kLowest));
    }

    bool Contains(std::int32_t id) const
    {
        if (IsStoredId(id))
            return m_Ids.test(static_cast<std::size_t>(id - kLowest));
        return m_Contents.FindPanelByDefinition(id) != nullptr;
    }

private:
    static constexpr std::int32_t kLowest = -32768;
    static constexpr std::int32_t kHighest = 32767;
    static bool IsStoredId(std::int32_t id) { return id >= kLowest && id <= kHighest; }

    zq::PageContentsBase& m_Contents;
    std::bitset<kHighest - kLowest + 1> m_Ids;
};

}

ZQCTemplateDefinition* ZQCEngine::FindTemplateOf(const zq::PageContentsBase& contents)
{
    return m_TemplateLibrary != nullptr ? m_TemplateLibrary->FindTemplate(contents.GetTemplateId()) : nullptr;
}

ZQCBool ZQCEngine::OpenPageById(const std::int32_t& pageId, std::int32_t openValue, ZQCBool refreshIfOpen)
{
    // Opening runs the page's code, which may close it again: what closes is freed once the
    // outermost call has returned.
    zq::DispatchScope dispatch;
    if (refreshIfOpen && FindOpenPage(pageId) != nullptr) {
        RequestRefresh();
        return true;
    }
    // An object that owns its capture keeps it, so the click that opened the page ends on it.
    zq::PageWindowBase* capture = m_Focus.GetCaptureWindow();
    if (capture != nullptr && capture->GetCapturePanel() != nullptr) {
        const ZQCDisplayObject* object = capture->GetCapturePanel()->GetCaptureObject();
        const zq::CaptureOwnershipTest ownsCapture = zq::Kinds().GetCaptureOwnershipTest();
        if (object != nullptr && (ownsCapture == nullptr || !ownsCapture(*object)))
            ReleaseCaptureObject();
    }

    std::unique_ptr<zq::PageContentsBase> contents = NewPageContents();
    if (contents == nullptr)
        return false;
    if (!contents->Load(pageId)) {
        RequestRefresh();
        return false;
    }
    const ZQCTemplateDefinition* definition = FindTemplateOf(*contents);
    if (definition != nullptr && definition->m_SingleOpen && m_Pages.FindPageOfTemplate(contents->GetTemplateId()) != nullptr) {
        RequestRefresh();
        return true;
    }
    contents->SetOpenEffect(openValue);
    if (!ShowPage(std::move(contents))) {
        RequestRefresh();
        return false;
    }
    return true;
}

ZQCBool ZQCEngine::ShowPage(std::unique_ptr<zq::PageContentsBase> contents)
{
    zq::DispatchScope dispatch;
    if (contents == nullptr)
        return false;
    if (ZQCTemplateDefinition* definition = FindTemplateOf(*contents)) {
        // A panel made here counts as present for the definitions after it: a stored panel may
        // carry another definition's id.
        ZQCList& panels = contents->GetPanels();
        PanelIdsPresent present(*contents);
        for (ZQCPanelDefinition* panelDefinition = definition->m_PanelDefinitions.First(); panelDefinition != nullptr;
             panelDefinition = definition->m_PanelDefinitions.Next(panelDefinition)) {
            if (present.Contains(panelDefinition->m_DefinitionId))
                continue;
            const std::int32_t before = panels.GetCount();
            if (!CreatePanelFromDefinition(*panelDefinition, panels, contents.get()))
                return false;
            if (panels.GetCount() != before)
                present.Add(*static_cast<zq::PanelBase*>(panels.Last()));
        }
    }

    std::unique_ptr<zq::PageWindowBase> made = CreatePageByKind(*contents);
    if (made == nullptr)
        return false;
    if (!made->Attach(contents.get())) {
        contents.reset();
        return false;
    }
    // The window holds the contents from here on, and goes with them when the list refuses it.
    (void)contents.release();
    zq::PageWindowBase* page = made.get();
    if (!m_Pages.AddOpenPage(std::move(made)))
        return false;

    zq::PageWindowBase* owner = m_Pages.GetCurrentPage();
    if (owner == nullptr) {
        m_Pages.SetCurrentPage(page);
        owner = page;
    }
    if (m_Focus.GetFocusWindow() == nullptr && page->TakesFocus())
        m_Focus.SetFocusWindow(page);
    if (owner != page) {
        // An owner that has closed meanwhile is no owner.
        zq::PageWindowBase* ownersOwner = owner->IsIndependent() ? owner->GetOwner() : nullptr;
        if (ownersOwner != nullptr && ContainsPage(ownersOwner)) {
            owner = ownersOwner;
            m_Pages.SetCurrentPage(owner);
        }
        page->SetOwner(owner);
    }

    // Create loads the panels' resources, which dispatches waiting animation steps: a handler may
    // close the owner or the new window meanwhile, so both are found again afterwards.
    const ZQCBool created = page->Create();
    if (!ContainsPage(page))
        return false;
    if (owner != page && !ContainsPage(owner)) {
        owner = page;
        page->SetOwner(nullptr);
    }
    if (!created) {
        page->SetOwner(nullptr);
        if (owner != page) {
            m_Pages.SetCurrentPage(owner);
            if (m_Focus.GetFocusWindow() == nullptr && owner->TakesFocus())
                m_Focus.SetFocusWindow(owner);
        }
        // Removal deletes the window and clears every engine pointer that still names it.
        (void)m_Pages.RemoveOpenPage(page);
        RequestRefresh();
        ReportLowMemory();
        return false;
    }
    if (owner != page)
        owner->AddChildWindow(page);
    if (page->FollowsNewPopups() && !m_Pages.GetPendingPages().Append(page))
        ReportLowMemory();
    UpdatePanelCloseFlags();
    return true;
}

ZQCBool ZQCEngine::CreatePanelFromDefinition(const ZQCPanelDefinition& definition, ZQCList& panels, zq::PageContentsBase* contents)
{
    std::unique_ptr<zq::PanelBase> panel;
    if (definition.m_HasValue) {
        if (!m_Store.IsNamesFromStore())
            return true;
        // Through the offset table's checks: a definition without a record (offset -1) or with an
        // index outside the table has nothing to read.
        ZQCBinaryReader* reader = GetObjectReader(definition.m_Value);
        if (reader == nullptr)
            return false;
        ZQCTypeId storedKind;
        if (!reader->ReadField([&] { reader->ReadPanelKind(storedKind); }))
            return false;
        panel = CreatePanelByKind(definition.m_PanelKind);
        if (panel == nullptr || !panel->ReadFromStore(*reader, contents))
            return false;
    } else {
        panel = CreatePanelByKind(definition.m_PanelKind);
        if (panel == nullptr || !panel->InitFromDefinition(definition.m_DefinitionId, contents))
            return false;
    }
    // The contents' panel list owns the panel from here on.
    return static_cast<bool>(panels.Append(std::move(panel)));
}

std::unique_ptr<zq::PanelBase> ZQCEngine::CreatePanelByKind(ZQCTypeId kind)
{
    std::unique_ptr<zq::PanelBase> panel = CreatePanel(kind);
    if (panel == nullptr)
        OhNoItsAnError(zq::msg::kPanelMissing, static_cast<int>(kind.Get()));
    return panel;
}

std::unique_ptr<zq::PageWindowBase> ZQCEngine::CreatePageByKind(zq::PageContentsBase& contents)
{
    std::unique_ptr<zq::PageWindowBase> page = CreatePage(contents.GetPageKind());
    if (page == nullptr)
        OhNoItsAnError(zq::msg::kUnknownPageKind, static_cast<int>(contents.GetPageKind().Get()));
    return page;
}

void ZQCEngine::GoToPage(const std::int32_t& pageId, std::int32_t value)
{
    (void)SetOffPageChange(pageId, value);
}

bool ZQCEngine::SetOffPageChange(std::int32_t pageId, std::int32_t value)
{
    ZQCTypeId kind;
    {
        const std::unique_ptr<zq::PageContentsBase> contents = NewPageContents();
        if (contents == nullptr)
            return false;
        if (!contents->Load(pageId)) {
            RequestRefresh();
            return false;
        }
        kind = contents->GetPageKind();
    }
    // Firing schedules a copy; the action made here is only its model. The action kinds make it;
    // without them nothing goes to the page.
    const zq::KindRegistry& kinds = zq::Kinds();
    const zq::PageActionMaker make = kind == zq::page::BASE_PAGE ? kinds.GetPageChangeMaker() : kinds.GetPageOpenMaker();
    const std::unique_ptr<ZQCAction> action(make != nullptr ? make(pageId, value) : nullptr);
    return action != nullptr && action->Fire();
}
