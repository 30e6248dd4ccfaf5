// The window slate: the window's DC, blits onto the screen, and the transparent copy and colour
// mapping that go through a temporary off-screen slate.
#include "graphics/ZQCWindowSlate.h"

#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "platform/win32/User.h"

// Holds one DC of the window from construction to destruction, so its copies land on the window
// itself. The constructor maps the client area onto a logical rectangle of the same size: a 640 by
// 480 client with x 10 and y 20 gets (10, 20)-(650, 500). Plain copies are a single blit, while
// colour mapping and transparent copies are worked out in a temporary slate, so the window changes
// only in the final copy.
ZQCWindowSlate::ZQCWindowSlate(HWND window, int x, int y) : m_Window(window)
{
    m_DC = ::GetDC(window);
    RECT client {};
    GetClientRect(window, &client);
    ZQCRect device;
    device = client;
    ZQCRect logical = device;
    logical.Offset(x, y);
    m_State.SetMapping(device, logical);
    SelectPalette(zq::GetCurrentPalette(), true);
}

ZQCWindowSlate::~ZQCWindowSlate()
{
    if (m_DC != nullptr) {
        // A window class with its own DC (CS_OWNDC) keeps the DC's settings through ReleaseDC, so
        // the clip would otherwise still be there for the next user.
        SelectClipRgn(m_DC, nullptr);
        ReleaseDC(m_Window, m_DC);
    }
}

ZQCBool ZQCWindowSlate::Refresh(const ZQCRect* logical, ZQCBool erase)
{
    ZQCRect area = GetLogicalRectCopy();
    if (logical != nullptr)
        area.Intersect(*logical);
    if (area.IsEmpty())
        return false;
    RECT device;
    ToDevice(area).GetRECT(device);
    InvalidateRect(m_Window, &device, erase ? TRUE : FALSE);
    // Has the paint message handled before Refresh returns, without waiting for the message queue.
    UpdateWindow(m_Window);
    return true;
}

int ZQCWindowSlate::GetBitsPerPixel() const
{
    return GetDeviceCaps(m_DC, BITSPIXEL);
}

ZQCBool ZQCWindowSlate::ApplyColourMap(const ZQCRect& logical, const std::uint16_t* map)
{
    ZQCOffscreenSlate temporary(logical.Width(), logical.Height());
    const ZQCRect all = temporary.GetLogicalRectCopy();
    if (!temporary.CopyFrom(this, &logical, &all, false))
        return false;
    if (!temporary.ApplyColourMap(all, map))
        return false;
    return CopyFrom(&temporary, &all, &logical, false);
}

ZQCBool ZQCWindowSlate::CopyFromWindowSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool)
{
    if (source == nullptr)
        return false;
    return BitBlt(m_DC, to.m_Left, to.m_Top, to.Width(), to.Height(), source->GetDC(), from.m_Left, from.m_Top, SRCCOPY) != FALSE;
}

ZQCBool ZQCWindowSlate::CopyFromOffscreenSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent)
{
    if (source == nullptr)
        return false;
    if (!transparent)
        return BlitDC(m_DC, to.m_Left, to.m_Top, to.Width(), to.Height(), source->GetDC(), from.m_Left, from.m_Top) != 0;
    // The window's pixels under the destination, the source over them with its transparent index
    // left out, and the result back onto the window.
    ZQCOffscreenSlate temporary(from.Width(), from.Height());
    const ZQCRect all = temporary.GetState().m_DeviceRect;
    // The steps stop at the first failure, so one before the last leaves the window untouched. The
    // nested call passes false for transparent, takes the plain blit above and goes no deeper.
    return temporary.CopyFromWindowSlate(this, to, all, false) && temporary.CopyFromOffscreenSlate(source, from, all, true)
        && CopyFromOffscreenSlate(&temporary, all, to, false);
}

// With a null DC or palette, m_Palette keeps its earlier value.
void ZQCWindowSlate::SelectPalette(HPALETTE palette, ZQCBool forceBackground)
{
    if (m_DC == nullptr || palette == nullptr)
        return;
    m_Palette = palette;
    ::SelectPalette(m_DC, palette, forceBackground ? TRUE : FALSE);
}
