// Page transitions: the keyword and step arithmetic, every effect ending with exactly the new
// picture in its rectangle and nothing outside it touched (also for a rectangle away from the
// origin with odd sides), slides that slide for their duration on the clock, effects that sleep
// through their pauses on the real clock, a slide through a page's paint with the outgoing
// panel's picture, the palette fades that restore the title's entries and never touch the static
// ones, the dissolve showing its tenths without waiting, the final copy through the realised
// current palette, and a golden frame of the centre reveal.
#include "graphics/DrawBackend.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "pages/PageTransitions.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/Golden.h"
#include "tests/support/PageBench.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

TEST(TransitionKeywords, NamesAndCodesFindTheirEntries)
{
    struct Case {
        const char* name;
        std::int32_t got;
        std::int32_t expected;
    };
    const Case cases[] = {
        { "an index before the table has code 0", TransitionCodeAt(-1), 0 },
        { "an index past the table has code 0", TransitionCodeAt(18), 0 },
        { "slide left is first found at slideleft", TransitionIndexFromCode(8), 4 },
        { "the sound transition at trn_MZ", TransitionIndexFromCode(18), 13 },
        { "the dissolve at dither", TransitionIndexFromCode(10), 8 },
        { "a code no keyword has", TransitionIndexFromCode(3), -1 },
        { "the centre reveal has no keyword", TransitionIndexFromCode(19), -1 },
        { "a name in other letter case", TransitionIndexFromName("SLIDELEFT"), 4 },
        { "a name of the later entries", TransitionIndexFromName("trn_dis"), 15 },
        { "an unknown name", TransitionIndexFromName("sideways"), -1 },
        { "no name", TransitionIndexFromName(nullptr), -1 },
        { "the code of a name", TransitionCodeFromName("Trn_U"), 6 },
        { "the code of an unknown name", TransitionCodeFromName("sideways"), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(TransitionSteps, StripsAndSlideStepsStayPositiveAndFitTheirTime)
{
    struct Case {
        const char* name;
        std::int32_t got;
        std::int32_t expected;
    };
    const Case cases[] = {
        { "a wipe strip across the reference height", SlideStepCount(640, 460, 64, true), 7 },
        { "a wipe strip across the reference width", SlideStepCount(640, 460, 64, false), 10 },
        { "half the width takes as many strips of half the size", SlideStepCount(320, 460, 64, false), 2 },
        { "a narrow area still moves a pixel", SlideStepCount(10, 460, 64, false), 1 },
        { "an empty area", SlideStepCount(0, 460, 64, false), 1 },
        { "a slide at the first rate", SlideStepSize(640, 460, 0, 256, false), 64 },
        { "a fast slide moves at least a pixel a step", SlideStepSize(640, 460, 0, 0, false), 1 },
        { "a narrow fast slide too", SlideStepSize(100, 460, 0, 0, false), 1 },
        { "a slow machine jumps in one step", SlideStepSize(640, 460, 0, 0x00400000, false), 640 },
        { "a rate that wraps 32 bits still jumps", SlideStepSize(640, 460, 0, 0xFFFFFFFF, true), 460 },
        { "a given duration", SlideStepSize(640, 460, 1500, 256, false), 30 },
        { "an empty area", SlideStepSize(0, 0, 0, 256, false), 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;

    EXPECT_EQ(MeasuredSlideRate(71, 1, 640 * 460, 256), 252u) << "about the first rate again";
    EXPECT_EQ(MeasuredSlideRate(0xFFFFFFFFu, 1, 1, 256), 0xFFFFFFFFu) << "held at the largest rate, not wrapped";
    EXPECT_EQ(MeasuredSlideRate(100, 0, 640 * 460, 77), 77u) << "no steps measure nothing";
    EXPECT_EQ(MeasuredSlideRate(100, 4, 0, 77), 77u) << "no area measures nothing";
}

TEST(TransitionDissolve, TheRegisterVisitsEveryPositionOnceAndNeverPositionZero)
{
    EXPECT_EQ(HighestBitIndex(1), 1);
    EXPECT_EQ(HighestBitIndex(641), 10);
    EXPECT_EQ(HighestBitIndex(461), 9);
    EXPECT_EQ(DissolveTapMask(4), 0xCu);
    EXPECT_EQ(DissolveTapMask(10), 9u << 6);
    EXPECT_EQ(DissolveTapMask(1), 0u);
    EXPECT_EQ(DissolveTapMask(33), 0u) << "a bit count past the table has no mask";
    for (int bits = 2; bits <= 20; ++bits) {
        const std::uint32_t mask = DissolveTapMask(bits);
        std::uint32_t r = 1;
        std::uint32_t period = 0;
        do {
            r = (r & 1) != 0 ? (r >> 1) ^ mask : r >> 1;
            ++period;
        } while (r != 1 && period <= (1u << bits));
        EXPECT_EQ(period, (1u << bits) - 1) << bits << " bits";
    }

    // A 1 x 1 area: no position lies below the limit, so the dissolve copies nothing.
    BYTE one = 7;
    BYTE onto = 0;
    EXPECT_EQ(DissolvePixels(&one, &onto, 1, 1, DissolveTapMask(4), 1), 1u);
    EXPECT_EQ(onto, 0);
    // Rows of 5 pixels padded to 8: every byte but the first, padding included, in batches.
    std::vector<BYTE> source(8 * 3);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<BYTE>(i + 1);
    std::vector<BYTE> destination(source.size(), 0);
    const std::uint32_t mask = DissolveTapMask(HighestBitIndex(9) + HighestBitIndex(4));
    std::uint32_t r = 1;
    int calls = 0;
    do {
        r = DissolvePixels(source.data(), destination.data(), 24, r, mask, 2);
        ++calls;
    } while (r != 1 && calls < 1000);
    EXPECT_EQ(destination[0], 0);
    for (std::size_t i = 1; i < source.size(); ++i)
        EXPECT_EQ(destination[i], source[i]) << "byte " << i;
    EXPECT_GE(calls, 12) << "two bytes a call";
    EXPECT_EQ(DissolvePixels(source.data(), destination.data(), 24, 0, mask, 2), 1u) << "a register at 0 ends at once";
}

constexpr int kTemplate = 7;
constexpr BYTE kOldIndex = 40;
constexpr BYTE kOutsideIndex = 41;

// A panel on a page with its window slate, an old picture on the window and new pictures made
// for it; the screen's indices are the images' indices.
class PanelTransitions : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .colour = { 0x30, 0x60, 0x30 }, .width = 640, .height = 460 } } } };
        ASSERT_TRUE(Bring(library, { PageRecord(kTemplate, { { .record = PanelRecord(1, {}) } }) })) << Log();
        InvalidateRect(m_Frame, nullptr, FALSE);
        (void)Page(0)->Paint(nullptr);
    }

    // A slate of the panel's window in content coordinates.
    std::unique_ptr<ZQCSlate> Slate()
    {
        ZQCPanel* panel = PanelOf(1);
        return std::unique_ptr<ZQCSlate>(panel->CreateSlate());
    }

    // An image of the size with its logical rectangle at the corner: each pixel's index is made
    // from its place, so a misplaced copy shows.
    static std::unique_ptr<ZQCOffscreenSlate> Picture(int left, int top, int width, int height, int salt)
    {
        auto image = std::make_unique<ZQCOffscreenSlate>(width, -height);
        (void)image->OffsetOrigin(left, top);
        BITMAPINFOHEADER header {};
        auto* bits = static_cast<BYTE*>(GetDibSectionBits(image->GetBitmap(), &header));
        const std::int64_t stride = DibStride(header);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * stride + x] = static_cast<BYTE>(10 + (x * 7 + y * 13 + salt) % 200);
        return image;
    }
    // The screen's index at a content point of the panel (the panel fills the window).
    static BYTE ScreenAt(HWND window, int x, int y)
    {
        POINT point { x, y };
        ClientToScreen(window, &point);
        return plat::GetScreen().Row(point.y)[point.x];
    }
    // Fills the window with the old picture's index, and an outer frame of another one.
    void PaintOld(const ZQCRect& rect)
    {
        HDC dc = GetDC(m_Frame);
        const RECT all { 0, 0, 640, 460 };
        const RECT inside { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom };
        HBRUSH outside = CreateSolidBrush(PALETTEINDEX(kOutsideIndex));
        HBRUSH old = CreateSolidBrush(PALETTEINDEX(kOldIndex));
        HPALETTE previous = SelectPalette(dc, m_Real->Palettes().GetCurrent(), FALSE);
        FillRect(dc, &all, outside);
        FillRect(dc, &inside, old);
        SelectPalette(dc, previous, TRUE);
        DeleteObject(outside);
        DeleteObject(old);
        ReleaseDC(m_Frame, dc);
    }
    // Empty when the window shows exactly the picture's part (offset by the new half) inside rect
    // and the outer index around it.
    std::string Compare(const ZQCRect& rect, ZQCOffscreenSlate& picture, int dx, int dy)
    {
        BITMAPINFOHEADER header {};
        auto* bits = static_cast<BYTE*>(GetDibSectionBits(picture.GetBitmap(), &header));
        const std::int64_t stride = DibStride(header);
        for (int y = rect.m_Top - 1; y <= rect.m_Bottom; ++y)
            for (int x = rect.m_Left - 1; x <= rect.m_Right; ++x) {
                if (x < 0 || y < 0)
                    continue;
                const bool inside = x >= rect.m_Left && x < rect.m_Right && y >= rect.m_Top && y < rect.m_Bottom;
                const BYTE expected = inside ? bits[(y - rect.m_Top + dy) * stride + (x - rect.m_Left + dx)] : kOutsideIndex;
                const BYTE got = ScreenAt(m_Frame, x, y);
                if (got != expected)
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(got) + ", not "
                        + std::to_string(expected);
            }
        return "";
    }
};

