// The off-screen slate: its bitmap and pool DC, and the copies and colour mapping that work on
// its DIB's bytes directly.
#include "graphics/ZQCOffscreenSlate.h"

#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/WindowCapture.h"
#include "platform/core/layer/PixelRow.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

// Keeps a bitmap selected in a pooled memory DC, so that GDI can draw on it while copies and
// colour mapping reach the same pixels through the DIB's bytes. CreateBitmap or AttachBitmap sets
// up the DC, the bitmap and the mapping between logical and device coordinates; the destructor
// undoes this in reverse. m_OwnsBitmap decides who deletes the bitmap, and m_OldBitmap holds what
// must be selected back first. The two copy methods take device rectangles, while ApplyColourMap
// takes a logical one and converts it itself.
ZQCOffscreenSlate::ZQCOffscreenSlate() = default;

ZQCOffscreenSlate::ZQCOffscreenSlate(int width, int height)
{
    CreateBitmap(nullptr, width, height, 0, 0, false);
}

ZQCOffscreenSlate::ZQCOffscreenSlate(ZQCSlate*, int width, int height) : ZQCOffscreenSlate(width, height) { }

ZQCOffscreenSlate::ZQCOffscreenSlate(const ZQCDibBitmap& bitmap)
{
    CreateBitmap(&bitmap, GetBitmapWidth(bitmap), GetBitmapHeight(bitmap), 0, 0, false);
}

// The order matters: GDI does not delete a bitmap that is still selected into a DC, and the pool
// should get its DC back holding the bitmap it came with.
ZQCOffscreenSlate::~ZQCOffscreenSlate()
{
    if (m_OldBitmap.m_Bitmap != nullptr && m_DC != nullptr)
        SelectObject(m_DC, m_OldBitmap.m_Bitmap);
    if (m_OwnsBitmap && m_Bitmap.m_Bitmap != nullptr)
        DeleteObject(m_Bitmap.m_Bitmap);
    if (m_DC != nullptr)
        zq::GetDCPool().Release(m_DC);
    m_Bitmap = {};
    m_OldBitmap = {};
    m_DC = nullptr;
}

void ZQCOffscreenSlate::SelectBitmap(const ZQCDibBitmap& bitmap)
{
    m_Bitmap = bitmap;
    // SelectObject returns the bitmap it displaces, which the destructor needs to free this one
    // from the DC.
    m_OldBitmap = ZQCDibBitmap { static_cast<HBITMAP>(SelectObject(m_DC, bitmap.m_Bitmap)), nullptr, false };
}

void ZQCOffscreenSlate::CreateBitmap(const ZQCDibBitmap* bitmap, int width, int height, int originX, int originY, bool topDown)
{
    // A height of -200 becomes 200 for both rectangles, and the sign is put back only when the
    // section is created.
    if (height < 0) {
        height = -height;
        topDown = true;
    }
    ZQCRect logical(0, 0, width, height);
    logical.Offset(originX, originY);
    // The mapping is set before the DC is asked for, so coordinates convert even when the pool has
    // none. With size 100 by 50 and origin (10, 20), logical (10, 20) falls on device (0, 0) and
    // the logical right edge is 110.
    m_State.SetMapping(ZQCRect(0, 0, width, height), logical);
    m_DC = zq::GetDCPool().Acquire();
    m_OwnsBitmap = false;
    if (m_DC == nullptr)
        return;
    if (bitmap != nullptr && bitmap->m_Bitmap != nullptr) {
        SelectBitmap(*bitmap);
    } else {
        const ZQCDibBitmap section = CreateDibSection(m_DC, zq::GetCurrentPalette(), width, topDown ? -height : height, nullptr, nullptr);
        if (section.m_Bitmap != nullptr) {
            SelectBitmap(section);
            m_OwnsBitmap = true;
        }
    }
    SelectPalette(zq::GetCurrentPalette(), true);
    // The right edge 32767 exceeds the 640 limit in SelectClipByRule, so the DC ends up with no
    // clip region, and one left by an earlier user of the pooled DC cannot cut the drawing.
    ZQCRegion everywhere(-32767, -32767, 32767, 32767);
    SelectClipByRule(m_DC, everywhere.GetHandle());
}

void ZQCOffscreenSlate::AttachBitmap(const ZQCDibBitmap& bitmap)
{
    // The same handle means that the caller takes over deleting the bitmap. It stays selected
    // here, so the caller must keep it until this slate is gone.
    if (bitmap.m_Bitmap == m_Bitmap.m_Bitmap) {
        m_OwnsBitmap = false;
        return;
    }
    // Only a slate made empty takes another bitmap; a second pool DC would leak the first.
    assert(m_DC == nullptr);
    // Reached only where the assertion is compiled out: the old bitmap and DC are given up as in
    // the destructor before new ones are taken.
    if (m_DC != nullptr) {
        if (m_OldBitmap.m_Bitmap != nullptr)
            SelectObject(m_DC, m_OldBitmap.m_Bitmap);
        if (m_OwnsBitmap && m_Bitmap.m_Bitmap != nullptr)
            DeleteObject(m_Bitmap.m_Bitmap);
        zq::GetDCPool().Release(m_DC);
        m_Bitmap = {};
        m_OldBitmap = {};
    }
    m_OwnsBitmap = false;
    m_DC = zq::GetDCPool().Acquire();
    if (m_DC != nullptr)
        SelectBitmap(bitmap);
    const int width = GetBitmapWidth(bitmap);
    const int height = GetBitmapHeight(bitmap);
    const ZQCPoint corner = GetOrigin();
    m_State.SetMapping(ZQCRect(0, 0, width, height), ZQCRect(corner.m_X, corner.m_Y, corner.m_X + width, corner.m_Y + height));
}

