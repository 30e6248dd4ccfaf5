// The MCI video device over the corpus AVIs: lengths and sizes, plays from and to with their end,
// stop, superseded and full-screen notices, the frame a seek shows matched against an exhaustive
// nearest-colour mapping of the decoded frame, the sound reaching the wave output, and damaged
// copies refused at open or ended with a failure notice.
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/mm/ColourMapTable.h"
#include "platform/core/mm/VideoDecoder.h"
#include "platform/win32/Mci.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"
#include "tests/support/Corpus.h"
#include "tests/support/ScratchDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a corpus file is expected to report once opened: its length in frames and its picture size
// in pixels.
struct CorpusVideo {
    const char* name;
    int frames;
    int width;
    int height;
};

constexpr CorpusVideo Small { "avi/100_0306.AVI", 41, 320, 240 };
constexpr CorpusVideo Large { "avi/MVI_4823.AVI", 78, 640, 480 };

// Gives each test a mapped corpus drive and a visible parent window, with helpers that wrap the
// MCI commands. The tests open a device, play or seek it, wait for the notice at the parent and
// then close the device.
class VideoDevice : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zq::test::MapCorpusDrive("avi"));
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqVideoParent";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // Placed at the origin, so that client positions of a child equal screen positions, and
        // large enough to hold the point (320, 240) that the full-screen tests probe.
        m_Parent = CreateWindowExA(0, "ZqVideoParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Parent, nullptr);
        plat::SetClockSpinStep(0);
    }

    // Opens by file name, so the command goes to device 0 and the new id comes back in the
    // parameter block. The id is written to the caller on failure too, so the returned error must
    // be checked before it is used. The playback window becomes a child of the parent window.
    MCIERROR Open(const std::string& windowsPath, MCIDEVICEID& device)
    {
        MCI_ANIM_OPEN_PARMSA open {};
        open.lpstrElementName = windowsPath.c_str();
        open.dwStyle = WS_CHILD;
        open.hWndParent = m_Parent;
        const MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT,
            reinterpret_cast<DWORD_PTR>(&open));
        device = open.wDeviceID;
        return error;
    }

    // Reads one status item. A failing command is recorded as a test failure but does not stop the
    // test, and the value then returned means nothing.
    static DWORD_PTR Status(MCIDEVICEID device, DWORD item)
    {
        MCI_STATUS_PARMS status {};
        status.dwItem = item;
        EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)), 0u);
        return status.dwReturn;
    }

    // Starts a play between two frames and returns without waiting for its end. The end is
    // reported to the callback window, and a null callback asks for no notice. The end may equal
    // the frame count, as in 0 to 78 for a file of 78 frames.
    static MCIERROR Play(MCIDEVICEID device, DWORD from, DWORD to, HWND callback, DWORD extra = 0)
    {
        MCI_PLAY_PARMS play {};
        play.dwCallback = reinterpret_cast<DWORD_PTR>(callback);
        play.dwFrom = from;
        play.dwTo = to;
        return mciSendCommandA(device, MCI_PLAY, MCI_FROM | MCI_TO | (callback ? MCI_NOTIFY : 0) | extra, reinterpret_cast<DWORD_PTR>(&play));
    }

    // Pumps messages until an MM_MCINOTIFY reaches the parent; its code, or nothing after the
    // given time on the clock.
    std::optional<WPARAM> WaitForNotice(std::uint32_t limitMs = 20000)
    {
        // The limit runs on the platform clock. With a limit of 0 the loop is still entered while
        // the clock stands at its starting value, so a notice already queued is found.
        const std::uint32_t end = plat::ClockNow() + limitMs;
        MSG message;
        while (plat::IsClockAtOrAfter(end, plat::ClockNow())) {
            // Looks for the notice before anything else, since the general peek below would
            // dispatch it to the window procedure and its code would be lost.
            if (PeekMessageA(&message, m_Parent, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE))
                return message.wParam;
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&message);
                continue;
            }
            WaitMessage();
        }
        return std::nullopt;
    }

    // Parent of the playback window and receiver of the notices; WaitForNotice looks for them at
    // this window alone.
    HWND m_Parent { nullptr };
};

