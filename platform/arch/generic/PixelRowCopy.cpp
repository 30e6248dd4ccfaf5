// Copies of whole blocks of pixel rows on processors without a wider copy of their own: a row at a
// time with CopyPixelRow.
#include "platform/core/layer/PixelRow.h"

namespace plat {

void CopyPixelRows(BYTE* destination, long destinationPitch, const BYTE* source, long sourcePitch, std::size_t count, std::size_t rows)
{
    for (std::size_t row = 0; row < rows; ++row, destination += destinationPitch, source += sourcePitch)
        CopyPixelRow(destination, source, count);
}

}
