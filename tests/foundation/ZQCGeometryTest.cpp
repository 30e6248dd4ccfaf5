// Rectangles: inclusive edges, 16-bit storage with 32-bit widths, intersection and union.
#include "foundation/ZQCGeometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the four edges one by one, so a failure shows which edge is wrong and the name tells
// which step produced it.
void ExpectEdges(const ZQCRect& rc, int left, int top, int right, int bottom, const char* name)
{
    EXPECT_EQ(rc.m_Left, left) << name;
    EXPECT_EQ(rc.m_Top, top) << name;
    EXPECT_EQ(rc.m_Right, right) << name;
    EXPECT_EQ(rc.m_Bottom, bottom) << name;
}

}

TEST(ZQCRect, ContainsIncludesAllFourEdges)
{
    struct Case { const char* name; ZQCPoint pt; bool inside; };
    const ZQCRect rc(10, 10, 20, 20);
    const Case cases[] = {
        { "top-left corner", { 10, 10 }, true },    { "bottom-right corner", { 20, 20 }, true },
        { "left edge", { 10, 15 }, true },          { "right edge", { 20, 15 }, true },
        { "top edge", { 15, 10 }, true },           { "bottom edge", { 15, 20 }, true },
        { "one beyond right", { 21, 15 }, false },  { "one beyond bottom", { 15, 21 }, false },
        { "one before left", { 9, 15 }, false },    { "one above top", { 15, 9 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(rc.Contains(c.pt)), c.inside) << c.name;
    EXPECT_TRUE(ZQCRect(-20, -20, -10, -10).Contains(ZQCPoint(-15, -10))) << "edges compare signed";
}

TEST(ZQCRect, IntersectsCountsTouchingEdges)
{
    struct Case { const char* name; ZQCRect other; bool meets; };
    const ZQCRect rc(10, 10, 20, 20);
    const Case cases[] = {
        { "shares the right edge", { 20, 12, 30, 18 }, true },
        { "shares the left edge", { 0, 12, 10, 18 }, true },
        { "shares the bottom-right corner", { 20, 20, 30, 30 }, true },
        { "one pixel right", { 21, 12, 30, 18 }, false },
        { "one pixel below", { 12, 21, 18, 30 }, false },
        { "inside", { 12, 12, 18, 18 }, true },
        { "around", { 0, 0, 30, 30 }, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(rc.Intersects(c.other)), c.meets) << c.name;
        // Meeting is symmetric, so each case is asked from both sides with the same expected
        // answer.
        EXPECT_EQ(static_cast<bool>(c.other.Intersects(rc)), c.meets) << c.name << " (swapped)";
    }
}

TEST(ZQCRect, IntersectTakesTheCommonPartOrZero)
{
    ZQCRect a(0, 0, 20, 20);
    // The larger of the left and top edges and the smaller of the right and bottom ones remain:
    // 10, 5, 20, 15.
    a.Intersect(ZQCRect(10, 5, 30, 15));
    ExpectEdges(a, 10, 5, 20, 15, "overlap");

    ZQCRect b(0, 0, 10, 10);
    // One shared corner still counts as meeting, so the edges are kept instead of zeroed, yet the
    // result is empty because its left is not below its right.
    b.Intersect(ZQCRect(10, 10, 20, 20));
    ExpectEdges(b, 10, 10, 10, 10, "touching corner");
    EXPECT_TRUE(b.IsEmpty());

    ZQCRect c(0, 0, 10, 10);
    // Left would be 11 and right 10, so nothing is common and all four edges become 0.
    c.Intersect(ZQCRect(11, 0, 20, 10));
    ExpectEdges(c, 0, 0, 0, 0, "apart");
}

TEST(ZQCRect, UnionOfAnEmptyRectangleIsTheOther)
{
    ZQCRect empty;
    empty.Union(ZQCRect(5, 6, 7, 8));
    ExpectEdges(empty, 5, 6, 7, 8, "empty becomes the other");

    ZQCRect a(10, 10, 20, 20);
    a.Union(ZQCRect(0, 15, 12, 30));
    ExpectEdges(a, 0, 10, 20, 30, "grows");

    ZQCRect b(10, 10, 20, 20);
    // Only the receiver is treated specially when empty. An empty argument at the origin still
    // pulls left and top down to 0, so callers must skip empty rectangles themselves if they don't
    // want that.
    b.Union(ZQCRect(0, 0, 0, 0));
    ExpectEdges(b, 0, 0, 20, 20, "an empty other still counts its edges");

    b.SetEmpty();
    ExpectEdges(b, 0, 0, 0, 0, "SetEmpty");
}

TEST(ZQCRect, IsEmptyUnlessLeftBelowRightAndTopBelowBottom)
{
    EXPECT_FALSE(ZQCRect(0, 0, 1, 1).IsEmpty());
    EXPECT_TRUE(ZQCRect(0, 0, 0, 5).IsEmpty());
    EXPECT_TRUE(ZQCRect(0, 0, 5, 0).IsEmpty());
    // Left 5 lies beyond right 0, which makes it empty although top and bottom are in order.
    EXPECT_TRUE(ZQCRect(5, 5, 0, 10).IsEmpty());
}

TEST(ZQCRect, EdgesWrapIn16BitsButWidthsDoNot)
{
    ZQCRect rc(0, 0, 32767, 10);
    // 32767 + 1 doesn't fit in a signed 16-bit edge and becomes -32768, which leaves right below
    // left.
    rc.Offset(1, 0);
    ExpectEdges(rc, 1, 0, -32768, 10, "Offset wraps");

    // 70000 - 65536 is 4464 and -70000 + 65536 is -4464, so values out of range are reduced, not
    // clamped.
    RECT big { 70000, -70000, 1, 2 };
    rc = big;
    ExpectEdges(rc, 4464, -4464, 1, 2, "RECT keeps the low 16 bits");

    // 60000 is beyond a signed 16-bit value, so the subtraction has to be done and returned in a
    // wider type.
    const ZQCRect wide(-30000, -30000, 30000, 30000);
    EXPECT_EQ(wide.Width(), 60000);
    EXPECT_EQ(wide.Height(), 60000);
    // Reversed edges give a negative extent, 10 - 20 and 5 - 20, with no clamping to zero.
    EXPECT_EQ(ZQCRect(20, 20, 10, 5).Width(), -10);
    EXPECT_EQ(ZQCRect(20, 20, 10, 5).Height(), -15);

    RECT out {};
    ZQCRect(-1, -2, 3, 4).GetRECT(out);
    EXPECT_EQ(out.left, -1);
    EXPECT_EQ(out.top, -2);
    EXPECT_EQ(out.right, 3);
    EXPECT_EQ(out.bottom, 4);

    ZQCRect moved(0, 0, 10, 10);
    moved.Offset(ZQCPoint(-5, 3));
    ExpectEdges(moved, -5, 3, 5, 13, "Offset by a point");
}

TEST(ZQCPoint, ComparesAndConverts)
{
    EXPECT_TRUE(ZQCPoint(1, 2) == ZQCPoint(1, 2));
    EXPECT_FALSE(ZQCPoint(1, 2) == ZQCPoint(2, 1));
    POINT pt {};
    ZQCPoint(-3, 40000).GetXY(pt);
    EXPECT_EQ(pt.x, -3);
    EXPECT_EQ(pt.y, 40000 - 65536) << "the 16-bit value is sign-extended";
    EXPECT_TRUE(ZQCSize(1, 2) != ZQCSize(1, 3));
    // The size is the plain difference, 5 - 1 and 9 - 2, with nothing added for the edges that
    // Contains counts as inside.
    EXPECT_TRUE(ZQCRect(1, 2, 5, 9).GetSize() == ZQCSize(4, 7));
}
