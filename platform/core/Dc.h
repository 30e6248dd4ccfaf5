// Device contexts: the screen DC, window DCs on the screen, and memory DCs over DIB sections,
// with the drawing state that GDI calls read and the mapping from logical to surface pixels.
#pragma once

#include "platform/core/GdiObjects.h"

#include <vector>

namespace plat {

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
    // The current position in logical coordinates, which text drawn with TA_UPDATECP uses and moves.
    POINT currentPosition {};
    POINT windowOrigin {};
    POINT viewportOrigin {};
    // Clip rectangle in device coordinates; none means the whole device area.
    bool hasClip = false;
    RECT clip {};
};

class DeviceContext final : public GdiObject {
public:
    DeviceContext(DcKind kind, HWND hwnd, POINT origin, RECT area);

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
    // The part of the target this DC may touch, in surface pixels: the window's client area on
    // the screen, or the whole bitmap, intersected with the clip rectangle.
    RECT DrawArea();
    // Logical point to device pixel (relative to the DC's own origin).
    POINT ToDevice(int x, int y) const;
    // Logical point to surface pixel.
    POINT ToSurface(int x, int y) const;
    // Logical rectangle to surface pixels, normalised so left <= right and top <= bottom.
    RECT ToSurface(const RECT& logical) const;
    // Records that pixels in rc (surface coordinates) changed.
    void Touched(const RECT& rc) const;

    // Selects a handle into the current state, keeping the table's hold counts; answers the
    // previous handle of that slot.
    HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ object);

    DcState m_State;
    std::vector<DcState> m_Saved;
    // GetDC and GetWindowDC DCs stay handed out until ReleaseDC.
    bool m_HandedOut = false;

private:
    DcKind m_DcKind;
    HWND m_Window;
    // Device (0, 0) in surface pixels, and the device area in surface pixels.
    POINT m_Origin;
    RECT m_Area;
};

// The DC behind a handle; null with ERROR_INVALID_HANDLE for a null, stale or other kind's handle.
DeviceContext* FindDc(HDC hdc);

// Intersection of two rectangles; empty (all zero) when they do not meet.
RECT IntersectRects(const RECT& a, const RECT& b);
inline bool IsEmptyRect(const RECT& rc) { return rc.left >= rc.right || rc.top >= rc.bottom; }

}
