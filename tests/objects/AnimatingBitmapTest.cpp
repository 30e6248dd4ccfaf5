// Animating bitmaps: the frames a strip gives and the frame a rectangle shows, the steps at the ends
// of a run, the timer groups that step every bitmap of one interval on one timer and hand it on
// when its holder leaves, the blocking run of a fast strip with its sound, the message values
// (remove among them, which ends the object as every removed object ends), and handlers that end
// the object or its page in the middle of a run.
#include "engine/DeferredFrees.h"
#include "engine/ZQCEventHandler.h"
#include "engine/ZQCIdleScheduler.h"
#include "engine/ZQCTemplateLibrary.h"
#include "graphics/Dib.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCAnimatingBitmap.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Multimedia.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tools/writers/PictureWriters.h"
#include "tools/writers/WaveWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// The colour of the strip's frame k is kFirstColour + k.
constexpr BYTE kFirstColour = 40;
constexpr int kPlay = 11, kShow = 12, kHide = 13, kSpare = 14, kRemove = 15;

struct StripSpec {
    int frameWidth { 10 }, frameHeight { 10 };
    int interval { 100 };
    bool vertical { false }, reverse { false }, autoStart { false }, loop { true }, flip { false };
    bool hasSound { false };
    std::string sound {};
    int left { 100 }, top { 100 };
};

// The bitmap record with no picture name (the test gives the picture), then the strip's fields.
std::vector<std::uint8_t> AnimatingRecord(const StripSpec& spec)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(spec.left, spec.top, spec.left, spec.top) });
    record.Be16(0).Be16(spec.frameWidth).Be16(spec.frameHeight).Be16(spec.interval);
    record.Bool(spec.vertical).Bool(spec.reverse).Bool(spec.autoStart).Bool(spec.loop).Bool(spec.flip);
    record.Be16(kPlay).Be16(kShow).Be16(kHide).Be16(kSpare).Be16(kRemove).Bool(spec.hasSound).Text(spec.sound);
    return record.Get();
}

// A BMP of a strip whose frames (of the given size, side by side or stacked) each have one colour.
std::string StripFile(int width, int height, int frameWidth, int frameHeight, bool vertical)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    std::vector<BYTE> bits(stride * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Rows are stored bottom-up.
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x)
            bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)]
                = static_cast<BYTE>(kFirstColour + (vertical ? y / frameHeight : x / frameWidth));
    }
    const zq::writers::Bytes file = zq::writers::BmpFile(PackedDib(width, height, BI_RGB, bits).bytes);
    return std::string(file.begin(), file.end());
}

class AnimatingBitmaps : public ObjectBench {
protected:
    std::string Settings() const override { return "LogErrors=1\nUncompressedDibs=1\n"; }

    // A bitmap read from the record onto the page's panel, showing a strip of frames of the
    // spec's size (frames along the strip, at least 1 a side when the spec's side is 0).
    ZQCAnimatingBitmap* Make(const StripSpec& spec, int frames = 3, int pictureWidth = 0, int pictureHeight = 0)
    {
        auto* bitmap = new ZQCAnimatingBitmap;
        const std::vector<std::uint8_t> record = AnimatingRecord(spec);
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        EXPECT_TRUE(bitmap->ReadFromStore(reader, PanelOf(1), zq::obj::AnimatingBitmap));
        Place(bitmap, zq::obj::AnimatingBitmap);
        const int frameWidth = spec.frameWidth > 0 ? spec.frameWidth : 30;
        const int frameHeight = spec.frameHeight > 0 ? spec.frameHeight : 20;
        if (pictureWidth == 0)
            pictureWidth = spec.vertical ? frameWidth : frameWidth * frames;
        if (pictureHeight == 0)
            pictureHeight = spec.vertical ? frameHeight * frames : frameHeight;
        const std::string name = "strip" + std::to_string(++m_Strips);
        m_Folder.WriteOnDriveC(std::string(bitmap->ResolveImageFileName(ZQCStringRef(name.c_str()), false).GetText()) + ".dib",
            StripFile(pictureWidth, pictureHeight, frameWidth, frameHeight, spec.vertical));
        EXPECT_TRUE(bitmap->ReloadImage(ZQCStringRef(name.c_str()), false)) << Log();
        return bitmap;
    }

