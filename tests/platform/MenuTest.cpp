// A window's system menu: the standard items its style allows, items the program appends, and
// the look-ups by position and by command.
#include "platform/win32/Menu.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(GetMenuItemID(menu, standard - 2), static_cast<UINT>(-1)) << "a separator before Close";

    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1904, "&About ..."));
    EXPECT_EQ(GetMenuItemCount(menu), standard + 2);
    EXPECT_EQ(GetMenuItemID(menu, standard + 1), 1904u);
    char text[8] {};
    EXPECT_EQ(GetMenuStringA(menu, 1904, text, sizeof text, MF_BYCOMMAND), 7) << "cut to the buffer";
    EXPECT_STREQ(text, "&About ");
    EXPECT_EQ(GetMenuStringA(menu, 4711, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(GetMenuItemID(menu, standard + 2), static_cast<UINT>(-1)) << "past the end";

    EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), standard) << "reverted to the standard items";

    DestroyWindow(window);
    EXPECT_EQ(GetSystemMenu(window, FALSE), nullptr);
    EXPECT_FALSE(AppendMenuA(nullptr, MF_STRING, 1, "x"));
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);
}

}
