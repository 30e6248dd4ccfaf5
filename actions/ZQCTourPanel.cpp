// The TourPanel panel kind: its registration with the title, the object it shows by the page
// template, and the hiding page it steps aside while an animation plays.
#include "actions/ZQCTourPanel.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "pages/ZQCHidingPage.h"
#include "pages/ZQCPageContents.h"

namespace {

// The display objects' "Visible" property.
constexpr std::int32_t kVisibleProperty = 30;

ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

// Option B of the template of the page the window shows now. A page change keeps the main
// window and only hands it the new page's contents, so the flag the window copied when it was
// made belongs to the first page it showed; the template is asked instead while it is known.
bool ShowsTemplateOptionB(ZQCEngine& engine, ZQCPage& page)
{
    ZQCTemplateLibrary* library = engine.GetTemplateLibrary();
    ZQCPageContents* contents = page.GetPageContents();
    const ZQCTemplateDefinition* definition = library != nullptr && contents != nullptr ? library->FindTemplate(contents->GetTemplateId()) : nullptr;
    if (definition != nullptr)
        return static_cast<bool>(definition->HasWindowFlag(TemplateWindowFlag::OptionB));
    return static_cast<bool>(page.TemplateOptionB());
}

}

ZQCTourPanel::ZQCTourPanel()
{
    m_AfterChangePage = BindActionPost(this, zq::act::CHANGEPAGE, 0, nullptr);
    RegisterWithTitle();
}

ZQCTourPanel::~ZQCTourPanel()
{
    Retire();
}

void ZQCTourPanel::OnRetire()
{
    m_Closing = true;
    if (m_AfterChangePage != nullptr)
        Unbind(m_AfterChangePage);
    m_AfterChangePage = nullptr;
    ZQCTitleAppBase* title = Title();
    if (title != nullptr && title->m_ActiveTourPanel == this)
        title->m_ActiveTourPanel = nullptr;
    // Removed whether or not the flag says so: a stale entry would call a dead panel.
    if (ZQCEngine* engine = GetEngine())
        (void)engine->RemoveIdleHandler(this);
    m_IdleRegistered = false;
    m_HiddenPage = nullptr;
    ZQCTourFilePanel::OnRetire();
}

ZQCBool ZQCTourPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCTourFilePanel::ReadFromStore(reader, contents))
        return false;
    reader.ReadInt16(m_ShownObjectId).ReadInt16(m_ConditionObjectId);
    return !StreamFailed(reader);
}

void ZQCTourPanel::RegisterWithTitle()
{
    if (ZQCTitleAppBase* title = Title())
        title->m_ActiveTourPanel = this;
}

void ZQCTourPanel::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr || m_Closing)
        return;
    RegisterWithTitle();
    // The panel's own binding is no business of the file panel, which binds after CHANGEPAGE for
    // its recording by itself.
    if (binding == m_AfterChangePage) {
        FollowPageTemplate();
        return;
    }
    ZQCTourFilePanel::PostNotify(binding, source);
}

void ZQCTourPanel::FollowPageTemplate()
{
    ZQCDisplayObject* shown = FindObjectById(m_ShownObjectId);
    ZQCDisplayObject* condition = FindObjectById(m_ConditionObjectId);
    ZQCEngine* engine = GetEngine();
    if (shown == nullptr || condition == nullptr || engine == nullptr || !condition->IsVisible())
        return;
    auto* current = dynamic_cast<ZQCPage*>(engine->GetCurrentPage());
    if (current != nullptr)
        shown->SetBoolProperty(kVisibleProperty, ShowsTemplateOptionB(*engine, *current));
}

ZQCBool ZQCTourPanel::IsNameHidden() const
{
    // Searching changes nothing: the list's walk is simply not declared const.
    ZQCDisplayObjectList& objects = const_cast<ZQCTourPanel*>(this)->m_Objects;
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object)) {
        if (object->GetKind() == zq::obj::Name)
            return !object->IsVisible();
    }
    return false;
}

void ZQCTourPanel::HideHidingPage()
{
    ZQCPage* page = zq::FindOpenPageOfKind(zq::page::HIDING_PAGE);
    if (page == nullptr)
        return;
    m_HiddenPage = page;
    zq::HidePageWindow(*page);
}

void ZQCTourPanel::RestoreHidingPage()
{
    if (m_IdleRegistered)
        return;
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr && engine->AddIdleHandler(this)) {
        m_IdleRegistered = true;
        return;
    }
    ShowHiddenPage();
}

ZQCBool ZQCTourPanel::OnIdle(long)
{
    if (m_IdleRegistered) {
        if (ZQCEngine* engine = GetEngine())
            (void)engine->RemoveIdleHandler(this);
        m_IdleRegistered = false;
    }
    if (m_HiddenPage == nullptr)
        return false;
    ShowHiddenPage();
    return true;
}

void ZQCTourPanel::ShowHiddenPage()
{
    zq::PageWindowBase* page = m_HiddenPage;
    m_HiddenPage = nullptr;
    ZQCEngine* engine = GetEngine();
    if (page != nullptr && engine != nullptr && engine->ContainsPage(page))
        zq::ShowPageWindow(*zq::AsPage(page));
}
