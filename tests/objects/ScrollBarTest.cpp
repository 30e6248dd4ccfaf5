// The scroll bar on a page: the layout of its parts from its pictures, the thumb's place for a
// position (the minimum included, never over the down arrow), the step values it refuses, the
// arrows' repeat on the clock with its acceleration, the track paging until the thumb reaches the
// pointer, the drag with and without live tracking, a release it never heard of, a release while
// disabled, the linked object kept in step, its record, and partners destroyed mid-press.
#include "graphics/Dib.h"
#include "objects/ZQCScrollBar.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/SectionPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace scroll_bar_tests {
namespace {

enum Colour : BYTE { Up = 40, Down, ThumbLook, TrackLook, UpPressed, DownPressed, ThumbDragged, TrackPressed };

ZQCDibBitmap Picture(int width, int height, BYTE colour) { return SectionPicture(width, height, colour).Release(); }

// The bar's pictures, 16 wide: arrows 16 high, a thumb 24 high and a track tile 8 high, each of one
// colour; a picture left out is null.
std::array<ZQCDibBitmap, ZQCScrollBar::kPictureCount> Pictures(std::initializer_list<int> leftOut = {})
{
    const int heights[] = { 16, 16, 24, 8, 16, 16, 24, 8 };
    std::array<ZQCDibBitmap, ZQCScrollBar::kPictureCount> pictures {};
    for (int i = 0; i < ZQCScrollBar::kPictureCount; ++i)
        if (std::find(leftOut.begin(), leftOut.end(), i) == leftOut.end())
            pictures[static_cast<std::size_t>(i)] = Picture(16, heights[i], static_cast<BYTE>(Up + i));
    return pictures;
}

// A listener that notes the notices it hears and runs the hook, when set, after each.
class Listener : public ZQCDisplayObject {
public:
    std::int32_t OnNotify(std::int32_t code, const ZQCString*, std::int32_t, ZQCBool) override
    {
        codes.push_back(code);
        if (hook) {
            std::function<void()> run = std::move(hook);
            hook = nullptr;
            run();
        }
        return 0;
    }
    std::vector<std::int32_t> Take()
    {
        std::vector<std::int32_t> taken;
        taken.swap(codes);
        return taken;
    }
    std::vector<std::int32_t> codes;
    std::function<void()> hook;
};

// A scrollable object the bar can drive, noting the positions it is given.
class Driven : public ZQCScrollable {
public:
    ZQCBool OnPositionChanged() override
    {
        positions.push_back(m_Position);
        return true;
    }
    std::vector<std::int32_t> positions;
};

// The bar at (100, 20)-(116, 220): the up arrow 20-36, the track 36-204 (168 high), the down
// arrow 204-220; a thumb of 24 travels 145 pixels.
const ZQCRect kBarRect(100, 20, 116, 220);
constexpr int kTrackTop = 36;
constexpr int kTrackBottom = 204;
const ZQCPoint kOnUpArrow(108, 28);
const ZQCPoint kOnDownArrow(108, 212);
// The thumb at position 50 of 0 to 100 lies at 109-133.
const ZQCPoint kOnThumbAtHalf(108, 115);

class ScrollBars : public ObjectBench {
protected:
    // The page's panel emptied for the next case, with the mouse up and no capture; the page is
    // opened again when a case closed it.
    void FreshPanel()
    {
        HoldLeftButton(false);
        if (Page(0) == nullptr) {
            ASSERT_NO_FATAL_FAILURE(ReopenPage());
            return;
        }
        m_Real->ReleaseCaptureObject();
        PanelOf(1)->GetObjects().RemoveAll();
    }
    ZQCScrollBar* PlaceBar(std::int32_t minimum = 0, std::int32_t maximum = 100, const ZQCRect& rect = kBarRect)
    {
        auto* bar = new ZQCScrollBar;
        Place(bar, zq::obj::ScrollBar);
        bar->SetStyleBits(ZQCDisplayObject::OwnCapture);
        bar->SetPartPictures(Pictures());
        bar->SetRect(rect);
        bar->SetRange(minimum, maximum);
        bar->SetPosition(minimum);
        return bar;
    }
    Listener* PlaceListener(ZQCScrollBar* bar)
    {
        auto* listener = new Listener;
        listener->GetRect() = ZQCRect(300, 200, 310, 210);
        Place(listener, zq::obj::Bitmap);
        bar->SetListener(listener);
        return listener;
    }
    // The panel repainted whole, as after an uncovering, and the pixel at the point read back.
    BYTE PaintedAt(const ZQCPoint& point)
    {
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        return ShownAt(point);
    }
    int ThumbTop(ZQCScrollBar* bar) { return bar->GetPartRect(ZQCScrollBar::Thumb).m_Top; }
};

TEST_F(ScrollBars, ThePartsAreLaidOutFromThePictures)
{
    struct Case {
        const char* name;
        std::initializer_list<int> leftOut;
        ZQCRect up, down, track, thumb;
    };
    const Case cases[] = {
        { "every picture", {}, ZQCRect(100, 20, 116, 36), ZQCRect(100, 204, 116, 220), ZQCRect(100, 36, 116, 204), ZQCRect(100, 36, 116, 60) },
        { "no down arrow: the track reaches the bottom", { 1 }, ZQCRect(100, 20, 116, 36), ZQCRect(100, 220, 116, 220),
            ZQCRect(100, 36, 116, 220), ZQCRect(100, 36, 116, 60) },
        { "no thumb: a square one", { 2 }, ZQCRect(100, 20, 116, 36), ZQCRect(100, 204, 116, 220), ZQCRect(100, 36, 116, 204),
            ZQCRect(100, 36, 116, 52) },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(FreshPanel());
        ZQCScrollBar* bar = PlaceBar();
        bar->SetPartPictures(Pictures(c.leftOut));
        const ZQCRect* expected[] = { &c.up, &c.down, &c.thumb, &c.track };
        for (int part = 0; part < 4; ++part) {
            const ZQCRect& got = bar->GetPartRect(part);
            const ZQCRect& want = *expected[part];
            EXPECT_TRUE(got.m_Left == want.m_Left && got.m_Top == want.m_Top && got.m_Right == want.m_Right && got.m_Bottom == want.m_Bottom)
                << c.name << ": part " << part << " is " << got.m_Left << "," << got.m_Top << "," << got.m_Right << "," << got.m_Bottom;
        }
    }
    // A bar wider than its pictures takes their width.
    ASSERT_NO_FATAL_FAILURE(FreshPanel());
    ZQCScrollBar* wide = PlaceBar(0, 100, ZQCRect(100, 20, 140, 220));
    EXPECT_EQ(wide->GetRect().Width(), 16);
}

TEST_F(ScrollBars, TheThumbFollowsThePositionFromTheMinimumAndStopsAtTheDownArrow)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        std::int32_t minimum, maximum, position;
        std::int32_t stored;
        int thumbTop;
    };
    const Case cases[] = {
        { "at the minimum", 0, 100, 0, 0, kTrackTop },
        { "half way", 0, 100, 50, 50, kTrackTop + 73 },
        { "at the maximum, against the down arrow", 0, 100, 100, 100, kTrackBottom - 24 },
        { "beyond the maximum", 0, 100, 500, 100, kTrackBottom - 24 },
        { "below the minimum", 0, 100, -5, 0, kTrackTop },
        { "a minimum above 0 starts at the top", 50, 150, 50, 50, kTrackTop },
        { "and ends at the bottom", 50, 150, 150, 150, kTrackBottom - 24 },
        { "the whole 32-bit range, at its top", kMin, kMax, kMin, kMin, kTrackTop },
        { "the whole 32-bit range, at its end", kMin, kMax, kMax, kMax, kTrackBottom - 24 },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(FreshPanel());
        ZQCScrollBar* bar = PlaceBar(c.minimum, c.maximum);
        bar->SetPosition(c.position);
        EXPECT_EQ(bar->GetPosition(), c.stored) << c.name;
        EXPECT_EQ(ThumbTop(bar), c.thumbTop) << c.name;
        EXPECT_EQ(bar->GetPartRect(ZQCScrollBar::TrackAbove).m_Bottom, c.thumbTop) << c.name;
        EXPECT_EQ(bar->GetPartRect(ZQCScrollBar::TrackBelow).m_Top, c.thumbTop + 24) << c.name;
    }
    // A track no taller than the thumb: travel and range size 1, and the thumb stays in the bar.
    ASSERT_NO_FATAL_FAILURE(FreshPanel());
    ZQCScrollBar* shortBar = PlaceBar(0, 100, ZQCRect(100, 20, 116, 70));
    EXPECT_EQ(shortBar->GetPixelLength(), 1);
    EXPECT_EQ(shortBar->GetRangeSize(), 1);
    shortBar->SetPosition(100);
    EXPECT_EQ(ThumbTop(shortBar), kTrackTop);
}

