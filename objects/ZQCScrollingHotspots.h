// The scrolling hotspot list: a scrolling text whose lines each stand for an action; the picked
// line is framed in red and Enter runs its action.
#pragma once

#include "engine/ZQCAction.h"
#include "objects/ZQCPrintableScrollBitmap.h"

#include <cstdint>

// The pick is a line of the text (0 the first). The title remembers the line last run, and the
// list picks it again when its page opens. Mouse picks never scroll; the keys scroll as the pick
// needs, and keep the first line shown inside 0..maximum.
class ZQCScrollingHotspots : public ZQCPrintableScrollBitmap {
public:
    ZQCScrollingHotspots() = default;
    ~ZQCScrollingHotspots() override = default;

    // The scrolling text's record, then the action list of the lines; false when either fails.
    // The start position becomes the title's remembered line.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The scrolling text's opening; the cursor becomes "Hand".
    ZQCBool Open() override;
    // The text, then a red frame round the picked line, inside the object's rectangle. False when
    // the text does not draw or no device context can be had.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // A release on a line that has an action picks it and repaints; false outside the object.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // The pick starts at the start position, then the scrolling text's page opening.
    ZQCBool OnPageOpened() override;
    // Key-down messages only (false for others): Enter runs the pick; Up, Down, Page Up, Page
    // Down, Home and End move the pick and the first line shown. A move tells the scroll bar (the
    // controller, else the linked object) and repaints. True for every key-down.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;

    // The title remembers the pick, and the pick's action is fired (a copy is scheduled); nothing
    // when the pick has no action.
    void RunSelected();

    std::int32_t GetSelectedLine() const { return m_SelectedLine; }
    const ZQCActionSequence& GetLineActions() const { return m_LineActions; }

protected:
    std::int32_t m_SelectedLine { 0 };
    ZQCActionSequence m_LineActions;

private:
    // The first line shown's pixel offset into the text, as the text is painted.
    std::int32_t LineOffset() const;
};
