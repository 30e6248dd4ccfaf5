// The display-object kinds, one class per object keyword with the intermediate classes several
// share, and the registration of this floor's kinds.
#pragma once

#include "engine/KindRegistry.h"
#include "foundation/ZQCColour.h"
#include "objects/ZQCAnimatingBitmap.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCButton.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCControl.h"
#include "objects/ZQCDigitControl.h"
#include "objects/ZQCEditBox.h"
#include "objects/ZQCFileHotspots.h"
#include "objects/ZQCGroupCollage.h"
#include "objects/ZQCGroupControl.h"
#include "objects/ZQCLocator.h"
#include "objects/ZQCMicon.h"
#include "objects/ZQCNormalHotspot.h"
#include "objects/ZQCPrintableScrollBitmap.h"
#include "objects/ZQCScrollingHotspots.h"
#include "objects/ZQCRepeatingButton.h"
#include "objects/ZQCScrollBar.h"
#include "objects/ZQCScrollingSpriteObject.h"
#include "objects/ZQCSegmentedBitmap.h"
#include "objects/ZQCSpriteCollection.h"
#include "objects/ZQCSpriteObject.h"
#include "objects/ZQCVideoWindow.h"
#include "pages/ZQCDisplayObject.h"

// Three kinds that are plain display objects under keywords of their own: each reads the
// display-object record, hit-tests and fires its events like any display object, and draws
// nothing.
class ZQCInclude : public ZQCDisplayObject { };
class ZQCPlaceHolderControl : public ZQCDisplayObject { };
class ZQCActionList : public ZQCDisplayObject { };

// A text box: it reads the display-object record, hit-tests and fires its events like any display
// object, and draws nothing of its own, so the words beneath it show.
class ZQCTextBox : public ZQCDisplayObject { };

// Registers the display-object kinds and the sprite-panel kinds of this floor. Start-up calls it
// once. The video control and the video hotspot, which make video actions, are the action
// kinds' floor's to register, as are the tour hotspots, which work on the tour panel.
void RegisterObjectKinds(zq::KindRegistry& kinds);
