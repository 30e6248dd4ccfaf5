// Writes cursor files as a CURSOR resource holds them, from pictures drawn in text, for the tests
// of cursor loading and decoding.
#pragma once

#include "platform/win32/Types.h"

#include <string>
#include <vector>

namespace zq::test {

// One image of a cursor file, 1 bit a pixel: in rows, 'X' is black, 'o' white, '~' inverts the
// screen, anything else is clear. All rows have the same length.
struct CursorPicture {
    std::vector<std::string> rows;
    POINT hotspot {};
};

// A cursor file holding the pictures in order, each as a monochrome bitmap with its mask.
std::vector<BYTE> MakeCursorFile(const std::vector<CursorPicture>& pictures);

}