TEST_F(VideoDevice, CorpusFilesOpenWithTheirLengthsSizesAndAHiddenChildWindow)
{
    for (const CorpusVideo& video : { Small, Large }) {
        SCOPED_TRACE(video.name);
        MCIDEVICEID device = 0;
        ASSERT_EQ(Open(zq::test::CorpusWindowsPath(video.name), device), 0u);
        // Lengths and positions are to be counted in frames, so the length can be compared with
        // the table above.
        MCI_SET_PARMS set {};
        set.dwTimeFormat = MCI_FORMAT_FRAMES;
        EXPECT_EQ(mciSendCommandA(device, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
        EXPECT_EQ(Status(device, MCI_STATUS_LENGTH), static_cast<DWORD_PTR>(video.frames));
        EXPECT_EQ(Status(device, MCI_STATUS_POSITION), 0u);
        EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_STOP);
        const HWND window = reinterpret_cast<HWND>(Status(device, MCI_ANIM_STATUS_HWND));
        ASSERT_TRUE(IsWindow(window));
        EXPECT_EQ(GetParent(window), m_Parent);
        // Opening leaves the window hidden; a play or an explicit ShowWindow makes it visible.
        EXPECT_FALSE(IsWindowVisible(window));
        MCI_ANIM_RECT_PARMS where {};
        EXPECT_EQ(mciSendCommandA(device, MCI_WHERE, MCI_ANIM_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)), 0u);
        EXPECT_EQ(where.rc.right - where.rc.left, video.width);
        EXPECT_EQ(where.rc.bottom - where.rc.top, video.height);
        // Closing destroys the playback window and retires the id, so a later command with that id
        // is refused as an invalid device.
        EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, 0, 0), MCIERR_INVALID_DEVICE_ID);
    }
}

TEST_F(VideoDevice, MissingFileIsFileNotFoundWithItsText)
{
    MCIDEVICEID device = 0;
    EXPECT_EQ(Open("K:\\avi\\none.avi", device), MCIERR_FILE_NOT_FOUND);
    char text[512];
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, text, sizeof text));
    EXPECT_NE(std::string(text).find("Cannot find the specified file"), std::string::npos);
    char tiny[8];
    // An unknown code returns FALSE yet still leaves usable text, cut to fit: seven characters and
    // the NUL in a buffer of eight.
    EXPECT_FALSE(mciGetErrorStringA(12345, tiny, sizeof tiny));
    EXPECT_EQ(std::string(tiny).size(), 7u);
}

