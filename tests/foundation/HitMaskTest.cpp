// The hit mask: which points its runs take (truncating divisions, run chains, swapped axes, cell
// sizes that cannot divide, chains that lead outside the table), where a line first enters it,
// and copies that own their span words.
#include "foundation/ZQCHitMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One span word taken apart: the first cell, the number of cells, and the distance in words to the
// row's next run, where 0 ends the chain.
struct SpanRun {
    unsigned start, length, next;
};

std::uint32_t Word(const SpanRun& run)
{
    // The start takes the top 10 bits, the length the next 10 and the offset the low 12. Nothing
    // is masked, so start and length have to stay below 1024 and next below 4096. The run { 0, 3,
    // 3 } becomes 0x3003.
    return (run.start << 22) | (run.length << 12) | run.next;
}

// A mask of the given grid whose span table holds the runs in order, stored little-endian.
void Fill(ZQCHitMask& mask, ZQCPoint origin, int cell, int rows, const std::vector<SpanRun>& runs, bool rowsHorizontal = true)
{
    mask.m_Origin = origin;
    mask.m_CellSize = static_cast<std::int16_t>(cell);
    // The row count is set apart from the number of runs, so a test can build a mask with more
    // rows than span words.
    mask.m_RowCount = static_cast<std::uint16_t>(rows);
    mask.m_RowsHorizontal = rowsHorizontal;
    // The count comes before AllocateSpans, which takes no size of its own.
    mask.m_SpanCount = static_cast<std::uint16_t>(runs.size());
    // A failed assertion leaves this function only; the calling test would go on with the mask as
    // it is.
    ASSERT_TRUE(mask.AllocateSpans());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::uint32_t word = Word(runs[i]);
        // The lowest byte goes first, whatever the byte order of the machine: 0x3003 is stored as
        // 03 30 00 00.
        for (int b = 0; b < 4; ++b)
            mask.GetSpanTable()[i * 4 + static_cast<std::size_t>(b)] = static_cast<BYTE>(word >> (8 * b));
    }
}

std::string Text(const ZQCPoint& point)
{
    return std::to_string(point.m_X) + "," + std::to_string(point.m_Y);
}

