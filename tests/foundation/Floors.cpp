// The foundation's tests run on a fresh foundation state each.
#include "foundation/FoundationState.h"
#include "tests/support/FloorStates.h"

namespace {

struct Floors : zq::test::FloorStates {
    zq::FoundationState foundation;
};

}

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<Floors>();
}
