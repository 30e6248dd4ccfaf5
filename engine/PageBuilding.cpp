// Opening a page: the page contents completed with the template's panels, the page window of the
// page kind, its owner, focus and place in the open pages.
#include "engine/ZQCEngine.h"

#include "engine/Factories.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/LowMemory.h"

#include <memory>

namespace {

constexpr std::int32_t kUnknownPanelMessage = 1048;
constexpr std::int32_t kUnknownPageMessage = 1014;

}

ZQCTemplateDefinition* ZQCEngine::FindTemplateOf(const zq::PageContentsBase& contents)
{
    return m_TemplateLibrary != nullptr ? m_TemplateLibrary->FindTemplate(contents.GetTemplateId()) : nullptr;
}

ZQCBool ZQCEngine::OpenPageById(const std::int32_t& pageId, std::int32_t openValue, ZQCBool refreshIfOpen)
{
    if (refreshIfOpen && FindOpenPage(pageId) != nullptr) {
        RequestRefresh();
        return true;
    }
    // An object that owns its capture keeps it, so the click that opened the page ends on it.
    if (m_CaptureWindow != nullptr && m_CaptureWindow->GetCapturePanel() != nullptr) {
        const ZQCDisplayObject* object = m_CaptureWindow->GetCapturePanel()->GetCaptureObject();
        const zq::CaptureOwnershipTest ownsCapture = zq::Kinds().GetCaptureOwnershipTest();
        if (object != nullptr && (ownsCapture == nullptr || !ownsCapture(*object)))
            ReleaseCaptureObject();
    }

    zq::PageContentsBase* contents = NewPageContents();
    if (contents == nullptr)
        return false;
    if (!contents->Load(pageId)) {
        delete contents;
        RequestRefresh();
        return false;
    }
    ZQCTemplateDefinition* definition = FindTemplateOf(*contents);
    if (definition != nullptr && definition->m_SingleOpen) {
        for (std::int32_t i = 0; zq::PageWindowBase* page = m_OpenPages.GetAt(i); ++i) {
            if (page->GetPageContents() != nullptr && page->GetPageContents()->GetTemplateId() == contents->GetTemplateId()) {
                delete contents;
                RequestRefresh();
                return true;
            }
        }
    }
    contents->SetOpenEffect(openValue);
    if (!ShowPage(contents)) {
        RequestRefresh();
        return false;
    }
    return true;
}

ZQCBool ZQCEngine::ShowPage(zq::PageContentsBase* contents)
{
    if (contents == nullptr)
        return false;
    if (ZQCTemplateDefinition* definition = FindTemplateOf(*contents)) {
        ZQCList& panels = contents->GetPanels();
        for (ZQCPanelDefinition* panelDefinition = definition->m_PanelDefinitions.First(); panelDefinition != nullptr;
             panelDefinition = definition->m_PanelDefinitions.Next(panelDefinition)) {
            // The contents are the engine's from the call on, so a failure frees them.
            if (contents->FindPanelByDefinition(panelDefinition->m_DefinitionId) == nullptr
                && !CreatePanelFromDefinition(*panelDefinition, panels, contents)) {
                delete contents;
                return false;
            }
        }
    }

    zq::PageWindowBase* page = CreatePageByKind(*contents);
    if (page == nullptr) {
        delete contents;
        return false;
    }
    if (!page->Attach(contents)) {
        delete contents;
        delete page;
        return false;
    }
    if (!m_OpenPages.Append(page)) {
        delete page; // with the contents it holds
        return false;
    }

    zq::PageWindowBase* owner = m_CurrentPage;
    if (owner == nullptr) {
        m_CurrentPage = page;
        owner = page;
    }
    if (m_FocusWindow == nullptr && page->TakesFocus())
        m_FocusWindow = page;
    if (owner != page) {
        // An owner that has closed meanwhile is no owner.
        zq::PageWindowBase* ownersOwner = owner->IsIndependent() ? owner->GetOwner() : nullptr;
        if (ownersOwner != nullptr && ContainsPage(ownersOwner)) {
            owner = ownersOwner;
            m_CurrentPage = owner;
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
            m_CurrentPage = owner;
            if (m_FocusWindow == nullptr && owner->TakesFocus())
                m_FocusWindow = owner;
        }
        // Removal deletes the window and clears every engine pointer that still names it.
        m_OpenPages.Remove(page);
        RequestRefresh();
        ReportLowMemory();
        return false;
    }
    if (owner != page)
        owner->AddChildWindow(page);
    if (page->FollowsNewPopups())
        m_PendingPages.Append(page);
    UpdatePanelCloseFlags();
    return true;
}

ZQCBool ZQCEngine::CreatePanelFromDefinition(const ZQCPanelDefinition& definition, ZQCList& panels, zq::PageContentsBase* contents)
{
    zq::PanelBase* panel = nullptr;
    if (definition.m_HasValue) {
        if (!m_NamesFromStore)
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
        if (panel == nullptr)
            return false;
        if (!panel->ReadFromStore(*reader, contents)) {
            delete panel;
            return false;
        }
    } else {
        panel = CreatePanelByKind(definition.m_PanelKind);
        if (panel == nullptr)
            return false;
        if (!panel->InitFromDefinition(definition.m_DefinitionId, contents)) {
            delete panel;
            return false;
        }
    }
    if (!panels.Append(panel)) {
        delete panel;
        return false;
    }
    return true;
}

zq::PanelBase* ZQCEngine::CreatePanelByKind(ZQCTypeId kind)
{
    zq::PanelBase* panel = CreatePanel(kind);
    if (panel == nullptr)
        OhNoItsAnError(kUnknownPanelMessage, static_cast<int>(kind.Get()));
    return panel;
}

zq::PageWindowBase* ZQCEngine::CreatePageByKind(zq::PageContentsBase& contents)
{
    zq::PageWindowBase* page = CreatePage(contents.GetPageKind());
    if (page == nullptr)
        OhNoItsAnError(kUnknownPageMessage, static_cast<int>(contents.GetPageKind().Get()));
    return page;
}

void ZQCEngine::GoToPage(const std::int32_t& pageId, std::int32_t value)
{
    zq::PageContentsBase* contents = NewPageContents();
    if (contents == nullptr)
        return;
    if (!contents->Load(pageId)) {
        delete contents;
        RequestRefresh();
        return;
    }
    const ZQCTypeId kind = contents->GetPageKind();
    delete contents;
    // Firing schedules a copy; the action made here is only its model. The action kinds make it;
    // without them nothing goes to the page.
    const zq::KindRegistry& kinds = zq::Kinds();
    const zq::PageActionMaker make = kind == zq::page::BASE_PAGE ? kinds.GetPageChangeMaker() : kinds.GetPageOpenMaker();
    const std::unique_ptr<ZQCAction> action(make != nullptr ? make(pageId, value) : nullptr);
    if (action != nullptr)
        action->Fire();
}
