// Device contexts: memory DCs, the DC records behind every kind, object
// selection, saved states, origins, the clip each DC draws within and device capabilities. The
// window DCs GetDC hands out are made in the user module's WindowDc.cpp.
#include "platform/core/gdi/Dc.h"

#include "platform/core/gdi/Printer.h"

#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Errors.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace plat {

// Keeps the drawing state of device contexts and answers the GDI calls that read or change it.
// Those calls turn the HDC into a record through FindDc, which sets the last error when the handle
// is bad. Selected objects are held: Swap holds the new one and lets the old one go, and SaveDC
// takes a further hold for its copy, which RestoreDC or LetGoOfSelections gives back. Origin and
// clip are worked out on demand, Refresh following the window layout epoch and Clip caching its
// result, so changes to the clip or the selected bitmap must be followed by ClipChanged.
DeviceContext::DeviceContext(DcKind kind, HWND hwnd)
    : GdiObject(GdiKind::Dc)
    , m_DcKind(kind)
    , m_Window(hwnd)
{
    Swap(m_State.brush, GdiTable::Stock(WHITE_BRUSH));
    Swap(m_State.pen, GdiTable::Stock(BLACK_PEN));
    Swap(m_State.palette, GdiTable::Stock(DEFAULT_PALETTE));
    Swap(m_State.font, GdiTable::Stock(SYSTEM_FONT));
    if (kind == DcKind::Memory)
        Swap(m_State.bitmap, GdiTable::StockBitmap());
    Refresh();
}

// Gives back every hold the DC has, for the current state and for each saved one, and leaves the
// slots null.
void DeviceContext::LetGoOfSelections()
{
    for (HGDIOBJ* slot : { &m_State.brush, &m_State.pen, &m_State.palette, &m_State.font })
        Swap(*slot, nullptr);
    // The mark is cleared while the slot still names the bitmap; otherwise the bitmap would look
    // taken and SelectObject would refuse it elsewhere.
    if (auto* bitmap = GdiTable::Find<GdiBitmap>(m_State.bitmap, GdiKind::Bitmap))
        bitmap->m_SelectedInto = nullptr;
    Swap(m_State.bitmap, nullptr);
    for (const DcState& saved : m_Saved)
        for (HGDIOBJ object : { saved.brush, saved.pen, saved.palette, saved.bitmap, saved.font })
            GdiTable::LetGo(object);
    m_Saved.clear();
}

// Puts an object in a slot and returns the one it replaces. Null empties the slot. Selecting the
// same object again changes no holds, so they stay balanced.
HGDIOBJ DeviceContext::Swap(HGDIOBJ& slot, HGDIOBJ object)
{
    HGDIOBJ previous = slot;
    if (previous == object)
        return previous;
    GdiTable::Hold(object);
    slot = object;
    // The previous handle is answered before a pending deletion can retire it, as callers
    // select it back or compare it; a retired handle then simply finds nothing.
    GdiTable::LetGo(previous);
    return previous;
}

void DeviceContext::Refresh()
{
    if (m_DcKind != DcKind::Window)
        return;
    // Read before the region is computed, so a layout change during that work leaves the stored
    // epoch old and the next Refresh computes again.
    const unsigned epoch = WindowLayoutEpoch();
    if (epoch == m_LayoutEpoch)
        return;
    ComputeVisibleRegion(m_Window, m_WholeWindow ? WindowArea::Whole : WindowArea::Client, m_Visible, m_Origin);
    m_LayoutEpoch = epoch;
}

void DeviceContext::CoverWholeWindow()
{
    m_WholeWindow = true;
    // The cached region is keyed by epoch alone, not by area, so the epoch is reset to make
    // Refresh compute the whole-window region.
    m_LayoutEpoch = 0;
    Refresh();
    // Refresh may put the same epoch back, and Clip's key would then still match its old result.
    ClipChanged();
}

// Refreshes first, so a window that has moved answers with its present origin.
POINT DeviceContext::DeviceOrigin()
{
    Refresh();
    return m_Origin;
}

