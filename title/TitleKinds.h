// The title's own kinds: its actions, display objects and panels, and their registration. Until
// they are built they stand in with their bases' behaviour: each refuses its stored record.
#pragma once

#include "actions/ActionKinds.h"
#include "actions/LinkActions.h"
#include "engine/KindRegistry.h"
#include "objects/ObjectKinds.h"
#include "pages/PanelKinds.h"
#include "title/ZQC3DActions.h"
#include "title/ZQCHabitat.h"

class ZQCGlobeLinkAction : public ZQCPageLinkAction {
public:
    ZQCGlobeLinkAction() { SetId(zq::act::GlobeLink); }
    // Stores nothing: the target comes from the title's current find site when it fires.
    // FIXME: the find sites are not built; until then the target stays empty and Fire answers false.
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
};
class ZQCIndexGroupCollage : public ZQCGroupCollage { };
class ZQCVideoGroupCollage : public ZQCGroupCollage { };
class ZQCKFGroupCollage : public ZQCGroupCollage { };
class ZQCKeyFactsPanel : public UnbuiltPanel<ZQCDisplay> { };
class ZQCGlobePanel : public UnbuiltPanel<ZQCDisplay> { };

// Registers the title's action, display-object and panel kinds. Start-up calls it once.
void RegisterTitleKinds(zq::KindRegistry& kinds);
