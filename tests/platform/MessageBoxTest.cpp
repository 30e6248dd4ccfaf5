// MessageBoxA in headless runs: answers come from the dialog script as clicks on the box's
// buttons, every box is recorded, and a box with no scripted answer takes its default button.
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Log.h"
#include "platform/core/user/WindowInput.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::ResetDialogScript();
        plat::CaptureLog(true);
    }
    void TearDown() override
    {
        plat::ResetDialogScript();
        plat::CaptureLog(false);
    }
};

TEST_F(MessageBoxTest, AnswersFromTheScriptAndRecordsEveryBox)
{
    plat::ScriptMessageBoxAnswers({ IDRETRY, IDNO });
    EXPECT_EQ(MessageBoxA(nullptr, "disk?", "3D Vexaworld", MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_TASKMODAL), IDRETRY);
    EXPECT_EQ(MessageBoxA(nullptr, "quit?", nullptr, MB_YESNO), IDNO);
    const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "disk?");
    EXPECT_EQ(shown[0].caption, "3D Vexaworld");
    EXPECT_EQ(shown[0].type, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_TASKMODAL);
    EXPECT_EQ(shown[0].answer, IDRETRY);
    EXPECT_EQ(shown[1].caption, "Error");
    EXPECT_TRUE(plat::TakeCapturedLog().empty());
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty());
}

// The answer reaches the box as a click on its button, through the box's own loop, so the button
// sees the press and the box hears the click from it.
TEST_F(MessageBoxTest, TheAnswerIsAClickOnItsButton)
{
    RECT noPlace {};
    plat::SetDialogShownHook([&](HWND box) { GetWindowRect(GetDlgItem(box, IDNO), &noPlace); });
    plat::ScriptMessageBoxAnswers({ IDNO });
    EXPECT_EQ(MessageBoxA(nullptr, "quit?", "c", MB_YESNOCANCEL), IDNO);
    plat::SetDialogShownHook(nullptr);
    POINT pointer {};
    GetCursorPos(&pointer);
    EXPECT_FALSE(IsRectEmpty(&noPlace));
    EXPECT_TRUE(PtInRect(&noPlace, pointer)) << "the pointer stays where No was clicked";
}

// Typing a button's underlined letter, alone or with Alt, chooses that button while the focus is
// on the default one; a letter no button has leaves the box to its default.
TEST_F(MessageBoxTest, TypingAButtonsAccessKeyChoosesIt)
{
    struct Case {
        const char* name;
        UINT type;
        int virtualKey;
        char character;
        bool alt;
        int answer;
    };
    const Case cases[] = {
        { "y on Yes/No whose default is No", MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, 'Y', 'y', false, IDYES },
        { "Alt+Y on Yes/No whose default is No", MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, 'Y', 0, true, IDYES },
        { "capital N on Yes/No", MB_YESNO, 'N', 'N', false, IDNO },
        { "i on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, 'I', 'i', false, IDIGNORE },
        { "Alt+R on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, 'R', 0, true, IDRETRY },
        { "q, which no button has", MB_YESNO | MB_DEFBUTTON2, 'Q', 'q', false, IDNO },
    };
    for (const Case& c : cases) {
        plat::SetDialogShownHook([&c](HWND) {
            const auto key = [](plat::InputEvent::Kind kind, int virtualKey, char character) {
                plat::InputEvent event;
                event.kind = kind;
                event.virtualKey = virtualKey;
                event.character = character;
                plat::InjectInput(event);
            };
            if (c.alt)
                key(plat::InputEvent::Kind::KeyDown, VK_MENU, 0);
            key(plat::InputEvent::Kind::KeyDown, c.virtualKey, c.character);
            key(plat::InputEvent::Kind::KeyUp, c.virtualKey, 0);
            if (c.alt)
                key(plat::InputEvent::Kind::KeyUp, VK_MENU, 0);
        });
        EXPECT_EQ(MessageBoxA(nullptr, "Insert the disc?", "3D Vexaworld", c.type), c.answer) << c.name;
        const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].answer, c.answer) << c.name;
    }
    plat::SetDialogShownHook(nullptr);
    plat::TakeCapturedLog();
}

