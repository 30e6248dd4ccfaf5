// The display-object kinds, one class per object keyword with the intermediate classes several
// share, and the registration of this floor's kinds. The kinds not built yet stand in with their
// base's behaviour: each records its kind and refuses its stored record.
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

// An object kind that is not built yet: it records its panel and kind and refuses its stored
// record, whose own fields it cannot read, so a panel that holds one does not go on reading from
// the middle of it.
template <class Base>
class UnbuiltObject : public Base {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCPanel* owner, ZQCTypeId kind) override
    {
        this->Attach(owner, kind);
        return false;
    }
};

class ZQCInclude : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCPlaceHolderControl : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCActionList : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollingBitmap : public ZQCPrintableScrollBitmap { };

// A text box: it reads the display-object record, hit-tests and fires its events like any display
// object, and draws nothing of its own, so the words beneath it show.
class ZQCTextBox : public ZQCDisplayObject { };

// Registers the display-object kinds and the sprite-panel kinds of this floor. Start-up calls it
// once. The video control and the video hotspot, which make video actions, are the action
// kinds' floor's to register, as are the tour hotspots, which work on the tour panel.
void RegisterObjectKinds(zq::KindRegistry& kinds);