TEST_F(ScrollBars, StepValuesAndPageStepsOutsideTheirBoundsAreRefused)
{
    struct Case {
        const char* name;
        std::int32_t high, low, line, acceleration;
        bool accepted;
    };
    const Case cases[] = {
        { "plain", 1, 1, 1, 1, true },
        { "accelerating", 3, 2, 2, 4680, true },
        { "high below low", 1, 2, 1, 1, false },
        { "low of 0", 0, 0, 1, 1, false },
        { "acceleration past 4680", 1, 1, 1, 4681, false },
        { "acceleration below the line step", 1, 1, 3, 2, false },
        { "line step of 0", 1, 1, 0, 1, false },
    };
    for (const Case& c : cases) {
        ZQCScrollBar bar;
        EXPECT_EQ(static_cast<bool>(bar.SetStepParameters(c.high, c.low, c.line, c.acceleration)), c.accepted) << c.name;
        EXPECT_EQ(bar.GetLineStep(), c.accepted ? c.line : 1) << c.name << ": nothing is stored when refused";
    }
    ZQCScrollBar* bar = PlaceBar(0, 30);
    EXPECT_FALSE(bar->SetPageStep(0));
    EXPECT_FALSE(bar->SetPageStep(-4));
    EXPECT_EQ(bar->GetPageStep(), 1);
    EXPECT_TRUE(bar->SetPageStep(50));
    EXPECT_EQ(bar->GetPageStep(), 30) << "no larger than the range";
    // Pictures 0 and 8 are not the setter's.
    const ZQCRect thumb = bar->GetPartRect(ZQCScrollBar::Thumb);
    bar->SetPartPicture(0, ZQCDibBitmap());
    bar->SetPartPicture(8, ZQCDibBitmap());
    EXPECT_EQ(bar->GetPartRect(ZQCScrollBar::UpArrow).Height(), 16);
    EXPECT_EQ(bar->GetPartRect(ZQCScrollBar::Thumb).Height(), thumb.Height());
}

