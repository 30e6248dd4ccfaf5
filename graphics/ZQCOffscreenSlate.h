// The slate that draws into an 8-bit DIB section selected into a memory DC from the pool. Panels
// compose in one and copy the result to the window; objects keep them as caches of pictures.
#pragma once

#include "foundation/ZQCColour.h"
#include "graphics/ZQCSlate.h"

namespace zq {
class WindowCapture;
}

class ZQCOffscreenSlate : public ZQCSlate {
public:
    // No DC and no bitmap: the owner gives it one with AttachBitmap.
    ZQCOffscreenSlate();
    // A new section of the size, owned by the slate; a negative height gives top-down rows and a
    // logical rectangle of the positive height. The reference slate is not consulted.
    ZQCOffscreenSlate(int width, int height);
    ZQCOffscreenSlate(ZQCSlate* reference, int width, int height);
    // Over an existing bitmap, its own size, not owned.
    explicit ZQCOffscreenSlate(const ZQCDibBitmap& bitmap);
    // Puts the DC's previous bitmap back, deletes an owned bitmap and gives the DC back to the pool.
    ~ZQCOffscreenSlate() override;

    // Takes a pool DC and selects bitmap (not owned) or, without one, a new section on the engine
    // palette (owned); the logical rectangle is the size moved by the origin. Without a DC the
    // slate draws nothing.
    void CreateBitmap(const ZQCDibBitmap* bitmap, int width, int height, int originX, int originY, bool topDown);
    // With the slate's own bitmap, hands its ownership to the caller and changes nothing else. Any
    // other bitmap is selected (not owned) into a DC taken from the pool, and the logical rectangle
    // keeps its corner and takes the bitmap's size; only a slate made empty may be given one.
    void AttachBitmap(const ZQCDibBitmap& bitmap);
    ZQCDibBitmap GetBitmap() const { return m_Bitmap; }
    ZQCBool OwnsBitmap() const { return m_OwnsBitmap; }

    ZQCBool IsWindowSlate() const override { return false; }
    int GetBitsPerPixel() const override;
    ZQCBool ApplyColourMap(const ZQCRect& logical, const std::uint16_t* map) override;
    // Captures the window's pixels through a packed DIB with palette indices, read by the capture
    // given with UseCapture or, without one, by one made for the call.
    ZQCBool CopyFromWindowSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent) override;
    // Copies between the two DIBs' bits.
    ZQCBool CopyFromOffscreenSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent) override;
    // Off-screen slates never select a palette: their sections carry the colours.
    void SelectPalette(HPALETTE, ZQCBool) override { }
    // The capture (not owned) that reads windows for this slate from now on; null for one a call.
    // A caller that captures a window every frame keeps one, so the frames allocate nothing.
    void UseCapture(zq::WindowCapture* capture) { m_Capture = capture; }

private:
    void SelectBitmap(const ZQCDibBitmap& bitmap);

    ZQCDibBitmap m_Bitmap;
    ZQCDibBitmap m_OldBitmap;
    ZQCBool m_OwnsBitmap;
    zq::WindowCapture* m_Capture { nullptr };
};
