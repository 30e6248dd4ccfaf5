// GDI handles: values of their own kind that no other handle shares, every call refusing a
// stale, made-up or wrong-kind handle, and a second run of the layer that finds nothing of the
// first.
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"
#include "tools/harness/LogPalette.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Brushes, pens, a font and a palette, so the kind check in ValuesBelongToTheGdiKindAlone covers
// stock objects of several types as well as created ones.
constexpr int StockIndices[] = { WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
    NULL_PEN, SYSTEM_FONT, DEFAULT_PALETTE };

// The handle is kept as a plain HANDLE so one list can serve calls that want an HDC, an HBRUSH or
// an HPALETTE; each call casts it for itself. The name only labels failure messages.
struct BadHandle {
    const char* name;
    HANDLE handle;
};

// Values that name no GDI object: null, stale, made-up, and live handles of other kinds.
class BadHandles {
public:
    // Checks here are EXPECT rather than ASSERT, because ASSERT returns from the enclosing
    // function and gtest does not allow that in a constructor.
    BadHandles()
    {
        // The stale entries are made live first and then ended, so they are values the layer
        // really handed out. The locals keep the old value after the object is gone.
        HBRUSH deletedBrush = CreateSolidBrush(RGB(1, 2, 3));
        EXPECT_TRUE(DeleteObject(deletedBrush));
        HDC deletedDc = CreateCompatibleDC(nullptr);
        EXPECT_TRUE(DeleteDC(deletedDc));
        HDC releasedDc = GetDC(nullptr);
        EXPECT_EQ(ReleaseDC(nullptr, releasedDc), 1);
        // Unlike the stale entries, this one has to stay live while the tests use it, so it is
        // held in a member and freed by the destructor.
        m_Movable = GlobalAlloc(GMEM_MOVEABLE, 16);
        EXPECT_NE(m_Movable, nullptr);
        m_Handles = {
            { "null", nullptr },
            { "deleted brush", deletedBrush },
            { "deleted memory DC", deletedDc },
            { "released screen DC", releasedDc },
            { "desktop window", GetDesktopWindow() },
            { "movable global memory", m_Movable },
            { "made-up small value", reinterpret_cast<HANDLE>(0x1234) },
            { "made-up value", reinterpret_cast<HANDLE>(0x10010) },
        };
    }
    // Frees the one entry this object still owns: the brush and the DCs were ended in the
    // constructor, and the desktop window is not the test's to destroy.
    ~BadHandles() { GlobalFree(m_Movable); }
    // A copy would hold the same m_Movable and free it a second time.
    BadHandles(const BadHandles&) = delete;
    BadHandles& operator=(const BadHandles&) = delete;

    // A copied list still carries the movable memory's handle, so the BadHandles object must
    // outlive any copy for that entry to remain a live handle.
    const std::vector<BadHandle>& All() const { return m_Handles; }

private:
    HGLOBAL m_Movable = nullptr;
    std::vector<BadHandle> m_Handles;
};

// A call given one handle; true when it answered the failure value.
struct Call {
    const char* name;
    // Hides the failure value particular to each call, such as nullptr, 0, ERROR, CLR_INVALID or
    // GDI_ERROR, behind one bool. The lambdas capture test locals by reference, so a list of calls
    // must not outlive the test body that built it.
    std::function<bool(HANDLE)> fails;
};

// Pairs each call with each handle and expects both the failure value and the error code. The
// checks do not stop at the first failure, so one run reports all the pairs that go wrong.
void ExpectEveryCallFails(const std::vector<Call>& calls, const std::vector<BadHandle>& handles)
{
    for (const Call& call : calls)
        for (const BadHandle& bad : handles) {
            // The previous pair leaves ERROR_INVALID_HANDLE behind when it passes; without this
            // reset a call that sets no error would pass on that leftover.
            SetLastError(0);
            EXPECT_TRUE(call.fails(bad.handle)) << call.name << " given " << bad.name;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << call.name << " given " << bad.name;
        }
}

// Ends the running layer and starts another, after which handles from before are stale.
// ASSERT_TRUE leaves only this function when it fails; the calling test carries on.
void Restart()
{
    plat::Shutdown();
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    ASSERT_TRUE(plat::Initialise(options));
}

HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries)
{
    // The pointer from get() is used within the same expression as the temporary it comes from, so
    // that temporary is still alive during the call. The caller owns the returned palette and
    // deletes it.
    return CreatePalette(zq::harness::LogPalette(entries).get());
}

}

