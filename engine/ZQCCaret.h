// The text caret: the engine's one wrapper of the system caret, lent to the display object that
// edits text and kept in the page window that holds it.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

namespace zq {

// What the caret asks of the object it is lent to. The edit box is the one kind that takes it.
class CaretOwner {
public:
    virtual ~CaretOwner() = default;
    // The owner's top-left in its page window's client area, its panel's scroll taken into
    // account.
    virtual ZQCPoint GetCaretOrigin() = 0;
    // The owner's rectangle in that client area.
    virtual ZQCRect GetCaretArea() = 0;
    // The part of a rectangle of that client area where the page shows the owner's drawing: where
    // nothing the page shows lies over it. The whole rectangle unless an owner says otherwise.
    virtual ZQCRect GetShownPart(const ZQCRect& rect) { return rect; }
    // The caret went to another owner.
    virtual void OnCaretLost() = 0;
};

}

// Remembers which object owns the system caret, the window that holds it, where the caret stands
// and whether it should show, so a window that loses the focus can destroy the system caret and
// get it back on regaining the focus, and a paint under the caret can hide it for its length. The
// caret is 2 pixels wide; the system caret is the part of it that the owner's page shows (what
// lies over it on the page cuts it), and stands outside the window's client area, where it draws
// nothing, when nothing of it shows. Every operation that takes an owner does nothing, and
// answers false, for an object that is not the owner, except Attach.
class ZQCCaret : public ZQCEngineObject {
public:
    static constexpr int kWidth = 2;

    ZQCCaret() = default;
    ~ZQCCaret() override = default;

    // Gives the caret to the owner in the engine's current page window, at the position relative
    // to the owner's top-left, and shows it. A previous owner holding it in a window is told it
    // lost the caret and the window's caret is destroyed first; when the new owner goes meanwhile,
    // the caret is left with no owner.
    void Attach(zq::CaretOwner* owner, const ZQCPoint& position, std::int32_t height);
    // Moves the caret (relative to the owner's top-left); a shown caret is hidden for the move
    // and shown again.
    ZQCBool SetPosition(zq::CaretOwner* owner, const ZQCPoint& position);
    // Shows the caret when its window is the engine's focus page window, through a focus round
    // trip of the window (which destroys the system caret and makes it again, shown); false
    // otherwise, leaving the shown flag as it was.
    ZQCBool Show(zq::CaretOwner* owner);
    // The caret should no longer show; true when a window holds it.
    ZQCBool Hide(zq::CaretOwner* owner);
    // The owner lets go: the caret hides and forgets owner and window. True for the owner.
    ZQCBool Detach(zq::CaretOwner* owner);
    // A paint of the window's area (client coordinates; null: the whole window) begins: a shown
    // caret of the window whose owner the area meets, edges included, hides until
    // RestoreAfterPaint. True when this call hid it.
    ZQCBool HideForPaint(HWND window, const ZQCRect* area);
    // The paint that hid the caret has ended: it shows again.
    void RestoreAfterPaint();
    // The window regained the focus: when it holds the caret, the system caret is made again at
    // its height and position and shown when it should show; answers 0 then, 1 otherwise (the
    // focus message then takes its default course).
    int OnWindowFocus(HWND window);
    // The window goes: when it holds the caret, the caret hides, the system caret is destroyed and
    // owner and window are forgotten.
    void OnWindowClosing(HWND window);
    // Hides and destroys the system caret of the window; true.
    ZQCBool Destroy(HWND window);

    HWND GetWindow() const { return m_Window; }
    zq::CaretOwner* GetOwner() const { return m_Owner; }
    ZQCPoint GetPosition() const { return m_Position; }
    ZQCBool IsShown() const { return m_Shown; }

protected:
    // Where the system caret stands in the window's client area and how large it is.
    ZQCRect ShownRect() const;
    // Makes the system caret in the window at its place and size, hidden.
    void MakeSystemCaret(HWND window);
    // Moves the system caret to its place; one of another size is made anew, hidden as often as
    // the one it replaces (once, and once more while a paint hides it).
    void PlaceSystemCaret();

    HWND m_Window { nullptr };
    // Not owned; an owner detaches before it goes.
    zq::CaretOwner* m_Owner { nullptr };
    // The owner an Attach is bringing the caret to while the previous owner hears of its loss; a
    // Detach of it meanwhile (it went) leaves the caret with no owner.
    zq::CaretOwner* m_Coming { nullptr };
    // The caret's place relative to its owner's top-left, and the owner's top-left in the
    // window's client area.
    ZQCPoint m_Position;
    ZQCPoint m_Origin;
    std::int32_t m_Height { 10 };
    ZQCBool m_Shown;
    ZQCBool m_HiddenForPaint;
    // Set while a system caret made here stands in m_Window, with its size.
    bool m_SystemCaret { false };
    ZQCSize m_SystemSize;
};
