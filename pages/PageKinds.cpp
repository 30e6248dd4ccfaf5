// The base page's behaviour and the registration of the kinds this floor builds.
#include "pages/PageKinds.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "media/MediaList.h"
#include "pages/PanelKinds.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/User.h"

namespace {

// Where a video covers an object: the panel's position plus the object's, below the caption.
ZQCBool LocateVideoObject(zq::PageWindowBase& window, std::int32_t panelId, std::int32_t objectId, std::int32_t& x, std::int32_t& y)
{
    // A window of another class becomes null, and the null passes down the chain, so the one test
    // below covers a wrong window, an unknown panel and an unknown object. x and y are then left
    // untouched.
    auto* page = dynamic_cast<ZQCPage*>(&window);
    ZQCPanel* panel = page != nullptr ? page->FindPanel(panelId) : nullptr;
    ZQCDisplayObject* object = panel != nullptr ? panel->FindObjectById(objectId) : nullptr;
    if (object == nullptr)
        return false;
    const ZQCRect panelRect = panel->GetRect();
    const ZQCRect& objectRect = object->GetRect();
    // A panel at (100, 50), an object at (20, 10) in it and a caption 24 high give x = 120 and y =
    // 50 + 10 + 24 = 84.
    x = panelRect.m_Left + objectRect.m_Left;
    y = panelRect.m_Top + objectRect.m_Top + page->GetCaptionHeight();
    return true;
}

// Does nothing when the window is no ZQCPage or the panel is not on it; the child window then
// keeps its shape.
void CutLaterPanelsOut(zq::PageWindowBase& window, std::int32_t panelId, HWND child)
{
    auto* page = dynamic_cast<ZQCPage*>(&window);
    if (const ZQCPanel* panel = page != nullptr ? page->FindPanel(panelId) : nullptr)
        page->ShapeUnderLaterPanels(*panel, child);
}

// Gives the panel's position as the page stores it, without the caption height that
// LocateVideoObject adds, together with the page's window. All three outputs stay untouched on
// failure, including when the page has no window yet.
ZQCBool LocatePanel(zq::PanelBase& base, HWND& pageWindow, std::int32_t& x, std::int32_t& y)
{
    auto* panel = dynamic_cast<ZQCPanel*>(&base);
    ZQCPage* page = panel != nullptr ? panel->GetWindow() : nullptr;
    if (page == nullptr || page->GetHwnd() == nullptr)
        return false;
    pageWindow = page->GetHwnd();
    x = panel->GetRect().m_Left;
    y = panel->GetRect().m_Top;
    return true;
}

// The template of the contents, or none.
const ZQCTemplateDefinition* TemplateOf(const ZQCPageContents* contents)
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    return library != nullptr && contents != nullptr ? library->FindTemplate(contents->GetTemplateId()) : nullptr;
}

std::unique_ptr<zq::PageContentsBase> MakePageContents()
{
    return zq::MakeNoThrow<ZQCPageContents>();
}

}

ZQCBool ZQCBasePage::Attach(zq::PageContentsBase* contents)
{
    if (!ZQCPage::Attach(contents))
        return false;
    ZQCEngine* engine = GetEngine();
    // The base page makes no window of its own but borrows the engine's main window, which is why
    // Create just loads panels and shows them.
    m_Hwnd = engine != nullptr ? engine->GetMainWindow() : nullptr;
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    if (const ZQCTemplateDefinition* definition = library != nullptr ? library->FindTemplate(m_Contents->GetTemplateId()) : nullptr) {
        m_OptionA = definition->HasWindowFlag(TemplateWindowFlag::OptionA);
        m_OptionB = definition->HasWindowFlag(TemplateWindowFlag::OptionB);
    }
    return true;
}

ZQCBool ZQCBasePage::Create()
{
    m_Creating = true;
    const ZQCBool loaded = LoadPanels();
    // Loading can end with the page dead. Its members are then left alone, so m_Creating is not
    // reset on this way out.
    if (IsDead())
        return false;
    m_Creating = false;
    // The page shows in the main window from now on: this is its first showing.
    if (loaded)
        (void)Refresh();
    return loaded;
}

void ZQCBasePage::ComputeWindowRect(const ZQCSize&, ZQCRect& rect)
{
    // The passed size is ignored: the page fills the client area of the main window, given in
    // screen coordinates. The rectangle stays empty when there is no window.
    rect.SetEmpty();
    RECT client {};
    if (m_Hwnd != nullptr && GetClientRect(m_Hwnd, &client)) {
        rect = client;
        rect.ClientToScreen(m_Hwnd);
    }
    // The page starts at the corner of the client area, so a position held in the contents is
    // overridden.
    if (m_Contents != nullptr)
        m_Contents->SetPosition(ZQCPoint(0, 0));
}

