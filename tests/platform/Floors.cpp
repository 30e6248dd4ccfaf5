// The platform's tests run on the layer alone.
#include "tests/support/FloorStates.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return nullptr;
}
