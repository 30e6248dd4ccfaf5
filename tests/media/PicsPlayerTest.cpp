// The PICS animation player: the codes of broken files, pacing by the sound queue (a lead of sound
// ahead of the frames, silent frames, nothing queued at all), the state rules, a resume past sound
// slots never loaded, notices of other buffers, hostile counts and sizes, the program's own splash
// animation, and the pixels of a transparent frame and of a frame with padded rows.
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCWindowSlate.h"
#include "media/PicsPlayer.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/Golden.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/TempDirectory.h"
#include "tools/harness/LogPalette.h"
#include "tools/writers/PicsWriter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using zq::writers::PicsAnimation;
using zq::writers::PicsFrame;

constexpr std::uint32_t kSampleRate = 11025;

std::vector<std::uint8_t> Silence(std::uint32_t milliseconds)
{
    return std::vector<std::uint8_t>(kSampleRate * milliseconds / 1000, 0x80);
}

PicsFrame SolidFrame(int left, int top, int width, int height, std::uint8_t colour, std::uint32_t soundMs = 0)
{
    PicsFrame frame;
    frame.left = static_cast<std::int16_t>(left);
    frame.top = static_cast<std::int16_t>(top);
    frame.right = static_cast<std::int16_t>(left + width);
    frame.bottom = static_cast<std::int16_t>(top + height);
    frame.pixels.assign(static_cast<std::size_t>(width * height), colour);
    frame.sound = Silence(soundMs);
    return frame;
}

// Frames of 100 ms of silence each, one colour apiece.
PicsAnimation Animation(int frames, std::uint32_t soundMs = 100)
{
    PicsAnimation animation;
    for (int i = 0; i < frames; ++i)
        animation.frames.push_back(SolidFrame(0, 0, 4, 2, static_cast<std::uint8_t>(40 + i), soundMs));
    return animation;
}

std::vector<std::uint8_t> FormatBytes(std::uint16_t tag, std::uint32_t length, std::uint16_t extension)
{
    std::vector<std::uint8_t> format = zq::writers::PicsPcmFormat(kSampleRate);
    format[0] = static_cast<std::uint8_t>(tag);
    format[1] = static_cast<std::uint8_t>(tag >> 8);
    format.resize(length, 0);
    if (length >= 18) {
        format[16] = static_cast<std::uint8_t>(extension);
        format[17] = static_cast<std::uint8_t>(extension >> 8);
    }
    return format;
}

class PicsPlayer : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        zqtest::SoundTest::SetUp();
        // The engine's start makes the pool of DCs that frames are decoded in.
        zq::GetDCPool().Create(4);
    }
    void TearDown() override
    {
        ClosePICS(std::move(m_Animation));
        zqtest::SoundTest::TearDown();
    }

    ZQCPicsAnimationPtr Open(const std::vector<std::uint8_t>& file, int& code, bool readFirstFrame = true)
    {
        m_Drive.WriteFile("anim.ani", file);
        return OpenPICS("Q:\\anim.ani", m_Frame, zq::GetCurrentPalette(), code, readFirstFrame, false, 0, 0);
    }
    void OpenAndPlay(const std::vector<std::uint8_t>& file)
    {
        int code = -1;
        m_Animation = Open(file, code);
        ASSERT_NE(m_Animation, nullptr) << "open gave " << code;
        ZQCWindowSlate slate(m_Frame, 0, 0);
        ASSERT_EQ(PlayPICS(m_Animation.get(), &slate, nullptr, false, false, 0, 0), kPicsOk);
        m_Start = plat::ClockNow();
    }

    // Hands one waiting message on as the program's loops do: MM_WOM_DONE to the animation, noting
    // the time of every new frame; the rest to its window. False when none waits.
    bool Step(ZQCSlate& slate)
    {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            return false;
        if (message.message == MM_WOM_DONE) {
            AdvancePICS(m_Animation.get(), &slate, 0, 0, reinterpret_cast<const WAVEHDR*>(message.lParam));
            const std::int32_t position = GetPICSPosition(m_Animation.get());
            if (position != m_LastPosition)
                m_FrameTimes.push_back(plat::ClockNow() - m_Start);
            m_LastPosition = position;
        } else {
            DispatchMessageA(&message);
        }
        return true;
    }
    // Runs, advancing the clock in steps of 10 ms, until the animation stops playing; false when
    // the budget ran out first.
    bool RunToEnd(std::uint32_t budgetMs = 10000)
    {
        ZQCWindowSlate slate(m_Frame, 0, 0);
        m_LastPosition = GetPICSPosition(m_Animation.get());
        for (std::uint32_t spent = 0; spent <= budgetMs;) {
            if (GetPICSState(m_Animation.get()) != kPicsPlaying)
                return true;
            if (Step(slate))
                continue;
            plat::AdvanceClock(10);
            spent += 10;
        }
        return false;
    }

    ZQCPicsAnimationPtr m_Animation;
    std::uint32_t m_Start { 0 };
    std::int32_t m_LastPosition { 0 };
    std::vector<std::uint32_t> m_FrameTimes;
};

