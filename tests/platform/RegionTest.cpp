// The rectangle and region model: the Win32 rectangle edge rules, banded region arithmetic, clip
// regions of DCs, and window DCs clipped by their parents and by the windows stacked above them.
#include "platform/core/gdi/Region.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The result is the raw byte stored for the pixel, not a colour, so the tests compare it with
// Black, White or the byte a fill colour turns into: a fill with RGB(255, 0, 0) reads back as 249,
// one with RGB(0, 0, 255) as 252. The coordinates are not checked and must lie on the screen.
BYTE ScreenPixel(int x, int y)
{
    return plat::GetScreen().Row(y)[x];
}

// Gives the edges in the order left, top, right, bottom, so a whole rectangle is compared in one
// expectation and a failure prints all four numbers.
std::string Describe(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," + std::to_string(rc.bottom);
}

// Sums the pieces one by one, so a pixel covered by two pieces counts twice. That is what lets a
// comparison with a known pixel count reveal overlapping pieces.
long long AreaOf(const plat::Region& region)
{
    // The product is taken in long long, because the sides of a large rectangle fit a LONG while
    // their product may not.
    long long area = 0;
    for (const RECT& rc : region.Rects())
        area += static_cast<long long>(rc.right - rc.left) * (rc.bottom - rc.top);
    return area;
}

// Pieces never overlap and none is empty.
void ExpectDisjoint(const plat::Region& region, const char* name)
{
    const auto& rects = region.Rects();
    // Each pair is compared once, which makes the cost grow with the square of the piece count;
    // this suits regions of a few pieces.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_FALSE(plat::IsEmptyRect(rects[i])) << name;
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_TRUE(plat::IsEmptyRect(plat::IntersectRects(rects[i], rects[j]))) << name << ": pieces " << i << " and " << j << " overlap";
    }
}

// An untouched pixel of the screen reads as Black, so in the tests below Black usually means that
// clipping kept a fill away.
constexpr BYTE Black = 0;
constexpr BYTE White = 255;

// The banded form: pieces in bands from top to bottom, bands apart, a band's pieces from left to
// right without touching, and no two touching bands with the same columns. Any break of it is
// reported with the region's name.
void ExpectCanonical(const plat::Region& region, const std::string& name)
{
    // The fatal assertions here end only this helper. The calling test goes on with its next
    // statement after a failure.
    const auto& rects = region.Rects();
    // The piece count is no valid index, so it stands for "no band before this one" until the
    // first band has been passed.
    std::size_t previousBand = rects.size();
    for (std::size_t band = 0; band < rects.size();) {
        std::size_t end = band;
        // A band is the run of pieces with the same top. After this loop, end is one past the
        // band's last piece, and end - band is its number of columns.
        while (end < rects.size() && rects[end].top == rects[band].top) {
            ASSERT_FALSE(plat::IsEmptyRect(rects[end])) << name << ": piece " << end << " is empty";
            ASSERT_EQ(rects[end].bottom, rects[band].bottom) << name << ": piece " << end << " leaves its band";
            if (end > band) {
                // The comparison is strict, since two pieces meeting at an edge would have to be
                // one piece: 0 to 10 followed by 10 to 20 fails, 0 to 10 followed by 11 to 20
                // passes.
                ASSERT_LT(rects[end - 1].right, rects[end].left) << name << ": pieces " << end - 1 << " and " << end << " touch or are out of order";
            }
            ++end;
        }
        if (previousBand < rects.size()) {
            // Equality is allowed here: bands may touch as long as their columns differ.
            ASSERT_LE(rects[previousBand].bottom, rects[band].top) << name << ": bands at " << previousBand << " and " << band << " overlap";
            // Only touching bands with equally many pieces can be merged, so the columns are
            // compared just for those. Rows 0 to 10 and 10 to 20 with the same columns fail, while
            // rows 0 to 10 and 12 to 20 pass because of the gap. The equal count also keeps the
            // indices of the loop below within both bands.
            bool sameColumns = end - band == band - previousBand && rects[previousBand].bottom == rects[band].top;
            for (std::size_t i = 0; sameColumns && i < end - band; ++i)
                sameColumns = rects[previousBand + i].left == rects[band + i].left && rects[previousBand + i].right == rects[band + i].right;
            ASSERT_FALSE(sameColumns) << name << ": bands at " << previousBand << " and " << band << " should be one";
        }
        previousBand = band;
        band = end;
    }
}

}

