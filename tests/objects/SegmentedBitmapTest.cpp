// The segmented bitmap in a scrolling panel: every view shows the same pixels as the whole picture
// loaded from a BMP, in each layout, plain and RLE8; a paint inside the view reads nothing from
// the file; few blocks are held; damaged headers fail Open cleanly; its properties and its drawing
// straight onto a DC.
#include "graphics/ZQCOffscreenSlate.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Memory.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/SegmentedScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zqtest {
namespace {

using SegmentedBitmaps = SegmentedScene;

// One layout to try, with the view slate size it should give. The picture is 300 x 200 and the
// panel shows 100 x 80 of it, so segments of 64 x 48 give a view of 128 x 96, which is two whole
// segments each way.
struct LayoutCase {
    const char* name;
    int layout;
    bool rle8;
    int segmentWidth;
    int segmentHeight;
    int viewWidth;
    int viewHeight;
};

// A row layout has segments as high as the picture and a column layout has segments as wide as it,
// so their views span 200 rows or 300 columns and are rounded up in the other direction alone.
const LayoutCase kLayouts[] = {
    { "plain row", 3, false, 64, 200, 128, 200 },
    { "RLE8 row", 3, true, 64, 200, 128, 200 },
    { "plain column", 4, false, 300, 48, 300, 96 },
    { "RLE8 column", 4, true, 300, 48, 300, 96 },
    { "plain quadtree", 1, false, 64, 48, 128, 96 },
    { "RLE8 quadtree", 1, true, 64, 48, 128, 96 },
};

TEST_F(SegmentedBitmaps, EveryViewEqualsTheSameRegionOfTheWholePicture)
{
    // The page is brought up once and the loop then swaps the file under the same object. The
    // macro is needed because a fatal failure inside a helper returns from the helper alone and
    // the test would run on.
    ASSERT_NO_FATAL_FAILURE(BringPage(zq::writers::SegmentedFile(Spec(3, false, 64, 200))));
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        Scrolling()->ScrollTo(0, 0, false);
        WriteFile("wide.sbm", zq::writers::SegmentedFile(Spec(c.layout, c.rle8, c.segmentWidth, c.segmentHeight)));
        ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("wide"), true));
        // The whole picture is the reference for the comparisons below. The bitmap belongs to this
        // test, which deletes it at the end of the pass.
        const ZQCDibBitmap picture = Segmented()->LoadImage(ZQCStringRef("wide"), false, ZQCDisplayObject::PictureReport::Silent);
        ASSERT_FALSE(picture.IsNull());
        const ZQCRect view = Segmented()->GetViewSlate()->GetLogicalRectCopy();
        EXPECT_EQ(view.Width(), c.viewWidth) << "the panel rounded up to whole segments";
        EXPECT_EQ(view.Height(), c.viewHeight);
        EXPECT_EQ(Scrolling()->GetContentSize(), ZQCSize(kWidth, kHeight));
        EXPECT_EQ(DifferencesFromPicture(picture), 0) << "the first view";

        // A move that stays inside the view slate, and a whole repaint, copy without reading.
        const std::uint32_t reads = Segmented()->GetCache().GetFileReads();
        // At 1, 0 the panel shows columns 1 to 100, which the narrowest first view, columns 0 to
        // 127, already holds. The count of file reads must therefore stand still through this move
        // and the repaint after it.
        Scrolling()->ScrollRight(ZQCScrollingPanel::kByPixel, 0);
        EXPECT_TRUE(Scrolling()->Paint(nullptr, nullptr, true));
        EXPECT_EQ(Segmented()->GetCache().GetFileReads(), reads);
        EXPECT_EQ(DifferencesFromPicture(picture), 0) << "a pixel on";

        struct Move {
            const char* name;
            int x, y;
        };
        // The far corner is the last position the panel can scroll to, 300 - 100 and 200 - 80. No
        // move goes beyond it, so the position read back must equal the one asked for.
        const Move moves[] = { { "a view on", 101, 0 }, { "down and on", 140, 37 }, { "the far corner", 200, 120 },
            { "back in the middle", 77, 61 }, { "home", 0, 0 } };
        for (const Move& move : moves) {
            Scrolling()->ScrollTo(move.x, move.y, true);
            EXPECT_EQ(Scrolling()->GetScrollPosition(), ZQCSize(move.x, move.y)) << move.name;
            EXPECT_EQ(DifferencesFromPicture(picture), 0) << move.name;
            EXPECT_LE(BlocksHeld(), 13) << move.name;
        }
        // Reads are compared after all the moves because a single move need not leave the slate.
        // In the column layout the view is 300 wide, so 101, 0 stays inside it, and it is 140, 37
        // that needs rows up to 116 where the slate ends at 95.
        EXPECT_GT(Segmented()->GetCache().GetFileReads(), reads) << "views that leave the slate read their segments";
        DeleteObject(picture.m_Bitmap);
    }
}

