// The sample's question run as a modal dialog inside the program's own loop: RunDialogPage answers
// the clicked button's index, the default button's for Enter and 1 for the close box, and a quit
// that arrives while it waits answers 1 and still ends the program with its code.
#include "engine/ZQCEngine.h"
#include "pages/ZQCDialogPanel.h"
#include "pages/ZQCPage.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/User.h"
#include "shell/ZQCTorvoApp.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/StartableTitle.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kGrove = 21;
constexpr int kQuestion = 29;
constexpr UINT_PTR kAskTimer = 1;
constexpr UINT_PTR kAnswerTimer = 2;
constexpr int kQuitCode = 9;
// The question's caption rows, above its page's first row.
constexpr int kCaptionRows = 13;

enum class Answer { Acorn, Enter, CloseBox, Quit };

// What the driver window does from the program's loop: once the copse is open it asks the
// question once per case, and answers each from a timer that fires inside RunDialogPage's loop.
struct DialogScript {
    std::vector<Answer> answers;
    std::vector<std::int32_t> results;
    std::size_t next = 0;
    // Whether the quit that came inside the last dialog was posted again for the main loop.
    bool quitLeft = false;
};

DialogScript* ScriptOf(HWND window) { return reinterpret_cast<DialogScript*>(GetWindowLongPtrA(window, 0)); }

void GiveAnswer(HWND question, Answer answer)
{
    switch (answer) {
    case Answer::Acorn: {
        // The acorn is at 40, 60 of the page, 48 x 32.
        const LPARAM at = MAKELPARAM(60, kCaptionRows + 76);
        PostMessageA(question, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(question, WM_LBUTTONUP, 0, at);
        break;
    }
    case Answer::Enter:
        PostMessageA(question, WM_KEYDOWN, VK_RETURN, 0);
        break;
    case Answer::CloseBox:
        // What a release on the close box sends.
        SendMessageA(question, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Answer::Quit:
        PostQuitMessage(kQuitCode);
        break;
    }
}

LRESULT CALLBACK ScriptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogScript* script = message == WM_TIMER ? ScriptOf(window) : nullptr;
    if (script == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    ZQCEngine* engine = GetEngine();
    if (wParam == kAnswerTimer) {
        KillTimer(window, kAnswerTimer);
        zq::PageWindowBase* question = engine != nullptr ? engine->FindOpenPage(kQuestion) : nullptr;
        if (question != nullptr && script->next > 0)
            GiveAnswer(question->GetHwnd(), script->answers[script->next - 1]);
        return 0;
    }
    // The splash plays before the copse opens; the timer waits for it.
    if (engine == nullptr || engine->FindOpenPage(kGrove) == nullptr)
        return 0;
    KillTimer(window, kAskTimer);
    while (script->next < script->answers.size()) {
        // An answered question closes through the scheduler; the next one waits until it has gone.
        for (int wait = 0; wait < 1000 && engine->FindOpenPage(kQuestion) != nullptr; ++wait) {
            MSG pending;
            if (!PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) {
                WaitMessage();
                continue;
            }
            TranslateMessage(&pending);
            DispatchMessageA(&pending);
        }
        ++script->next;
        SetTimer(window, kAnswerTimer, 300, nullptr);
        script->results.push_back(RunDialogPage(kQuestion, 0));
        if (script->answers[script->next - 1] == Answer::Quit) {
            MSG quit;
            script->quitLeft = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE && quit.wParam == kQuitCode;
            return 0;
        }
    }
    PostQuitMessage(0);
    return 0;
}

class DialogProgram : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetLockDirectory(m_Locks.Path());
        m_Folder.emplace();
        ASSERT_TRUE(m_Folder->InstallSample());
        if (*zq::test::Built3DModule == '\0')
            GTEST_SKIP() << "the build did not say where the 3D module is";
        const std::filesystem::path module = zq::test::Built3DModule;
        std::filesystem::copy_file(module, m_Folder->Host(module.filename().string()), std::filesystem::copy_options::overwrite_existing);
        WNDCLASSA wc {};
        wc.lpfnWndProc = ScriptProc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = "ZqDialogScript";
        RegisterClassA(&wc);
        m_Window = CreateWindowExA(0, "ZqDialogScript", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        SetWindowLongPtrA(m_Window, 0, reinterpret_cast<LONG_PTR>(&m_Script));
    }
    void TearDown() override
    {
        if (m_Window != nullptr)
            DestroyWindow(m_Window);
        UnregisterClassA("ZqDialogScript", nullptr);
    }

    zq::test::TempDirectory m_Locks;
    ZQCTorvoApp m_App { 0 };
    std::optional<zq::test::ProgramFolder> m_Folder;
    DialogScript m_Script;
    HWND m_Window { nullptr };
};

TEST_F(DialogProgram, TheQuestionAnswersItsButtonsIndexTheDefaultForEnterAndOneOtherwise)
{
    m_Script.answers = { Answer::Acorn, Answer::Enter, Answer::CloseBox, Answer::Quit };
    ASSERT_NE(SetTimer(m_Window, kAskTimer, 200, nullptr), 0u);
    std::string commandLine = zqtest::SampleStartArgument(kGrove);
    ASSERT_NE(commandLine, "/start=0");
    const std::uint32_t start = plat::ClockNow();
    WinMain(nullptr, nullptr, commandLine.data(), SW_SHOWNORMAL);
    EXPECT_TRUE(m_Script.quitLeft) << "the quit that came inside the dialog was posted again";
    EXPECT_LT(plat::ClockNow() - start, 8000u) << "and it ended the program, long before a headless run ends by itself";
    // The acorn is button 0; Enter chooses the moon, button 2; the close box and the quit answer 1.
    EXPECT_EQ(m_Script.results, (std::vector<std::int32_t> { 0, 2, 1, 1 })) << m_Folder->Read("error.log");
}

}
