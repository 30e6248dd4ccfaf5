// The sprite panel and the panel kinds derived from it, which live beside the sprites they show.
// The kinds not built yet stand in with the Display panel's behaviour: each refuses its stored
// record.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "objects/ZQCScrollingLoopingSpritePanel.h"
#include "objects/ZQCScrollingSpritePanel.h"
#include "objects/ZQCSpritePanel.h"
#include "pages/PanelKinds.h"
class ZQCNavigatorPanel : public UnbuiltPanel<ZQCDisplay> {
public:
    // FIXME: the navigator's position marker is not built yet: nothing is shown or hidden.
    void ShowMarkerAt(const ZQCPoint&) { }
    void HideMarker() { }
};
class ZQCElevNavigatorPanel : public ZQCNavigatorPanel { };
class ZQCSmallNavPanel : public UnbuiltPanel<ZQCDisplay> { };
class ZQCTransparentSpritePanel : public UnbuiltPanel<ZQCDisplay> { };
class ZQCAmbientPanel : public UnbuiltPanel<ZQCDisplay> { };
class ZQCConsolePanel : public UnbuiltPanel<ZQCDisplay> { };
