// Fonts and text on the palette screen: the faces the usual Windows faces resolve to, their metrics
// and extents, and where TextOut and ExtTextOut put ink and background.
#include "platform/core/gdi/Font.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The index the screen is cleared to. It differs from both the ink and the background index, so
// what a call painted can be told from what it left.
constexpr BYTE Black = 0;
constexpr BYTE Red = 249;  // static colour (255, 0, 0)
constexpr BYTE Blue = 252; // static colour (0, 0, 255)

// Fields not given stay zero, which asks for the default. A positive height is that of the cell, a
// negative one that of the character, and 0 leaves the size to the font mapper.
LOGFONTA Describe(const char* face, LONG height, LONG weight = 0, BYTE pitchAndFamily = 0)
{
    LOGFONTA description {};
    description.lfHeight = height;
    description.lfWeight = weight;
    description.lfPitchAndFamily = pitchAndFamily;
    // Copies at most 31 characters; the zeroed last byte keeps the name terminated. The rest of
    // the name stays zero too, which lets a test compare whole descriptions byte for byte.
    std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    return description;
}

// Rectangles are compared as text because RECT has no equality operator, and a failed check then
// shows all four edges of both.
std::string Describe(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," + std::to_string(rc.bottom);
}

// Text drawn on the screen DC in red on blue, transparent unless a test says otherwise.
class TextOnScreen : public testing::Test {
protected:
    // The two colours match the static entries named above, so ink reads back as Red and
    // background as Blue. Extent and the pixel checks depend on that pairing.
    void SetUp() override
    {
        m_Dc = GetDC(nullptr);
        SetTextColor(m_Dc, RGB(255, 0, 0));
        SetBkColor(m_Dc, RGB(0, 0, 255));
        SetBkMode(m_Dc, TRANSPARENT);
    }

    void TearDown() override
    {
        // The stock font goes in first so that none of the fonts deleted next is still selected.
        // The DC is released last because the selection needs it.
        SelectObject(m_Dc, GetStockObject(SYSTEM_FONT));
        for (HFONT font : m_Fonts)
            DeleteObject(font);
        ReleaseDC(nullptr, m_Dc);
    }

    // Makes the font current and leaves its ownership with the fixture. It lives until TearDown
    // even after another font replaces it in the DC, so a test may go on using an earlier one.
    HFONT Use(const LOGFONTA& description)
    {
        HFONT font = CreateFontIndirectA(&description);
        m_Fonts.push_back(font);
        SelectObject(m_Dc, font);
        return font;
    }

    // Answers for whichever font is selected at the moment of the call, so it has to come after
    // Use.
    TEXTMETRICA Metrics()
    {
        TEXTMETRICA tm {};
        EXPECT_TRUE(GetTextMetricsA(m_Dc, &tm));
        return tm;
    }

    LONG Width(const char* text)
    {
        SIZE size {};
        EXPECT_TRUE(GetTextExtentPoint32A(m_Dc, text, static_cast<int>(std::strlen(text)), &size));
        return size.cx;
    }

    // The font object keeps the face that was asked for; realising it gives the face that was
    // really found, which is what the tests compare. The handle must be that of a live font, since
    // the result of the lookup is used directly.
    std::string FamilyOf(HFONT font)
    {
        return plat::Realise(*plat::GdiTable::Find<plat::GdiFont>(font, plat::GdiKind::Font)).Family();
    }

    // The bounding box of the screen pixels that are one of the indices; all zero when none.
    static RECT Extent(std::initializer_list<BYTE> indices)
    {
        const plat::Surface8& screen = plat::GetScreen();
        // Starts inside out so that the first matching pixel sets all four edges. Right and bottom
        // are one past the pixel: a lone one at (12, 14) gives 12, 14, 13, 15. If left is still
        // INT_MAX at the end nothing matched, and the zero rectangle answered then lets tests
        // check right against 0 for "none".
        RECT rc { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                if (std::find(indices.begin(), indices.end(), screen.Row(y)[x]) != indices.end())
                    rc = RECT { std::min<LONG>(rc.left, x), std::min<LONG>(rc.top, y), std::max<LONG>(rc.right, x + 1), std::max<LONG>(rc.bottom, y + 1) };
        return rc.left == INT_MAX ? RECT {} : rc;
    }

    static BYTE Pixel(int x, int y) { return plat::GetScreen().Row(y)[x]; }

    static void ClearScreen() { plat::GetScreen().Fill(Black); }

    HDC m_Dc = nullptr;
    std::vector<HFONT> m_Fonts;
};

}

