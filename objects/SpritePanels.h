// The sprite panel and the panel kinds derived from it, which live beside the sprites they show.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "objects/ZQCAmbientPanel.h"
#include "objects/ZQCConsolePanel.h"
#include "objects/ZQCNavigatorPanel.h"
#include "objects/ZQCScrollingLoopingSpritePanel.h"
#include "objects/ZQCScrollingSpritePanel.h"
#include "objects/ZQCSpritePanel.h"
#include "objects/ZQCTransparentSpritePanel.h"
#include "pages/PanelKinds.h"
