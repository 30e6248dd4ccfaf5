// The real program's start-up and shutdown as its users see them, driven from outside: the splash
// with the start picture and its pause before the first page, the store's version check, the
// About box of the system menu, the orderly end when the frame window closes, and the start page
// chosen on the command line.
#include "graphics/PixelRows.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "tools/driver/ProgramDriver.h"
#include "tests/support/StartableTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using zq::driver::DriverWindow;
using zq::driver::ProgramDriver;

constexpr unsigned kStartPictureId = 1909;
constexpr std::uintptr_t kAboutCommand = 1904;

class StartupProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    // The top-level "ZQTorvo" windows: the splash has no caption, the frame has the title.
    static std::vector<DriverWindow> ProgramWindows(ProgramDriver& program)
    {
        std::vector<DriverWindow> found;
        const auto windows = program.Windows();
        EXPECT_TRUE(windows) << program.Error();
        for (const DriverWindow& window : windows.value_or(std::vector<DriverWindow> {}))
            if (window.parent == 0 && window.className == "ZQTorvo")
                found.push_back(window);
        return found;
    }

    static std::optional<DriverWindow> Splash(ProgramDriver& program)
    {
        for (const DriverWindow& window : ProgramWindows(program))
            if (window.caption.empty())
                return window;
        return std::nullopt;
    }

    static std::optional<DriverWindow> Frame(ProgramDriver& program)
    {
        for (const DriverWindow& window : ProgramWindows(program))
            if (window.caption == "3D Vexaworld")
                return window;
        return std::nullopt;
    }
};

// The colour of each pixel of the program's start picture, read from the resources this test
// shares with the program: a 256-colour bottom-up DIB, stored with RLE8 compression.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 3>> colours;
    const std::array<int, 3>& At(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};

std::optional<Picture> StartPicture()
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kStartPictureId), MAKEINTRESOURCEA(2));
    if (found == nullptr)
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);
    if (bytes == nullptr || size < 40 + 1024)
        return std::nullopt;
    const auto le32 = [&](std::size_t at) { return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    Picture picture;
    picture.width = le32(4);
    picture.height = le32(8);
    const int bitsPerPixel = bytes[14];
    const std::size_t stride = (static_cast<std::size_t>(picture.width) + 3) & ~std::size_t { 3 };
    if (le32(0) != 40 || bitsPerPixel != 8 || le32(16) != BI_RLE8 || picture.width <= 0 || picture.height <= 0)
        return std::nullopt;
    const std::uint8_t* table = bytes + 40;
    BITMAPINFOHEADER header {};
    std::memcpy(&header, bytes, sizeof header);
    std::vector<std::uint8_t> decoded(stride * static_cast<std::size_t>(picture.height));
    DecodeRle8(header, decoded.data(), table + 1024, size - (40 + 1024), decoded.size(), false);
    const std::uint8_t* bits = decoded.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = bits + stride * static_cast<std::size_t>(picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* entry = table + 4 * row[x];
            picture.colours.push_back({ entry[2], entry[1], entry[0] });
        }
    }
    return picture;
}

TEST_F(StartupProgram, TheSplashShowsTheStartPictureForItsPauseAndThenTheFirstPage)
{
    const std::optional<Picture> picture = StartPicture();
    ASSERT_TRUE(picture) << "the start picture is a 256-colour bitmap resource";
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    // The splash animation plays first: twelve frames, each shown as a 100 ms buffer of its
    // silent track returns, the last as the animation ends, 1.1 s after it began. The first run
    // ends 1.3 s after the program's start, inside the start picture's pause, which began as the
    // animation ended: no earlier than 200 ms before the stop.
    constexpr std::uint32_t kSplashAnimationMs = 1100;
    constexpr std::uint32_t kIntoThePause = 200;
    program.FirstRunFor(kSplashAnimationMs + kIntoThePause);
    ASSERT_TRUE(program.Start()) << program.Error();
    const std::uint32_t stoppedAt = program.Clock();
    const std::uint32_t pauseStart = stoppedAt - kIntoThePause;

    const std::optional<DriverWindow> splash = Splash(program);
    ASSERT_TRUE(splash) << "the splash window is there during the pause";
    EXPECT_TRUE(splash->visible);
    EXPECT_EQ(splash->right - splash->left, picture->width);
    EXPECT_EQ(splash->bottom - splash->top, picture->height);
    const std::optional<zq::driver::IndexedImage> whole = program.WholeScreen();
    ASSERT_TRUE(whole) << program.Error();
    EXPECT_EQ(splash->left + zq::driver::PageLeft, (whole->width - picture->width) / 2) << "centred on the screen";
    EXPECT_EQ(splash->top + zq::driver::PageTop, (whole->height - picture->height) / 2) << "centred on the screen";
    const std::optional<DriverWindow> hidden = Frame(program);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->visible) << "the frame window waits behind the splash";

    // Every pixel of the splash window is the start picture's, in the picture's own colours.
    const auto screen = program.Screen();
    ASSERT_TRUE(screen) << program.Error();
    int differing = 0;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const auto& shown = screen->palette.at(static_cast<std::size_t>(screen->At(splash->left + x, splash->top + y)));
            if (std::array<int, 3> { shown[0], shown[1], shown[2] } != picture->At(x, y))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);

    // A second into the pause the splash still shows.
    ASSERT_TRUE(program.Run(1000)) << program.Error();
    EXPECT_EQ(program.Clock(), stoppedAt + 1000);
    EXPECT_TRUE(Splash(program)) << "the pause lasts three seconds";

    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_GE(program.Clock(), pauseStart + 3000);
    EXPECT_FALSE(Splash(program)) << "the splash goes once the pause is over";
    const std::optional<DriverWindow> frame = Frame(program);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->visible) << "the first page shows in the frame window";
    const auto focus = program.Focus();
    ASSERT_TRUE(focus) << program.Error();
    EXPECT_EQ(focus->first, frame->hwnd);
}

