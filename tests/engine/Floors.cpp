// The engine's tests run on fresh foundation, graphics and engine states each, with no kind
// registered: a test registers the kinds of its own it needs.
#include "tests/support/EngineFloors.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<EngineFloors>();
}