// One line at the press, the next on the third tick (about 300 ms), then one a tick; with an
// acceleration the step grows by 7/4 every ten repeats.
TEST_F(ScrollBars, AHeldArrowRepeatsOnTheClockAndSpeedsUp)
{
    ZQCScrollBar* bar = PlaceBar(0, 100000);
    Press(kOnDownArrow);
    EXPECT_EQ(bar->GetPosition(), 1) << "a line at once";
    EXPECT_TRUE(bar->IsRepeating());
    EXPECT_EQ(PaintedAt(kOnDownArrow), DownPressed);
    Tick(bar);
    Tick(bar);
    EXPECT_EQ(bar->GetPosition(), 1) << "nothing before the third tick";
    Tick(bar);
    EXPECT_EQ(bar->GetPosition(), 2);
    Tick(bar);
    EXPECT_EQ(bar->GetPosition(), 3);
    Release(kOnDownArrow);
    EXPECT_FALSE(bar->IsRepeating());
    EXPECT_EQ(TimersOf(bar), 0);
    EXPECT_EQ(PaintedAt(kOnDownArrow), Down);
    EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr);

    ASSERT_TRUE(bar->SetStepParameters(1, 1, 1, 4));
    bar->SetPosition(0);
    Press(kOnDownArrow);
    std::vector<std::int32_t> steps;
    std::int32_t last = bar->GetPosition();
    for (int tick = 0; tick < 2 + 60; ++tick) {
        Tick(bar);
        if (bar->GetPosition() != last)
            steps.push_back(bar->GetPosition() - last);
        last = bar->GetPosition();
    }
    // The countdown to the first acceleration starts at the press, so the step grows on the
    // tenth repeat.
    const std::vector<std::int32_t> expected = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5,
        5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 28 };
    EXPECT_EQ(steps, expected);
    Release(kOnDownArrow);
}

