// The scrollable base: its range and clamped position, steps that never wrap round, the mapping
// between positions and pixels (the minimum included, no zero divisor, no 32-bit overflow), its
// record, the page opening's link to scrollable objects only, and links cleared when either
// object of a pair goes.
#include "foundation/ZQCBinaryStream.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCScrollable.h"
#include "tests/support/ObjectBench.h"
#include "tools/writers/ScrollableWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace zqtest {
namespace {

// Drives the scrollable base through a small subclass, first as bare objects on the stack and
// then, under a fixture, as objects placed on a page's panel. The table tests build a fresh object
// for each row, so no row depends on the one before it. They set the range ahead of the position,
// because a position is clamped against the range in force when it is set. The link tests place
// their objects and give them ids before OnPageOpened runs, since that call looks the partner up
// by id.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// The base with its numbers open to the test.
class OpenScrollable : public ZQCScrollable {
public:
    void SetPixelLength(std::int32_t length) { m_PixelLength = length; }
    void SetPageStep(std::int32_t step) { m_PageStep = step; }
    // Records only the wish for a link, as a flag and an id. The tests then call OnPageOpened,
    // which turns the id into an object pointer.
    void SetLinked(std::int32_t id)
    {
        m_Linked = true;
        m_LinkedId = id;
    }
    int positionChanges { 0 };
    // Counts notifications and does not call the base handler.
    ZQCBool OnPositionChanged() override
    {
        ++positionChanges;
        return true;
    }
};

TEST(Scrollable, RangesOfNoWidthCountAsOneAndPositionsStayInside)
{
    struct Case {
        const char* name;
        std::int32_t minimum, maximum, position;
        std::int32_t range, stored;
    };
    // The range size is maximum less minimum, held between 1 and the 32-bit maximum: 5 to 5 gives
    // 0 and counts as 1, 8 to 4 gives -4 and counts as 1. The order of clamping shows in the row 8
    // to 4: position 6 is first lowered to the maximum 4, then raised to the minimum 8. The other
    // order would end at 4.
    const Case cases[] = {
        { "equal ends", 5, 5, 9, 1, 5 },
        { "ten wide, below", 0, 10, -3, 10, 0 },
        { "ten wide, above", 0, 10, 12, 10, 10 },
        { "minimum above maximum wins", 8, 4, 6, 1, 8 },
        { "the whole 32-bit span saturates", kMin32, kMax32, 0, kMax32, 0 },
    };
    for (const Case& c : cases) {
        OpenScrollable object;
        object.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(object.GetRangeSize(), c.range) << c.name;
        object.SetPosition(c.position);
        EXPECT_EQ(object.GetPosition(), c.stored) << c.name;
        // One notification for both calls together, and a clamped position raises no second one.
        EXPECT_EQ(object.positionChanges, 1) << c.name;
    }
}

TEST(Scrollable, StepsStopAtTheEndsWhateverThePageStep)
{
    struct Case {
        const char* name;
        std::int32_t pageStep, start;
        // A member pointer lets each row pick its own step while the loop body stays the same.
        void (ZQCScrollable::*step)();
        std::int32_t expected;
    };
    // All rows run in the range 0 to 10. Paging back from 5 by the lowest step means 5 +
    // 2147483648 = 2147483653, which is past the 32-bit maximum, so the sum must be clamped before
    // it is narrowed. If it wrapped, it would turn negative and land on 0 instead of 10.
    const Case cases[] = {
        { "page forward", 4, 5, &ZQCScrollable::PageForward, 9 },
        { "page forward past the end", 4, 8, &ZQCScrollable::PageForward, 10 },
        { "page back past the start", 4, 2, &ZQCScrollable::PageBack, 0 },
        { "the lowest page step back does not wrap", kMin32, 5, &ZQCScrollable::PageBack, 10 },
        { "the lowest page step forward does not wrap", kMin32, 5, &ZQCScrollable::PageForward, 0 },
        { "the highest page step forward does not wrap", kMax32, 5, &ZQCScrollable::PageForward, 10 },
        { "a step back at the start", 1, 0, &ZQCScrollable::StepBack, 0 },
        { "a step forward at the end", 1, 10, &ZQCScrollable::StepForward, 10 },
        { "to the end", 1, 3, &ZQCScrollable::ScrollToEnd, 10 },
        { "to the start", 1, 3, &ZQCScrollable::ScrollToStart, 0 },
    };
    for (const Case& c : cases) {
        OpenScrollable object;
        object.SetRange(0, 10);
        object.SetPageStep(c.pageStep);
        object.SetPosition(c.start);
        (object.*c.step)();
        EXPECT_EQ(object.GetPosition(), c.expected) << c.name;
    }
}

TEST(Scrollable, PositionsAndPixelsMapThroughTheRangeFromTheMinimum)
{
    // Pixels are (position - minimum) * pixelLength / range size, rounded to nearest, and the way
    // back is the inverse. With range 3 and length 100, position 2 gives 66.7, so 67. Back, 33
    // pixels give 33 * 3 / 100 = 0.99, which must round to 1; cutting the fraction off would give
    // 0 and break the round trip.
    struct Case {
        const char* name;
        std::int32_t minimum, maximum, pixelLength;
        std::int32_t position, pixels;
    };
    // Each row holds in both directions.
    const Case cases[] = {
        { "a third rounds down", 0, 3, 100, 1, 33 },
        { "two thirds round up", 0, 3, 100, 2, 67 },
        { "the end is the whole length", 0, 3, 100, 3, 100 },
        { "the minimum shows the first pixel", 10, 13, 100, 10, 0 },
        { "a minimum above 0 reaches the end", 10, 13, 100, 13, 100 },
        { "a negative minimum", -4, 4, 80, 0, 40 },
    };
    for (const Case& c : cases) {
        OpenScrollable object;
        object.SetRange(c.minimum, c.maximum);
        object.SetPixelLength(c.pixelLength);
        EXPECT_EQ(object.PositionToPixels(c.position), c.pixels) << c.name;
        EXPECT_EQ(object.PixelsToPosition(c.pixels), c.position) << c.name;
    }
}

TEST(Scrollable, MappingsNeitherDivideByZeroNorWrap)
{
    OpenScrollable object;
    object.SetRange(0, 10);
    object.SetPixelLength(0);
    // 3 * 10 / 1 = 30, which also shows that the mapping does not clamp its result to the maximum
    // of 10.
    EXPECT_EQ(object.PixelsToPosition(3), 30) << "a pixel length of 0 counts as 1";
    object.SetPixelLength(-50);
    EXPECT_EQ(object.PixelsToPosition(3), 30) << "so does a negative one";

    object.SetRange(0, kMax32);
    object.SetPixelLength(kMax32);
    // The product of two 32-bit maxima needs 62 bits, so the multiplication must be done in a
    // wider type before the division brings it back.
    EXPECT_EQ(object.PositionToPixels(kMax32), kMax32);
    EXPECT_EQ(object.PixelsToPosition(kMax32), kMax32);
    object.SetRange(kMin32, kMax32);
    EXPECT_EQ(object.PositionToPixels(kMax32), kMax32) << "p - minimum is 2^32 - 1";
    object.SetRange(0, 1);
    // With a range size of 1 nothing divides the product back down, so the quotient lies outside
    // 32 bits and is held at the limit on its own side.
    EXPECT_EQ(object.PositionToPixels(kMax32), kMax32) << "a product past 64 bits saturates";
    EXPECT_EQ(object.PositionToPixels(kMin32), kMin32);
}

class Scrollables : public ObjectBench {
protected:
    // Hands the new object to the panel through Place and does not delete it here. Tests must not
    // use the returned reference once the object is removed from the panel.
    OpenScrollable& Make(std::int32_t id, std::int32_t minimum, std::int32_t maximum)
    {
        auto* object = new OpenScrollable;
        Place(object, zq::obj::ScrollBitmap);
        object->SetId(id);
        object->SetRange(minimum, maximum);
        return *object;
    }
};

TEST_F(Scrollables, TheRecordClampsTheStartPositionAndAShortOneFails)
{
    struct Case {
        const char* name;
        zq::writers::ScrollableSpec spec;
        std::int32_t position;
    };
    const Case cases[] = {
        { "inside", { .minimum = 0, .maximum = 10, .start = 4 }, 4 },
        { "above", { .minimum = 0, .maximum = 10, .start = 40 }, 10 },
        { "below", { .minimum = 2, .maximum = 10, .start = -1 }, 2 },
        { "the minimum wins", { .minimum = 8, .maximum = 4, .start = 6 }, 8 },
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = zq::writers::ScrollableRecord(c.spec);
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        OpenScrollable object;
        ASSERT_TRUE(object.ReadFromStore(reader, PanelOf(1), zq::obj::ScrollBitmap)) << c.name;
        EXPECT_EQ(object.GetPosition(), c.position) << c.name;
        // The start position keeps the record's raw value, so 40 stays 40 while the current
        // position is clamped to 10.
        EXPECT_EQ(object.GetStartPosition(), c.spec.start) << c.name;
        EXPECT_TRUE(object.TestStyle(ZQCDisplayObject::ResetResources)) << c.name;
        // The whole record must be consumed, or whatever is read next from the same stream would
        // begin at the wrong byte.
        EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size())) << c.name;
    }
    std::vector<std::uint8_t> bytes = zq::writers::ScrollableRecord({ .maximum = 10 });
    // Shortened before the reader is built, because the reader is given the length at
    // construction.
    bytes.resize(bytes.size() - 2);
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    OpenScrollable object;
    EXPECT_FALSE(object.ReadFromStore(reader, PanelOf(1), zq::obj::ScrollBitmap));
}