TEST(Rect, EdgeRulesOfTheWin32Calls)
{
    const RECT rc { 10, 10, 20, 20 };
    struct PointCase {
        const char* name;
        POINT pt;
        BOOL inside;
    };
    const PointCase points[] = {
        { "top-left corner is inside", { 10, 10 }, TRUE },
        { "last pixel is inside", { 19, 19 }, TRUE },
        { "right edge is outside", { 20, 15 }, FALSE },
        { "bottom edge is outside", { 15, 20 }, FALSE },
    };
    for (const PointCase& c : points)
        EXPECT_EQ(PtInRect(&rc, c.pt), c.inside) << c.name;

    // Starts with values that are not zero, so the check after the failed intersection proves that
    // the call cleared the output and did not merely leave it alone.
    RECT out { 1, 2, 3, 4 };
    const RECT touching { 20, 10, 30, 20 };
    EXPECT_FALSE(IntersectRect(&out, &rc, &touching)) << "rectangles sharing only an edge do not meet";
    EXPECT_EQ(Describe(out), "0,0,0,0");
    const RECT overlapping { 15, 5, 30, 12 };
    // The larger of the left and top edges and the smaller of the right and bottom ones remain: 15
    // and 10, then 20 and 12.
    EXPECT_TRUE(IntersectRect(&out, &rc, &overlapping));
    EXPECT_EQ(Describe(out), "15,10,20,12");

    // Empty because its width is zero, yet its coordinates are not. A union that merely took the
    // outermost edges would stretch to 10,10,50,60.
    const RECT empty { 50, 50, 50, 60 };
    EXPECT_TRUE(IsRectEmpty(&empty));
    EXPECT_TRUE(UnionRect(&out, &rc, &empty));
    EXPECT_EQ(Describe(out), "10,10,20,20") << "an empty rectangle adds nothing to a union";
    EXPECT_FALSE(UnionRect(&out, &empty, &empty));

    // The offset gives 5,13,15,23. Inflating by 2 and -1 then widens it by 2 at the left and right
    // and shrinks it by 1 at the top and bottom, which gives 3,14,17,22.
    RECT moved = rc;
    OffsetRect(&moved, -5, 3);
    InflateRect(&moved, 2, -1);
    EXPECT_EQ(Describe(moved), "3,14,17,22");
    EXPECT_FALSE(EqualRect(&moved, &rc));
    EXPECT_TRUE(EqualRect(&rc, &rc));
}

TEST(Region, ArithmeticKeepsPiecesDisjointAndAreasRight)
{
    // A plate with a hole, then pieces added over the hole's edge: the pieces never overlap and
    // the areas add up, however the region was built.
    plat::Region plate(RECT { 0, 0, 100, 100 });
    plate.Subtract(RECT { 40, 40, 60, 60 });
    ExpectDisjoint(plate, "plate with hole");
    EXPECT_EQ(AreaOf(plate), 100 * 100 - 20 * 20);
    EXPECT_FALSE(plate.Contains(POINT { 50, 50 }));
    // Column 39 is the last one before the hole, because the hole's left edge at 40 belongs to the
    // hole.
    EXPECT_TRUE(plate.Contains(POINT { 39, 50 }));
    EXPECT_EQ(plate.Complexity(), COMPLEXREGION);

    // The patch is 20 by 20, but only its part from 40,40 to 50,50 lies in the hole. The rest is
    // already covered, so the area grows by 10 * 10 and not by 20 * 20.
    plate.Add(RECT { 30, 30, 50, 50 });
    ExpectDisjoint(plate, "plate with a patch");
    EXPECT_EQ(AreaOf(plate), 100 * 100 - 20 * 20 + 10 * 10);

    plat::Region other(RECT { 90, 90, 120, 120 });
    // Works on a copy, because the plate with its patch is still needed for the area formula and
    // for the intersection below.
    plat::Region both = plate;
    both.Xor(other);
    ExpectDisjoint(both, "xor");
    // The two shapes share the square from 90,90 to 100,100. Xor drops it from both, so it is
    // taken off twice: 9,700 + 900 - 200 = 10,400.
    EXPECT_EQ(AreaOf(both), AreaOf(plate) + 30 * 30 - 2 * 10 * 10);

    // This corner is untouched by hole and patch, so whatever bands the plate was split into, the
    // result has to come out as one piece.
    plate.Intersect(RECT { 0, 0, 10, 10 });
    EXPECT_EQ(plate.Complexity(), SIMPLEREGION);
    EXPECT_EQ(Describe(plate.Bounds()), "0,0,10,10");
    EXPECT_TRUE(plate.SameArea(plat::Region(RECT { 0, 0, 10, 10 })));
}