TEST_F(TextOnScreen, UsualWindowsFacesGetMetricCompatibleFacesAndTheirMetrics)
{
    // The expected numbers hang together: height is ascent plus descent, and for a negative
    // requested height, height less internal leading gives the request back, as in 17 - 1 = 16 for
    // Arial at -16.
    struct Case {
        const char* name;
        LOGFONTA description;
        const char* family;
        LONG height, ascent, descent, internalLeading, externalLeading, averageWidth;
        LONG helloWidth;
    };
    // The last rows cover names that are not matched. The family and pitch bits then choose: roman
    // leads to the serif face, fixed pitch to the mono one, and no hint to the sans face, with the
    // same numbers as when that face is asked for by its usual name.
    const Case cases[] = {
        { "Arial at 16 pixels of character height", Describe("Arial", -16), "Liberation Sans", 17, 14, 3, 1, 1, 7, 85 },
        { "Arial at 16 pixels of cell height", Describe("Arial", 16), "Liberation Sans", 16, 13, 3, 2, 0, 6, 74 },
        { "Arial at 13 pixels (10 points)", Describe("arial", -13), "Liberation Sans", 15, 12, 3, 2, 0, 6, 67 },
        { "bold Arial is wider", Describe("Arial", -16, FW_BOLD), "Liberation Sans", 17, 14, 3, 1, 1, 8, 89 },
        { "Times New Roman", Describe("Times New Roman", -16), "Liberation Serif", 17, 14, 3, 1, 1, 6, 80 },
        { "Courier New", Describe("Courier New", -13), "Liberation Mono", 15, 11, 4, 2, 0, 8, 96 },
        { "System, bold by default", Describe("System", 0), "Liberation Sans", 16, 13, 3, 2, 0, 7, 81 },
        { "Symbol keeps a symbol face", Describe("Symbol", -16), "Standard Symbols PS", 16, 12, 4, 0, 0, 8, 100 },
        { "an unknown face of the roman family", Describe("Nowhere Serif", -16, 0, VARIABLE_PITCH | FF_ROMAN), "Liberation Serif", 17, 14, 3, 1, 1, 6, 80 },
        { "an unknown fixed-pitch face", Describe("Nowhere Mono", -13, 0, FIXED_PITCH), "Liberation Mono", 15, 11, 4, 2, 0, 8, 96 },
        { "no face at all", Describe("", -16), "Liberation Sans", 17, 14, 3, 1, 1, 7, 85 },
        { "a host's face outside the tests' font set", Describe("DejaVu Sans", -16), "Liberation Sans", 17, 14, 3, 1, 1, 7, 85 },
    };
    for (const Case& c : cases) {
        HFONT font = Use(c.description);
        const TEXTMETRICA tm = Metrics();
        EXPECT_EQ(FamilyOf(font), c.family) << c.name;
        EXPECT_EQ(tm.tmHeight, c.height) << c.name;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.name;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.name;
        EXPECT_EQ(tm.tmInternalLeading, c.internalLeading) << c.name;
        EXPECT_EQ(tm.tmExternalLeading, c.externalLeading) << c.name;
        EXPECT_EQ(tm.tmAveCharWidth, c.averageWidth) << c.name;
        EXPECT_EQ(Width("Hello, world"), c.helloWidth) << c.name;
        // An empty string has no width but still has the height of a line, which code that lays
        // out blank lines needs.
        SIZE size {};
        GetTextExtentPoint32A(m_Dc, "", 0, &size);
        EXPECT_EQ(size.cx, 0) << c.name;
        EXPECT_EQ(size.cy, c.height) << c.name;
    }
}

TEST_F(TextOnScreen, StockSystemFontIsWhatAFreshDcHolds)
{
    // No font is chosen in this test, and SetUp selects none either, so these are the metrics of
    // the font the DC came with.
    const TEXTMETRICA tm = Metrics();
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    // The fixed-pitch bit marks a variable-pitch font.
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_FIXED_PITCH | TMPF_TRUETYPE), TMPF_FIXED_PITCH | TMPF_TRUETYPE);
    LOGFONTA description {};
    // The stock font is described by the name System, although the table above shows that this
    // name is drawn with another family. Substitution must not leak into the description.
    ASSERT_EQ(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_STREQ(description.lfFaceName, "System");
}

