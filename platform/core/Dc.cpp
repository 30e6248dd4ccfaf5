// Device contexts: handing out and releasing screen and window DCs, memory DCs, object
// selection, saved states, origins, device capabilities and MulDiv.
#include "platform/core/Dc.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/win32/Errors.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace plat {

// Implements device contexts as objects in the handle table: the GDI calls that take an HDC look
// it up with FindDc, then read or change the DC's state. A point goes from logical to device
// coordinates through the window and viewport origins, then to surface pixels through the DC's own
// origin, and DrawArea limits what may be drawn. Each handle in the live state or in a saved copy
// carries one hold in GdiTable, taken by Swap or SaveDC and given back by Swap, RestoreDC or
// LetGoOfSelections. A selected bitmap that is not stock also records its HDC, which keeps it in
// one memory DC at a time.
DeviceContext::DeviceContext(DcKind kind, HWND hwnd, POINT origin, RECT area)
    : GdiObject(GdiKind::Dc)
    , m_DcKind(kind)
    , m_Window(hwnd)
    , m_Origin(origin)
    , m_Area(area)
{
    // Swap rather than plain assignment, so the stock objects are held like anything selected
    // later and the counts balance when they are replaced.
    Swap(m_State.brush, GdiTable::Stock(WHITE_BRUSH));
    Swap(m_State.pen, GdiTable::Stock(BLACK_PEN));
    Swap(m_State.palette, GdiTable::Stock(DEFAULT_PALETTE));
    Swap(m_State.font, GdiTable::Stock(SYSTEM_FONT));
    // Screen and window DCs leave the bitmap slot null, as Target sends their drawing to the
    // screen.
    if (kind == DcKind::Memory)
        Swap(m_State.bitmap, GdiTable::StockBitmap());
}

void DeviceContext::LetGoOfSelections()
{
    // Swapping in null gives back the hold and empties the slot, so a second call finds nothing
    // left to let go.
    for (HGDIOBJ* slot : { &m_State.brush, &m_State.pen, &m_State.palette, &m_State.font })
        Swap(*slot, nullptr);
    // The link is cleared before the Swap below, which may drop the last hold and carry out a
    // pending deletion. Once cleared, the bitmap can be selected into another DC.
    if (auto* bitmap = GdiTable::Find<GdiBitmap>(m_State.bitmap, GdiKind::Bitmap))
        bitmap->m_SelectedInto = nullptr;
    Swap(m_State.bitmap, nullptr);
    // Each saved copy took its own holds in SaveDC. A brush in the live state and in two saves is
    // held three times and has to be let go three times.
    for (const DcState& saved : m_Saved)
        for (HGDIOBJ object : { saved.brush, saved.pen, saved.palette, saved.bitmap, saved.font })
            GdiTable::LetGo(object);
    m_Saved.clear();
}

HGDIOBJ DeviceContext::Swap(HGDIOBJ& slot, HGDIOBJ object)
{
    HGDIOBJ previous = slot;
    // The slot already holds this handle once, so the counts stay as they are.
    if (previous == object)
        return previous;
    // The new object is held before the old one is let go, so the slot is not left naming an
    // object without a hold.
    GdiTable::Hold(object);
    slot = object;
    // The previous handle is answered before a pending deletion can retire it, as callers
    // select it back or compare it; a retired handle then simply finds nothing.
    GdiTable::LetGo(previous);
    return previous;
}

Surface8* DeviceContext::Target()
{
    if (IsOnScreen())
        return &GetScreen();
    // Looked up by handle on each call instead of keeping a pointer, so a bitmap that has left the
    // table gives null.
    auto* bitmap = GdiTable::Find<GdiBitmap>(m_State.bitmap, GdiKind::Bitmap);
    if (bitmap == nullptr || bitmap->m_Surface.IsEmpty())
        return nullptr;
    return &bitmap->m_Surface;
}