TEST_F(PanelTransitions, EveryEffectEndsWithExactlyTheNewPictureInItsRectangle)
{
    // Away from the origin, odd on both sides and not a multiple of 4 wide.
    const ZQCRect rect(37, 21, 37 + 101, 21 + 53);
    const int codes[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 25, -3 };
    for (const int code : codes) {
        for (const int duration : { 0, 120 }) {
            PaintOld(rect);
            std::unique_ptr<ZQCSlate> slate = Slate();
            ASSERT_NE(slate, nullptr);
            const bool slide = zq::IsSlideCode(code);
            const bool vertical = code == 6 || code == 7;
            const int width = rect.Width() * (slide && !vertical ? 2 : 1);
            const int height = rect.Height() * (slide && vertical ? 2 : 1);
            std::unique_ptr<ZQCOffscreenSlate> image = Picture(rect.m_Left, rect.m_Top, width, height, code);
            ZQCPanel& panel = *PanelOf(1);
            EXPECT_TRUE(panel.PlayTransition(slate.get(), rect, image.get(), code, duration)) << code;
            // The new picture of a slide is the second half for 8 and 6, the first for 9 and 7.
            const int dx = code == 8 ? rect.Width() : 0;
            const int dy = code == 6 ? rect.Height() : 0;
            EXPECT_EQ(Compare(rect, *image, dx, dy), "") << "code " << code << ", duration " << duration;
            EXPECT_FALSE(Page(0)->IsInTransition()) << code;
            (void)panel.ReleaseSlate(slate.release());
        }
    }
}