TEST_F(ScrollBars, HoldingTheTrackPagesUntilTheThumbReachesThePointer)
{
    ZQCScrollBar* bar = PlaceBar();
    ASSERT_TRUE(bar->SetPageStep(10));
    const ZQCPoint onTrack(108, 150);
    Press(onTrack);
    EXPECT_EQ(bar->GetPosition(), 10);
    EXPECT_EQ(PaintedAt(ZQCPoint(108, 190)), TrackPressed);
    for (int tick = 0; tick < 30 && bar->IsRepeating(); ++tick)
        Tick(bar);
    EXPECT_FALSE(bar->IsRepeating()) << "the press ends as if released";
    EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr);
    // The thumb now covers the pointer: its top at or above 150, its bottom at or below it.
    EXPECT_LE(ThumbTop(bar), 150);
    EXPECT_GE(ThumbTop(bar) + 24, 150);
    EXPECT_EQ(bar->GetPosition() % 10, 0);
    EXPECT_EQ(PaintedAt(ZQCPoint(108, 190)), TrackLook);
}

TEST_F(ScrollBars, ADragTellsTheListenerLiveOrAtTheRelease)
{
    for (const bool live : { true, false }) {
        ASSERT_NO_FATAL_FAILURE(FreshPanel());
        ZQCScrollBar* bar = PlaceBar();
        bar->SetLiveTracking(live);
        Listener* listener = PlaceListener(bar);
        Press(ZQCPoint(108, kTrackTop + 12));
        EXPECT_TRUE(bar->IsDragging());
        EXPECT_EQ(PaintedAt(ZQCPoint(108, kTrackTop + 12)), ThumbDragged);
        Move(ZQCPoint(108, kTrackTop + 12 + 73));
        EXPECT_EQ(bar->GetPosition(), 50);
        Move(ZQCPoint(108, 400));
        EXPECT_EQ(bar->GetPosition(), 100);
        EXPECT_EQ(listener->Take(), live ? std::vector<std::int32_t>({ 7, 7 }) : std::vector<std::int32_t>()) << (live ? "live" : "at release");
        Release(ZQCPoint(108, 400));
        EXPECT_FALSE(bar->IsDragging());
        EXPECT_EQ(listener->Take(), std::vector<std::int32_t>({ 7 }));
        EXPECT_EQ(PaintedAt(ZQCPoint(108, kTrackBottom - 12)), ThumbLook);
    }
}

// The release can be lost (another window took it) or come while the bar is disabled; either
// way the repeat and the drag end and the capture goes back.
TEST_F(ScrollBars, ARepeatOrDragEndsWhateverBecomesOfTheRelease)
{
    enum class End { TickFindsButtonUp, MoveFindsButtonUp, ReleaseWhileDisabled, CaptureTakenAway };
    struct Case {
        const char* name;
        ZQCPoint press;
        End end;
    };
    const Case cases[] = {
        { "a tick finds the button up", kOnUpArrow, End::TickFindsButtonUp },
        { "a drag's move finds the button up", kOnThumbAtHalf, End::MoveFindsButtonUp },
        { "an arrow released while disabled", kOnDownArrow, End::ReleaseWhileDisabled },
        { "a drag released while disabled", kOnThumbAtHalf, End::ReleaseWhileDisabled },
        { "the capture is taken away", kOnDownArrow, End::CaptureTakenAway },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(FreshPanel());
        ZQCScrollBar* bar = PlaceBar();
        bar->SetPosition(50);
        Listener* listener = PlaceListener(bar);
        Press(c.press);
        ASSERT_TRUE(bar->IsRepeating() || bar->IsDragging()) << c.name;
        listener->Take();
        switch (c.end) {
        case End::TickFindsButtonUp:
            HoldLeftButton(false);
            Tick(bar);
            break;
        case End::MoveFindsButtonUp:
            HoldLeftButton(false);
            Move(ZQCPoint(108, 100));
            break;
        case End::ReleaseWhileDisabled:
            bar->Disable();
            Release(c.press);
            break;
        case End::CaptureTakenAway:
            m_Real->ReleaseCaptureObject();
            break;
        }
        EXPECT_FALSE(bar->IsRepeating()) << c.name;
        EXPECT_FALSE(bar->IsDragging()) << c.name;
        EXPECT_EQ(TimersOf(bar), 0) << c.name;
        EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr) << c.name;
        const std::int32_t position = bar->GetPosition();
        Tick(bar);
        EXPECT_EQ(bar->GetPosition(), position) << c.name << ": nothing steps afterwards";
    }
}