// A task-modal box with no owner disables the program's windows before it is made: its making
// activates it already (its default button takes the keyboard's focus), and a window that keeps
// its active look while it is enabled and loses the activation, as the program's frame does when
// one of its own pop-ups takes it, draws its caption inactive only when it is disabled by then.
// Answered, the box gives the activation and the active caption back.
TEST_F(MessageBoxTest, ATaskModalBoxLeavesNoCaptionActiveBeneathIt)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = +[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NCACTIVATE && wParam == FALSE && IsWindowEnabled(hwnd))
            return TRUE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = "ZqKeepsItsLook";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND frame = CreateWindowExA(0, "ZqKeepsItsLook", "frame", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 20, 200, 100, nullptr,
        nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    SetActiveWindow(frame);
    const auto captionColour = [frame] {
        HDC hdc = GetWindowDC(frame);
        const COLORREF colour = GetPixel(hdc, 100, 4);
        ReleaseDC(frame, hdc);
        return colour;
    };
    const COLORREF active = captionColour();
    COLORREF underBox = active;
    bool disabled = false;
    plat::SetDialogShownHook([&](HWND) {
        underBox = captionColour();
        disabled = !IsWindowEnabled(frame);
    });
    plat::ScriptMessageBoxAnswers({ IDOK });
    EXPECT_EQ(MessageBoxA(nullptr, "Shall the owl call?", "box", MB_OK | MB_TASKMODAL), IDOK);
    plat::SetDialogShownHook(nullptr);
    EXPECT_TRUE(disabled);
    EXPECT_NE(underBox, active) << "the caption beneath the box is inactive";
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(captionColour(), active);
    DestroyWindow(frame);
}

TEST_F(MessageBoxTest, UnscriptedBoxesAnswerTheirDefaultButtonButNeverRetry)
{
    struct Case {
        const char* name;
        UINT type;
        int answer;
    };
    const Case cases[] = {
        { "OK", MB_OK, IDOK },
        { "OK/Cancel", MB_OKCANCEL, IDOK },
        { "OK/Cancel, second default", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL },
        { "Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, IDABORT },
        { "Abort/Retry/Ignore, Retry default takes Ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDIGNORE },
        { "Abort/Retry/Ignore, Ignore default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE },
        { "Yes/No/Cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL },
        { "Yes/No", MB_YESNO | MB_ICONQUESTION, IDYES },
        { "Yes/No, second default", MB_YESNO | MB_DEFBUTTON2, IDNO },
        { "Yes/No, default past the last button", MB_YESNO | MB_DEFBUTTON3, IDYES },
        { "Retry/Cancel takes Cancel", MB_RETRYCANCEL | MB_SYSTEMMODAL, IDCANCEL },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << c.name;
        const std::vector<std::string> log = plat::TakeCapturedLog();
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_EQ(log[0].rfind("message box without a scripted answer", 0), 0u) << c.name << ": " << log[0];
    }
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), std::size(cases));
}

// Standard error takes one line per notice: the line breaks of the box's text become spaces.
TEST_F(MessageBoxTest, TheNoticeOfAnUnansweredBoxIsOneLine)
{
    struct Case {
        const char* name;
        const char* text;
        const char* notice;
    };
    const Case cases[] = {
        { "paragraphs", "Copied.\nNow paste it.\n\nTo set up, use Options.", "\"Copied. Now paste it. To set up, use Options.\"" },
        { "Windows line ends, one at the end", "First.\r\nSecond.\r\n", "\"First. Second. \"" },
        { "a break after a blank", "Disc \nnot ready", "\"Disc not ready\"" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxA(nullptr, c.text, "caption", MB_OK), IDOK) << c.name;
        EXPECT_EQ(plat::TakeCapturedLog(), (std::vector<std::string> { std::string("message box without a scripted answer: ") + c.notice }))
            << c.name;
    }
}

TEST_F(MessageBoxTest, ScriptedAnswerThatIsNoButtonIsLoggedAndDefaulted)
{
    plat::ScriptMessageBoxAnswers({ IDYES, IDOK });
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(plat::TakeCapturedLog().size(), 1u);
    // The bad answer is used up; the next box takes the next one.
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OK), IDOK);
    EXPECT_TRUE(plat::TakeCapturedLog().empty());
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", 0x0F), 0);
}

}
