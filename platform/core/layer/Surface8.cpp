// Storage and whole-surface operations of the 8-bit surface.
#include "platform/core/layer/Surface8.h"

#include <cstring>

namespace plat {

// Builds surfaces that own zeroed, padded rows or borrow a caller's pixels; both kinds keep a
// first row and a pitch.
Surface8::Surface8(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const long pitch = PaddedPitch(width);
    m_Storage = std::make_unique<BYTE[]>(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
    m_FirstRow = m_Storage.get();
    m_Width = width;
    m_Height = height;
    m_Pitch = pitch;
}

Surface8 Surface8::View(BYTE* firstRow, int width, int height, long pitch)
{
    Surface8 view;
    if (firstRow == nullptr || width <= 0 || height <= 0)
        return view;
    view.m_FirstRow = firstRow;
    view.m_Width = width;
    view.m_Height = height;
    view.m_Pitch = pitch;
    return view;
}

void Surface8::Fill(BYTE index)
{
    // Clears row by row because the pitch may be negative or wider than the row; one memset could
    // reach bytes outside a view.
    for (int y = 0; y < m_Height; ++y)
        std::memset(Row(y), index, static_cast<std::size_t>(m_Width));
}

}
