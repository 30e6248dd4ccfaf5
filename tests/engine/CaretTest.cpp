// The text caret over the system caret: a window that regains the focus gets its caret back where
// it stood, shown only when it should show, and a window that goes takes its caret with it.
#include "engine/ZQCCaret.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Caret.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A caret already lent to an owner in a window, as the edit box leaves it.
class HeldCaret : public ZQCCaret {
public:
    void Hold(HWND window, ZQCPoint position, ZQCPoint origin, int height, bool shown)
    {
        m_Window = window;
        m_Position = position;
        m_Origin = origin;
        m_Height = height;
        m_Shown = shown;
    }
};

class TextCaret : public zqtest::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        m_Window = TopLevel(50, 40, 100, 60);
        m_Other = TopLevel(300, 300, 50, 50);
        ASSERT_NE(m_Window, nullptr);
        ASSERT_NE(m_Other, nullptr);
        Drain();
        plat::GetScreen().Fill(0);
    }

    HWND m_Window = nullptr;
    HWND m_Other = nullptr;
};

}

TEST_F(TextCaret, RestoreRebuildsTheHoldersCaretAtItsPlaceAndShowsItOnlyWhenItShouldShow)
{
    HeldCaret caret;
    caret.Hold(m_Window, ZQCPoint(3, 4), ZQCPoint(7, 1), 12, true);
    POINT at {};
    EXPECT_EQ(caret.OnWindowFocus(m_Other), 1) << "another window's focus takes its default course";
    EXPECT_FALSE(GetCaretPos(&at)) << "no caret was made for it";

    EXPECT_EQ(caret.OnWindowFocus(m_Window), 0);
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 5);
    EXPECT_EQ(zqtest::InvertedBox(), "60,45,62,57") << "2 pixels wide, at its height, shown";

    DestroyCaret();
    caret.Hold(m_Window, ZQCPoint(3, 4), ZQCPoint(7, 1), 12, false);
    EXPECT_EQ(caret.OnWindowFocus(m_Window), 1);
    EXPECT_TRUE(GetCaretPos(&at)) << "the caret exists";
    EXPECT_EQ(zqtest::InvertedBox(), "none") << "but stays hidden";
}

TEST_F(TextCaret, OnlyTheWindowHoldingTheCaretTakesItAlongWhenItGoes)
{
    HeldCaret caret;
    caret.Hold(m_Window, ZQCPoint(0, 0), ZQCPoint(0, 0), 12, true);
    ASSERT_EQ(caret.OnWindowFocus(m_Window), 0);
    POINT at {};

    caret.OnWindowClosing(m_Other);
    EXPECT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(caret.GetWindow(), m_Window);

    caret.OnWindowClosing(m_Window);
    EXPECT_FALSE(GetCaretPos(&at)) << "the system caret is destroyed";
    EXPECT_EQ(zqtest::InvertedBox(), "none");
    EXPECT_EQ(caret.GetWindow(), nullptr);
    EXPECT_EQ(caret.OnWindowFocus(m_Window), 1) << "a window that went no longer holds it";
}

TEST_F(TextCaret, AnOwnerWithoutAWindowIsForgottenWhenItLetsGo)
{
    // No engine runs: the caret has no page window to go to.
    class Owner : public zq::CaretOwner {
    public:
        ZQCPoint GetCaretOrigin() override { return ZQCPoint(); }
        ZQCRect GetCaretArea() override { return ZQCRect(); }
        void OnCaretLost() override { }
    } owner;
    ZQCCaret caret;
    caret.Attach(&owner, ZQCPoint(1, 1), 12);
    ASSERT_EQ(caret.GetOwner(), &owner);
    EXPECT_EQ(caret.GetWindow(), nullptr);
    EXPECT_FALSE(caret.Hide(&owner)) << "no window holds it";
    EXPECT_TRUE(caret.Detach(&owner));
    EXPECT_EQ(caret.GetOwner(), nullptr) << "the caret keeps nothing of an owner about to go";
}