// The splash animation plays over the splash picture's sun: between two of its frames the rays
// turn inside the frame's rectangle (68 pixels square, 20 pixels down from its place in the file),
// and nothing outside it changes.
TEST_F(StartupProgram, TheSplashAnimationTurnsTheSunsRaysAndNothingElse)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    program.FirstRunFor(250);
    ASSERT_TRUE(program.Start()) << program.Error();
    const std::optional<DriverWindow> splash = Splash(program);
    ASSERT_TRUE(splash) << "the splash plays its animation";
    const auto before = program.Screen();
    ASSERT_TRUE(program.Run(300)) << program.Error();
    const auto after = program.Screen();
    ASSERT_TRUE(before && after) << program.Error();
    const RECT frame { splash->left + 296, splash->top + 16, splash->left + 364, splash->top + 84 };
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = splash->top; y < splash->bottom; ++y) {
        for (int x = splash->left; x < splash->right; ++x) {
            if (before->At(x, y) == after->At(x, y))
                continue;
            const bool inside = x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
            ++(inside ? changedInside : changedOutside);
        }
    }
    EXPECT_GT(changedInside, 0) << "the rays move";
    EXPECT_EQ(changedOutside, 0);
}

// The store's version record names another edition: the user sees its message, chooses Cancel,
// and the program ends with a failure code without showing its frame window.
TEST_F(StartupProgram, AStoreOfAnotherVersionOrCountryShowsItsMessageAndEndsWithAFailureCode)
{
    struct Case {
        const char* name;
        const char* version;
        const char* country;
        const char* message;
    };
    const zq::writers::PageStoreSpec program = zq::test::StoreHeadOfProgram();
    // The log holds each message on one line.
    const Case cases[] = {
        { "another version", "21", program.country.c_str(),
            "[1266]: The version number of this product is 2.0. The CD in the drive is for 2.1. Please change the CD and try again" },
        { "another country", program.version.c_str(), "FR",
            "[1251]: The Country Code for this product is UK. The CD in the drive is for FR. Please change the CD and try again" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zq::writers::PageStoreSpec head = zq::test::StoreHeadOfProgram();
        head.version = c.version;
        head.country = c.country;
        ProgramDriver driver;
        ASSERT_TRUE(driver.InstallStore(zq::test::StartableStore(head))) << driver.Error();
        driver.ScriptBeforeStart("answer 2");
        EXPECT_FALSE(driver.Start());
        ASSERT_TRUE(driver.Exited()) << driver.Error();
        EXPECT_EQ(driver.ExitCode(), 1) << driver.StandardError();
        const std::string log = driver.Read("error.log");
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

// An empty store file is not data of another edition: the user is told it cannot be opened.
TEST_F(StartupProgram, AnEmptyStoreCannotBeOpenedAndEndsWithAFailureCode)
{
    ProgramDriver driver;
    ASSERT_TRUE(driver.InstallStore({})) << driver.Error();
    EXPECT_FALSE(driver.Start());
    ASSERT_TRUE(driver.Exited()) << driver.Error();
    EXPECT_EQ(driver.ExitCode(), 1) << driver.StandardError();
    const std::string log = driver.Read("error.log");
    EXPECT_NE(log.find("[1134]: Unable to open C:\\3D Vexalith.png."), std::string::npos) << log;
    EXPECT_EQ(log.find("[1251]"), std::string::npos) << log;
}

TEST_F(StartupProgram, TheAboutCommandShowsTheAboutBoxOverTheFrameAndOkClosesIt)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    const std::optional<DriverWindow> frame = Frame(program);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(program.TakeDialogs()) << program.Error();

    ASSERT_TRUE(program.ScriptDialog("#3011 press:1")) << program.Error();
    ASSERT_TRUE(program.PostToFrame(WM_SYSCOMMAND, kAboutCommand)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    const auto dialogs = program.TakeDialogs();
    ASSERT_TRUE(dialogs) << program.Error();
    ASSERT_EQ(dialogs->size(), 1u);
    EXPECT_EQ(dialogs->at(0).name, "#3011");
    EXPECT_EQ(dialogs->at(0).caption, "3D Vexaworld");
    EXPECT_EQ(dialogs->at(0).result, IDOK);

    // The box is gone and the program goes on where it was.
    const auto windows = program.Windows();
    ASSERT_TRUE(windows) << program.Error();
    for (const DriverWindow& window : *windows)
        EXPECT_TRUE(window.hwnd == frame->hwnd || window.parent != 0) << "left over: " << window.className << " " << window.caption;
    const auto focus = program.Focus();
    ASSERT_TRUE(focus) << program.Error();
    EXPECT_EQ(focus->second, frame->hwnd) << "the frame window is active again";
    ASSERT_TRUE(program.PostToFrame(WM_CLOSE)) << program.Error();
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Error();
}

// The user reaches the About box through the frame window's system menu: Alt+Space shows the menu
// in the grey of the dialogs at the frame's top-left, Up wraps round to its last item, About, and
// Enter chooses it.
TEST_F(StartupProgram, AltSpaceOpensTheSystemMenuWhoseAboutItemShowsTheAboutBox)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    const std::optional<DriverWindow> frame = Frame(program);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(program.TakeDialogs()) << program.Error();

    ASSERT_TRUE(program.KeyDown(VK_MENU) && program.Key(VK_SPACE) && program.KeyUp(VK_MENU)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    std::optional<DriverWindow> menu;
    for (const DriverWindow& window : program.Windows().value_or(std::vector<DriverWindow> {}))
        if (window.className == "#32768" && window.visible)
            menu = window;
    ASSERT_TRUE(menu) << "the system menu is open";
    // Below the caption's system-menu box: inside the 3-pixel frame, under the 18-row caption bar.
    EXPECT_EQ(menu->left, frame->left + 3);
    EXPECT_EQ(menu->top, frame->top + 3 + 18);
    const std::optional<zq::driver::DriverPixel> face = program.Pixel(menu->left + 5, menu->bottom - 4);
    ASSERT_TRUE(face) << program.Error();
    const std::array<int, 3> colour { face->red, face->green, face->blue };
    EXPECT_EQ(colour, (std::array<int, 3> { 0xC0, 0xC0, 0xC0 })) << "the face of the dialogs";

    ASSERT_TRUE(program.ScriptDialog("#3011 press:1")) << program.Error();
    ASSERT_TRUE(program.Key(VK_UP) && program.Key(VK_RETURN)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    const auto dialogs = program.TakeDialogs();
    ASSERT_TRUE(dialogs) << program.Error();
    ASSERT_EQ(dialogs->size(), 1u);
    EXPECT_EQ(dialogs->at(0).name, "#3011");
    EXPECT_EQ(dialogs->at(0).result, IDOK);
    const auto windows = program.Windows();
    ASSERT_TRUE(windows) << program.Error();
    for (const DriverWindow& window : *windows)
        EXPECT_NE(window.className, "#32768") << "the menu went";
    ASSERT_TRUE(program.PostToFrame(WM_CLOSE)) << program.Error();
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Error();
}

// Minimize in the frame window's system menu sends the program's host window to an icon, and
// nothing of the program is active meanwhile; the user's restoring the host window brings the frame
// back active with the keyboard where it was, so Alt+Space opens the menu and Alt+F4 ends the
// program at once, with no click first.
TEST_F(StartupProgram, MinimizeSendsTheProgramToAnIconAndRestoringItBringsItsKeysBack)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    const std::optional<DriverWindow> frame = Frame(program);
    ASSERT_TRUE(frame);
    const auto before = program.Focus();
    ASSERT_TRUE(before) << program.Error();
    EXPECT_FALSE(program.RestoreHostWindow()) << "the host window shows";

    ASSERT_TRUE(program.KeyDown(VK_MENU) && program.Key(VK_SPACE) && program.KeyUp(VK_MENU) && program.Key('N')) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    const auto minimised = program.Focus();
    ASSERT_TRUE(minimised) << program.Error();
    EXPECT_EQ(minimised->second, 0u) << "no window is active while the program is an icon";

    ASSERT_TRUE(program.RestoreHostWindow()) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_EQ(program.Focus(), before) << "the frame is active again, with the keyboard where it was";
    const std::optional<DriverWindow> restored = Frame(program);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->visible);
    const auto place = [](const DriverWindow& window) { return std::array<int, 4> { window.left, window.top, window.right, window.bottom }; };
    EXPECT_EQ(place(*restored), place(*frame)) << "where it was";

    ASSERT_TRUE(program.KeyDown(VK_MENU) && program.Key(VK_SPACE) && program.KeyUp(VK_MENU)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    const auto windows = program.Windows();
    ASSERT_TRUE(windows) << program.Error();
    EXPECT_TRUE(std::any_of(windows->begin(), windows->end(), [](const DriverWindow& window) { return window.className == "#32768" && window.visible; }))
        << "Alt+Space opens the system menu";
    ASSERT_TRUE(program.Key(VK_ESCAPE)) << program.Error();
    ASSERT_TRUE(program.KeyDown(VK_MENU) && program.Key(VK_F4) && program.KeyUp(VK_MENU)) << program.Error();
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << "Alt+F4 ends the program; " << program.Error();
}

// Closing the frame window ends the loop, and the exit path leaves nothing behind: no sanitizer
// report of a leak or a bad access, no error logged, the settings as they were but for the
// options' states the title writes back as it ends, and the single-copy lock released, so the next start is a first copy that goes on to its frame window.
TEST_F(StartupProgram, ClosingTheFrameWindowShutsDownAndLeavesNothingBehind)
{
    ProgramDriver first;
    ASSERT_TRUE(first.InstallSample()) << first.Error();
    // The sample's own settings for its pictures, and every report logged.
    const std::string settings
        = "[Directory]\r\nData=C:\\nature\r\nCountry=UK\r\nMungedSprites=1\r\nUncompressedDibs=1\r\nLogErrors=1\r\nLogFile=error.log\r\n";
    first.Write("3D Vexalith.ini", settings);
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(first.Run(1000)) << first.Error();
    ASSERT_TRUE(first.PostToFrame(WM_CLOSE)) << first.Error();
    EXPECT_EQ(first.WaitForExit(), std::optional<int>(0)) << first.Error();
    const std::string err = first.StandardError();
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
    const std::string log = first.Read("error.log");
    EXPECT_TRUE(log.empty() || log == "<missing>") << log;
    EXPECT_EQ(first.Read("3D Vexalith.ini"), settings + "[Toggles]\r\n11=1\r\n12=1\r\n10=1\r\n15=1\r\n18=1\r\n");

    ProgramDriver next(ProgramDriver::SameFolderAs { first });
    ASSERT_TRUE(next.Start()) << next.Error();
    const std::optional<DriverWindow> frame = Frame(next);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->visible);
    ASSERT_TRUE(next.PostToFrame(WM_CLOSE)) << next.Error();
    EXPECT_EQ(next.WaitForExit(), std::optional<int>(0)) << next.Error();
}

// "/start=N" picks the N-th page of the store's list of start pages, counted from 1; a number
// past the list, 0 or none picks the first. Only the first start page has the splash and its
// pause. The second page of this store has no record, so picking it ends the start-up with the
// message of a page that has no data.
TEST_F(StartupProgram, TheStartOptionPicksTheStartPage)
{
    struct Case {
        const char* argument;
        bool starts;
        bool pause;
    };
    const Case cases[] = {
        { "", true, true },
        { "/start=1", true, true },
        { "/START=2", false, false },
        { "/start=3", true, false },
        { "/start=99999999999", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ProgramDriver program;
        ASSERT_TRUE(program.InstallStore(zq::test::StartableStore(zq::test::StoreHeadOfProgram(), { 0, 1 }))) << program.Error();
        std::vector<std::string> arguments;
        if (*c.argument != '\0')
            arguments.push_back(c.argument);
        const bool started = program.Start(arguments);
        EXPECT_EQ(started, c.starts) << program.Error();
        if (!started) {
            EXPECT_TRUE(program.Exited()) << program.Error();
            EXPECT_EQ(program.ExitCode(), 1) << program.StandardError();
            const std::string log = program.Read("error.log");
            EXPECT_NE(log.find("No data is available for change page"), std::string::npos) << log;
            continue;
        }
        EXPECT_EQ(program.Clock() >= 3000, c.pause) << program.Clock();
        const std::optional<DriverWindow> frame = Frame(program);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->visible);
        ASSERT_TRUE(program.PostToFrame(WM_CLOSE)) << program.Error();
        EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Error();
    }
}

}
