// A window's system menu: the standard items its style allows, items the program appends, the
// look-ups by position and by command, the menu as the user opens and runs it, minimising through it,
// and its texts' access keys.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Menu.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every position is worked out from the count the fresh menu reports, so the test fixes only that
// Close comes last behind a separator, not how many standard items there are. The call with TRUE
// must follow the look-ups, because it throws away the appended items they read.
TEST(SystemMenu, StartsWithTheStandardItemsAndTakesAppendedOnes)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZqMenuOwner";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, "ZqMenuOwner", "", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 50, 50, nullptr,
        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu) << "one menu per window";
    const int standard = GetMenuItemCount(menu);
    ASSERT_GE(standard, 2);
    EXPECT_EQ(GetMenuItemID(menu, standard - 1), SC_CLOSE);
    // A separator has no command and answers -1, the same value as a position past the end, so
    // this look-up alone cannot tell the two apart.
    EXPECT_EQ(GetMenuItemID(menu, standard - 2), static_cast<UINT>(-1)) << "a separator before Close";

    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1904, "&About ..."));
    EXPECT_EQ(GetMenuItemCount(menu), standard + 2);
    // Positions count from zero: the standard items take 0 to standard - 1, the appended separator
    // takes standard and About takes standard + 1.
    EXPECT_EQ(GetMenuItemID(menu, standard + 1), 1904u);
    // Eight bytes hold seven characters and the terminator, so "&About ..." is cut after the
    // blank. The "&" is part of the stored text and counts as one of the seven.
    char text[8] {};
    EXPECT_EQ(GetMenuStringA(menu, 1904, text, sizeof text, MF_BYCOMMAND), 7) << "cut to the buffer";
    EXPECT_STREQ(text, "&About ");
    EXPECT_EQ(GetMenuStringA(menu, 4711, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(GetMenuItemID(menu, standard + 2), static_cast<UINT>(-1)) << "past the end";

    // Reverting answers null rather than a menu, yet the handle fetched earlier still names the
    // window's menu, as the count on it shows.
    EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), standard) << "reverted to the standard items";

    DestroyWindow(window);
    EXPECT_EQ(GetSystemMenu(window, FALSE), nullptr);
    EXPECT_FALSE(AppendMenuA(nullptr, MF_STRING, 1, "x"));
    // The count of no menu is -1, which keeps a failure apart from an empty menu's 0.
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);
}


// Alt+Space on a sizable window with both boxes, at 40,30, whose menu ends with an appended
// separator and "About" (1904): Restore (greyed while the window is normal), Move, Size,
// Minimize, Maximize, separator, Close, separator, About.
class SystemMenuLoop : public ::testing::Test {
protected:
    // The recordings are static because a window procedure is a plain function with no way to
    // reach the fixture object. They outlive each test, so SetUp clears them.
    static inline std::vector<WPARAM> s_Commands;
    // The wParam of each WM_ACTIVATE the owner heard.
    static inline std::vector<WPARAM> s_Activations;
    // A step to run once from WM_TIMER, which lets a test act while the menu's own loop is running
    // inside DispatchMessageA. Tests store lambdas here that refer to their own locals, so SetUp
    // must empty it before the next test.
    static inline std::function<void(HWND, WPARAM)> s_OnTimer;

    static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The low four bits of a WM_SYSCOMMAND wParam belong to the system and are masked off
        // before comparing. SC_KEYMENU is the request that opens the menu, not a choice made in
        // it, so it is left out; what is recorded is the unmasked wParam.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_KEYMENU)
            s_Commands.push_back(wParam);
        if (message == WM_ACTIVATE)
            s_Activations.push_back(wParam);
        if (message == WM_TIMER && s_OnTimer) {
            // The timer is killed before the step runs, which makes it fire once even if the step
            // handles more messages, and while the window still exists: a step may destroy it.
            KillTimer(hwnd, wParam);
            s_OnTimer(hwnd, wParam);
            return 0;
        }
        // Recorded messages go on to the default handling too, so a chosen Minimize or Close
        // really takes effect and can be checked on the window.
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    void SetUp() override
    {
        s_Commands.clear();
        s_Activations.clear();
        s_OnTimer = nullptr;
        WNDCLASSA wc {};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "ZqMenuLoopOwner";
        ASSERT_NE(RegisterClassA(&wc), 0);
        MakeOwner();
    }