TEST(Region, AGridOfCellsBecomesOneRectangleHoweverItIsBuilt)
{
    // Gives 6,400 cells of one pixel, half of which are the 3,200 of one colour.
    constexpr int Side = 80;
    const RECT whole { 0, 0, Side, Side };
    std::vector<RECT> rowOrder;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            rowOrder.push_back(RECT { x, y, x + 1, y + 1 });
    auto columnOrder = rowOrder;
    // The left edge decides first and the top edge breaks ties, so the cells run down each column
    // before moving to the next.
    std::sort(columnOrder.begin(), columnOrder.end(), [](const RECT& a, const RECT& b) { return a.left != b.left ? a.left < b.left : a.top < b.top; });
    auto reversed = rowOrder;
    std::reverse(reversed.begin(), reversed.end());
    auto shuffled = rowOrder;
    // The fixed seed makes the order the same on every run with the same standard library, so a
    // failure can be repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(17));
    // One colour of a checkerboard first, then the other: half way the region is 3,200 pieces.
    auto checkerboard = rowOrder;
    // The stable form keeps each colour in row order, so the second half fills the gaps of the
    // first from top to bottom.
    std::stable_partition(checkerboard.begin(), checkerboard.end(), [](const RECT& rc) { return (rc.left + rc.top) % 2 == 0; });

    // The returned function holds only a reference to the cells. The vectors passed in must
    // therefore outlive the table of cases, as the locals of this test do.
    auto addAll = [](const std::vector<RECT>& cells) {
        return [&cells](plat::Region& region) {
            for (const RECT& cell : cells)
                region.Add(cell);
        };
    };
    // Cells of one colour meet only at their corners, never along an edge, so each must stay a
    // piece of its own. The cases below reuse this region as an operand.
    plat::Region black;
    for (const RECT& cell : rowOrder)
        if ((cell.left + cell.top) % 2 == 0)
            black.Add(cell);
    ASSERT_EQ(black.Rects().size(), 3200u) << "a checkerboard has no two cells to merge";
    struct Case {
        const char* name;
        std::function<void(plat::Region&)> build;
    };
    const Case cases[] = {
        { "cells by rows", addAll(rowOrder) },
        { "cells by columns", addAll(columnOrder) },
        { "cells from the last", addAll(reversed) },
        { "cells shuffled", addAll(shuffled) },
        { "one colour of a checkerboard, then the other", addAll(checkerboard) },
        { "a larger plate with every cell around the grid taken away",
            [&](plat::Region& region) {
                region.Set(RECT { -1, -1, Side + 1, Side + 1 });
                // Walks all four sides of the one-pixel frame at once. Each corner comes up twice,
                // for example -1,-1 in the first and third rectangle when i is -1, so subtracting
                // something already gone has to change nothing.
                for (int i = -1; i <= Side; ++i)
                    for (const RECT& cell : { RECT { i, -1, i + 1, 0 }, RECT { i, Side, i + 1, Side + 1 }, RECT { -1, i, 0, i + 1 }, RECT { Side, i, Side + 1, i + 1 } })
                        region.Subtract(cell);
            } },
        { "the whole less one colour, joined again with that colour",
            [&](plat::Region& region) {
                region.Set(whole);
                region.Subtract(black);
                region.Add(black);
            } },
        { "the two colours by xor",
            [&](plat::Region& region) {
                // White is the exact complement of black within the grid. As the two share no
                // pixel, xor has to act as a plain union here.
                plat::Region white(whole);
                white.Subtract(black);
                region = black;
                region.Xor(white);
            } },
        { "every cell taken away from the whole, then the whole less nothing",
            [&](plat::Region& region) {
                // Checks both ends of subtraction: taking away the last cell must leave a truly
                // empty region, and an empty operand must leave the whole as it was.
                plat::Region emptied(whole);
                for (const RECT& cell : columnOrder)
                    emptied.Subtract(cell);
                EXPECT_TRUE(emptied.IsEmpty());
                region.Set(whole);
                region.Subtract(emptied);
            } },
        { "cells shifted in from elsewhere",
            [&](plat::Region& region) {
                // The cells are joined at x from 1000 and y from -1000, so merging is exercised at
                // negative coordinates before one Offset brings the result back.
                for (const RECT& cell : reversed)
                    region.Add(plat::OffsetRectBy(cell, 1000, -1000));
                region.Offset(-1000, 1000);
            } },
    };
    for (const Case& c : cases) {
        plat::Region region;
        c.build(region);
        // Fatal, because the next line reads the first piece and an empty region would have none.
        ASSERT_EQ(region.Rects().size(), 1u) << c.name;
        EXPECT_EQ(Describe(region.Rects()[0]), "0,0,80,80") << c.name;
        EXPECT_EQ(region.Complexity(), SIMPLEREGION) << c.name;
    }
}