    // The colour the bitmap's picture has at a point of its strip.
    static BYTE StripColour(ZQCAnimatingBitmap& bitmap, int x, int y)
    {
        BITMAPINFOHEADER header {};
        const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap.GetBitmap(), &header));
        const int height = std::abs(header.biHeight);
        const std::size_t stride = static_cast<std::size_t>((header.biWidth + 3) / 4 * 4);
        const int row = header.biHeight < 0 ? y : height - 1 - y;
        return bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)];
    }
    // The colour of frame k of a strip of 10-pixel frames side by side.
    static BYTE FrameColour(ZQCAnimatingBitmap& bitmap, int frame) { return StripColour(bitmap, 10 * frame + 5, 5); }

    // Closes the page; its objects go with it.
    void ClosePage() { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); }

    static ZQCAnimationTimerGroups& Groups() { return *zq::ObjectsFloor().animationTimerGroups; }
    std::size_t Pending() { return m_Real->GetDeferredFrees().GetPendingCount(); }

    int m_Strips { 0 };
};

TEST_F(AnimatingBitmaps, AStripGivesItsFrameCountAndTheRectangleOneFrame)
{
    struct Case {
        const char* name;
        StripSpec spec;
        int pictureWidth, pictureHeight;
        int frames, width, height, firstFrame;
    };
    const Case cases[] = {
        { "eight frames side by side", { .frameWidth = 50, .frameHeight = 50 }, 400, 50, 8, 50, 50, 0 },
        { "eight frames stacked", { .frameWidth = 50, .frameHeight = 50, .vertical = true }, 50, 400, 8, 50, 50, 0 },
        { "a remainder narrower than a frame is no frame", { .frameWidth = 50, .frameHeight = 10 }, 130, 10, 2, 50, 10, 0 },
        { "a picture narrower than one frame shows that frame", { .frameWidth = 50, .frameHeight = 20 }, 30, 20, 1, 50, 20, 0 },
        { "a frame width of 0 is the picture's", { .frameWidth = 0, .frameHeight = 20 }, 120, 20, 1, 120, 20, 0 },
        { "a frame height of 0 is the picture's", { .frameWidth = 30, .frameHeight = 0, .vertical = true }, 30, 90, 1, 30, 90, 0 },
        { "a negative frame width is the picture's", { .frameWidth = -4, .frameHeight = 20 }, 60, 20, 1, 60, 20, 0 },
        { "a reversed strip starts on its last frame", { .frameWidth = 50, .frameHeight = 10, .reverse = true }, 150, 10, 3, 50, 10, 2 },
    };
    for (const Case& c : cases) {
        ZQCAnimatingBitmap* bitmap = Make(c.spec, 1, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(bitmap->GetFrameCount(), c.frames) << c.name;
        EXPECT_EQ(bitmap->GetRect().Width(), c.width) << c.name;
        EXPECT_EQ(bitmap->GetRect().Height(), c.height) << c.name;
        EXPECT_EQ(bitmap->GetFrame(), c.firstFrame) << c.name;
        // Every step of a one-frame strip stays on it.
        (void)bitmap->AdvanceFrame();
        EXPECT_LT(bitmap->GetFrame(), c.frames) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(bitmap));
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(AnimatingBitmaps, ARunEndsByLoopingStoppingOrTurning)
{
    struct Case {
        const char* name;
        StripSpec spec;
        int frames;
        const char* shown;
        const char* answers;
        int finishes;
    };
    const Case cases[] = {
        { "forwards, looping", { .loop = true }, 3, "1201", "TTTT", 0 },
        { "forwards, stopping on its last frame", { .loop = false }, 3, "1222", "TTFF", 2 },
        { "forwards, turning at each end", { .loop = false, .flip = true }, 3, "1221001", "TTFTTFT", 2 },
        { "backwards, looping", { .reverse = true, .loop = true }, 3, "1021", "TTTT", 0 },
        { "backwards, stopping on its first frame", { .reverse = true, .loop = false }, 3, "100", "TTF", 1 },
        { "one frame, not looping", { .loop = false }, 1, "00", "FF", 2 },
        { "one frame, looping", { .loop = true }, 1, "00", "FF", 0 },
    };
    for (const Case& c : cases) {
        ZQCAnimatingBitmap* bitmap = Make(c.spec, c.frames);
        EventRecorder finishes;
        finishes.Watch(bitmap, { zq::evt::on_finish });
        std::string shown;
        std::string answers;
        for (std::size_t step = 0; step < std::string(c.shown).size(); ++step) {
            answers += bitmap->AdvanceFrame() ? 'T' : 'F';
            shown += static_cast<char>('0' + bitmap->GetFrame());
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(finishes.Take().size(), static_cast<std::size_t>(c.finishes)) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(bitmap));
    }
}

TEST_F(AnimatingBitmaps, TheRectangleShowsTheCurrentFramesPart)
{
    ZQCAnimatingBitmap* bitmap = Make({ .frameWidth = 10, .frameHeight = 10 }, 3);
    ZQCOffscreenSlate image(400, 300);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(PanelOf(1)->Paint(&image, nullptr, false));
        EXPECT_EQ(Pixel(image, 100, 100), FrameColour(*bitmap, frame)) << "frame " << frame;
        EXPECT_EQ(Pixel(image, 109, 109), FrameColour(*bitmap, frame)) << "frame " << frame;
        EXPECT_NE(Pixel(image, 110, 105), FrameColour(*bitmap, frame)) << "frame " << frame << ": the next frame is not shown";
        (void)bitmap->AdvanceFrame();
    }
    // A part of the rectangle shows the same part of the frame.
    const ZQCRect part(105, 105, 110, 110);
    Pixel(image, 107, 107) = 0;
    ASSERT_TRUE(PanelOf(1)->Paint(&image, &part, false));
    EXPECT_EQ(Pixel(image, 107, 107), FrameColour(*bitmap, 0));
}

// A page whose second panel, after the bitmaps' panel, lies over the right half of a bitmap at
// (100, 100).
class CoveredAnimatingBitmaps : public AnimatingBitmaps {
protected:
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 20, .height = 20, .x = 105, .y = 95 } };
    }
};