TEST_F(ScrollBars, TheLinkedObjectTakesEachStepAndRepeat)
{
    auto* driven = new Driven;
    driven->GetRect() = ZQCRect(200, 20, 300, 220);
    Place(driven, zq::obj::ScrollBitmap);
    driven->SetRange(0, 40);
    ZQCScrollBar* bar = PlaceBar();
    bar->LinkTo(driven);
    bar->SetPosition(0);
    EXPECT_EQ(driven->GetController(), bar);
    std::int32_t minimum = 0, maximum = 0;
    bar->GetRange(minimum, maximum);
    EXPECT_EQ(maximum, 40) << "the bar takes the linked object's range";
    Press(kOnDownArrow);
    EXPECT_EQ(driven->GetPosition(), 1) << "its own step at the press";
    Tick(bar);
    Tick(bar);
    Tick(bar);
    EXPECT_EQ(driven->GetPosition(), bar->GetPosition()) << "the bar's position at each repeat";
    Release(kOnDownArrow);
    // With a wider range of its own, the driven object shows the unclamped drag.
    driven->SetRange(0, 1000);
    Press(ZQCPoint(108, ThumbTop(bar) + 12));
    Move(ZQCPoint(108, 400));
    EXPECT_EQ(driven->positions.back(), bar->PixelsToPosition(400 - kTrackTop - 12)) << "a drag gives it the unclamped position";
    Release(ZQCPoint(108, 400));
}

TEST_F(ScrollBars, TheRecordFollowsTheScrollableRecord)
{
    zq::writers::BigEndianBytes record;
    record.Be16(5).Be16(100).Be16(20).Be16(116).Be16(220).Be16(0).Bool(false).Be16(0).Be32(0).Be32(100).Be32(30);
    for (int name = 0; name < 8; ++name)
        record.Be16(0);
    record.Be16(4).Be16(2).Be16(3).Be16(9).Bool(false).Be32(0);
    const std::vector<std::uint8_t> bytes = record.Get();
    ZQCScrollBar bar;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(bar.ReadFromStore(reader, nullptr, zq::obj::ScrollBar));
    EXPECT_EQ(bar.GetId(), 5);
    EXPECT_EQ(bar.GetPosition(), 30);
    EXPECT_EQ(bar.GetLineStep(), 3);
    EXPECT_FALSE(bar.GetLiveTracking());
    EXPECT_EQ(bar.GetPageStep(), 1) << "a stored page step of 0 counts as 1";
    EXPECT_TRUE(bar.Open()) << "the stored step values are accepted";
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        ZQCScrollBar shorter;
        ZQCBinaryReader cutReader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(shorter.ReadFromStore(cutReader, nullptr, zq::obj::ScrollBar)) << "cut at " << cut;
    }
    // Step values the bar refuses make Open fail.
    std::vector<std::uint8_t> refused = bytes;
    refused[refused.size() - 12] = 0;
    refused[refused.size() - 11] = 0;
    ZQCScrollBar refusing;
    ZQCBinaryReader refusedReader(refused.data(), static_cast<std::int32_t>(refused.size()));
    ASSERT_TRUE(refusing.ReadFromStore(refusedReader, nullptr, zq::obj::ScrollBar));
    EXPECT_FALSE(refusing.Open()) << "a spare low value of 0";
}