// Random sequences of every operation on a small plate, checked against a pixel map after each
// step: the region covers exactly the pixels the map says, its pieces are in the banded form, and
// a region built cell by cell from the map has the very same pieces.
TEST(Region, RandomOperationsMatchAPixelMapAndStayCanonical)
{
    // Static, so the paint lambda can use it without capturing anything.
    static constexpr int Side = 24;
    using PixelMap = std::vector<bool>;
    // Applies the change to each map pixel inside the rectangle: it receives the old value and
    // returns the new one. The loops are cut to the map's bounds, and pixel x,y is stored at y *
    // Side + x.
    auto paint = [](PixelMap& map, const RECT& rc, const std::function<bool(bool)>& change) {
        for (int y = std::max<LONG>(rc.top, 0); y < std::min<LONG>(rc.bottom, Side); ++y)
            for (int x = std::max<LONG>(rc.left, 0); x < std::min<LONG>(rc.right, Side); ++x)
                map[static_cast<std::size_t>(y * Side + x)] = change(map[static_cast<std::size_t>(y * Side + x)]);
    };
    std::mt19937 random(2024);
    auto randomRect = [&random]() {
        // Both ends are included, so 24 can be drawn and rectangles reach the right and bottom
        // edges of the plate. Two equal numbers give an empty rectangle, which paints nothing and
        // must likewise do nothing to a region.
        std::uniform_int_distribution<int> coordinate(0, Side);
        // The four numbers are separate declarations, drawn from left to right. As arguments of
        // one call their order would be left to the compiler.
        const int x1 = coordinate(random), x2 = coordinate(random), y1 = coordinate(random), y2 = coordinate(random);
        return plat::NormalisedRect(x1, y1, x2, y2);
    };
    // A region of a few random rectangles, and its map.
    auto randomRegion = [&](plat::Region& region, PixelMap& map) {
        // Region and map are both emptied first and then get the same rectangles, so they agree
        // when the caller starts using them.
        region.Clear();
        map.assign(Side * Side, false);
        for (int i = std::uniform_int_distribution<int>(1, 5)(random); i > 0; --i) {
            const RECT rc = randomRect();
            region.Add(rc);
            paint(map, rc, [](bool) { return true; });
        }
    };
    // The region operations and the rule each follows pixel by pixel.
    struct Combination {
        const char* name;
        // The lambdas in the table capture nothing, which is what allows them to be stored as
        // plain function pointers.
        void (*apply)(plat::Region&, const plat::Region&);
        bool (*keeps)(bool, bool);
    };
    // The order matters: operations 3 to 6 of the switch below pick their entry by operation - 3,
    // so 4 selects the subtraction.
    const Combination combinations[] = {
        { "add region", [](plat::Region& r, const plat::Region& o) { r.Add(o); }, [](bool a, bool b) { return a || b; } },
        { "subtract region", [](plat::Region& r, const plat::Region& o) { r.Subtract(o); }, [](bool a, bool b) { return a && !b; } },
        { "intersect region", [](plat::Region& r, const plat::Region& o) { r.Intersect(o); }, [](bool a, bool b) { return a && b; } },
        { "xor region", [](plat::Region& r, const plat::Region& o) { r.Xor(o); }, [](bool a, bool b) { return a != b; } },
    };
    for (int run = 0; run < 40; ++run) {
        // Region and map live for the whole run of 25 steps. Each step works on the result of the
        // one before, so damage done by one operation is carried into the next.
        plat::Region region;
        PixelMap map;
        randomRegion(region, map);
        for (int step = 0; step < 25; ++step) {
            plat::Region other;
            PixelMap otherMap;
            // The operands are drawn whether or not the chosen operation uses them.
            randomRegion(other, otherMap);
            const RECT rc = randomRect();
            std::string name = "run " + std::to_string(run) + " step " + std::to_string(step) + ": ";
            // Yields 0 to 7 inclusive: 0 to 2 take the rectangle, 3 to 6 the other region, and 7
            // falls to the default case.
            const int operation = std::uniform_int_distribution<int>(0, 7)(random);
            switch (operation) {
            case 0:
                name += "add rect " + Describe(rc);
                region.Add(rc);
                paint(map, rc, [](bool) { return true; });
                break;
            case 1:
                name += "subtract rect " + Describe(rc);
                region.Subtract(rc);
                paint(map, rc, [](bool) { return false; });
                break;
            case 2: {
                name += "intersect rect " + Describe(rc);
                region.Intersect(rc);
                // Painting can only reach pixels inside the rectangle, while an intersection
                // clears those outside it. The rectangle therefore gets a map of its own, and the
                // two are combined pixel by pixel.
                PixelMap inside(Side * Side, false);
                paint(inside, rc, [](bool) { return true; });
                for (std::size_t i = 0; i < map.size(); ++i)
                    map[i] = map[i] && inside[i];
                break;
            }
            case 3:
            case 4:
            case 5:
            case 6: {
                const Combination& combination = combinations[operation - 3];
                name += combination.name;
                combination.apply(region, other);
                for (std::size_t i = 0; i < map.size(); ++i)
                    map[i] = combination.keeps(map[i], otherMap[i]);
                break;
            }
            default:
                // Out and back again, through negative coordinates.
                name += "offset out and back";
                // A piece starting at column 3 passes through column -4 on the way. The map is
                // left alone because the two moves cancel out.
                region.Offset(-7, 5);
                region.Offset(7, -5);
                break;
            }
            ExpectCanonical(region, name);
            // Rebuilt from the map alone, independent of the operations that led here, so it
            // serves as the reference for the pieces as well as for the area.
            plat::Region fromCells;
            long long pixels = 0;
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x) {
                    const bool set = map[static_cast<std::size_t>(y * Side + x)];
                    ASSERT_EQ(region.Contains(POINT { x, y }), set) << name << " at " << x << "," << y;
                    if (set) {
                        fromCells.Add(RECT { x, y, x + 1, y + 1 });
                        ++pixels;
                    }
                }
            // The probes above look only at pixels 0 to 23 in each direction. Since those all
            // match, an area that differs can only come from a piece beyond the plate or from a
            // pixel counted twice.
            ASSERT_EQ(AreaOf(region), pixels) << name << ": pieces lie outside the plate or overlap";
            ASSERT_TRUE(region.SameArea(fromCells)) << name << ": one area, two forms";
        }
    }
}