// The surface that drawing goes to: the shared screen, or the selected bitmap's own surface. Null
// when there is no bitmap or it is empty, so callers must test it.
Surface8* DeviceContext::Target()
{
    if (IsOnScreen())
        return &GetScreen();
    auto* bitmap = GdiTable::Find<GdiBitmap>(m_State.bitmap, GdiKind::Bitmap);
    if (bitmap == nullptr || bitmap->m_Surface.IsEmpty())
        return nullptr;
    return &bitmap->m_Surface;
}

// The region drawing may touch, in surface coordinates. The reference is to a cached member that a
// later call may rewrite, so copy it to keep it.
const Region& DeviceContext::Clip()
{
    Refresh();
    const Surface8* target = Target();
    const int width = target != nullptr ? target->Width() : 0;
    const int height = target != nullptr ? target->Height() : 0;
    // Size is compared as well as address, because a surface can change its dimensions while
    // staying at the same place.
    if (m_EffectiveVersion == m_ClipVersion && m_EffectiveEpoch == m_LayoutEpoch && m_EffectiveTarget == target && m_EffectiveWidth == width
        && m_EffectiveHeight == height)
        return m_Effective;
    m_EffectiveVersion = m_ClipVersion;
    m_EffectiveEpoch = m_LayoutEpoch;
    m_EffectiveTarget = target;
    m_EffectiveWidth = width;
    m_EffectiveHeight = height;
    // With nothing to draw on, the clip is empty rather than unbounded.
    if (target == nullptr) {
        m_Effective.Clear();
        return m_Effective;
    }
    if (m_DcKind == DcKind::Window) {
        m_Effective = m_Visible;
        m_Effective.Intersect(target->Bounds());
    } else {
        m_Effective.Set(target->Bounds());
    }
    if (m_State.hasClip) {
        // The clip is stored relative to the DC's origin, so a copy is shifted and the state stays
        // as it was. With the origin at (100, 50), a clip of (0, 0, 20, 20) becomes (100, 50, 120,
        // 70).
        Region clip = m_State.clip;
        clip.Offset(m_Origin.x, m_Origin.y);
        m_Effective.Intersect(clip);
    }
    return m_Effective;
}

namespace {

// 268,435,456, small enough that adding a few bounded values still fits in 32 bits.
constexpr std::int64_t CoordinateLimit = std::int64_t { 1 } << 28;

}

// Saturates instead of wrapping: 2,000,000,000 becomes 268,435,456. Callers add in 64 bits first,
// so the sum cannot overflow before it is clamped.
LONG Bounded(std::int64_t value)
{
    return static_cast<LONG>(std::clamp(value, -CoordinateLimit, CoordinateLimit));
}

// Logical to device coordinates by shifting alone, with no scaling. With x 30, a window origin of
// 10 and a viewport origin of 5, the result is 25.
POINT DeviceContext::ToDevice(int x, int y) const
{
    return POINT { Bounded(std::int64_t { x } - m_State.windowOrigin.x + m_State.viewportOrigin.x),
        Bounded(std::int64_t { y } - m_State.windowOrigin.y + m_State.viewportOrigin.y) };
}

// Adds the DC's origin on the surface to the device point: device x 25 in a window whose origin is
// 100 gives 125.
POINT DeviceContext::ToSurface(int x, int y)
{
    Refresh();
    const POINT device = ToDevice(x, y);
    return POINT { Bounded(std::int64_t { device.x } + m_Origin.x), Bounded(std::int64_t { device.y } + m_Origin.y) };
}

