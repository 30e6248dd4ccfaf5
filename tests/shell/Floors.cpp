// The shell's tests run on a fresh program state each, made as start-up makes it.
#include "shell/ProgramState.h"
#include "tests/support/FloorStates.h"

namespace {

struct Floors : zq::test::FloorStates {
    zq::ProgramState program;
};

}

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<Floors>();
}
