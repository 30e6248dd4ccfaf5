// The picture writers of the tests.
#include "tools/writers/PictureWriters.h"

#include <algorithm>
#include <map>

namespace zq::writers {

// Assembles picture files in memory from small byte-vector builders. BmpFile and the RIFF
// functions wrap finished data in headers, RiffForm joining ready-made chunks and passing them
// through RiffChunk. For GIF, pixels go through LzwCodes, PackCodes and SubBlocks, and GifFile
// appends the result; a caller can enter that path at a later step with codes or blocks of its
// own. GifFile only appends and checks no order, so its pieces must be called in file order:
// Header first, GraphicControl before its Image, Trailer last.
Bytes BmpFile(const Bytes& packedDib, std::uint32_t pixelOffset)
{
    const std::uint32_t size = static_cast<std::uint32_t>(packedDib.size() + 14);
    Bytes file { 'B', 'M' };
    for (std::uint32_t value : { size, 0u, pixelOffset })
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    file.insert(file.end(), packedDib.begin(), packedDib.end());
    return file;
}

Bytes RiffChunk(const std::string& id, const Bytes& data, std::int64_t claimedSize)
{
    Bytes chunk(id.begin(), id.end());
    chunk.resize(4, ' ');
    // Any negative claim means the real size.
    const auto size = static_cast<std::uint32_t>(claimedSize >= 0 ? claimedSize : static_cast<std::int64_t>(data.size()));
    for (int i = 0; i < 4; ++i)
        chunk.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    chunk.insert(chunk.end(), data.begin(), data.end());
    // Padding follows the real data, whatever size was claimed, and is not counted in it: 5 bytes
    // store a size of 5 and take 8 + 5 + 1 = 14 in all.
    if (data.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

Bytes RiffForm(const std::string& type, const std::vector<Bytes>& chunks, std::int64_t claimedSize)
{
    Bytes data(type.begin(), type.end());
    data.resize(4, ' ');
    for (const Bytes& chunk : chunks)
        data.insert(data.end(), chunk.begin(), chunk.end());
    return RiffChunk("RIFF", data, claimedSize);
}

// Pixel values must lie below the clear code, or they would be read as clear, end or table codes.
// With a minimum size of 2, the pixels 1 1 1 give 4 (clear), 1, 6, 5 (end), each in 3 bits; 6 is
// the pair 1 1, used right after it was added.
std::vector<GifCode> LzwCodes(const Bytes& pixels, int minimumCodeSize)
{
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    const int firstFree = clear + 2;
    std::vector<GifCode> codes;
    // The code size follows the decoder's table, which gains its first entry a code later than the
    // encoder's.
    int size = minimumCodeSize + 1;
    int decoderFree = firstFree;
    bool first = true;
    auto emit = [&](int code) {
        // Recorded before the size changes, so a clear code still goes out at the old width.
        codes.push_back(GifCode { code, size });
        if (code == clear) {
            size = minimumCodeSize + 1;
            decoderFree = firstFree;
            first = true;
            return;
        }
        // The first code after a clear has no predecessor to form an entry with. At a minimum size
        // of 8 the table starts at 258, and the 254 codes after that first one bring it to 512, so
        // the next is written in 10 bits.
        if (first) {
            first = false;
            return;
        }
        if (decoderFree < 4096 && ++decoderFree >= (1 << size) && size < 12)
            ++size;
    };
    // Maps a known string's code and the pixel after it to the code of the longer string.
    std::map<std::pair<int, int>, int> table;
    int next = firstFree;
    emit(clear);
    int string = -1;
    for (const std::uint8_t pixel : pixels) {
        if (string < 0) {
            string = pixel;
            continue;
        }
        const auto found = table.find({ string, pixel });
        if (found != table.end()) {
            string = found->second;
            continue;
        }
        emit(string);
        if (next < 4096) {
            table[{ string, pixel }] = next++;
        } else {
            // The string was already emitted at the old width; the decoder's state resets inside
            // emit, the encoder's in the next two lines.
            emit(clear);
            table.clear();
            next = firstFree;
        }
        string = pixel;
    }
    // Without pixels no string is pending, and the stream is just clear and end.
    if (string >= 0)
        emit(string);
    emit(end);
    return codes;
}

Bytes PackCodes(const std::vector<GifCode>& codes)
{
    Bytes data;
    std::uint32_t bits = 0;
    int count = 0;
    for (const GifCode& c : codes) {
        // Fewer than 8 bits wait here between codes, so 12-bit codes fit easily. The codes 4, 1,
        // 6, 5 in 3 bits each pack to 0x8C 0x0B, the last byte filled up with zero bits.
        bits |= static_cast<std::uint32_t>(c.code & ((1 << c.bits) - 1)) << count;
        count += c.bits;
        while (count >= 8) {
            data.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        data.push_back(static_cast<std::uint8_t>(bits));
    return data;
}

// The block size must be 1 to 255: it advances the loop, and each length is stored in one byte.
// 600 bytes become blocks of 255, 255 and 90; empty data gives the closing 0 alone.
Bytes SubBlocks(const Bytes& data, int blockSize)
{
    Bytes blocks;
    for (std::size_t at = 0; at < data.size(); at += static_cast<std::size_t>(blockSize)) {
        const std::size_t count = std::min(data.size() - at, static_cast<std::size_t>(blockSize));
        blocks.push_back(static_cast<std::uint8_t>(count));
        blocks.insert(blocks.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    blocks.push_back(0);
    return blocks;
}

void GifFile::Put16(int value)
{
    m_Bytes.push_back(static_cast<std::uint8_t>(value));
    m_Bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

GifFile& GifFile::Header(const std::string& version, int width, int height, int tableBits)
{
    // Written as given, so the caller passes the whole signature, such as "GIF89a".
    m_Bytes.insert(m_Bytes.end(), version.begin(), version.end());
    Put16(width);
    Put16(height);
    // The low bits hold the table's size less one: 8 table bits give 0x87 and 256 entries. The
    // field has three bits, so tableBits must not exceed 8.
    m_Bytes.push_back(static_cast<std::uint8_t>(tableBits > 0 ? 0x80 | (tableBits - 1) : 0));
    m_Bytes.push_back(0);
    m_Bytes.push_back(0);
    for (int i = 0; tableBits > 0 && i < (1 << tableBits); ++i)
        m_Bytes.insert(m_Bytes.end(), 3, static_cast<std::uint8_t>(i));
    return *this;
}

GifFile& GifFile::GraphicControl(int transparentIndex)
{
    // Four data bytes follow: the transparency flag, a delay of 0 in two bytes, and the index.
    m_Bytes.insert(m_Bytes.end(), { 0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparentIndex), 0 });
    return *this;
}

GifFile& GifFile::Comment(const std::string& text)
{
    m_Bytes.insert(m_Bytes.end(), { 0x21, 0xFE });
    const Bytes blocks = SubBlocks(Bytes(text.begin(), text.end()));
    m_Bytes.insert(m_Bytes.end(), blocks.begin(), blocks.end());
    return *this;
}

GifFile& GifFile::Image(int width, int height, int minimumCodeSize, const Bytes& subBlocks, int tableBits, bool interlaced)
{
    m_Bytes.push_back(0x2C);
    Put16(0);
    Put16(0);
    Put16(width);
    Put16(height);
    // Interlacing sets the flag alone; the pixels are not reordered, so the caller supplies them
    // in interlaced row order.
    m_Bytes.push_back(static_cast<std::uint8_t>((tableBits > 0 ? 0x80 | (tableBits - 1) : 0) | (interlaced ? 0x40 : 0)));
    // Entries here are shades of red, unlike the global table's greys, so the decoded colours tell
    // which table was used.
    for (int i = 0; tableBits > 0 && i < (1 << tableBits); ++i)
        m_Bytes.insert(m_Bytes.end(), { static_cast<std::uint8_t>(i), 0, 0 });
    m_Bytes.push_back(static_cast<std::uint8_t>(minimumCodeSize));
    m_Bytes.insert(m_Bytes.end(), subBlocks.begin(), subBlocks.end());
    return *this;
}

GifFile& GifFile::Image(int width, int height, const Bytes& pixels, int minimumCodeSize, int tableBits, bool interlaced)
{
    // The same minimum code size goes to the encoder and into the file, as a decoder derives its
    // clear code and first width from it.
    return Image(width, height, minimumCodeSize, SubBlocks(PackCodes(LzwCodes(pixels, minimumCodeSize))), tableBits, interlaced);
}

GifFile& GifFile::Raw(const Bytes& bytes)
{
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

GifFile& GifFile::Trailer()
{
    m_Bytes.push_back(0x3B);
    return *this;
}

}