TEST_F(SegmentedBitmaps, ManySegmentsInViewKeepToThirteenBlocks)
{
    // 10 x 10 segments of 30 x 20: a view covers 16 of them, more than the blocks there are.
    ASSERT_NO_FATAL_FAILURE(BringPage(zq::writers::SegmentedFile(Spec(1, true, 30, 20))));
    const ZQCDibBitmap picture = Segmented()->LoadImage(ZQCStringRef("wide"), false, ZQCDisplayObject::PictureReport::Silent);
    // The steps reach 183, 111, still inside the scroll range, and after the first they do not
    // fall on segment edges. At 61, 37 the panel touches columns 2 to 5 and rows 1 to 5, so 20
    // segments have to pass through at most 13 blocks.
    for (int step = 0; step < 4; ++step) {
        Scrolling()->ScrollTo(step * 61, step * 37, true);
        EXPECT_EQ(DifferencesFromPicture(picture), 0) << step;
        EXPECT_LE(BlocksHeld(), 13) << step;
    }
    DeleteObject(picture.m_Bitmap);
}

// A name for the trace and a function that damages a sound file. The bytes are passed by value, so
// a case changes its own copy and the next one starts from the sound file again. The lambdas
// capture nothing, which lets them convert to a plain function pointer.
struct HostileCase {
    const char* name;
    zq::writers::Bytes (*damage)(zq::writers::Bytes file);
};

// Overwrites 32 bits of the sbmh chunk's data, with field a byte offset into that data and not a
// field number. The tests here use 0 and 4 for the two segment counts, 8 for the data size, 12 and
// 16 for the segment's sides, 20 for the layout, 24 for the compression and 28 for the quadtree
// levels.
zq::writers::Bytes SetHeader(zq::writers::Bytes file, std::size_t field, std::uint32_t value)
{
    PutLe32(file, zq::writers::FindSegmentedParts(file).header + field, value);
    return file;
}

// The same for the bmi chunk, whose data starts with a BITMAPINFOHEADER: 4 is the width, 8 the
// height, 32 the number of colours used. Offset 12 holds two 16-bit fields, the planes in the low
// half and the bits a pixel in the high half, so both are written together.
zq::writers::Bytes SetInfo(zq::writers::Bytes file, std::size_t field, std::uint32_t value)
{
    PutLe32(file, zq::writers::FindSegmentedParts(file).info + field, value);
    return file;
}

// Puts back the chunk with the first length bytes of its own data, so what remains in it is still
// sound and the length is the one thing wrong.
zq::writers::Bytes Shortened(zq::writers::Bytes file, const char* id, std::size_t length)
{
    const zq::writers::SegmentedOffsets parts = zq::writers::FindSegmentedParts(file);
    const std::string name(id);
    // Chunk ids are four characters, so the blank in "bmi " counts. An id other than the first two
    // is taken as the index.
    const std::size_t at = name == "sbmh" ? parts.header : name == "bmi " ? parts.info : parts.index;
    // The length must not run past the end of the file, or the iterators would be invalid.
    const zq::writers::Bytes data(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + length));
    return ReplaceSegmentedChunk(file, id, data);
}

