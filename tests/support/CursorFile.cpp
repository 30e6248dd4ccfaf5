// The cursor file writer: a directory of 16-byte entries, then per image a 40-byte header, a
// two-colour table (black, white), the colour rows and the mask rows, both bottom-up.
#include "tests/support/CursorFile.h"

namespace zq::test {
namespace {

// Appends the low bytes of value, lowest first, as the cursor format stores its numbers: Put(out,
// 40, 4) adds 28 00 00 00. Bits above the asked width are dropped.
void Put(std::vector<BYTE>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

std::vector<BYTE> Image(const CursorPicture& picture)
{
    // The first row sets the width for all of them, and the loop below indexes each row up to it,
    // so a shorter row would be read past its end.
    const int height = static_cast<int>(picture.rows.size());
    const int width = height == 0 ? 0 : static_cast<int>(picture.rows[0].size());
    // Bitmap rows are padded to whole 4-byte units: 32 pixels take 4 bytes, 33 take 8.
    const int stride = ((width + 31) / 32) * 4;
    std::vector<BYTE> out;
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(width), 4);
    // The header's height counts the colour rows and the mask rows together, so it is twice the
    // picture's.
    Put(out, static_cast<std::uint32_t>(height * 2), 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    // The six remaining 4-byte fields stay zero and bring the header from 16 to its full 40 bytes.
    for (int i = 0; i < 6; ++i)
        Put(out, 0, 4);
    Put(out, 0x00000000, 4);
    Put(out, 0x00FFFFFF, 4);
    std::vector<BYTE> colour(static_cast<std::size_t>(stride) * height);
    std::vector<BYTE> mask(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        // The picture's top line goes to the last stored row, since rows run bottom-up.
        const std::size_t row = static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const char c = picture.rows[y][x];
            // The leftmost pixel is the highest bit: x = 10 gives 0x20 in byte 1 of the row.
            const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            // Colour and mask bits together pick the result: 'X' sets neither, 'o' colour only,
            // '~' both, and anything else mask only.
            if (c == 'o' || c == '~')
                colour[row + x / 8] |= bit;
            if (c != 'X' && c != 'o')
                mask[row + x / 8] |= bit;
        }
    }
    out.insert(out.end(), colour.begin(), colour.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

}

std::vector<BYTE> MakeCursorFile(const std::vector<CursorPicture>& pictures)
{
    std::vector<std::vector<BYTE>> images;
    for (const CursorPicture& picture : pictures)
        images.push_back(Image(picture));
    std::vector<BYTE> out;
    Put(out, 0, 2);
    Put(out, 2, 2);
    Put(out, static_cast<std::uint32_t>(pictures.size()), 2);
    // Image data starts after the 6-byte head and all the entries, so with two pictures the first
    // image lies at 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int height = static_cast<int>(pictures[i].rows.size());
        const int width = height == 0 ? 0 : static_cast<int>(pictures[i].rows[0].size());
        // Width and height get one byte each, so 256 is written as 0, which the format reads as
        // 256.
        out.push_back(static_cast<BYTE>(width));
        out.push_back(static_cast<BYTE>(height));
        out.push_back(2);
        out.push_back(0);
        // In a cursor's entry the hotspot takes the two fields that an icon uses for planes and
        // bit count.
        Put(out, static_cast<std::uint32_t>(pictures[i].hotspot.x), 2);
        Put(out, static_cast<std::uint32_t>(pictures[i].hotspot.y), 2);
        Put(out, static_cast<std::uint32_t>(images[i].size()), 4);
        Put(out, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::vector<BYTE>& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

}
