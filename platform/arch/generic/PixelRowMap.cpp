// The colour-table pass of pixel rows on processors without a byte permute: eight pixels a word.
#include "platform/core/layer/PixelRow.h"

namespace plat {

void MapPixelRow(BYTE* destination, const BYTE* source, std::size_t count, const BYTE* table)
{
    MapPixelRowWords(destination, source, count, table);
}

}