// The cases start from a plain row file with five segments of 64 x 200. Several sit one step past
// a limit: 59 bytes of index where five entries of 12 need 60, a colour table of 255 entries, a
// data size of 12799 for 12800 pixels. The counts 0x10000 x 0x10000 make 2^32, which wraps to 0 in
// 32 bits. The quadtree case sets layout 1 first because the base file is a row.
const HostileCase kHostile[] = {
    { "sbmh of 29 bytes", [](zq::writers::Bytes f) { return Shortened(f, "sbmh", 29); } },
    { "segment width 0", [](zq::writers::Bytes f) { return SetHeader(f, 12, 0); } },
    { "segment height 0", [](zq::writers::Bytes f) { return SetHeader(f, 16, 0); } },
    { "segment width 2^30", [](zq::writers::Bytes f) { return SetHeader(f, 12, 1u << 30); } },
    { "negative segment height", [](zq::writers::Bytes f) { return SetHeader(f, 16, 0xFFFFFFF0); } },
    { "layout 2", [](zq::writers::Bytes f) { return SetHeader(f, 20, 2); } },
    { "compression 2", [](zq::writers::Bytes f) { return SetHeader(f, 24, 2); } },
    { "16 quadtree levels", [](zq::writers::Bytes f) { return SetHeader(SetHeader(f, 20, 1), 28, 16); } },
    { "segment count overflowing 32 bits", [](zq::writers::Bytes f) { return SetHeader(SetHeader(f, 0, 0x10000), 4, 0x10000); } },
    { "no segments", [](zq::writers::Bytes f) { return SetHeader(f, 0, 0); } },
    { "32768 segments", [](zq::writers::Bytes f) { return SetHeader(SetHeader(f, 0, 32768), 4, 1); } },
    { "indx shorter than its entries", [](zq::writers::Bytes f) { return Shortened(f, "indx", 12 * 5 - 1); } },
    { "bmi  without its colour table", [](zq::writers::Bytes f) { return Shortened(f, "bmi ", 40 + 255 * 4); } },
    { "24 bits a pixel", [](zq::writers::Bytes f) { return SetInfo(f, 12, 1 | 24u << 16); } },
    { "257 colours", [](zq::writers::Bytes f) { return SetInfo(f, 32, 257); } },
    { "picture width 0", [](zq::writers::Bytes f) { return SetInfo(f, 4, 0); } },
    { "top-down picture", [](zq::writers::Bytes f) { return SetInfo(f, 8, static_cast<std::uint32_t>(-200)); } },
    { "picture height 40000", [](zq::writers::Bytes f) { return SetInfo(f, 8, 40000); } },
    { "plain data size short of the rows", [](zq::writers::Bytes f) { return SetHeader(f, 8, 64 * 200 - 1); } },
    { "data size 0xFFFFFFF0", [](zq::writers::Bytes f) { return SetHeader(f, 8, 0xFFFFFFF0); } },
    { "no indx", [](zq::writers::Bytes f) { return ReplaceSegmentedChunk(f, "indx", {}); } },
    { "no bmi ", [](zq::writers::Bytes f) { return ReplaceSegmentedChunk(f, "bmi ", {}); } },
    { "not RIFF", [](zq::writers::Bytes f) { std::copy_n("RIFX", 4, f.begin()); return f; } },
    { "cut short in its segments", [](zq::writers::Bytes f) { f.resize(f.size() - 100); return f; } },
    { "cut short after its form's header", [](zq::writers::Bytes f) { f.resize(12); return f; } },
};

// The message ids of the boxes shown since the last call, in order.
std::vector<int> ShownMessageIds()
{
    std::vector<int> ids;
    for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
        ids.push_back(box.text.rfind("[", 0) == 0 ? std::atoi(box.text.c_str() + 1) : 0);
    return ids;
}

