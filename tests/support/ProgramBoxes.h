// The message boxes a driven run of the real program showed, told apart by the message id their
// text starts with ("[1001]: ..." in any build of the program), for tests that answer them.
#pragma once

#include "tools/driver/ProgramDriver.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace zqtest {

// The message id a box's text starts with; 0 for a box without one.
inline int MessageIdOf(const zq::driver::DriverBox& box)
{
    return box.text.rfind("[", 0) == 0 ? std::atoi(box.text.c_str() + 1) : 0;
}

// The message ids of the boxes, in the order they showed.
inline std::vector<int> MessageIds(const std::vector<zq::driver::DriverBox>& boxes)
{
    std::vector<int> ids;
    for (const zq::driver::DriverBox& box : boxes)
        ids.push_back(MessageIdOf(box));
    return ids;
}

// The boxes' texts, a line each, for a failure's message.
inline std::string BoxTexts(const std::vector<zq::driver::DriverBox>& boxes)
{
    std::string text;
    for (const zq::driver::DriverBox& box : boxes)
        text += "\n" + box.text;
    return text;
}

}
