// Logical palettes on the palette screen: realisation between the static entries, nearest-colour
// matching of the three COLORREF forms, and animation of reserved entries.
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"
#include "tools/harness/LogPalette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using zq::harness::LogPalette;

// The program's identity layout: the static colours by explicit reference, its own colours in between.
HPALETTE MakeIdentityPalette(BYTE flags)
{
    // Keeps logical index i on system index i. The first ten and last ten entries are PC_EXPLICIT,
    // where peRed holds a system index and not a colour. The 236 between them have colours of
    // their own that can be told from the index: entry 100 is (100, 155, 77). The caller's flags
    // go to these middle entries only.
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i) {
        if (i < 10 || i >= 246)
            entries[i] = PALETTEENTRY { static_cast<BYTE>(i), 0, 0, PC_EXPLICIT };
        else
            entries[i] = PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 77, flags };
    }
    // The temporary LogPalette lives until the end of the full expression, so the pointer from
    // get() holds for the whole call.
    return CreatePalette(LogPalette(entries).get());
}

// Leaves peFlags out on purpose: a logical entry may carry PC_RESERVED or PC_NOCOLLAPSE, and the
// system entry showing its colour need not have the same flags.
bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

}

TEST(RealizePalette, PlacesEntriesBetweenTheStaticColours)
{
    // Frees the system entries that earlier tests claimed, so the counts and indices below start
    // from a screen holding only the static colours.
    plat::InitialiseScreen(640, 480);
    HPALETTE palette = MakeIdentityPalette(PC_NOCOLLAPSE);
    HDC dc = GetDC(nullptr);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    ASSERT_NE(old, nullptr);
    // The result counts the system entries claimed: 256 less the 20 explicit references, which use
    // the static entries already there.
    EXPECT_EQ(RealizePalette(dc), 236u);

    PALETTEENTRY system[256];
    ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, system), 256u);
    // StaticColours holds the twenty colours in one run, while the system palette splits them: 0
    // to 9 go to the low end, and 10 to 19 to system entries 246 to 255.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(SameColour(system[i], plat::StaticColours[i])) << "low static " << i;
        EXPECT_TRUE(SameColour(system[246 + i], plat::StaticColours[10 + i])) << "high static " << i;
    }
    // Free entries are handed out upwards from 10 and no two middle colours are equal, so logical
    // entry i must land on system entry i; entry 10, for example, shows (10, 245, 77).
    for (int i = 10; i < 246; ++i)
        EXPECT_TRUE(SameColour(system[i], PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 77, 0 })) << "entry " << i;
    // The back ends' table has RGBQUADs, whose bytes run in another order than a PALETTEENTRY's,
    // so the colour is put together field by field before it is compared.
    EXPECT_TRUE(SameColour(PALETTEENTRY { plat::GetSystemPalette()[100].rgbRed, plat::GetSystemPalette()[100].rgbGreen,
                               plat::GetSystemPalette()[100].rgbBlue, 0 },
        system[100]))
        << "back ends see the new colours";

    // Drawing with PALETTEINDEX lands on the same index, as an identity palette needs.
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(123));
    const RECT rc { 0, 0, 1, 1 };
    FillRect(dc, &rc, brush);
    EXPECT_EQ(plat::GetScreen().Row(0)[0], 123);
    DeleteObject(brush);

    // The palette has to leave the DC before it is deleted, because DeleteObject refuses one that
    // is still selected.
    SelectPalette(dc, old, TRUE);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