// A file that is there and holds no segmented picture the object reads is told once by the read
// error with its path, in the box with Retry; the user goes on without it and the object holds
// nothing. A file that is not there is not told when the picture is changed.
TEST_F(SegmentedBitmaps, DamagedHeadersFailOpenAndHoldNothing)
{
    const zq::writers::Bytes good = zq::writers::SegmentedFile(Spec(3, false, 64, 200));
    ASSERT_NO_FATAL_FAILURE(BringPage(good));
    (void)plat::TakeShownMessageBoxes();
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        WriteFile("bad.sbm", c.damage(good));
        // Retry makes the object read the same damaged file a second time and fail again, and
        // Ignore ends it. Two boxes are therefore expected from one reload.
        plat::ScriptMessageBoxAnswers({ IDRETRY, IDIGNORE });
        EXPECT_FALSE(Segmented()->ReloadImage(ZQCStringRef("bad"), false));
        const std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u) << "told, then told again after Retry";
        for (const plat::ShownMessageBox& box : boxes) {
            EXPECT_EQ(box.text.rfind("[1003]: An error has occurred reading from file 'C:\\data\\page\\bad.sbm'.", 0), 0u) << box.text;
            // The mask leaves the set of buttons and drops the icon and default button bits, which
            // this test does not fix.
            EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_ABORTRETRYIGNORE));
        }
        // A failed reload must also let go of the picture that was open before it, the view slate
        // and the cached blocks alike.
        EXPECT_EQ(Segmented()->GetViewSlate(), nullptr);
        EXPECT_EQ(Segmented()->GetCache().GetCount(), 0);
        ZQCSlate* slate = Scrolling()->CreateSlate();
        EXPECT_FALSE(Segmented()->Paint(slate, ZQCRect(0, 0, 10, 10)));
        (void)Scrolling()->ReleaseSlate(slate);
        // Opening the sound file here shows that the failure leaves nothing behind, and gives the
        // next case an open picture to lose.
        ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("wide"), false)) << "the good file opens again";
        EXPECT_EQ(ShownMessageIds(), std::vector<int> {});
    }
    // No answer is scripted because no box may appear: a missing file fails the reload silently,
    // unlike a damaged one.
    EXPECT_FALSE(Segmented()->ReloadImage(ZQCStringRef("missing"), false));
    EXPECT_EQ(ShownMessageIds(), std::vector<int> {});
}