TEST_F(TextOnScreen, PositiveHeightIsTheCellAndNegativeHeightTheCharacter)
{
    for (const char* face : { "Arial", "Times New Roman", "Courier New" })
        for (LONG height : { 8, 11, 13, 16, 20, 24, 32, 48, 72 }) {
            Use(Describe(face, height));
            EXPECT_EQ(Metrics().tmHeight, height) << face << " cell " << height;
            Use(Describe(face, -height));
            const TEXTMETRICA tm = Metrics();
            // The character height is the cell without its internal leading, so this difference
            // must give the request back exactly at every size and not just within a pixel.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, height) << face << " character " << height;
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << face << " character " << height;
        }
}

TEST_F(TextOnScreen, FixedPitchFaceAdvancesEveryCharacterAlike)
{
    Use(Describe("Courier New", -20));
    const LONG average = Metrics().tmAveCharWidth;
    EXPECT_EQ(Width("iiii"), 4 * average);
    EXPECT_EQ(Width("WWWW"), 4 * average);
    // Four bytes again, two of them above 0x7F. Those would be negative as signed chars, so they
    // also check that text bytes are taken as unsigned when an advance is looked up.
    EXPECT_EQ(Width("\xE9\x80 ."), 4 * average);
}

TEST_F(TextOnScreen, WidthSetsTheAverageCharacterWidth)
{
    for (LONG width : { 4, 10, 20 }) {
        LOGFONTA description = Describe("Arial", -16);
        description.lfWidth = width;
        Use(description);
        // One pixel of slack leaves room for rounding to whole pixels. The height of 17 is the one
        // Arial has at -16 with no width given, so the width must stretch the letters sideways and
        // nothing else.
        EXPECT_NEAR(Metrics().tmAveCharWidth, width, 1) << width;
        EXPECT_EQ(Metrics().tmHeight, 17) << width;
    }
}

