// Scroll bitmaps on a page: the measures a picture gives (pixel length never below 0, the page
// step of one visible height), the rows each position shows and the offset kept inside the
// picture, the tick that steps and wraps round, the properties of each direction, a missing
// picture reported once though the message box lets paints through, and the search for a page's
// first scrolling text.
#include "objects/ObjectKinds.h"
#include "objects/ZQCScrollBitmap.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/LayerHooks.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectBench.h"
#include "tools/writers/PictureWriters.h"
#include "tools/writers/ScrollableWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zqtest {
namespace {

// Row y of a picture is colour kFirstRow + y % kRowColours, so a row shown tells its place.
constexpr int kFirstRow = 20;
constexpr int kRowColours = 200;

std::string RowsFile(int width, int height)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    std::vector<BYTE> bits(stride * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x)
            bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)] = static_cast<BYTE>(kFirstRow + y % kRowColours);
    }
    const zq::writers::Bytes file = zq::writers::BmpFile(PackedDib(width, height, BI_RGB, bits).bytes);
    return std::string(file.begin(), file.end());
}

// The store's name 4 is "tall", 5 "missing".
constexpr int kTallName = 4;
constexpr int kMissingName = 5;

class ScrollBitmaps : public ObjectBench {
protected:
    std::string Settings() const override { return "LogErrors=1\nUncompressedDibs=1\n"; }
    std::vector<std::string> StoreNames() const override { return { "page", "missing", "absent", "tall", "nothing" }; }

    // A scroll bitmap of the kind read from the spec onto the page's panel, its picture "tall"
    // written first at the size given (none for a width of 0).
    template <class Kind>
    Kind& Make(zq::writers::ScrollBitmapSpec spec, int width, int height, ZQCTypeId kind = zq::obj::ScrollBitmap)
    {
        auto* object = new Kind;
        const std::vector<std::uint8_t> record = zq::writers::ScrollBitmapRecord(spec);
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        EXPECT_TRUE(object->ReadFromStore(reader, PanelOf(1), kind));
        Place(object, kind);
        if (width > 0)
            m_Folder.WriteOnDriveC(std::string(object->ResolveImageFileName(ZQCStringRef("tall"), false).GetText()) + ".dib",
                RowsFile(width, height));
        return *object;
    }
    ZQCScrollBitmap& MakeVertical(int maximum, int width, int height, int minimum = 0)
    {
        return Make<ZQCScrollBitmap>({ .scrollable = { .rect = { 10, 10, 50, 210 }, .minimum = minimum, .maximum = maximum }, .pictureName = kTallName },
            width, height);
    }
    // The boxes of the message shown since the last call ("[1001]"); others shown beside them are
    // left out of the count.
    static int BoxesShown(const char* message)
    {
        int shown = 0;
        for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
            shown += box.text.find(message) != std::string::npos ? 1 : 0;
        return shown;
    }
    // The picture's row shown at the rectangle's row.
    int RowShownAt(int row) { return ShownAt(ZQCPoint(20, static_cast<std::int16_t>(10 + row))) - kFirstRow; }
};

TEST_F(ScrollBitmaps, APictureGivesThePixelLengthAndAPageStepOfOneVisibleHeight)
{
    struct Case {
        const char* name;
        int minimum, maximum, pictureHeight;
        int pixelLength, range, pageStep;
    };
    const Case cases[] = {
        { "600 rows through 200", 0, 400, 600, 400, 400, 200 },
        { "a picture exactly as tall", 0, 400, 200, 1, 1, 200 },
        { "a picture shorter than the rectangle", 0, 400, 150, 1, 1, 200 },
        { "a range of half the pixels", 0, 200, 600, 400, 200, 100 },
        { "a minimum above 0", 100, 300, 600, 400, 200, 100 },
    };
    for (const Case& c : cases) {
        ZQCScrollBitmap& bitmap = MakeVertical(c.maximum, 40, c.pictureHeight, c.minimum);
        ASSERT_TRUE(bitmap.Open()) << c.name << Log();
        EXPECT_EQ(bitmap.GetPixelLength(), c.pixelLength) << c.name;
        EXPECT_EQ(bitmap.GetRangeSize(), c.range) << c.name;
        EXPECT_EQ(bitmap.GetPageStep(), c.pageStep) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&bitmap));
    }
}