// The page's open of a picture that is gone or cannot be read tells it once, with the open's or
// the read error's box, and Ignore leaves the object open without a picture, drawing nothing;
// memory that cannot be had is no fault of the file: the open fails without a word of its own,
// for the page's load to tell.
TEST_F(SegmentedBitmaps, AnOpenTellsOfTheFileOnceAndGoesOnWithoutIt)
{
    const zq::writers::Bytes good = zq::writers::SegmentedFile(Spec(3, false, 64, 200));
    ASSERT_NO_FATAL_FAILURE(BringPage(good));
    struct Case {
        const char* name;
        // The file's bytes; none for a file that is not there.
        zq::writers::Bytes file;
        // Global allocations fail while it opens.
        bool noMemory;
        // The answers given to the boxes in order, one for each box expected in shown.
        std::vector<int> answers;
        // The ids expected: 1001 when the file is not there, 1003 when it is there but cannot be
        // read.
        std::vector<int> shown;
        // What Open returns. Ignoring a bad file still counts as opened, and lack of memory does
        // not.
        bool opened;
    };
    // The first 200 bytes cannot hold even the colour table, which takes 1024, so that case fails
    // in the headers.
    const Case cases[] = {
        { "gone, Ignore", {}, false, { IDIGNORE }, { 1001 }, true },
        { "gone, Retry, then Ignore", {}, false, { IDRETRY, IDIGNORE }, { 1001, 1001 }, true },
        { "cut short, Ignore", zq::writers::Bytes(good.begin(), good.begin() + 200), false, { IDIGNORE }, { 1003 }, true },
        { "sound, without memory", good, true, {}, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes "gone" the starting state, and the cases with bytes then
        // write it anew. Removing a file that is already gone is no error.
        std::filesystem::remove(m_Folder.Host("data/page/wide.sbm"));
        if (!c.file.empty())
            WriteFile("wide.sbm", c.file);
        (void)plat::TakeShownMessageBoxes();
        // The answers are scripted one at a time because the call takes a braced list, which
        // cannot be made from a vector at run time.
        for (int answer : c.answers)
            plat::ScriptMessageBoxAnswers({ answer });
        if (c.noMemory)
            plat::FailGlobalAllocations(1000);
        EXPECT_EQ(static_cast<bool>(Segmented()->Open()), c.opened);
        // Allocations must work again before the checks below, which create a slate of their own.
        plat::FailGlobalAllocations(0);
        EXPECT_EQ(ShownMessageIds(), c.shown);
        EXPECT_EQ(Segmented()->GetViewSlate(), nullptr);
        ZQCSlate* slate = Scrolling()->CreateSlate();
        EXPECT_FALSE(Segmented()->Paint(slate, ZQCRect(0, 0, 10, 10))) << "nothing is drawn";
        (void)Scrolling()->ReleaseSlate(slate);
    }
    WriteFile("wide.sbm", good);
    // The same object opens normally once the file is back, without the page being brought up
    // again.
    ASSERT_TRUE(Segmented()->Open());
    EXPECT_NE(Segmented()->GetViewSlate(), nullptr);
    EXPECT_EQ(ShownMessageIds(), std::vector<int> {});
}

// Entry i of the index: its segment chunk's offset and its corner.
void SetEntry(zq::writers::Bytes& file, int i, std::uint32_t offset, int x = -1, int y = -1)
{
    // An index entry is 12 bytes: the chunk offset at 4, then x at 8 and y at 10 as 16-bit
    // little-endian values. The first four bytes are left as they are.
    const std::size_t at = zq::writers::FindSegmentedParts(file).index + static_cast<std::size_t>(i) * 12;
    PutLe32(file, at + 4, offset);
    // A negative argument means that the coordinate is kept. To store a negative corner pass its
    // 16-bit pattern instead: 0xFFF0 is positive as an int and is written as the bytes of -16.
    if (x >= 0) {
        file[at + 8] = static_cast<std::uint8_t>(x);
        file[at + 9] = static_cast<std::uint8_t>(x >> 8);
    }
    if (y >= 0) {
        file[at + 10] = static_cast<std::uint8_t>(y);
        file[at + 11] = static_cast<std::uint8_t>(y >> 8);
    }
}

// The file with a segment chunk of the data appended to its form, and segment 0 pointing at it.
zq::writers::Bytes WithFirstSegment(zq::writers::Bytes file, const zq::writers::Bytes& data)
{
    // The offset has to be taken before the chunk is appended, since the old end of the file is
    // where the new chunk begins.
    const std::size_t at = file.size();
    file = ReplaceSegmentedChunk(file, "sseg", data);
    SetEntry(file, 0, static_cast<std::uint32_t>(at));
    return file;
}

// Joins the pattern the given number of times: { 255, 33 } taken 900 times is 1800 bytes of RLE8
// that run to 229500 pixels, far more than the 12800 of a segment.
zq::writers::Bytes Repeated(std::initializer_list<std::uint8_t> pattern, std::size_t times)
{
    zq::writers::Bytes bytes;
    for (std::size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), pattern);
    return bytes;
}

// Count absolute runs of the length, each of index 44.
zq::writers::Bytes Literals(int count, std::uint8_t length)
{
    // In RLE8 a 0 followed by a count of 3 or more starts an absolute run, while 0, 1 and 2 are
    // escapes. Odd runs need a padding byte, which is not written here, so the length must be even
    // and above 2.
    zq::writers::Bytes bytes;
    for (int i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), { 0, length });
        bytes.insert(bytes.end(), length, 44);
    }
    return bytes;
}

// Damage to the segments or their index entries, with the headers left sound, so that unlike the
// cases of HostileCase the file still opens.
struct SegmentDamage {
    const char* name;
    zq::writers::Bytes (*damage)(zq::writers::Bytes file);
    // Whether the segments after the first still hold their own pixels.
    bool othersIntact;
};

