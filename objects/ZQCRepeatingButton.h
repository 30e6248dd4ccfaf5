// The repeating buttons: a repeat button that keeps its pressed look through a full repaint, and
// the scroll arrow built on it, which hides the navigation palette while it is held.
#pragma once

#include "objects/ZQCButton.h"

class ZQCPage;

// Repeats its click as the repeat button does, and remembers the pressed look: a panel repaint
// while the button is held over it shows the highlight picture, and one after the release shows
// the normal picture.
class ZQCRepeatingButton : public ZQCRepeatButton {
public:
    // Clears the pressed look before the pictures go.
    ZQCBool Close() override;
    // Pressed, then the repeat button's press.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // Not pressed, then the repeat button's release; also when the press ends elsewhere or a tick
    // finds the mouse button up.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // Pressed exactly while the button holds the capture and the point lies on its rectangle
    // (edges included), then the repeat button's move.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;

    ZQCBool IsShownPressed() const { return m_ShowPressed; }

protected:
    bool ShowsHighlight() const override { return static_cast<bool>(m_ShowPressed); }

    ZQCBool m_ShowPressed;
};

// A repeating button for the arrows that scroll a panel: the navigation palette (the open page of
// kind NAVPALETTE_PAGE) is hidden exactly while the button is shown pressed, and comes back when
// the pointer leaves the button, at the release, when the button closes and when it is destroyed
// mid-press. The palette is looked up among the open pages before each hide or show, so a palette
// closed meanwhile is never reached. Hiding or showing a window may take the mouse capture away;
// the held button takes it again.
class ZQCRepeatingScrollButton : public ZQCRepeatingButton {
public:
    // Shows the palette again when the button still hides it.
    ~ZQCRepeatingScrollButton() override;
    void OnRetire() override;

    // Finds the palette (none when no palette page is open), then the button's Open.
    ZQCBool Open() override;
    // Shows the palette again when the button hides it, then the repeating button's Close.
    ZQCBool Close() override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;

private:
    // The first open page whose contents are of kind NAVPALETTE_PAGE, kept in m_NavigatorPage;
    // none when there is none.
    ZQCPage* FindNavigatorPage();
    // Hides or shows the palette when one is open, and takes the capture again when the button
    // held it. False when the button was destroyed meanwhile.
    bool SetNavigatorShown(bool shown);

    // Valid only until the next message: every use looks it up again first.
    ZQCPage* m_NavigatorPage { nullptr };
};