TEST(Region, PiecesPushedAgainstTheCoordinateBoundStayCanonical)
{
    // Two bands whose right-hand columns differ only past the bound: pushed right until both
    // columns end at the bound, they hold the same columns and become one band.
    plat::Region region(RECT { 0, 0, 10, 10 });
    region.Add(RECT { 20, 0, 30, 10 });
    region.Add(RECT { 0, 10, 10, 20 });
    region.Add(RECT { 20, 10, 40, 20 });
    ASSERT_EQ(region.Rects().size(), 4u);
    // With the bound at 1 << 28, the right-hand columns now start 5 before it and would end 5 and
    // 15 past it. Both are cut at the bound, so the bands become equal and merging has to happen
    // again after the move.
    region.Offset((1 << 28) - 25, 0);
    ExpectCanonical(region, "pushed right");
    EXPECT_EQ(region.Rects().size(), 2u);
    // The distance is the largest an int holds, so the sum of edge and distance must not wrap
    // round to a negative coordinate.
    region.Offset(INT_MAX, INT_MAX);
    EXPECT_TRUE(region.IsEmpty()) << "wholly past the bound, nothing is left";
}

TEST(Region, CombineRgnAndBoxes)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so the destination is created first, empty, and
    // reused by every case.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    RECT box {};
    struct Case {
        const char* name;
        int mode;
        int complexity;
        const char* box;
    };
    // The two squares share 5,5 to 10,10. For xor and difference the box hides the missing part:
    // the difference is an L whose box is still all of the first square. The difference has to
    // stay last, since the point test after the loop looks at what it left in result.
    const Case cases[] = {
        { "copy", RGN_COPY, SIMPLEREGION, "0,0,10,10" },
        { "and", RGN_AND, SIMPLEREGION, "5,5,10,10" },
        { "or", RGN_OR, COMPLEXREGION, "0,0,15,15" },
        { "xor", RGN_XOR, COMPLEXREGION, "0,0,15,15" },
        { "diff", RGN_DIFF, COMPLEXREGION, "0,0,10,10" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.complexity) << c.name;
        EXPECT_EQ(GetRgnBox(result, &box), c.complexity) << c.name;
        EXPECT_EQ(Describe(box), c.box) << c.name;
    }
    EXPECT_FALSE(PtInRegion(result, 7, 7)) << "the difference leaves the common part out";

    // A result that is one rectangle is simple, however its pieces fell.
    struct Joined {
        const char* name;
        RECT first, cut, second;
        int mode;
        const char* box;
    };
    // In the last case the cut turns 0,0,10,20 into an L. The second rectangle is exactly the
    // missing corner, so nothing overlaps and xor fills it in.
    const Joined joined[] = {
        { "side by side", { 0, 0, 10, 10 }, {}, { 10, 0, 20, 10 }, RGN_OR, "0,0,20,10" },
        { "overlapping into a taller one", { 0, 0, 10, 10 }, {}, { 0, 5, 10, 20 }, RGN_OR, "0,0,10,20" },
        { "an L and its missing corner", { 0, 0, 10, 20 }, { 5, 10, 10, 20 }, { 5, 10, 10, 20 }, RGN_XOR, "0,0,10,20" },
    };
    for (const Joined& c : joined) {
        HRGN first = CreateRectRgnIndirect(&c.first);
        HRGN cut = CreateRectRgnIndirect(&c.cut);
        HRGN second = CreateRectRgnIndirect(&c.second);
        CombineRgn(first, first, cut, RGN_DIFF);
        EXPECT_EQ(CombineRgn(result, first, second, c.mode), SIMPLEREGION) << c.name;
        EXPECT_EQ(GetRgnBox(result, &box), SIMPLEREGION) << c.name;
        EXPECT_EQ(Describe(box), c.box) << c.name;
        for (HRGN region : { first, cut, second })
            DeleteObject(region);
    }
    // From here on, a holds the union and not its first square.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION) << "the destination may be an operand";
    // The corners are given in the wrong order, and the box read back shows them sorted.
    EXPECT_TRUE(SetRectRgn(a, 3, 3, 1, 1));
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_EQ(Describe(box), "1,1,3,3");
    // Even a copy, which needs just one source, fails when that source is null.
    EXPECT_EQ(CombineRgn(result, nullptr, b, RGN_COPY), ERROR);
    EXPECT_EQ(GetObjectType(a), OBJ_REGION);
    for (HRGN region : { a, b, result })
        DeleteObject(region);
}