ZQCBool ZQCBasePage::Refresh()
{
    return RefreshAfterFirstShowing(Opening::FromTheLoop);
}

ZQCBool ZQCBasePage::Open()
{
    // The event goes out before the base class opens the page. Whatever answers it may close the
    // page, hence the test before going on.
    FireEvent(zq::evt::on_open, static_cast<std::int16_t>(zq::page::BASE_PAGE.Get()));
    if (IsDead())
        return false;
    return ZQCPage::Open();
}

ZQCBasePage::~ZQCBasePage()
{
    // Done here because the object is still a ZQCBasePage: in a base class destructor, virtual
    // calls no longer reach this class's OnRetire.
    Retire();
}

void ZQCBasePage::OnRetire()
{
    if (ZQCEngine* engine = GetEngine()) {
        // The windows kept open past their owner's closing come back, and nothing stays open.
        ZQCRefList& kept = engine->GetKeptPages();
        // The first item is removed before it is attached as a child, so the list shrinks on each
        // turn and the loop ends when it is empty.
        while (ZQCObject* item = kept.First()) {
            (void)kept.Remove(item);
            AddChildWindow(static_cast<zq::PageWindowBase*>(item));
        }
        // The mark is cleared on the children before they are told to close, including those just
        // taken back from the kept list.
        for (ZQCObject* child = m_ChildWindows.First(); child != nullptr; child = m_ChildWindows.Next(child))
            static_cast<ZQCPage*>(child)->ClearIndependent();
        CloseChildWindows(true);
    }
    // The program ends with the main window: this page's objects go first, while the window their
    // timers run on is still there.
    if (m_Hwnd != nullptr && IsWindow(m_Hwnd)) {
        if (ZQCPageContents* contents = GetPageContents())
            contents->GetPanels().Clear();
    }
    // The main window's end posts the quit message (its window object's destructor), so closing
    // the base page ends the program.
    HWND window = m_Hwnd;
    // The member is cleared before the window is destroyed, so code that runs during the
    // destruction finds no handle on this page.
    m_Hwnd = nullptr;
    if (window != nullptr && IsWindow(window))
        DestroyWindow(window);
    (void)StopAllMedia(false);
    ZQCPage::OnRetire();
}

// The child page.

ZQCChildPage::~ZQCChildPage()
{
    Retire();
}

void ZQCChildPage::OnRetire()
{
    HWND window = m_Hwnd;
    // Cleared first for the same reason as in the base page: destroying the window sends messages.
    m_Hwnd = nullptr;
    if (window != nullptr && IsWindow(window))
        DestroyWindow(window);
    ZQCEngine* engine = GetEngine();
    // The parent may have closed earlier, so its pointer is looked up among the open pages before
    // it becomes the current page again.
    if (engine != nullptr && m_ParentPage != nullptr && engine->ContainsPage(m_ParentPage))
        engine->SetCurrentPage(m_ParentPage);
    ZQCPage::OnRetire();
}

ZQCBool ZQCChildPage::Attach(zq::PageContentsBase* contents)
{
    if (!ZQCPage::Attach(contents))
        return false;
    ZQCEngine* engine = GetEngine();
    if (const ZQCTemplateDefinition* definition = TemplateOf(m_Contents))
        m_OptionA = definition->HasWindowFlag(TemplateWindowFlag::OptionA);
    // Whatever page is current at this moment becomes the parent: Create puts the window into it,
    // and OnRetire makes it current again.
    m_ParentPage = engine != nullptr ? zq::AsPage(engine->Pages().GetCurrentPage()) : nullptr;
    return true;
}