TEST_F(Scrollables, OpeningThePageLinksOnlyAScrollableObject)
{
    OpenScrollable& target = Make(5, 0, 40);
    target.SetPageStep(7);
    target.SetPosition(12);
    // The range 0 to 1 is deliberately unlike the target's: unless the target's range is taken
    // over first, position 12 would be clamped to 1.
    OpenScrollable& controller = Make(6, 0, 1);
    controller.SetLinked(5);
    (void)controller.OnPageOpened();
    EXPECT_EQ(controller.GetLinkedObject(), &target);
    EXPECT_EQ(target.GetController(), &controller);
    // Starts at -1 so that a GetRange that wrote nothing could not pass for a result.
    std::int32_t minimum = -1;
    std::int32_t maximum = -1;
    controller.GetRange(minimum, maximum);
    EXPECT_EQ(maximum, 40);
    EXPECT_EQ(controller.GetPageStep(), 7);
    EXPECT_EQ(controller.GetPosition(), 12) << "the controller starts where the target stands";

    // A bitmap has the id now: it is no scrollable, so nothing is linked.
    auto* bitmap = new ZQCBitmap;
    Place(bitmap, zq::obj::Bitmap);
    bitmap->SetId(9);
    OpenScrollable& lonely = Make(7, 0, 10);
    lonely.SetLinked(9);
    (void)lonely.OnPageOpened();
    EXPECT_EQ(lonely.GetLinkedObject(), nullptr);
    lonely.SetLinked(404);
    (void)lonely.OnPageOpened();
    EXPECT_EQ(lonely.GetLinkedObject(), nullptr) << "no object has the id";
}

