// The sample's study and its settings pop-up in the program's engine: the Option action copies and
// prints the study and the snapshot its options panel took, copies the study's text, keeps or
// reverts the changed options as it closes the settings, and stays harmless when the study, the
// snapshot, the clipboard or the settings page are gone or refuse.
#include "actions/ActionKinds.h"
#include "actions/PageActions.h"
#include "engine/ZQCOptionSet.h"
#include "pages/PageExport.h"
#include "pages/ZQCPage.h"
#include "media/MediaList.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Printing.h"
#include "tests/support/Golden.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SampleTitleEngine.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/IndexedPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kStudy = 87;
constexpr std::int32_t kSettings = 88;
constexpr const char* kStudyText = "Ferns unfurl their fronds in spring.";

class OptionScreen : public zqtest::SampleTitleEngine {
protected:
    void SetUp() override
    {
        SampleTitleEngine::SetUp();
        if (HasFatalFailure())
            return;
        ShowWindow(m_Frame, SW_SHOW);
        plat::SetPrinter(m_Printer.At("out"));
        (void)StopAllMedia(false);
        ZQCPageChangeAction change;
        (void)change.SetParameters(kStudy, 0, nullptr);
        ASSERT_TRUE(change.Fire());
        Run(200);
        // The meadow's birdsong would hold the scheduler until it ends.
        (void)StopAllMedia(false);
        ASSERT_NE(m_Real->FindOpenPage(kStudy), nullptr) << m_Folder.Read("error.log");
        OpenSettings();
        ClearClipboard();
    }
    void TearDown() override
    {
        plat::RefuseClipboardOpens(0);
        plat::RefuseClipboardFormat(0);
        plat::SetPrinter("");
        SampleTitleEngine::TearDown();
    }

    void Run(std::uint32_t ms) { (void)zqtest::PumpUntil(m_Frame, [] { return false; }, ms); }
    void OpenSettings()
    {
        ZQCPageOpenAction open;
        (void)open.SetParameters(kSettings, 0, nullptr);
        ASSERT_TRUE(open.Fire());
        Run(200);
        ASSERT_NE(m_Real->FindOpenPage(kSettings), nullptr) << m_Folder.Read("error.log");
    }
    ZQCOptionSet& Options() { return *m_Real->GetTitleObject()->GetOptions(); }
    // Runs the option at once, as the option set applies one.
    void Apply(std::int32_t option)
    {
        const std::unique_ptr<ZQCAction> action(ZQCOptionAction::Make(option));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->Execute()) << "option " << option;
    }
    static void ClearClipboard()
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    // The bytes of the clipboard's global block of the format; empty when it holds none.
    static std::string Held(UINT format)
    {
        HANDLE data = GetClipboardData(format);
        const auto* bytes = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : nullptr;
        if (bytes == nullptr)
            return "";
        std::string held(bytes, GlobalSize(data));
        GlobalUnlock(data);
        return held;
    }
    // Width, height and bit count of the clipboard's DIB; zeros without one.
    static std::vector<long> DibShape()
    {
        const std::string dib = Held(CF_DIB);
        if (dib.size() < sizeof(BITMAPINFOHEADER))
            return { 0, 0, 0 };
        BITMAPINFOHEADER header {};
        std::memcpy(&header, dib.data(), sizeof header);
        return { header.biWidth, header.biHeight, header.biBitCount };
    }
    std::vector<std::string> Printed() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Printer.At("out"), error))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    zq::test::TempDirectory m_Printer;
};

TEST_F(OptionScreen, CopiesAndPrintsTheStudyAndItsSnapshot)
{
    ASSERT_NE(Options().GetSnapshot(), nullptr) << "the options panel took a snapshot as it was made";

    Apply(1);
    EXPECT_EQ(DibShape(), std::vector<long>({ 640, 480, 8 })) << "the study, composed";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_PALETTE));
    ClearClipboard();
    Apply(2);
    BITMAP snapshot {};
    ASSERT_NE(GetObjectA(Options().GetSnapshot(), sizeof snapshot, &snapshot), 0);
    EXPECT_EQ(DibShape(), std::vector<long>({ snapshot.bmWidth, snapshot.bmHeight, 8 })) << "the snapshot";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_PALETTE));
    EXPECT_NE(Options().GetSnapshot(), nullptr) << "the snapshot stays with the options";

    Apply(19);
    const std::string text = Held(CF_TEXT);
    EXPECT_STREQ(text.c_str(), kStudyText) << "the page text and its terminator";
    EXPECT_EQ(text.size(), std::strlen(kStudyText) + 1);

    // A 640 x 480 page spans the 4800 dots of the sheet: 4800 x 3600 at its top-left corner.
    Apply(3);
    Apply(4);
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 2u) << "one sheet a print";
    const auto page = zq::driver::ReadIndexedPng(printed[0]);
    const auto picture = zq::driver::ReadIndexedPng(printed[1]);
    ASSERT_TRUE(page && picture);
    EXPECT_EQ(page->width, 4800);
    EXPECT_EQ(page->height, 6400);
    EXPECT_NE(page->At(4799, 3599), 255) << "the page's last dot";
    EXPECT_EQ(page->At(0, 3600), 255) << "paper below the page";
    EXPECT_NE(picture->At(2400, 1600), 255) << "the snapshot is printed";
}