    // Kept apart from SetUp so that a test whose window is gone, or which needs a new active one,
    // can make another of the same class. It replaces m_Window and leaves an earlier window as it
    // is.
    void MakeOwner()
    {
        m_Window = CreateWindowExA(0, "ZqMenuLoopOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200, nullptr, nullptr,
            nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        // Keys go to the window with the focus, so without these two calls Alt+Space might not
        // reach the owner.
        SetActiveWindow(m_Window);
        SetFocus(m_Window);
        HMENU menu = GetSystemMenu(m_Window, FALSE);
        ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1904, "&About ..."));
    }

    // Only hands the event to the platform. The window hears of it once Drain, or a menu loop
    // running inside it, takes messages from the queue.
    static void Key(int virtualKey, bool down)
    {
        plat::InputEvent event;
        event.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        event.virtualKey = virtualKey;
        plat::InjectInput(event);
    }
    static void Press(int virtualKey)
    {
        Key(virtualKey, true);
        Key(virtualKey, false);
    }
    // Alt is held around the whole press of Space and let go afterwards. Its release may therefore
    // reach a menu that is already open, and must not dismiss it; a fresh press of Alt does.
    static void AltSpace()
    {
        Key(VK_MENU, true);
        Press(VK_SPACE);
        Key(VK_MENU, false);
    }
    // The point is in screen coordinates, as GetWindowRect gives them, and press and release fall
    // on the same spot.
    static void Click(int x, int y)
    {
        for (auto kind : { plat::InputEvent::Kind::ButtonDown, plat::InputEvent::Kind::ButtonUp }) {
            plat::InputEvent event;
            event.kind = kind;
            event.point = POINT { x, y };
            plat::InjectInput(event);
        }
    }
    // Handles everything waiting (the menu's loop included); true when WM_QUIT came back with code.
    static bool Drain(int quitCode = -1)
    {
        bool quit = false;
        MSG msg;
        // The bound ends the loop even if some message, such as a WM_PAINT nobody validates, keeps
        // coming. Messages that a menu's loop takes for itself do not count towards it.
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT) {
                // WM_QUIT is noted and reading goes on, so messages behind it are handled too.
                // With the default code of -1 an ordinary quit code does not make the answer true.
                quit = quit || static_cast<int>(msg.wParam) == quitCode;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return quit;
    }
    // "#32768" is the window class Win32 uses for menus, so a null answer means that no menu is
    // open.
    static HWND Popup() { return FindWindowA("#32768", nullptr); }

    HWND m_Window = nullptr;
};