// Each step the timer gives repaints the bitmap alone; the later panel stays over it.
TEST_F(CoveredAnimatingBitmaps, AStepUnderALaterPanelStaysBeneathIt)
{
    ZQCAnimatingBitmap* bitmap = Make({ .frameWidth = 10, .frameHeight = 10, .interval = 100 }, 3);
    ASSERT_TRUE(bitmap->OnPageOpened());
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    const ZQCPoint covered(107, 105);
    const BYTE cover = ShownAt(covered);
    ASSERT_NE(cover, FrameColour(*bitmap, 0));
    for (int frame = 1; frame <= 2; ++frame) {
        Tick(bitmap);
        EXPECT_EQ(ShownAt(ZQCPoint(102, 105)), FrameColour(*bitmap, frame)) << "frame " << frame;
        EXPECT_EQ(ShownAt(covered), cover) << "frame " << frame;
    }
}

TEST_F(AnimatingBitmaps, BitmapsOfOneIntervalStepTogetherOnOneTimerHandedOnWhenItsHolderGoes)
{
    ZQCAnimatingBitmap* first = Make({ .interval = 100, .left = 100 });
    ZQCAnimatingBitmap* second = Make({ .interval = 100, .left = 150 });
    ZQCAnimatingBitmap* slower = Make({ .interval = 200, .left = 200 });
    ZQCAnimatingBitmap* fast = Make({ .interval = 54, .left = 250 });
    ZQCAnimatingBitmap* still = Make({ .interval = 0, .left = 300 });
    EXPECT_TRUE(second->IsFast() == false && fast->IsFast()) << "54 ms is fast, 100 is not";
    EXPECT_EQ(Groups().GetGroupCount(), 2u) << "one group each for 100 and 200; none for 54 or 0";
    for (ZQCAnimatingBitmap* bitmap : { first, second, slower, fast, still })
        EXPECT_TRUE(bitmap->OnPageOpened());
    EXPECT_EQ(TimersOf(first) + TimersOf(second), 1) << "a group has one timer, however many members open";
    EXPECT_EQ(TimersOf(slower), 1);
    EXPECT_EQ(TimersOf(fast) + TimersOf(still), 0);

    ZQCAnimatingBitmap* holder = Groups().TimerOwnerOf(100);
    ASSERT_NE(holder, nullptr);
    Tick(holder);
    EXPECT_EQ(first->GetFrame(), 1);
    EXPECT_EQ(second->GetFrame(), 1);
    EXPECT_EQ(slower->GetFrame(), 0) << "another interval's group";
    EXPECT_EQ(ShownAt(ZQCPoint(100, 100)), FrameColour(*first, 1)) << "the step was repainted";
    EXPECT_EQ(ShownAt(ZQCPoint(150, 100)), FrameColour(*second, 1));

    // The holder goes: the member left takes the timer over and the group steps on.
    ZQCAnimatingBitmap* other = holder == first ? second : first;
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(holder));
    EXPECT_EQ(TimersOf(other), 1);
    EXPECT_EQ(Groups().TimerOwnerOf(100), other);
    Tick(other);
    EXPECT_EQ(other->GetFrame(), 2);
    // The last member goes with the group and its timer.
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(other));
    EXPECT_EQ(Groups().TimerOwnerOf(100), nullptr);
    EXPECT_EQ(Groups().GetGroupCount(), 1u);
}