// Each case is applied to a plain and to an RLE8 file, so the same bytes are read once as pixels
// and once as runs. firstSegment is the start of the chunk: its size is at 4 and its data at 8, so
// 11 points three bytes into the data. The cases touch entry 0 or 1, except the last, which
// changes all five.
const SegmentDamage kSegmentDamage[] = {
    { "an offset past the file's end", [](zq::writers::Bytes f) { SetEntry(f, 0, static_cast<std::uint32_t>(f.size() + 1000)); return f; }, true },
    { "an offset of -7", [](zq::writers::Bytes f) { SetEntry(f, 0, 0xFFFFFFF9u); return f; }, true },
    { "an offset inside a chunk's data",
        [](zq::writers::Bytes f) { SetEntry(f, 0, static_cast<std::uint32_t>(zq::writers::FindSegmentedParts(f).firstSegment + 11)); return f; },
        true },
    { "an offset at the form itself", [](zq::writers::Bytes f) { SetEntry(f, 0, 0); return f; }, true },
    { "an offset at the header chunk",
        [](zq::writers::Bytes f) { SetEntry(f, 0, static_cast<std::uint32_t>(zq::writers::FindSegmentedParts(f).header - 8)); return f; }, true },
    { "a chunk claiming 2 GiB",
        [](zq::writers::Bytes f) { PutLe32(f, zq::writers::FindSegmentedParts(f).firstSegment + 4, 0x7FFFFFF0u); return f; }, true },
    { "a chunk larger than its block", [](zq::writers::Bytes f) { return WithFirstSegment(f, zq::writers::Bytes(64 * 200 * 3, 77)); }, true },
    { "a chunk of half a segment", [](zq::writers::Bytes f) { return WithFirstSegment(f, zq::writers::Bytes(64 * 100, 77)); }, true },
    { "an empty chunk", [](zq::writers::Bytes f) { return WithFirstSegment(f, {}); }, true },
    { "runs past the row's end", [](zq::writers::Bytes f) { return WithFirstSegment(f, Repeated({ 255, 33 }, 900)); }, true },
    { "a move past the picture", [](zq::writers::Bytes f) { return WithFirstSegment(f, Repeated({ 4, 33, 0, 2, 255, 255 }, 40)); }, true },
    { "a literal past the data", [](zq::writers::Bytes f) { return WithFirstSegment(f, { 0, 0, 9, 33, 0, 254, 1, 2, 3 }); }, true },
    { "literals past the row's end", [](zq::writers::Bytes f) { return WithFirstSegment(f, Literals(300, 200)); }, true },
    { "a corner far outside the picture", [](zq::writers::Bytes f) { SetEntry(f, 1, 0, 32767, 0); return f; }, true },
    { "a negative corner", [](zq::writers::Bytes f) { SetEntry(f, 1, 0, 0xFFF0, 0xFFF0); return f; }, true },
    { "every entry one chunk", [](zq::writers::Bytes f) {
          const std::uint32_t first = static_cast<std::uint32_t>(zq::writers::FindSegmentedParts(f).firstSegment);
          for (int i = 0; i < 5; ++i)
              SetEntry(f, i, first);
          return f;
      }, false },
};

// Damaged segment chunks and index entries open (the headers are sound) and draw nothing of
// themselves that lies outside a buffer; the sound segments still show their own pixels.
TEST_F(SegmentedBitmaps, DamagedSegmentsDrawNothingOutsideTheirBuffers)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(zq::writers::SegmentedFile(Spec(3, false, 64, 200))));
    // The reference comes from the sound "wide" picture and serves both passes, since plain and
    // RLE8 files hold the same pixels.
    const ZQCDibBitmap picture = Segmented()->LoadImage(ZQCStringRef("wide"), false, ZQCDisplayObject::PictureReport::Silent);
    for (const bool rle8 : { false, true }) {
        const zq::writers::Bytes good = zq::writers::SegmentedFile(Spec(3, rle8, 64, 200));
        for (const SegmentDamage& c : kSegmentDamage) {
            SCOPED_TRACE(std::string(c.name) + (rle8 ? " (RLE8)" : " (plain)"));
            // The case before ended at 150, 60, so each one is brought back to the start before
            // its file is opened.
            Scrolling()->ScrollTo(0, 0, false);
            WriteFile("bad.sbm", c.damage(good));
            ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("bad"), true));
            // Together these positions bring all five segments into view: 0 shows segments 0 and
            // 1, 37 adds 2, 130 shows 2 and 3, and 200 shows 3 and 4.
            for (const int x : { 0, 37, 130, 200 }) {
                Scrolling()->ScrollTo(x, 0, true);
                EXPECT_LE(BlocksHeld(), 13);
            }
            ZQCOffscreenSlate slate(kWidth, kHeight);
            EXPECT_TRUE(Segmented()->DrawToDC(slate.GetDC()));
            Scrolling()->ScrollTo(150, 60, true);
            // At 150 the panel shows columns 150 to 249, which lie in segments 2 (128 to 191) and
            // 3 (192 to 255), clear of the damaged entries 0 and 1.
            if (c.othersIntact) {
                EXPECT_EQ(DifferencesFromPicture(picture), 0) << "segments 2 and 3 are sound";
            }
        }
    }
    DeleteObject(picture.m_Bitmap);
    ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("wide"), false));
}

