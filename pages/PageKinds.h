// The page-window kinds, made by the page factory with no arguments, and the registration of this
// floor's kinds: the page windows, the plain and scrolling panels and the display objects' answer
// to the engine.
#pragma once

#include "engine/KindRegistry.h"
#include "engine/ZQCPage.h"

// Page windows.
// The base page shows its panels in the main window: it takes that window when its contents
// arrive, and the window goes with it.
class ZQCBasePage : public ZQCPage {
public:
    ~ZQCBasePage() override;
    ZQCBool Attach(ZQCPageContents* contents) override;
};
// A child page window never takes the keyboard focus.
class ZQCChildPage : public ZQCPage {
public:
    ZQCBool TakesFocus() override { return false; }
};
class ZQCPopupPage : public ZQCPage { };
class ZQCNavPalettePage : public ZQCPage { };
class ZQCHidingPage : public ZQCPage { };
class ZQCMagPage : public ZQCPage { };
class ZQCPadPopPage : public ZQCPopupPage { };
class ZQCPitPopPage : public ZQCPopupPage { };
class ZQCPiconPage : public ZQCPopupPage {
public:
    ZQCBool m_PiconFlag;
};

// Registers the page-window kinds and this floor's panel kinds, and the display objects' answer to
// the engine's capture question. Start-up calls it once.
void RegisterPageKinds(zq::KindRegistry& kinds);