TEST(ClipRegion, TheDcKeepsACopyAndNullUnclips)
{
    plat::InitialiseScreen(640, 480);
    HDC dc = GetDC(nullptr);
    HRGN region = CreateRectRgn(10, 10, 20, 20);
    HRGN second = CreateRectRgn(30, 10, 40, 20);
    // The result is two separate squares with columns 20 to 30 free between them, so a clip that
    // used only the bounding box would be noticed.
    CombineRgn(region, region, second, RGN_OR);
    EXPECT_EQ(SelectClipRgn(dc, region), COMPLEXREGION);
    // Changing or deleting the region afterwards changes nothing in the DC.
    SetRectRgn(region, 0, 0, 1, 1);
    DeleteObject(region);
    // Covers the whole screen, so which pixels turn white depends on the clip alone.
    const RECT everything { 0, 0, 640, 480 };
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(ScreenPixel(10, 10), White);
    EXPECT_EQ(ScreenPixel(35, 15), White);
    EXPECT_EQ(ScreenPixel(25, 15), Black) << "the gap between the two pieces stays";
    EXPECT_EQ(ScreenPixel(0, 0), Black);
    RECT box {};
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    // The clip box spans both pieces and the gap between them, although the gap itself is not
    // painted.
    EXPECT_EQ(Describe(box), "10,10,40,20");

    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(ScreenPixel(25, 15), White);
    ReleaseDC(nullptr, dc);
    DeleteObject(second);
}