// An effect played for a time: its code, its duration (0: its own) and the least it lasts.
struct TimedEffect {
    const char* name;
    int code;
    int duration;
    DWORD least;
};

TEST_F(PanelTransitions, ASlideSlidesForItsDurationOnTheClockAndMeasuresItsRate)
{
    const ZQCRect rect(0, 0, 640, 460);
    const TimedEffect cases[] = {
        { "slide left, the default time", 8, 0, 750 },
        { "slide up, a given time", 6, 300, 300 },
        { "slide right", 9, 0, 750 },
    };
    for (const TimedEffect& c : cases) {
        const bool vertical = c.code == 6 || c.code == 7;
        std::unique_ptr<ZQCSlate> slate = Slate();
        std::unique_ptr<ZQCOffscreenSlate> image =
            Picture(0, 0, vertical ? 640 : 1280, vertical ? 920 : 460, c.code);
        plat::HeadlessBackend* backend = plat::RunningHeadlessBackend();
        ASSERT_NE(backend, nullptr);
        backend->KeepFrames(400);
        m_Real->SetSlideRate(0);
        const DWORD before = timeGetTime();
        EXPECT_TRUE(PanelOf(1)->PlayTransition(slate.get(), rect, image.get(), c.code, c.duration));
        const DWORD took = timeGetTime() - before;
        EXPECT_GE(took, c.least) << c.name;
        EXPECT_LT(took, c.least + c.least / 5) << c.name;
        EXPECT_NE(m_Real->GetSlideRate(), 0u) << c.name << ": the rate was measured";
        // A frame in the middle shows both pictures at once.
        const std::vector<plat::KeptFrame>& frames = backend->GetKeptFrames();
        EXPECT_GE(frames.size(), 10u) << c.name;
        backend->KeepFrames(0);
        (void)PanelOf(1)->ReleaseSlate(slate.release());
    }
}