TEST_F(ScrollBitmaps, EachPositionShowsItsRowsAndTheOffsetStaysInsideThePicture)
{
    struct Case {
        const char* name;
        int minimum, maximum, pictureHeight, position;
        int firstRow;
    };
    const Case cases[] = {
        { "the start", 0, 400, 600, 0, 0 },
        { "half way", 0, 400, 600, 200, 200 },
        { "the end shows the last 200 rows", 0, 400, 600, 400, 400 },
        { "the minimum shows the top", 100, 300, 600, 100, 0 },
        { "the maximum above a minimum shows the bottom", 100, 300, 600, 300, 400 },
        { "a maximum past a forced range of 1 stays in the picture", 0, 50, 200, 50, 0 },
        { "a picture shorter than the rectangle", 0, 50, 150, 50, 0 },
    };
    for (const Case& c : cases) {
        ZQCScrollBitmap& bitmap = MakeVertical(c.maximum, 40, c.pictureHeight, c.minimum);
        ASSERT_TRUE(bitmap.Open()) << c.name;
        bitmap.SetPosition(c.position);
        EXPECT_EQ(RowShownAt(0), c.firstRow % kRowColours) << c.name;
        EXPECT_EQ(RowShownAt(100), (c.firstRow + 100) % kRowColours) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&bitmap));
    }
}

TEST_F(ScrollBitmaps, TheTickStepsAndWrapsRoundWhileOpenOnly)
{
    auto& bitmap = Make<ZQCScrollBitmap>(
        { .scrollable = { .rect = { 10, 10, 50, 210 }, .minimum = 3, .maximum = 6, .start = 5 }, .pictureName = kTallName, .autoScroll = true,
            .interval = -20 },
        40, 600);
    ASSERT_TRUE(bitmap.Open());
    ASSERT_EQ(TimersOf(&bitmap), 1) << "a negative interval is the engine's default";
    std::vector<int> positions;
    for (int tick = 0; tick < 4; ++tick) {
        Tick(&bitmap);
        positions.push_back(bitmap.GetPosition());
    }
    EXPECT_EQ(positions, (std::vector<int> { 6, 3, 4, 5 })) << "the wrap to 0 lands on the minimum";
    (void)bitmap.Close();
    EXPECT_EQ(TimersOf(&bitmap), 0);

    auto& sideways = Make<ZQCScrollHorizBitmap>(
        { .scrollable = { .rect = { 60, 10, 100, 50 }, .maximum = 10 }, .pictureName = kTallName, .autoScroll = true }, 600, 40,
        zq::obj::ScrollHorizBitmap);
    ASSERT_TRUE(sideways.Open());
    EXPECT_EQ(TimersOf(&sideways), 0) << "the horizontal kind does not tick";
    EXPECT_EQ(sideways.GetPixelLength(), 560);
}

// A page whose second panel, after the bitmaps' panel, lies over the right half of a bitmap at
// (10, 10, 50, 210).
class CoveredScrollBitmaps : public ScrollBitmaps {
protected:
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 40, .height = 40, .x = 30, .y = 5 } };
    }
};

// Each tick moves the bands and repaints the bitmap alone; the later panel stays over it.
TEST_F(CoveredScrollBitmaps, ATickUnderALaterPanelStaysBeneathIt)
{
    auto& bitmap = Make<ZQCScrollBitmap>(
        { .scrollable = { .rect = { 10, 10, 50, 210 }, .maximum = 6 }, .pictureName = kTallName, .autoScroll = true, .interval = 100 }, 40, 600);
    ASSERT_TRUE(bitmap.Open());
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    const ZQCPoint covered(40, 20);
    const BYTE cover = ShownAt(covered);
    for (int tick = 1; tick <= 2; ++tick) {
        const int before = RowShownAt(10);
        Tick(&bitmap);
        EXPECT_NE(RowShownAt(10), before) << "tick " << tick << ": the bands moved";
        EXPECT_EQ(ShownAt(covered), cover) << "tick " << tick;
    }
}