// Fill asks for a new DC each time, so it draws with the clipping that the windows' places, styles
// and regions give at that moment. Its rectangle is far larger than any window here, which leaves
// the clip as the one thing that decides what is painted.
class WindowClip : public zqtest::PlatformTest {
protected:
    void Fill(HWND hwnd, COLORREF colour)
    {
        HDC dc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT everything { -1000, -1000, 1000, 1000 };
        FillRect(dc, &everything, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
    }
};

TEST_F(WindowClip, ADcNeverPaintsOverItsParentsEdgeOrAWindowAbove)
{
    plat::InitialiseScreen(640, 480);
    HWND page = TopLevel(100, 100, 200, 200);
    // Child positions are relative to the parent, so the panel lies at 250 to 350 on the screen
    // while the page ends at 300.
    HWND panel = Child(page, 1, 150, 150, 100, 100);
    HWND popup = TopLevel(120, 120, 40, 40);
    ASSERT_TRUE(page && panel && popup);

    Fill(panel, RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(260, 260), White) << "inside the panel and the page";
    EXPECT_EQ(ScreenPixel(300, 260), Black) << "past the page's right edge the panel is cut off";
    Fill(page, RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(130, 130), Black) << "the pop-up above the page is never painted over";
    EXPECT_EQ(ScreenPixel(170, 130), 249);

    // Moving the pop-up away, or hiding it, opens the area up for the page's next drawing.
    SetWindowPos(popup, nullptr, 400, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // Taken while the pop-up is still shown and used only after it has been hidden. It also stays
    // open while Fill uses a DC of its own for the same window.
    HDC dc = GetDC(page);
    Fill(page, RGB(0, 0, 255));
    EXPECT_EQ(ScreenPixel(130, 130), 252) << "the old place of the pop-up belongs to the page again";
    EXPECT_EQ(ScreenPixel(410, 10), Black) << "and the new place is cut out";
    ShowWindow(popup, SW_HIDE);
    // A DC handed out before the change follows it too.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // In client coordinates this reaches far beyond the page, whose last screen pixel is 299,299.
    const RECT all { 0, 0, 640, 480 };
    FillRect(dc, &all, white);
    ReleaseDC(page, dc);
    EXPECT_EQ(ScreenPixel(299, 299), White);
    EXPECT_EQ(ScreenPixel(300, 300), Black);
    DeleteObject(white);
}

TEST_F(WindowClip, ExcludingFromNoClipStartsFromTheWholeClientArea)
{
    plat::InitialiseScreen(640, 480);
    HWND page = TopLevel(0, 0, 100, 100);
    // The pop-up covers the page's whole right half, so what shows of the page is its left half.
    HWND popup = TopLevel(50, 0, 100, 100);
    ASSERT_TRUE(page && popup);
    HDC dc = GetDC(page);
    // The clip must become the whole client area less the small square, not the visible left half
    // less the square. The call has to come before the pop-up is hidden, or the two would be the
    // same.
    EXPECT_EQ(ExcludeClipRect(dc, 0, 0, 10, 10), COMPLEXREGION);
    ShowWindow(popup, SW_HIDE);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all { 0, 0, 100, 100 };
    FillRect(dc, &all, white);
    EXPECT_EQ(ScreenPixel(5, 5), Black) << "the excluded rectangle";
    EXPECT_EQ(ScreenPixel(20, 5), White);
    // Had the exclusion started from what was visible at the time, this pixel would still be
    // black.
    EXPECT_EQ(ScreenPixel(80, 50), White) << "the half the pop-up hid is the page's again";
    ReleaseDC(page, dc);
    DeleteObject(white);
}

TEST_F(WindowClip, RegionsSpanningTheWholeCoordinateRangeClipWithoutOverflow)
{
    plat::InitialiseScreen(640, 480);
    HWND page = TopLevel(100, 100, 100, 100);
    ASSERT_TRUE(page);
    // The width of this region, INT_MAX - INT_MIN, does not fit an int, and moving its edges by
    // the page's offset of 100 would overflow too.
    HRGN everything = CreateRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    HRGN same = CreateRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_TRUE(EqualRgn(everything, same));
    // The window DC moves the region to the window's place on the screen.
    HDC dc = GetDC(page);
    EXPECT_EQ(SelectClipRgn(dc, everything), SIMPLEREGION);
    Fill(page, RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(100, 100), White);
    EXPECT_EQ(ScreenPixel(99, 99), Black);
    // Moved as far as an int goes, the region leaves the coordinate range; nothing overflows.
    EXPECT_EQ(OffsetRgn(everything, 1000, 1000), SIMPLEREGION);
    // Whether anything of the region is left does not matter here, only that the call succeeds.
    EXPECT_NE(OffsetRgn(everything, INT_MAX, INT_MAX), ERROR);
    EXPECT_NE(OffsetRgn(everything, INT_MIN, INT_MIN), ERROR);
    ReleaseDC(page, dc);
    for (HRGN region : { everything, same })
        DeleteObject(region);
}

TEST_F(WindowClip, ClipChildrenAndClipSiblingsFollowTheStyles)
{
    plat::InitialiseScreen(640, 480);
    HWND parent = TopLevel(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND below = Child(parent, 1, 0, 0, 100, 100);
    // The children overlap from 50,50 to 100,100, which is why 60,60 is the pixel to watch, while
    // 10,10 belongs to the first child alone.
    HWND above = Child(parent, 2, 50, 50, 100, 100);
    ASSERT_TRUE(parent && below && above);
    // Children are created on top, so `above` is over `below`.
    Fill(parent, RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(10, 10), Black) << "a parent that clips its children leaves them alone";
    EXPECT_EQ(ScreenPixel(190, 10), 249);

    Fill(below, RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(60, 60), White) << "without WS_CLIPSIBLINGS a child draws over a sibling";
    // The old style is read and one bit added, since writing the bit alone would drop the others,
    // such as the child and visible styles.
    SetWindowLongPtrA(below, GWL_STYLE, GetWindowLongPtrA(below, GWL_STYLE) | WS_CLIPSIBLINGS);
    // The upper child is repainted first because the fill before this left the overlap white. With
    // blue there, a further white fill shows whether it was kept out.
    Fill(above, RGB(0, 0, 255));
    Fill(below, RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(60, 60), 252) << "with it the sibling above is cut out";
    EXPECT_EQ(ScreenPixel(10, 10), White);
}

// A child laid over its parent with a window region: it draws and takes the mouse only inside the
// region, a sibling above it is cut out of it by its region alone, the region is the window's
// once given, and null gives it its whole rectangle back.
TEST_F(WindowClip, AWindowRegionShapesWhatAWindowShowsAndWhereItTakesTheMouse)
{
    plat::InitialiseScreen(640, 480);
    HWND parent = TopLevel(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND video = Child(parent, 1, 20, 20, 100, 100);
    ASSERT_TRUE(parent && video);
    // The child less a square at its right: a shape of several pieces.
    HRGN shape = CreateRectRgn(0, 0, 100, 100);
    // Region coordinates count from the window's own corner. With the child at 20,20, the hole
    // covers columns 80 to 120 and rows 50 to 80 of the screen.
    HRGN hole = CreateRectRgn(60, 30, 100, 60);
    ASSERT_EQ(CombineRgn(shape, shape, hole, RGN_DIFF), COMPLEXREGION);
    DeleteObject(hole);
    // On success the region belongs to the window, so the test must not use or free the handle
    // afterwards.
    ASSERT_NE(SetWindowRgn(video, shape, FALSE), 0);
    EXPECT_EQ(DeleteObject(shape), FALSE) << "the window owns the region";
    Fill(parent, RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(90, 60), 249) << "a parent that clips its children draws where the child's region is not";
    EXPECT_EQ(ScreenPixel(30, 30), Black) << "and leaves the region to the child";
    // Drawn after the red fill, so red that remains in the hole shows that the child's own drawing
    // was kept out of it.
    Fill(video, RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(30, 30), White);
    EXPECT_EQ(ScreenPixel(79, 49), White) << "the last column left of the hole";
    EXPECT_EQ(ScreenPixel(80, 50), 249) << "the hole shows the parent";
    EXPECT_EQ(ScreenPixel(90, 90), White) << "below the hole the child shows again";

    struct Case {
        const char* name;
        POINT pt;
        HWND expected;
    };
    const Case cases[] = {
        { "inside the region", { 30, 30 }, video },
        { "in the hole", { 90, 60 }, parent },
        { "below the hole", { 90, 90 }, video },
    };
    // The parent's client area starts at 0,0 of the screen, so one point serves both calls
    // although the first takes screen coordinates and the second the parent's. In the hole no
    // child is hit, and both answer with the parent itself.
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.name;
        EXPECT_EQ(ChildWindowFromPoint(parent, c.pt), c.expected) << c.name;
    }

    // A sibling below the shaped child that clips its siblings loses only the region's pixels.
    HWND below = Child(parent, 2, 0, 0, 200, 200);
    ASSERT_NE(below, nullptr);
    // A new child starts on top, so it has to be sent to the bottom before the shaped child can be
    // a sibling above it.
    SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Without this style the fill would cover the shaped child as well.
    SetWindowLongPtrA(below, GWL_STYLE, GetWindowLongPtrA(below, GWL_STYLE) | WS_CLIPSIBLINGS);
    Fill(below, RGB(0, 0, 255));
    EXPECT_EQ(ScreenPixel(90, 60), 252) << "the hole is the sibling's";
    EXPECT_EQ(ScreenPixel(30, 30), White) << "the region is not";

    EXPECT_NE(SetWindowRgn(video, nullptr, FALSE), 0);
    Fill(video, RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(90, 60), White) << "the whole rectangle again";
    EXPECT_EQ(WindowFromPoint(POINT { 90, 60 }), video);
    // With redraw, the parent repaints what the shown child stops covering, and the child itself.
    ValidateRect(parent, nullptr);
    // With both windows validated, the update areas read below can come only from the SetWindowRgn
    // call that follows.
    ValidateRect(video, nullptr);
    // The new region is passed straight in and not kept, as the window takes it over.
    ASSERT_NE(SetWindowRgn(video, CreateRectRgn(0, 0, 50, 50), TRUE), 0);
    RECT update {};
    EXPECT_TRUE(GetUpdateRect(parent, &update, FALSE));
    // The window shrinks from 100 by 100 to 50 by 50, which uncovers an L-shaped area. The box of
    // that L is still the child's whole old rectangle, in the parent's coordinates.
    EXPECT_EQ(Describe(update), "20,20,120,120");
    EXPECT_TRUE(GetUpdateRect(video, &update, FALSE));
    // A number that is no handle must be turned down with 0, not followed as a pointer.
    EXPECT_EQ(SetWindowRgn(video, reinterpret_cast<HRGN>(static_cast<std::uintptr_t>(0x1234)), FALSE), 0) << "no region";
    EXPECT_EQ(SetWindowRgn(nullptr, nullptr, FALSE), 0) << "no window";
}

TEST_F(WindowClip, TheUpdateRegionRepaintsOnlyItsPieces)
{
    plat::InitialiseScreen(640, 480);
    HWND hwnd = TopLevel(0, 0, 100, 100);
    ASSERT_NE(hwnd, nullptr);
    // Clears any update area left from creating the window, so only the two squares below are
    // pending.
    ValidateRect(hwnd, nullptr);
    const RECT first { 0, 0, 10, 10 };
    const RECT second { 50, 50, 60, 60 };
    InvalidateRect(hwnd, &first, FALSE);
    InvalidateRect(hwnd, &second, FALSE);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    // Copies the pending area into the existing region without ending it. This copy of the two
    // squares is used again after the painting.
    EXPECT_EQ(GetUpdateRgn(hwnd, update, FALSE), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(update, 30, 30)) << "the space between two invalid areas is not invalid";
    RECT box {};
    GetUpdateRect(hwnd, &box, FALSE);
    EXPECT_EQ(Describe(box), "0,0,60,60");

    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(hwnd, &paint);
    // The paint rectangle is only the box around both squares. The DC's clip keeps to the pieces,
    // which the untouched pixel at 30,30 shows below.
    EXPECT_EQ(Describe(paint.rcPaint), "0,0,60,60");
    const RECT all { 0, 0, 100, 100 };
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(hwnd, &paint);
    EXPECT_EQ(ScreenPixel(5, 5), White);
    EXPECT_EQ(ScreenPixel(55, 55), White);
    EXPECT_EQ(ScreenPixel(30, 30), Black);

    InvalidateRect(hwnd, &all, FALSE);
    // Validates just the two squares copied before BeginPaint, leaving the invalid client area
    // with two holes. The next call then overwrites update with what remains, so the point tests
    // after it look at the rest and no longer at the squares.
    ValidateRgn(hwnd, update);
    EXPECT_EQ(GetUpdateRgn(hwnd, update, FALSE), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(update, 30, 30));
    EXPECT_FALSE(PtInRegion(update, 5, 5));
    DeleteObject(update);
}