TEST(RealizePalette, CollapsesPlainEntriesOntoExactMatches)
{
    plat::InitialiseScreen(640, 480);
    // Black and white are static colours already; the third colour needs a free entry.
    const std::vector<PALETTEENTRY> entries { { 0, 0, 0, 0 }, { 255, 255, 255, 0 }, { 1, 2, 3, 0 } };
    HPALETTE palette = CreatePalette(LogPalette(entries).get());
    HDC dc = GetDC(nullptr);
    SelectPalette(dc, palette, FALSE);
    // Only (1, 2, 3) claims an entry, the first free one at 10; black and white collapse onto
    // static entries and are not counted.
    EXPECT_EQ(RealizePalette(dc), 1u);
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(dc, 0, 256, system);
    EXPECT_TRUE(SameColour(system[10], entries[2]));
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(1));
    const RECT rc { 0, 0, 1, 1 };
    FillRect(dc, &rc, brush);
    EXPECT_EQ(plat::GetScreen().Row(0)[0], 255) << "white collapses onto the static white";
    DeleteObject(brush);
    // The palette selected before was not kept, so the stock default palette takes its place; any
    // other palette would do to let this one go for deletion.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

// An entry that may share takes the lowest system entry showing its colour among the static colours
// and the shared entries, those its own palette claimed a moment before included; a reserved entry
// is never shared, and a background palette realised later shares the foreground palette's entries.
TEST(RealizePalette, SharesTheLowestSystemEntryOfTheColour)
{
    plat::InitialiseScreen(640, 480);
    const PALETTEENTRY white { 255, 255, 255, 0 };
    // Realising walks these in order. Entries 0 and 1 claim 10 and 11, 4 claims 12, 5 and 6 claim
    // 13 and 14, and 8 claims 15. Entries 2 and 7 share 10, and entry 3 shares the static white at
    // 255. Entry 9 is the same white, but by then entry 8 has put a lower one at 15. The order of
    // the list therefore matters to the expected indices.
    const std::vector<PALETTEENTRY> foreground {
        { 1, 2, 3, 0 },
        { 4, 5, 6, 0 },
        { 1, 2, 3, 0 },
        white,
        { 1, 2, 3, PC_NOCOLLAPSE },
        { 7, 8, 9, PC_RESERVED },
        { 7, 8, 9, 0 },
        { 1, 2, 3, 0 },
        { 255, 255, 255, PC_NOCOLLAPSE },
        white,
    };
    // Four of the five colours are on the screen once the foreground is realised, at 14, 11, 10
    // and 15; only (10, 20, 30) needs an entry, the next free one at 16.
    const std::vector<PALETTEENTRY> background { { 7, 8, 9, 0 }, { 4, 5, 6, 0 }, { 1, 2, 3, 0 }, { 10, 20, 30, 0 }, white };
    struct Case {
        const char* name;
        BOOL isBackground;
        int entry;
        BYTE systemIndex;
    };
    const Case cases[] = {
        { "a new colour takes the first free entry", FALSE, 0, 10 },
        { "the next new colour takes the next", FALSE, 1, 11 },
        { "a colour the palette placed a moment before is shared", FALSE, 2, 10 },
        { "a static colour is shared", FALSE, 3, 255 },
        { "a no-collapse entry takes an entry of its own", FALSE, 4, 12 },
        { "a reserved entry takes an entry of its own", FALSE, 5, 13 },
        { "a reserved entry's colour is not shared", FALSE, 6, 14 },
        { "of two shared entries the lower is taken", FALSE, 7, 10 },
        { "a no-collapse static colour takes an entry of its own", FALSE, 8, 15 },
        { "which then comes before the static colour", FALSE, 9, 15 },
        { "a background entry shares the plain one, not the reserved", TRUE, 0, 14 },
        { "a background entry shares a foreground colour", TRUE, 1, 11 },
        { "and the lowest of a colour placed twice", TRUE, 2, 10 },
        { "a new background colour takes the next free entry", TRUE, 3, 16 },
        { "a background white shares the lowest white", TRUE, 4, 15 },
    };
    HPALETTE front = CreatePalette(LogPalette(foreground).get());
    HPALETTE back = CreatePalette(LogPalette(background).get());
    HDC dc = GetDC(nullptr);
    // A second DC lets both palettes stay selected at once, so that each case can draw through
    // either mapping.
    HDC other = GetDC(nullptr);
    SelectPalette(dc, front, FALSE);
    SelectPalette(other, back, TRUE);
    // The foreground goes first, since the background entries can share only what is already
    // placed. It claims six entries, 10 to 15, and the background then adds one.
    EXPECT_EQ(RealizePalette(dc), 6u);
    EXPECT_EQ(RealizePalette(other), 1u);
    const RECT rc { 0, 0, 1, 1 };
    for (const Case& c : cases) {
        // A PALETTEINDEX brush draws through the mapping of the DC's palette, so the pixel read
        // back is the system index given to the logical entry.
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(c.entry));
        FillRect(c.isBackground ? other : dc, &rc, brush);
        DeleteObject(brush);
        EXPECT_EQ(plat::GetScreen().Row(0)[0], c.systemIndex) << c.name;
    }
    // Both palettes are deselected before either is deleted, each from the DC that holds it.
    SelectPalette(other, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(nullptr, other);
    ReleaseDC(nullptr, dc);
    DeleteObject(back);
    DeleteObject(front);
}

