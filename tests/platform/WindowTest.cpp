// Windows: creation and destruction messages, handles, window longs, classes, geometry, painting,
// and the order of activation and focus messages.
#include "tests/support/WindowTestSupport.h"

#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"
#include "tools/harness/LogPalette.h"

#include <algorithm>

using zqtest::g_Received;
using zqtest::PlatformTest;
using zqtest::Received;
using zqtest::ReceivedOf;

using WindowTest = PlatformTest;

namespace {

// One step of an expected message log. Parameters are left out, so a test that cares about wParam
// or lParam checks them itself after the sequence matches.
struct Expected {
    HWND hwnd;
    UINT message;
};

// The size check is fatal and comes first, so the loop can't index past the end of the log. A
// fatal failure here leaves just this helper, not the calling test, so a caller that indexes the
// log afterwards has to check the size again.
void ExpectSequence(const std::vector<Received>& got, const std::vector<Expected>& expected, const char* what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].hwnd, expected[i].hwnd) << what << ", message " << i;
        EXPECT_EQ(got[i].message, expected[i].message) << what << ", message " << i;
    }
}

// At namespace scope because a window procedure has no other way to report to the test. The test
// clears it before creating the window, so an old pointer can't satisfy the check.
LPVOID s_ParamsSeenInCreate = nullptr;
LRESULT CALLBACK CreateParamsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_CREATE is noted and then still passed on below, since the default answer of 0 lets the
    // creation go ahead, where -1 would refuse it.
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        s_ParamsSeenInCreate = create->lpCreateParams;
        // The window long holds the object the program attaches here.
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}

TEST_F(WindowTest, CreateSendsCreateSynchronouslyWithItsParameters)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = CreateParamsProc;
    wc.cbWndExtra = 4;
    wc.lpszClassName = "ZqParams";
    ASSERT_NE(RegisterClassA(&wc), 0);
    int object = 0;
    s_ParamsSeenInCreate = nullptr;
    // The class was registered as "ZqParams", so this also checks that lookup ignores letter case.
    // No message loop runs before the expectations, so WM_CREATE must have been handled inside
    // this call.
    const HWND hwnd = CreateWindowExA(0, "zqPARAMS", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, &object);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(s_ParamsSeenInCreate, &object);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), reinterpret_cast<LONG_PTR>(&object)) << "index 0 of 4 extra bytes holds a pointer";
    // Zero is also a legitimate value for a window long, so the last error is what tells a bad
    // index from a stored zero. It is cleared first so that an earlier error can't be mistaken for
    // this one.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << "index past the extra bytes";
}

TEST_F(WindowTest, CreateAnsweredWithMinusOneFailsAndDestroys)
{
    // An answer of -1 to WM_CREATE refuses the window: the creation call then takes it down again
    // and returns null.
    zqtest::g_CreateAnswer = -1;
    const HWND hwnd = TopLevel(0, 0, 10, 10, WS_POPUP);
    EXPECT_EQ(hwnd, nullptr);
    ASSERT_EQ(g_Received.size(), 4u);
    // The caller never gets the refused window's handle, so it is taken from the log. The size
    // assertion above makes reading the first entry valid.
    const HWND made = g_Received[0].hwnd;
    ExpectSequence(g_Received, { { made, WM_NCCREATE }, { made, WM_CREATE }, { made, WM_DESTROY }, { made, WM_NCDESTROY } }, "refused creation");
    EXPECT_FALSE(IsWindow(made));
}

// An owned pop-up is finished off completely before its owner hears anything. Within the owner's
// tree WM_DESTROY runs downwards, so a parent can still reach its children while handling it, and
// WM_NCDESTROY runs upwards, so each window is the last of its own subtree to go.
TEST_F(WindowTest, DestroyGoesOwnedFirstThenParentBeforeChildrenThenNcDestroyBottomUp)
{
    const HWND owner = TopLevel(0, 0, 100, 100);
    const HWND child = Child(owner, 1, 0, 0, 50, 50);
    const HWND grandchild = Child(child, 2, 0, 0, 10, 10);
    // Without WS_CHILD the parent argument names an owner: the pop-up is not part of the owner's
    // child tree, yet it is destroyed along with it.
    const HWND owned = CreateWindowExA(0, DoubleClickClass, "owned", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owned);
    EXPECT_EQ(GetParent(owned), owner) << "a pop-up's parent is its owner";
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    g_Received.clear();
    ASSERT_TRUE(DestroyWindow(owner));
    ExpectSequence(ReceivedOf({ WM_DESTROY, WM_NCDESTROY }),
        { { owned, WM_DESTROY }, { owned, WM_NCDESTROY }, { owner, WM_DESTROY }, { child, WM_DESTROY }, { grandchild, WM_DESTROY },
            { grandchild, WM_NCDESTROY }, { child, WM_NCDESTROY }, { owner, WM_NCDESTROY } },
        "destruction order");
    for (HWND hwnd : { owner, child, grandchild, owned })
        EXPECT_FALSE(IsWindow(hwnd));
    // The handle is already dead, so a second destruction fails and reports it.
    EXPECT_FALSE(DestroyWindow(owner));
}