TEST_F(ScrollBitmaps, EachDirectionAnswersItsOwnProperties)
{
    ZQCScrollBitmap& vertical = MakeVertical(400, 40, 600);
    auto& horizontal = Make<ZQCScrollHorizBitmap>({ .scrollable = { .rect = { 60, 10, 100, 50 }, .maximum = 400 }, .pictureName = kTallName },
        0, 0, zq::obj::ScrollHorizBitmap);
    struct Case {
        const char* name;
        ZQCScrollBitmap* object;
        std::int32_t position, maximum, minimum, foreign;
    };
    const Case cases[] = { { "vertical", &vertical, 91, 93, 95, 90 }, { "horizontal", &horizontal, 90, 92, 94, 91 } };
    for (const Case& c : cases) {
        std::int32_t value = -1;
        EXPECT_EQ(c.object->SetIntProperty(c.maximum, 300), PropertyResult::Done) << c.name;
        EXPECT_EQ(c.object->SetIntProperty(c.minimum, 20), PropertyResult::Done) << c.name;
        EXPECT_EQ(c.object->SetIntProperty(c.position, 500), PropertyResult::Done) << c.name;
        EXPECT_EQ(c.object->GetIntProperty(c.position, value), PropertyResult::Done) << c.name;
        EXPECT_EQ(value, 300) << c.name << ": the position stays inside the new range";
        EXPECT_EQ(c.object->GetIntProperty(c.maximum, value), PropertyResult::Done) << c.name;
        EXPECT_EQ(value, 300) << c.name;
        EXPECT_EQ(c.object->GetIntProperty(c.minimum, value), PropertyResult::Done) << c.name;
        EXPECT_EQ(value, 20) << c.name;
        EXPECT_EQ(c.object->GetIntProperty(c.foreign, value), PropertyResult::Undefined) << c.name;
        EXPECT_EQ(c.object->GetIntProperty(8, value), PropertyResult::WrongType) << c.name << ": a logical property";
    }
}

// A range set by its properties that leaves the position outside brings the position inside and
// shows the rows of the new place.
TEST_F(ScrollBitmaps, ANewRangeBringsThePositionInside)
{
    struct Case {
        const char* name;
        int start, property, value;
        int position, firstRow;
    };
    const Case cases[] = {
        // Position 200 of 0..200 over 400 pixels shows the last rows.
        { "a maximum below the position", 350, 93, 200, 200, 400 },
        { "a minimum above the position", 100, 95, 250, 250, 0 },
    };
    for (const Case& c : cases) {
        ZQCScrollBitmap& bitmap = MakeVertical(400, 40, 600);
        ASSERT_TRUE(bitmap.Open()) << c.name << Log();
        bitmap.SetPosition(c.start);
        ASSERT_EQ(RowShownAt(0), c.start % kRowColours) << c.name;
        EXPECT_EQ(bitmap.SetIntProperty(c.property, c.value), PropertyResult::Done) << c.name;
        EXPECT_EQ(bitmap.GetPosition(), c.position) << c.name;
        EXPECT_EQ(RowShownAt(0), c.firstRow % kRowColours) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&bitmap));
    }
}

TEST_F(ScrollBitmaps, AMissingPictureIsReportedOnceThoughItsBoxLetsPaintsThrough)
{
    auto& bitmap = Make<ZQCScrollBitmap>({ .scrollable = { .rect = { 10, 10, 50, 210 }, .maximum = 10 }, .pictureName = kMissingName }, 0, 0);
    plat::TakeShownMessageBoxes();
    // Each box, once up, has the panel painted beneath it, as its loop does when the page needs it.
    int painted = 0;
    plat::SetDialogShownHook([&](HWND) {
        if (++painted < 5) {
            EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        }
    });
    EXPECT_FALSE(bitmap.Paint(nullptr, bitmap.GetRect()));
    EXPECT_EQ(BoxesShown("[1001]: Cannot find file"), 1) << "the missing file's message alone";
    EXPECT_FALSE(bitmap.Paint(nullptr, bitmap.GetRect()));
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "painting does not try again";
    bitmap.SetPosition(4);
    EXPECT_EQ(bitmap.GetPosition(), 4) << "the positions work without a picture";

    (void)bitmap.Close();
    EXPECT_TRUE(bitmap.Open()) << "the user went on without the picture (the box nobody answers takes Ignore)";
    EXPECT_EQ(BoxesShown("[1001]: Cannot find file"), 1) << "the panel's next opening tries, and reports, again";
    plat::SetDialogShownHook(nullptr);
}

TEST_F(ScrollBitmaps, APagesFirstScrollingTextIsFound)
{
    ZQCScrollable* found = nullptr;
    EXPECT_FALSE(FindScrollingBitmap(Page(0), found));
    EXPECT_EQ(found, nullptr);
    MakeVertical(10, 0, 0);
    EXPECT_FALSE(FindScrollingBitmap(Page(0), found)) << "a scroll bitmap is not a scrolling text";
    auto* first = new ZQCScrollingBitmap;
    auto* second = new ZQCScrollingBitmap;
    Place(first, zq::obj::ScrollingBitmap);
    Place(second, zq::obj::ScrollingBitmap);
    EXPECT_TRUE(FindScrollingBitmap(Page(0), found));
    EXPECT_EQ(found, first);
    EXPECT_FALSE(FindScrollingBitmap(nullptr, found));
}

}
}