// A listener or a linked object that destroys the bar, itself or the other partner, or closes the
// page, on a notice or a step during a drag or a repeat: nothing dangles.
TEST_F(ScrollBars, PartnersDestroyedDuringADragOrARepeatLeaveNothingDangling)
{
    enum class Deed { ListenerGoes, LinkedGoes, BarGoes, PageCloses };
    enum class During { Repeat, Drag };
    struct Case {
        const char* name;
        Deed deed;
        During during;
    };
    const Case cases[] = {
        { "the listener destroys itself in a repeat", Deed::ListenerGoes, During::Repeat },
        { "the listener destroys itself in a drag", Deed::ListenerGoes, During::Drag },
        { "the linked object is destroyed in a repeat", Deed::LinkedGoes, During::Repeat },
        { "the linked object is destroyed in a drag", Deed::LinkedGoes, During::Drag },
        { "the bar is destroyed in a repeat", Deed::BarGoes, During::Repeat },
        { "the bar is destroyed in a drag", Deed::BarGoes, During::Drag },
        { "the page closes in a repeat", Deed::PageCloses, During::Repeat },
        { "the page closes in a drag", Deed::PageCloses, During::Drag },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(FreshPanel());
        auto* driven = new Driven;
        driven->GetRect() = ZQCRect(200, 20, 300, 220);
        Place(driven, zq::obj::ScrollBitmap);
        driven->SetRange(0, 100);
        ZQCScrollBar* bar = PlaceBar();
        bar->LinkTo(driven);
        bar->SetPosition(0);
        Listener* listener = PlaceListener(bar);
        if (c.during == During::Repeat)
            Press(kOnDownArrow);
        else
            Press(ZQCPoint(108, kTrackTop + 12));
        ZQCPanel* panel = PanelOf(1);
        bool ran = false;
        const Deed deed = c.deed;
        listener->hook = [this, &ran, deed, panel, listener, driven, bar] {
            ran = true;
            switch (deed) {
            case Deed::ListenerGoes: (void)panel->GetObjects().Remove(listener); break;
            case Deed::LinkedGoes: (void)panel->GetObjects().Remove(driven); break;
            case Deed::BarGoes: (void)panel->GetObjects().Remove(bar); break;
            case Deed::PageCloses: (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); break;
            }
        };
        // The page's window is the frame here: once the page closes, its timers went with it.
        for (int step = 0; step < 6 && Page(0) != nullptr; ++step) {
            if (c.during == During::Repeat) {
                for (std::uint16_t slot = 0; slot < 15; ++slot)
                    m_Real->DispatchTimer(ZQCMessageInfo(slot, 0));
            } else {
                Move(ZQCPoint(108, kTrackTop + 30 + 10 * step));
            }
        }
        EXPECT_TRUE(ran) << c.name;
        Release(kOnDownArrow);
        for (std::uint16_t slot = 0; slot < 15 && Page(0) != nullptr; ++slot)
            m_Real->DispatchTimer(ZQCMessageInfo(slot, 0));
    }
}

}
}
}

namespace zqtest {
namespace scroll_bar_tests {
namespace {

// Bars whose rectangle leaves no room (no height, upside down, shorter than its arrows) and
// ranges at the 32-bit ends: a press anywhere on or around the bar, its repeats and a drag to
// either end keep the position inside the range and the thumb where it started or on the track.
TEST_F(ScrollBars, DegenerateBarsKeepThePositionInRangeWhereverTheyArePressed)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        ZQCRect rect;
        std::int32_t minimum, maximum, pageStep;
    };
    const Case cases[] = {
        { "a bar of no height", ZQCRect(100, 20, 116, 20), 0, 100, 10 },
        { "an upside-down bar", ZQCRect(100, 220, 116, 20), 0, 100, 10 },
        { "a bar shorter than its arrows", ZQCRect(100, 20, 116, 40), 0, 100, 10 },
        { "a track one pixel taller than the thumb", ZQCRect(100, 20, 116, 77), 0, 100, 10 },
        { "the whole 32-bit range paged by its largest step", kBarRect, kMin, kMax, kMax },
        { "a minimum above the maximum", kBarRect, 50, -50, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int top = std::min(c.rect.m_Top, c.rect.m_Bottom);
        const int bottom = std::max(c.rect.m_Top, c.rect.m_Bottom);
        for (const int y : { top - 4, top, top + 10, (top + bottom) / 2, bottom - 10, bottom, bottom + 4 }) {
            ASSERT_NO_FATAL_FAILURE(FreshPanel());
            ZQCScrollBar* bar = PlaceBar(c.minimum, c.maximum, c.rect);
            (void)bar->SetPageStep(c.pageStep);
            ASSERT_TRUE(bar->SetStepParameters(1, 1, 1, 4));
            // The minimum wins when it exceeds the maximum.
            const std::int32_t high = std::max(c.minimum, c.maximum);
            const ZQCPoint point(108, static_cast<std::int16_t>(y));
            Press(point);
            for (int tick = 0; tick < 15; ++tick)
                Tick(bar);
            for (const int to : { -30000, 30000, y })
                Move(ZQCPoint(108, static_cast<std::int16_t>(to)));
            Release(point);
            EXPECT_GE(bar->GetPosition(), c.minimum) << "pressed at " << y;
            EXPECT_LE(bar->GetPosition(), high) << "pressed at " << y;
            EXPECT_EQ(TimersOf(bar), 0);
            EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        }
    }
}

}
}
}