TEST_F(AnimatingBitmaps, ThePlayValueRunsAFastStripOnceWithItsSoundPacedByTheClock)
{
    m_Folder.WriteOnDriveC(std::string(m_Real->GetTemplateLibrary()->GetDirectory().GetText()) + "\\nav\\chirp.wav",
        [] {
            const std::vector<std::uint8_t> wave = zq::writers::PcmWave(1, 11025, 8, std::vector<std::uint8_t>(2205, 128));
            return std::string(wave.begin(), wave.end());
        }());
    struct Case {
        const char* name;
        StripSpec spec;
        bool transitionsOff;
        int finishes;
        int lastFrame;
        DWORD atLeast;
    };
    const Case cases[] = {
        { "a looping strip runs one pass", { .interval = 20, .loop = true, .hasSound = true, .sound = "chirp" }, false, 1, 2, 40 },
        { "a strip that stops runs to its end", { .interval = 20, .loop = false, .hasSound = true, .sound = "chirp" }, false, 1, 2, 40 },
        { "without a sound nothing runs", { .interval = 20, .hasSound = false }, false, 0, 0, 0 },
        { "a slow strip does not run", { .interval = 100, .hasSound = true, .sound = "chirp" }, false, 0, 0, 0 },
        { "a negative interval does not run", { .interval = -20, .hasSound = true, .sound = "chirp" }, false, 0, 0, 0 },
        { "with transitions off it only finishes", { .interval = 20, .hasSound = true, .sound = "chirp" }, true, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        ZQCAnimatingBitmap* bitmap = Make(c.spec, 3);
        EventRecorder finishes;
        finishes.Watch(bitmap, { zq::evt::on_finish });
        if (c.transitionsOff)
            m_Real->SetTransitionsOff();
        const DWORD start = timeGetTime();
        EXPECT_TRUE(bitmap->OnMessage(kPlay)) << c.name;
        const DWORD took = timeGetTime() - start;
        m_Real->SetTransitionsOn();
        EXPECT_EQ(finishes.Take().size(), static_cast<std::size_t>(c.finishes)) << c.name;
        EXPECT_EQ(bitmap->GetFrame(), c.lastFrame) << c.name;
        EXPECT_GE(took, c.atLeast) << c.name << ": one frame every interval";
        if (c.lastFrame == 2 && c.spec.loop) {
            EXPECT_TRUE(bitmap->AdvanceFrame()) << c.name << ": the strip loops again afterwards";
        }
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(bitmap));
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(AnimatingBitmaps, TheMessageValuesShowHideAndRemoveTheObject)
{
    ZQCAnimatingBitmap* bitmap = Make({ .interval = 100 });
    ZQCAnimatingBitmap* partner = Make({ .interval = 100, .left = 200 });
    const BYTE shown = FrameColour(*bitmap, 0);
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, false));
    ASSERT_EQ(ShownAt(ZQCPoint(105, 105)), shown);
    EXPECT_TRUE(bitmap->OnMessage(kHide));
    EXPECT_FALSE(bitmap->IsVisible());
    EXPECT_NE(ShownAt(ZQCPoint(105, 105)), shown) << "the panel's background where it was";
    EXPECT_TRUE(bitmap->OnMessage(kShow));
    EXPECT_EQ(ShownAt(ZQCPoint(105, 105)), shown);
    EXPECT_TRUE(bitmap->OnMessage(kSpare));
    EXPECT_TRUE(bitmap->OnMessage(999)) << "any value is answered";
    EXPECT_TRUE(bitmap->IsVisible());

    (void)bitmap->OnPageOpened();
    (void)partner->OnPageOpened();
    ZQCAnimatingBitmap* holder = Groups().TimerOwnerOf(100);
    ZQCAnimatingBitmap* removed = holder;
    ZQCAnimatingBitmap* kept = holder == bitmap ? partner : bitmap;
    const std::size_t pending = Pending();
    {
        // A message action delivers it inside a dispatch.
        zq::DispatchScope dispatch;
        EXPECT_TRUE(removed->OnMessage(kRemove));
        EXPECT_FALSE(PanelOf(1)->GetObjects().Contains(removed));
        EXPECT_EQ(Pending(), pending + 1) << "kept until the dispatch has returned";
        EXPECT_EQ(Groups().TimerOwnerOf(100), kept) << "the group's timer is handed on at once";
        EXPECT_NE(ShownAt(ZQCPoint(removed->GetRect().m_Left + 5, 105)), shown) << "its place was repainted";
    }
    EXPECT_EQ(Pending(), pending);

    // A removed object whose page closes before the dispatch has returned names nothing of the page.
    {
        zq::DispatchScope dispatch;
        EXPECT_TRUE(kept->OnMessage(kRemove));
        ClosePage();
    }
    EXPECT_EQ(Pending(), pending);
    EXPECT_EQ(Groups().GetGroupCount(), 0u);
}

