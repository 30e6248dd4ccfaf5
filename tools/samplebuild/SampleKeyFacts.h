// The sample title's key-facts lists as samplebuild reads and writes them: a list is a collage
// whose data handler shows index entries (KFData, MapData) or wrap-list items (Main, Video), each
// item given by a statement of its own with the row its text ends on (see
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

// kflist PAGE PANEL ID LEFT TOP WIDTH HEIGHT DATA NORMAL HEADING: a list of the data handler DATA
// (KFData, MapData, Main or Video) with its normal and heading paragraph styles (a wrap list uses
// NORMAL only). None when the statement does not read.
std::optional<ObjectSource> ParseKeyFactsList(const std::vector<std::string>& words, int line);
// kfitem PAGE LIST END-ROW KIND NUMBER KEY TEXT...: the list's next item, ending before row
// END-ROW. Index lists: KIND heading or entry, NUMBER the entry's page, KEY its find site name ("-"
// for none). Wrap lists: KIND plain or italic, NUMBER the link list, KEY the item number in it.
// What it needs when it does not read, none when it does.
std::optional<std::string> ParseKeyFactsItem(const std::vector<std::string>& words, int line, TitleSource& title);

// tourlist PAGE PANEL ID LEFT TOP WIDTH HEIGHT REPLAY-PAGE STYLE: a "TourLoad" list of the saved
// tours, drawn in the character style STYLE, whose item loads its tour on the page REPLAY-PAGE.
// tournames PAGE PANEL ID LEFT TOP WIDTH HEIGHT TAKEN-PAGE NAME-BOX STYLE: a "TourLst" list, whose
// click shows the dialog page TAKEN-PAGE when the name box holds a saved tour's name, and
// otherwise has the page save the tour. None when the statement does not read.
std::optional<ObjectSource> ParseTourList(const std::vector<std::string>& words, int line);

// The list's record after its kind: the display-object base record (its cursor name given), the
// collage's fields and the data handler's record with the list's items.
void WriteKeyFactsListRecord(zq::writers::BigEndianBytes& record, const TitleSource& title, const ObjectSource& list, int cursorName);

}
