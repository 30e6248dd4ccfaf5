// The 5-6-5 colour table: each cell maps to the palette entry nearest its centre.
#include "platform/core/mm/ColourMapTable.h"

#include <cstring>

namespace plat {

bool ColourMapTable::Prepare(const RGBQUAD (&palette)[256])
{
    if (!m_Table.empty() && std::memcmp(m_Palette.data(), palette, sizeof palette) == 0)
        return false;
    std::memcpy(m_Palette.data(), palette, sizeof palette);
    m_Table.resize(1u << 16);
    int red[256];
    int green[256];
    int blue[256];
    for (int i = 0; i < 256; ++i) {
        red[i] = palette[i].rgbRed;
        green[i] = palette[i].rgbGreen;
        blue[i] = palette[i].rgbBlue;
    }
    // The red and green terms are summed once per (red, green) cell pair, so the inner loop over
    // the blue cells adds one term.
    int redGreen[256];
    for (int r = 0; r < 32; ++r) {
        const int cr = (r << 3) | 4;
        for (int g = 0; g < 64; ++g) {
            const int cg = (g << 2) | 2;
            for (int i = 0; i < 256; ++i)
                redGreen[i] = (red[i] - cr) * (red[i] - cr) + (green[i] - cg) * (green[i] - cg);
            BYTE* cells = m_Table.data() + ((r << 11) | (g << 5));
            for (int b = 0; b < 32; ++b) {
                const int cb = (b << 3) | 4;
                int best = 0;
                int bestDistance = redGreen[0] + (blue[0] - cb) * (blue[0] - cb);
                for (int i = 1; i < 256; ++i) {
                    const int distance = redGreen[i] + (blue[i] - cb) * (blue[i] - cb);
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
                cells[b] = static_cast<BYTE>(best);
            }
        }
    }
    ++m_Generation;
    return true;
}

}
