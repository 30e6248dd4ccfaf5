// Every test runs on fresh states of the floors its program tests: made after the platform layer
// starts and destroyed before it stops, so nothing of one test reaches the next.
#pragma once

#include <memory>

namespace zq::test {

// The states of a test program's floors, made bottom up and destroyed top down.
class FloorStates {
public:
    virtual ~FloorStates() = default;
};

// Defined by each test program (tests/FOLDER/Floors.cpp): its floors' states, fresh, with the
// kinds registered that its tests rely on; null for a program that tests no floor above the
// platform.
std::unique_ptr<FloorStates> MakeFloorStates();

// Destroys the running floors' states and makes them afresh, as happens between two tests, so a
// test can show that nothing of one run reaches the next.
void RestartFloors();

}
