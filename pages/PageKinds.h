// The page-window kinds, made by the page factory with no arguments, and the registration of this
// floor's kinds: the page windows, the page contents, the plain and scrolling panels and the
// display objects' answer to the engine.
#pragma once

#include "engine/KindRegistry.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCHidingPage.h"
#include "pages/ZQCMagPage.h"
#include "pages/ZQCPopupPage.h"

// The base page shows its panels in the main window: it takes that window when its contents
// arrive, posts the engine's start-up message on its first showing, and the window goes with it.
class ZQCBasePage : public ZQCPage {
public:
    // Closes every window over it, kept ones included; with the main window still there, removes
    // its own panels, then destroys the main window (which ends the program); stops the media.
    ~ZQCBasePage() override;
    void OnRetire() override;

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

// A child page shows in a window of its own inside the window that was current when it opened,
// clipped to it and moving with it. It never takes the keyboard focus.
class ZQCChildPage : public ZQCPage {
public:
    // Destroys the window while it exists; the parent page becomes current again while it is
    // still open.
    ~ZQCChildPage() override;
    void OnRetire() override;

    // Stores the contents, the template's option A, and the engine's current page as the parent.
    ZQCBool Attach(zq::PageContentsBase* contents) override;
    // Loads the panels and makes the visible child window at the page's place in the parent's
    // window; that is the page's first showing, which asks the engine to open it from the message
    // loop, ahead of the window's first paint. False when the panels fail, the parent has closed,
    // no window is made or the engine cannot be asked.
    ZQCBool Create() override;
    // A zero-size rectangle at (0, 0), or at the template's anchor panel definition; a fixed
    // position becomes the page position, moved down by the parent's caption.
    void ComputeWindowRect(const ZQCSize& size, ZQCRect& rect) override;
    // As the base page: the first showing asks the engine to open the page, then it paints. Create
    // is that showing, so a refresh only paints.
    ZQCBool Refresh() override;
    // on_open with the CHILD_PAGE kind, then the panels open.
    ZQCBool Open() override;
    ZQCBool TakesFocus() override { return false; }

    // The window the page opened in, which may have closed since; panels that play into their
    // owner's window ask it.
    ZQCPage* GetOwnerWindow() const { return m_ParentPage; }

private:
    ZQCPage* m_ParentPage { nullptr };
};

// The picon page: a pop-up whose pad pop-ups reset its group control when they close.
class ZQCPiconPage : public ZQCPopupPage {
public:
    // The first group control of the page's first panel deselects its selection (which stays the
    // selection). Nothing without an owner, a panel or a group control. True.
    ZQCBool ResetGroupControl();

    ZQCBool m_PiconFlag;
};

// The pad and pit pop-ups keep their owner, a picon page or a pop-up page, open on a click off
// it while they are open. They touch the owner only while it is still open.
class ZQCKeepOwnerPopup : public ZQCPopupPage {
public:
    // The owner of the expected kind is made to stay on a click off it; then the pop-up's create.
    ZQCBool Create() override;

protected:
    explicit ZQCKeepOwnerPopup(ZQCTypeId ownerKind) : m_OwnerKind(ownerKind) { }
    // The open owner of the expected kind, or none.
    ZQCPopupPage* FindKeptOwner();
    // When no other pad or pit holding the owner stays open, the owner takes its template's
    // click-off rule again.
    void ReleaseOwner(ZQCPopupPage& owner);

private:
    ZQCTypeId m_OwnerKind;
};

class ZQCPadPopPage : public ZQCKeepOwnerPopup {
public:
    ZQCPadPopPage() : ZQCKeepOwnerPopup(zq::page::PICON_PAGE) { }
    // Releases the picon page and resets its group control.
    ~ZQCPadPopPage() override;
    void OnRetire() override;
};

class ZQCPitPopPage : public ZQCKeepOwnerPopup {
public:
    ZQCPitPopPage() : ZQCKeepOwnerPopup(zq::page::POPUP_PAGE) { }
    // Releases the pop-up page.
    ~ZQCPitPopPage() override;
    void OnRetire() override;
};

// Registers the page-window kinds, the page contents, this floor's panel kinds and the display
// objects' answer to the engine's capture question. Start-up calls it once.
void RegisterPageKinds(zq::KindRegistry& kinds);