TEST_F(WindowTest, HandlesOfDestroyedWindowsAreNotReused)
{
    const HWND first = TopLevel(0, 0, 10, 10);
    DestroyWindow(first);
    const HWND second = TopLevel(0, 0, 10, 10);
    // A stale handle kept by the program must not come to name a newer window, even when that
    // window is created straight after the old one went.
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_FALSE(IsWindow(nullptr));
}

TEST_F(WindowTest, ClassesAreNamedWithoutRegardToCaseAndGuardTheirWindows)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZQRECORDER";
    EXPECT_EQ(RegisterClassA(&wc), 0) << "same name in other letter case";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSA info {};
    ASSERT_TRUE(GetClassInfoA(nullptr, "zqrecorder", &info));
    // The refused registration had a style of 0, so finding CS_DBLCLKS shows that the first class
    // is still in place and nothing was overwritten.
    EXPECT_EQ(info.style, CS_DBLCLKS);
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    // A class can't be removed while a window of it exists. The same call succeeds below once that
    // window is destroyed, and creating by that name then fails.
    EXPECT_FALSE(UnregisterClassA(DoubleClickClass, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA(DoubleClickClass, nullptr));
    EXPECT_EQ(CreateWindowExA(0, DoubleClickClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, CoordinatesMapThroughParents)
{
    // Each child position is relative to its parent's client area, so the origins on the screen
    // are top (100,50), child (110,70) and inner (115,75). The expected values below follow from
    // these three points.
    const HWND top = TopLevel(100, 50, 300, 200);
    const HWND child = Child(top, 7, 10, 20, 100, 100);
    const HWND inner = Child(child, 8, 5, 5, 20, 20);
    POINT pt { 1, 2 };
    // Inner's origin (115,75) plus (1,2) gives (116,77). Taking away child's origin (110,70) then
    // gives (6,7), so the point goes up one path and comes back part of the way.
    ClientToScreen(inner, &pt);
    EXPECT_EQ(pt.x, 116);
    EXPECT_EQ(pt.y, 77);
    ScreenToClient(child, &pt);
    EXPECT_EQ(pt.x, 6);
    EXPECT_EQ(pt.y, 7);
    RECT rc;
    // The window rectangle is in screen coordinates, so the bottom is 70 + 100 = 170, while the
    // client rectangle read next starts at zero.
    GetWindowRect(child, &rc);
    EXPECT_EQ(rc.left, 110);
    EXPECT_EQ(rc.bottom, 170);
    GetClientRect(child, &rc);
    EXPECT_EQ(rc.right, 100);
    EXPECT_EQ(rc.left, 0);
    POINT points[2] { { 0, 0 }, { 3, 3 } };
    // Mapping between two windows adds the offsets on the way up: 3 + 5 + 10 = 18, with top's own
    // place on the screen cancelling out.
    MapWindowPoints(inner, top, points, 2);
    EXPECT_EQ(points[1].x, 18);
    EXPECT_EQ(GetDlgItem(top, 7), child);
    EXPECT_EQ(GetDlgCtrlID(inner), 8);
    EXPECT_EQ(GetParent(inner), child);
}

TEST_F(WindowTest, PointLookupsFollowZOrderAndVisibility)
{
    const HWND back = TopLevel(0, 0, 100, 100);
    const HWND front = TopLevel(50, 50, 100, 100);
    const HWND child = Child(front, 1, 0, 0, 20, 20);
    struct Case { const char* name; POINT pt; HWND expected; };
    // Back covers 0 to 99 on both axes and front covers 50 to 149, so (80,80) lies in both. The
    // child covers 50 to 69. In the last case x = 150 equals 50 + 100, which is already outside,
    // although y = 100 is still within front.
    const Case cases[] = {
        { "only the back window", { 10, 10 }, back },
        { "overlap goes to the front window", { 80, 80 }, front },
        { "child of the front window", { 55, 55 }, child },
        { "right edge is outside", { 150, 100 }, GetDesktopWindow() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.name;
    // These points are relative to front's client area, not to the screen. A point inside front
    // but on no child answers front itself, and a point outside it answers null.
    EXPECT_EQ(ChildWindowFromPoint(front, POINT { 5, 5 }), child);
    EXPECT_EQ(ChildWindowFromPoint(front, POINT { 50, 50 }), front);
    EXPECT_EQ(ChildWindowFromPoint(front, POINT { 500, 5 }), nullptr);
    BringWindowToTop(back);
    EXPECT_EQ(WindowFromPoint(POINT { 80, 80 }), back);
    // A hidden window is skipped by the hit test. Back also gives up its first place in the Z
    // order, although it was raised just before.
    ShowWindow(back, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT { 80, 80 }), front);
    EXPECT_EQ(GetWindow(front, GW_HWNDFIRST), front);
}

TEST_F(WindowTest, OwnedWindowsStayInFrontOfTheirOwnerWhenItComesToTheTop)
{
    const HWND owner = TopLevel(0, 0, 200, 200);
    const auto owned = [](HWND by, int x) {
        return CreateWindowExA(0, DoubleClickClass, "owned", WS_POPUP | WS_VISIBLE, x, 10, 40, 40, by, nullptr, nullptr, nullptr);
    };
    const HWND first = owned(owner, 10);
    const HWND second = owned(owner, 60);
    const HWND ownedInTurn = owned(first, 20);
    const HWND stranger = TopLevel(100, 100, 200, 200);
    ASSERT_TRUE(first && second && ownedInTurn && stranger);
    struct Case { const char* name; POINT pt; HWND expected; };
    // First covers x from 10 to 49, ownedInTurn 20 to 59 and second 60 to 99, all at the same
    // height, so (25,20) lies in both first and ownedInTurn. Stranger starts at (100,100): it
    // doesn't reach (150,20) but does cover (150,150), which makes the last case the one that
    // shows the owner itself was raised.
    const Case cases[] = {
        { "an owned window", { 70, 20 }, second },
        { "a window owned by an owned one", { 25, 20 }, ownedInTurn },
        { "the owner beside them", { 150, 20 }, owner },
        { "the owner over another window", { 150, 150 }, owner },
    };
    // The unary plus turns each lambda into a plain function pointer, which gives the braced list
    // a single element type. Stranger is raised before each round, so the owner has to be brought
    // forward anew by either route.
    for (const auto raise : { +[](HWND hwnd) { BringWindowToTop(hwnd); }, +[](HWND hwnd) { SetActiveWindow(hwnd); } }) {
        BringWindowToTop(stranger);
        raise(owner);
        for (const Case& c : cases)
            EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.name;
    }
    BringWindowToTop(first);
    EXPECT_EQ(WindowFromPoint(POINT { 25, 20 }), ownedInTurn) << "raising an owned window keeps its own in front of it";
}

TEST_F(WindowTest, TextGoesThroughTheTextMessages)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 3);
    ASSERT_TRUE(SetWindowTextA(hwnd, "Natural history"));
    // Eight bytes hold seven characters and the terminator. The text is cut to fit, and the
    // returned count leaves the terminator out.
    char buffer[8];
    EXPECT_EQ(GetWindowTextA(hwnd, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Natural");
    // Both the class name and the title differ in letter case from what was set, and the window is
    // still found.
    EXPECT_EQ(FindWindowA("ZQRECORDER", "natural history"), hwnd);
    EXPECT_EQ(FindWindowA(nullptr, "no such title"), nullptr);
}

TEST_F(WindowTest, PaintingFollowsVisibilityAndUpdateWindowPaintsAtOnce)
{
    const HWND hwnd = TopLevel(0, 0, 100, 100, WS_POPUP);
    RECT rc;
    InvalidateRect(hwnd, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(hwnd, &rc, FALSE)) << "hidden windows collect no update region";
    ShowWindow(hwnd, SW_SHOWNA);
    ASSERT_TRUE(GetUpdateRect(hwnd, &rc, FALSE)) << "a window that appears is invalidated";
    EXPECT_EQ(rc.right, 100);
    // The region left by the appearance is emptied first, so that the next query shows nothing but
    // the two rectangles added below.
    ValidateRect(hwnd, nullptr);
    const RECT a { 10, 10, 20, 20 };
    const RECT b { 50, 60, 70, 80 };
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, TRUE);
    ASSERT_TRUE(GetUpdateRect(hwnd, &rc, FALSE));
    // The query answers the bounding box of everything invalid. Rectangles (10,10)-(20,20) and
    // (50,60)-(70,80) give (10,10)-(70,80), so the left comes from the first and the bottom from
    // the second.
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.bottom, 80);
    g_Received.clear();
    zqtest::g_RecordEverything = true;
    UpdateWindow(hwnd);
    // The erase message follows WM_PAINT because it is sent when painting begins, inside the paint
    // handler. One of the two invalidations asked for erasing, and that is enough for the whole
    // update.
    ExpectSequence(ReceivedOf({ WM_PAINT, WM_ERASEBKGND }), { { hwnd, WM_PAINT }, { hwnd, WM_ERASEBKGND } }, "UpdateWindow");
    EXPECT_FALSE(GetUpdateRect(hwnd, &rc, FALSE));
    g_Received.clear();
    UpdateWindow(hwnd);
    EXPECT_TRUE(g_Received.empty()) << "nothing to paint, nothing sent";
}

TEST_F(WindowTest, ActivationAndFocusMessagesComeInOrder)
{
    g_Received.clear();
    const HWND a = TopLevel(0, 0, 10, 10);
    // No window was active before, so nobody is told to deactivate or to give up the focus.
    // WM_ACTIVATEAPP appears here but not in the switch below, which stays within the program.
    ExpectSequence(ReceivedOf({ WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS }),
        { { a, WM_ACTIVATEAPP }, { a, WM_NCACTIVATE }, { a, WM_ACTIVATE }, { a, WM_SETFOCUS } }, "first window shown");
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);

    // Without WS_VISIBLE the new window is not shown and does not take the activation, so a is
    // still the active window when SetActiveWindow is called.
    const HWND b = TopLevel(20, 0, 10, 10, WS_POPUP);
    g_Received.clear();
    EXPECT_EQ(SetActiveWindow(b), a);
    const auto got = ReceivedOf({ WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS });
    // The old window is fully deactivated before the new one is activated, and the focus moves
    // after both.
    ExpectSequence(got,
        { { a, WM_NCACTIVATE }, { a, WM_ACTIVATE }, { b, WM_NCACTIVATE }, { b, WM_ACTIVATE }, { a, WM_KILLFOCUS }, { b, WM_SETFOCUS } },
        "switch between windows");
    // A failed sequence check doesn't stop this test, so the size is tested again before indexing.
    // Each message names the other window of the pair: lParam does so for WM_ACTIVATE, wParam for
    // the focus messages.
    if (got.size() == 6) {
        EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(FALSE));
        EXPECT_EQ(LOWORD(got[1].wParam), WA_INACTIVE);
        EXPECT_EQ(got[1].lParam, reinterpret_cast<LPARAM>(b));
        EXPECT_EQ(LOWORD(got[3].wParam), WA_ACTIVE);
        EXPECT_EQ(got[3].lParam, reinterpret_cast<LPARAM>(a));
        EXPECT_EQ(got[4].wParam, reinterpret_cast<WPARAM>(b));
        EXPECT_EQ(got[5].wParam, reinterpret_cast<WPARAM>(a));
    }

    // Destroying the active window hands activation on and drops its focus.
    DestroyWindow(b);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
}

