// Frame pictures of PICS animations: header parsing, frame shapes, decoding into a section and
// drawing it through the palette.
#include "media/PicsImage.h"

#include "engine/ZQCEventObject.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/PixelRows.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "media/ZQCPicsStream.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <limits>

namespace {

// Turns a chunk header and its packed bytes into a picture on a slate. ParsePicsChunkHeader reads
// the fields, ShapePicsFrame checks them and works out the row sizes, DecodePICSImage unpacks into
// a DIB section, and DrawPICSImage copies that to the target. IB carries one frame through these
// steps: LoadDecoded unpacks at once, LoadRaw keeps the bytes until DecodeAndDraw. A load must
// come before any drawing, since m_Pending, set by the loads, decides whether there is anything to
// draw.
bool FitsIn16Bits(std::int64_t value)
{
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

}

// Needs 22 readable bytes and does not check for them. The 32-bit fields start at 2, 14 and 18,
// which are not multiples of 4, so they are loaded one by one. Edges are signed: a stored 0xFFF6
// is -10.
PicsChunkHeader ParsePicsChunkHeader(const std::uint8_t* bytes)
{
    PicsChunkHeader header;
    header.m_Type = plat::LoadLe16(bytes);
    header.m_SoundBytes = plat::LoadLe32(bytes + 2);
    header.m_Left = static_cast<std::int16_t>(plat::LoadLe16(bytes + 6));
    header.m_Top = static_cast<std::int16_t>(plat::LoadLe16(bytes + 8));
    header.m_Right = static_cast<std::int16_t>(plat::LoadLe16(bytes + 10));
    header.m_Bottom = static_cast<std::int16_t>(plat::LoadLe16(bytes + 12));
    header.m_DecodedSize = plat::LoadLe32(bytes + 14);
    header.m_StoredSize = plat::LoadLe32(bytes + 18);
    return header;
}

PicsFrameShape ShapePicsFrame(const PicsChunkHeader& header, int x, int y)
{
    PicsFrameShape shape;
    // Summed in 64 bits, so a large x or y cannot overflow before the range test.
    const std::int64_t left = std::int64_t { x } + header.m_Left;
    const std::int64_t top = std::int64_t { y } + header.m_Top;
    const std::int64_t width = std::int64_t { header.m_Right } - header.m_Left;
    const std::int64_t height = std::int64_t { header.m_Bottom } - header.m_Top;
    if (width <= 0 || height <= 0 || header.m_DecodedSize == 0)
        return shape;
    // The rectangle is kept in 16-bit edges by everything that draws it.
    if (!FitsIn16Bits(left) || !FitsIn16Bits(top) || !FitsIn16Bits(left + width) || !FitsIn16Bits(top + height))
        return shape;
    shape.m_Left = static_cast<std::int32_t>(left);
    shape.m_Top = static_cast<std::int32_t>(top);
    shape.m_Width = static_cast<std::int32_t>(width);
    shape.m_Height = static_cast<std::int32_t>(height);
    // Stored rows are rounded up to 2 bytes, DIB rows to 4. Width 5 gives 6 and 8, so the row
    // needs padding; width 7 gives 8 and 8, so it does not.
    shape.m_StoredRow = 2 * ((shape.m_Width + 1) / 2);
    shape.m_DibRow = 4 * ((shape.m_Width + 3) / 4);
    shape.m_Padded = shape.m_StoredRow % 4 != 0;
    // Ten rows of width 5 make 80 bytes, and the padded output length is 80 whatever the header
    // says. Ten rows of width 7 also make 80, but a header size of 70 gives 70 and one of 100 is
    // cut to 80.
    const std::uint64_t dibBytes = static_cast<std::uint64_t>(shape.m_Height) * static_cast<std::uint64_t>(shape.m_DibRow);
    if (dibBytes > kPicsMaxFrameBytes)
        return shape;
    // Padded rows decode into the whole DIB; plain ones as far as the file says, never further.
    shape.m_OutputLength = static_cast<std::size_t>(shape.m_Padded ? dibBytes : std::min<std::uint64_t>(header.m_DecodedSize, dibBytes));
    shape.m_Drawable = true;
    return shape;
}

// The caller owns the returned section; IB deletes it in FreeBitmap. The capture is used only when
// the background is copied from the target.
ZQCDibBitmap DecodePICSImage(const PicsFrameShape& shape, const std::uint8_t* bytes, std::size_t count, ZQCSlate* target,
    ZQCEventObject* host, ZQCBool transparent, zq::WindowCapture& capture)
{
    ZQCDibBitmap result;
    if (!shape.m_Drawable || bytes == nullptr)
        return result;
    ZQCOffscreenSlate slate;
    // The slate shows the frame's place, so the host and the target paint into it where it lies.
    slate.CreateBitmap(nullptr, shape.m_Width, shape.m_Height, shape.m_Left, shape.m_Top, true);
    BITMAPINFOHEADER info {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(slate.GetBitmap(), &info));
    if (bits == nullptr)
        return result;
    const ZQCRect frame(shape.m_Left, shape.m_Top, shape.m_Left + shape.m_Width, shape.m_Top + shape.m_Height);
    if (transparent) {
        // The host's own painting is preferred as background; the target's pixels serve only when
        // there is no host.
        if (host != nullptr)
            (void)host->PaintArea(&slate, frame);
        else if (target != nullptr) {
            slate.UseCapture(&capture);
            (void)slate.CopyFrom(target, &frame, &frame, false);
        }
        // GDI may still hold the background drawing in its batch. It must reach the section before
        // the decoder writes there directly, or it could land on top of the frame.
        GdiFlush();
        const BYTE key = zq::GetTransparentIndex();
        if (shape.m_Padded)
            DecodeRunsTransparentPadded(bytes, count, shape.m_OutputLength, bits, shape.m_StoredRow, key);
        else
            DecodeRunsTransparent(bytes, count, shape.m_OutputLength, bits, key);
    } else if (shape.m_Padded) {
        DecodeRunsPadded(bytes, count, shape.m_OutputLength, bits, shape.m_StoredRow);
    } else {
        DecodeRuns(bytes, count, shape.m_OutputLength, bits);
    }
    // The section outlives the slate: the slate hands it over and stops owning it.
    result = slate.GetBitmap();
    slate.AttachBitmap(result);
    return result;
}

ZQCBool DrawPICSImage(ZQCSlate* target, const ZQCDibBitmap& bitmap, HPALETTE palette, int x, int y, int width, int height)
{
    if (target == nullptr || bitmap.IsNull())
        return false;
    ZQCOffscreenSlate source;
    source.CreateBitmap(&bitmap, width, height, x, y, true);
    const HPALETTE sourceOld = source.SetPalette(palette, true);
    const HPALETTE targetOld = target->SetPalette(palette, true);
    const ZQCRect area(x, y, x + width, y + height);
    (void)target->CopyFrom(&source, &area, &area, false);
    // The target outlives this call, so its earlier palette is put back; after a null result there
    // is none to restore.
    if (targetOld != nullptr)
        target->SetPalette(targetOld, true);
    if (sourceOld != nullptr)
        source.SetPalette(sourceOld, true);
    return true;
}

// Draw uses this palette, whereas DecodeAndDraw takes the current one at the time of the call. The
// destructor does not delete it.
IB::IB(HPALETTE palette)
    : m_Palette(palette)
{
}

IB::~IB()
{
    FreeBitmap();
}

void IB::FreeBitmap()
{
    if (m_Bitmap.m_Bitmap != nullptr)
        DeleteObject(m_Bitmap.m_Bitmap);
    // Resetting the handle lets the loads and the destructor call this again without a double
    // delete.
    m_Bitmap = ZQCDibBitmap();
}

ZQCBool IB::ReadImageBytes(ZQCPicsStream& stream, const PicsChunkHeader& header, std::vector<std::uint8_t>& into)
{
    into.clear();
    // An empty frame succeeds without reading, so the stream does not move, whatever the stored
    // size says.
    if (header.m_DecodedSize == 0)
        return true;
    // A count beyond what the source holds is a failed read, not a request for memory.
    if (header.m_StoredSize > stream.Remaining())
        return false;
    into.resize(header.m_StoredSize);
    return stream.Read(into.data(), header.m_StoredSize);
}

ZQCBool IB::LoadDecoded(
    ZQCPicsStream& stream, const PicsChunkHeader& header, ZQCSlate* slate, ZQCEventObject* host, int x, int y, ZQCBool transparent)
{
    m_Shape = ShapePicsFrame(header, x, y);
    FreeBitmap();
    m_Raw.clear();
    m_Pending = false;
    if (!ReadImageBytes(stream, header, m_Scratch))
        return false;
    // A frame that cannot be drawn still has its bytes read and returns true; it just leaves
    // nothing pending.
    if (m_Shape.m_Drawable) {
        m_Bitmap = DecodePICSImage(m_Shape, m_Scratch.data(), m_Scratch.size(), slate, host, transparent, m_Capture);
        m_Pending = !m_Bitmap.IsNull().Get();
    }
    return true;
}

// Decoding waits because a transparent frame needs the background as it is at drawing time. Until
// DecodeAndDraw has run there is no bitmap, and Draw shows nothing.
ZQCBool IB::LoadRaw(ZQCPicsStream& stream, const PicsChunkHeader& header, int x, int y)
{
    m_Shape = ShapePicsFrame(header, x, y);
    FreeBitmap();
    m_Pending = false;
    if (!ReadImageBytes(stream, header, m_Raw))
        return false;
    m_Pending = m_Shape.m_Drawable;
    return true;
}

ZQCBool IB::Draw(ZQCSlate* slate)
{
    if (!m_Pending)
        return true;
    (void)DrawPICSImage(slate, m_Bitmap, m_Palette, m_Shape.m_Left, m_Shape.m_Top, m_Shape.m_Width, m_Shape.m_Height);
    return true;
}

ZQCRect IB::GetFrameRect() const
{
    if (!m_Pending)
        return ZQCRect();
    return ZQCRect(m_Shape.m_Left, m_Shape.m_Top, m_Shape.m_Left + m_Shape.m_Width, m_Shape.m_Top + m_Shape.m_Height);
}

ZQCBool IB::DecodeAndDraw(ZQCSlate* slate, ZQCEventObject* host, ZQCBool transparent)
{
    if (!m_Pending)
        return true;
    // Only the first call after LoadRaw decodes. Later calls find m_Raw empty and draw the same
    // bitmap again, with the background taken the first time.
    if (!m_Raw.empty()) {
        FreeBitmap();
        m_Bitmap = DecodePICSImage(m_Shape, m_Raw.data(), m_Raw.size(), slate, host, transparent, m_Capture);
        m_Raw.clear();
        m_Raw.shrink_to_fit();
    }
    (void)DrawPICSImage(slate, m_Bitmap, zq::GetCurrentPalette(), m_Shape.m_Left, m_Shape.m_Top, m_Shape.m_Width, m_Shape.m_Height);
    return true;
}