// On the real clock the effects sleep through their pauses: the timed ones still last their
// time, the stepped ones at least a millisecond a step, and each uses a small part of the
// processor for its length, where spinning on the clock used all of it.
TEST_F(PanelTransitions, OnTheRealClockTheEffectsSleepThroughTheirPauses)
{
    const ZQCRect rect(0, 0, 320, 200);
    const int wipeStrip = SlideStepCount(rect.Width(), rect.Height(), 64, true);
    const TimedEffect cases[] = {
        { "wipe up, a millisecond a strip", zq::transition::WipeUp, 0, static_cast<DWORD>((rect.Height() + wipeStrip - 1) / wipeStrip - 1) },
        { "close-in, a millisecond a band", zq::transition::CloseIn, 0, 23 },
        // Its last step is drawn as soon as its time comes, with no wait after it.
        { "slide left over 300 ms", zq::transition::SlideLeft, 300, 240 },
        { "push up over 300 ms", zq::transition::PushUp, 300, 300 },
        { "unroll over 300 ms", zq::transition::UnrollDown, 300, 300 },
        { "fade to white and back", zq::transition::FadeWhite, 0, 0 },
    };
    plat::SelectClock(plat::ClockKind::Real);
    for (const TimedEffect& c : cases) {
        PaintOld(rect);
        std::unique_ptr<ZQCSlate> slate = Slate();
        ASSERT_NE(slate, nullptr);
        const bool slide = zq::IsSlideCode(c.code);
        std::unique_ptr<ZQCOffscreenSlate> image = Picture(0, 0, rect.Width() * (slide ? 2 : 1), rect.Height(), c.code);
        const double cpuBefore = zq::test::ThreadCpuMilliseconds();
        const DWORD before = timeGetTime();
        EXPECT_TRUE(PanelOf(1)->PlayTransition(slate.get(), rect, image.get(), c.code, c.duration)) << c.name;
        const DWORD took = timeGetTime() - before;
        const double cpu = zq::test::ThreadCpuMilliseconds() - cpuBefore;
        (void)PanelOf(1)->ReleaseSlate(slate.release());
        EXPECT_EQ(Compare(rect, *image, slide ? rect.Width() : 0, 0), "") << c.name;
        EXPECT_GE(took, c.least) << c.name;
        // The effect sleeps: it uses a fifth of the processor for its length in an optimised
        // build, most of it with the sanitizers' checks, where spinning on the clock takes all of
        // it. Its length itself has no upper bound: a loaded machine wakes a sleeping thread late.
        const double share = zq::test::kSanitizedBuild ? 0.8 : 0.2;
        EXPECT_LT(cpu, share * took + 10.0) << c.name << ": " << cpu << " ms of processor time in " << took << " ms";
    }
}

TEST_F(PanelTransitions, WithTheTransitionsOffEveryCodeCopiesAtOnce)
{
    const ZQCRect rect(10, 10, 110, 60);
    m_Real->SetTransitionsOff();
    for (const int code : { 2, 8, 10, 12, 13, 16, 19 }) {
        PaintOld(rect);
        std::unique_ptr<ZQCSlate> slate = Slate();
        std::unique_ptr<ZQCOffscreenSlate> image = Picture(rect.m_Left, rect.m_Top, 200, 100, code);
        const DWORD before = timeGetTime();
        EXPECT_TRUE(PanelOf(1)->PlayTransition(slate.get(), rect, image.get(), code, 0));
        EXPECT_LT(timeGetTime() - before, 5u) << code;
        EXPECT_EQ(Compare(rect, *image, code == 8 ? 100 : 0, 0), "") << code;
        (void)PanelOf(1)->ReleaseSlate(slate.release());
    }
    m_Real->SetTransitionsOn();
}

