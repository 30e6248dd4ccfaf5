// The video window: an invisible placeholder of a panel whose id and rectangle tell a video
// resource where its playback window goes.
#pragma once

#include "pages/ZQCDisplayObject.h"

// Draws nothing; a click on it stops every playing medium where it is. Its stored record is only
// its id and rectangle: everything else keeps the value the object was made with.
class ZQCVideoWindow : public ZQCDisplayObject {
public:
    ZQCBool Open() override { return true; }
    // Attaches and sets the defaults, then reads the BE16 id and the rectangle. False when the
    // defaults refuse or a field does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    ZQCBool OnMouseDown(const ZQCPoint&) override { return true; }
    // Stops every playing medium and asks for a refresh; true.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // The cursor is "Arrow"; true.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
};
