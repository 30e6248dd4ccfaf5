// Maps 24-bit colours to the nearest entry of a 256-colour palette through a table of every
// 5-6-5 colour, built once per palette, so that a frame costs one lookup a pixel.
#pragma once

#include "platform/win32/Gdi.h"

#include <array>
#include <cstdint>
#include <vector>

namespace plat {

class ColourMapTable {
public:
    // The largest amount by which a mapped entry can lie farther (in RGB distance) from the true
    // colour than the exhaustive nearest entry does: twice the longest distance from a colour to
    // the centre of its 5-6-5 cell.
    static constexpr int MaxExtraDistance = 12;

    // Builds the table when the palette differs from the one it was built for; true when it was
    // rebuilt.
    bool Prepare(const RGBQUAD (&palette)[256]);
    // Maps a row of RGB24 pixels to palette indices.
    void MapRow(const std::uint8_t* rgb, BYTE* out, int width) const
    {
        const BYTE* table = m_Table.data();
        for (int x = 0; x < width; ++x, rgb += 3)
            out[x] = table[((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3)];
    }
    // How many times the table was built.
    unsigned Generation() const { return m_Generation; }

private:
    std::vector<BYTE> m_Table;
    std::array<RGBQUAD, 256> m_Palette {};
    unsigned m_Generation = 0;
};

}