TEST(GdiHandles, ValuesBelongToTheGdiKindAlone)
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC memory = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 16);
    // Typed handles are collected as plain HANDLE values so created and stock objects go through
    // the same loop.
    std::vector<HANDLE> gdi { brush, memory, screen };
    for (int index : StockIndices)
        gdi.push_back(GetStockObject(index));
    for (HANDLE handle : gdi) {
        EXPECT_TRUE(plat::IsHandleOfKind(handle, plat::HandleKind::Gdi)) << handle;
        EXPECT_NE(handle, static_cast<HANDLE>(GetDesktopWindow()));
        EXPECT_NE(handle, movable);
    }
    // The loop compared values; these two checks go the other way and ask the GDI lookup about
    // handles of other kinds. Zero is the failure value of GetObjectType.
    EXPECT_EQ(GetObjectType(GetDesktopWindow()), 0u) << "the desktop window is no brush";
    EXPECT_EQ(GetObjectType(movable), 0u) << "movable memory is no brush";

    // A deleted handle never comes back for a new object.
    EXPECT_TRUE(DeleteObject(brush));
    // Each new brush is deleted before the next is made, which gives a scheme that recycles freed
    // values several chances to hand the old one back. The values are compared with the first
    // brush, not with one another.
    for (int i = 0; i < 4; ++i) {
        HBRUSH next = CreateSolidBrush(RGB(1, 2, 3));
        EXPECT_NE(next, brush);
        DeleteObject(next);
    }
    GlobalFree(movable);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(GdiHandles, CallsRefuseHandlesThatNameNoDc)
{
    // Built before the live brush and DC below: if ended values were handed out again, those two
    // could take one, and a call expected to fail would succeed.
    const BadHandles bad;
    std::vector<BadHandle> handles = bad.All();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // A live GDI object of the wrong type, so a lookup that only asks whether the handle is GDI's
    // is not enough. It is added in this test alone, since the next one passes its handles to
    // calls such as SelectObject, for which a brush is valid.
    handles.push_back({ "a brush", brush });
    // The valid partner in the two BitBlt calls, so a failure there can only come from the handle
    // under test.
    HDC good = GetDC(nullptr);
    const RECT rc { 0, 0, 2, 2 };
    RECT box {};
    POINT pt {};
    PALETTEENTRY entries[4] {};
    RGBQUAD colours[4] {};
    // An 8-bit image with a colour count of 0 has a full table of 256 entries, and with
    // DIB_PAL_COLORS each entry is a 16-bit index: 40 + 256 * 2 = 552 bytes. A shorter buffer
    // could be read past its end.
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0 };
    const auto dc = [](HANDLE h) { return static_cast<HDC>(h); };
    const std::vector<Call> calls {
        { "SelectObject", [&](HANDLE h) { return SelectObject(dc(h), GetStockObject(BLACK_BRUSH)) == nullptr; } },
        { "DeleteDC", [&](HANDLE h) { return DeleteDC(dc(h)) == FALSE; } },
        { "ReleaseDC", [&](HANDLE h) { return ReleaseDC(nullptr, dc(h)) == 0; } },
        { "SaveDC", [&](HANDLE h) { return SaveDC(dc(h)) == 0; } },
        { "RestoreDC", [&](HANDLE h) { return RestoreDC(dc(h), -1) == FALSE; } },
        { "GetDeviceCaps", [&](HANDLE h) { return GetDeviceCaps(dc(h), BITSPIXEL) == 0; } },
        { "IntersectClipRect", [&](HANDLE h) { return IntersectClipRect(dc(h), 0, 0, 1, 1) == ERROR; } },
        { "GetClipBox", [&](HANDLE h) { return GetClipBox(dc(h), &box) == ERROR; } },
        { "SetTextColor", [&](HANDLE h) { return SetTextColor(dc(h), RGB(1, 1, 1)) == CLR_INVALID; } },
        { "SetBkColor", [&](HANDLE h) { return SetBkColor(dc(h), RGB(1, 1, 1)) == CLR_INVALID; } },
        { "SetBkMode", [&](HANDLE h) { return SetBkMode(dc(h), OPAQUE) == 0; } },
        { "SetTextAlign", [&](HANDLE h) { return SetTextAlign(dc(h), TA_LEFT) == GDI_ERROR; } },
        { "SetWindowOrgEx", [&](HANDLE h) { return SetWindowOrgEx(dc(h), 1, 1, &pt) == FALSE; } },
        { "SetViewportOrgEx", [&](HANDLE h) { return SetViewportOrgEx(dc(h), 1, 1, &pt) == FALSE; } },
        { "SelectPalette", [&](HANDLE h) { return SelectPalette(dc(h), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE) == nullptr; } },
        { "RealizePalette", [&](HANDLE h) { return RealizePalette(dc(h)) == GDI_ERROR; } },
        { "GetNearestColor", [&](HANDLE h) { return GetNearestColor(dc(h), RGB(1, 1, 1)) == CLR_INVALID; } },
        { "GetSystemPaletteEntries", [&](HANDLE h) { return GetSystemPaletteEntries(dc(h), 0, 4, entries) == 0; } },
        { "Rectangle", [&](HANDLE h) { return Rectangle(dc(h), 0, 0, 2, 2) == FALSE; } },
        { "FillRect", [&](HANDLE h) { return FillRect(dc(h), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) == 0; } },
        { "PatBlt", [&](HANDLE h) { return PatBlt(dc(h), 0, 0, 2, 2, PATCOPY) == FALSE; } },
        { "SetPixel", [&](HANDLE h) { return SetPixel(dc(h), 0, 0, RGB(1, 1, 1)) == CLR_INVALID; } },
        { "GetPixel", [&](HANDLE h) { return GetPixel(dc(h), 0, 0) == CLR_INVALID; } },
        { "BitBlt onto it", [&](HANDLE h) { return BitBlt(dc(h), 0, 0, 2, 2, good, 0, 0, SRCCOPY) == FALSE; } },
        { "BitBlt from it", [&](HANDLE h) { return BitBlt(good, 0, 0, 2, 2, dc(h), 0, 0, SRCINVERT) == FALSE; } },
        { "CreateDIBSection with palette indices",
            [&](HANDLE h) {
                // DIB_PAL_COLORS makes the DC matter, because the table's indices are resolved
                // through the palette selected into it.
                return CreateDIBSection(dc(h), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_PAL_COLORS, nullptr, nullptr, 0) == nullptr;
            } },
        { "SetDIBColorTable", [&](HANDLE h) { return SetDIBColorTable(dc(h), 0, 4, colours) == 0; } },
        { "GetDIBColorTable", [&](HANDLE h) { return GetDIBColorTable(dc(h), 0, 4, colours) == 0; } },
    };
    // 28 calls times 9 handles, the 8 shared ones and the brush, gives 252 pairs.
    ExpectEveryCallFails(calls, handles);

    // Null asks CreateCompatibleDC for a screen-compatible DC; every other bad handle fails.
    for (const BadHandle& b : handles) {
        // Null cannot stay in the table above: it would succeed here, and the DC it made would
        // never be deleted.
        if (b.handle == nullptr)
            continue;
        SetLastError(0);
        EXPECT_EQ(CreateCompatibleDC(dc(b.handle)), nullptr) << b.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << b.name;
    }
    // DeleteDC and ReleaseDC were both given this brush, so its type is checked before the real
    // deletion.
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH) << "the brush passed as a DC is untouched";
    DeleteObject(brush);
    ReleaseDC(nullptr, good);
}