TEST_F(PicsPlayer, OpenAnswersTheCodeOfEachBrokenFile)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int code;
    };
    const std::vector<std::uint8_t> good = zq::writers::WritePics(Animation(2));
    auto with = [](auto change) {
        PicsAnimation animation = Animation(2);
        change(animation);
        return zq::writers::WritePics(animation);
    };
    std::vector<std::uint8_t> cutLead = with([](PicsAnimation& a) { a.lead = 1; });
    cutLead.resize(14 + 16 + 10);
    std::vector<std::uint8_t> longLeadSound = with([](PicsAnimation& a) {
        a.lead = 1;
        a.rate = 1;
        a.leadSounds = { Silence(100) };
        a.frames.clear();
    });
    longLeadSound.resize(longLeadSound.size() - 1);
    const Case cases[] = {
        { "a good file opens", good, kPicsOk },
        { "a header cut short cannot be opened", std::vector<std::uint8_t>(good.begin(), good.begin() + 5), kPicsCannotOpen },
        { "version 2", with([](PicsAnimation& a) { a.version = 2; }), kPicsBadVersion },
        { "a format the mapper refuses", with([](PicsAnimation& a) { a.format = FormatBytes(0x55, 18, 0); }), kPicsBadFormat },
        { "a format shorter than 16 bytes", with([](PicsAnimation& a) { a.format = FormatBytes(1, 8, 0); }), kPicsReadFailed },
        { "a format longer than the limit", with([](PicsAnimation& a) { a.format = FormatBytes(1, 4000, 0); }), kPicsReadFailed },
        { "an extension past the stored format", with([](PicsAnimation& a) { a.format = FormatBytes(1, 18, 100); }), kPicsBadFormat },
        { "a first frame of another type", with([](PicsAnimation& a) { a.frames[0].type = 3; }), kPicsBadChunk },
        { "a lead chunk header cut short", cutLead, kPicsReadFailed },
        { "a lead sound longer than the file", longLeadSound, kPicsReadFailed },
    };
    for (const Case& c : cases) {
        int code = -1;
        ZQCPicsAnimationPtr animation = Open(c.file, code);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(animation != nullptr, c.code == kPicsOk) << c.name;
        ClosePICS(std::move(animation));
    }
}

TEST_F(PicsPlayer, TheNameMustEndInAniAndTheFileMustExist)
{
    m_Drive.WriteFile("upper.ANI", zq::writers::WritePics(Animation(1)));
    int code = -1;
    ZQCPicsAnimationPtr upper = OpenPICS("Q:\\upper.ANI", m_Frame, nullptr, code, true, false, 0, 0);
    EXPECT_EQ(code, kPicsOk);
    ClosePICS(std::move(upper));
    EXPECT_EQ(OpenPICS("Q:\\upper.anim", m_Frame, nullptr, code, true, false, 0, 0), nullptr);
    EXPECT_EQ(code, kPicsNotAni);
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    EXPECT_EQ(OpenPICS("Q:\\missing.ani", m_Frame, nullptr, code, true, false, 0, 0), nullptr);
    EXPECT_EQ(code, kPicsCannotOpen);
    EXPECT_FALSE(plat::TakeShownMessageBoxes().empty());
}

