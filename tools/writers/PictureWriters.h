// Writers of the picture files that tests feed the loaders: a BMP file around a packed DIB, GIF
// files with real LZW data or with codes laid down one by one, so a test can build the exact
// stream whose decoding it pins, and RIFF chunks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zq::writers {

using Bytes = std::vector<std::uint8_t>;

// The 14-byte file header ("BM", the file size, the pixel offset as given) and the packed DIB.
Bytes BmpFile(const Bytes& packedDib, std::uint32_t pixelOffset = 0);

// A RIFF chunk: the four-letter id, the size (the data's unless given), the data and a pad byte
// after odd data.
Bytes RiffChunk(const std::string& id, const Bytes& data, std::int64_t claimedSize = -1);
// A RIFF form of the type holding the chunks, its size that of the type and the chunks unless
// given.
Bytes RiffForm(const std::string& type, const std::vector<Bytes>& chunks, std::int64_t claimedSize = -1);

// One LZW code and the number of bits it is written in.
struct GifCode {
    int code;
    int bits;
};

// The codes of the pixels as a GIF encoder writes them: a clear code first, a clear code again
// whenever the table is full, the end code last.
std::vector<GifCode> LzwCodes(const Bytes& pixels, int minimumCodeSize);
// The codes packed least significant bit first.
Bytes PackCodes(const std::vector<GifCode>& codes);
// The data cut into sub-blocks of at most blockSize bytes, each after its length, then a 0 length.
Bytes SubBlocks(const Bytes& data, int blockSize = 255);

// A GIF file put together piece by piece.
class GifFile {
public:
    // The header and logical screen descriptor; with a global colour table of 2^(tableBits) grey
    // entries when tableBits is above 0.
    GifFile& Header(const std::string& version, int width, int height, int tableBits);
    // A graphic control extension with the transparent index set.
    GifFile& GraphicControl(int transparentIndex);
    GifFile& Comment(const std::string& text);
    // An image descriptor (a local colour table of 2^(tableBits) entries when tableBits is above 0),
    // the minimum code size and the given data sub-blocks.
    GifFile& Image(int width, int height, int minimumCodeSize, const Bytes& subBlocks, int tableBits = 0, bool interlaced = false);
    // An image whose pixels are LZW-encoded in sub-blocks of 255.
    GifFile& Image(int width, int height, const Bytes& pixels, int minimumCodeSize = 8, int tableBits = 0, bool interlaced = false);
    GifFile& Raw(const Bytes& bytes);
    GifFile& Trailer();

    const Bytes& Get() const { return m_Bytes; }

private:
    void Put16(int value);
    Bytes m_Bytes;
};

}
