// A LOGPALETTE block built from a list of entries, for the programs that create palettes of their
// own colours: the tests, and the grey ramp of the drawing floor started on its own.
#pragma once

#include "platform/win32/Gdi.h"

#include <vector>

namespace zq::harness {

// The header and its entries in one block, as CreatePalette reads them.
class LogPalette {
public:
    explicit LogPalette(const std::vector<PALETTEENTRY>& entries)
        : m_Block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY))
    {
        auto* palette = reinterpret_cast<LOGPALETTE*>(m_Block.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = static_cast<WORD>(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            palette->palPalEntry[i] = entries[i];
    }
    const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(m_Block.data()); }

private:
    std::vector<unsigned char> m_Block;
};

}