TEST(CreatePen, AnInsideFramePenOfAPaletteColourDrawsTheNearestEntryAndLinesLeaveOutTheirEnd)
{
    plat::InitialiseScreen(640, 480);
    HPALETTE palette = MakeIdentityPalette(PC_NOCOLLAPSE);
    HDC dc = GetDC(nullptr);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    // Entry 100 is (100, 155, 77); the colour asked for is a little off it.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 1, PALETTERGB(100, 155, 79));
    ASSERT_NE(pen, nullptr);
    HGDIOBJ previous = SelectObject(dc, pen);
    // Blackens six pixels of row 5, two more than the line covers, so that a line drawn too long
    // would show against index 0.
    const RECT rc { 0, 5, 6, 6 };
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 4, 5);
    const BYTE* row = plat::GetScreen().Row(5);
    // The line from x 0 to x 4 colours pixels 0 to 3 and leaves pixel 4 black. Entry 100 is only 2
    // off in blue, at a squared distance of 4; its neighbours 99 and 101 are at 6, being also 1
    // off in red and in green.
    EXPECT_EQ(std::vector<int>(row, row + 6), std::vector<int>({ 100, 100, 100, 100, 0, 0 }));
    SelectObject(dc, previous);
    DeleteObject(pen);
    SelectPalette(dc, old, TRUE);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