void ZQCChildPage::ComputeWindowRect(const ZQCSize&, ZQCRect& rect)
{
    rect.SetEmpty();
    ZQCEngine* engine = GetEngine();
    const ZQCTemplateDefinition* definition = TemplateOf(m_Contents);
    // A definition can only be found through the engine, so below this point the engine pointer is
    // used without a test.
    if (definition == nullptr)
        return;
    ZQCPoint corner;
    if (definition->m_UseAnchorPanel) {
        ZQCTemplateLibrary* library = engine->GetTemplateLibrary();
        // The corner comes from a panel that may belong to another template; when that panel is
        // not found, the corner keeps its starting value.
        if (const ZQCPanelDefinition* anchor = library != nullptr ? library->FindPanelDefinition(definition->m_AnchorTemplateId, definition->m_AnchorPanelId, false) : nullptr)
            corner = anchor->m_Position;
    }
    if (definition->m_FixedPosition) {
        const bool parentOpen = m_ParentPage != nullptr && engine->ContainsPage(m_ParentPage);
        const std::int32_t caption = parentOpen ? m_ParentPage->GetCaptionHeight() : 0;
        // The template's position does not count the parent's caption, so its height is added: y =
        // 30 under a caption of 24 is stored as 54. A parent that has closed adds nothing.
        m_Contents->SetPosition(ZQCPoint(definition->m_Position.m_X, definition->m_Position.m_Y + caption));
    }
    // The rectangle has no extent on purpose: it carries just the corner, and Create takes the
    // size from ComputeSize.
    rect = ZQCRect(corner.m_X, corner.m_Y, corner.m_X, corner.m_Y);
}

ZQCBool ZQCChildPage::Create()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    m_Creating = true;
    if (!LoadPanels() || IsDead()) {
        // The flag is reset only on a page that is still alive.
        if (!IsDead())
            m_Creating = false;
        return false;
    }
    m_Creating = false;
    // A parent that closed while the panels loaded has no window to hold this one.
    if (m_ParentPage == nullptr || !engine->ContainsPage(m_ParentPage) || m_ParentPage->GetHwnd() == nullptr || !IsWindow(m_ParentPage->GetHwnd()))
        return false;
    const ZQCSize size = ComputeSize();
    ZQCRect corner;
    // This may store a fixed position in the contents, so the page position is asked for
    // afterwards. Corner (10, 20) and position (5, 54) put the window at (15, 74) in the parent.
    ComputeWindowRect(size, corner);
    const ZQCPoint position = GetPagePosition();
    // Kept in a local first: making a window sends messages, and the page may be dead when the
    // call returns.
    HWND made = zq::OpenPlainPopupWindow(ZQCStringRef(""), corner.m_Left + position.m_X, corner.m_Top + position.m_Y, size.m_Width, size.m_Height,
        m_ParentPage->GetHwnd(), WS_CHILD | WS_VISIBLE);
    // OnRetire could not destroy this window, since m_Hwnd did not hold it yet, so it is destroyed
    // here.
    if (IsDead()) {
        if (made != nullptr && IsWindow(made))
            DestroyWindow(made);
        return false;
    }
    m_Hwnd = made;
    if (m_Hwnd == nullptr)
        return false;
    // The page shows in its window from now on: this is its first showing, which opens it. The
    // engine's start-up message is posted, so it comes round in the loop ahead of the window's
    // first paint and nothing of the page is drawn before its open.
    return OpenOnFirstShowing(Opening::FromTheLoop);
}

ZQCBool ZQCChildPage::Refresh()
{
    return RefreshAfterFirstShowing(Opening::FromTheLoop);
}

ZQCBool ZQCChildPage::Open()
{
    FireEvent(zq::evt::on_open, static_cast<std::int16_t>(zq::page::CHILD_PAGE.Get()));
    if (IsDead())
        return false;
    return ZQCPage::Open();
}

// The picon page and the pop-ups that keep their owner open.

ZQCBool ZQCPiconPage::ResetGroupControl()
{
    // Looks at the first panel alone and resets the first group control in it. Having nothing to
    // reset, or an owner that has closed, counts as success.
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || m_Owner == nullptr || !engine->ContainsPage(m_Owner) || m_Contents == nullptr)
        return true;
    ZQCPanel* panel = m_Contents->GetPanels().First();
    if (panel == nullptr)
        return true;
    ZQCDisplayObjectList& objects = panel->GetObjects();
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object)) {
        if (object->GetKind() == zq::obj::GroupControl)
            return object->ResetSelection();
    }
    return true;
}

ZQCPopupPage* ZQCKeepOwnerPopup::FindKeptOwner()
{
    ZQCEngine* engine = GetEngine();
    // The owner may have closed before this page. Its pointer is looked up among the open pages
    // before it is followed.
    if (engine == nullptr || m_Owner == nullptr || !engine->ContainsPage(m_Owner))
        return nullptr;
    const ZQCPageContents* contents = m_Owner->GetPageContents();
    // An owner of another kind than the one this pop-up was set up for is not kept open by it.
    if (contents == nullptr || !(contents->GetPageKind() == m_OwnerKind))
        return nullptr;
    return dynamic_cast<ZQCPopupPage*>(m_Owner);
}

ZQCBool ZQCKeepOwnerPopup::Create()
{
    if (ZQCPopupPage* owner = FindKeptOwner())
        owner->SetStaysOnClickOff(true);
    return ZQCPopupPage::Create();
}

