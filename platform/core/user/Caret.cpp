// The caret: its owner, place, size and hide count, drawn by inverting its rectangle through a DC
// of the owner, so it is clipped as the window's other drawing is, and blinking on the clock.
#include "platform/core/user/Caret.h"

#include "platform/core/kernel/Clock.h"
#include "platform/core/gdi/GdiObjects.h"
#include "platform/core/layer/LayerState.h"
#include "platform/win32/Caret.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

namespace plat {

struct CaretState {
    bool exists = false;
    HWND owner = nullptr;
    POINT position {};
    SIZE size {};
    int hideCount = 0;
    // Whether the caret's rectangle is inverted on the screen now.
    bool drawn = false;
    // When the caret last came on; the blink is counted from here.
    std::uint32_t phaseStart = 0;
    UINT blinkTime = 530;
    // Tells one caret from the next, so a paint that began with one caret does not show another.
    unsigned serial = 0;
    unsigned hiddenForPaint = 0;
};

void StateDeleter::operator()(CaretState* state) const { delete state; }
StatePtr<CaretState> MakeCaretState() { return StatePtr<CaretState>(new CaretState); }

namespace {

constexpr UINT NoBlink = 0xFFFFFFFF;
// A size of 0 takes the width of a window border.
constexpr int BorderSize = 1;

CaretState& Caret()
{
    return *Layer().caret;
}

// The caret, or null when there is none. A caret whose owner has gone goes with it; what it had
// inverted went with the window's pixels.
CaretState* Existing()
{
    CaretState& caret = Caret();
    if (caret.exists && !IsWindow(caret.owner)) {
        caret.exists = false;
        caret.owner = nullptr;
        caret.hideCount = 0;
        caret.drawn = false;
    }
    return caret.exists ? &caret : nullptr;
}

void Invert(CaretState& caret)
{
    // GetDC and PatBlt send no messages, so the state is still the caret's afterwards.
    if (HDC dc = GetDC(caret.owner)) {
        PatBlt(dc, caret.position.x, caret.position.y, caret.size.cx, caret.size.cy, DSTINVERT);
        ReleaseDC(caret.owner, dc);
    }
    caret.drawn = !caret.drawn;
}

void Erase(CaretState& caret)
{
    if (caret.drawn)
        Invert(caret);
}

// Shows a caret that nothing hides, starting a new blink.
void ShowNow(CaretState& caret)
{
    if (caret.hideCount != 0)
        return;
    if (!caret.drawn)
        Invert(caret);
    caret.phaseStart = ClockNow();
}

// The caret when hwnd may act on it: null means the owner.
CaretState* OwnedBy(HWND hwnd)
{
    CaretState* caret = Existing();
    if (caret == nullptr || (hwnd != nullptr && hwnd != caret->owner))
        return nullptr;
    return caret;
}

}

bool BlinkCaret()
{
    CaretState* caret = Existing();
    if (caret == nullptr || caret->hideCount != 0 || caret->blinkTime == NoBlink || caret->blinkTime == 0)
        return false;
    const bool on = ((ClockNow() - caret->phaseStart) / caret->blinkTime) % 2 == 0;
    if (on == caret->drawn)
        return false;
    Invert(*caret);
    return true;
}

bool NextCaretBlink(std::uint32_t& due)
{
    CaretState* caret = Existing();
    if (caret == nullptr || caret->hideCount != 0 || caret->blinkTime == NoBlink || caret->blinkTime == 0)
        return false;
    const std::uint32_t phases = (ClockNow() - caret->phaseStart) / caret->blinkTime;
    due = caret->phaseStart + (phases + 1) * caret->blinkTime;
    return true;
}

void HideCaretForPaint(HWND hwnd)
{
    CaretState* caret = OwnedBy(hwnd);
    if (caret == nullptr || hwnd == nullptr)
        return;
    ++caret->hideCount;
    Erase(*caret);
    caret->hiddenForPaint = caret->serial;
}

void ShowCaretAfterPaint(HWND hwnd)
{
    CaretState* caret = OwnedBy(hwnd);
    if (caret == nullptr || hwnd == nullptr || caret->hiddenForPaint != caret->serial || caret->hideCount == 0)
        return;
    caret->hiddenForPaint = 0;
    --caret->hideCount;
    ShowNow(*caret);
}

}

using plat::CaretState;

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DestroyCaret();
    CaretState& caret = plat::Caret();
    if (auto* shape = plat::GdiTable::Find<plat::GdiBitmap>(bitmap, plat::GdiKind::Bitmap)) {
        width = shape->m_Header.biWidth;
        height = shape->m_Header.biHeight < 0 ? -shape->m_Header.biHeight : shape->m_Header.biHeight;
    }
    caret.exists = true;
    caret.owner = hwnd;
    caret.position = POINT {};
    caret.size = SIZE { width > 0 ? width : plat::BorderSize, height > 0 ? height : plat::BorderSize };
    caret.hideCount = 1;
    caret.drawn = false;
    caret.hiddenForPaint = 0;
    ++caret.serial;
    return TRUE;
}

BOOL DestroyCaret()
{
    CaretState* caret = plat::Existing();
    if (caret == nullptr)
        return FALSE;
    plat::Erase(*caret);
    caret->exists = false;
    caret->owner = nullptr;
    caret->hideCount = 0;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    CaretState* caret = plat::OwnedBy(hwnd);
    if (caret == nullptr)
        return FALSE;
    if (caret->hideCount > 0) {
        --caret->hideCount;
        plat::ShowNow(*caret);
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    CaretState* caret = plat::OwnedBy(hwnd);
    if (caret == nullptr)
        return FALSE;
    ++caret->hideCount;
    plat::Erase(*caret);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    CaretState* caret = plat::Existing();
    if (caret == nullptr)
        return FALSE;
    plat::Erase(*caret);
    caret->position = POINT { x, y };
    plat::ShowNow(*caret);
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    CaretState* caret = plat::Existing();
    if (caret == nullptr || point == nullptr)
        return FALSE;
    *point = caret->position;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return plat::Caret().blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    if (milliseconds == 0)
        return FALSE;
    plat::Caret().blinkTime = milliseconds;
    if (CaretState* caret = plat::Existing())
        caret->phaseStart = plat::ClockNow();
    return TRUE;
}