TEST_F(TextOnScreen, GetObjectAnswersTheDescriptionAsGiven)
{
    LOGFONTA given = Describe("aRiAl", -13, 0);
    given.lfUnderline = 1;
    HFONT font = Use(given);
    // With no buffer the call answers the size needed. With a buffer one byte short it answers 0,
    // so a caller cannot mistake part of a description for the whole.
    EXPECT_EQ(GetObjectA(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
    LOGFONTA read {};
    EXPECT_EQ(GetObjectA(font, sizeof read - 1, &read), 0);
    ASSERT_EQ(GetObjectA(font, sizeof read, &read), static_cast<int>(sizeof read));
    // A comparison of raw bytes: the odd capitals in the name and the zero weight must come back
    // as given, not replaced by what the font mapper chose.
    EXPECT_EQ(std::memcmp(&read, &given, sizeof read), 0);
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    // An italic variant made from it, as a text writer does.
    read.lfItalic = 1;
    // read still carries the underline copied from given, so the new font must show both styles at
    // once.
    Use(read);
    EXPECT_EQ(Metrics().tmItalic, 1);
    EXPECT_EQ(Metrics().tmUnderlined, 1);
}

TEST_F(TextOnScreen, GlyphsAreSolidInkWithoutAntiAliasing)
{
    ClearScreen();
    Use(Describe("Arial", -20));
    const TEXTMETRICA tm = Metrics();
    ASSERT_TRUE(TextOutA(m_Dc, 10, 10, "H", 1));
    const RECT ink = Extent({ Red });
    // Two stems two pixels wide from the cap height down to the baseline, and a full-width bar two
    // pixels high.
    EXPECT_EQ(Describe(ink), "12,14,23,28");
    // The rectangle is 11 wide and 14 high. Its lower edge, 28, is the baseline, so the ascent at
    // this size is 18; an H has no part below that.
    EXPECT_EQ(ink.bottom, 10 + tm.tmAscent);
    for (int y = ink.top; y < ink.bottom; ++y) {
        std::string row;
        // Draws the row as text, so a failure shows the shape that came out. The bar fills rows 20
        // and 21, and the other rows have two pixels, seven blanks and two pixels.
        for (int x = ink.left; x < ink.right; ++x)
            row += Pixel(x, y) == Red ? '#' : '.';
        EXPECT_EQ(row, y == 20 || y == 21 ? "###########" : "##.......##") << "row " << y;
    }
    const plat::Surface8& screen = plat::GetScreen();
    // Text is transparent here and the screen was cleared, so any third index in this corner would
    // be a blended edge.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(screen.Row(y)[x] == Red || screen.Row(y)[x] == Black) << x << "," << y;
}

// Letters sit at the face's own advances with the shapes of its design, so a word reads as one:
// its extent is the sum of its letters' and its ink stays inside it, and no letter stands apart
// from the next ("M ove"). At the menus' size (MS Sans Serif at 8 points) letters are a column
// apart, two where both have a side bearing ("Mi"), never more.
TEST_F(TextOnScreen, LettersOfAWordSitSideBySideWithoutGaps)
{
    struct Case {
        const char* word;
        int widestGap;
    };
    const Case cases[] = { { "Move", 1 }, { "Minimize", 2 }, { "Maximize", 2 }, { "Restore", 2 }, { "Close", 2 } };
    Use(Describe("MS Sans Serif", -11));
    for (const Case& c : cases) {
        LONG letters = 0;
        for (const char* letter = c.word; *letter != '\0'; ++letter) {
            // Each letter is measured alone and the sum compared with the word's extent, so any
            // adjustment between pairs of letters would show up as a difference.
            SIZE size {};
            ASSERT_TRUE(GetTextExtentPoint32A(m_Dc, letter, 1, &size));
            letters += size.cx;
        }
        const LONG width = Width(c.word);
        EXPECT_EQ(width, letters) << c.word;

        ClearScreen();
        TextOutA(m_Dc, 10, 10, c.word, static_cast<int>(std::strlen(c.word)));
        const RECT ink = Extent({ Red });
        EXPECT_GE(ink.left, 10) << c.word;
        EXPECT_LE(ink.right, 10 + width) << c.word;
        int gap = 0;
        int widest = 0;
        // Counts runs of columns that have no ink in any row. The scan begins and ends at inked
        // columns, so the margins beside the word do not count, and each inked column sets the run
        // back to 0.
        for (LONG x = ink.left; x < ink.right; ++x) {
            bool blank = true;
            for (LONG y = ink.top; y < ink.bottom && blank; ++y)
                blank = Pixel(x, y) != Red;
            gap = blank ? gap + 1 : 0;
            widest = std::max(widest, gap);
        }
        EXPECT_LE(widest, c.widestGap) << c.word << ": columns of background side by side";
    }
}

TEST_F(TextOnScreen, AlignmentPlacesTheCellAroundTheReferencePoint)
{
    struct Case {
        const char* name;
        UINT align;
        LONG left, top; // where the cell of "HH" lands for reference (100, 100)
    };
    Use(Describe("Arial", -20));
    const TEXTMETRICA tm = Metrics();
    const LONG width = Width("HH");
    // The expected corners come from the font's own metrics. With an ascent of 18, for example, a
    // baseline at 100 puts the top of the cell at 82; for centring the half width is rounded down.
    const Case cases[] = {
        { "left top", TA_LEFT | TA_TOP, 100, 100 },
        { "baseline", TA_BASELINE, 100, 100 - tm.tmAscent },
        { "bottom", TA_BOTTOM, 100, 100 - tm.tmHeight },
        { "right", TA_RIGHT | TA_TOP, 100 - width, 100 },
        { "centre", TA_CENTER | TA_BASELINE, 100 - width / 2, 100 - tm.tmAscent },
    };
    // Opaque mode paints the whole cell, so the extent of ink and background together measures the
    // cell. Ink alone would miss the side bearings and the space above and below the letters.
    SetBkMode(m_Dc, OPAQUE);
    for (const Case& c : cases) {
        ClearScreen();
        SetTextAlign(m_Dc, c.align);
        ASSERT_TRUE(TextOutA(m_Dc, 100, 100, "HH", 2)) << c.name;
        EXPECT_EQ(Describe(Extent({ Red, Blue })), Describe(RECT { c.left, c.top, c.left + width, c.top + tm.tmHeight })) << c.name;
    }
}

TEST_F(TextOnScreen, UpdateCpDrawsAtTheCurrentPositionAndMovesIt)
{
    Use(Describe("Arial", -20));
    const TEXTMETRICA tm = Metrics();
    const LONG width = Width("HH");
    SetBkMode(m_Dc, OPAQUE);
    ClearScreen();
    // The logical origin moved so that the current position (0, 0) sits at (200, 50).
    SetWindowOrgEx(m_Dc, -200, -50, nullptr);
    SetTextAlign(m_Dc, TA_UPDATECP | TA_TOP);
    // With TA_UPDATECP the coordinates passed in are ignored, and 999, 999 would show if they were
    // not. The second call starts where the first one ended, which gives twice the width.
    ASSERT_TRUE(TextOutA(m_Dc, 999, 999, "HH", 2));
    ASSERT_TRUE(TextOutA(m_Dc, 999, 999, "HH", 2));
    EXPECT_EQ(Describe(Extent({ Red, Blue })), Describe(RECT { 200, 50, 200 + 2 * width, 50 + tm.tmHeight }));

    // Right-aligned runs go back over the text: the next one ends where this one began.
    ClearScreen();
    // The position is at 200 + 2 * width after the two runs above. The first run here ends there
    // and moves it back to 200 + width, the second ends there and moves it back to 200, so the
    // same rectangle is covered once more.
    SetTextAlign(m_Dc, TA_UPDATECP | TA_RIGHT | TA_TOP);
    ASSERT_TRUE(TextOutA(m_Dc, 0, 0, "HH", 2));
    ASSERT_TRUE(TextOutA(m_Dc, 0, 0, "HH", 2));
    EXPECT_EQ(Describe(Extent({ Red, Blue })), Describe(RECT { 200, 50, 200 + 2 * width, 50 + tm.tmHeight }));
    // Centred runs leave it where it is.
    ClearScreen();
    // The position is back at 200, and both runs are centred on it and land on top of each other.
    // The left edge is 200 less the halved width and the right edge is reckoned from it, so an odd
    // width loses no column: 29 would give 186 to 215.
    SetTextAlign(m_Dc, TA_UPDATECP | TA_CENTER | TA_TOP);
    ASSERT_TRUE(TextOutA(m_Dc, 0, 0, "HH", 2));
    ASSERT_TRUE(TextOutA(m_Dc, 0, 0, "HH", 2));
    EXPECT_EQ(Describe(Extent({ Red, Blue })), Describe(RECT { 200 - width / 2, 50, 200 - width / 2 + width, 50 + tm.tmHeight }));
}

TEST_F(TextOnScreen, BackgroundModeDecidesWhetherTheCellIsFilled)
{
    Use(Describe("Arial", -20));
    const TEXTMETRICA tm = Metrics();
    const LONG width = Width("Hi");
    ClearScreen();
    TextOutA(m_Dc, 10, 10, "Hi", 2);
    // Extent answers a zero rectangle when it finds no match, so a right edge of 0 means that no
    // background pixel was painted.
    EXPECT_EQ(Extent({ Blue }).right, 0) << "transparent text leaves the background";
    SetBkMode(m_Dc, OPAQUE);
    TextOutA(m_Dc, 10, 10, "Hi", 2);
    EXPECT_EQ(Describe(Extent({ Red, Blue })), Describe(RECT { 10, 10, 10 + width, 10 + tm.tmHeight }));
}

TEST_F(TextOnScreen, ExtTextOutOpaqueClippedAndSpacing)
{
    Use(Describe("Arial", -20));
    const TEXTMETRICA tm = Metrics();

    // An opaque rectangle with no text is a fill in the background colour, whatever the mode.
    ClearScreen();
    const RECT box { 20, 30, 45, 41 };
    // No string and a count of 0, while SetUp left the mode transparent: the option alone must
    // cause the fill. The box leaves out its right and bottom edges just as Extent does, so the
    // two compare directly.
    ASSERT_TRUE(ExtTextOutA(m_Dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
    EXPECT_EQ(Describe(Extent({ Blue })), Describe(box));
    EXPECT_EQ(Extent({ Red }).right, 0);

    // Clipped text stays inside the rectangle.
    ClearScreen();
    const RECT clip { 12, 12, 20, 18 };
    // The text starts at (10, 10), above and to the left of the rectangle, and three wide letters
    // run past its right side, so several edges have to cut.
    ASSERT_TRUE(ExtTextOutA(m_Dc, 10, 10, ETO_CLIPPED, &clip, "WWW", 3, nullptr));
    const RECT ink = Extent({ Red });
    EXPECT_GE(ink.left, clip.left);
    EXPECT_GE(ink.top, clip.top);
    EXPECT_LE(ink.right, clip.right);
    EXPECT_LE(ink.bottom, clip.bottom);
    EXPECT_GT(ink.right, ink.left);
    // Without an option the rectangle is not read.
    ClearScreen();
    ASSERT_TRUE(ExtTextOutA(m_Dc, 10, 10, 0, &clip, "WWW", 3, nullptr));
    EXPECT_GT(Extent({ Red }).right, clip.right);

    // Advances given by the caller replace the font's.
    ClearScreen();
    const INT spacing[] = { 40, 40 };
    // The first advance puts the second letter 40 pixels on, so the ink ends 40 further right than
    // for a single I. The second advance moves only the end of the run and leaves no ink to see.
    ASSERT_TRUE(ExtTextOutA(m_Dc, 10, 10, 0, nullptr, "II", 2, spacing));
    const RECT both = Extent({ Red });
    ClearScreen();
    ASSERT_TRUE(ExtTextOutA(m_Dc, 10, 10, 0, nullptr, "I", 1, nullptr));
    const RECT one = Extent({ Red });
    EXPECT_EQ(both.left, one.left);
    EXPECT_EQ(both.right, one.right + 40);
    EXPECT_EQ(both.bottom, 10 + tm.tmAscent);
}

TEST_F(TextOnScreen, UnderlineRunsUnderTheWholeCellWidth)
{
    LOGFONTA description = Describe("Arial", -20);
    description.lfUnderline = 1;
    Use(description);
    const TEXTMETRICA tm = Metrics();
    // The string holds a space on purpose: under it there is no letter, so only a continuous
    // underline can put ink in those columns.
    const LONG width = Width("Hi x");
    ClearScreen();
    TextOutA(m_Dc, 10, 10, "Hi x", 4);
    const RECT ink = Extent({ Red });
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 10 + width);
    // The line must lie below the baseline but inside the cell, or an opaque redraw of the same
    // text would not cover it.
    EXPECT_GT(ink.bottom, 10 + tm.tmAscent);
    EXPECT_LE(ink.bottom, 10 + tm.tmHeight);
    for (int x = 10; x < 10 + width; ++x)
        EXPECT_EQ(Pixel(x, ink.bottom - 1), Red) << x;
}

TEST_F(TextOnScreen, ItalicLeansToTheRight)
{
    LOGFONTA description = Describe("Arial", -40);
    description.lfItalic = 1;
    Use(description);
    ClearScreen();
    TextOutA(m_Dc, 10, 10, "l", 1);
    const RECT ink = Extent({ Red });
    // The column of the leftmost ink in a row, or -1 when there is none in the first 100 columns.
    const auto firstInk = [](int y) {
        for (int x = 0; x < 100; ++x)
            if (Pixel(x, y) == Red)
                return x;
        return -1;
    };
    // An upright l would start in nearly the same column at top and foot. The top must be more
    // than 3 pixels further right, and bottom - 1 is used because the extent ends one past the
    // last inked row.
    EXPECT_GT(firstInk(ink.top), firstInk(ink.bottom - 1) + 3);
}

TEST_F(TextOnScreen, TextBytesAreWindows1252)
{
    Use(Describe("Arial", -20));
    plat::RealisedFont& font = plat::Realise(*plat::GdiTable::Find<plat::GdiFont>(m_Fonts.back(), plat::GdiKind::Font));
    const plat::Glyph& euro = font.GlyphFor(0x80);
    // Windows-1252 assigns nothing to 0x81 and 0x8D, so both must show the same missing-glyph
    // shape. That shape then serves as the yardstick for characters that must have a real one.
    const plat::Glyph& unassigned = font.GlyphFor(0x81);
    const plat::Glyph& alsoUnassigned = font.GlyphFor(0x8D);
    EXPECT_NE(euro.bits, unassigned.bits) << "0x80 is the euro sign, not a missing glyph";
    EXPECT_EQ(unassigned.bits, alsoUnassigned.bits);
    // Curly quotes and e-acute have glyphs of their own.
    EXPECT_NE(font.GlyphFor(0x93).bits, font.GlyphFor('"').bits);
    EXPECT_NE(font.GlyphFor(0xE9).bits, font.GlyphFor('e').bits);
    EXPECT_NE(font.GlyphFor(0xE9).bits, unassigned.bits);

    // A symbol face draws its own shapes for the same bytes.
    Use(Describe("Symbol", -20));
    // The Arial font above is still alive in the fixture's list, so its glyphs can be compared
    // with these for the same byte.
    plat::RealisedFont& symbol = plat::Realise(*plat::GdiTable::Find<plat::GdiFont>(m_Fonts.back(), plat::GdiKind::Font));
    EXPECT_EQ(symbol.Metrics().tmCharSet, SYMBOL_CHARSET);
    EXPECT_FALSE(symbol.GlyphFor('a').bits.empty());
    EXPECT_NE(symbol.GlyphFor('a').bits, font.GlyphFor('a').bits);
}

TEST(TextClipping, DrawingStaysInsideTheBitmapAndAnswersAsWin32Does)
{
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    // 13 x 7, top-down, with three colours in use: 0 is black from the zeroed block, 1 red and 2
    // blue. Being top-down, the bits begin with the picture's first row.
    info->bmiHeader = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), 13, -7, 1, 8, BI_RGB, 0, 0, 0, 3, 0 };
    info->bmiColors[1] = RGBQUAD { 0, 0, 255, 0 };
    info->bmiColors[2] = RGBQUAD { 255, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, OPAQUE);

    // The extremes of the range: INT_MIN has no positive counterpart, so a height or width made
    // positive by plain negation would overflow.
    LOGFONTA extreme = Describe("Arial", INT_MIN, INT_MAX);
    extreme.lfWidth = INT_MIN;
    std::memset(extreme.lfFaceName, 'A', LF_FACESIZE); // no terminator
    for (const LOGFONTA& description : { Describe("Arial", -30), Describe("Times New Roman", 2), extreme }) {
        HFONT font = CreateFontIndirectA(&description);
        ASSERT_NE(font, nullptr);
        SelectObject(dc, font);
        // Adding the first two advances already overflows an int, so the running position has to
        // be kept in range by other means than plain addition.
        const INT huge[] = { INT_MAX, INT_MAX, INT_MIN };
        EXPECT_TRUE(TextOutA(dc, -5, -5, "Wide text", 9));
        // The reference point is at the very edge of the coordinate range and nothing can be
        // visible, yet the call answers TRUE: text that is clipped away entirely still counts as
        // drawn.
        EXPECT_TRUE(TextOutA(dc, INT_MAX, INT_MIN, "Wide text", 9));
        // Both options that use a rectangle are given without one, and the call must still
        // succeed.
        EXPECT_TRUE(ExtTextOutA(dc, 2, 2, ETO_OPAQUE | ETO_CLIPPED, nullptr, "abc", 3, huge));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    // Opaque text covered the bitmap's first rows with the background and ink only.
    const auto* row = static_cast<const BYTE*>(bits);
    // Looks at the 13 pixels of the top row and not at the three padding bytes after them. Index 0
    // would mean a pixel that neither ink nor background reached.
    for (int x = 0; x < 13; ++x)
        EXPECT_TRUE(row[x] == 1 || row[x] == 2) << x;

    SIZE size {};
    TEXTMETRICA tm {};
    // A negative count fails, and so does a null string with a count above zero; a null string
    // with a count of 0 has nothing to read and succeeds.
    EXPECT_FALSE(TextOutA(dc, 0, 0, "abc", -1));
    EXPECT_FALSE(TextOutA(dc, 0, 0, nullptr, 3));
    EXPECT_TRUE(TextOutA(dc, 0, 0, nullptr, 0));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "abc", 3, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "abc", -2, &size));
    EXPECT_FALSE(GetTextMetricsA(dc, nullptr));
    // The handle is a live one of the wrong kind, a bitmap where a DC belongs, so the lookup has
    // to check the kind and not just that the handle exists.
    EXPECT_FALSE(TextOutA(reinterpret_cast<HDC>(bitmap), 0, 0, "abc", 3));
    EXPECT_FALSE(GetTextMetricsA(nullptr, &tm));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    // The bitmap is still selected here, so the DC goes first; that frees the bitmap for deletion.
    DeleteDC(dc);
    DeleteObject(bitmap);
}