// Narrows the target's bounds step by step. On a 640 x 480 screen, a window area from x 600 to 700
// is cut to 600 to 640 before the clip is applied.
RECT DeviceContext::DrawArea()
{
    Surface8* target = Target();
    if (target == nullptr)
        return RECT {};
    RECT area = target->Bounds();
    // CreateCompatibleDC gives a memory DC an empty area, so intersecting with it would leave
    // nothing to draw on.
    if (m_DcKind != DcKind::Memory)
        area = IntersectRects(area, m_Area);
    if (m_State.hasClip) {
        // The clip is kept relative to the DC's origin and must be shifted to surface pixels
        // first. With the origin at (100, 50), a clip of 10, 10, 30, 20 becomes 110, 60, 130, 70.
        const RECT clip { m_State.clip.left + m_Origin.x, m_State.clip.top + m_Origin.y, m_State.clip.right + m_Origin.x,
            m_State.clip.bottom + m_Origin.y };
        area = IntersectRects(area, clip);
    }
    return area;
}

namespace {

// Coordinates far outside any surface are pulled in to this bound, so that offsets and extents
// added later cannot overflow; clipping then removes them all the same.
constexpr std::int64_t CoordinateLimit = std::int64_t { 1 } << 28;

// Callers do their sums in 64 bits and narrow only here. Two bounded values add up to at most 2^29
// in magnitude, which still fits a LONG.
LONG Bounded(std::int64_t value)
{
    return static_cast<LONG>(std::clamp(value, -CoordinateLimit, CoordinateLimit));
}

}

// Subtracts the window origin and adds the viewport origin, with no scaling. With a window origin
// of (10, 0) and a viewport origin of (100, 20), logical (15, 5) becomes device (105, 25).
POINT DeviceContext::ToDevice(int x, int y) const
{
    return POINT { Bounded(std::int64_t { x } - m_State.windowOrigin.x + m_State.viewportOrigin.x),
        Bounded(std::int64_t { y } - m_State.windowOrigin.y + m_State.viewportOrigin.y) };
}

POINT DeviceContext::ToSurface(int x, int y) const
{
    const POINT device = ToDevice(x, y);
    return POINT { Bounded(std::int64_t { device.x } + m_Origin.x), Bounded(std::int64_t { device.y } + m_Origin.y) };
}

