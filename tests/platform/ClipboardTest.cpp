// The clipboard: opening it, who owns a handle after SetClipboardData, and what EmptyClipboard
// frees.
#include "platform/win32/Clipboard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks who owns a handle by offering the clipboard right and wrong kinds and seeing which side
// holds each afterwards, then checks the open and close rules between windows. The helpers build
// the memory block and the palette that the first test hands over: a handle that SetClipboardData
// answers belongs to the clipboard until EmptyClipboard frees it, while one answered with null is
// still the caller's. The last test switches a class style that decides whether a close command is
// obeyed.
HGLOBAL TextBlock(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    return block;
}

HPALETTE SmallPalette()
{
    // Lays out a LOGPALETTE with two entries, since the API's struct declares an array of one; the
    // fields must keep the API's order and sizes for the cast below.
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[2];
    } logical { 0x300, 2, { { 0, 0, 0, 0 }, { 255, 255, 255, 0 } } };
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
}

TEST(Clipboard, TakesHandlesOnlyWhenItAnswersThem)
{
    HGLOBAL text = TextBlock("fern");
    // Not open: refused, the caller keeps the block.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    HPALETTE palette = SmallPalette();
    // A palette is no memory block, and a block no palette.
    EXPECT_EQ(SetClipboardData(CF_DIB, palette), nullptr);
    HGLOBAL block = TextBlock("x");
    EXPECT_EQ(SetClipboardData(CF_PALETTE, block), nullptr);
    EXPECT_EQ(SetClipboardData(CF_PALETTE, palette), palette);
    // A refused format leaves the handle with the caller.
    plat::RefuseClipboardFormat(CF_DIB);
    EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr);
    // GlobalFree answers null on success, so the block was still the caller's after both refusals.
    EXPECT_EQ(GlobalFree(block), nullptr);
    plat::RefuseClipboardFormat(0);
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "fern");
    GlobalUnlock(GetClipboardData(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_PALETTE), palette);

    // Emptying frees what the clipboard owned.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // Size 0 and object type 0 are the answers for handles that no longer exist.
    EXPECT_EQ(GlobalSize(text), 0u);
    EXPECT_EQ(GetObjectType(palette), 0u);
}

using ClipboardWindows = zqtest::PlatformTest;

TEST_F(ClipboardWindows, OpenForOneWindowAtATime)
{
    HWND first = TopLevel(0, 0, 10, 10);
    HWND second = TopLevel(0, 0, 10, 10);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(OpenClipboard(first));
    EXPECT_FALSE(OpenClipboard(second));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard()) << "only while open";
    // Arranges one refused open: the next attempt fails although the clipboard is closed, and the
    // one after it succeeds.
    plat::RefuseClipboardOpens(1);
    EXPECT_FALSE(OpenClipboard(second));
    EXPECT_TRUE(OpenClipboard(second));
    CloseClipboard();
    DestroyWindow(first);
    DestroyWindow(second);
}

// While printing the main window's class has CS_NOCLOSE: its Close does nothing.
TEST_F(ClipboardWindows, NoCloseClassIgnoresClose)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZqClosable";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, "ZqClosable", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const DWORD style = GetClassLongA(window, GCL_STYLE);
    // The style belongs to the class, not the window, so it takes effect on the existing window
    // and has to be restored before the second close.
    SetClassLongA(window, GCL_STYLE, static_cast<LONG>(style | CS_NOCLOSE));
    DefWindowProcA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(window));
    SetClassLongA(window, GCL_STYLE, static_cast<LONG>(style));
    DefWindowProcA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
}

}