// The palette notices the program's windows answer: a top-level window about to be activated is
// asked to realise its palette (WM_QUERYNEWPALETTE), and once a window's realisation has changed
// the system palette every top-level window hears which window changed it (WM_PALETTECHANGED), so
// that the others realise theirs in the background and repaint.
TEST_F(WindowTest, PaletteNoticesReachTheTopLevelWindows)
{
    const HWND a = TopLevel(0, 0, 10, 10);
    const HWND b = TopLevel(20, 0, 10, 10, WS_POPUP);
    g_Received.clear();
    ASSERT_EQ(SetActiveWindow(b), a);
    const auto queries = ReceivedOf({ WM_QUERYNEWPALETTE });
    EXPECT_EQ(std::count_if(queries.begin(), queries.end(), [&](const Received& r) { return r.hwnd == b; }), 1)
        << "the window being activated is asked to realise its palette";

    // The ten entries at each end are PC_EXPLICIT and refer to system entries by index. The 236
    // between are PC_NOCOLLAPSE, so each takes a system entry of its own instead of being matched
    // to a similar colour. Entry 100, for instance, is red 100, green 17, blue 155.
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[i] = i < 10 || i >= 246 ? PALETTEENTRY { static_cast<BYTE>(i), 0, 0, PC_EXPLICIT }
                                        : PALETTEENTRY { static_cast<BYTE>(i), 17, static_cast<BYTE>(255 - i), PC_NOCOLLAPSE };
    HPALETTE palette = CreatePalette(zq::harness::LogPalette(entries).get());
    ASSERT_NE(palette, nullptr);
    HDC dc = GetDC(b);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    g_Received.clear();
    ASSERT_EQ(RealizePalette(dc), 236u) << "the realisation changes the system palette";
    MSG message;
    // Emptying the queue before counting lets notices that arrive as posted messages be counted
    // along with those that were sent directly.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    const auto changes = ReceivedOf({ WM_PALETTECHANGED });
    for (HWND hwnd : { a, b }) {
        // The parameter names the window whose realisation caused the change. The realising window
        // gets the notice too, and can tell from the parameter that it was the cause and need not
        // realise again.
        EXPECT_EQ(std::count_if(changes.begin(), changes.end(),
                      [&](const Received& r) { return r.hwnd == hwnd && r.wParam == reinterpret_cast<WPARAM>(b); }),
            1)
            << (hwnd == a ? "the other window" : "the window that realised");
    }
    // The old palette goes back into the device context before the new one is deleted, so that no
    // palette is deleted while still selected.
    SelectPalette(dc, old, TRUE);
    ReleaseDC(b, dc);
    DeleteObject(palette);
}