TEST(HitMask, PointsFallIntoTheRunsOfTheirRow)
{
    // Row 0: cells 0-2, then cells 5-5 two words on; row 1: cell 1; row 2: a run of length 0.
    ZQCHitMask mask;
    // Row r starts at word r. In row 0 the offset 3 leads from word 0 to word 3, whose run takes
    // cell 5.
    Fill(mask, ZQCPoint(10, 10), 2, 3, { { 0, 3, 3 }, { 1, 1, 0 }, { 0, 0, 0 }, { 5, 1, 0 } });
    struct Case { const char* name; ZQCPoint point; bool inside; };
    // The point (21, 11) gives column (21 - 10) / 2 = 5 and row (11 - 10) / 2 = 0. Division cuts
    // towards zero, so x = 9 gives -1 / 2 = 0 and still hits, while x = 8 gives -1 and misses.
    const Case cases[] = {
        { "the origin", { 10, 10 }, true },
        { "the last pixel of the first run", { 15, 11 }, true },
        { "less than a cell before the origin truncates to cell 0", { 9, 10 }, true },
        { "a whole cell before the origin is column -1", { 8, 10 }, false },
        { "the cell after the first run", { 16, 10 }, false },
        { "the gap between two runs", { 18, 10 }, false },
        { "the second run of the row, through its next offset", { 21, 11 }, true },
        { "past the last run", { 22, 10 }, false },
        { "row 1's run", { 13, 12 }, true },
        { "row 1 before its run", { 11, 12 }, false },
        { "a run of length 0 takes no cell", { 10, 14 }, false },
        { "below the last row", { 10, 16 }, false },
        { "above the first row", { 10, 7 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(mask.HitTest(c.point)), c.inside) << c.name;
}

TEST(HitMask, WithRowsAlongXTheRunsLieDownAColumn)
{
    ZQCHitMask mask;
    // With the last argument false x picks the row and y the cell, so word 1 describes the column
    // at x = 1.
    Fill(mask, ZQCPoint(0, 0), 1, 2, { { 0, 0, 0 }, { 2, 3, 0 } }, false);
    // Column 1 (x = 1) holds y 2 to 4.
    EXPECT_TRUE(mask.HitTest(ZQCPoint(1, 2)));
    EXPECT_TRUE(mask.HitTest(ZQCPoint(1, 4)));
    EXPECT_FALSE(mask.HitTest(ZQCPoint(1, 5)));
    // With the axes not swapped this point would be row 1, cell 2, and a hit; swapped, x = 2 lies
    // past the two rows.
    EXPECT_FALSE(mask.HitTest(ZQCPoint(2, 1)));
}

TEST(HitMask, MasksThatCannotBeWalkedRefuseEveryPoint)
{
    struct Case { const char* name; int cell; int rows; std::vector<SpanRun> runs; };
    // In the row with the offset of 9 the run has length 0, so the walk has to follow the offset
    // and finds that it leaves the one-word table. With three rows and one word, the point (0, 2)
    // asks for a row that has no word.
    const Case cases[] = {
        { "a cell size of 0", 0, 1, { { 0, 10, 0 } } },
        { "a negative cell size", -2, 1, { { 0, 10, 0 } } },
        { "more rows than span words", 1, 3, { { 5, 1, 0 } } },
        { "a next offset past the table", 1, 1, { { 0, 0, 9 } } },
        { "no span words", 1, 1, {} },
    };
    const ZQCPoint points[] = { ZQCPoint(0, 0), ZQCPoint(0, 2), ZQCPoint(3, 0), ZQCPoint(-1, -1) };
    for (const Case& c : cases) {
        ZQCHitMask mask;
        Fill(mask, ZQCPoint(0, 0), c.cell, c.rows, c.runs);
        for (const ZQCPoint& point : points)
            EXPECT_FALSE(mask.HitTest(point)) << c.name << " at " << Text(point);
    }
}

TEST(HitMask, FindEntryPointWalksTheLineUntilItEnters)
{
    // Cells x 10-19 of rows 0-9, one pixel each.
    ZQCHitMask mask;
    // One word per row, all alike, so the mask is a plain rectangle.
    std::vector<SpanRun> runs(10, SpanRun { 10, 10, 0 });
    Fill(mask, ZQCPoint(0, 0), 1, 10, runs);
    struct Case { const char* name; ZQCPoint from, to, expected; };
    // From (4, 0) to (14, 5) y grows by half a pixel per step, so after 6 steps the line is at
    // (10, 3). From (11, -8) to (12, 4) it takes 8 steps to y = 0, where x is about 11.67 and
    // rounds to 12. With the target outside, the start is returned even though the line crosses
    // the mask.
    const Case cases[] = {
        { "along x", { 0, 5 }, { 15, 5 }, { 10, 5 } },
        { "against x", { 30, 2 }, { 12, 2 }, { 19, 2 } },
        { "a diagonal steps both axes", { 4, 0 }, { 14, 5 }, { 10, 3 } },
        { "a steep line walks y", { 11, -8 }, { 12, 4 }, { 12, 0 } },
        { "a target outside the mask leaves the start", { 0, 5 }, { 25, 5 }, { 0, 5 } },
        { "a start inside the mask stays", { 12, 5 }, { 15, 5 }, { 12, 5 } },
        { "equal points stay", { 15, 5 }, { 15, 5 }, { 15, 5 } },
    };
    for (const Case& c : cases) {
        const ZQCPoint got = mask.FindEntryPoint(c.from, c.to);
        EXPECT_EQ(Text(got), Text(c.expected)) << c.name;
    }
}

TEST(HitMask, CopiesOwnTheirSpanWords)
{
    ZQCHitMask mask;
    Fill(mask, ZQCPoint(3, 4), 2, 1, { { 0, 2, 0 } });
    ZQCHitMask copy(mask);
    // Two tables at different addresses are needed for the next step, which overwrites the words
    // of the original.
    ASSERT_NE(copy.GetSpanTable(), mask.GetSpanTable());
    EXPECT_EQ(copy.GetSpanWord(0), mask.GetSpanWord(0));
    EXPECT_TRUE(copy.HitTest(ZQCPoint(3, 4)));
    // Emptying the original's words leaves the copy's.
    std::fill_n(mask.GetSpanTable(), 4, BYTE { 0 });
    // A word of zeros is a run of length 0, so the emptied mask no longer takes its own origin.
    EXPECT_FALSE(mask.HitTest(ZQCPoint(3, 4)));
    EXPECT_TRUE(copy.HitTest(ZQCPoint(3, 4)));

    ZQCHitMask assigned;
    assigned = copy;
    const ZQCHitMask& self = assigned;
    // Here the source and the target are the same object, so an assignment that released its words
    // before copying them would lose them.
    assigned = self;
    EXPECT_EQ(assigned.GetSpanCount(), 1);
    // The last pixel of the last cell: (6 - 3) / 2 = 1 and (5 - 4) / 2 = 0, so origin, cell size
    // and words have all survived both assignments.
    EXPECT_TRUE(assigned.HitTest(ZQCPoint(6, 5)));
}

}
