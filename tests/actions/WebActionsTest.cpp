// Go_URL on an engine brought up on a generated store: the full address on the clipboard, the
// browser started with it as one argument and no shell, the set-up dialogue that asks for the
// browser once, the refusal kept in the settings, and a page closed while a dialogue runs.
#include "actions/ZQCGoURLAction.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Shell.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "tests/support/BenchStore.h"
#include "tests/support/PageBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// SetUp builds the stored template and its page from these two ids, and the helpers find the open
// panel again by kPanel, so store and lookups have to use the same values.
constexpr int kTemplate = 7;
constexpr int kPanel = 2;
// The path has a blank in it on purpose: the launch checks expect it back whole as the first
// element, so a command line split at blanks would fail them.
constexpr const char* kBrowser = "C:\\Program Files\\web browser.exe";
// The browser's place in the folder that is drive C:; a launch starts it by that host path.
constexpr const char* kBrowserFile = "Program Files/web browser.exe";
// WIN.INI names this file under [MMAPP], and Setting reads it directly, so a test sees what the
// action stored there.
constexpr const char* kSeriesFile = "C:\\apps\\series.ini";

using Launches = std::vector<std::vector<std::string>>;

// Fixture with one open page, a browser that exists on drive C: and settings that name it. Tests
// change the starting point by rewriting the ini files after SetUp, which works because the action
// looks the settings up when it runs.
class WebActions : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        BenchStore store;
        store.Add(BenchStore::OnePanelTemplate(kTemplate, kPanel)).AddPages(kTemplate, kPanel, { 10 });
        ASSERT_TRUE(Bring(store.library, store.records)) << Log();
        OpenFirstPage();
        // Id 1 is what Owner looks for. The raw pointer is used only until InsertByLayer takes the
        // object over through the unique_ptr.
        auto* probe = new ProbeObject({ .id = 1, .rect = { 0, 0, 10, 10 } });
        probe->Attach(PanelOf(kPanel), ProbeObject::Kind);
        ASSERT_TRUE(PanelOf(kPanel)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
        m_Folder.Write("Program Files/web browser.exe", "");
        m_Folder.Write("windows/WIN.INI", std::string("[MMAPP]\r\nPath=") + kSeriesFile + "\r\n");
        m_Folder.Write("apps/series.ini", "[Internet]\r\nBrowser=" + std::string(kBrowser) + "\r\n");
        (void)plat::TakeLaunchedPrograms();
        (void)plat::TakeShownMessageBoxes();
    }

    // Looks the object up afresh on each call and gives null when the panel is not there, so no
    // test keeps a pointer to it in the fixture.
    ZQCDisplayObject* Owner() { return PanelOf(kPanel) != nullptr ? PanelOf(kPanel)->FindObjectById(1) : nullptr; }

    // Runs the action at once instead of scheduling it. True does not mean that a browser started:
    // a refused set-up and NoLaunch give true as well, so tests check the launches separately.
    ZQCBool Go(const char* address, ZQCEventObject* owner)
    {
        ZQCGoURLAction action;
        action.SetParameters(address, owner);
        return action.Execute();
    }

    // A clipboard that cannot be opened gives "<closed>", while an open one without text gives an
    // empty string.
    std::string ClipboardText()
    {
        std::string text;
        if (!OpenClipboard(nullptr))
            return "<closed>";
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            // The handle still belongs to the clipboard, so the text is copied out before
            // CloseClipboard and the memory is unlocked but not freed.
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }

    std::string Setting(const char* key)
    {
        char value[600] {};
        GetPrivateProfileStringA("Internet", key, "<none>", value, sizeof value, kSeriesFile);
        return value;
    }

    // Unlike Owner, this needs the page to be open, as the panel is used without a null check.
    std::string PageFolder() { return PanelOf(kPanel)->GetPageContents()->GetFolder().GetText(); }
    // The host path of a file of drive C:.
    std::string OnHost(const std::string& relative) { return m_Folder.Host(relative).string(); }
};

TEST_F(WebActions, AnAbsoluteAddressGoesToTheClipboardAndToTheBrowserAsOneArgument)
{
    struct Case { const char* name; const char* address; };
    const Case cases[] = {
        { "http", "http://www.example.org/nature" },
        { "capitals", "HTTP://WWW.EXAMPLE.ORG/" },
        { "https counts as absolute", "https://example.org/a" },
        { "blanks and quotes stay one argument", "http://example.org/a b\" --new-window \"c;rm -rf x" },
    };
    // The owner is null throughout, since an absolute address needs no page folder. Each pass
    // expects exactly one launch of two elements, so neither a split address nor a launch left
    // from the pass before would go unnoticed.
    for (const Case& c : cases) {
        EXPECT_TRUE(Go(c.address, nullptr)) << c.name;
        EXPECT_EQ(ClipboardText(), c.address) << c.name;
        EXPECT_EQ(plat::TakeLaunchedPrograms(), (Launches { { OnHost(kBrowserFile), c.address } })) << c.name;
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << c.name;
    }
}