namespace {

// A palette of the static colours and 236 colours of its own, each taking a system entry.
HPALETTE OwnColoursPalette(BYTE green)
{
    // The green value sets two such palettes apart: with 17 and 90 none of their 236 own colours
    // coincide, so changing from one to the other changes the system palette. The caller owns the
    // returned handle and deletes it.
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[i] = i < 10 || i >= 246 ? PALETTEENTRY { static_cast<BYTE>(i), 0, 0, PC_EXPLICIT }
                                        : PALETTEENTRY { static_cast<BYTE>(i), green, static_cast<BYTE>(255 - i), PC_NOCOLLAPSE };
    return CreatePalette(zq::harness::LogPalette(entries).get());
}

// A window that goes away as soon as it hears either palette notice.
LRESULT CALLBACK GoesOnPaletteNotice(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED) {
        // From here on the handle is dead, so the procedure returns at once instead of passing the
        // message on. Whoever sent the notice has to cope with the window being gone when the call
        // comes back.
        DestroyWindow(hwnd);
        return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A window that, asked to realise its palette, takes the focus, as a page showing its caret again
// after a repaint does.
LRESULT CALLBACK FocusesOnPaletteQuery(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The query is recorded before the focus is taken. SetFocus on an inactive top-level window
    // activates it, and the messages this brings are sent before the call returns, so the other
    // order would log them ahead of the query.
    const LRESULT answer = zqtest::RecordingProc(hwnd, message, wParam, lParam);
    if (message == WM_QUERYNEWPALETTE)
        SetFocus(hwnd);
    return answer;
}

}

// The query comes once the window is raised and before anything tells it that it is active; only
// a foreground realisation that changes the system palette's colours is announced, and a window
// that goes on hearing a notice neither stays active nor stops the others hearing theirs.
TEST_F(WindowTest, PaletteNoticesComeOnlyWhenDue)
{
    g_Received.clear();
    const HWND a = TopLevel(0, 0, 10, 10);
    ExpectSequence(ReceivedOf({ WM_QUERYNEWPALETTE, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE }),
        { { a, WM_QUERYNEWPALETTE }, { a, WM_ACTIVATEAPP }, { a, WM_NCACTIVATE }, { a, WM_ACTIVATE } }, "first window shown");
    const HWND b = TopLevel(20, 0, 10, 10, WS_POPUP);
    g_Received.clear();
    ASSERT_EQ(SetActiveWindow(b), a);
    ExpectSequence(ReceivedOf({ WM_QUERYNEWPALETTE, WM_NCACTIVATE, WM_ACTIVATE }),
        { { b, WM_QUERYNEWPALETTE }, { a, WM_NCACTIVATE }, { a, WM_ACTIVATE }, { b, WM_NCACTIVATE }, { b, WM_ACTIVATE } },
        "switch between windows");
    g_Received.clear();
    ASSERT_EQ(SetActiveWindow(b), b);
    EXPECT_TRUE(ReceivedOf({ WM_QUERYNEWPALETTE }).empty()) << "the active window is not asked again";

    ASSERT_NE(zqtest::RegisterProcedureClass("ZqPaletteLeaver", GoesOnPaletteNotice), 0);
    const HWND leaver = TopLevel(40, 0, 10, 10, WS_POPUP, "ZqPaletteLeaver");
    ASSERT_NE(leaver, nullptr);
    // Showing the window starts its activation, the query arrives, and the window destroys itself
    // in the middle. The activation must notice this and leave b active.
    ShowWindow(leaver, SW_SHOW);
    EXPECT_FALSE(IsWindow(leaver));
    EXPECT_EQ(GetActiveWindow(), b) << "a window gone while being asked is not activated";
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqPaletteFocuser", FocusesOnPaletteQuery), 0);
    const HWND focuser = TopLevel(40, 20, 10, 10, WS_POPUP, "ZqPaletteFocuser");
    ASSERT_NE(focuser, nullptr);
    g_Received.clear();
    ShowWindow(focuser, SW_SHOW);
    // The nested SetFocus has already activated the window by the time the query returns. The
    // outer activation must see that and not repeat it, so each message appears once.
    ExpectSequence(ReceivedOf({ WM_QUERYNEWPALETTE, WM_NCACTIVATE, WM_ACTIVATE }),
        { { focuser, WM_QUERYNEWPALETTE }, { b, WM_NCACTIVATE }, { b, WM_ACTIVATE }, { focuser, WM_NCACTIVATE },
            { focuser, WM_ACTIVATE } },
        "a window taking the focus while asked is activated once");
    EXPECT_EQ(GetActiveWindow(), focuser);
    EXPECT_EQ(GetFocus(), focuser);
    // The focuser records its messages, so it is removed before the palette cases. Otherwise it
    // would show up as a third window in the sequences expected there.
    ASSERT_EQ(SetActiveWindow(b), focuser);
    DestroyWindow(focuser);
    ASSERT_EQ(GetActiveWindow(), b);
    // Created hidden and never shown, so it is not asked to realise a palette and lives until the
    // first WM_PALETTECHANGED.
    const HWND hiddenLeaver = TopLevel(60, 0, 10, 10, WS_POPUP, "ZqPaletteLeaver");
    ASSERT_NE(hiddenLeaver, nullptr);

    HPALETTE first = OwnColoursPalette(17);
    HPALETTE second = OwnColoursPalette(90);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HDC dc = GetDC(b);
    HDC memory = CreateCompatibleDC(dc);
    const HPALETTE oldScreen = SelectPalette(dc, first, FALSE);
    const HPALETTE oldMemory = SelectPalette(memory, first, FALSE);
    // One realisation: the palette selected into the device context, whether it is selected as a
    // background palette, the count RealizePalette returns, and whether the top-level windows are
    // told.
    struct Case {
        const char* what;
        HDC dc;
        HPALETTE palette;
        BOOL background;
        UINT placed;
        bool announced;
    };
    // The cases build on each other and must keep this order. The third repeats the second to show
    // that the count stays 236 while no notice is sent, because the colours are already there. The
    // memory DC places nothing, so the last case still finds the first palette's colours and
    // changes them.
    const Case cases[] = {
        { "new colours in the background", dc, second, TRUE, 236u, false },
        { "new colours in the foreground", dc, first, FALSE, 236u, true },
        { "the same colours again", dc, first, FALSE, 236u, false },
        { "a memory DC's palette", memory, second, FALSE, 0u, false },
        { "other colours in the foreground", dc, second, FALSE, 236u, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectPalette(c.dc, c.palette, c.background);
        g_Received.clear();
        EXPECT_EQ(RealizePalette(c.dc), c.placed);
        const auto changes = ReceivedOf({ WM_PALETTECHANGED });
        if (!c.announced) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        // The hidden leaver hears the notice as well but is missing from this list because its
        // procedure records nothing. It destroys itself during the first announcement, and a and b
        // must both still be reached.
        ExpectSequence(changes, { { b, WM_PALETTECHANGED }, { a, WM_PALETTECHANGED } }, "every top-level window hears");
        for (const Received& r : changes)
            EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(b));
        EXPECT_FALSE(IsWindow(hiddenLeaver)) << "the hidden window heard as well and went";
    }
    SelectPalette(memory, oldMemory, TRUE);
    DeleteDC(memory);
    SelectPalette(dc, oldScreen, TRUE);
    ReleaseDC(b, dc);
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(WindowTest, CaptureChangesAreAnnounced)
{
    const HWND a = TopLevel(0, 0, 10, 10);
    const HWND b = TopLevel(20, 0, 10, 10);
    g_Received.clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    ReleaseCapture();
    // The notice goes to the window that loses the capture: a when b takes it, b when it is
    // released. The first SetCapture has no previous holder and so announces nothing.
    ExpectSequence(ReceivedOf({ WM_CAPTURECHANGED }), { { a, WM_CAPTURECHANGED }, { b, WM_CAPTURECHANGED } }, "capture");
    SetCapture(a);
    // Destroying the holder must free the capture, or mouse input would stay tied to a dead
    // handle.
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The default procedure's answer to WM_CANCELMODE lets go of the capture the window holds, which
// ends a drag that follows it; a window without the capture leaves another's alone.
TEST_F(WindowTest, CancelModeReleasesTheCaptureTheWindowHolds)
{
    const HWND a = TopLevel(0, 0, 10, 10);
    const HWND b = TopLevel(20, 0, 10, 10);
    SetCapture(b);
    g_Received.clear();
    // The window without the capture is asked first, while b still holds it, so a default
    // procedure that released any capture regardless of its holder would be caught here.
    EXPECT_EQ(SendMessageA(a, WM_CANCELMODE, 0, 0), 0);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(ReceivedOf({ WM_CAPTURECHANGED }).empty());
    EXPECT_EQ(SendMessageA(b, WM_CANCELMODE, 0, 0), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    ExpectSequence(ReceivedOf({ WM_CAPTURECHANGED }), { { b, WM_CAPTURECHANGED } }, "the holder hears it go");
}

TEST_F(WindowTest, ShowWindowAnswersThePreviousVisibility)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10, WS_POPUP);
    struct Case { const char* name; int command; BOOL wasVisible; BOOL iconic; };
    // The cases run in turn on one window, each starting from the state the last one left. A
    // minimised window still counts as visible, which is why restoring it answers TRUE.
    const Case cases[] = {
        { "show hidden", SW_SHOW, FALSE, FALSE },
        { "minimise visible", SW_MINIMIZE, TRUE, TRUE },
        { "restore", SW_RESTORE, TRUE, FALSE },
        { "hide", SW_HIDE, TRUE, FALSE },
        { "hide hidden", SW_HIDE, FALSE, FALSE },
    };
    for (const Case& c : cases) {
        // A BOOL may be any nonzero value, so both sides are reduced to true or false before they
        // are compared.
        EXPECT_EQ(ShowWindow(hwnd, c.command) != FALSE, c.wasVisible != FALSE) << c.name;
        EXPECT_EQ(IsIconic(hwnd) != FALSE, c.iconic != FALSE) << c.name;
    }
}

TEST_F(WindowTest, SetParentRefusesToMakeALoopOrToMoveTheDesktop)
{
    const HWND top = TopLevel(0, 0, 100, 100);
    const HWND child = Child(top, 1, 0, 0, 50, 50);
    // A window that is not WS_CHILD may still sit under another; it is part of top's tree.
    const HWND popupUnderTop = TopLevel(0, 0, 20, 20);
    (void)SetParent(popupUnderTop, top);
    // The pop-up becomes top's first child, in front of the existing one. The third case and the
    // final hit test depend on this, so the test stops here if it is not so.
    ASSERT_EQ(GetWindow(top, GW_CHILD), popupUnderTop);

    struct Case {
        const char* name;
        HWND window;
        HWND newParent;
    };
    const Case cases[] = {
        { "the desktop under a window", GetDesktopWindow(), top },
        { "a window under its own child", top, child },
        { "a window under a non-child window of its tree", top, popupUnderTop },
        { "a window under itself", top, top },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetParent(c.window, c.newParent), nullptr) << c.name;
        // Every walk up the tree ends: origins, visibility and a hit test.
        POINT pt { 0, 0 };
        EXPECT_TRUE(ClientToScreen(child, &pt)) << c.name;
        EXPECT_TRUE(IsWindowVisible(child)) << c.name;
        EXPECT_EQ(GetParent(child), top) << c.name;
    }
    // Both children cover (5,5), and the pop-up is in front, so the refused calls left the order
    // of the children as it was.
    EXPECT_EQ(WindowFromPoint(POINT { 5, 5 }), popupUnderTop);
}

namespace {

LRESULT CALLBACK LimitedMaximiseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO) {
        // The structure arrives filled with defaults and is edited in place. Returning 0 without
        // calling the default procedure keeps the values written here.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        EXPECT_GT(info->ptMaxSize.x, 0) << "the default is the parent's client area";
        info->ptMaxSize = POINT { 120, 90 };
        info->ptMaxPosition = POINT { 5, 7 };
        return 0;
    }
    return zqtest::RecordingProc(hwnd, message, wParam, lParam);
}

}

