// The small layer that sends each bitmap operation to WinG or to plain GDI, the pool of memory
// DCs that off-screen slates draw through, and the pixel copier behind every copy into an
// off-screen slate. There is no WinG here: its branch is served by the same GDI DIB sections, and
// keeps only what callers can see of it (the pool of a fixed size, its message, the recommended
// row order).
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <memory>

// Fills a header the way WinG recommends an 8-bit DIB for the display: 1 x orientation pixels,
// where the orientation (-1, top-down, unless set otherwise) gives the preferred row order.
BOOL WinGRecommendDIBFormat(BITMAPINFO* info);

namespace zq {

// Sets the row order WinGRecommendDIBFormat recommends: -1 top-down, +1 bottom-up.
void SetRecommendedDibOrientation(int orientation);

}

// A blit of SRCCOPY (through WinG when it is in use), then GdiFlush, so the pixels are in place
// when it returns. Returns the blit's result.
int BlitDC(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY);

// The pixel bits of a DIB section. With a header, fills it as GetDIBits reports the bitmap, with
// biHeight negative exactly when the bitmap's rows run top-down. Null for a null bitmap.
void* GetDibSectionBits(const ZQCDibBitmap& bitmap, BITMAPINFOHEADER* header);

// The colour table of the DIB section selected into the DC.
UINT GetDibColourTable(HDC dc, UINT first, UINT count, RGBQUAD* entries);
UINT SetDibColourTable(HDC dc, UINT first, UINT count, const RGBQUAD* entries);

// The memory DCs of off-screen slates. With WinG in use it holds a fixed number of DCs made when
// the pool is created, and a request when all are in use is refused with message 1135; with plain
// GDI every request makes a fresh DC and every release deletes it.
class ZQCDCPool : public ZQCObject {
public:
    ZQCDCPool() = default;
    ZQCDCPool(const ZQCDCPool&) = delete;
    ZQCDCPool& operator=(const ZQCDCPool&) = delete;
    // Deletes every DC still held.
    ~ZQCDCPool() override;

    // Makes count entries, none in use; their DCs are made now when WinG is in use.
    void Create(int count);
    // A DC for a slate, or null (with message 1135 and the pool size) when the pool is used up.
    HDC Acquire();
    // Gives a pool DC back to the pool and deletes any other.
    void Release(HDC dc);

    std::int16_t GetCount() const { return m_Count; }

private:
    struct Entry {
        HDC dc;
        ZQCBool inUse;
    };
    std::unique_ptr<Entry[]> m_Entries;
    std::int16_t m_Count { 0 };
};

namespace zq {

// The program's one pool, made empty on first use and destroyed with the graphics state.
ZQCDCPool& GetDCPool();

}

// Copies a block of 8-bit pixels between two DIBs of either row order, keeping the picture
// upright. Each rectangle is first clipped to its own DIB, a cut on the left or top moving the
// other rectangle's corner as far; then the smaller width and height of the two are copied. Mode
// 0 copies every pixel, mode 1 leaves the destination's pixel where the source holds index, any
// other mode copies nothing. False when a bits pointer or header is missing; true otherwise.
ZQCBool CopySlateBits(void* destinationBits, const BITMAPINFOHEADER* destinationHeader, const ZQCRect& destinationRect,
    const void* sourceBits, const BITMAPINFOHEADER* sourceHeader, const ZQCRect& sourceRect, int mode, BYTE index);

// The byte length of one row of a DIB: bits per pixel times width, rounded up to 32 bits.
std::int64_t DibStride(const BITMAPINFOHEADER& header);
