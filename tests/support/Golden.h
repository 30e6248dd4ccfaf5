// Golden screenshots: a screen a test wrote as an indexed PNG compared with the one kept in
// tests/golden, palette indices and palette exactly. With ZQ_UPDATE_GOLDEN=1 in the environment
// the test's screen replaces the kept one instead (scripts/update-golden.sh).
#pragma once

#include <string>

namespace zq::test {

// Empty when the screen at screenPng equals the golden of the name (a file name in tests/golden);
// otherwise what differs, for the failure message. In update mode the screen is copied over the
// golden and the answer is empty.
std::string CompareWithGolden(const std::string& screenPng, const std::string& name);
// Empty when the two indexed PNGs have the same size, palette and indices; otherwise the first
// difference.
std::string CompareScreens(const std::string& actualPng, const std::string& expectedPng);

}