TEST_F(PanelTransitions, TheFadesRestoreTheTitlesEntriesAndLeaveTheStaticOnesAlone)
{
    const ZQCRect rect(20, 10, 620, 450);
    RGBQUAD before[256];
    std::memcpy(before, plat::GetSystemPalette(), sizeof before);
    plat::HeadlessBackend* backend = plat::RunningHeadlessBackend();
    ASSERT_NE(backend, nullptr);
    struct Case {
        const char* name;
        int code;
        int bits;
        BYTE colour;
        bool fades;
    };
    const Case cases[] = {
        { "to white and back", 15, 8, 255, true },
        { "to black and back", 16, 8, 0, true },
        { "no fade on a display without a palette", 16, 24, 0, false },
    };
    for (const Case& c : cases) {
        plat::SetDisplayBitsPerPixel(c.bits);
        PaintOld(rect);
        backend->KeepFrames(1000);
        std::unique_ptr<ZQCSlate> slate = Slate();
        std::unique_ptr<ZQCOffscreenSlate> image = Picture(rect.m_Left, rect.m_Top, rect.Width(), rect.Height(), c.code);
        EXPECT_TRUE(PanelOf(1)->PlayTransition(slate.get(), rect, image.get(), c.code, 0)) << c.name;
        (void)PanelOf(1)->ReleaseSlate(slate.release());
        // Some frame shows every title entry within a step or two of the colour.
        const auto near = [&c](BYTE value) { return std::abs(value - c.colour) <= 10; };
        bool reached = false;
        for (const plat::KeptFrame& frame : backend->GetKeptFrames()) {
            bool all = true;
            for (int i = 10; i < 246; ++i)
                all = all && near(frame.palette[i].rgbRed) && near(frame.palette[i].rgbGreen) && near(frame.palette[i].rgbBlue);
            reached = reached || all;
            for (int i : { 0, 9, 246, 255 })
                EXPECT_EQ(std::memcmp(&frame.palette[i], &before[i], sizeof(RGBQUAD)), 0) << c.name << ": static entry " << i;
        }
        EXPECT_EQ(reached, c.fades) << c.name;

        EXPECT_EQ(std::memcmp(plat::GetSystemPalette(), before, sizeof before), 0) << c.name << ": the palette is back";
        EXPECT_EQ(Compare(rect, *image, 0, 0), "") << c.name;
        backend->KeepFrames(0);
    }
    plat::SetDisplayBitsPerPixel(8);
}

TEST_F(PanelTransitions, TheDissolveShowsEveryTenthWithoutWaiting)
{
    const ZQCRect rect(20, 10, 620, 450);
    PaintOld(rect);
    std::unique_ptr<ZQCSlate> slate = Slate();
    std::unique_ptr<ZQCOffscreenSlate> image = Picture(rect.m_Left, rect.m_Top, rect.Width(), rect.Height(), 10);
    plat::HeadlessBackend* backend = plat::RunningHeadlessBackend();
    ASSERT_NE(backend, nullptr);
    backend->KeepFrames(100);
    const DWORD before = timeGetTime();
    EXPECT_TRUE(PanelOf(1)->PlayTransition(slate.get(), rect, image.get(), zq::transition::Dissolve, 0));
    // The clock moves only by the looks at the queue, about one a tenth; a wait of a display frame
    // after each tenth would take 160 ms.
    EXPECT_LT(timeGetTime() - before, 40u);
    // Each tenth reached the screen: the frames show more and more of the new picture.
    BITMAPINFOHEADER header {};
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(image->GetBitmap(), &header));
    const std::int64_t stride = DibStride(header);
    POINT corner {};
    ClientToScreen(m_Frame, &corner);
    std::vector<int> shown;
    for (const plat::KeptFrame& frame : backend->GetKeptFrames()) {
        int count = 0;
        for (int y = 0; y < rect.Height(); ++y) {
            const BYTE* row = frame.screen.Row(corner.y + rect.m_Top + y) + corner.x + rect.m_Left;
            for (int x = 0; x < rect.Width(); ++x)
                count += row[x] == bits[y * stride + x] ? 1 : 0;
        }
        if (shown.empty() || count != shown.back())
            shown.push_back(count);
    }
    backend->KeepFrames(0);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    const auto partial = std::count_if(shown.begin(), shown.end(), [&rect](int count) { return count > 0 && count < rect.Width() * rect.Height(); });
    EXPECT_GE(partial, 9) << "the first nine tenths, each in a frame of its own";
    EXPECT_EQ(Compare(rect, *image, 0, 0), "") << "the final copy leaves the whole new picture";
    (void)PanelOf(1)->ReleaseSlate(slate.release());
}