// Ten lead chunks of 200 ms ahead of four silent frames: a frame comes with each of the first
// buffers to finish, and the animation ends with the tenth.
TEST_F(PicsPlayer, TheLeadSoundPacesTheFrames)
{
    PicsAnimation animation = Animation(4, 0);
    animation.rate = 5;
    animation.lead = 2;
    animation.leadSounds.assign(10, Silence(200));
    ASSERT_NO_FATAL_FAILURE(OpenAndPlay(zq::writers::WritePics(animation)));
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsFinished);
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 4);
    ASSERT_EQ(m_FrameTimes.size(), 3u);
    const std::uint32_t expected[] = { 200, 400, 600 };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(m_FrameTimes[i], expected[i]) << "frame " << i + 2;
        EXPECT_LT(m_FrameTimes[i], expected[i] + 20) << "frame " << i + 2;
    }
    const std::uint32_t ended = plat::ClockNow() - m_Start;
    EXPECT_GE(ended, 2000u);
    EXPECT_LT(ended, 2050u);
}

// Nothing queued means no notice will ever come: such an animation is over as it starts, so no
// loop waits for it.
TEST_F(PicsPlayer, AnAnimationWithNothingQueuedFinishesAsItStarts)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndPlay(zq::writers::WritePics(Animation(3, 0))));
    EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsFinished);
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 1);
}

TEST_F(PicsPlayer, NoFramesPlaysTheLeadAndFinishes)
{
    PicsAnimation animation;
    animation.rate = 2;
    animation.lead = 1;
    animation.leadSounds.assign(2, Silence(100));
    ASSERT_NO_FATAL_FAILURE(OpenAndPlay(zq::writers::WritePics(animation)));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsFinished);
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 0);
}

TEST_F(PicsPlayer, OperationsAnswerTheStateRules)
{
    int code = -1;
    m_Animation = Open(zq::writers::WritePics(Animation(5)), code);
    ASSERT_NE(m_Animation, nullptr);
    EXPECT_EQ(StopPICS(m_Animation.get()), kPicsWrongState);
    EXPECT_EQ(ResumePICS(m_Animation.get()), kPicsWrongState);
    ZQCWindowSlate slate(m_Frame, 0, 0);
    ASSERT_EQ(PlayPICS(m_Animation.get(), &slate, nullptr, false, false, 0, 0), kPicsOk);
    EXPECT_EQ(ResumePICS(m_Animation.get()), kPicsWrongState);
    EXPECT_EQ(PlayPICS(m_Animation.get(), &slate, nullptr, false, false, 0, 0), kPicsWrongState);
    EXPECT_EQ(StopPICS(m_Animation.get()), kPicsOk);
    EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsPaused);
    EXPECT_EQ(ResumePICS(m_Animation.get()), kPicsOk);
    EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsPlaying);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 5);
    EXPECT_EQ(StopPICS(m_Animation.get()), kPicsWrongState);
    EXPECT_EQ(ClosePICS(nullptr), kPicsNoAnimation);
    EXPECT_EQ(GetPICSState(nullptr), kPicsNone);
    EXPECT_EQ(GetPICSPosition(nullptr), 0);
}

// A silent lead chunk and a frame without sound leave slots of the sound ring never loaded, which a
// resume passes over: the animation plays on to its end and its device closes.
TEST_F(PicsPlayer, APausedAnimationResumesPastSoundSlotsNeverLoaded)
{
    PicsAnimation animation;
    animation.rate = 1;
    animation.lead = 1;
    animation.frames = { SolidFrame(0, 0, 4, 2, 40, 100), SolidFrame(0, 0, 4, 2, 41), SolidFrame(0, 0, 4, 2, 42, 100) };
    ASSERT_NO_FATAL_FAILURE(OpenAndPlay(zq::writers::WritePics(animation)));
    ASSERT_EQ(StopPICS(m_Animation.get()), kPicsOk);
    ASSERT_EQ(GetPICSState(m_Animation.get()), kPicsPaused);
    EXPECT_EQ(ResumePICS(m_Animation.get()), kPicsOk);
    EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsPlaying);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsFinished);
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 3);
    for (const plat::WaveDeviceRecord& record : plat::WaveDeviceRecords())
        EXPECT_FALSE(record.open) << "no device is left open";
}

TEST_F(PicsPlayer, NoticesOfOtherBuffersLeaveItAlone)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndPlay(zq::writers::WritePics(Animation(3))));
    ZQCWindowSlate slate(m_Frame, 0, 0);
    WAVEHDR foreign {};
    EXPECT_EQ(AdvancePICS(m_Animation.get(), &slate, 0, 0, &foreign), kPicsOk);
    EXPECT_EQ(AdvancePICS(m_Animation.get(), &slate, 0, 0, nullptr), kPicsOk);
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), 3);
}

