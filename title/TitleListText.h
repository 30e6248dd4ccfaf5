// What the title's list data handlers share: the running title object, their paragraph styles from
// the title's style table, the row height a style gives their collage, and the drawing of one
// wrapped entry whose highlight fills the line it starts on.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"

#include <cstdint>
#include <vector>

class ZQCCollage;
class ZQCParagraphStyle;
class ZQCSlate;
class ZQCTitleApp;

namespace zq {

// The running title object; null when the engine or its title object is not there.
ZQCTitleApp* RunningTitle();

// The paragraph style of the id in the title's style table. Null, after message 1068 with the
// text, when the table holds none.
ZQCParagraphStyle* FindListStyle(std::int32_t id, const char* missingText);

// The line height of the style (the writer's default font without one) on the collage's DC, the
// screen's when it has none, at its rectangle's top-left corner; never below 1. It becomes the
// height of the collage's rows.
int SetListRowHeight(ZQCCollage* collage, ZQCParagraphStyle* style);

// Writes the text wrapped into the rectangle (the slate's logical coordinates) with the style,
// italic as asked. A highlighted entry first has the line it starts on filled with the style's
// text colour. False with no slate or no style, drawing nothing.
ZQCBool DrawListEntryText(ZQCSlate* slate, const ZQCRect& rect, const char* text, ZQCParagraphStyle* style, ZQCBool italic,
    ZQCBool highlight);

// Selects the item in the collage and scrolls just enough to show it, as a list brought back to
// the item the title remembers; nothing for an item outside the collage's list.
void ShowListItem(ZQCCollage* collage, std::int32_t item);

// The end row of entry i of stored end rows: 0 before the first entry, the last row past the last.
std::int32_t ListEndRow(const std::vector<std::int32_t>& rows, std::int32_t i);

}
