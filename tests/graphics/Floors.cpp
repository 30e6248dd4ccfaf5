// The drawing floor's tests run on fresh foundation and graphics states each.
#include "foundation/FoundationState.h"
#include "graphics/GraphicsState.h"
#include "tests/support/FloorStates.h"

namespace {

struct Floors : zq::test::FloorStates {
    zq::FoundationState foundation;
    zq::GraphicsState graphics;
};

}

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<Floors>();
}
