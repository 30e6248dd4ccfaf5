// Device contexts: the screen DC, window DCs on the screen, and memory DCs over DIB sections,
// with the drawing state that GDI calls read and the mapping from logical to surface pixels.
#pragma once

#include "platform/core/gdi/GdiObjects.h"
#include "platform/core/gdi/Region.h"

#include <memory>
#include <vector>

namespace plat {

struct PrintJob;

enum class DcKind { Screen, Window, Memory };

struct DcState {
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ palette = nullptr;
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ font = nullptr;
    bool paletteBackground = false;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    POINT windowOrigin {};
    POINT viewportOrigin {};
    // The current position, in logical coordinates: where LineTo starts and TA_UPDATECP text goes.
    POINT position {};
    // Clip region in device coordinates; none means the whole device area.
    bool hasClip = false;
    Region clip;
};

class DeviceContext final : public GdiObject {
public:
    // A screen DC covers the whole screen, a window DC the window's visible region (worked out
    // again whenever the window layout changes), a memory DC its selected bitmap.
    DeviceContext(DcKind kind, HWND hwnd);

    // Drops the DC's holds on its selected and saved objects, deleting those whose deletion
    // waited for it. The handle table calls it when the DC leaves the table; a DC destroyed with
    // the whole table at the end of a run skips it.
    void LetGoOfSelections();

    DcKind KindOfDc() const { return m_DcKind; }
    bool IsMemory() const { return m_DcKind == DcKind::Memory; }
    // Screen and window DCs draw on the screen and mark it dirty.
    bool IsOnScreen() const { return m_DcKind != DcKind::Memory; }
    HWND Window() const { return m_Window; }

    // The surface drawing lands on: the screen, the selected bitmap, or null for a memory DC
    // whose bitmap has no pixels.
    Surface8* Target();
    // The pixels this DC may touch, in surface pixels: the window's visible region on the screen,
    // the whole screen, or the whole bitmap, intersected with the clip region. Valid until the
    // next call that changes the DC, the window layout or the selected bitmap.
    const Region& Clip();
    // The bounding rectangle of Clip().
    RECT ClipBounds() { return Clip().Bounds(); }
    // Tells the DC that its clip region or selected bitmap changed.
    void ClipChanged() { ++m_ClipVersion; }
    // Device (0, 0) in surface pixels.
    POINT DeviceOrigin();
    // Logical point to device pixel (relative to the DC's own origin).
    POINT ToDevice(int x, int y) const;
    // Logical point to surface pixel.
    POINT ToSurface(int x, int y);
    // Logical rectangle to surface pixels, normalised so left <= right and top <= bottom.
    RECT ToSurface(const RECT& logical);
    // Records that pixels in rc (surface coordinates) changed.
    void Touched(const RECT& rc) const;

    // Selects a handle into the current state, keeping the table's hold counts; answers the
    // previous handle of that slot.
    HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ object);

    DcState m_State;
    std::vector<DcState> m_Saved;
    // GetDC and GetWindowDC DCs stay handed out until ReleaseDC.
    bool m_HandedOut = false;

    // Makes a window DC cover the whole window, frame and caption included, its origin the
    // window's top-left, as GetWindowDC's does; any other window DC covers the client area.
    void CoverWholeWindow();
    bool CoversWholeWindow() const { return m_WholeWindow; }
    // A printer DC is a memory DC whose bitmap is the sheet of the open page (none between pages);
    // its documents and pages live here (Printer.cpp).
    std::shared_ptr<PrintJob> m_PrintJob;

private:
    // Brings the window geometry up to date with the window layout.
    void Refresh();

    DcKind m_DcKind;
    HWND m_Window;
    bool m_WholeWindow = false;
    // Device (0, 0) in surface pixels.
    POINT m_Origin {};
    // A window DC's visible region in surface pixels, as of m_LayoutEpoch.
    Region m_Visible;
    unsigned m_LayoutEpoch = 0;
    // The cached result of Clip() and what it was made from.
    Region m_Effective;
    unsigned m_ClipVersion = 1;
    unsigned m_EffectiveVersion = 0;
    unsigned m_EffectiveEpoch = 0;
    const Surface8* m_EffectiveTarget = nullptr;
    int m_EffectiveWidth = 0;
    int m_EffectiveHeight = 0;
};

// The DC behind a handle; null with ERROR_INVALID_HANDLE for a null, stale or other kind's handle.
DeviceContext* FindDc(HDC hdc);

// Puts a DC into the handle table; its handle, or null when the table is full.
HDC AddDc(std::unique_ptr<DeviceContext> dc);

// Coordinates far outside any surface are pulled in to this bound, so that offsets and extents
// added later cannot overflow; clipping then removes them all the same.
LONG Bounded(std::int64_t value);

}
