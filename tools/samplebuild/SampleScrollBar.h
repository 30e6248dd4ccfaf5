// The sample title's scroll bars as samplebuild reads and writes them (see
// samples/nature/title.txt).
#pragma once

#include "tools/samplebuild/SampleSource.h"

#include <optional>
#include <string>
#include <vector>

namespace zq::writers {
class BigEndianBytes;
}

namespace zq::sample {

// scrollbar PAGE PANEL ID LEFT TOP WIDTH HEIGHT PARTS MINIMUM MAXIMUM, then NAME=VALUE settings
// (position, line, acceleration, page, link: the object id of a scrollable object to drive, live:
// 0 tells the listener only at the release). The part pictures are PARTS-up.bmp, PARTS-down.bmp,
// PARTS-thumb.bmp and PARTS-track.bmp, each with a -pressed one beside it. None when the
// statement does not read.
std::optional<ObjectSource> ParseScrollBar(const std::vector<std::string>& words, int line);

// The bar's record after its kind: the scrollable record and the bar's own fields. The names are
// the name-table indices of the cursor and of the eight pictures in the bar's order.
void WriteScrollBarRecord(zq::writers::BigEndianBytes& record, const ObjectSource& bar, int cursorName, const std::vector<int>& pictureNames);

}