TEST(GetNearestColor, ResolvesTheThreeColourForms)
{
    plat::InitialiseScreen(640, 480);
    const std::vector<PALETTEENTRY> entries { { 10, 20, 30, 0 }, { 200, 100, 50, 0 }, { 90, 90, 250, 0 } };
    HPALETTE palette = CreatePalette(LogPalette(entries).get());
    HDC dc = GetDC(nullptr);

    struct Case { const char* name; bool selected; COLORREF colour; COLORREF expected; };
    // The palette is never realised here, so the answers come from its logical entries. 0x02F05A5A
    // reads as blue 240, green 90, red 90, which is 10 off the third entry. RGB(250, 5, 5) gives
    // pure red, which the selected palette does not hold, so a plain RGB passes the palette by.
    // (250, 240, 230) is nearer to the default palette's (255, 251, 240) than to white, at squared
    // distances of 246 and 875.
    const Case cases[] = {
        { "PALETTERGB takes the nearest entry of the selected palette", true, PALETTERGB(190, 110, 60), RGB(200, 100, 50) },
        { "PALETTERGB form is 0x02bbggrr", true, 0x02F05A5A, RGB(90, 90, 250) },
        { "PALETTEINDEX takes that entry", true, PALETTEINDEX(0), RGB(10, 20, 30) },
        { "PALETTEINDEX past the end takes entry 0", true, PALETTEINDEX(9), RGB(10, 20, 30) },
        { "plain RGB draws in the nearest static colour", true, RGB(250, 5, 5), RGB(255, 0, 0) },
        { "without a palette PALETTERGB matches the default palette", false, PALETTERGB(250, 240, 230), RGB(0xFF, 0xFB, 0xF0) },
        { "default palette keeps money green", false, PALETTERGB(0xC0, 0xDC, 0xC0), RGB(0xC0, 0xDC, 0xC0) },
    };
    for (const Case& c : cases) {
        // A null old marks the cases that leave the DC with its default palette. The others put
        // that palette back after each look-up, so no case depends on the one before.
        HPALETTE old = c.selected ? SelectPalette(dc, palette, TRUE) : nullptr;
        EXPECT_EQ(GetNearestColor(dc, c.colour), c.expected) << c.name;
        if (old != nullptr)
            SelectPalette(dc, old, TRUE);
    }
    // (85, 95, 240) is 5, 5 and 10 off entry 2, far nearer than the other two. This call takes the
    // palette itself and needs no DC.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(85, 95, 240)), 2u);
    EXPECT_EQ(GetNearestColor(nullptr, RGB(1, 2, 3)), CLR_INVALID);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

TEST(Palette, EntriesAreReadAndWrittenWithinBounds)
{
    const std::vector<PALETTEENTRY> entries { { 1, 1, 1, 0 }, { 2, 2, 2, PC_RESERVED }, { 3, 3, 3, PC_NOCOLLAPSE } };
    HPALETTE palette = CreatePalette(LogPalette(entries).get());
    PALETTEENTRY out[8] {};
    ASSERT_EQ(GetPaletteEntries(palette, 0, 3, out), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out[i].peFlags, entries[static_cast<std::size_t>(i)].peFlags) << "the flags come back as the palette was built, entry " << i;
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u) << "null buffer asks the size";
    // Eight entries are asked for from index 1 and two exist, so out[0] and out[1] receive logical
    // entries 1 and 2; that is why out[1] is the colour 3.
    EXPECT_EQ(GetPaletteEntries(palette, 1, 8, out), 2u) << "clipped to the palette";
    EXPECT_EQ(out[1].peRed, 3);
    // A start equal to the number of entries is already past the end and copies nothing.
    EXPECT_EQ(GetPaletteEntries(palette, 3, 1, out), 0u);
    const PALETTEENTRY changed[4] { { 9, 9, 9, 0 }, { 8, 8, 8, 0 }, { 7, 7, 7, 0 }, { 6, 6, 6, 0 } };
    // Of the four entries offered from index 2 only the first fits; the palette does not grow, as
    // the count of 3 below confirms.
    EXPECT_EQ(SetPaletteEntries(palette, 2, 4, changed), 1u);
    WORD count = 0;
    // For a palette GetObject gives a WORD with the number of entries, and returns the 2 bytes it
    // wrote.
    EXPECT_EQ(GetObjectA(palette, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    LOGPALETTE empty { 0x300, 0, {} };
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    DeleteObject(palette);
}

TEST(AnimatePalette, ChangesTheScreenColoursAndNotThePixels)
{
    plat::InitialiseScreen(640, 480);
    HPALETTE palette = MakeIdentityPalette(PC_RESERVED);
    HDC dc = GetDC(nullptr);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(50));
    const RECT rc { 0, 0, 4, 4 };
    FillRect(dc, &rc, brush);
    // Takes the dirty area the fill left, so that the check after the animation can be true only
    // because of the animation.
    RECT dirty;
    (void)plat::TakeScreenDirty(dirty);

    const PALETTEENTRY faded { 1, 2, 3, PC_RESERVED };
    ASSERT_TRUE(AnimatePalette(palette, 50, 1, &faded));
    // The pixel still holds index 50; only the colour behind that index has changed.
    EXPECT_EQ(plat::GetScreen().Row(0)[0], 50);
    EXPECT_EQ(plat::GetSystemPalette()[50].rgbRed, 1);
    EXPECT_EQ(plat::GetSystemPalette()[50].rgbBlue, 3);
    EXPECT_TRUE(plat::TakeScreenDirty(dirty)) << "the back end must present the new colours";
    // The static entries are explicit references, not reserved: they stay.
    const PALETTEENTRY black { 9, 9, 9, 0 };
    // The call succeeds even though the entry cannot be animated, so the system palette has to be
    // looked at: its red stays 0 and does not become 9.
    EXPECT_TRUE(AnimatePalette(palette, 0, 1, &black));
    EXPECT_EQ(plat::GetSystemPalette()[0].rgbRed, 0);

    DeleteObject(brush);
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(nullptr, dc);
    DeleteObject(palette);
}

TEST(DeleteObject, APaletteStillSelectedStaysAndOtherHeldObjectsGoLater)
{
    HPALETTE palette = MakeIdentityPalette(PC_RESERVED);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    // Palettes and brushes differ here: a selected palette's deletion fails and must be asked for
    // again, while a selected brush's succeeds at once and is carried out when the DC lets go of
    // it.
    EXPECT_FALSE(DeleteObject(palette)) << "the DC still holds it";
    EXPECT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL)) << "and nothing was freed";
    PALETTEENTRY entry {};
    EXPECT_EQ(GetPaletteEntries(palette, 20, 1, &entry), 1u);
    EXPECT_TRUE(DeleteObject(brush)) << "a brush's deletion waits for the DC";
    SelectPalette(dc, previous, FALSE);
    SelectObject(dc, previousBrush);
    EXPECT_EQ(GetObjectType(brush), 0u) << "and happens once it lets go";
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_EQ(GetObjectType(palette), 0u);
    DeleteDC(dc);
}

