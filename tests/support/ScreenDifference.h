// Where two screens of palette indices differ, told in words for a test's failure message.
#pragma once

#include <algorithm>
#include <string>

namespace zqtest {

// The first pixel where shown(x, y) and fresh(x, y) differ, how many differ and their bounds; ""
// when none does. Both give the palette index at a point of a width x height screen.
template <typename Shown, typename Fresh>
std::string DescribeScreenDifference(int width, int height, Shown shown, Fresh fresh)
{
    std::string first;
    int count = 0, left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int was = shown(x, y), is = fresh(x, y);
            if (was == is)
                continue;
            if (count++ == 0)
                first = "at " + std::to_string(x) + "," + std::to_string(y) + " the screen shows " + std::to_string(was)
                    + " where a fresh paint shows " + std::to_string(is);
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    if (count == 0)
        return "";
    return first + "; " + std::to_string(count) + " pixels differ within " + std::to_string(left) + "," + std::to_string(top) + "-"
        + std::to_string(right) + "," + std::to_string(bottom);
}

}
