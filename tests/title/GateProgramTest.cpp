// The gate in the real program: Go_URL asks once for the browser and hands it the address as one
// argument (a relative one joined to the gate's folder, which reaches the browser, as the browser
// itself does, by its host path; the headless run only records the launch), or, with no browser to
// be had, asks for one to be located and, refused, only puts the address on the clipboard; the
// launch actions answer for a second title that the test describes in an installed-applications
// file on drives of its own, and the title leaves the switcher's setting behind as it ends.
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Launches = std::vector<std::vector<std::string>>;

constexpr int kIdYes = 6;
constexpr unsigned kWmClose = 0x0010;
constexpr const char* kBrowser = "D:\\Program Files\\web browser.exe";
// Points of the gate's panel: the fern and the leaf go to web addresses, the acorn looks for the
// gallery title, the sun prepares the switch to it.
constexpr std::pair<int, int> kFern { 70, 70 };
constexpr std::pair<int, int> kLeaf { 210, 70 };
constexpr std::pair<int, int> kAcorn { 350, 70 };
constexpr std::pair<int, int> kSun { 490, 70 };
// The leaf's relative address joined to the gate's folder in the data directory, as the program
// names it.
constexpr const char* kNotes = "C:\\nature\\gate\\notes.htm";
// A point of the panel with no object left of it or above it.
constexpr std::pair<int, int> kProbe { 600, 300 };
constexpr unsigned kClipboardText = 1;

// The clipboard's text up to its terminating zero.
std::string ClipboardText(const std::map<unsigned, std::vector<std::uint8_t>>& clipboard)
{
    const std::vector<std::uint8_t>& bytes = clipboard.at(kClipboardText);
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
}

