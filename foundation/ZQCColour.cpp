// The standard colour table and colour comparison.
#include "foundation/ZQCColour.h"

namespace {

// Turns an index into one of eight fixed colours and compares colours by their three bytes.
// Inequality is defined through equality, so the two cannot disagree.
struct Rgb { std::uint8_t red, green, blue; };

constexpr Rgb s_StandardColours[8] = {
    { 0, 0, 0 },     { 252, 243, 5 }, { 242, 8, 133 }, { 221, 9, 7 },
    { 2, 171, 235 }, { 0, 101, 18 },  { 0, 0, 212 },   { 255, 255, 255 },
};

}

ZQCColour::ZQCColour(int index)
{
    // Returning here keeps the members' zero defaults and keeps the index inside the table.
    if (index < 0 || index > 7)
        return;
    m_Red = s_StandardColours[index].red;
    m_Green = s_StandardColours[index].green;
    m_Blue = s_StandardColours[index].blue;
}

ZQCBool operator==(const ZQCColour& left, const ZQCColour& right)
{
    return left.m_Red == right.m_Red && left.m_Green == right.m_Green && left.m_Blue == right.m_Blue;
}

ZQCBool operator!=(const ZQCColour& left, const ZQCColour& right)
{
    return !(left == right);
}