TEST_F(WebActions, ARelativeAddressFollowsTheOwnersPageFolder)
{
    // The page's folder is the root of drive C:, where the notes lie; the browser is given them by
    // their host path.
    const std::string expected = PageFolder() + "\\notes.htm";
    ASSERT_EQ(expected, "C:\\\\notes.htm");
    m_Folder.Write("notes.htm", "");
    ASSERT_TRUE(Go("\\notes.htm", Owner()));
    EXPECT_EQ(ClipboardText(), expected);
    EXPECT_EQ(plat::TakeLaunchedPrograms(), (Launches { { OnHost(kBrowserFile), OnHost("notes.htm") } }));

    // Without a page to take the folder from nothing is copied or started.
    EXPECT_FALSE(Go("www.example.org", nullptr));
    // The earlier text is still there, so the refused address did not empty the clipboard either.
    EXPECT_EQ(ClipboardText(), expected);
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());
}

TEST_F(WebActions, NoLaunchOnlySaysThatTheAddressIsOnTheClipboard)
{
    // The stored browser stays valid here, so NoLaunch alone is what prevents the launch.
    ASSERT_TRUE(WritePrivateProfileStringA("Internet", "NoLaunch", "1", kSeriesFile));
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());
    const auto boxes = plat::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the beginning of the text.
    EXPECT_EQ(boxes[0].text.rfind("This product's Internet address has been copied", 0), 0u) << boxes[0].text;
    EXPECT_EQ(ClipboardText(), "http://example.org/");
}

TEST_F(WebActions, AMissingBrowserOffersTheDefaultOneAndKeepsIt)
{
    // No gone.exe is written to the folder, so the key is set but its program is missing.
    m_Folder.Write("apps/series.ini", "[Internet]\r\nBrowser=C:\\gone.exe\r\n");
    m_Folder.Write("surfer.exe", "");
    plat::SetFileHandler(".htm", "C:\\surfer.exe");
    plat::ScriptMessageBoxAnswers({ IDYES });
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    const auto boxes = plat::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Your default Web browser is Surfer."), std::string::npos) << boxes[0].text;
    EXPECT_EQ(plat::TakeLaunchedPrograms(), (Launches { { OnHost("surfer.exe"), "http://example.org/" } }));
    EXPECT_EQ(Setting("Browser"), "C:\\surfer.exe");
    EXPECT_EQ(Setting("NoLaunch"), "0");
}

TEST_F(WebActions, CancelInTheLocateDialogRefusesForGoodAndKeepsTheStoredBrowser)
{
    m_Folder.Write("apps/series.ini", "[Internet]\r\nBrowser=C:\\gone.exe\r\n");
    // Answers are scripted before Go because the dialogue runs inside Execute. No handler for .htm
    // is set in this test, and the set-up asks with the locate dialogue #2751 instead of offering
    // a default browser.
    plat::ScriptDialog({ plat::DialogAction::Press(IDCANCEL) }, "#2751");
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());
    EXPECT_EQ(Setting("NoLaunch"), "1");
    EXPECT_EQ(Setting("Browser"), "C:\\gone.exe");
    // Asked no more: the next Go_URL only shows the message.
    (void)plat::TakeShownDialogs();
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    EXPECT_TRUE(plat::TakeShownDialogs().empty());
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());
}

TEST_F(WebActions, AnOverLongStoredBrowserCountsAsMissing)
{
    // The stored path comes to 707 characters: 3 for the drive, 700 for the name and 4 for the
    // extension.
    m_Folder.Write("apps/series.ini", "[Internet]\r\nBrowser=C:\\" + std::string(700, 'x') + ".exe\r\n");
    plat::ScriptDialog({ plat::DialogAction::Press(IDCANCEL) }, "#2751");
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());
    EXPECT_EQ(plat::TakeShownDialogs().size(), 1u) << "the set-up asks";
}

TEST_F(WebActions, LocatingABrowserGoesBackToTheFileDialogUntilFinish)
{
    m_Folder.Write("apps/series.ini", "");
    m_Folder.Write("tools/netview.exe", "");
    // The scripted course is locate, choose a file, Back, choose again, Finish. IDCANCEL in #2750
    // means Back and leads to the file dialogue, whereas in #2751 it refuses the browser for good.
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "#2751");
    plat::ScriptFileDialogChoice("C:\\tools\\netview.exe");
    plat::ScriptDialog({ plat::DialogAction::Press(IDCANCEL) }, "#2750");
    plat::ScriptFileDialogChoice("C:\\tools\\netview.exe");
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "#2750");
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    EXPECT_EQ(plat::TakeLaunchedPrograms(), (Launches { { OnHost("tools/netview.exe"), "http://example.org/" } }));
    EXPECT_EQ(Setting("Browser"), "C:\\tools\\netview.exe");
    const auto files = plat::TakeShownFileDialogs();
    ASSERT_EQ(files.size(), 2u) << "Back shows the file dialog again";
    EXPECT_EQ(files[0].title, "Please locate your Web browser .exe");
    // Only dialogues named by a resource number are counted, which leaves #2751 once and #2750
    // twice.
    std::vector<plat::ShownDialog> dialogs;
    for (const plat::ShownDialog& dialog : plat::TakeShownDialogs())
        if (dialog.name.starts_with("#"))
            dialogs.push_back(dialog);
    ASSERT_EQ(dialogs.size(), 3u) << "locate, back, finish";
    EXPECT_EQ(dialogs[0].caption, "3D Vexaworld");

    // A cancelled file dialog ends the set-up without a browser, and NoLaunch stays off.
    m_Folder.Write("apps/series.ini", "");
    // The settings were emptied again, so the browser found by the first run is forgotten and the
    // set-up has to ask once more.
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "#2751");
    plat::ScriptFileDialogCancel();
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    EXPECT_TRUE(plat::TakeLaunchedPrograms().empty());
    EXPECT_EQ(Setting("NoLaunch"), "0");
}