// The mapping only shifts, so a rectangle given with left 50 and right 10 stays reversed until min
// and max sort its corners.
RECT DeviceContext::ToSurface(const RECT& logical) const
{
    const POINT a = ToSurface(logical.left, logical.top);
    const POINT b = ToSurface(logical.right, logical.bottom);
    return RECT { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

void DeviceContext::Touched(const RECT& rc) const
{
    if (IsOnScreen())
        MarkScreenDirty(rc);
}

DeviceContext* FindDc(HDC hdc)
{
    DeviceContext* dc = GdiTable::Find<DeviceContext>(hdc, GdiKind::Dc);
    if (dc == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// Edges that only touch share no pixels: a right of 10 against a left of 10 gives left == right,
// which is answered as all zero instead of a degenerate rectangle.
RECT IntersectRects(const RECT& a, const RECT& b)
{
    const RECT rc { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    return IsEmptyRect(rc) ? RECT {} : rc;
}

}

using plat::DcKind;
using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;

namespace {

// The table owns the DC from here on. Pointers from FindDc are borrowed and must not be used after
// GdiTable::Remove.
HDC AddDc(std::unique_ptr<DeviceContext> dc)
{
    return static_cast<HDC>(GdiTable::Add(std::move(dc)));
}

enum class WindowArea { Client, Whole };

// A DC on the screen whose device origin is the window's client (or whole window) top-left and
// whose drawing stays inside that rectangle; a hidden window's DC draws nothing. The geometry is
// taken when the DC is handed out.
// FIXME: drawing is not yet clipped by the parent's client area or by windows above this one.
HDC WindowDc(HWND hwnd, WindowArea which)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    RECT area {};
    if (which == WindowArea::Client) {
        RECT client {};
        POINT origin {};
        if (!GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
            return nullptr;
        // The client rectangle starts at (0, 0), so its right and bottom are the width and height.
        // A 200 x 100 client area at screen (120, 80) gives 120, 80, 320, 180.
        area = RECT { origin.x, origin.y, origin.x + client.right, origin.y + client.bottom };
    } else if (!GetWindowRect(hwnd, &area)) {
        return nullptr;
    }
    // Taken before a hidden window's area is emptied, so coordinates still map to the window's
    // place even though nothing is drawn.
    const POINT origin { area.left, area.top };
    if (!IsWindowVisible(hwnd))
        area = RECT {};
    auto dc = std::make_unique<DeviceContext>(DcKind::Window, hwnd, origin, area);
    // Set while this function still owns the DC, as the pointer is empty after the move. ReleaseDC
    // refuses a DC without this mark.
    dc->m_HandedOut = true;
    return AddDc(std::move(dc));
}

}

HDC GetDC(HWND hwnd)
{
    if (hwnd == nullptr) {
        const RECT bounds = plat::GetScreen().Bounds();
        auto dc = std::make_unique<DeviceContext>(DcKind::Screen, nullptr, POINT {}, bounds);
        dc->m_HandedOut = true;
        return AddDc(std::move(dc));
    }
    return WindowDc(hwnd, WindowArea::Client);
}

HDC GetWindowDC(HWND hwnd)
{
    // A null window means the whole screen, so ReleaseDC must be given null for this DC too.
    if (hwnd == nullptr)
        return GetDC(nullptr);
    return WindowDc(hwnd, WindowArea::Whole);
}

// Answers 0 and leaves the DC alone unless it was handed out for exactly this window, so memory
// DCs and mismatched windows are refused.
int ReleaseDC(HWND hwnd, HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || !dc->m_HandedOut || dc->Window() != hwnd)
        return 0;
    GdiTable::Remove(hdc);
    return 1;
}

// The given DC is only checked, and null is accepted. Nothing is copied from it: the new DC starts
// with default state and the stock bitmap, so callers select their own bitmap before drawing.
HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc != nullptr && FindDc(hdc) == nullptr)
        return nullptr;
    return AddDc(std::make_unique<DeviceContext>(DcKind::Memory, nullptr, POINT {}, RECT {}));
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    GdiTable::Remove(hdc);
    return TRUE;
}

// Answers the new depth, which is the level RestoreDC takes to come back to this state: 1 for the
// first save, 2 for the next, and 0 on failure.
int SaveDC(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return 0;
    plat::DcState saved = dc->m_State;
    // The copy needs holds of its own, because the live state gives its hold back as soon as
    // another object is selected.
    for (HGDIOBJ object : { saved.brush, saved.pen, saved.palette, saved.bitmap, saved.font })
        GdiTable::Hold(object);
    dc->m_Saved.push_back(saved);
    return static_cast<int>(dc->m_Saved.size());
}

// Returns to a saved level and drops that save along with the later ones. With three saves,
// restoring level 2 leaves only the first. The handles are swapped in one by one to keep the
// counts right, then the plain values are copied over.
BOOL RestoreDC(HDC hdc, int savedDc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    const int depth = static_cast<int>(dc->m_Saved.size());
    // A negative number counts back from the latest save.
    const int level = savedDc < 0 ? depth + 1 + savedDc : savedDc;
    // With three saves, -1 gives level 3 and -3 gives level 1, while -4 gives 0 and is refused, as
    // is a savedDc of 0. The state is untouched on failure.
    if (level < 1 || level > depth)
        return FALSE;
    // A copy, since the handles in it are adjusted below and the saved entry itself is dropped at
    // the end.
    plat::DcState restored = dc->m_Saved[level - 1];
    plat::DcState& state = dc->m_State;
    // A bitmap that moved into another DC meanwhile cannot come back; the current one stays.
    auto* bitmap = GdiTable::Find<plat::GdiBitmap>(restored.bitmap, GdiKind::Bitmap);
    if (state.bitmap != restored.bitmap && bitmap != nullptr && (bitmap->m_SelectedInto == nullptr || bitmap->IsStock())) {
        // The outgoing bitmap is unlinked while it can still be found, since the Swap below may
        // release it for deletion.
        if (auto* current = GdiTable::Find<plat::GdiBitmap>(state.bitmap, GdiKind::Bitmap))
            current->m_SelectedInto = nullptr;
        // The stock bitmap may sit in several memory DCs at once, so no owner is recorded for it.
        if (!bitmap->IsStock())
            bitmap->m_SelectedInto = hdc;
        dc->Swap(state.bitmap, restored.bitmap);
    }
    // A saved handle that is no longer in the table is passed over, and the object now selected
    // stays in its slot.
    const auto restore = [&](HGDIOBJ& slot, HGDIOBJ object) {
        if (GdiTable::Find(object) != nullptr)
            dc->Swap(slot, object);
    };
    restore(state.brush, restored.brush);
    restore(state.pen, restored.pen);
    restore(state.palette, restored.palette);
    restore(state.font, restored.font);
    // The handles actually in the slots are written back into the copy, so the assignment below
    // changes only colours, modes, origins and clip. Without this, a handle that was passed over
    // would enter the live state without a hold.
    restored.brush = state.brush;
    restored.pen = state.pen;
    restored.palette = state.palette;
    restored.font = state.font;
    restored.bitmap = state.bitmap;
    state = restored;
    // The saves' holds go last, after Swap has taken the live state's own. Dropped earlier, an
    // object waiting for deletion could disappear just before it was selected again.
    for (int i = depth - 1; i >= level - 1; --i) {
        const plat::DcState& dropped = dc->m_Saved[i];
        for (HGDIOBJ object : { dropped.brush, dropped.pen, dropped.palette, dropped.bitmap, dropped.font })
            GdiTable::LetGo(object);
    }
    dc->m_Saved.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
}

// The object's kind picks the slot, and the answer is the previous handle so callers can select it
// back. Null means failure; palettes and DCs are refused here.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    DeviceContext* dc = FindDc(hdc);
    plat::GdiObject* found = GdiTable::Find(object);
    if (dc == nullptr || found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    plat::DcState& state = dc->m_State;
    switch (found->Kind()) {
    case GdiKind::Brush:
        return dc->Swap(state.brush, object);
    case GdiKind::Pen:
        return dc->Swap(state.pen, object);
    case GdiKind::Font:
        return dc->Swap(state.font, object);
    case GdiKind::Bitmap: {
        auto* bitmap = static_cast<plat::GdiBitmap*>(found);
        if (!dc->IsMemory())
            return nullptr;
        // This test comes before the one for bitmaps in use, which would otherwise refuse the DC's
        // own current bitmap.
        if (state.bitmap == object)
            return object;
        // A bitmap lives in one memory DC at a time.
        if (bitmap->m_SelectedInto != nullptr && !bitmap->IsStock())
            return nullptr;
        // The old bitmap is unlinked before Swap lets go of it, because a pending deletion could
        // free it there.
        if (auto* current = GdiTable::Find<plat::GdiBitmap>(state.bitmap, GdiKind::Bitmap))
            current->m_SelectedInto = nullptr;
        if (!bitmap->IsStock())
            bitmap->m_SelectedInto = hdc;
        return dc->Swap(state.bitmap, object);
    }
    case GdiKind::Palette:
    case GdiKind::Dc:
        return nullptr;
    }
    return nullptr;
}

// Like the other attribute setters below, answers the previous value so a caller can put it back.
// CLR_INVALID tells of a bad handle.
COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    return std::exchange(dc->m_State.textColour, colour);
}

