// The text caret over the system caret.
#include "engine/ZQCCaret.h"

#include "platform/win32/Caret.h"

void ZQCCaret::Destroy(HWND window)
{
    HideCaret(window);
    DestroyCaret();
}

void ZQCCaret::ReleaseWindow(HWND window)
{
    if (window == nullptr || window != m_Window)
        return;
    m_Shown = false;
    Destroy(window);
    m_Window = nullptr;
}

int ZQCCaret::Restore(HWND window)
{
    if (window == nullptr || window != m_Window)
        return 1;
    CreateCaret(window, nullptr, kWidth, m_Height);
    SetCaretPos(m_Position.m_X + m_Origin.m_X, m_Position.m_Y + m_Origin.m_Y);
    if (!m_Shown)
        return 1;
    ShowCaret(window);
    return 0;
}
