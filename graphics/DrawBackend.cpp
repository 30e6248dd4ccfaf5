// The WinG-or-GDI wrappers, the memory-DC pool and the block copier between DIBs.
#include "graphics/DrawBackend.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "graphics/GraphicsHost.h"
#include "graphics/GraphicsState.h"
#include "graphics/PixelRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Wraps GDI for 8-bit DIB work: a blit that flushes, lookups of a section's header and colours, a
// pool of memory DCs and a clipped pixel copy between two DIBs. The WinG flag decides only how the
// pool behaves: when set, DCs are lent from a fixed array and marked in use; otherwise each
// request makes a new one. The block copier touches no DC. It clips both rectangles against their
// headers, settles one common size, finds each block's first stored row and hands the pointers to
// the row copiers.
BOOL WinGRecommendDIBFormat(BITMAPINFO* info)
{
    if (info == nullptr)
        return FALSE;
    BITMAPINFOHEADER& header = info->bmiHeader;
    header = BITMAPINFOHEADER {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = 1;
    header.biHeight = zq::Graphics().recommendedOrientation;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    return TRUE;
}

namespace zq {

void SetRecommendedDibOrientation(int orientation)
{
    Graphics().recommendedOrientation = orientation < 0 ? -1 : 1;
}

}

int BlitDC(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY)
{
    const BOOL result = BitBlt(destination, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
    GdiFlush();
    return result;
}

void* GetDibSectionBits(const ZQCDibBitmap& bitmap, BITMAPINFOHEADER* header)
{
    if (bitmap.m_Bitmap == nullptr)
        return nullptr;
    if (header != nullptr) {
        *header = BITMAPINFOHEADER {};
        header->biSize = sizeof(BITMAPINFOHEADER);
        // A bit count of 0 makes GetDIBits fill in the header alone. It must stay 0 for the call,
        // because the pointer leads to a bare BITMAPINFOHEADER with no room for a colour table
        // after it.
        header->biBitCount = 0;
        HDC dc = CreateCompatibleDC(nullptr);
        const int filled = GetDIBits(dc, bitmap.m_Bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
        DeleteDC(dc);
        if (filled == 0)
            return nullptr;
        const LONG height = std::abs(header->biHeight);
        header->biHeight = bitmap.m_TopDown ? -height : height;
        // A header-only answer reports the format; the sections here are all 8-bit.
        if (header->biBitCount == 0)
            header->biBitCount = 8;
    }
    return bitmap.m_Bits;
}

UINT GetDibColourTable(HDC dc, UINT first, UINT count, RGBQUAD* entries)
{
    return GetDIBColorTable(dc, first, count, entries);
}

UINT SetDibColourTable(HDC dc, UINT first, UINT count, const RGBQUAD* entries)
{
    return SetDIBColorTable(dc, first, count, entries);
}

ZQCDCPool::~ZQCDCPool()
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].dc != nullptr)
            DeleteDC(m_Entries[i].dc);
}

void ZQCDCPool::Create(int count)
{
    // DCs still lent out are deleted here too, so a repeated call needs them back first.
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].dc != nullptr)
            DeleteDC(m_Entries[i].dc);
    // The count is kept in 16 bits, hence the upper limit; a negative count gives an empty pool.
    m_Count = static_cast<std::int16_t>(std::clamp(count, 0, 32767));
    m_Entries = std::make_unique<Entry[]>(static_cast<std::size_t>(m_Count));
    const bool wing = static_cast<bool>(IsWinGInUse());
    for (int i = 0; i < m_Count; ++i)
        m_Entries[i] = Entry { wing ? CreateCompatibleDC(nullptr) : nullptr, false };
}

HDC ZQCDCPool::Acquire()
{
    if (!IsWinGInUse())
        return CreateCompatibleDC(nullptr);
    for (int i = 0; i < m_Count; ++i) {
        // Entries made while WinG was off hold no DC and are passed over, even if the flag has
        // been set since.
        if (!m_Entries[i].inUse && m_Entries[i].dc != nullptr) {
            m_Entries[i].inUse = true;
            return m_Entries[i].dc;
        }
    }
    OhNoItsAnError(zq::msg::kDrawingContextLimit, static_cast<int>(m_Count));
    return nullptr;
}

