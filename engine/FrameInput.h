// What the frame window procedure and the activation handling remember between messages: the
// click filters, the key-routing flag, the Alt+F4 latch and the activation state they share.
#pragma once

#include "platform/win32/Types.h"

namespace zq {

// One set per engine, so one per run of the program; everything starts false, 0 or null.
struct FrameInput {
    // Set by a left double click and by the maximise and restore commands: the next left button
    // release is not passed on.
    bool m_SwallowNextButtonUp { false };
    // A double click passed the filters; the release that follows it is swallowed.
    bool m_LastWasDoubleClick { false };
    // A left release was passed on, so the double click that may follow skips the time filter.
    bool m_SkipTimeFilter { false };
    // The last character message was the input method's interim character.
    bool m_AfterInterim { false };
    // The window that received the last mouse move.
    HWND m_LastMouseMoveWindow { nullptr };
    // The tick of the last low-memory report.
    DWORD m_LastLowMemoryReport { 0 };
    // Set by the first Alt+F4 and never cleared: the program closes once.
    bool m_AltF4Latched { false };
    // The quit page a close asked for, -1 when none waits: kept until that page is open.
    std::int32_t m_QuitPageAsked { -1 };
    // A flush ended the scheduled actions while the quit page waited: it is asked for again.
    bool m_QuitPageFlushed { false };
    // The last WM_ACTIVATE state: 0 inactive, 1 active, 2 activated by a click.
    int m_LastActivateState { 0 };
    // Set when the program becomes the active application: the click that brought it back is
    // dropped, press and release.
    bool m_SwallowAfterActivation { false };
};

}
