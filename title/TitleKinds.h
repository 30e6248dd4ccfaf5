// The title's own kinds: its actions, display objects and panels, and their registration.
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
#include "title/ZQCLoginPanel.h"
#include "title/ZQCTitleGroupCollages.h"

// Registers the title's action, display-object and panel kinds. Start-up calls it once.
void RegisterTitleKinds(zq::KindRegistry& kinds);