TEST(GdiHandles, CallsRefuseHandlesThatNameNoObjectOfTheRightKind)
{
    const BadHandles bad;
    HDC good = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    PALETTEENTRY entries[4] {};
    // Room for a whole DIBSECTION, so a zero from GetObjectA is not down to a short buffer.
    unsigned char buffer[sizeof(DIBSECTION)] {};
    const RECT rc { 0, 0, 2, 2 };

    // Handles that name no GDI object at all.
    const std::vector<Call> anyObject {
        { "SelectObject", [&](HANDLE h) { return SelectObject(good, h) == nullptr; } },
        { "DeleteObject", [&](HANDLE h) { return DeleteObject(h) == FALSE; } },
        { "GetObjectType", [&](HANDLE h) { return GetObjectType(h) == 0; } },
        { "GetObject", [&](HANDLE h) { return GetObjectA(h, sizeof buffer, buffer) == 0; } },
        { "UnrealizeObject", [&](HANDLE h) { return UnrealizeObject(h) == FALSE; } },
        { "FillRect's brush", [&](HANDLE h) { return FillRect(good, &rc, static_cast<HBRUSH>(h)) == 0; } },
        { "SelectPalette", [&](HANDLE h) { return SelectPalette(good, static_cast<HPALETTE>(h), FALSE) == nullptr; } },
        { "GetPaletteEntries", [&](HANDLE h) { return GetPaletteEntries(static_cast<HPALETTE>(h), 0, 4, entries) == 0; } },
        { "SetPaletteEntries", [&](HANDLE h) { return SetPaletteEntries(static_cast<HPALETTE>(h), 0, 4, entries) == 0; } },
        { "AnimatePalette", [&](HANDLE h) { return AnimatePalette(static_cast<HPALETTE>(h), 0, 4, entries) == FALSE; } },
        { "GetNearestPaletteIndex", [&](HANDLE h) { return GetNearestPaletteIndex(static_cast<HPALETTE>(h), RGB(1, 1, 1)) == CLR_INVALID; } },
    };
    ExpectEveryCallFails(anyObject, bad.All());

    // Live GDI handles of another kind than the call wants.
    const std::vector<Call> wrongKind {
        { "FillRect given a pen", [&](HANDLE) { return FillRect(good, &rc, reinterpret_cast<HBRUSH>(pen)) == 0; } },
        { "SelectPalette given a brush", [&](HANDLE) { return SelectPalette(good, reinterpret_cast<HPALETTE>(brush), FALSE) == nullptr; } },
        { "AnimatePalette given a brush", [&](HANDLE) { return AnimatePalette(reinterpret_cast<HPALETTE>(brush), 0, 4, entries) == FALSE; } },
        { "GetPaletteEntries given a pen", [&](HANDLE) { return GetPaletteEntries(reinterpret_cast<HPALETTE>(pen), 0, 4, entries) == 0; } },
        { "GetNearestPaletteIndex given a DC",
            [&](HANDLE) { return GetNearestPaletteIndex(reinterpret_cast<HPALETTE>(memory), RGB(1, 1, 1)) == CLR_INVALID; } },
        { "DeleteObject given a DC", [&](HANDLE) { return DeleteObject(memory) == FALSE; } },
    };
    // These lambdas ignore their argument and use the captured handles, so a list of one dummy
    // entry runs each of them once.
    ExpectEveryCallFails(wrongKind, { { "-", nullptr } });
    // SelectObject takes no palettes and no DCs.
    EXPECT_EQ(SelectObject(good, GetStockObject(DEFAULT_PALETTE)), nullptr);
    EXPECT_EQ(SelectObject(good, memory), nullptr);

    // The refused calls must have left their arguments alone. The memory DC matters most, as
    // DeleteObject was called on it and has to leave it for DeleteDC.
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(memory);
    ReleaseDC(nullptr, good);
}

