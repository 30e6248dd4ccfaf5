// The title's own kinds: its actions, display objects and panels, and their registration. Until
// they are built they stand in with their bases' behaviour: each refuses its stored record.
#pragma once

#include "actions/ActionKinds.h"
#include "actions/LinkActions.h"
#include "engine/KindRegistry.h"
#include "objects/ObjectKinds.h"
#include "pages/PanelKinds.h"
#include "title/ZQC3DActions.h"
#include "title/ZQCGlobeLinkAction.h"
#include "title/ZQCGlobePanel.h"
#include "title/ZQCHabitat.h"
#include "title/ZQCKeyFactsPanel.h"

class ZQCIndexGroupCollage : public ZQCGroupCollage { };
class ZQCVideoGroupCollage : public ZQCGroupCollage { };
class ZQCKFGroupCollage : public ZQCGroupCollage { };

// Registers the title's action, display-object and panel kinds. Start-up calls it once.
void RegisterTitleKinds(zq::KindRegistry& kinds);