TEST_F(VideoDevice, PlayFromToShowsTheWindowEndsSuccessfullyAtTheLastFrameWithSound)
{
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open(zq::test::CorpusWindowsPath(Small.name), device), 0u);
    const HWND window = reinterpret_cast<HWND>(Status(device, MCI_ANIM_STATUS_HWND));
    // The records outlive their devices, so the count before the play is needed to show that this
    // play added one.
    const std::size_t recordsBefore = plat::WaveDeviceRecords().size();
    const std::uint32_t start = plat::ClockNow();
    ASSERT_EQ(Play(device, 5, 35, m_Parent), 0u);
    EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_PLAY);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(WaitForNotice(), std::optional<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
    // Thirty frames at 15 a second take two seconds on the clock.
    EXPECT_NEAR(static_cast<double>(plat::ClockNow() - start), 2000.0, 100.0);
    // The position rests on the end frame that was asked for, not on the frame before it.
    EXPECT_EQ(Status(device, MCI_STATUS_POSITION), 35u);
    EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_STOP);
    const std::vector<plat::WaveDeviceRecord> records = plat::WaveDeviceRecords();
    ASSERT_GT(records.size(), recordsBefore);
    const plat::WaveDeviceRecord& sound = records.back();
    EXPECT_EQ(sound.samplesPerSec, 22050u);
    EXPECT_EQ(sound.bitsPerSample, 16);
    // About two seconds of 16-bit mono sound at 22,050 Hz, give or take a chunk of the file.
    EXPECT_NEAR(static_cast<double>(sound.bytesWritten), 2.0 * 22050 * 2, 22050.0);
    // The wave device must be closed by the time the play has ended, without waiting for
    // MCI_CLOSE.
    EXPECT_FALSE(sound.open);
    EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(VideoDevice, StopKeepsTheFrameReachedAndAbortsSupersededPlaysSayso)
{
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open(zq::test::CorpusWindowsPath(Large.name), device), 0u);
    ASSERT_EQ(Play(device, 0, 78, m_Parent), 0u);
    // A second notifying play supersedes the first.
    ASSERT_EQ(Play(device, 10, 78, m_Parent), 0u);
    // The zero limit demands that the notice for the first play is already queued when the second
    // play returns.
    EXPECT_EQ(WaitForNotice(0), std::optional<WPARAM>(MCI_NOTIFY_SUPERSEDED));
    // Half a second in steps of 10 ms: some fifteen frames on from frame 10.
    for (int step = 0; step < 50; ++step) {
        Sleep(10);
        MSG message;
        // This loop would swallow a notice as well, but none is due: the play has 68 frames to go
        // and half a second covers about fifteen.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    EXPECT_EQ(mciSendCommandA(device, MCI_STOP, 0, 0), 0u);
    // A stopped play reports an abort, not success, and does so at once.
    EXPECT_EQ(WaitForNotice(0), std::optional<WPARAM>(MCI_NOTIFY_ABORTED));
    const DWORD_PTR reached = Status(device, MCI_STATUS_POSITION);
    // The bounds leave five frames either side of the expected 25.
    EXPECT_GE(reached, 20u);
    EXPECT_LE(reached, 30u);
    // A stopped device must hold its frame however far the clock moves on.
    plat::AdvanceClock(1000);
    EXPECT_EQ(Status(device, MCI_STATUS_POSITION), reached);
    EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_STOP);
    // Playing to a frame past the end, or backwards, is refused.
    EXPECT_EQ(Play(device, 0, 79, nullptr), MCIERR_OUTOFRANGE);
    EXPECT_EQ(Play(device, 20, 10, nullptr), MCIERR_OUTOFRANGE);
    // Once the playback window is gone a stop says so.
    DestroyWindow(m_Parent);
    // Destroying the parent takes the child playback window with it but leaves the device open.
    // The window status then reads 0, while a close still succeeds.
    EXPECT_EQ(mciSendCommandA(device, MCI_STOP, 0, 0), MCIERR_NO_WINDOW);
    EXPECT_EQ(Status(device, MCI_ANIM_STATUS_HWND), 0u);
    EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(VideoDevice, SeekShowsTheFrameMappedWithinTheTablesErrorOfTheNearestColourAlsoAfterAPaletteChange)
{
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open(zq::test::CorpusWindowsPath(Small.name), device), 0u);
    const HWND window = reinterpret_cast<HWND>(Status(device, MCI_ANIM_STATUS_HWND));
    // Unscaled and at a known place, so frame pixel (x, y) appears at screen pixel (16 + x, 8 +
    // y). The comparison below relies on this.
    MoveWindow(window, 16, 8, Small.width, Small.height, TRUE);
    ShowWindow(window, SW_SHOW);
    MCI_SEEK_PARMS seek {};
    seek.dwTo = 12;
    ASSERT_EQ(mciSendCommandA(device, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
    EXPECT_EQ(Status(device, MCI_STATUS_POSITION), 12u);

    // The frame decoded to RGB on its own, at its own size.
    std::unique_ptr<plat::VideoDecoder> decoder;
    std::string reason;
    ASSERT_EQ(plat::VideoDecoder::Open((zq::test::CorpusFolder() / Small.name).string(), decoder, reason), plat::VideoDecoder::Opened::Ok);
    ASSERT_EQ(decoder->SeekTo(12), plat::VideoDecoder::Step::Frame);
    int index = 0;
    ASSERT_EQ(decoder->DecodeNext(index), plat::VideoDecoder::Step::Frame);
    // Makes sure the reference picture is the very frame the device was told to show; a
    // neighbouring frame could differ by little and mislead the comparison.
    ASSERT_EQ(index, 12);
    // Three bytes a pixel with no padding between rows: 320 x 240 x 3 = 230,400 bytes, with a row
    // stride of 960.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(Small.width) * Small.height * 3);
    ASSERT_TRUE(decoder->ScaleTo(Small.width, Small.height, rgb.data(), Small.width * 3L));

    // The shown pixels that lie farther from the frame's colour than the table's error allows,
    // under the system palette as it stands.
    const auto worseThanTable = [&] {
        const RGBQUAD (&palette)[256] = plat::GetSystemPalette();
        const auto distance = [&](int entry, const std::uint8_t* c) {
            const double r = palette[entry].rgbRed - c[0];
            const double g = palette[entry].rgbGreen - c[1];
            const double b = palette[entry].rgbBlue - c[2];
            return std::sqrt(r * r + g * g + b * b);
        };
        const plat::Surface8& screen = plat::GetScreen();
        int worse = 0;
        for (int y = 0; y < Small.height; ++y) {
            for (int x = 0; x < Small.width; ++x) {
                const std::uint8_t* colour = rgb.data() + (static_cast<std::size_t>(y) * Small.width + x) * 3;
                double nearest = 1e9;
                // Tries all 256 entries to find the true nearest distance. The shown entry need
                // not be that one; it may be farther by the table's permitted extra.
                for (int entry = 0; entry < 256; ++entry)
                    nearest = std::min(nearest, distance(entry, colour));
                const double shown = distance(screen.Row(8 + y)[16 + x], colour);
                // The tiny last term absorbs floating-point rounding, so a pixel exactly at the
                // limit is not counted.
                if (shown > nearest + plat::ColourMapTable::MaxExtraDistance + 1e-9)
                    ++worse;
            }
        }
        return worse;
    };
    EXPECT_EQ(worseThanTable(), 0);

    // The palette changes under the stopped frame: its repaint maps it again, to the new colours.
    PALETTEENTRY before[256];
    // Keeps a copy of the entries, both as the source of the inverted colours and to restore the
    // palette at the end.
    std::copy(std::begin(plat::SystemPaletteEntries()), std::end(plat::SystemPaletteEntries()), before);
    // Covers entries 10 to 245 and leaves the ten at each end alone, which Windows keeps for its
    // static colours. Entry i here replaces system entry 10 + i, so a red of 200 becomes 55.
    PALETTEENTRY inverted[236];
    for (int i = 0; i < 236; ++i)
        inverted[i] = PALETTEENTRY { static_cast<BYTE>(255 - before[10 + i].peRed), static_cast<BYTE>(255 - before[10 + i].peGreen),
            static_cast<BYTE>(255 - before[10 + i].peBlue), 0 };
    plat::SetSystemPaletteEntries(10, 236, inverted);
    InvalidateRect(window, nullptr, FALSE);
    // Forces the repaint now; InvalidateRect by itself only marks the area, and the check would
    // read the old pixels.
    UpdateWindow(window);
    EXPECT_EQ(worseThanTable(), 0);
    plat::SetSystemPaletteEntries(10, 236, before + 10);
    EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(VideoDevice, FullScreenPlayCoversTheScreenAndGoesAtItsEnd)
{
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open(zq::test::CorpusWindowsPath(Small.name), device), 0u);
    // Plays just the last eleven frames, so the end comes soon.
    ASSERT_EQ(Play(device, 30, 41, m_Parent, MCI_MCIAVI_PLAY_FULLSCREEN), 0u);
    // The parent holds this point, so finding another window here shows that the full-screen one
    // lies above it.
    const HWND cover = WindowFromPoint(POINT { 320, 240 });
    ASSERT_NE(cover, m_Parent);
    RECT rc {};
    GetWindowRect(cover, &rc);
    EXPECT_EQ(rc.right - rc.left, plat::GetScreen().Width());
    EXPECT_EQ(rc.bottom - rc.top, plat::GetScreen().Height());
    EXPECT_EQ(WaitForNotice(), std::optional<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
    // The cover must already be destroyed when the success notice is received, leaving the parent
    // on top again.
    EXPECT_FALSE(IsWindow(cover));
    EXPECT_EQ(WindowFromPoint(POINT { 320, 240 }), m_Parent);
    EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
}

// A window that closes the device kept in its first window long when it is activated.
LRESULT CALLBACK CloseDeviceOnActivation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        if (const auto device = static_cast<MCIDEVICEID>(GetWindowLongPtrA(hwnd, 0)); device != 0) {
            // Clears the slot before closing, so that another activation during the close finds 0
            // and does not close the device twice.
            SetWindowLongPtrA(hwnd, 0, 0);
            EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A play that ends a full-screen one takes its window away, and the window activated then may
// close the device: the play finds the device gone and says so.
TEST_F(VideoDevice, APlayWhoseDeviceClosesAsTheFullScreenWindowGoesSaysSo)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = CloseDeviceOnActivation;
    // Room for the device id. The extra bytes start as zero, so activations before the id is
    // stored do nothing.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = "ZqVideoCloser";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND closer = CreateWindowExA(0, "ZqVideoCloser", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(closer, nullptr);
    // Makes this the active window before the cover appears, so that activation returns here when
    // the cover goes.
    SetActiveWindow(closer);
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open(zq::test::CorpusWindowsPath(Small.name), device), 0u);
    ASSERT_EQ(Play(device, 0, 41, m_Parent, MCI_MCIAVI_PLAY_FULLSCREEN), 0u);
    const HWND cover = WindowFromPoint(POINT { 320, 240 });
    ASSERT_EQ(GetActiveWindow(), cover) << "the full-screen window is the active one";
    // Stored only once the cover is active; set any earlier, an activation during the setup could
    // close the device too soon.
    SetWindowLongPtrA(closer, 0, static_cast<LONG_PTR>(device));
    // This second play ends the full-screen one, the cover goes, the closer is activated and
    // closes the device, all inside the one call. The play must then return an error and not carry
    // on with a device that is gone.
    EXPECT_EQ(Play(device, 0, 41, nullptr), MCIERR_INVALID_DEVICE_ID);
    EXPECT_FALSE(IsWindow(cover));
    EXPECT_EQ(GetWindowLongPtrA(closer, 0), 0) << "the device was closed on the way";
    DestroyWindow(closer);
}

TEST_F(VideoDevice, TheSampleTitlesOwnVideoPlaysWithItsTone)
{
    ASSERT_TRUE(plat::MapDrive('S', std::string(ZQ_SAMPLE_BUILD_DIR) + "/sample-videos"));
    MCIDEVICEID device = 0;
    ASSERT_EQ(Open("S:\\SUNRISE.AVI", device), 0u) << "the build encodes it";
    EXPECT_EQ(Status(device, MCI_STATUS_LENGTH), 20u);
    MCI_ANIM_RECT_PARMS where {};
    EXPECT_EQ(mciSendCommandA(device, MCI_WHERE, MCI_ANIM_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)), 0u);
    EXPECT_EQ(where.rc.right, 160);
    EXPECT_EQ(where.rc.bottom, 120);
    ASSERT_EQ(Play(device, 0, 20, m_Parent), 0u);
    EXPECT_EQ(WaitForNotice(), std::optional<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
    // Taken after the end notice, when the latest record belongs to the play just finished.
    const plat::WaveDeviceRecord sound = plat::WaveDeviceRecords().back();
    EXPECT_EQ(sound.samplesPerSec, 11025u);
    EXPECT_GT(sound.bytesWritten, 30000u);
    EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
}

// Headers that open but whose rate and length are extreme: the frame, time and sound-sample
// sums of a seek near the end and of a play from there must stay inside 64 bits.
TEST_F(VideoDevice, ExtremeRatesAndLengthsSeekAndPlayWithoutOverflow)
{
    zq::test::ScratchDrive scratch;
    const std::vector<std::uint8_t> whole = zq::test::ReadCorpusFile(Small.name);
    ASSERT_FALSE(whole.empty());
    struct Case {
        const char* name;
        std::uint32_t scale;
        std::uint32_t rate;
    };
    // Frames a second are rate divided by scale, so 1 / 50 is a frame every 50 seconds. In the
    // second case 2^31 - 1 frames times the scale is already near 2^62, and a further factor of
    // 1000 for milliseconds would no longer fit in 64 bits.
    const Case cases[] = {
        { "a frame every 50 seconds", 50, 1 },
        { "a rate of two 31-bit terms", 2147483647u, 2147483646u },
        { "240 frames a second", 1, 240 },
    };
    // Writes the value with its low byte first, as the AVI header stores it: 240 becomes F0 00 00
    // 00.
    const auto put32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = whole;
        // The video stream's scale and rate (offsets 128, 132); the main header's frame count (48)
        // and the stream's length (140) claim 2^31 - 1 frames.
        put32(bytes, 128, c.scale);
        put32(bytes, 132, c.rate);
        put32(bytes, 48, 0x7FFFFFFFu);
        put32(bytes, 140, 0x7FFFFFFFu);
        scratch.WriteFile("extreme.avi", bytes);
        MCIDEVICEID device = 0;
        const MCIERROR opened = Open(scratch.WindowsPath("extreme.avi"), device);
        // Refusing such a header is allowed, but only as an invalid file; a file that does open
        // must survive the steps below.
        if (opened != 0) {
            EXPECT_EQ(opened, MCIERR_INVALID_FILE);
            continue;
        }
        // Uses the length the device reports, which need not be the one claimed in the header.
        const DWORD length = static_cast<DWORD>(Status(device, MCI_STATUS_LENGTH));
        ShowWindow(reinterpret_cast<HWND>(Status(device, MCI_ANIM_STATUS_HWND)), SW_SHOW);
        MCI_SEEK_PARMS seek {};
        seek.dwTo = length / 2;
        (void)mciSendCommandA(device, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
        (void)mciSendCommandA(device, MCI_SEEK, MCI_SEEK_TO_END | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
        // The play may be refused, but once accepted it must end with some notice. Two frames at
        // 50 seconds each take 100 seconds, so the default limit of 20 seconds would be too short.
        if (Play(device, length - 2, length, m_Parent) == 0) {
            EXPECT_TRUE(WaitForNotice(600000).has_value());
        }
        ASSERT_EQ(Play(device, 0, length, m_Parent), 0u);
        // Runs three seconds of the clock in steps of 100 ms, then the device is closed whether or
        // not the play has ended.
        for (int step = 0; step < 30; ++step) {
            plat::AdvanceClock(100);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        }
        EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
    }
}

TEST_F(VideoDevice, DamagedCopiesAreRefusedAtOpenOrEndWithAFailureNotice)
{
    zq::test::ScratchDrive scratch;
    const std::vector<std::uint8_t> whole = zq::test::ReadCorpusFile(Small.name);
    ASSERT_FALSE(whole.empty());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({ "header only", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 600) });
    cases.push_back({ "cut at a third", std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 3) });
    std::vector<std::uint8_t> flipped = whole;
    // Inverts every 61st byte from offset 700 on, so the header fields before that stay as they
    // were and the damage falls further into the file.
    for (std::size_t i = 700; i < flipped.size(); i += 61)
        flipped[i] ^= 0xFF;
    cases.push_back({ "bytes flipped", flipped });
    std::vector<std::uint8_t> longer = whole;
    // The main header's frame count (offset 48) and the video stream's length (140).
    for (std::size_t at : { 48u, 140u })
        longer[at + 3] = 0x7F;
    cases.push_back({ "more frames claimed than held", longer });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.WriteFile("damaged.avi", c.bytes);
        MCIDEVICEID device = 0;
        const MCIERROR opened = Open(scratch.WindowsPath("damaged.avi"), device);
        // Either outcome is accepted for each copy: a refusal as an invalid file, or an open whose
        // play fails later.
        if (opened != 0) {
            EXPECT_EQ(opened, MCIERR_INVALID_FILE);
            continue;
        }
        const DWORD_PTR length = Status(device, MCI_STATUS_LENGTH);
        ASSERT_EQ(Play(device, 0, static_cast<DWORD>(length), m_Parent), 0u);
        // The failure must come where the data gives out. For the copy that claims billions of
        // frames, waiting for the claimed end would run far past the limit, and a success notice
        // would hide the damage.
        EXPECT_EQ(WaitForNotice(), std::optional<WPARAM>(MCI_NOTIFY_FAILURE));
        EXPECT_EQ(mciSendCommandA(device, MCI_CLOSE, 0, 0), 0u);
    }
}

}