// The first run is left untidy on purpose: live objects, a fully claimed palette, white pixels and
// an unusual DPI. None of it is undone before Restart, so each check afterwards has something that
// could have leaked through.
TEST(GdiRestart, NothingOfTheFirstRunSurvives)
{
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    HDC memory = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    const HGDIOBJ firstWhite = GetStockObject(WHITE_BRUSH);
    std::vector<PALETTEENTRY> colours;
    // 236 is the 256 palette entries less the 20 static colours. PC_RESERVED makes each colour
    // claim an entry of its own instead of sharing a matching one.
    for (int i = 0; i < 236; ++i)
        colours.push_back(PALETTEENTRY { static_cast<BYTE>(i), 1, 2, PC_RESERVED });
    HPALETTE palette = MakePalette(colours);
    SelectPalette(screen, palette, FALSE);
    ASSERT_EQ(RealizePalette(screen), 236u) << "every free entry is claimed";
    const RECT rc { 0, 0, 4, 4 };
    // Turns the pixel at (0, 0) white, so finding 0 there after the restart shows a new surface
    // and not one that was never drawn on.
    FillRect(screen, &rc, brush);
    plat::SetLogPixels(144);

    Restart();

    struct Leftover { const char* name; HGDIOBJ handle; };
    const Leftover leftovers[] = {
        { "brush", brush }, { "memory DC", memory }, { "screen DC", screen }, { "palette", palette }, { "stock brush", firstWhite },
    };
    // If handle numbering began afresh with each run, one of these old values could name a new
    // stock object, and the lookup would succeed.
    for (const Leftover& l : leftovers)
        EXPECT_EQ(GetObjectType(l.handle), 0u) << l.name;
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    EXPECT_NE(GetStockObject(WHITE_BRUSH), firstWhite) << "stock objects are made per run";
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);

    EXPECT_EQ(plat::GetScreen().Row(0)[0], 0) << "a fresh screen";
    // A reference to the live table, not a copy, which is why the peBlue check further down sees
    // the colour realised in between.
    const PALETTEENTRY (&system)[256] = plat::SystemPaletteEntries();
    // EndFreeEntry is one past the last free entry. The channels are unsigned bytes added as int,
    // so the sum is 0 only when all three are.
    for (int i = plat::FirstFreeEntry; i < plat::EndFreeEntry; ++i)
        ASSERT_EQ(system[i].peRed + system[i].peGreen + system[i].peBlue, 0) << "free entry " << i << " is black again";
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    // A background palette only takes unclaimed entries: it finds the first free one.
    HPALETTE next = MakePalette({ { 1, 2, 3, 0 } });
    SelectPalette(dc, next, TRUE);
    // A result of 1 means the single colour was given an entry, which the first run's 236 claims
    // would have prevented had they survived.
    EXPECT_EQ(RealizePalette(dc), 1u);
    EXPECT_EQ(system[plat::FirstFreeEntry].peBlue, 3);
    // Puts the stock palette back so that next is no longer selected when it is deleted.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
    DeleteObject(next);
    ReleaseDC(nullptr, dc);
}
