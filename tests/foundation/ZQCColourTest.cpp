// Colours: the palette-relative form and the standard colour indexes.
#include "foundation/ZQCColour.h"

#include <gtest/gtest.h>

// Pins how a colour packs into a palette-relative value and which colour each standard index
// gives, with -1 and 8 falling back to black.
TEST(ZQCColour, PaletteRelativeFormPutsRedLowest)
{
    // Red 1 fills the low byte, green 2 and blue 3 follow, and 0x02 on top marks the
    // palette-relative form.
    EXPECT_EQ(ZQCColour(1, 2, 3).ToPaletteRGB(), 0x02030201u);
    EXPECT_EQ(ZQCColour(255, 255, 255).ToPaletteRGB(), PALETTERGB(255, 255, 255));
}

TEST(ZQCColour, StandardIndexes)
{
    struct Case { int index; ZQCColour expected; };
    const Case cases[] = {
        { 0, { 0, 0, 0 } },     { 1, { 252, 243, 5 } }, { 2, { 242, 8, 133 } }, { 3, { 221, 9, 7 } },
        { 4, { 2, 171, 235 } }, { 5, { 0, 101, 18 } }, { 6, { 0, 0, 212 } },    { 7, { 255, 255, 255 } },
        { 8, { 0, 0, 0 } },     { -1, { 0, 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ZQCColour(c.index) == c.expected) << "index " << c.index;
    EXPECT_TRUE(ZQCColour(1, 2, 3) != ZQCColour(1, 2, 4));
    EXPECT_FALSE(ZQCColour(1, 2, 3) != ZQCColour(1, 2, 3));
}