// Settings that cannot be written would make the set-up run again and again: it runs once, and
// the browser it chose is used.
TEST_F(WebActions, TheSetUpRunsOnceWhenTheSettingsCannotKeepTheBrowser)
{
    // The folder C:\missing does not exist, so writes to the settings fail. Profile section names
    // ignore case, so [mmapp] is found like [MMAPP].
    m_Folder.Write("windows/WIN.INI", "[mmapp]\r\nPath=C:\\missing\\series.ini\r\n");
    m_Folder.Write("surfer.exe", "");
    plat::SetFileHandler(".htm", "C:\\surfer.exe");
    // Three answers are ready although one is expected: a set-up that ran again would get its
    // answer and show up in the count of message boxes.
    plat::ScriptMessageBoxAnswers({ IDYES, IDYES, IDYES });
    EXPECT_TRUE(Go("http://example.org/", nullptr));
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::TakeLaunchedPrograms(), (Launches { { OnHost("surfer.exe"), "http://example.org/" } }));
}

TEST_F(WebActions, ARefusingClipboardStillStartsTheBrowser)
{
    // The two calls fail at different steps: the first is refused when it opens the clipboard, the
    // second when it puts the text on it.
    plat::RefuseClipboardOpens(1);
    EXPECT_TRUE(Go("http://example.org/one", nullptr));
    plat::RefuseClipboardFormat(CF_TEXT);
    EXPECT_TRUE(Go("http://example.org/two", nullptr));
    plat::RefuseClipboardFormat(0);
    // Both launches are collected together and in order, so neither failure held its browser back.
    EXPECT_EQ(plat::TakeLaunchedPrograms(),
        (Launches { { OnHost(kBrowserFile), "http://example.org/one" }, { OnHost(kBrowserFile), "http://example.org/two" } }));
    EXPECT_NE(ClipboardText(), "http://example.org/two");
}

TEST_F(WebActions, ThePageMayCloseWhileTheSetUpAsks)
{
    m_Folder.Write("apps/series.ini", "");
    m_Folder.Write("tools/netview.exe", "");
    // The call closes the page while the dialogue is up and Execute is still on the stack; only
    // then is OK pressed. The empty settings above are what make the set-up ask.
    plat::ScriptDialog({ plat::DialogAction::Call([this](HWND) { (void)m_Real->RemoveOpenPage(m_Real->GetFirstOpenPage()); }),
                           plat::DialogAction::Press(IDOK) },
        "#2751");
    plat::ScriptFileDialogChoice("C:\\tools\\netview.exe");
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "#2750");
    // The page's folder is the root of drive C:.
    const std::string expected = OnHost("notes.htm");
    auto* action = new ZQCGoURLAction;
    // The owner lies on the page that closes midway, so the folder for this relative address has
    // to be read before the dialogue opens.
    action->SetParameters("\\notes.htm", Owner());
    EXPECT_TRUE(action->Execute());
    delete action;
    EXPECT_EQ(m_Real->GetFirstOpenPage(), nullptr);
    // Whatever the set-up ends with, nothing of the page was touched after it closed, and any
    // browser started has the address taken before.
    for (const std::vector<std::string>& launch : plat::TakeLaunchedPrograms())
        EXPECT_EQ(launch, (std::vector<std::string> { OnHost("tools/netview.exe"), expected }));
}

TEST_F(WebActions, AnEmptyAddressIsNeverScheduled)
{
    ZQCGoURLAction empty;
    EXPECT_FALSE(empty.Fire());
    ZQCGoURLAction full;
    full.SetParameters("http://example.org/", nullptr);
    EXPECT_TRUE(full.Fire());
    // Fire only schedules the action, so the launch is looked for after the engine has had its
    // steps. The single launch found also shows that the empty action added none.
    PumpSteps();
    EXPECT_EQ(plat::TakeLaunchedPrograms(), (Launches { { OnHost(kBrowserFile), "http://example.org/" } }));
}

}
}
