// The one print the program runs at a time: its progress box, the cancel flag that the box and
// the spooler raise, and the switch of the progress reports sent after each band.
#pragma once

#include "platform/win32/Types.h"

namespace zq {

struct PrintProgress {
    // A print runs; another one answers false at once.
    bool m_Printing { false };
    // The modeless progress box while a print shows it.
    HWND m_Box { nullptr };
    // Raised by the box's Cancel, by the spooler's error code or by a quit taken while printing.
    bool m_Cancelled { false };
    // A print of whole pages reports after each page instead of after each band.
    bool m_BandProgress { true };
};

}
