// The base page's behaviour and the registration of the kinds this floor builds.
#include "pages/PageKinds.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "media/MediaList.h"
#include "pages/PanelKinds.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/User.h"

namespace {

using Alive = ZQCHandlerList::LifeWatch;

// Where a video covers an object: the panel's position plus the object's, below the caption.
ZQCBool LocateVideoObject(zq::PageWindowBase& window, std::int32_t panelId, std::int32_t objectId, std::int32_t& x, std::int32_t& y)
{
    auto* page = dynamic_cast<ZQCPage*>(&window);
    ZQCPanel* panel = page != nullptr ? page->FindPanel(panelId) : nullptr;
    ZQCDisplayObject* object = panel != nullptr ? panel->FindObjectById(objectId) : nullptr;
    if (object == nullptr)
        return false;
    const ZQCRect panelRect = panel->GetRect();
    const ZQCRect& objectRect = object->GetRect();
    x = panelRect.m_Left + objectRect.m_Left;
    y = panelRect.m_Top + objectRect.m_Top + page->GetCaptionHeight();
    return true;
}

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

zq::PageContentsBase* MakePageContents()
{
    return new (std::nothrow) ZQCPageContents;
}

}

ZQCBool ZQCBasePage::Attach(zq::PageContentsBase* contents)
{
    if (!ZQCPage::Attach(contents))
        return false;
    ZQCEngine* engine = GetEngine();
    m_Hwnd = engine != nullptr ? engine->GetMainWindow() : nullptr;
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    if (const ZQCTemplateDefinition* definition = library != nullptr ? library->FindTemplate(m_Contents->GetTemplateId()) : nullptr) {
        m_OptionA = definition->HasWindowFlag(TemplateWindowFlag::OptionA);
        m_OptionB = definition->HasWindowFlag(TemplateWindowFlag::OptionB);
    }
    return true;
}

ZQCBool ZQCNavPalettePage::Attach(zq::PageContentsBase* contents)
{
    if (!ZQCHidingPage::Attach(contents))
        return false;
    ZQCEngine* engine = GetEngine();
    if (ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr)
        title->m_NavigatorPageKind = zq::page::NAVPALETTE_PAGE;
    return true;
}

ZQCBool ZQCBasePage::Create()
{
    m_Creating = true;
    Alive self(m_Handlers);
    const ZQCBool loaded = LoadPanels();
    if (self.Ended())
        return false;
    m_Creating = false;
    // The page shows in the main window from now on: this is its first showing.
    if (loaded)
        Refresh();
    return loaded;
}

void ZQCBasePage::ComputeWindowRect(const ZQCSize&, ZQCRect& rect)
{
    rect.SetEmpty();
    RECT client {};
    if (m_Hwnd != nullptr && GetClientRect(m_Hwnd, &client)) {
        rect = client;
        rect.ClientToScreen(m_Hwnd);
    }
    if (m_Contents != nullptr)
        m_Contents->SetPosition(ZQCPoint(0, 0));
}

ZQCBool ZQCBasePage::Refresh()
{
    if (m_FirstShow) {
        m_FirstShow = false;
        ZQCEngine* engine = GetEngine();
        const auto self = static_cast<zq::PageWindowBase*>(this);
        if (engine == nullptr || !engine->PostUserMessage(reinterpret_cast<LPARAM>(self)))
            return false;
    }
    return ZQCPage::Refresh();
}

ZQCBool ZQCBasePage::Open()
{
    Alive self(m_Handlers);
    FireEvent(zq::evt::on_open, static_cast<std::int16_t>(zq::page::BASE_PAGE.Get()));
    if (self.Ended())
        return false;
    return ZQCPage::Open();
}

ZQCBasePage::~ZQCBasePage()
{
    if (ZQCEngine* engine = GetEngine()) {
        // The windows kept open past their owner's closing come back, and nothing stays open.
        ZQCList& kept = engine->GetKeptPages();
        while (ZQCObject* item = kept.First()) {
            kept.Remove(item);
            AddChildWindow(static_cast<zq::PageWindowBase*>(item));
        }
        for (ZQCObject* child = m_ChildWindows.First(); child != nullptr; child = m_ChildWindows.Next(child))
            static_cast<ZQCPage*>(child)->ClearIndependent();
        CloseChildWindows(true);
    }
    // The main window's end posts the quit message (its window object's destructor), so closing
    // the base page ends the program.
    HWND window = m_Hwnd;
    m_Hwnd = nullptr;
    if (window != nullptr && IsWindow(window))
        DestroyWindow(window);
    StopAllMedia(false);
}

void RegisterPageKinds(zq::KindRegistry& kinds)
{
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
        { zq::panel::LoginPanel, zq::MakeKind<zq::PanelBase, ZQCLoginPanel> },
        { zq::panel::DialogPanel, zq::MakeKind<zq::PanelBase, ZQCDialogPanel> },
    });
    kinds.SetPageContentsMaker(MakePageContents);
    kinds.SetCaptureOwnershipTest(zq::DisplayObjectOwnsCapture);
    kinds.SetVideoLocators(LocateVideoObject, LocatePanel);
}