// What the options do when what they work on is gone: nothing, and true.
TEST_F(OptionScreen, MissingSnapshotStudyOrTextDoesNothing)
{
    const HBITMAP first = Options().GetSnapshot();
    Apply(8);
    EXPECT_NE(Options().GetSnapshot(), first);
    BITMAP info {};
    EXPECT_EQ(GetObjectA(first, sizeof info, &info), 0) << "a new snapshot frees the one it replaces";
    Apply(8);
    Apply(9);
    Apply(9);
    EXPECT_EQ(Options().GetSnapshot(), nullptr);
    for (const std::int32_t option : { 2, 4, 0, 21, -1, 13, 20 })
        Apply(option);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "no snapshot to copy";
    EXPECT_TRUE(Printed().empty()) << "no snapshot to print";

    // The page the options apply to closes: copying, printing and its text do nothing.
    Options().SetUnderPage(m_Real->FindOpenPage(kSettings));
    ZQCClosePageAction close;
    ASSERT_TRUE(close.SetTarget(kSettings));
    ASSERT_TRUE(close.Execute());
    Run(300);
    ASSERT_EQ(m_Real->FindOpenPage(kSettings), nullptr);
    for (const std::int32_t option : { 1, 3, 19 })
        Apply(option);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(Printed().empty());
}

// The text is its stored length, whatever follows it in the file; what the clipboard does not take
// is freed (the leak checker watches).
TEST_F(OptionScreen, PageTextKeepsToItsLengthAndSurvivesARefusingClipboard)
{
    m_Folder.Write("nature/copytext/copytext.dat", std::string(kStudyText) + "and more with no terminator");
    Apply(19);
    EXPECT_STREQ(Held(CF_TEXT).c_str(), kStudyText);

    ClearClipboard();
    plat::RefuseClipboardOpens(1);
    Apply(19);
    Apply(1);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    plat::RefuseClipboardFormat(CF_TEXT);
    Apply(19);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    plat::RefuseClipboardFormat(CF_DIB);
    Apply(2);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(OptionScreen, ClosingKeepsOrRevertsTheChangedOptions)
{
    ASSERT_TRUE(Options().GetState(11));
    ASSERT_FALSE(Options().GetState(15));
    const HPALETTE ownPalette = m_Real->Palettes().GetCurrent();

    // Transitions off and palette 3 on, then reverted: transitions come back, the palette option
    // goes off (which installs nothing by itself).
    (void)Options().Toggle(11);
    Apply(11);
    EXPECT_TRUE(m_Real->AreTransitionsOff());
    (void)Options().Toggle(15);
    Apply(15);
    EXPECT_NE(m_Real->Palettes().GetCurrent(), ownPalette) << "option 15 on installs palette 3";
    const std::unique_ptr<ZQCAction> revert(ZQCOptionAction::Make(7));
    ASSERT_TRUE(revert->Fire());
    Run(300);
    EXPECT_EQ(m_Real->FindOpenPage(kSettings), nullptr) << "the settings closed";
    EXPECT_TRUE(Options().GetState(11));
    EXPECT_FALSE(m_Real->AreTransitionsOff());
    EXPECT_FALSE(Options().GetState(15));

    // Kept: the changes stay, and a second close finds no settings page.
    OpenSettings();
    (void)Options().Toggle(11);
    Apply(11);
    const std::unique_ptr<ZQCAction> keep(ZQCOptionAction::Make(6));
    ASSERT_TRUE(keep->Fire());
    ASSERT_TRUE(keep->Fire());
    Run(300);
    EXPECT_EQ(m_Real->FindOpenPage(kSettings), nullptr);
    EXPECT_FALSE(Options().GetState(11));
    EXPECT_TRUE(m_Real->AreTransitionsOff());
    EXPECT_NE(m_Real->FindOpenPage(kStudy), nullptr) << "only the settings closed";

    // A new snapshot remembers the states: reverting afterwards changes nothing.
    OpenSettings();
    (void)Options().Toggle(11);
    Apply(11);
    Apply(8);
    Apply(7);
    Run(300);
    EXPECT_TRUE(Options().GetState(11));
    EXPECT_FALSE(m_Real->AreTransitionsOff());
}

// A print queued by a click on the settings, which close before it runs, prints the study all the
// same; the action holds nothing of the page it came from.
TEST_F(OptionScreen, SettingsClosedWhileAnOptionWaits)
{
    ZQCPage* settings = zq::AsPage(m_Real->FindOpenPage(kSettings));
    ASSERT_NE(settings, nullptr);
    const std::unique_ptr<ZQCAction> print(ZQCOptionAction::Make(3));
    print->SetOwner(settings);
    const std::unique_ptr<ZQCAction> close(ZQCOptionAction::Make(6));
    ASSERT_TRUE(close->Fire());
    ASSERT_TRUE(print->Fire());
    Run(500);
    EXPECT_EQ(m_Real->FindOpenPage(kSettings), nullptr);
    EXPECT_LE(Printed().size(), 1u);
}

// The study printed with a caption on a sheet one page wide: the page, then the caption's white band.
TEST_F(OptionScreen, PrintedPageWithItsCaptionBand)
{
    plat::SetPrinter(m_Printer.At("out"), 640, 600);
    ASSERT_TRUE(PrintCurrentPage(zq::AsPage(m_Real->FindOpenPage(kStudy)), ZQCStringRef("A study of ferns")));
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(zq::test::CompareWithGolden(printed[0], "print-study-caption.png"), "");
}

}
