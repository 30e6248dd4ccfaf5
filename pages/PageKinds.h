// The page-window kinds, made by the page factory with no arguments, and the registration of this
// floor's kinds: the page windows, the page contents, the plain and scrolling panels and the
// display objects' answer to the engine.
#pragma once

#include "engine/KindRegistry.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPopupPage.h"

// The base page shows its panels in the main window: it takes that window when its contents
// arrive, posts the engine's start-up message on its first showing, and the window goes with it.
class ZQCBasePage : public ZQCPage {
public:
    // Closes every window over it, kept ones included, destroys the main window (which ends the
    // program) and stops the media.
    ~ZQCBasePage() override;

    // Stores the contents, takes the main window and the template's options A and B.
    ZQCBool Attach(zq::PageContentsBase* contents) override;
    // Loads the panels (no window is made) and, when they loaded, shows the page for the first
    // time.
    ZQCBool Create() override;
    // The main window's client area on the screen; the page stands at (0, 0).
    void ComputeWindowRect(const ZQCSize& size, ZQCRect& rect) override;
    // On the first showing the engine is asked to open the page from the message loop; then the
    // page paints.
    ZQCBool Refresh() override;
    // on_open with the BASE_PAGE kind, then the panels open.
    ZQCBool Open() override;
};

// A page kind that is not built yet: it loads its panels and makes no window of its own.
// FIXME: the child, hiding and magnifier pages come with their own Parts; until then the hiding,
// magnifier and picture pop-up kinds behave as plain pop-up pages.
class UnbuiltPage : public ZQCPage {
public:
    ZQCBool Create() override { return LoadPanels(); }
};

// A child page window never takes the keyboard focus.
class ZQCChildPage : public UnbuiltPage {
public:
    ZQCBool TakesFocus() override { return false; }
};
class ZQCHidingPage : public ZQCPopupPage { };
// The navigation palette holds the Back buttons the history enables; the title leaves it out of
// the page locations it captures, so links and Back keep it open.
// FIXME: its hiding around page changes and zooms comes with the palette pages.
class ZQCNavPalettePage : public ZQCHidingPage {
public:
    // Stores the contents and tells the title the palette's page kind.
    ZQCBool Attach(zq::PageContentsBase* contents) override;
};
class ZQCMagPage : public ZQCPopupPage { };
class ZQCPadPopPage : public ZQCPopupPage { };
class ZQCPitPopPage : public ZQCPopupPage { };
class ZQCPiconPage : public ZQCPopupPage {
public:
    ZQCBool m_PiconFlag;
};

// Registers the page-window kinds, the page contents, this floor's panel kinds and the display
// objects' answer to the engine's capture question. Start-up calls it once.
void RegisterPageKinds(zq::KindRegistry& kinds);
