// The start-up probe of the sound system: can the wave mapper play the title's compressed sound?
#pragma once

#include "foundation/ZQCObject.h"

// Opens and closes the wave mapper with mono 22,050 Hz MS ADPCM. A busy device asks Abort, Retry
// or Ignore (message 1087; Ignore goes on as if the probe had passed); a refused format is tried
// five times more before message 1058; a missing device or driver shows 1089 or 1088, anything
// else 1090. True when the program may go on.
ZQCBool CheckSoundSystem();
