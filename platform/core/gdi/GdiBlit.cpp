// Blits onto 8-bit surfaces: BitBlt and StretchBlt between DCs, and SetDIBitsToDevice and
// StretchDIBits from DIBs in memory (StretchDIBits also from BI_RLE8 ones). Every blit is planned once (source block,
// mapping of destination pixels onto source pixels, colour translation, raster operation) and then
// run row by row over the pieces of the destination's clip region. A plain copy with no
// translation moves whole rows with memmove.
#include "platform/core/gdi/DrawSupport.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/PixelRow.h"
#include "platform/core/gdi/Palette.h"
#include "platform/core/gdi/Printer.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiTable;
using plat::Surface8;

namespace {

enum class BlitOp { Copy, And, Paint, Xor, NotCopy, MaskPattern };

bool OpOf(DWORD rop, BlitOp& op)
{
    switch (rop) {
    case SRCCOPY:
        op = BlitOp::Copy;
        return true;
    case SRCAND:
        op = BlitOp::And;
        return true;
    case SRCPAINT:
        op = BlitOp::Paint;
        return true;
    case SRCINVERT:
        op = BlitOp::Xor;
        return true;
    case NOTSRCCOPY:
        op = BlitOp::NotCopy;
        return true;
    case ROP_DSPDxax:
        op = BlitOp::MaskPattern;
        return true;
    default:
        return false;
    }
}

// One planned blit, in surface pixels on both sides.
struct BlitPlan {
    const Surface8* source = nullptr;
    // The destination block, already limited to pixels whose source lies inside the source block.
    RECT destination {};
    // 1:1 blits: source = destination - shift. Stretched ones: per column and per row of the
    // destination block, the source column and row.
    bool stretched = false;
    POINT shift {};
    std::vector<int> columns;
    std::vector<int> rows;
    // Source index to destination index, or null to copy indices as they are.
    const BYTE* translate = nullptr;
    BlitOp op = BlitOp::Copy;
    BYTE invertMask = 0xFF;
    plat::BrushFill brush;
};

// Applies the operation to one destination row; s holds the source pixels already translated
// and lined up with d.
void Combine(const BlitPlan& plan, BYTE* d, const BYTE* s, int n, int x, int y, BYTE* patternRow)
{
    switch (plan.op) {
    case BlitOp::Copy:
        std::memmove(d, s, static_cast<std::size_t>(n));
        break;
    case BlitOp::And:
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<BYTE>(d[i] & s[i]);
        break;
    case BlitOp::Paint:
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<BYTE>(d[i] | s[i]);
        break;
    case BlitOp::Xor:
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<BYTE>(d[i] ^ s[i]);
        break;
    case BlitOp::NotCopy:
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<BYTE>(s[i] ^ plan.invertMask);
        break;
    case BlitOp::MaskPattern:
        plat::BrushRow(plan.brush, x, y, n, patternRow);
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<BYTE>(((d[i] ^ patternRow[i]) & s[i]) ^ d[i]);
        break;
    }
}

// Runs the plan on the destination DC's target over the clip pieces; answers the bounds touched.
RECT RunBlit(DeviceContext& dc, Surface8& target, BlitPlan& plan)
{
    const RECT& block = plan.destination;
    if (plat::IsEmptyRect(block))
        return RECT {};
    const plat::Region& clip = dc.Clip();
    // A source that is the target itself and overlaps the block is read from a copy when the
    // clip cuts the block into several pieces or the pixels pass through a buffer anyway, so no
    // piece reads pixels another piece already wrote.
    Surface8 copy;
    if (plan.source == &target) {
        RECT from = plan.stretched ? RECT { 0, 0, target.Width(), target.Height() } : plat::OffsetRectBy(block, -plan.shift.x, -plan.shift.y);
        const bool overlaps = !plat::IsEmptyRect(plat::IntersectRects(from, block));
        if (overlaps && (clip.Rects().size() > 1 || plan.stretched || plan.translate != nullptr || plan.op != BlitOp::Copy)) {
            from = plat::IntersectRects(from, target.Bounds());
            copy = Surface8(from.right - from.left, from.bottom - from.top);
            for (int y = 0; y < copy.Height(); ++y)
                std::memcpy(copy.Row(y), target.Row(from.top + y) + from.left, static_cast<std::size_t>(copy.Width()));
            plan.source = &copy;
            plan.shift = POINT { plan.shift.x + from.left, plan.shift.y + from.top };
            if (plan.stretched) {
                for (int& c : plan.columns)
                    c -= from.left;
                for (int& r : plan.rows)
                    r -= from.top;
            }
        }
    }
    const Surface8& source = *plan.source;
    const bool direct = !plan.stretched && plan.translate == nullptr && plan.op == BlitOp::Copy;
    std::vector<BYTE> buffer;
    if (!direct)
        buffer.resize(static_cast<std::size_t>(block.right - block.left) * 2);
    BYTE* staged = buffer.data();
    BYTE* patternRow = buffer.data() + (buffer.size() / 2);

    RECT touched {};
    for (const RECT& clipPiece : clip.Rects()) {
        const RECT piece = plat::IntersectRects(clipPiece, block);
        if (plat::IsEmptyRect(piece))
            continue;
        touched = plat::UnionRects(touched, piece);
        const int width = piece.right - piece.left;
        // Within one surface a block moving down is copied from its last row up. Rows of two
        // surfaces never overlap, so their order is chosen for the processor's prefetching, which
        // follows addresses going up: between two bottom-up surfaces the last row comes first, so
        // that both walk forwards through memory; between surfaces whose rows run opposite ways
        // one side walks backwards whichever comes first, and a copy goes from the last row.
        const bool apart = &source != &target;
        const bool bothBottomUp = source.Pitch() < 0 && target.Pitch() < 0;
        const bool upwards = (!apart && !plan.stretched && plan.shift.y > 0) || (apart && bothBottomUp)
            || (direct && apart && (source.Pitch() < 0) != (target.Pitch() < 0));
        // Whole rows of two surfaces laid out alike form one block of memory: one move. Rows of
        // bottom-up surfaces run backwards, so their block starts at the last row.
        const long pitch = target.Pitch();
        if (direct && width == target.Width() && width == source.Width() && source.Pitch() == pitch && (pitch == width || pitch == -width)
            && piece.left == 0 && plan.shift.x == 0) {
            const int first = pitch > 0 ? piece.top : piece.bottom - 1;
            std::memmove(target.Row(first), source.Row(first - plan.shift.y),
                static_cast<std::size_t>(width) * static_cast<std::size_t>(piece.bottom - piece.top));
            continue;
        }
        // Rows of two surfaces never overlap, so the piece goes as one block of rows; within one
        // surface they may, and each row is moved.
        if (direct && &source != &target) {
            const int y = upwards ? piece.bottom - 1 : piece.top;
            const long step = upwards ? -1 : 1;
            plat::CopyPixelRows(target.Row(y) + piece.left, step * target.Pitch(), source.Row(y - plan.shift.y) + (piece.left - plan.shift.x),
                step * source.Pitch(), static_cast<std::size_t>(width), static_cast<std::size_t>(piece.bottom - piece.top));
            continue;
        }
        for (int i = 0; i < piece.bottom - piece.top; ++i) {
            const int y = upwards ? piece.bottom - 1 - i : piece.top + i;
            BYTE* d = target.Row(y) + piece.left;
            if (direct) {
                std::memmove(d, source.Row(y - plan.shift.y) + (piece.left - plan.shift.x), static_cast<std::size_t>(width));
                continue;
            }
            if (plan.stretched) {
                const BYTE* s = source.Row(plan.rows[y - block.top]);
                const int* columns = plan.columns.data() + (piece.left - block.left);
                if (plan.translate != nullptr)
                    for (int x = 0; x < width; ++x)
                        staged[x] = plan.translate[s[columns[x]]];
                else
                    for (int x = 0; x < width; ++x)
                        staged[x] = s[columns[x]];
            } else {
                const BYTE* s = source.Row(y - plan.shift.y) + (piece.left - plan.shift.x);
                // A translated copy writes straight into the row: a source that overlaps the
                // target has been read into a copy above.
                if (plan.translate != nullptr && plan.op == BlitOp::Copy) {
                    plat::MapPixelRow(d, s, static_cast<std::size_t>(width), plan.translate);
                    continue;
                }
                if (plan.translate != nullptr)
                    plat::MapPixelRow(staged, s, static_cast<std::size_t>(width), plan.translate);
                else
                    std::memcpy(staged, s, static_cast<std::size_t>(width));
            }
            Combine(plan, d, staged, width, piece.left, y, patternRow);
        }
    }
    return touched;
}

// The pixel columns (or rows) an extent covers, as corners from and to: a positive extent covers
// corner .. corner + extent - 1, a negative one corner, corner - 1, ..., corner + extent + 1, so
// a reversed side mirrors about the pixel the corner names.
struct Span {
    LONG from;
    LONG to;
};

Span SpanOf(LONG corner, int extent)
{
    const LONG bounded = plat::Bounded(extent);
    return extent < 0 ? Span { corner + 1, corner + bounded + 1 } : Span { corner, corner + bounded };
}

// Sets up the mapping of the destination rectangle (surface pixels, corners as given, so that a
// reversed side mirrors) onto the source rectangle (source surface pixels, likewise), keeping
// only destination pixels whose source lies inside sourceLimit.
void MapBlock(BlitPlan& plan, LONG dx0, LONG dy0, LONG dx1, LONG dy1, LONG sx0, LONG sy0, LONG sx1, LONG sy1, const RECT& sourceLimit)
{
    const LONG dw = dx1 - dx0;
    const LONG dh = dy1 - dy0;
    const LONG sw = sx1 - sx0;
    const LONG sh = sy1 - sy0;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    if (dw == sw && dh == sh && dw > 0 && dh > 0) {
        plan.shift = POINT { dx0 - sx0, dy0 - sy0 };
        plan.destination = plat::IntersectRects(RECT { dx0, dy0, dx1, dy1 }, plat::OffsetRectBy(sourceLimit, plan.shift.x, plan.shift.y));
        return;
    }
    // Mirroring shows as the two sides running in opposite directions.
    plan.stretched = true;
    const bool mirrorX = (dw < 0) != (sw < 0);
    const bool mirrorY = (dh < 0) != (sh < 0);
    const RECT destination = plat::NormalisedRect(dx0, dy0, dx1, dy1);
    const RECT source = plat::NormalisedRect(sx0, sy0, sx1, sy1);
    const long long width = destination.right - destination.left;
    const long long height = destination.bottom - destination.top;
    const long long sourceWidth = source.right - source.left;
    const long long sourceHeight = source.bottom - source.top;
    // Very large stretched blocks are refused rather than mapped column by column.
    if (width > (1 << 16) || height > (1 << 16))
        return;
    // Each destination pixel takes the source pixel under its centre.
    const auto sample = [](long long i, long long count, long long sourceCount, bool mirror) {
        const long long s = (2 * i + 1) * sourceCount / (2 * count);
        return mirror ? sourceCount - 1 - s : s;
    };
    plan.columns.resize(static_cast<std::size_t>(width));
    plan.rows.resize(static_cast<std::size_t>(height));
    // Destination columns and rows whose source falls outside the limit are cut off at the ends;
    // the mapping is monotonic, so the valid ones form one run.
    long long firstColumn = width;
    long long lastColumn = -1;
    for (long long i = 0; i < width; ++i) {
        const long long sx = source.left + sample(i, width, sourceWidth, mirrorX);
        plan.columns[static_cast<std::size_t>(i)] = static_cast<int>(sx);
        if (sx >= sourceLimit.left && sx < sourceLimit.right) {
            firstColumn = std::min(firstColumn, i);
            lastColumn = i;
        }
    }
    long long firstRow = height;
    long long lastRow = -1;
    for (long long i = 0; i < height; ++i) {
        const long long sy = source.top + sample(i, height, sourceHeight, mirrorY);
        plan.rows[static_cast<std::size_t>(i)] = static_cast<int>(sy);
        if (sy >= sourceLimit.top && sy < sourceLimit.bottom) {
            firstRow = std::min(firstRow, i);
            lastRow = i;
        }
    }
    if (lastColumn < 0 || lastRow < 0)
        return;
    plan.columns.erase(plan.columns.begin() + (lastColumn + 1), plan.columns.end());
    plan.columns.erase(plan.columns.begin(), plan.columns.begin() + firstColumn);
    plan.rows.erase(plan.rows.begin() + (lastRow + 1), plan.rows.end());
    plan.rows.erase(plan.rows.begin(), plan.rows.begin() + firstRow);
    plan.destination = RECT { static_cast<LONG>(destination.left + firstColumn), static_cast<LONG>(destination.top + firstRow),
        static_cast<LONG>(destination.left + lastColumn + 1), static_cast<LONG>(destination.top + lastRow + 1) };
}

bool IsMono(DeviceContext& dc)
{
    const plat::GdiBitmap* bitmap = plat::SelectedBitmap(dc);
    return bitmap != nullptr && bitmap->m_Mono;
}

// Colour conversion between a monochrome and an 8-bit side; false when both sides have the same
// format and indices are copied as they are.
bool ConversionTable(DeviceContext& from, DeviceContext& to, BYTE (&table)[256])
{
    const bool monoFrom = IsMono(from);
    const bool monoTo = IsMono(to);
    if (monoFrom == monoTo)
        return false;
    if (monoFrom) {
        std::fill(std::begin(table), std::end(table), plat::ColourToPixel(to, to.m_State.bkColour));
        table[0] = plat::ColourToPixel(to, to.m_State.textColour);
        return true;
    }
    const BYTE background = plat::ColourToPixel(from, from.m_State.bkColour);
    for (int i = 0; i < 256; ++i)
        table[i] = i == background ? 1 : 0;
    return true;
}

// Plans and runs a DC-to-DC blit of the logical rectangles.
BOOL BlitBetweenDcs(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight, DWORD rop, const char* call)
{
    DeviceContext* to = FindDc(dst);
    if (to == nullptr)
        return FALSE;
    if (rop == PATCOPY || rop == PATINVERT || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT)
        return plat::PatternBlit(*to, plat::ExtentToSurface(*to, x, y, width, height), rop) ? TRUE : FALSE;
    BlitPlan plan;
    if (!OpOf(rop, plan.op)) {
        // FIXME: the remaining raster operations come with their first caller.
        plat::Log("%s: raster operation 0x%08X is not provided", call, static_cast<unsigned>(rop));
        return FALSE;
    }
    DeviceContext* from = FindDc(src);
    if (from == nullptr)
        return FALSE;
    Surface8* target = to->Target();
    Surface8* source = from->Target();
    if (target == nullptr || source == nullptr)
        return TRUE;
    BYTE table[256];
    if (ConversionTable(*from, *to, table))
        plan.translate = table;
    plan.source = source;
    plan.invertMask = plat::InvertMask(*to);
    if (plan.op == BlitOp::MaskPattern)
        plan.brush = plat::ResolveBrush(*to, to->m_State.brush);
    // Extents far beyond any surface are cut down alike on both sides, so a huge copy of equal
    // extents stays a 1:1 copy of the part that lands on the target.
    width = plat::Bounded(width);
    height = plat::Bounded(height);
    srcWidth = plat::Bounded(srcWidth);
    srcHeight = plat::Bounded(srcHeight);
    const POINT d0 = to->ToSurface(x, y);
    const POINT s0 = from->ToSurface(srcX, srcY);
    const Span dx = SpanOf(d0.x, width);
    const Span dy = SpanOf(d0.y, height);
    const Span sx = SpanOf(s0.x, srcWidth);
    const Span sy = SpanOf(s0.y, srcHeight);
    // Pixels are read where the source DC may draw: its window's visible area or its bitmap.
    const RECT sourceLimit = from->IsOnScreen() ? from->ClipBounds() : source->Bounds();
    MapBlock(plan, dx.from, dy.from, dx.to, dy.to, sx.from, sy.from, sx.to, sy.to, sourceLimit);
    to->Touched(RunBlit(*to, *target, plan));
    return TRUE;
}

}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    if (width <= 0 || height <= 0) {
        // Nothing to copy, but a bad destination still fails.
        return FindDc(dst) != nullptr ? TRUE : FALSE;
    }
    return BlitBetweenDcs(dst, x, y, width, height, src, srcX, srcY, width, height, rop, "BitBlt");
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight, DWORD rop)
{
    return BlitBetweenDcs(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop, "StretchBlt");
}