// A palette realised over the title's (a video's, another window's) does not stay: the final copy
// selects the current palette as the foreground one and realises it, whether the effect ran or not.
TEST_F(PanelTransitions, TheFinalCopyRealisesTheCurrentPalette)
{
    const ZQCRect rect(10, 10, 110, 60);
    PALETTEENTRY title[256] {};
    ASSERT_EQ(GetPaletteEntries(m_Real->Palettes().GetCurrent(), 0, 256, title), 256u);
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& own = title[i];
        logical->palPalEntry[i] = PALETTEENTRY { static_cast<BYTE>(255 - own.peRed), static_cast<BYTE>(own.peGreen ^ 0x55),
            static_cast<BYTE>(255 - own.peBlue), PC_NOCOLLAPSE };
    }
    HPALETTE other = CreatePalette(logical);
    ASSERT_NE(other, nullptr);
    const auto showsTitle = [&title] {
        const RGBQUAD (&system)[256] = plat::GetSystemPalette();
        for (int i = 10; i < 246; ++i)
            if (system[i].rgbRed != title[i].peRed || system[i].rgbGreen != title[i].peGreen || system[i].rgbBlue != title[i].peBlue)
                return false;
        return true;
    };
    struct Case {
        const char* name;
        int code;
        bool effectsOff;
    };
    const Case cases[] = {
        { "a plain copy", 0, false },
        { "a wipe", 4, false },
        { "the dissolve", 10, false },
        { "a wipe with the transitions off", 4, true },
    };
    for (const Case& c : cases) {
        PaintOld(rect);
        HDC dc = GetDC(m_Frame);
        HPALETTE previous = SelectPalette(dc, other, FALSE);
        RealizePalette(dc);
        SelectPalette(dc, previous, TRUE);
        ReleaseDC(m_Frame, dc);
        ASSERT_FALSE(showsTitle()) << c.name << ": the other palette is on the screen";
        if (c.effectsOff)
            m_Real->SetTransitionsOff();
        std::unique_ptr<ZQCSlate> slate = Slate();
        std::unique_ptr<ZQCOffscreenSlate> image = Picture(rect.m_Left, rect.m_Top, rect.Width(), rect.Height(), c.code);
        EXPECT_TRUE(PanelOf(1)->PlayTransition(slate.get(), rect, image.get(), c.code, 0)) << c.name;
        (void)PanelOf(1)->ReleaseSlate(slate.release());
        m_Real->SetTransitionsOn();
        EXPECT_TRUE(showsTitle()) << c.name;
        EXPECT_EQ(Compare(rect, *image, 0, 0), "") << c.name;
    }
    DeleteObject(other);
}

TEST_F(PanelTransitions, ThePaintOfAChangedPageSlidesFromTheOutgoingPanel)
{
    // The outgoing panel paints its background into the old half; the new one its own.
    ZQCPanel& incoming = *PanelOf(1);
    auto outgoing = std::make_unique<ZQCPanel>();
    ASSERT_TRUE(outgoing->InitFromDefinition(1, incoming.GetPageContents()));
    plat::HeadlessBackend* backend = plat::RunningHeadlessBackend();
    backend->KeepFrames(400);
    incoming.SetTransition(zq::transition::SlideLeft);
    incoming.SetTransitionSource(outgoing.get());
    incoming.ArmTransition();
    ASSERT_TRUE(incoming.Paint(nullptr, nullptr, true));
    incoming.SetTransitionSource(nullptr);
    EXPECT_FALSE(incoming.IsTransitionArmed());
    EXPECT_GE(backend->GetKeptFrames().size(), 10u) << "the slide took frames";
    backend->KeepFrames(0);
}

using CentreRevealGolden = PanelTransitions;

TEST_F(CentreRevealGolden, TheCentreRevealsHalfWayFrameShowsAStripeOfTheNewPicture)
{
    const ZQCRect rect(0, 0, 640, 460);
    PaintOld(rect);
    plat::HeadlessBackend* backend = plat::RunningHeadlessBackend();
    std::unique_ptr<ZQCSlate> slate = Slate();
    std::unique_ptr<ZQCOffscreenSlate> image = Picture(0, 0, 640, 460, 3);
    backend->KeepFrames(100);
    EXPECT_TRUE(PanelOf(1)->PlayTransition(slate.get(), rect, image.get(), zq::transition::CentreReveal, 0));
    (void)PanelOf(1)->ReleaseSlate(slate.release());
    const std::vector<plat::KeptFrame>& frames = backend->GetKeptFrames();
    ASSERT_GE(frames.size(), 2u);
    zq::test::TempDirectory folder;
    const std::string path = folder.Path() + "/reveal.png";
    const plat::KeptFrame& middle = frames[frames.size() / 2];
    ASSERT_TRUE(plat::WriteSurfacePng(path.c_str(), middle.screen, middle.palette));
    EXPECT_EQ(zq::test::CompareWithGolden(path, "transition-centre-reveal.png"), "");
    backend->KeepFrames(0);
}

}
}
