// The tour hotspots: file hotspots whose file command loads the tour picked in the Open dialog
// into their tour panel, or saves the panel's tour where the Save As dialog says.
#pragma once

#include "objects/ZQCFileHotspots.h"

// Shows the Open dialog, starting at the source file's name, until the user cancels or confirms a
// name; a confirmed name becomes the chosen file and, when the hotspot is on a tour panel, that
// panel loads the tour in it. True in every case.
class ZQCOpenTourHotspot : public ZQCFileOpenHotspot {
public:
    ZQCBool Create() override;
};

// The same with the Save As dialog; the tour panel saves its tour to exactly the chosen path.
class ZQCSaveTourHotspot : public ZQCSaveAsHotspot {
public:
    ZQCBool Create() override;
};