// Orders the edges, so a rectangle given with left 40 and right 10 comes out as 10 to 40.
RECT DeviceContext::ToSurface(const RECT& logical)
{
    const POINT a = ToSurface(logical.left, logical.top);
    const POINT b = ToSurface(logical.right, logical.bottom);
    return RECT { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

// Takes surface coordinates, as the rectangle goes to the screen unchanged. Other DCs have nothing
// to mark.
void DeviceContext::Touched(const RECT& rc) const
{
    if (IsOnScreen())
        MarkScreenDirty(rc);
}

// The pointer is borrowed from the table and must not be used once the handle is removed.
DeviceContext* FindDc(HDC hdc)
{
    DeviceContext* dc = GdiTable::Find<DeviceContext>(hdc, GdiKind::Dc);
    if (dc == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// The table takes ownership; callers keep just the handle.
HDC AddDc(std::unique_ptr<DeviceContext> dc)
{
    return static_cast<HDC>(GdiTable::Add(std::move(dc)));
}

}

using plat::AddDc;
using plat::DcKind;
using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;

// The given DC is merely checked, and nothing is taken from it; null is accepted. The new DC
// starts with the stock bitmap selected.
HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc != nullptr && FindDc(hdc) == nullptr)
        return nullptr;
    return AddDc(std::make_unique<DeviceContext>(DcKind::Memory, nullptr));
}

BOOL DeleteDC(HDC hdc)
{
    // Makes sure the handle names a DC, so that another kind of GDI object is not removed through
    // this call.
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    GdiTable::Remove(hdc);
    return TRUE;
}

int SaveDC(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return 0;
    plat::DcState saved = dc->m_State;
    // The copy needs its own holds, since the program may deselect and delete these objects before
    // it restores.
    for (HGDIOBJ object : { saved.brush, saved.pen, saved.palette, saved.bitmap, saved.font })
        GdiTable::Hold(object);
    dc->m_Saved.push_back(saved);
    // The depth serves as the save's number, so the first save answers 1 and 0 is free to mean
    // failure.
    return static_cast<int>(dc->m_Saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    const int depth = static_cast<int>(dc->m_Saved.size());
    // A negative number counts back from the latest save.
    const int level = savedDc < 0 ? depth + 1 + savedDc : savedDc;
    // With three saves, -1 gives level 3 and -3 gives level 1; 0 and -4 are refused with the state
    // unchanged.
    if (level < 1 || level > depth)
        return FALSE;
    plat::DcState restored = dc->m_Saved[level - 1];
    plat::DcState& state = dc->m_State;
    // A bitmap that moved into another DC meanwhile cannot come back; the current one stays.
    auto* bitmap = GdiTable::Find<plat::GdiBitmap>(restored.bitmap, GdiKind::Bitmap);
    // Stock bitmaps are exempt because they can be in several DCs at once and never carry the
    // mark.
    if (state.bitmap != restored.bitmap && bitmap != nullptr && (bitmap->m_SelectedInto == nullptr || bitmap->IsStock())) {
        if (auto* current = GdiTable::Find<plat::GdiBitmap>(state.bitmap, GdiKind::Bitmap))
            current->m_SelectedInto = nullptr;
        if (!bitmap->IsStock())
            bitmap->m_SelectedInto = hdc;
        dc->Swap(state.bitmap, restored.bitmap);
    }
    // An object the table no longer finds is skipped, and the current selection stays in that
    // slot.
    const auto restore = [&](HGDIOBJ& slot, HGDIOBJ object) {
        if (GdiTable::Find(object) != nullptr)
            dc->Swap(slot, object);
    };
    restore(state.brush, restored.brush);
    restore(state.pen, restored.pen);
    restore(state.palette, restored.palette);
    restore(state.font, restored.font);
    // Takes over the handles that are really selected now. Assigning the saved ones directly would
    // overwrite a slot whose restore was skipped and upset the holds. The assignment below then
    // brings back the rest, such as colours, origins and clip.
    restored.brush = state.brush;
    restored.pen = state.pen;
    restored.palette = state.palette;
    restored.font = state.font;
    restored.bitmap = state.bitmap;
    state = restored;
    dc->ClipChanged();
    // Drops the restored save and all later ones, after the swaps have taken their own holds. With
    // depth 3 and level 2, indices 2 and 1 are let go and one save remains.
    for (int i = depth - 1; i >= level - 1; --i) {
        const plat::DcState& dropped = dc->m_Saved[i];
        for (HGDIOBJ object : { dropped.brush, dropped.pen, dropped.palette, dropped.bitmap, dropped.font })
            GdiTable::LetGo(object);
    }
    dc->m_Saved.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
}

// Sorts the object into its slot by kind and returns the previous one, which the caller can select
// back. A region is the exception and returns a complexity code.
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
        // Must come before the next test, which would refuse a bitmap already marked as selected
        // into this very DC.
        if (state.bitmap == object)
            return object;
        // A bitmap lives in one memory DC at a time.
        if (bitmap->m_SelectedInto != nullptr && !bitmap->IsStock())
            return nullptr;
        // Frees the outgoing bitmap for use in another DC.
        if (auto* current = GdiTable::Find<plat::GdiBitmap>(state.bitmap, GdiKind::Bitmap))
            current->m_SelectedInto = nullptr;
        if (!bitmap->IsStock())
            bitmap->m_SelectedInto = hdc;
        // The bitmap is the drawing target, so its bounds limit the clip.
        dc->ClipChanged();
        return dc->Swap(state.bitmap, object);
    }
    case GdiKind::Region:
        // Selecting a region sets the clip region and answers its complexity.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
    // Refused here without setting the last error.
    case GdiKind::Palette:
    case GdiKind::Dc:
        return nullptr;
    }
    return nullptr;
}