// A file may declare segments of the largest side over a small picture: the view slate is held to
// the picture, an RLE8 segment is decoded only where it meets the view, and nothing the size of a
// whole segment is made.
TEST_F(SegmentedBitmaps, SegmentsOfTheLargestSideHoldNoMoreThanThePictureAndTheViewNeed)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(zq::writers::SegmentedFile(Spec(3, false, 64, 200))));
    struct Case {
        const char* name;
        bool rle8;
        // The expected decode buffer: 300 x 200 = 60000 bytes for RLE8, where a whole segment
        // would take about 1 GiB, and none for plain segments.
        std::size_t decodeBytes;
    };
    const Case cases[] = {
        { "RLE8 segments of 32767 x 32767", true, std::size_t { kWidth } * kHeight },
        { "plain segments of 32767 x 32767", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The declared sides grow, while the index and the chunks stay those of the 64 x 200 file.
        zq::writers::Bytes file = SetHeader(SetHeader(zq::writers::SegmentedFile(Spec(3, c.rle8, 64, 200)), 12, 32767), 16, 32767);
        // A plain file must declare enough data for its rows or it does not open. A row of 32767
        // pixels is padded to 32768 bytes, and 32768 x 32767 still fits in 32 bits.
        if (!c.rle8)
            file = SetHeader(file, 8, 32768u * 32767u);
        WriteFile("huge.sbm", file);
        ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("huge"), true));
        const ZQCRect view = Segmented()->GetViewSlate()->GetLogicalRectCopy();
        // Rounding the panel up to whole segments would give 32767, so the view is cut to the
        // picture's 300 x 200.
        EXPECT_EQ(view.Width(), kWidth);
        EXPECT_EQ(view.Height(), kHeight);
        EXPECT_EQ(Segmented()->GetDecodeBufferBytes(), c.decodeBytes);
        for (const int x : { 0, 150, 200 }) {
            Scrolling()->ScrollTo(x, 60, true);
            EXPECT_LE(BlocksHeld(), 13);
        }
    }
    ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("wide"), false));
}

// A picture smaller than the panel in both directions: every view starts at the picture's corner.
TEST_F(SegmentedBitmaps, APictureSmallerThanThePanelShowsWhole)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(zq::writers::SegmentedFile(Spec(3, false, 64, 200))));
    for (const int layout : { 1, 3, 4 }) {
        for (const bool rle8 : { false, true }) {
            SCOPED_TRACE(std::to_string(layout) + (rle8 ? " RLE8" : " plain"));
            zq::writers::SegmentedSpec spec = Spec(layout, rle8, 16, 12);
            spec.width = 41;
            spec.height = 29;
            // The pixels are made after the new size is set because they must match it, and they
            // replace those that Spec gave.
            spec.pixels = PanoramaPixels(spec.width, spec.height);
            // 41 x 29 is no multiple of 16 x 12, so the last column is 9 wide and the last row 5
            // high. A column layout needs segments as wide as the picture and a row layout
            // segments as high as it.
            spec.segmentWidth = layout == 4 ? spec.width : 16;
            spec.segmentHeight = layout == 3 ? spec.height : 12;
            WriteFile("small.sbm", zq::writers::SegmentedFile(spec));
            ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("small"), true));
            EXPECT_TRUE(Scrolling()->Paint(nullptr, nullptr, true));
            // The comparison is made with the pixels the file was written from, as there is no
            // scroll offset to take into account, and it covers the picture alone and not the
            // panel around it.
            int differences = 0;
            for (int y = 0; y < spec.height; ++y)
                for (int x = 0; x < spec.width; ++x)
                    differences += ShownAt(x, y) != spec.pixels[static_cast<std::size_t>(y * spec.width + x)] ? 1 : 0;
            EXPECT_EQ(differences, 0);
            ZQCOffscreenSlate slate(kWidth, kHeight);
            EXPECT_TRUE(Segmented()->DrawToDC(slate.GetDC()));
        }
    }
    ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("wide"), false));
}

}
}