COLORREF GetTextColor(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    return dc == nullptr ? CLR_INVALID : dc->m_State.textColour;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    return std::exchange(dc->m_State.bkColour, colour);
}

COLORREF GetBkColor(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    return dc == nullptr ? CLR_INVALID : dc->m_State.bkColour;
}

// An unknown mode leaves the state unchanged and answers 0, which is neither TRANSPARENT nor
// OPAQUE.
int SetBkMode(HDC hdc, int mode)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->m_State.bkMode, mode);
}

int GetBkMode(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    return dc == nullptr ? 0 : dc->m_State.bkMode;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return GDI_ERROR;
    return std::exchange(dc->m_State.textAlign, align);
}

UINT GetTextAlign(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    return dc == nullptr ? GDI_ERROR : dc->m_State.textAlign;
}

namespace {

// Shared by the window and viewport calls, with the member pointer picking the origin. The
// previous value is stored before the change; x and y replace the origin, or are added to it when
// relative is set.
BOOL SetOrigin(HDC hdc, POINT plat::DcState::*which, int x, int y, bool relative, LPPOINT previous)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    POINT& origin = dc->m_State.*which;
    if (previous != nullptr)
        *previous = origin;
    // Each result is bounded, so repeated offsets cannot build up to an overflow. An origin of
    // (10, 5) offset by (-3, 2) becomes (7, 7).
    origin = relative ? POINT { plat::Bounded(std::int64_t { origin.x } + x), plat::Bounded(std::int64_t { origin.y } + y) } : POINT { plat::Bounded(x), plat::Bounded(y) };
    return TRUE;
}