// Counts and sizes from the file ask for no more than the file holds: a broken chunk ends the
// reading, the queue drains and the animation finishes with no more frames shown than it has.
TEST_F(PicsPlayer, HostileCountsEndTheReadingNotTheProgram)
{
    struct Case {
        const char* name;
        PicsAnimation animation;
        std::int32_t maxShown;
    };
    std::vector<Case> cases;
    {
        PicsAnimation a = Animation(2);
        a.claimedFrameCount = 0xFFFFFFFFu;
        cases.push_back({ "a frame count far past the chunks", a, 2 });
    }
    {
        PicsAnimation a = Animation(3);
        a.frames[1].sound.clear();
        a.frames[1].pixels.clear();
        a.frames[1].runs = std::vector<std::uint8_t> {};
        a.frames[1].claimedDecodedSize = 8;
        a.frames[1].claimedStoredSize = 0x7FFFFFF0u;
        cases.push_back({ "an image count past the file", a, 3 });
    }
    {
        PicsAnimation a = Animation(3);
        a.frames[1] = SolidFrame(-32768, -32768, 1, 1, 5, 100);
        a.frames[1].right = 32767;
        a.frames[1].bottom = 32767;
        a.frames[1].pixels.clear();
        a.frames[1].runs = std::vector<std::uint8_t> { 3, 5 };
        a.frames[1].claimedDecodedSize = 0xFFFFFFFFu;
        cases.push_back({ "a frame of 65535 a side", a, 3 });
    }
    {
        PicsAnimation a = Animation(3);
        a.frames[1].runs = std::vector<std::uint8_t> { 0x7F, 3, 0xFF, 1 };
        a.frames[1].claimedDecodedSize = 100000;
        cases.push_back({ "runs past the frame's pixels", a, 3 });
    }
    {
        PicsAnimation a = Animation(3);
        a.frames[2].type = 7;
        cases.push_back({ "a frame chunk of another type", a, 3 });
    }
    for (Case& c : cases) {
        m_FrameTimes.clear();
        ASSERT_NO_FATAL_FAILURE(OpenAndPlay(zq::writers::WritePics(c.animation))) << c.name;
        EXPECT_TRUE(RunToEnd()) << c.name;
        EXPECT_EQ(GetPICSState(m_Animation.get()), kPicsFinished) << c.name;
        EXPECT_LE(GetPICSPosition(m_Animation.get()), c.maxShown) << c.name;
        ClosePICS(std::move(m_Animation));
    }
}

// The splash animation is a "WINPICS" resource whose last chunk ends where the resource ends.
TEST_F(PicsPlayer, TheSplashAnimationPlaysFromItsResourceToItsLastFrame)
{
    int code = -1;
    m_Animation = OpenPICS("SPLASHANI", m_Frame, zq::GetCurrentPalette(), code, true, true, 0, 20);
    ASSERT_NE(m_Animation, nullptr) << code;
    std::int32_t frames = 0;
    ASSERT_EQ(GetPICSFrameCount(m_Animation.get(), frames), kPicsOk);
    EXPECT_GT(frames, 1);
    ZQCWindowSlate slate(m_Frame, 0, 0);
    ASSERT_EQ(PlayPICS(m_Animation.get(), &slate, nullptr, false, false, 0, 20), kPicsOk);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(GetPICSPosition(m_Animation.get()), frames);
    int missing = -1;
    EXPECT_EQ(OpenPICS("NOSUCHANI", m_Frame, nullptr, missing, true, true, 0, 0), nullptr);
    EXPECT_EQ(missing, kPicsCannotOpen);
}