TEST_F(Scrollables, APositionFromAnEarlierShowingWinsAndASelfLinkStaysInRange)
{
    OpenScrollable& object = Make(3, 0, 20);
    object.SetPosition(15);
    (void)object.OnPageOpened();
    // No start position was set here, so the 15 can only come from opening the page, which stores
    // the current position as the start.
    EXPECT_EQ(object.GetStartPosition(), 15);
    EXPECT_EQ(object.GetPosition(), 15);

    // The object's own id makes it both ends of the link, so position changes must still come to
    // an end.
    object.SetLinked(3);
    (void)object.OnPageOpened();
    EXPECT_EQ(object.GetController(), &object);
    EXPECT_EQ(object.GetPosition(), 15);
    object.ChangeRange(0, 8);
    // Sets the position to its own current value; after the range shrinks to 0 to 8, the old 15
    // must end at 8.
    object.SetPosition(object.GetPosition());
    EXPECT_EQ(object.GetPosition(), 8);
}

TEST_F(Scrollables, EitherObjectOfAPairGoingClearsTheOthersLink)
{
    OpenScrollable& target = Make(5, 0, 40);
    OpenScrollable& controller = Make(6, 0, 1);
    controller.LinkTo(&target);
    // Checked first, since the null check after the removal would prove nothing if the link had
    // never been made.
    ASSERT_EQ(target.GetController(), &controller);
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&controller));
    EXPECT_EQ(target.GetController(), nullptr);

    // The target has outlived its first controller and can be linked again, this time to be the
    // one that goes.
    OpenScrollable& second = Make(7, 0, 1);
    second.LinkTo(&target);
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&target));
    EXPECT_EQ(second.GetLinkedObject(), nullptr);
}

}
}