namespace zqtest {
namespace {

TEST_F(SegmentedBitmaps, DrawingOntoADcPutsTheViewsSegmentsAtTheirPlaces)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(zq::writers::SegmentedFile(Spec(3, false, 64, 200))));
    const zq::writers::Bytes pixels = PanoramaPixels(kWidth, kHeight);
    // A plain row, an RLE8 row and an RLE8 quadtree: both ways of storing pixels, and segments cut
    // in one direction and in two.
    for (const LayoutCase& c : { kLayouts[0], kLayouts[1], kLayouts[5] }) {
        SCOPED_TRACE(c.name);
        WriteFile("wide.sbm", zq::writers::SegmentedFile(Spec(c.layout, c.rle8, c.segmentWidth, c.segmentHeight)));
        ASSERT_TRUE(Segmented()->ReloadImage(ZQCStringRef("wide"), false));
        // The far corner: the segments there are cut at the picture's right and bottom edges.
        Scrolling()->ScrollTo(200, 120, false);
        // The slate is as large as the picture because the segments are drawn at their places in
        // the picture, not moved by the scroll position.
        ZQCOffscreenSlate slate(kWidth, kHeight);
        // The segments' palette indices are taken through the palette the DC holds.
        const HPALETTE previous = ::SelectPalette(slate.GetDC(), GetCurrentPalette(), FALSE);
        ASSERT_TRUE(Segmented()->DrawToDC(slate.GetDC()));
        ::SelectPalette(slate.GetDC(), previous, TRUE);
        int differences = 0;
        // The part compared is what the panel shows, from 200, 120 to the picture's end. In the
        // quadtree file its last column of segments starts at 256 and its last row at 192, so both
        // are cut.
        for (int y = 120; y < kHeight; ++y)
            for (int x = 200; x < kWidth; ++x)
                differences += Pixel(slate, x, y) != pixels[static_cast<std::size_t>(y * kWidth + x)] ? 1 : 0;
        EXPECT_EQ(differences, 0);
    }
}

TEST_F(SegmentedBitmaps, OfferTheirFileAndNotTheStatesOfAButton)
{
    ASSERT_NO_FATAL_FAILURE(BringPage(zq::writers::SegmentedFile(Spec(3, false, 64, 200))));
    std::int32_t label = 0;
    // These properties must be reported as absent, so that they are not offered for this object.
    for (std::int32_t hidden : { 8, 9, 10, 11, 12, 16, 17, 18, 26 })
        EXPECT_EQ(Segmented()->GetPropertyType(hidden, label), PropertyType::None) << hidden;
    EXPECT_EQ(Segmented()->GetPropertyType(24, label), PropertyType::String);
    EXPECT_EQ(label, 1323);
    ZQCString name;
    // The property holds the name as the page gives it, without folder or extension.
    ASSERT_EQ(Segmented()->GetStringProperty(24, name), PropertyResult::Done);
    EXPECT_EQ(std::string(name.GetText()), "wide");
    // A name that does not open is reported as an error and also drops the picture shown until
    // then, as the null view slate confirms. Setting a sound name afterwards brings a view back.
    EXPECT_EQ(Segmented()->SetStringProperty(24, ZQCStringRef("missing")), PropertyResult::BitmapLoadError) << "a file that does not open";
    EXPECT_EQ(Segmented()->GetViewSlate(), nullptr);
    EXPECT_EQ(Segmented()->SetStringProperty(24, ZQCStringRef("wide")), PropertyResult::Done);
    EXPECT_NE(Segmented()->GetViewSlate(), nullptr);
}

}
}