void ZQCKeepOwnerPopup::ReleaseOwner(ZQCPopupPage& owner)
{
    // Used without a test: the owner passed in comes from FindKeptOwner, which finds none without
    // an engine.
    ZQCEngine* engine = GetEngine();
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        auto* other = dynamic_cast<ZQCKeepOwnerPopup*>(zq::AsPage(page));
        // Another open pop-up with the same owner and owner kind still needs it, so the mark
        // stays. Of two such pop-ups, the first to close changes nothing and the second restores
        // the owner. This page and those already closing do not count.
        if (other != nullptr && other != this && !other->IsClosing() && other->m_Owner == &owner && other->m_OwnerKind == m_OwnerKind)
            return;
    }
    const ZQCTemplateDefinition* definition = TemplateOf(owner.GetPageContents());
    // Returns to what the owner's template asks for, not simply to false, since some owners stay
    // open by themselves.
    owner.SetStaysOnClickOff(definition != nullptr && definition->HasWindowFlag(TemplateWindowFlag::StaysOnClickOff));
}

ZQCPadPopPage::~ZQCPadPopPage()
{
    Retire();
}

void ZQCPadPopPage::OnRetire()
{
    // An owner that is no picon page is left as it is. Otherwise it is released first and then has
    // its group selection reset.
    if (auto* owner = dynamic_cast<ZQCPiconPage*>(FindKeptOwner())) {
        ReleaseOwner(*owner);
        (void)owner->ResetGroupControl();
    }
    ZQCKeepOwnerPopup::OnRetire();
}

ZQCPitPopPage::~ZQCPitPopPage()
{
    Retire();
}

void ZQCPitPopPage::OnRetire()
{
    // Unlike the pad pop-up, this one releases whatever pop-up page FindKeptOwner returns and
    // resets no selection.
    if (ZQCPopupPage* owner = FindKeptOwner())
        ReleaseOwner(*owner);
    ZQCKeepOwnerPopup::OnRetire();
}

void RegisterPageKinds(zq::KindRegistry& kinds)
{
    // Ties each page kind to the function that makes its class. POPUP_PAGE and PALETTE_PAGE share
    // ZQCPopupPage; a new kind needs a line here before it can be made through the registry.
    kinds.RegisterPages({
        { zq::page::BASE_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCBasePage> },
        { zq::page::CHILD_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCChildPage> },
        { zq::page::POPUP_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCPopupPage> },
        { zq::page::NAVPALETTE_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCNavPalettePage> },
        { zq::page::HIDING_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCHidingPage> },
        { zq::page::MAG_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCMagPage> },
        { zq::page::PADPOP_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCPadPopPage> },
        { zq::page::PITPOP_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCPitPopPage> },
        { zq::page::PALETTE_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCPopupPage> },
        { zq::page::PICON_PAGE, zq::MakeKind<zq::PageWindowBase, ZQCPiconPage> },
    });
    kinds.RegisterPanels({
        { zq::panel::InsideAnXXXX, zq::MakeKind<zq::PanelBase, ZQCInsideAnXXXX> },
        { zq::panel::ScrollingPanel, zq::MakeKind<zq::PanelBase, ZQCScrollingPanel> },
        { zq::panel::Display, zq::MakeKind<zq::PanelBase, ZQCDisplay> },
        { zq::panel::OptionsPanel, zq::MakeKind<zq::PanelBase, ZQCOptionsPanel> },
        { zq::panel::TransparentPanel, zq::MakeKind<zq::PanelBase, ZQCTransparentPanel> },
        { zq::panel::PiconPanel, zq::MakeKind<zq::PanelBase, ZQCPiconPanel> },
        { zq::panel::PalettePanel, zq::MakeKind<zq::PanelBase, ZQCPalettePanel> },
        { zq::panel::ScrollingAmbientPanel, zq::MakeKind<zq::PanelBase, ZQCScrollingAmbientPanel> },
        { zq::panel::DialogPanel, zq::MakeKind<zq::PanelBase, ZQCDialogPanel> },
    });
    // The remaining calls hand over functions that take base types or none, so code that knows
    // just those types can reach the page classes of this floor.
    kinds.SetPageContentsMaker(MakePageContents);
    kinds.SetCaptureOwnershipTest(zq::DisplayObjectOwnsCapture);
    // The order matters: first the locator for an object inside a panel, then the one for a whole
    // panel.
    kinds.SetVideoLocators(LocateVideoObject, LocatePanel);
    kinds.SetLaterPanelCutter(CutLaterPanelsOut);
}
