// The slate that draws straight onto a window's client area through the window's DC.
#pragma once

#include "graphics/ZQCSlate.h"

class ZQCWindowSlate : public ZQCSlate {
public:
    // Takes the window's DC; the logical rectangle is the client rectangle moved by (x, y). The
    // engine's current palette is selected as a background palette.
    ZQCWindowSlate(HWND window, int x, int y);
    // Removes the clip and releases the DC.
    ~ZQCWindowSlate() override;

    HWND GetWindow() const { return m_Window; }

    // Invalidates the logical rectangle (cut to the slate's; all of it when none) and updates the
    // window at once. False, invalidating nothing, when nothing of it lies on the slate.
    ZQCBool Refresh(const ZQCRect* logical, ZQCBool erase);

    ZQCBool IsWindowSlate() const override { return true; }
    int GetBitsPerPixel() const override;
    // Through a temporary off-screen slate: the pixels are read, mapped and written back.
    ZQCBool ApplyColourMap(const ZQCRect& logical, const std::uint16_t* map) override;
    ZQCBool CopyFromWindowSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent) override;
    // A blit; a transparent copy composes the window's pixels and the source in a temporary
    // off-screen slate first.
    ZQCBool CopyFromOffscreenSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent) override;
    void SelectPalette(HPALETTE palette, ZQCBool forceBackground) override;

private:
    HWND m_Window;
};