TEST_F(SystemMenuLoop, KeyboardChoosesOrDismisses)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::vector<WPARAM> sent;
    };
    // The menu opens with Restore selected although it is greyed. Three Downs therefore go Move,
    // Size, Minimize, and six go on over Maximize and, skipping the separators, Close to About. An
    // empty list expects no command at all.
    const Case cases[] = {
        { "Down past the separators to About", { VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN }, { 1904 } },
        { "Up from the first item wraps to the last", { VK_UP, VK_RETURN }, { 1904 } },
        { "Esc dismisses", { VK_DOWN, VK_ESCAPE }, {} },
        { "Alt dismisses", { VK_DOWN, VK_MENU }, {} },
        { "the greyed Restore cannot be chosen", { VK_RETURN, VK_ESCAPE }, {} },
        { "Minimize", { VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN }, { SC_MINIMIZE } },
        { "M, the access key of Move", { 'M' }, { SC_MOVE } },
        { "N, the access key of Mi&nimize", { 'N' }, { SC_MINIMIZE } },
        { "X, the access key of Ma&ximize", { 'X' }, { SC_MAXIMIZE } },
        { "A, the access key of the appended About", { 'A' }, { 1904 } },
        { "R selects the greyed Restore without choosing it", { 'R', VK_ESCAPE }, {} },
        { "a key no item has leaves the menu open", { 'Q', VK_DOWN, VK_RETURN }, { SC_MOVE } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The cases share one window, and an earlier one may have minimised or maximised it.
        // Restoring it makes Restore greyed again, which the cases count on, and activation and
        // focus must be set again since minimising loses them.
        ShowWindow(m_Window, SW_RESTORE);
        SetActiveWindow(m_Window);
        SetFocus(m_Window);
        s_Commands.clear();
        AltSpace();
        // The keys are queued before anything is handled, so the menu opens during Drain and finds
        // them waiting for its own loop.
        for (int key : test.keys)
            Press(key);
        Drain();
        EXPECT_EQ(s_Commands, test.sent);
        EXPECT_EQ(Popup(), nullptr) << "the menu went";
        // An open menu holds the mouse capture; leaving it behind would keep the mouse from the
        // other windows.
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(SystemMenuLoop, ItemsSharingAnAccessKeyAreSelectedInTurn)
{
    // Music goes in after About and shares its access key with the standard Move, so M no longer
    // names a single item.
    ASSERT_TRUE(AppendMenuA(GetSystemMenu(m_Window, FALSE), MF_STRING, 1905, "&Music"));
    AltSpace();
    Press('M');
    Press('M');
    // With one match the letter chooses at once, but with two it only moves the selection, so
    // Enter has to make the choice.
    Press(VK_RETURN);
    Drain();
    EXPECT_EQ(s_Commands, std::vector<WPARAM> { 1905 }) << "the first M selects Move, the second Music";
}

// Minimize sends the host window to an icon, as the window would go to the task bar, and the host
// loses the focus with it; restoring the host brings the window back, active and with the
// keyboard, so Alt+Space and Alt+F4 work again at once. The window was activated while still
// minimised (the host's focus comes back first) and hears WM_ACTIVATE again once it shows.
TEST_F(SystemMenuLoop, MinimizeSendsTheHostToAnIconAndRestoringItBringsTheWindowAndItsKeysBack)
{
    EXPECT_FALSE(plat::RestoreHeadlessHost()) << "the host window is not an icon yet";
    AltSpace();
    Press('N');
    Drain();
    EXPECT_EQ(s_Commands, std::vector<WPARAM> { SC_MINIMIZE });
    EXPECT_TRUE(IsIconic(m_Window));
    EXPECT_TRUE(plat::IsHeadlessHostIconic());
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    // Cleared after the minimising, so that the first entry is the first activation message of the
    // restoring.
    s_Activations.clear();
    ASSERT_TRUE(plat::RestoreHeadlessHost());
    Drain();
    EXPECT_FALSE(plat::IsHeadlessHostIconic());
    EXPECT_FALSE(IsIconic(m_Window));
    EXPECT_EQ(GetActiveWindow(), m_Window);
    EXPECT_EQ(GetFocus(), m_Window);
    ASSERT_FALSE(s_Activations.empty());
    // The high word of the wParam tells whether the window is minimised: 0x00010001 while it is
    // still an icon, then plain 1 once it shows.
    EXPECT_EQ(s_Activations.front(), MAKEWPARAM(WA_ACTIVE, 1)) << "activated while minimised";
    EXPECT_EQ(s_Activations.back(), static_cast<WPARAM>(WA_ACTIVE)) << "told again once it shows";

    s_Commands.clear();
    AltSpace();
    Press('X');
    Drain();
    EXPECT_EQ(s_Commands, std::vector<WPARAM> { SC_MAXIMIZE }) << "Alt+Space opens the menu again";
    Key(VK_MENU, true);
    Press(VK_F4);
    Key(VK_MENU, false);
    Drain();
    EXPECT_FALSE(IsWindow(m_Window)) << "Alt+F4 closes the window";
}

// While another window of the program still shows, minimising one leaves the host window alone;
// restoring the host brings back every minimised window and leaves the others as they are.
TEST_F(SystemMenuLoop, TheHostStaysWhileAnotherWindowShows)
{
    const HWND other = CreateWindowExA(0, "ZqMenuLoopOwner", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 100, 100, nullptr, nullptr,
        nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Makes the first window active whatever creating the second did, so that the check below sees
    // the activation move from one to the other.
    SetActiveWindow(m_Window);
    // The command is sent, not queued, so its effects can be checked straight away without Drain.
    SendMessageA(m_Window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(m_Window));
    EXPECT_FALSE(plat::IsHeadlessHostIconic());
    EXPECT_EQ(GetActiveWindow(), other) << "the window that still shows is active";
    SendMessageA(other, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(plat::IsHeadlessHostIconic()) << "the last window shown went";

    ASSERT_TRUE(plat::RestoreHeadlessHost());
    Drain();
    EXPECT_FALSE(IsIconic(m_Window));
    EXPECT_FALSE(IsIconic(other));
    EXPECT_NE(GetActiveWindow(), nullptr);
}

TEST_F(SystemMenuLoop, CloseItemClosesTheWindow)
{
    // From Restore the first Up wraps round to About and the second skips the separator to Close.
    AltSpace();
    Press(VK_UP);
    Press(VK_UP);
    Press(VK_RETURN);
    Drain();
    EXPECT_EQ(s_Commands, std::vector<WPARAM> { SC_CLOSE });
    EXPECT_FALSE(IsWindow(m_Window));
}

// While the window's class has CS_NOCLOSE, Close shows greyed: neither its access key, Enter on it
// nor Alt+F4 closes the window.
TEST_F(SystemMenuLoop, CloseIsGreyedWhileTheClassHasNoClose)
{
    // The flag is added to the class's other style bits and applies to the class, not to this
    // window alone.
    SetClassLongA(m_Window, GCL_STYLE, static_cast<LONG>(GetClassLongA(m_Window, GCL_STYLE) | CS_NOCLOSE));
    struct Case {
        const char* what;
        // A function rather than a list of keys, because Alt+F4 needs Alt held down and opens no
        // menu. The menu cases end with Escape, since a greyed item leaves the menu open.
        std::function<void()> keys;
    };
    const Case cases[] = {
        { "C, Close's access key, selects it", [] { AltSpace(), Press('C'), Press(VK_RETURN), Press(VK_ESCAPE); } },
        { "Enter on Close", [] { AltSpace(), Press(VK_UP), Press(VK_UP), Press(VK_RETURN), Press(VK_ESCAPE); } },
        { "Alt+F4", [] { Key(VK_MENU, true), Press(VK_F4), Key(VK_MENU, false); } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        s_Commands.clear();
        test.keys();
        Drain();
        // An empty record shows that no SC_CLOSE was sent at all, which is more than the window
        // having survived one.
        EXPECT_EQ(s_Commands, std::vector<WPARAM> {});
        EXPECT_EQ(Popup(), nullptr);
        EXPECT_TRUE(IsWindow(m_Window));
    }
}

TEST_F(SystemMenuLoop, AWindowWithoutSystemMenuOpensNone)
{
    // The new style has no WS_SYSMENU, which is what gives a window its system menu.
    SetWindowLongPtrA(m_Window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    AltSpace();
    // Were a menu open, these would choose its last item.
    Press(VK_UP);
    Press(VK_RETURN);
    Drain();
    EXPECT_TRUE(s_Commands.empty());
}

TEST_F(SystemMenuLoop, MouseClickChoosesAnItemAndAClickOutsideDismisses)
{
    struct Case {
        const char* what;
        // Where to click, from the open menu's rectangle.
        std::function<POINT(const RECT&)> at;
        std::vector<WPARAM> sent;
    };
    // The offsets of 8 from the top and bottom edges land inside the first and last rows, and 40
    // past the lower right corner is clear of the menu.
    const Case cases[] = {
        { "the last row, About", [](const RECT& rc) { return POINT { rc.left + 20, rc.bottom - 8 }; }, { 1904 } },
        { "outside the menu", [](const RECT& rc) { return POINT { rc.right + 40, rc.bottom + 40 }; }, {} },
        { "the greyed first row, then outside", [](const RECT& rc) { return POINT { rc.left + 20, rc.top + 8 }; }, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        s_Commands.clear();
        bool open = false;
        RECT shown {};
        // Runs from the menu's own loop, as the menu's rectangle is known only while it is open.
        // If no menu shows, it leaves open false and clicks nothing, so the assertion after Drain
        // reports it.
        s_OnTimer = [&](HWND, WPARAM) {
            open = Popup() != nullptr && IsWindowVisible(Popup());
            if (!open)
                return;
            GetWindowRect(Popup(), &shown);
            const POINT at = test.at(shown);
            Click(at.x, at.y);
            // A second click outside ends the menu when the first hit the greyed row, which leaves
            // it open. In the other cases the menu is gone by then, and this click must send no
            // command.
            Click(shown.right + 40, shown.bottom + 40);
        };
        SetTimer(m_Window, 1, 10, nullptr);
        AltSpace();
        Drain();
        ASSERT_TRUE(open) << "the menu showed";
        // The owner stands at 40,30, so the menu opens 4 to the right of its left edge and, by the
        // next check, 22 below its top.
        EXPECT_EQ(shown.left, 44) << "under the caption's system-menu box";
        EXPECT_EQ(shown.top, 52);
        EXPECT_EQ(s_Commands, test.sent);
        EXPECT_EQ(Popup(), nullptr);
    }
}

TEST_F(SystemMenuLoop, EndsWhenTheWindowGoesTheProgramQuitsOrLosesTheActivation)
{
    // The window goes while the menu's loop is still running for it, so that loop has to notice
    // and give up both the popup and the capture.
    s_OnTimer = [](HWND hwnd, WPARAM) {
        ASSERT_NE(Popup(), nullptr);
        DestroyWindow(hwnd);
    };
    SetTimer(m_Window, 1, 50, nullptr);
    AltSpace();
    Drain();
    EXPECT_FALSE(IsWindow(m_Window));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(s_Commands.empty());

    // The first owner was destroyed, so the quit part needs a window of its own. That one
    // survives, and a third takes over for the loss of activation.
    MakeOwner();
    s_OnTimer = [](HWND, WPARAM) { PostQuitMessage(5); };
    SetTimer(m_Window, 1, 50, nullptr);
    AltSpace();
    // The menu's loop takes the WM_QUIT itself, so Drain can see code 5 only if that loop posts it
    // again.
    EXPECT_TRUE(Drain(5)) << "WM_QUIT is posted again for the caller's loop";
    EXPECT_TRUE(IsWindow(m_Window));
    EXPECT_EQ(Popup(), nullptr);

    MakeOwner();
    s_OnTimer = [](HWND, WPARAM) {
        plat::InputEvent away;
        away.kind = plat::InputEvent::Kind::AppFocusLost;
        plat::InjectInput(away);
    };
    SetTimer(m_Window, 1, 50, nullptr);
    AltSpace();
    Drain();
    EXPECT_EQ(Popup(), nullptr) << "another program's activation ends the menu";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(s_Commands.empty());
}

}

namespace {

// Texts the program appended, however long or tall, give a menu no larger than the screen that
// still opens, shows and closes.
TEST_F(SystemMenuLoop, HugeTextsGiveAMenuThatFitsTheScreen)
{
    HMENU menu = GetSystemMenu(m_Window, FALSE);
    // One text is 200000 characters in a single line and forty others are 2000 lines each, so
    // width and height are pushed past the screen separately. Their commands, 1905 to 1945, stay
    // clear of About's 1904.
    const std::string wide(200000, 'W');
    std::string tall;
    for (int i = 0; i < 2000; ++i)
        tall += "x\n";
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1905, wide.c_str()));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1906 + i, tall.c_str()));
    RECT shown {};
    s_OnTimer = [&](HWND, WPARAM) {
        if (Popup() != nullptr)
            GetWindowRect(Popup(), &shown);
        // Down makes the oversized menu move its selection before Escape closes it. Both keys are
        // queued here and read by the menu's loop after this step returns.
        Press(VK_DOWN);
        Press(VK_ESCAPE);
    };
    SetTimer(m_Window, 1, 10, nullptr);
    AltSpace();
    Drain();
    EXPECT_GT(shown.right, shown.left) << "the menu showed";
    EXPECT_LE(shown.right - shown.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(shown.bottom - shown.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(s_Commands.empty());
}

}

namespace {

// An "&" in a menu text marks its access key: the letter after it is underlined in the text
// colour, one row below the baseline and as wide as the letter's advance, and nothing else of the
// text changes; "&&" shows one "&" and underlines nothing.
TEST(MenuText, TheAccessKeyIsUnderlined)
{
    struct Case {
        const char* marked;
        const char* shown;
        // The text before the underlined letter, and the letter; null for no underline.
        const char* before;
        const char* letter;
    };
    // For "Save && &quit" the shown text is "Save & quit": the double "&" becomes one, and the
    // line belongs under the q, after the width of "Save & ".
    const Case cases[] = {
        { "&Move", "Move", "", "M" },
        { "Mi&nimize", "Minimize", "Mi", "n" },
        { "&Close\tAlt+F4", "Close\tAlt+F4", "", "C" },
        { "Save && &quit", "Save & quit", "Save & ", "q" },
        { "&&Close", "&Close", nullptr, nullptr },
    };
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, plat::DefaultDialogFont());
    // With an opaque background the text would also paint the cells behind its letters;
    // transparent, it leaves the zero fill there.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    // The screen keeps one palette index per pixel, and this is the index the red text colour is
    // expected to give.
    constexpr BYTE Red = 249;
    TEXTMETRICA tm {};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    const auto width = [&](const char* text) {
        SIZE size {};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        return static_cast<int>(size.cx);
    };
    const RECT area { 20, 20, 220, 60 };
    // Clears the screen first so that nothing of the previous drawing is left, then copies the
    // area's pixels row by row. Each result can thus be compared with another pixel for pixel.
    const auto draw = [&](const char* text, bool prefix) {
        plat::GetScreen().Fill(0);
        plat::DrawTextInRect(dc, text, area, plat::TextLayout { plat::TextAlign::Left, false, prefix });
        std::vector<BYTE> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            pixels.insert(pixels.end(), plat::GetScreen().Row(y) + area.left, plat::GetScreen().Row(y) + area.right);
        return pixels;
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> plain = draw(c.shown, false);
        const std::vector<BYTE> marked = draw(c.marked, true);
        // Stays empty for a text without an access key: no x is both at least 0 and below 0, so no
        // pixel counts as underlined.
        RECT expected {};
        if (c.before != nullptr) {
            const int left = area.left + width(c.before);
            expected = RECT { left, area.top + tm.tmAscent + 1, left + width(c.letter), area.top + tm.tmAscent + 2 };
        }
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                // Rows are 200 pixels wide, so the pixel at 21,21 is at 1 * 200 + 1 = 201.
                const std::size_t at = static_cast<std::size_t>((y - area.top) * (area.right - area.left) + (x - area.left));
                const bool underline = x >= expected.left && x < expected.right && y >= expected.top && y < expected.bottom;
                EXPECT_EQ(marked[at], underline ? Red : plain[at]) << c.marked << " at " << x << "," << y;
            }
        }
    }
    // The font that was selected before must go back before the device context is released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

}
