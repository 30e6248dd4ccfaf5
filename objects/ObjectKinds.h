// The display-object kinds, one class per object keyword with the intermediate classes several
// share, and the registration of this floor's kinds. The kinds not built yet stand in with their
// base's behaviour: each records its kind and refuses its stored record.
#pragma once

#include "engine/KindRegistry.h"
#include "foundation/ZQCColour.h"
#include "objects/ZQCAnimatingBitmap.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCButton.h"
#include "objects/ZQCControl.h"
#include "objects/ZQCDigitControl.h"
#include "objects/ZQCEditBox.h"
#include "objects/ZQCGroupControl.h"
#include "objects/ZQCLocator.h"
#include "objects/ZQCMicon.h"
#include "objects/ZQCNormalHotspot.h"
#include "objects/ZQCScrollingSpriteObject.h"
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

class ZQCFileOpenHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCPrintableScrollBitmap : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCRepeatingButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCRepeatingScrollButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCSegmentedBitmap : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCTextBox : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCCollage : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCGroupCollage : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCCollageButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollBar : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollBitmap : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCSaveAsHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCSaveTourHotspot : public ZQCSaveAsHotspot { };
class ZQCOpenTourHotspot : public ZQCFileOpenHotspot { };
class ZQCInclude : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCPlaceHolderControl : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCActionList : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollingHotspots : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollingBitmap : public ZQCPrintableScrollBitmap { };
class ZQCScrollHorizBitmap : public UnbuiltObject<ZQCDisplayObject> { };

// Registers the display-object kinds and the sprite-panel kinds of this floor. Start-up calls it
// once. The video control and the video hotspot, which make video actions, are the action
// kinds' floor's to register.
void RegisterObjectKinds(zq::KindRegistry& kinds);