// An action the bitmap holds, as a stored action of its own handlers that queued itself; its runs
// are counted where the test reads them after the bitmap has gone.
class HeldAction : public ZQCAction {
public:
    explicit HeldAction(int& runs) : m_Runs(runs) { ClearBlockingIfIdle(); }
    ZQCBool Execute() override
    {
        ++m_Runs;
        return true;
    }

private:
    int& m_Runs;
};

// The remove value, sent while a message is dispatched, ends the object the way every removed
// object ends: it is dead at once, what it holds waiting in the scheduler runs no more, no timer
// of its group steps it, and it is freed once the dispatch has returned.
TEST_F(AnimatingBitmaps, TheRemoveValueEndsTheObjectAsEveryRemovedObjectEnds)
{
    ZQCAnimatingBitmap* bitmap = Make({ .interval = 100 });
    ZQCAnimatingBitmap* partner = Make({ .interval = 100, .left = 200 });
    (void)bitmap->OnPageOpened();
    (void)partner->OnPageOpened();
    int heldRuns = 0;
    auto handler = std::make_unique<ZQCEventHandler>();
    handler->m_Event = ZQCTypeId(-1);
    handler->m_Actions = std::make_unique<ZQCActionSequence>();
    auto made = std::make_unique<HeldAction>(heldRuns);
    HeldAction* held = made.get();
    held->SetOwner(bitmap);
    ASSERT_TRUE(handler->m_Actions->Append(std::move(made)));
    ASSERT_TRUE(bitmap->m_Handlers.Append(std::move(handler)));
    (void)held->Queue(false);
    const std::size_t pendingBefore = Pending();
    {
        zq::DispatchScope dispatch;
        ASSERT_TRUE(bitmap->OnMessage(kRemove));
        EXPECT_FALSE(PanelOf(1)->GetObjects().Contains(bitmap));
        EXPECT_TRUE(bitmap->IsDead()) << "removed while a dispatch runs";
        EXPECT_TRUE(bitmap->IsRetired());
        EXPECT_EQ(bitmap->GetOwner(), nullptr);
        EXPECT_EQ(TimersOf(bitmap), 0);
        EXPECT_EQ(Groups().TimerOwnerOf(100), partner) << "the group's timer is handed on at once";
        EXPECT_EQ(Pending(), pendingBefore + 1) << "kept until the dispatch returns";
        // A step inside the dispatch (an action that pumps messages) finds nothing of it.
        m_Real->GetScheduler()->RunStep();
        EXPECT_EQ(heldRuns, 0) << "its held action left the queues with it";
        Tick(partner);
        EXPECT_EQ(partner->GetFrame(), 1);
        EXPECT_EQ(bitmap->GetFrame(), 0) << "its group steps it no more";
    }
    EXPECT_EQ(Pending(), pendingBefore) << "freed once the dispatch returned";
    m_Real->GetScheduler()->RunStep();
    EXPECT_EQ(heldRuns, 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(AnimatingBitmaps, AHandlerThatEndsTheObjectOrItsPageMidRunLeavesNothingDangling)
{
    enum class Where { Press, Release, Tick, Run };
    enum class Deed { ClosePage, RemoveItself };
    struct Case {
        const char* name;
        Where where;
        Deed deed;
        ZQCTypeId event;
    };
    const Case cases[] = {
        { "on_click at the press closes the page", Where::Press, Deed::ClosePage, zq::evt::on_click },
        { "on_click at the release closes the page", Where::Release, Deed::ClosePage, zq::evt::on_click },
        { "on_finish in the group's tick closes the page", Where::Tick, Deed::ClosePage, zq::evt::on_finish },
        { "on_finish in the blocking run closes the page", Where::Run, Deed::ClosePage, zq::evt::on_finish },
        { "on_click sends its own remove value", Where::Press, Deed::RemoveItself, zq::evt::on_click },
        { "on_finish in the group's tick sends its own remove value", Where::Tick, Deed::RemoveItself, zq::evt::on_finish },
        { "on_finish in the blocking run sends its own remove value", Where::Run, Deed::RemoveItself, zq::evt::on_finish },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        const bool fast = c.where == Where::Run;
        const StripSpec spec { .interval = fast ? 10 : 100, .loop = false, .hasSound = fast, .sound = "none" };
        ZQCAnimatingBitmap* bitmap = Make(spec, 1);
        // A second member of the group steps after it in the same tick.
        ZQCAnimatingBitmap* partner = Make({ .interval = spec.interval, .loop = false, .left = 200 }, 1);
        (void)bitmap->OnPageOpened();
        (void)partner->OnPageOpened();
        EventRecorder handler;
        handler.Watch(bitmap, { c.event });
        const auto arm = [&] {
            handler.Take();
            handler.hook = [&] {
                if (c.deed == Deed::ClosePage)
                    ClosePage();
                else
                    (void)bitmap->OnMessage(kRemove);
            };
        };
        if (c.where == Where::Release)
            (void)Page(0)->OnMouseDown(ZQCPoint(105, 105));
        arm();
        switch (c.where) {
        case Where::Press:
            (void)Page(0)->OnMouseDown(ZQCPoint(105, 105));
            break;
        case Where::Release:
            (void)Page(0)->OnMouseUp(ZQCPoint(105, 105));
            break;
        case Where::Tick:
            Tick(Groups().TimerOwnerOf(spec.interval));
            break;
        case Where::Run: {
            // A message action delivers it inside a dispatch.
            zq::DispatchScope dispatch;
            (void)bitmap->OnMessage(kPlay);
            break;
        }
        }
        EXPECT_FALSE(handler.Take().empty()) << c.name << ": the handler ran";
        if (c.deed == Deed::ClosePage) {
            EXPECT_EQ(Page(0), nullptr) << c.name;
        } else {
            EXPECT_EQ(PanelOf(1)->GetObjects().GetCount(), 1) << c.name << ": only its partner is left";
            EXPECT_EQ(Pending(), 0u) << c.name << ": freed once the dispatch returned";
        }
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr) << c.name;
    }
}

// A picture the user went on without at the load is not asked for again by a press, a release or
// a move; one never asked for is asked for once by a press, even when the release comes while its
// box is up.
TEST_F(AnimatingBitmaps, APictureIsAskedForOnceByTheMouseAndNotAgainOnceTheUserWentOnWithoutIt)
{
    const std::vector<std::uint8_t> record = AnimatingRecord({ .frameWidth = 20, .frameHeight = 20 });
    const auto make = [&] {
        auto* bitmap = new ZQCAnimatingBitmap;
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        EXPECT_TRUE(bitmap->ReadFromStore(reader, PanelOf(1), zq::obj::AnimatingBitmap));
        Place(bitmap, zq::obj::AnimatingBitmap);
        bitmap->GetRect() = ZQCRect(100, 100, 120, 120);
        // A reload says nothing of a file that is not there, and leaves the object unasked.
        EXPECT_FALSE(bitmap->ReloadImage(ZQCStringRef("missing"), false));
        return bitmap;
    };
    const ZQCPoint on(110, 110);
    plat::TakeShownMessageBoxes();

    ZQCAnimatingBitmap* wentWithout = make();
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    EXPECT_TRUE(wentWithout->Open());
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u) << "the load asks once";
    Move(on);
    Click(on);
    Move(ZQCPoint(112, 112));
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "the mouse asks nothing more";
    ASSERT_TRUE(PanelOf(1)->GetObjects().Remove(wentWithout));

    ZQCAnimatingBitmap* unasked = make();
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
    // The release comes in while the press's box is up.
    int released = 0;
    plat::SetDialogShownHook([&](HWND) {
        if (released++ == 0)
            (void)Page(0)->OnMouseUp(on);
    });
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    (void)Page(0)->OnMouseDown(on);
    plat::SetDialogShownHook(nullptr);
    std::vector<std::string> texts;
    for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
        texts.push_back(box.text.substr(0, box.text.find('\n')));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(texts, (std::vector<std::string> { "[1001]: Cannot find file 'C:\\missing.dib'." })) << "asked once, the release asking nothing";
    ASSERT_TRUE(PanelOf(1)->GetObjects().Remove(unasked));
}

}
}