class GateProgram : public zqtest::SamplePageProgram {
protected:
    // Drive D: holds the series' installed-applications file, its switcher, the gallery title and a
    // browser; drive E: is the gallery's data disc with the label given; WIN.INI names the file.
    void Start(const char* discLabel, bool galleryProgram = true)
    {
        m_Drives.Write("windows/WIN.INI", "[mmapp]\r\nPath=D:\\series\\apps.ini\r\n");
        m_Drives.Write("d/series/apps.ini", "[Gallery]\r\nPath=D:\\gallery\r\nEXE=GALLERY.EXE\r\n");
        m_Drives.Write("d/series/ZQSWTCHw.EXE", "");
        if (galleryProgram)
            m_Drives.Write("d/gallery/GALLERY.EXE", "");
        else
            std::filesystem::remove(m_Drives.At("d/gallery/GALLERY.EXE"));
        m_Drives.Write("d/gallery/GALLERY.INI", "[Directory]\r\nData=E:\\\r\n");
        m_Drives.Write("d/Program Files/web browser.exe", "");
        m_Drives.Write("e/pictures.txt", "");
        m_Environment.clear();
        const std::pair<const char*, std::string> variables[] = {
            { "ZQ_WINDOWS_DIR", m_Drives.At("windows") }, { "ZQ_DRIVE_D", m_Drives.At("d") }, { "ZQ_DRIVE_E", m_Drives.At("e") },
            { "ZQ_VOLUME_E", discLabel }, { "ZQ_BROWSER", kBrowser },
        };
        for (const auto& variable : variables)
            m_Environment.push_back(std::make_unique<zq::test::EnvironmentOverride>(variable.first, variable.second.c_str()));
        ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(91), true, kProbe));
    }

    std::string SeriesFile() const
    {
        std::ifstream in(m_Drives.At("d/series/apps.ini"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    zq::test::TempDirectory m_Drives;
    std::vector<std::unique_ptr<zq::test::EnvironmentOverride>> m_Environment;
};

TEST_F(GateProgram, GoUrlAsksOnceForTheBrowserAndHandsItTheAddressAsOneArgument)
{
    ASSERT_NO_FATAL_FAILURE(Start("VEXAGALLERY"));
    ASSERT_TRUE(m_Program.AnswerBoxes({ kIdYes })) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    auto boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    ASSERT_EQ(boxes->size(), 1u);
    EXPECT_NE((*boxes)[0].text.find("Your default Web browser is Web browser."), std::string::npos) << (*boxes)[0].text;
    // The browser starts as the host's file that drive D: holds; the web address goes as it is.
    const std::string browser = m_Drives.At("d/Program Files/web browser.exe");
    EXPECT_EQ(m_Program.TakeLaunches(), (Launches { { browser, "http://www.example.org/nature/" } }));
    EXPECT_NE(SeriesFile().find(std::string("Browser=") + kBrowser), std::string::npos) << SeriesFile();

    // The browser is known now: the relative address starts it at once, as one argument, the
    // host's path of the notes in the gate's folder of the data directory on drive C:.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    EXPECT_TRUE(boxes->empty());
    const std::string notes = (std::filesystem::canonical(m_Program.Folder()) / "nature/gate/notes.htm").string();
    EXPECT_EQ(m_Program.TakeLaunches(), (Launches { { browser, notes } }));
    EXPECT_NE(m_Program.StandardError().find("\"" + browser + "\" \"" + notes + "\""), std::string::npos)
        << "the headless run names the vector the browser would be given: " << m_Program.StandardError();
    // The installed sample holds the notes there: a plain HTML page that reaches for nothing
    // outside the program's folder.
    std::ifstream page(notes, std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << notes << " holds: " << html;
    EXPECT_EQ(html.find("://"), std::string::npos) << html;
    const auto clipboard = m_Program.Clipboard();
    ASSERT_TRUE(clipboard && clipboard->contains(kClipboardText)) << m_Program.Error();
    EXPECT_EQ(ClipboardText(*clipboard), kNotes) << "the gate's folder and the address, one backslash apart";
}

// The sample as it comes, with no browser named: the fern asks for one to be located, and once the
// user cancels that, the address only goes to the clipboard, for the fern as for the leaf after it,
// which ask no more (the settings file keeps the refusal).
TEST_F(GateProgram, WithoutABrowserTheFernAsksForOneAndThenEachAddressOnlyGoesToTheClipboard)
{
    const zq::test::EnvironmentOverride noBrowser("ZQ_BROWSER", nullptr);
    const zq::test::EnvironmentOverride noWindowsFolder("ZQ_WINDOWS_DIR", nullptr);
    ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(91), true, kProbe));
    constexpr int kIdCancel = 2;
    const std::string copied = "This product's Internet address has been copied to the clipboard.\n";
    struct Step { const char* name; std::pair<int, int> click; bool asks; const char* address; };
    const Step steps[] = {
        { "the fern", kFern, true, "http://www.example.org/nature/" },
        { "the leaf", kLeaf, false, kNotes },
        { "the fern again", kFern, false, "http://www.example.org/nature/" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(ClickAt(step.click));
        const auto dialogs = m_Program.TakeDialogs();
        ASSERT_TRUE(dialogs) << m_Program.Error();
        if (step.asks) {
            ASSERT_EQ(dialogs->size(), 1u);
            EXPECT_EQ((*dialogs)[0].name, "#2751") << "Locate or Cancel";
            EXPECT_EQ((*dialogs)[0].result, kIdCancel);
        } else {
            EXPECT_TRUE(dialogs->empty());
        }
        const auto boxes = m_Program.TakeBoxes();
        ASSERT_TRUE(boxes) << m_Program.Error();
        ASSERT_EQ(boxes->size(), 1u);
        EXPECT_TRUE((*boxes)[0].text.starts_with(copied)) << (*boxes)[0].text;
        const auto clipboard = m_Program.Clipboard();
        ASSERT_TRUE(clipboard && clipboard->contains(kClipboardText)) << m_Program.Error();
        EXPECT_EQ(ClipboardText(*clipboard), step.address);
        EXPECT_EQ(m_Program.TakeLaunches(), Launches {}) << "no browser starts";
    }
    EXPECT_NE(m_Program.Read("3D Vexalith.ini").find("NoLaunch=1"), std::string::npos) << m_Program.Read("3D Vexalith.ini");
}

TEST_F(GateProgram, LocateShowsTheGalleryWhenItIsInstalledAndTheTitleEndsEnablingTheSwitch)
{
    ASSERT_NO_FATAL_FAILURE(Start("VEXAGALLERY"));
    const int gate = IndexAt(kProbe);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kAcorn));
    const auto gallery = m_Program.Pixel(m_Left + kProbe.first, m_Top + kProbe.second);
    ASSERT_TRUE(gallery) << m_Program.Error();
    EXPECT_NE(gallery->index, gate);
    EXPECT_GT(gallery->red, gallery->blue) << "the gallery's yellow";
    EXPECT_NE(SeriesFile().find("GalleryDisable=1"), std::string::npos) << SeriesFile();

    ASSERT_TRUE(m_Program.PostToFrame(kWmClose)) << m_Program.Error();
    EXPECT_TRUE(m_Program.WaitForExit()) << m_Program.Error();
    EXPECT_NE(SeriesFile().find("GalleryDisable=0"), std::string::npos) << SeriesFile();
}

TEST_F(GateProgram, TheLaunchActionsAnswerForTheGalleryAndItsDisc)
{
    struct Case { const char* name; const char* label; bool program; std::pair<int, int> click; bool gateStays; };
    const Case cases[] = {
        { "the gallery's disc is in its drive", "VEXAGALLERY", true, kSun, true },
        { "another disc shows the meadow", "VEXAATLAS", true, kSun, false },
        { "without its program the gallery is missing", "VEXAGALLERY", false, kAcorn, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Start(c.label, c.program));
        const int gate = IndexAt(kProbe);
        ASSERT_NO_FATAL_FAILURE(ClickAt(c.click));
        EXPECT_EQ(IndexAt(kProbe) == gate, c.gateStays);
        ASSERT_TRUE(m_Program.PostToFrame(kWmClose)) << m_Program.Error();
        EXPECT_TRUE(m_Program.WaitForExit()) << m_Program.Error();
        EXPECT_NE(SeriesFile().find("GalleryDisable=0"), std::string::npos) << SeriesFile();
    }
}


}