TEST(AnimatePalette, ChangesOnlySystemEntriesTheEntryHoldsAsItsOwn)
{
    // Compares all twenty static entries with their fixed colours; the name tells in a failure
    // which step of the test moved them.
    const auto staticsIntact = [](const char* name) {
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(SameColour(plat::SystemPaletteEntries()[i], plat::StaticColours[i])) << name << ": low static " << i;
            EXPECT_TRUE(SameColour(plat::SystemPaletteEntries()[246 + i], plat::StaticColours[10 + i])) << name << ": high static " << i;
        }
    };
    HDC dc = GetDC(nullptr);

    // 256 reserved entries: 236 take the free entries, the last 20 (the static colours) find no
    // free entry and show through the static colours, which must never move.
    std::vector<PALETTEENTRY> entries(256);
    // These colours differ in red alone and fill the free entries in order, so logical entry i
    // shows at system entry 10 + i.
    for (int i = 0; i < 236; ++i)
        entries[i] = PALETTEENTRY { static_cast<BYTE>(i), 7, 7, PC_RESERVED };
    for (int i = 0; i < 20; ++i) {
        entries[236 + i] = plat::StaticColours[i];
        entries[236 + i].peFlags = PC_RESERVED;
    }
    HPALETTE crowded = CreatePalette(LogPalette(entries).get());
    SelectPalette(dc, crowded, FALSE);
    EXPECT_EQ(RealizePalette(dc), 236u);
    // One colour for all 256 entries, so a write through any of the last 20 would turn a static
    // entry into (33, 44, 55).
    std::vector<PALETTEENTRY> faded(256, PALETTEENTRY { 33, 44, 55, PC_RESERVED });
    EXPECT_TRUE(AnimatePalette(crowded, 0, 256, faded.data()));
    staticsIntact("entries without a free entry");
    EXPECT_TRUE(SameColour(plat::SystemPaletteEntries()[10], faded[0])) << "entries with one of their own still animate";
    PALETTEENTRY logical {};
    // Logical entry 250 is one of those without a system entry of its own, made from static colour
    // 14. Its logical colour changes although the screen's does not.
    GetPaletteEntries(crowded, 250, 1, &logical);
    EXPECT_TRUE(SameColour(logical, faded[250])) << "the logical entry takes the new colour all the same";

    // A background palette's reserved entry matching another palette's reserved slot does not
    // share it: animating it leaves that slot and the statics alone.
    const PALETTEENTRY slot50 = plat::SystemPaletteEntries()[50];
    // Slot 50 was read after the animation, so the intruder's only entry has exactly the colour
    // shown there. The crowded palette holds all 236 free entries, which leaves the intruder none
    // to claim.
    HPALETTE intruder = CreatePalette(LogPalette({ PALETTEENTRY { slot50.peRed, slot50.peGreen, slot50.peBlue, PC_RESERVED } }).get());
    HDC other = GetDC(nullptr);
    SelectPalette(other, intruder, TRUE);
    RealizePalette(other);
    const PALETTEENTRY white { 255, 255, 255, PC_RESERVED };
    EXPECT_TRUE(AnimatePalette(intruder, 0, 1, &white));
    EXPECT_TRUE(SameColour(plat::SystemPaletteEntries()[50], slot50)) << "another palette's reserved entry";
    staticsIntact("an entry without a slot of its own");

    SelectPalette(other, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(nullptr, other);
    ReleaseDC(nullptr, dc);
    DeleteObject(intruder);
    DeleteObject(crowded);
}

