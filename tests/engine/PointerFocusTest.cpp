// Where input goes: capture, focus and saved focus forgotten for the window that goes and no other,
// the capture released with its panel, the modal object cleared only by itself, and the window
// under the screen cursor.
#include "engine/PointerFocus.h"
#include "platform/win32/User.h"
#include "tests/support/EnginePageStubs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zqtest::StubPage;

// Records the timer records forwarded to it.
class ModalObject : public ZQCEngineObject {
public:
    void OnTimer(const ZQCMessageInfo&) override { ++m_Forwarded; }
    int m_Forwarded { 0 };
};

TEST(PointerFocus, ForgettingAWindowClearsEverySlotNamingItAndNoOther)
{
    StubPage going;
    StubPage staying;
    zq::PointerFocus focus;
    // The leaving window fills two slots and the staying one fills the third, so a single Forget
    // has to clear both matches and leave the other alone.
    focus.SetCaptureWindow(&going);
    focus.SetFocusWindow(&staying);
    focus.SetSavedFocusWindow(&going);
    focus.Forget(&going);
    EXPECT_EQ(focus.GetCaptureWindow(), nullptr);
    EXPECT_EQ(focus.GetSavedFocusWindow(), nullptr);
    EXPECT_EQ(focus.GetFocusWindow(), &staying);
    focus.Forget(nullptr);
    EXPECT_EQ(focus.GetFocusWindow(), &staying) << "null names no window";
    // SetFocusWindow returns the previous holder, so getting the staying page back also shows that
    // it outlived both Forget calls.
    EXPECT_EQ(focus.SetFocusWindow(&going), &staying) << "the window replaced is answered";
}

TEST(PointerFocus, ReleasingTheCaptureReleasesItsPanelOnce)
{
    StubPage page;
    zq::PointerFocus focus;
    // Nothing is captured yet, so this release has no panel to notify and must simply return.
    focus.ReleaseCapture();
    focus.SetCaptureWindow(&page);
    focus.ReleaseCapture();
    // The slot was emptied by the release before, so the page's count stays at 1 instead of
    // reaching 2.
    focus.ReleaseCapture();
    EXPECT_EQ(page.m_CaptureReleases, 1);
    EXPECT_EQ(focus.GetCaptureWindow(), nullptr);
}

TEST(PointerFocus, ModalObjectIsClearedOnlyByItselfOrNull)
{
    ModalObject modal;
    ModalObject other;
    zq::PointerFocus focus;
    EXPECT_TRUE(focus.SetModalObject(&modal));
    EXPECT_FALSE(focus.ClearModalObject(&other));
    EXPECT_EQ(focus.GetModalObject(), &modal);
    const ZQCMessageInfo done(0, 0);
    focus.ForwardToModalObject(done);
    EXPECT_EQ(modal.m_Forwarded, 1);
    EXPECT_TRUE(focus.ClearModalObject(&modal));
    // The slot is already empty here, and clearing with null still reports success.
    EXPECT_TRUE(focus.ClearModalObject(nullptr));
    // With no modal object set, forwarding must do nothing, so the count stays at 1.
    focus.ForwardToModalObject(done);
    EXPECT_EQ(modal.m_Forwarded, 1);
}

TEST(PointerFocus, WindowUnderTheCursorIsFoundWithTheCursorInItsClientArea)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZqPointerWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // A popup without caption or border has its client area starting at the window's own corner,
    // screen point (100, 50).
    HWND window = CreateWindowExA(0, "ZqPointerWindow", "", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(SetCursorPos(130, 70));
    HWND found = nullptr;
    POINT point {};
    ASSERT_TRUE(zq::PointerFocus::FindWindowUnderCursor(found, point));
    EXPECT_EQ(found, window);
    // Client coordinates are the cursor less the window's corner: 130 - 100 = 30 across and 70 -
    // 50 = 20 down.
    EXPECT_EQ(point.x, 30);
    EXPECT_EQ(point.y, 20);
    // No window is passed in, yet the answer must be in the same client coordinates as the lookup
    // above.
    const ZQCPoint position = zq::PointerFocus::GetPointerPosition();
    EXPECT_EQ(position.m_X, 30);
    EXPECT_EQ(position.m_Y, 20);
    DestroyWindow(window);
}

}
