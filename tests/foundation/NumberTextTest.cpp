// The number and coordinate texts and the random generator.
#include "foundation/FoundationState.h"
#include "foundation/NumberText.h"
#include "foundation/RandomNumbers.h"
#include "foundation/ZQCList.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

// GetText may return null, which std::string must not be built from. Null and empty text both
// become "", so a test expecting "" does not tell them apart.
std::string Of(const ZQCStringRef& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

TEST(NumberText, IntegersToAndFromText)
{
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const Case written[] = { { 0, "0" }, { 7, "7" }, { -45, "-45" }, { INT_MAX, "2147483647" }, { INT_MIN, "-2147483648" } };
    for (const Case& c : written) {
        char buffer[IntTextSize];
        // The pointer passed is the buffer's last byte: the text is built backwards from there,
        // and the returned pointer marks its first character, not the start of the buffer.
        EXPECT_STREQ(IntToText(c.value, buffer + IntTextSize - 1), c.text);
    }
    // Reading stops at the first character that is not a digit, so "-12x" gives -12 and "x1" gives
    // 0. Overflow wraps: 4294967297 is 2^32 + 1 and gives 1, while 2147483648 is 2^31 and gives
    // INT_MIN.
    const Case read[] = {
        { 12, "12" }, { 12, "+12" }, { -12, "-12x" }, { 0, "" }, { 0, "-" }, { 0, "x1" },
        { INT_MIN, "2147483648" }, { 1, "4294967297" },
    };
    for (const Case& c : read)
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << "\" wraps modulo 2^32";
    EXPECT_EQ(TextToInt(nullptr), 0);
}

TEST(NumberText, IntegerAndRealTexts)
{
    struct Case {
        const char* text;
        bool integer;
        bool real;
    };
    // The two kinds exclude each other: "12" is an integer and not a real. Ten digits still count
    // as an integer, while eleven without a point are classed as real.
    const Case cases[] = {
        { "12", true, false }, { "+12", true, false }, { "-1234567890", true, false }, { "12345678901", false, true },
        { "-", false, false }, { "1.5", false, true }, { "-.5", false, true }, { "1e5", false, true }, { "2.5E-3", false, true },
        { "1.5.2", false, false }, { "1e", false, false }, { "1 2", false, false }, { "", false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(IsIntegerText(c.text)), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(static_cast<bool>(IsRealText(c.text)), c.real) << '"' << c.text << '"';
    }
    EXPECT_TRUE(IsCharInSet(',', ", "));
    // The terminator is not a member of the set, unlike with strchr, which would find it.
    EXPECT_FALSE(IsCharInSet('\0', ", "));
    EXPECT_FALSE(IsCharInSet('a', nullptr));
}

TEST(NumberText, TrimmingAndTokens)
{
    ZQCString text("  a b \r\n");
    // A null set means blanks, line ends included; the blank between a and b stays because
    // trimming works on the ends.
    TrimChars(text, nullptr);
    EXPECT_EQ(Of(text), "a b");
    ZQCString commas(",, x ,");
    TrimChars(commas, ",");
    EXPECT_EQ(Of(commas), "x");
    ZQCString blanks(" \t ");
    TrimChars(blanks, nullptr);
    EXPECT_EQ(Of(blanks), "");

    // NextToken cuts the token off the front and leaves the separator behind: after "10" the rest
    // is ", 20", and the next call skips the comma and the blank before reading "20".
    ZQCString rest(" 10, 20");
    ZQCString token;
    EXPECT_TRUE(NextToken(token, rest));
    EXPECT_EQ(Of(token), "10");
    EXPECT_EQ(Of(rest), ", 20");
    EXPECT_TRUE(NextToken(token, rest));
    EXPECT_EQ(Of(token), "20");
    EXPECT_EQ(Of(rest), "");
    // With nothing left the call fails and also clears the token, so the old "20" does not linger.
    EXPECT_FALSE(NextToken(token, rest));
    EXPECT_EQ(Of(token), "");
}

TEST(NumberText, PointsAndRects)
{
    EXPECT_EQ(Of(PointToText(ZQCPoint(-3, 4))), "-3, 4");
    EXPECT_EQ(Of(RectToText(ZQCRect(1, 2, 3, 4))), "1, 2, 3, 4");
    ZQCPointList points;
    EXPECT_TRUE(points.Append(std::make_unique<ZQCPoint>(1, 2)));
    EXPECT_TRUE(points.Append(std::make_unique<ZQCPoint>(3, 4)));
    // Every point is followed by "; ", the last one included.
    EXPECT_EQ(Of(PointListToText(points)), "1, 2; 3, 4; ");

    const ZQCRect rect = TextToRect("1,2,3");
    EXPECT_EQ(rect.m_Left, 1);
    EXPECT_EQ(rect.m_Right, 3);
    EXPECT_EQ(rect.m_Bottom, 0) << "a missing token is 0";
    const ZQCPoint point = TextToPoint("\t7 70000");
    EXPECT_EQ(point.m_X, 7);
    // Coordinates are narrowed to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(point.m_Y, static_cast<std::int16_t>(70000));
}

TEST(RandomNumbers, TheGeneratorAsTheTitleKnowsIt)
{
    zq::Foundation().randomSeed = 1;
    EXPECT_EQ(Random(10), 1);
    EXPECT_EQ(zq::Foundation().randomSeed, 16807u);
    EXPECT_EQ(Random(1), 1);
    EXPECT_EQ(Random(0), 1);
    // Three calls have multiplied the seed by 16807 three times, so a range of 1 or 0 still
    // affects later numbers.
    EXPECT_EQ(zq::Foundation().randomSeed, 16807u * 16807u * 16807u) << "1 and 0 still advance the seed (modulo 2^32)";

    // Zero times the multiplier stays zero, so the generator would be stuck; starting there proves
    // that SeedRandom replaces the seed.
    zq::Foundation().randomSeed = 0;
    SeedRandom();
    EXPECT_NE(zq::Foundation().randomSeed, 0u) << "start-up's seed is not the fixed point 0";
    // Seven entries let the values 1 to 6 index directly. The ASSERT bounds in the loop must come
    // before the write, as they stop the test ahead of an index outside the array.
    bool seen[7] {};
    for (int i = 0; i < 600; ++i) {
        const std::int32_t value = Random(6);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        seen[value] = true;
    }
    for (int value = 1; value <= 6; ++value)
        EXPECT_TRUE(seen[value]) << value;
    for (int i = 0; i < 100; ++i)
        EXPECT_LE(Random(65536), 65536);
}

}
