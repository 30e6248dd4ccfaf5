// The page windows beneath a panel that lets clicks through: which open window lies under a point
// of the panel's window, and the handing over of a release to it.
#pragma once

#include "foundation/ZQCGeometry.h"

class ZQCPage;

namespace zq {

// How a window beneath is tested against the point.
enum class BeneathTest {
    // The point placed in the page (offset by the own window's page position) against each
    // window's size placed at that window's page position, edges included.
    PagePosition,
    // The point mapped through the screen into each window's client area against (0, 0) and that
    // window's size, right and bottom edges left out as PtInRect leaves them out.
    ClientArea,
};

// The last of the engine's open page windows before the own window, in their order, whose area
// holds the point (a client point of the own window); none when no window does, or when the own
// window is not open.
ZQCPage* FindPageBeneath(ZQCPage& own, const ZQCPoint& point, BeneathTest test);

// Gives the window beneath the release at the point mapped from the own window's client area into
// its own. Either window may be gone when it returns.
void GiveReleaseBeneath(ZQCPage& own, ZQCPage& beneath, const ZQCPoint& point);
// Finds the window beneath the point and gives it the release; false when there is none. Either
// window may be gone when it returns.
bool ReleaseOnPageBeneath(ZQCPage& own, const ZQCPoint& point, BeneathTest test);

}