TEST(InitialiseScreen, FreesEveryClaimedEntry)
{
    HPALETTE full = MakeIdentityPalette(PC_RESERVED);
    HDC dc = GetDC(nullptr);
    SelectPalette(dc, full, FALSE);
    EXPECT_EQ(RealizePalette(dc), 236u);

    // The screen is reset while the full palette is still selected and realised, so the palette
    // keeps a mapping to entries it no longer owns.
    plat::InitialiseScreen(640, 480);
    // A background palette takes only unclaimed entries, so it finds the first free one.
    HPALETTE small = CreatePalette(LogPalette({ PALETTEENTRY { 1, 2, 3, 0 } }).get());
    HDC other = GetDC(nullptr);
    SelectPalette(other, small, TRUE);
    // The count is 1 only if the reset freed the entries; with all 236 still claimed, a background
    // palette would find none for this colour.
    EXPECT_EQ(RealizePalette(other), 1u);
    EXPECT_TRUE(SameColour(plat::SystemPaletteEntries()[10], PALETTEENTRY { 1, 2, 3, 0 }));

    // The full palette's mapping went stale: it animates the screen again only once realised.
    const PALETTEENTRY faded { 9, 9, 9, PC_RESERVED };
    // Before the reset, entry 10 of the full palette was mapped to system entry 10, which now
    // belongs to the small one. The call still returns TRUE, but it must not write through the old
    // mapping.
    EXPECT_TRUE(AnimatePalette(full, 10, 1, &faded));
    EXPECT_TRUE(SameColour(plat::SystemPaletteEntries()[10], PALETTEENTRY { 1, 2, 3, 0 })) << "the new owner's colour stays";
    // Realised again as the foreground palette, the full one takes system entry 10 back from the
    // background palette, and its animation reaches the screen again.
    RealizePalette(dc);
    EXPECT_TRUE(AnimatePalette(full, 10, 1, &faded));
    EXPECT_TRUE(SameColour(plat::SystemPaletteEntries()[10], faded));

    SelectPalette(other, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(nullptr, other);
    ReleaseDC(nullptr, dc);
    DeleteObject(small);
    DeleteObject(full);
}

// A new screen starts black whether it keeps the size it had or takes another.
TEST(InitialiseScreen, StartsBlackAtTheSameSizeAndAtAnother)
{
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = { { "the same size", 640, 480 }, { "another size", 8, 4 }, { "back to the first size", 640, 480 } };
    plat::InitialiseScreen(640, 480);
    for (const Case& c : cases) {
        // Fills the old screen with a nonzero index first, so pixels carried over by a reset that
        // keeps the size would be found.
        plat::GetScreen().Fill(0x5A);
        plat::InitialiseScreen(c.width, c.height);
        const plat::Surface8& screen = plat::GetScreen();
        ASSERT_EQ(screen.Width(), c.width) << c.name;
        ASSERT_EQ(screen.Height(), c.height) << c.name;
        // Counting the pixels that are not 0 gives one failure for each case, where a check per
        // pixel could give 307200 at 640 x 480.
        int lit = 0;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                lit += screen.Row(y)[x] != 0 ? 1 : 0;
        EXPECT_EQ(lit, 0) << c.name;
    }
    plat::InitialiseScreen(640, 480);
}