// Returns the colour it replaces, or CLR_INVALID for a bad handle.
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

// An unknown mode is refused and the old one kept. Neither valid mode is 0, so 0 clearly means
// failure.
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

// The flags are stored as given, without a check.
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

// Shared by the window and viewport origin calls; the member pointer picks which one changes. A
// relative move of 5 from 10 stores 15 and reports 10 as previous.
BOOL SetOrigin(HDC hdc, POINT plat::DcState::*which, int x, int y, bool relative, LPPOINT previous)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return FALSE;
    POINT& origin = dc->m_State.*which;
    // Copied out before the origin is overwritten; null means the caller does not want it.
    if (previous != nullptr)
        *previous = origin;
    origin = relative ? POINT { plat::Bounded(std::int64_t { origin.x } + x), plat::Bounded(std::int64_t { origin.y } + y) } : POINT { plat::Bounded(x), plat::Bounded(y) };
    return TRUE;
}

// Unlike the previous point in SetOrigin, the output is required here, and null gives FALSE.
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

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    return SetOrigin(hdc, &plat::DcState::viewportOrigin, x, y, false, previous);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin)
{
    return GetOrigin(hdc, &plat::DcState::viewportOrigin, origin);
}

int GetDeviceCaps(HDC hdc, int index)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return 0;
    // A DC with a print job describes the printer, so this has to precede the screen's answers.
    if (dc->m_PrintJob != nullptr)
        return plat::PrinterDeviceCaps(*dc, index);
    const plat::Surface8& screen = plat::GetScreen();
    // A display switched to true colour answers as one, so the program's other branches run.
    const bool palette = plat::DisplayBitsPerPixel() == 8;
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
        // Pixels times 25.4 over dots per inch, with both sides scaled by ten to stay in integers.
        // At 640 pixels and 96 per inch, 162560 / 960 rounds to 169.
        return MulDiv(screen.Width(), 254, plat::LogPixels() * 10);
    case VERTSIZE:
        return MulDiv(screen.Height(), 254, plat::LogPixels() * 10);
    case BITSPIXEL:
        return plat::DisplayBitsPerPixel();
    case PLANES:
        return 1;
    case NUMCOLORS:
        // Minus one stands for more colours than a palette display can count.
        return palette ? plat::StaticColourCount : -1;
    case RASTERCAPS:
        // RC_PALETTE has to agree with SIZEPALETTE and NUMRESERVED below, which are 0 when the
        // display has no palette.
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | (palette ? RC_PALETTE : 0) | RC_DIBTODEV | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return plat::LogPixels();
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case NUMRESERVED:
        return palette ? plat::StaticColourCount : 0;
    case COLORRES:
        return palette ? 18 : 24;
    // An index not handled here answers 0, the same as a bad handle, but leaves the last error
    // alone.
    default:
        return 0;
    }
}