int ZQCOffscreenSlate::GetBitsPerPixel() const
{
    return GetDeviceCaps(m_DC, BITSPIXEL);
}

ZQCBool ZQCOffscreenSlate::ApplyColourMap(const ZQCRect& logical, const std::uint16_t* map)
{
    ZQCRect area = GetLogicalRectCopy();
    area.Intersect(logical);
    const ZQCRect device = ToDevice(area);
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(m_Bitmap, &header));
    if (bits == nullptr || map == nullptr)
        return false;
    const std::int32_t width = header.biWidth;
    const std::int32_t height = std::abs(header.biHeight);
    const std::int64_t stride = DibStride(header);
    const bool topDown = header.biHeight < 0;
    // The mapping may reach outside the bitmap, so the device edges are held to its real size
    // before any row address is formed.
    const std::int32_t left = std::max<std::int32_t>(device.m_Left, 0);
    const std::int32_t right = std::min<std::int32_t>(device.m_Right, width);
    const std::int32_t top = std::max<std::int32_t>(device.m_Top, 0);
    const std::int32_t bottom = std::min<std::int32_t>(device.m_Bottom, height);
    // Only the low byte of each map entry is used, since a pixel is one byte.
    BYTE table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(map[i] & 0xFF);
    // A negative width would turn into a huge count in the size_t conversion below.
    if (left >= right)
        return true;
    for (std::int32_t y = top; y < bottom; ++y) {
        // Rows of a bottom-up DIB are stored last first: with height 100, device row 0 is stored
        // row 99.
        BYTE* row = bits + (topDown ? y : height - 1 - y) * stride + left;
        plat::MapPixelRow(row, row, static_cast<std::size_t>(right - left), table);
    }
    return true;
}

ZQCBool ZQCOffscreenSlate::CopyFromWindowSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent)
{
    if (source == nullptr)
        return false;
    zq::WindowCapture own;
    // A capture given by UseCapture is shared between calls, so its block holds only the latest
    // read.
    zq::WindowCapture& capture = m_Capture != nullptr ? *m_Capture : own;
    if (!capture.Read(source->GetDC(), from, source->GetPalette()))
        return false;
    const BYTE* block = capture.Dib();
    BITMAPINFOHEADER header {};
    void* bits = GetDibSectionBits(m_Bitmap, &header);
    if (bits == nullptr)
        return false;
    const BITMAPINFOHEADER capturedHeader = ReadDibHeader(block);
    // The captured block starts at the corner of the requested area, so its source rectangle
    // starts at 0, 0 and not at from's corner.
    const ZQCRect whole(0, 0, from.Width(), from.Height());
    const BYTE index = transparent ? zq::GetTransparentIndex() : 0;
    const ZQCBool result = CopySlateBits(bits, &header, to, DibBits(block), &capturedHeader, whole, transparent ? 1 : 0, index);
    if (result) {
        // The capture's colour table turns its pixels into indices of this slate's colours; only
        // the pixels just written take it.
        std::uint16_t map[256];
        for (int i = 0; i < 256; ++i)
            map[i] = static_cast<std::uint16_t>(block[40 + i * 2] | block[40 + i * 2 + 1] << 8);
        // The smaller size of the two counts: a destination 100 wide and a capture 60 wide give 60
        // columns. Mapping more would translate older pixels that already hold this slate's
        // indices.
        const ZQCRect written(to.m_Left, to.m_Top, to.m_Left + std::min(to.Width(), whole.Width()),
            to.m_Top + std::min(to.Height(), whole.Height()));
        (void)ApplyColourMap(ToLogical(written), map);
    }
    return result;
}

ZQCBool ZQCOffscreenSlate::CopyFromOffscreenSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent)
{
    if (source == nullptr || source->IsWindowSlate())
        return false;
    // The cast rests on the check above: a slate that answers false to IsWindowSlate must be a
    // ZQCOffscreenSlate.
    auto* other = static_cast<ZQCOffscreenSlate*>(source);
    BITMAPINFOHEADER destinationHeader {};
    BITMAPINFOHEADER sourceHeader {};
    void* destinationBits = GetDibSectionBits(m_Bitmap, &destinationHeader);
    const void* sourceBits = GetDibSectionBits(other->m_Bitmap, &sourceHeader);
    if (destinationBits == nullptr || sourceBits == nullptr)
        return false;
    const BYTE index = transparent ? zq::GetTransparentIndex() : 0;
    return CopySlateBits(destinationBits, &destinationHeader, to, sourceBits, &sourceHeader, from, transparent ? 1 : 0, index);
}