TEST_F(WindowTest, MaximisingTakesTheSizeAndPlaceTheWindowAsksFor)
{
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqLimited", LimitedMaximiseProc), 0);
    const HWND hwnd = TopLevel(10, 10, 50, 40, WS_POPUP | WS_VISIBLE, "ZqLimited");
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    RECT rc {};
    ASSERT_TRUE(GetWindowRect(hwnd, &rc));
    // The window was 50 x 40 at (10,10). It now spans (5,7) to (125,97), taken from the requested
    // position and size and not from the parent's client area.
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 7);
    EXPECT_EQ(rc.right - rc.left, 120);
    EXPECT_EQ(rc.bottom - rc.top, 90);
}

TEST_F(WindowTest, DefaultProcedureClosesOnSystemCloseAndAltF4)
{
    // Bit 29 of a key message's lParam is set while Alt is held down.
    constexpr LPARAM altDown = LPARAM { 1 } << 29;
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool toChild;
        bool noClose;
        bool closes;
    } cases[] = {
        { "SC_CLOSE sends WM_CLOSE", WM_SYSCOMMAND, SC_CLOSE, 0, false, false, true },
        { "Alt+F4 is SC_CLOSE", WM_SYSKEYDOWN, VK_F4, altDown, false, false, true },
        { "Alt+F4 in a child closes its top-level window", WM_SYSKEYDOWN, VK_F4, altDown, true, false, true },
        { "F4 without Alt does nothing", WM_SYSKEYDOWN, VK_F4, 0, false, false, false },
        { "SC_CLOSE to a class with CS_NOCLOSE does nothing", WM_SYSCOMMAND, SC_CLOSE, 0, false, true, false },
        { "nor does Alt+F4 in its child", WM_SYSKEYDOWN, VK_F4, altDown, true, true, false },
    };
    for (const auto& c : cases) {
        // CS_NOCLOSE is set on the class and stays there for later windows of it, so those cases
        // use a different class from the ones that expect the window to close.
        const HWND top = TopLevel(0, 0, 50, 50, WS_POPUP | WS_VISIBLE, c.noClose ? PlainClass : DoubleClickClass);
        const HWND child = Child(top, 1, 0, 0, 10, 10);
        if (c.noClose)
            SetClassLongA(top, GCL_STYLE, static_cast<LONG>(GetClassLongA(top, GCL_STYLE) | CS_NOCLOSE));
        zqtest::g_Received.clear();
        // The message goes straight to the default procedure and is not itself recorded. A
        // WM_SYSCOMMAND in the log was therefore sent by the default procedure, which is why the
        // count below is checked for the key cases alone.
        DefWindowProcA(c.toChild ? child : top, c.message, c.wParam, c.lParam);
        EXPECT_EQ(!IsWindow(top), c.closes) << c.name;
        if (c.message == WM_SYSKEYDOWN) {
            EXPECT_EQ(ReceivedOf({ WM_SYSCOMMAND }).size(), c.closes ? 1u : 0u) << c.name << ": Alt+F4 sends SC_CLOSE only where it closes";
        }
        // Where the case has closed the window this call merely fails. Elsewhere it removes the
        // window and its child before the next case.
        DestroyWindow(top);
    }
}

TEST_F(WindowTest, FocusRectangleOnTheScreenDcUndoesItself)
{
    const HWND hwnd = TopLevel(0, 0, 40, 30, WS_POPUP | WS_VISIBLE, PlainClass);
    Drain();
    HDC screen = GetDC(nullptr);
    const RECT rc { 3, 4, 30, 20 };
    // Reads row 4, the rectangle's top edge, for x from 0 to 34. The outline runs from x = 3 to
    // 29, so the row also takes in pixels on either side of it.
    const auto pixels = [&] {
        std::vector<COLORREF> out;
        for (int x = 0; x < 35; ++x)
            out.push_back(GetPixel(screen, x, 4));
        return out;
    };
    const std::vector<COLORREF> before = pixels();
    DrawFocusRect(screen, &rc);
    EXPECT_NE(pixels(), before) << "the outline shows";
    // The focus rectangle is drawn by XOR, so a second drawing with the same coordinates restores
    // the pixels. A different rectangle would leave traces of both.
    DrawFocusRect(screen, &rc);
    EXPECT_EQ(pixels(), before) << "drawn twice is erased";
    ReleaseDC(nullptr, screen);
    DestroyWindow(hwnd);
}
