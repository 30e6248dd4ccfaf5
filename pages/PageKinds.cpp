// The page-window kinds' own behaviour and the registration of the kinds this floor builds.
#include "pages/PageKinds.h"

#include "engine/ZQCEngine.h"
#include "media/MediaList.h"
#include "pages/PanelKinds.h"
#include "pages/ZQCDisplayObject.h"
#include "platform/win32/User.h"

ZQCBool ZQCBasePage::Attach(ZQCPageContents* contents)
{
    if (!ZQCPage::Attach(contents))
        return false;
    ZQCEngine* engine = GetEngine();
    m_Hwnd = engine != nullptr ? engine->GetMainWindow() : nullptr;
    return true;
}

ZQCBasePage::~ZQCBasePage()
{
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
        { zq::page::BASE_PAGE, zq::MakeKind<ZQCPage, ZQCBasePage> },
        { zq::page::CHILD_PAGE, zq::MakeKind<ZQCPage, ZQCChildPage> },
        { zq::page::POPUP_PAGE, zq::MakeKind<ZQCPage, ZQCPopupPage> },
        { zq::page::NAVPALETTE_PAGE, zq::MakeKind<ZQCPage, ZQCNavPalettePage> },
        { zq::page::HIDING_PAGE, zq::MakeKind<ZQCPage, ZQCHidingPage> },
        { zq::page::MAG_PAGE, zq::MakeKind<ZQCPage, ZQCMagPage> },
        { zq::page::PADPOP_PAGE, zq::MakeKind<ZQCPage, ZQCPadPopPage> },
        { zq::page::PITPOP_PAGE, zq::MakeKind<ZQCPage, ZQCPitPopPage> },
        { zq::page::PALETTE_PAGE, zq::MakeKind<ZQCPage, ZQCPopupPage> },
        { zq::page::PICON_PAGE, zq::MakeKind<ZQCPage, ZQCPiconPage> },
    });
    kinds.RegisterPanels({
        { zq::panel::InsideAnXXXX, zq::MakeKind<ZQCPanel, ZQCInsideAnXXXX> },
        { zq::panel::ScrollingPanel, zq::MakeKind<ZQCPanel, ZQCScrollingPanel> },
        { zq::panel::Display, zq::MakeKind<ZQCPanel, ZQCDisplay> },
        { zq::panel::OptionsPanel, zq::MakeKind<ZQCPanel, ZQCOptionsPanel> },
        { zq::panel::TransparentPanel, zq::MakeKind<ZQCPanel, ZQCTransparentPanel> },
        { zq::panel::PiconPanel, zq::MakeKind<ZQCPanel, ZQCPiconPanel> },
        { zq::panel::PalettePanel, zq::MakeKind<ZQCPanel, ZQCPalettePanel> },
        { zq::panel::ScrollingAmbientPanel, zq::MakeKind<ZQCPanel, ZQCScrollingAmbientPanel> },
        { zq::panel::LoginPanel, zq::MakeKind<ZQCPanel, ZQCLoginPanel> },
        { zq::panel::DialogPanel, zq::MakeKind<ZQCPanel, ZQCDialogPanel> },
    });
    kinds.SetCaptureOwnershipTest(zq::DisplayObjectOwnsCapture);
}
