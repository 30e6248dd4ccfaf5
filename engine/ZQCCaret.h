// The text caret: the engine's one wrapper of the system caret, lent to the display object that
// edits text and kept in the page window that holds it.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

// Remembers the window that holds the system caret, where the caret stands and whether it should
// show, so a window that loses the focus can destroy the system caret and get it back on regaining
// the focus. The system caret is always 2 pixels wide.
class ZQCCaret : public ZQCEngineObject {
public:
    static constexpr int kWidth = 2;

    ZQCCaret() = default;
    ~ZQCCaret() override = default;

    // Hides and destroys the system caret of the window.
    void Destroy(HWND window);
    // The window goes: when it holds the caret, the caret is destroyed and the window forgotten.
    void ReleaseWindow(HWND window);
    // The window regained the focus: when it holds the caret, the system caret is made again at
    // its height and position and shown when it should show; answers 0 then, 1 for any other
    // window (whose focus message then takes its default course).
    int Restore(HWND window);

    HWND GetWindow() const { return m_Window; }

protected:
    HWND m_Window { nullptr };
    // The caret's place relative to its owner's top-left, and the owner's top-left in the
    // window's client area.
    ZQCPoint m_Position;
    ZQCPoint m_Origin;
    std::int32_t m_Height { 10 };
    ZQCBool m_Shown;
};