// Frames drawn into a window of their own, written as the screen's picture.
class PicsFrameGolden : public PicsPlayer {
protected:
    void SetUp() override
    {
        PicsPlayer::SetUp();
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqPicsCanvas";
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Canvas = CreateWindowExA(0, "ZqPicsCanvas", "", WS_POPUP | WS_VISIBLE, 0, 0, 360, 80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Canvas, nullptr);
        // A palette of 256 distinct colours, realised in the foreground so the screen shows them.
        std::vector<PALETTEENTRY> entries(256);
        for (int i = 0; i < 256; ++i)
            entries[static_cast<std::size_t>(i)] = PALETTEENTRY { static_cast<BYTE>(i * 37), static_cast<BYTE>(i * 91),
                static_cast<BYTE>(i * 53), 0 };
        m_Palette = CreatePalette(zq::harness::LogPalette(entries).get());
        m_OldPalette = m_Engine->Palettes().Select(m_Palette, false);
        HDC dc = GetDC(m_Canvas);
        SelectPalette(dc, m_Palette, FALSE);
        RealizePalette(dc);
        ReleaseDC(m_Canvas, dc);
    }
    void TearDown() override
    {
        DestroyWindow(m_Canvas);
        m_Engine->Palettes().Select(m_OldPalette, false);
        DeleteObject(m_Palette);
        PicsPlayer::TearDown();
    }
    // Shows the animation's first frame in the canvas.
    void ShowFirstFrame(const PicsAnimation& animation, ZQCBool transparent)
    {
        m_Drive.WriteFile("frame.ani", zq::writers::WritePics(animation));
        int code = -1;
        ZQCPicsAnimationPtr opened = OpenPICS("Q:\\frame.ani", m_Canvas, zq::GetCurrentPalette(), code, true, false, 0, 0);
        ASSERT_NE(opened, nullptr) << code;
        {
            ZQCWindowSlate slate(m_Canvas, 0, 0);
            EXPECT_EQ(PlayPICS(opened.get(), &slate, nullptr, transparent, true, 0, 0), kPicsOk);
        }
        ClosePICS(std::move(opened));
    }
    std::string Screen()
    {
        const std::string path = m_Scratch.At("screen.png");
        EXPECT_TRUE(plat::WriteScreenPng(path.c_str()));
        return path;
    }

    HWND m_Canvas { nullptr };
    HPALETTE m_Palette { nullptr };
    HPALETTE m_OldPalette { nullptr };
    zq::test::TempDirectory m_Scratch;
};

// A striped background, then a frame whose middle repeats the transparent index 40 times and whose
// literal bytes hold it too: the stripes show through exactly there.
TEST_F(PicsFrameGolden, ATransparentFrameLeavesItsBackgroundWhereItIsTransparent)
{
    PicsAnimation background;
    PicsFrame stripes = SolidFrame(0, 0, 360, 80, 0, 100);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 360; ++x)
            stripes.pixels[static_cast<std::size_t>(y * 360 + x)] = static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) ? 30 : 200);
    background.frames.push_back(stripes);
    ASSERT_NO_FATAL_FAILURE(ShowFirstFrame(background, false));

    const std::uint8_t clear = zq::GetTransparentIndex();
    PicsAnimation overlay;
    PicsFrame frame = SolidFrame(20, 10, 80, 60, 0, 100);
    std::vector<std::uint8_t> runs;
    for (int y = 0; y < 60; ++y) {
        runs.insert(runs.end(), { 20, 90, 40, clear, 0x84, 120, clear, clear, 120, 16, 90 });
    }
    frame.runs = runs;
    frame.pixels.clear();
    frame.claimedDecodedSize = 80 * 60;
    overlay.frames.push_back(frame);
    ASSERT_NO_FATAL_FAILURE(ShowFirstFrame(overlay, true));
    EXPECT_EQ(zq::test::CompareWithGolden(Screen(), "pics-transparent-frame.png"), "");
}

// 326 pixels are stored as 326-byte rows and decoded into 328-byte rows: each row starts where it
// should, so diagonal bands stay straight.
TEST_F(PicsFrameGolden, AFrameOf326PixelsKeepsItsRowsAligned)
{
    PicsAnimation animation;
    PicsFrame frame = SolidFrame(10, 10, 326, 50, 0, 100);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 326; ++x)
            frame.pixels[static_cast<std::size_t>(y * 326 + x)] = static_cast<std::uint8_t>(((x + y) / 10) % 2 ? 60 : 180);
    animation.frames.push_back(frame);
    ASSERT_NO_FATAL_FAILURE(ShowFirstFrame(animation, false));
    EXPECT_EQ(zq::test::CompareWithGolden(Screen(), "pics-padded-rows.png"), "");
}

}
