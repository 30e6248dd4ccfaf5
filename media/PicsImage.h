// The pictures of a PICS animation: the 28-byte chunk header, the shape of a frame in the file and
// in its DIB, the frame decoder and drawer, and the image buffer that holds the frame to show next.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "graphics/Forward.h"
#include "graphics/WindowCapture.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZQCEventObject;
class ZQCPicsStream;

inline constexpr std::size_t kPicsChunkHeaderSize = 28;
// The largest frame drawn, in DIB bytes; a bigger frame in a file is read past and not drawn.
inline constexpr std::uint64_t kPicsMaxFrameBytes = std::uint64_t { 8 } << 20;

// A chunk header as stored (little-endian).
struct PicsChunkHeader {
    std::uint16_t m_Type { 0 };
    std::uint32_t m_SoundBytes { 0 };
    std::int16_t m_Left { 0 };
    std::int16_t m_Top { 0 };
    std::int16_t m_Right { 0 };
    std::int16_t m_Bottom { 0 };
    std::uint32_t m_DecodedSize { 0 };
    std::uint32_t m_StoredSize { 0 };
};
PicsChunkHeader ParsePicsChunkHeader(const std::uint8_t* bytes);

// Where a frame goes and how its rows lie: the rectangle moved by the play position, W x H pixels,
// stored rows of Rs bytes, DIB rows of Rd bytes, and the bytes the decoder writes. Drawable only
// for a frame of positive size inside the 16-bit plane and under the size ceiling.
struct PicsFrameShape {
    std::int32_t m_Left { 0 };
    std::int32_t m_Top { 0 };
    std::int32_t m_Width { 0 };
    std::int32_t m_Height { 0 };
    std::int32_t m_StoredRow { 0 };
    std::int32_t m_DibRow { 0 };
    bool m_Padded { false };
    std::size_t m_OutputLength { 0 };
    bool m_Drawable { false };
};
PicsFrameShape ShapePicsFrame(const PicsChunkHeader& header, int x, int y);

// Decodes the run bytes into a new top-down 8-bit section of the frame's size; a transparent frame
// is laid over what lies behind it: the host's painting of the frame rectangle, or without a host
// the target slate's pixels there, read through the capture the caller keeps for its frames. The
// caller owns the result; a null bitmap when nothing could be made.
ZQCDibBitmap DecodePICSImage(const PicsFrameShape& shape, const std::uint8_t* bytes, std::size_t count, ZQCSlate* target,
    ZQCEventObject* host, ZQCBool transparent, zq::WindowCapture& capture);
// Copies the bitmap to the target's rectangle (x, y, width, height) with the palette selected as a
// background palette; false for a null bitmap.
ZQCBool DrawPICSImage(ZQCSlate* target, const ZQCDibBitmap& bitmap, HPALETTE palette, int x, int y, int width, int height);

// The image buffer: the frame read last, decoded or kept as its run bytes until it is drawn.
class IB {
public:
    explicit IB(HPALETTE palette);
    ~IB();
    IB(const IB&) = delete;
    IB& operator=(const IB&) = delete;

    // Reads the chunk's image bytes and decodes them. False when the bytes could not be read (the
    // stream is then no longer aligned on a chunk); the frame is then not drawn.
    ZQCBool LoadDecoded(ZQCPicsStream& stream, const PicsChunkHeader& header, ZQCSlate* slate, ZQCEventObject* host, int x, int y,
        ZQCBool transparent);
    // Reads the chunk's image bytes and keeps them undecoded; false as for LoadDecoded.
    ZQCBool LoadRaw(ZQCPicsStream& stream, const PicsChunkHeader& header, int x, int y);
    // Draws the decoded frame again; true with nothing to draw.
    ZQCBool Draw(ZQCSlate* slate);
    // Decodes the kept bytes and draws them with the engine's current palette; true with nothing
    // to draw.
    ZQCBool DecodeAndDraw(ZQCSlate* slate, ZQCEventObject* host, ZQCBool transparent);
    // Where the frame's drawing lands (its rectangle, the play position added); empty when there
    // is nothing to draw.
    ZQCRect GetFrameRect() const;

private:
    ZQCBool ReadImageBytes(ZQCPicsStream& stream, const PicsChunkHeader& header, std::vector<std::uint8_t>& into);
    void FreeBitmap();

    ZQCDibBitmap m_Bitmap;
    std::vector<std::uint8_t> m_Raw;
    std::vector<std::uint8_t> m_Scratch;
    // Reads what lies behind transparent frames drawn without a host.
    zq::WindowCapture m_Capture;
    PicsFrameShape m_Shape;
    HPALETTE m_Palette;
    // Nothing to draw while false: the frame has no image, or it could not be made.
    bool m_Pending { false };
};