BOOL GetOrigin(HDC hdc, POINT plat::DcState::*which, LPPOINT origin)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || origin == nullptr)
        return FALSE;
    *origin = dc->m_State.*which;
    return TRUE;
}

}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return SetOrigin(hdc, &plat::DcState::windowOrigin, x, y, false, previous);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin)
{
    return GetOrigin(hdc, &plat::DcState::windowOrigin, origin);
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous)
{
    return SetOrigin(hdc, &plat::DcState::windowOrigin, dx, dy, true, previous);
}

// Raising the viewport origin moves later drawing right and down, while raising the window origin
// moves it left and up.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return SetOrigin(hdc, &plat::DcState::viewportOrigin, x, y, false, previous);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin)
{
    return GetOrigin(hdc, &plat::DcState::viewportOrigin, origin);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return ERROR;
    // The clip rectangle is kept in device coordinates, so later origin changes do not move it.
    const POINT a = dc->ToDevice(left, top);
    const POINT b = dc->ToDevice(right, bottom);
    RECT rc { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
    // This call can only shrink an existing clip: 0 to 100 met with 50 to 150 leaves 50 to 100.
    // RestoreDC can bring a wider one back.
    if (dc->m_State.hasClip)
        rc = plat::IntersectRects(rc, dc->m_State.clip);
    dc->m_State.clip = rc;
    // Set even when the result is empty, because an empty clip must stop all drawing, whereas no
    // clip would allow the whole area.
    dc->m_State.hasClip = true;
    return plat::IsEmptyRect(rc) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC hdc, LPRECT rc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || rc == nullptr)
        return ERROR;
    // The drawable area in logical coordinates.
    const RECT area = dc->DrawArea();
    // The mapping is a pure shift, so subtracting the place where logical (0, 0) lands undoes it.
    // With zero.x at 110, an area from 100 to 300 is answered as -10 to 190.
    const POINT zero = dc->ToSurface(0, 0);
    *rc = RECT { area.left - zero.x, area.top - zero.y, area.right - zero.x, area.bottom - zero.y };
    return plat::IsEmptyRect(area) ? NULLREGION : SIMPLEREGION;
}

// The DC is only checked for being valid. The answers describe the screen whatever the DC's kind,
// so a memory DC does not report its bitmap's size.
int GetDeviceCaps(HDC hdc, int index)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return 0;
    const plat::Surface8& screen = plat::GetScreen();
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZRES:
        return screen.Width();
    case VERTRES:
        return screen.Height();
    // Millimetres at the logical resolution.
    case HORZSIZE:
        // An inch is 25.4 mm, written as 254 over ten times the resolution to stay in integers. At
        // 96 pixels per inch, 640 pixels give 162560 / 960, rounded to 169 mm.
        return MulDiv(screen.Width(), 254, plat::LogPixels() * 10);
    case VERTSIZE:
        return MulDiv(screen.Height(), 254, plat::LogPixels() * 10);
    case BITSPIXEL:
        return 8;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return plat::StaticColourCount;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_PALETTE | RC_DIBTODEV | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return plat::LogPixels();
    case SIZEPALETTE:
        return 256;
    case NUMRESERVED:
        return plat::StaticColourCount;
    case COLORRES:
        return 18;
    default:
        return 0;
    }
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // Two 32-bit factors give at most 2^62 in magnitude, so neither the product nor the rounding
    // term can overflow 64 bits.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    // Round half away from zero: add half the divisor's magnitude in the product's direction.
    const std::int64_t magnitude = (product < 0 ? -product : product) + (divisor < 0 ? -divisor : divisor) / 2;
    std::int64_t result = magnitude / (divisor < 0 ? -divisor : divisor);
    // The division ran on magnitudes, so the sign is put back here. For -7 * 1 / 2 the magnitude
    // is (7 + 1) / 2 = 4 and the answer is -4.
    if ((product < 0) != (divisor < 0))
        result = -result;
    // A result that does not fit an int answers -1, as a zero divisor does, so callers cannot tell
    // either from a true -1.
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}