int SetStretchBltMode(HDC hdc, int mode)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    // Every mode copies the nearest pixel; the mode is only remembered.
    static_assert(COLORONCOLOR == 3);
    return COLORONCOLOR;
}

int GetStretchBltMode(HDC hdc)
{
    return FindDc(hdc) != nullptr ? COLORONCOLOR : 0;
}

namespace plat {

// A DIB in memory as the blit calls take it: its rows as a read-only surface view, top-down.
struct DibView {
    Surface8 rows;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    int colourCount = 0;
    const BYTE* colourTable = nullptr;
    // The bits are a BI_RLE8 stream of biSizeImage bytes.
    bool rle8 = false;
};

enum class Rle8 { Refused, Accepted };

// Checks an 8-bit DIB header, uncompressed or, when accepted, a bottom-up BI_RLE8 one; false, with
// a log line, for anything else.
bool ReadDibHeader(const BITMAPINFO* info, const char* call, DibView& view, Rle8 rle8 = Rle8::Refused)
{
    if (info == nullptr)
        return Fail("%s: no header", call);
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const DWORD size = header.biSize;
    if (size != 40 && size != 108 && size != 124)
        return Fail("%s: header size %u is not a bitmap info header", call, static_cast<unsigned>(size));
    const bool compressed = rle8 == Rle8::Accepted && header.biCompression == BI_RLE8 && header.biHeight > 0;
    if (header.biBitCount != 8 || (header.biCompression != BI_RGB && !compressed) || header.biPlanes != 1)
        return Fail("%s: only uncompressed 8-bit DIBs are drawn (%u bits, compression %u)", call, static_cast<unsigned>(header.biBitCount),
            static_cast<unsigned>(header.biCompression));
    view.rle8 = compressed;
    const long long height = std::llabs(static_cast<long long>(header.biHeight));
    if (header.biWidth <= 0 || height == 0 || header.biWidth > 32767 || height > 32767)
        return Fail("%s: bad size %d x %d", call, static_cast<int>(header.biWidth), static_cast<int>(header.biHeight));
    if (header.biClrUsed > 256)
        return Fail("%s: %u colours in an 8-bit DIB", call, static_cast<unsigned>(header.biClrUsed));
    view.width = header.biWidth;
    view.height = static_cast<int>(height);
    view.bottomUp = header.biHeight > 0;
    view.colourCount = header.biClrUsed == 0 ? 256 : static_cast<int>(header.biClrUsed);
    view.colourTable = reinterpret_cast<const BYTE*>(info) + size;
    return true;
}

struct FreeBytes {
    void operator()(BYTE* bytes) const { std::free(bytes); }
};
// Rows decoded from an RLE8 stream, in one zeroed block from calloc: the system gives its pages as
// runs write them, so a stream that claims a large picture over a few bytes makes resident only
// what its runs and the drawing reach.
using DecodedRows = std::unique_ptr<BYTE, FreeBytes>;

// Decodes a BI_RLE8 stream of length bytes into padded rows in bottom-up order, the bottom row
// first as the stream stores it; null when no memory can be had. Pixels no run reaches are 0.
// Runs are cut at the row's end, and a move or row step past the top row, the end-of-bitmap
// escape or the stream's end stops it.
DecodedRows DecodeRle8Rows(const BYTE* data, std::size_t length, int width, int height)
{
    const auto pitch = static_cast<std::size_t>(Surface8::PaddedPitch(width));
    const auto columns = static_cast<std::size_t>(width);
    DecodedRows rows(static_cast<BYTE*>(std::calloc(pitch * static_cast<std::size_t>(height), 1)));
    if (rows == nullptr)
        return rows;
    std::size_t row = 0;
    std::size_t x = 0;
    std::size_t at = 0;
    while (at + 2 <= length && row < static_cast<std::size_t>(height)) {
        const BYTE first = data[at];
        const BYTE second = data[at + 1];
        at += 2;
        BYTE* line = rows.get() + row * pitch;
        if (first != 0) {
            if (x < columns)
                std::memset(line + x, second, std::min<std::size_t>(first, columns - x));
            x += first;
        } else if (second == 0) {
            ++row;
            x = 0;
        } else if (second == 1) {
            break;
        } else if (second == 2) {
            if (at + 2 > length)
                break;
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else {
            const std::size_t available = std::min<std::size_t>(second, length - at);
            if (x < columns)
                std::memcpy(line + x, data + at, std::min(available, columns - x));
            x += available;
            at += second + (second & 1u);
        }
    }
    return rows;
}

// The DIB's colour i as a COLORREF that draws as the nearest colour of the DC: through the
// selected palette on the screen, through the bitmap's colour table in a memory DC.
COLORREF DibColour(DeviceContext& dc, const DibView& dib, int i, UINT usage)
{
    if (usage == DIB_PAL_COLORS) {
        const BYTE* entry = dib.colourTable + static_cast<std::size_t>(i) * 2;
        return PALETTEINDEX(static_cast<WORD>(entry[0] | (entry[1] << 8)));
    }
    const BYTE* quad = dib.colourTable + static_cast<std::size_t>(i) * 4;
    return dc.IsOnScreen() ? PALETTERGB(quad[2], quad[1], quad[0]) : RGB(quad[2], quad[1], quad[0]);
}

// Fills table with the destination index of every DIB index; false when every index maps to
// itself, which lets rows be copied as they are.
bool DibTranslation(DeviceContext& dc, const DibView& dib, UINT usage, BYTE (&table)[256])
{
    // A DIB whose colour table is the destination section's own needs no matching.
    if (const GdiBitmap* bitmap = SelectedBitmap(dc); bitmap != nullptr && usage == DIB_RGB_COLORS && !bitmap->m_Mono) {
        bool same = true;
        for (int i = 0; i < dib.colourCount && same; ++i) {
            const BYTE* quad = dib.colourTable + static_cast<std::size_t>(i) * 4;
            const RGBQUAD& own = bitmap->m_Colours[i];
            same = quad[0] == own.rgbBlue && quad[1] == own.rgbGreen && quad[2] == own.rgbRed;
        }
        if (same)
            return false;
    }
    bool identity = true;
    for (int i = 0; i < 256; ++i) {
        table[i] = i < dib.colourCount ? ColourToPixel(dc, DibColour(dc, dib, i, usage)) : 0;
        identity = identity && table[i] == i;
    }
    return !identity;
}

// Draws the DIB's top-down rows [sourceTop, sourceTop + band rows) mapped from the source
// rectangle onto the destination rectangle (logical units; negative extents mirror).
bool DrawDib(DeviceContext& dc, const DibView& dib, int bandTop, int x, int y, int width, int height, int srcLeft, int srcTop,
    int srcWidth, int srcHeight, UINT usage, DWORD rop, const char* call)
{
    BlitPlan plan;
    if (!OpOf(rop, plan.op) || plan.op == BlitOp::MaskPattern) {
        Log("%s: raster operation 0x%08X is not provided", call, static_cast<unsigned>(rop));
        return false;
    }
    Surface8* target = dc.Target();
    if (target == nullptr)
        return true;
    if (dc.m_PrintJob != nullptr && usage == DIB_RGB_COLORS)
        AdoptSheetColours(dc, dib.colourTable, dib.colourCount);
    BYTE table[256];
    if (DibTranslation(dc, dib, usage, table))
        plan.translate = table;
    plan.source = &dib.rows;
    plan.invertMask = InvertMask(dc);
    // Corners and extents are each held within the coordinate bound, so their sums stay far from
    // overflow and equal extents stay a 1:1 copy however large they are.
    const POINT d0 = dc.ToSurface(x, y);
    const Span dx = SpanOf(d0.x, width);
    const Span dy = SpanOf(d0.y, height);
    // Source coordinates relative to the band held in memory.
    const Span sx = SpanOf(Bounded(srcLeft), srcWidth);
    const Span sy = SpanOf(Bounded(std::int64_t { srcTop } - bandTop), srcHeight);
    MapBlock(plan, dx.from, dy.from, dx.to, dy.to, sx.from, sy.from, sx.to, sy.to, dib.rows.Bounds());
    dc.Touched(RunBlit(dc, *target, plan));
    return true;
}

}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan, UINT lines, const void* bits,
    const BITMAPINFO* info, UINT usage)
{
    DeviceContext* dc = FindDc(hdc);
    plat::DibView dib;
    if (dc == nullptr || bits == nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)
        || !plat::ReadDibHeader(info, "SetDIBitsToDevice", dib))
        return 0;
    if (width > 32767 || height > 32767 || startScan >= static_cast<UINT>(dib.height) || lines == 0)
        return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(dib.height) - startScan);
    // The bits hold scan lines startScan..startScan+lines-1, counted from the bottom for a
    // bottom-up DIB and from the top for a top-down one; the band is seen top-down.
    const long pitch = Surface8::PaddedPitch(dib.width);
    BYTE* first = static_cast<BYTE*>(const_cast<void*>(bits));
    int bandTop = 0;
    int top = 0;
    if (dib.bottomUp) {
        dib.rows = Surface8::View(first + (static_cast<long>(lines) - 1) * pitch, dib.width, static_cast<int>(lines), -pitch);
        bandTop = dib.height - static_cast<int>(startScan) - static_cast<int>(lines);
        // (srcX, srcY) is the lower-left corner of the source rectangle.
        top = plat::Bounded(std::int64_t { dib.height } - srcY - height);
    } else {
        dib.rows = Surface8::View(first, dib.width, static_cast<int>(lines), pitch);
        bandTop = static_cast<int>(startScan);
        top = srcY;
    }
    if (!plat::DrawDib(*dc, dib, bandTop, x, y, static_cast<int>(width), static_cast<int>(height), srcX, top, static_cast<int>(width),
            static_cast<int>(height), usage, SRCCOPY, "SetDIBitsToDevice"))
        return 0;
    return static_cast<int>(lines);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight, const void* bits,
    const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DeviceContext* dc = FindDc(hdc);
    plat::DibView dib;
    if (dc == nullptr || bits == nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)
        || !plat::ReadDibHeader(info, "StretchDIBits", dib, plat::Rle8::Accepted))
        return 0;
    const long pitch = Surface8::PaddedPitch(dib.width);
    BYTE* first = static_cast<BYTE*>(const_cast<void*>(bits));
    // An RLE8 stream is drawn from its decoded rows, which keep its bottom-up order.
    plat::DecodedRows decoded;
    if (dib.rle8) {
        decoded = plat::DecodeRle8Rows(first, info->bmiHeader.biSizeImage, dib.width, dib.height);
        if (decoded == nullptr) {
            plat::Log("StretchDIBits: no memory for the rows of a %d x %d RLE8 DIB", dib.width, dib.height);
            return 0;
        }
        first = decoded.get();
    }
    int top = srcY;
    if (dib.bottomUp) {
        dib.rows = Surface8::View(first + (static_cast<long>(dib.height) - 1) * pitch, dib.width, dib.height, -pitch);
        // (srcX, srcY) is the lower-left corner of the source rectangle, whose rows count upwards.
        // Seen top-down, the rectangle starts at its top row for a positive height; a negative
        // one covers rows srcY, srcY - 1, ... and starts, mirrored, at the lowest of them.
        top = plat::Bounded(std::int64_t { dib.height } - srcY - srcHeight - (srcHeight < 0 ? 2 : 0));
    } else {
        dib.rows = Surface8::View(first, dib.width, dib.height, pitch);
    }
    if (!plat::DrawDib(*dc, dib, 0, x, y, width, height, srcX, top, srcWidth, srcHeight, usage, rop, "StretchDIBits"))
        return 0;
    return srcHeight == INT_MIN ? INT_MAX : std::abs(srcHeight);
}
