// The panel kinds of this floor: the Display panel and the plain and scrolling kinds. Until they
// are built they stand in with the panel base's behaviour: each refuses its stored record.
#pragma once

#include "engine/ZQCPage.h"

class ZQCDisplay : public ZQCPanel { };
class ZQCInsideAnXXXX : public ZQCPanel { };
class ZQCScrollingPanel : public ZQCPanel { };
class ZQCTransparentPanel : public ZQCPanel { };
class ZQCOptionsPanel : public ZQCPanel { };
class ZQCPiconPanel : public ZQCTransparentPanel { };
class ZQCPalettePanel : public ZQCPanel { };
class ZQCScrollingAmbientPanel : public ZQCPanel { };
class ZQCLoginPanel : public ZQCPanel { };
class ZQCDialogPanel : public ZQCPanel { };