void ZQCDCPool::Release(HDC dc)
{
    // Entries can hold a null DC, so null has to be turned away before the search, where it would
    // match one.
    if (dc == nullptr)
        return;
    // The pool's own DCs go back to it and every other is deleted, whatever the WinG flag says now:
    // a slate may outlive the engine whose flag gave it a pool DC, and the pool deletes its own.
    for (int i = 0; i < m_Count; ++i) {
        if (m_Entries[i].dc == dc) {
            m_Entries[i].inUse = false;
            return;
        }
    }
    DeleteDC(dc);
}

std::int64_t DibStride(const BITMAPINFOHEADER& header)
{
    // Widened before multiplying so a large width cannot overflow. At 8 bits a width of 5 gives
    // (40 + 31) / 32 = 2 units, so 8 bytes.
    return ((static_cast<std::int64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
}

namespace {

// One side of a block copy: the rectangle clipped to its DIB, and where its rows lie.
struct DibSide {
    std::int32_t left, top, right, bottom;
    std::int32_t width, height;
    std::int64_t stride;
    bool topDown;
};

DibSide MakeSide(const BITMAPINFOHEADER& header, const ZQCRect& rect)
{
    DibSide side { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom, header.biWidth, std::abs(header.biHeight), DibStride(header),
        header.biHeight < 0 };
    // Right and bottom cuts only shrink this side; left and top cuts shift both sides and are left
    // to ClipLeading.
    side.right = std::min(side.right, side.width);
    side.bottom = std::min(side.bottom, side.height);
    return side;
}

// Moves a left (top) edge below 0 up to 0, and the other side's edge on by as much.
void ClipLeading(std::int32_t& edge, std::int32_t& other)
{
    if (edge < 0) {
        other -= edge;
        edge = 0;
    }
}

BYTE* BlockStart(BYTE* bits, const DibSide& side, std::int32_t rows)
{
    // Bottom-up rows are stored from the lowest up. With height 10, top 2 and 3 rows, the block
    // starts at stored row 5, which is picture row 4, its last.
    const std::int64_t row = side.topDown ? side.top : std::max<std::int64_t>(0, side.height - side.top - rows);
    return bits + row * side.stride + side.left;
}

}

ZQCBool CopySlateBits(void* destinationBits, const BITMAPINFOHEADER* destinationHeader, const ZQCRect& destinationRect,
    const void* sourceBits, const BITMAPINFOHEADER* sourceHeader, const ZQCRect& sourceRect, int mode, BYTE index)
{
    if (destinationBits == nullptr || destinationHeader == nullptr || sourceBits == nullptr || sourceHeader == nullptr)
        return false;
    if (destinationRect.IsEmpty() || sourceRect.IsEmpty())
        return true;
    DibSide to = MakeSide(*destinationHeader, destinationRect);
    DibSide from = MakeSide(*sourceHeader, sourceRect);
    ClipLeading(to.left, from.left);
    ClipLeading(to.top, from.top);
    // Edges only ever grow here, so the second pair cannot undo the first. Lefts of -3 (to) and -5
    // (from) become 0 and -2, then 2 and 0.
    ClipLeading(from.left, to.left);
    ClipLeading(from.top, to.top);
    const std::int32_t width = std::min(to.right - to.left, from.right - from.left);
    const std::int32_t height = std::min(to.bottom - to.top, from.bottom - from.top);
    if (width <= 0 || height <= 0)
        return true;
    // Both starts need the common height, since a bottom-up start depends on the number of rows
    // copied.
    BYTE* destination = BlockStart(static_cast<BYTE*>(destinationBits), to, height);
    const BYTE* source = BlockStart(const_cast<BYTE*>(static_cast<const BYTE*>(sourceBits)), from, height);
    const bool flip = to.topDown != from.topDown;
    if (mode == 0)
        CopyRows(destination, to.stride, source, from.stride, width, height, flip);
    else if (mode == 1)
        CopyRowsTransparent(destination, to.stride, source, from.stride, width, height, flip, index);
    return true;
}
