// The caret drawn by the layer: an inverted bar in its owner's client area, hidden and shown by
// count, blinking on the clock, kept out of the way while the window paints.
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Caret : public zqtest::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        m_Window = TopLevel(50, 40, 100, 60);
        ASSERT_NE(m_Window, nullptr);
        Drain();
        plat::GetScreen().Fill(0);
    }

    // What the message loop does between messages: look at the queue.
    static void LookAtQueue()
    {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }

    HWND m_Window = nullptr;
};

}

TEST_F(Caret, ShownCaretIsAnInvertedBarThatBlinksOnTheClock)
{
    ASSERT_TRUE(CreateCaret(m_Window, nullptr, 2, 12));
    ASSERT_TRUE(SetCaretPos(10, 5));
    EXPECT_EQ(zqtest::InvertedBox(), "none") << "a new caret is hidden";
    ASSERT_TRUE(ShowCaret(m_Window));
    EXPECT_EQ(zqtest::InvertedBox(), "60,45,62,57");

    const std::uint32_t shownAt = plat::ClockNow();
    struct Step { std::uint32_t after; const char* box; };
    const Step steps[] = { { 529, "60,45,62,57" }, { 530, "none" }, { 1059, "none" }, { 1060, "60,45,62,57" }, { 1600, "none" } };
    for (const Step& step : steps) {
        plat::SetClock(shownAt + step.after);
        LookAtQueue();
        EXPECT_EQ(zqtest::InvertedBox(), step.box) << step.after << " ms after showing";
    }
    // Moving it shows it at once in the new place, and the blink starts again from there.
    ASSERT_TRUE(SetCaretPos(30, 0));
    EXPECT_EQ(zqtest::InvertedBox(), "80,40,82,52");
    plat::SetClock(plat::ClockNow() + 529);
    LookAtQueue();
    EXPECT_EQ(zqtest::InvertedBox(), "80,40,82,52");

    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(zqtest::InvertedBox(), "none") << "destroying erases";
    EXPECT_FALSE(DestroyCaret());
}

TEST_F(Caret, HidingCountsAndOnlyTheOwnerShowsOrHides)
{
    HWND other = TopLevel(300, 300, 20, 20);
    ASSERT_TRUE(CreateCaret(m_Window, nullptr, 0, 0));
    EXPECT_FALSE(ShowCaret(other));
    ASSERT_TRUE(ShowCaret(nullptr));
    EXPECT_EQ(zqtest::InvertedBox(), "50,40,51,41") << "a size of 0 is the border width";
    ASSERT_TRUE(HideCaret(m_Window));
    ASSERT_TRUE(HideCaret(nullptr));
    EXPECT_FALSE(HideCaret(other));
    EXPECT_EQ(zqtest::InvertedBox(), "none");
    ASSERT_TRUE(ShowCaret(m_Window));
    EXPECT_EQ(zqtest::InvertedBox(), "none") << "hidden twice, shown once";
    ASSERT_TRUE(ShowCaret(m_Window));
    EXPECT_EQ(zqtest::InvertedBox(), "50,40,51,41");

    // A new caret replaces the old one, erasing it, and starts hidden.
    ASSERT_TRUE(CreateCaret(other, nullptr, 3, 4));
    EXPECT_EQ(zqtest::InvertedBox(), "none");
    EXPECT_FALSE(ShowCaret(m_Window));
    POINT pt { -1, -1 };
    ASSERT_TRUE(GetCaretPos(&pt));
    EXPECT_EQ(pt.x, 0);
    EXPECT_FALSE(CreateCaret(reinterpret_cast<HWND>(0x1234), nullptr, 2, 2));
}

TEST_F(Caret, PaintingHidesTheCaretOfTheWindowBeingPainted)
{
    ASSERT_TRUE(CreateCaret(m_Window, nullptr, 2, 10));
    ASSERT_TRUE(ShowCaret(m_Window));
    InvalidateRect(m_Window, nullptr, FALSE);
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(m_Window, &paint);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(zqtest::InvertedBox(), "none");
    // Painting over the caret's place does not leave an inverted bar behind.
    PatBlt(dc, 0, 0, 5, 5, BLACKNESS);
    EndPaint(m_Window, &paint);
    EXPECT_EQ(zqtest::InvertedBox(), "50,40,52,50");
    ASSERT_TRUE(HideCaret(m_Window));
    EXPECT_EQ(zqtest::InvertedBox(), "none");
}

TEST_F(Caret, GoesWithItsWindow)
{
    ASSERT_TRUE(CreateCaret(m_Window, nullptr, 2, 10));
    ASSERT_TRUE(ShowCaret(m_Window));
    DestroyWindow(m_Window);
    POINT pt {};
    EXPECT_FALSE(GetCaretPos(&pt));
    EXPECT_FALSE(ShowCaret(nullptr));
    EXPECT_FALSE(SetCaretPos(1, 1));
    LookAtQueue();
    EXPECT_FALSE(DestroyCaret());
}
