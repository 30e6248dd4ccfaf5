// The palette actions on an engine with a page open: a fade to black and back restores the title's
// entries of the screen's palette exactly and never touches the static ones, the fades refuse a
// display without a palette and a run with no page window, ChangePalette installs the stored
// palettes and reports the ones that do not exist, and the stored forms read.
#include "actions/PaletteActions.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Palettes.h"
#include "platform/core/layer/Screen.h"
#include "resources/ResourceIds.h"
#include "tests/support/PageBench.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace palette_actions_tests {
namespace {

// Drives the palette actions against the emulated screen palette and judges them by its bytes. The
// fixture opens a one-panel page, makes it current and then snapshots all 256 entries, so the
// snapshot is the reference for both "restored" and "untouched". Entries 10 to 245 belong to the
// title, and the ten at each end are the static ones. The tests share the fixture's engine, the
// screen's palette and the display depth, so each step starts from what the one before it left
// there.
constexpr int kTemplate = 7;

class PaletteActions : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .colour = { 0x30, 0x60, 0x30 }, .width = 640, .height = 460 } } } };
        ASSERT_TRUE(Bring(library, { PageRecord(kTemplate, { { .record = PanelRecord(1, {}) } }) })) << Log();
        m_Real->SetCurrentPage(Page(0));
        // The snapshot has to follow the page's opening: taken earlier, it could lack the entries
        // that a fade back is expected to restore.
        std::memcpy(m_Before, plat::GetSystemPalette(), sizeof m_Before);
    }
    void TearDown() override
    {
        // The depth is set through a free function, not on the fixture, so it goes back to 8 here
        // however the test ended, and before the base class tears down.
        plat::SetDisplayBitsPerPixel(8);
        PageBench::TearDown();
    }

    // Whether entries first to last of the screen's palette are the colour.
    static bool EntriesAre(int first, int last, BYTE red, BYTE green, BYTE blue)
    {
        // Both ends are included, so 10 and 245 cover 236 entries. The reserved byte is not looked
        // at.
        for (int i = first; i <= last; ++i) {
            const RGBQUAD& entry = plat::GetSystemPalette()[i];
            if (entry.rgbRed != red || entry.rgbGreen != green || entry.rgbBlue != blue)
                return false;
        }
        return true;
    }
    bool StaticsKept() const
    {
        // Compares entries 0-9 and 246-255; with the 236 between them that makes 256. memcmp
        // counts bytes, hence the factor sizeof(RGBQUAD).
        return std::memcmp(plat::GetSystemPalette(), m_Before, 10 * sizeof(RGBQUAD)) == 0
            && std::memcmp(plat::GetSystemPalette() + 246, m_Before + 246, 10 * sizeof(RGBQUAD)) == 0;
    }

    RGBQUAD m_Before[256] {};
};

TEST_F(PaletteActions, AFadeToBlackAndBackRestoresTheTitlesEntriesExactly)
{
    // No colour is set, so this also checks that a newly constructed action fades to black.
    ZQCFadePaletteToColourAction toBlack;
    ASSERT_TRUE(toBlack.Execute()) << Log();
    EXPECT_TRUE(EntriesAre(10, 245, 0, 0, 0));
    EXPECT_TRUE(StaticsKept());
    EXPECT_NE(m_Real->Palettes().GetCurrent(), nullptr);

    ZQCFadePaletteToColourAction again;
    // The difference of two unsigned tick counts stays right even if the counter wraps between
    // them.
    const DWORD before = timeGetTime();
    ASSERT_TRUE(again.Execute()) << "a fade to the colour the screen shows";
    EXPECT_LT(timeGetTime() - before, 10u) << "takes one step";

    ZQCFadeColourToPaletteAction back;
    ASSERT_TRUE(back.Execute()) << Log();
    EXPECT_EQ(std::memcmp(plat::GetSystemPalette() + 10, m_Before + 10, 236 * sizeof(RGBQUAD)), 0) << "entries 10-245 are back";
    EXPECT_TRUE(StaticsKept());

    // The standard palette is made anew each time: a second round goes as the first.
    toBlack.m_Colour = ZQCColour(255, 255, 255);
    // The same action objects run again, so nothing left over from the first round may change the
    // second.
    ASSERT_TRUE(toBlack.Execute());
    EXPECT_TRUE(EntriesAre(10, 245, 255, 255, 255));
    ASSERT_TRUE(back.Execute());
    EXPECT_EQ(std::memcmp(plat::GetSystemPalette() + 10, m_Before + 10, 236 * sizeof(RGBQUAD)), 0);
}

TEST_F(PaletteActions, TheFadesRefuseADisplayWithoutAPaletteAndARunWithoutAPage)
{
    plat::SetDisplayBitsPerPixel(24);
    // Only the handle is kept, to show that a refused fade leaves the selected palette alone.
    HPALETTE current = m_Real->Palettes().GetCurrent();
    EXPECT_FALSE(ZQCFadePaletteToColourAction().Execute());
    EXPECT_FALSE(ZQCFadeColourToPaletteAction().Execute());
    EXPECT_EQ(m_Real->Palettes().GetCurrent(), current);
    // With the depth back at 8, the refusals below can only come from the missing page.
    plat::SetDisplayBitsPerPixel(8);

    m_Real->SetCurrentPage(nullptr);
    EXPECT_FALSE(ZQCFadePaletteToColourAction().Execute());
    EXPECT_FALSE(ZQCFadeColourToPaletteAction().Execute());
    // Number 1 names a palette that exists, so the failure is due to the page and not to the
    // number.
    ZQCChangePaletteAction change;
    (void)change.SetParameters(1);
    EXPECT_FALSE(change.Execute());
    EXPECT_EQ(m_Real->Palettes().GetCurrent(), current);
    EXPECT_EQ(std::memcmp(plat::GetSystemPalette(), m_Before, sizeof m_Before), 0);
}

TEST_F(PaletteActions, ChangePaletteInstallsTheStoredPalettesAndReportsTheOthers)
{
    struct Case {
        const char* name;
        std::int32_t number;
        int bitmap;
    };
    // Numbers count from zero, so 4 would be the fifth palette. A bitmap of 0 marks a number that
    // must be refused.
    const Case cases[] = {
        { "the start palette's colours", 0, static_cast<int>(zq::ids::StartPaletteBitmap) },
        { "the warm palette", 1, static_cast<int>(zq::ids::WarmPaletteBitmap) },
        { "the grey palette", 3, static_cast<int>(zq::ids::GreyPaletteBitmap) },
        { "no fifth palette", 4, 0 },
        { "no palette before the first", -1, 0 },
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a message found later was written by this case.
        m_Folder.Write("error.log", "");
        HPALETTE before = m_Real->Palettes().GetCurrent();
        ZQCChangePaletteAction change;
        (void)change.SetParameters(c.number);
        EXPECT_EQ(static_cast<bool>(change.Execute()), c.bitmap != 0) << c.name;
        if (c.bitmap == 0) {
            EXPECT_EQ(m_Real->Palettes().GetCurrent(), before) << c.name << ": the palette in use stays";
            EXPECT_NE(Log().find("Error loading palette resource"), std::string::npos) << c.name;
            EXPECT_EQ(Log().find("shortage of Windows resources"), std::string::npos) << c.name << ": no terminate box";
            continue;
        }
        // Builds the reference palette straight from the bitmap resource, independently of the
        // action. The test owns this handle and deletes it once its entries are copied out.
        HPALETTE expected = CreatePaletteFromBitmapResource(c.bitmap);
        ASSERT_NE(expected, nullptr) << c.name;
        PALETTEENTRY want[256] {};
        PALETTEENTRY got[256] {};
        GetPaletteEntries(expected, 0, 256, want);
        GetPaletteEntries(m_Real->Palettes().GetCurrent(), 0, 256, got);
        DeleteObject(expected);
        // Only the title's entries, 10 to 245, have to match the bitmap; the static ones are left
        // out.
        for (int i = 10; i < 246; ++i)
            EXPECT_TRUE(want[i].peRed == got[i].peRed && want[i].peGreen == got[i].peGreen && want[i].peBlue == got[i].peBlue)
                << c.name << ": entry " << i;
        EXPECT_TRUE(GetUpdateRect(m_Frame, nullptr, FALSE)) << c.name << ": the page repaints";
        // Clears the update region, so the next case's repaint check cannot pass on this case's
        // invalidation.
        ValidateRect(m_Frame, nullptr);
    }
}

TEST_F(PaletteActions, StoredFormsRead)
{
    const std::uint8_t colour[] = { 0x12, 0x34, 0x56 };
    ZQCBinaryReader colourReader(colour, 3);
    ZQCEventObject owner;
    ZQCFadePaletteToColourAction fade;
    ASSERT_TRUE(fade.ReadFromStore(colourReader, &owner));
    EXPECT_TRUE(fade.m_Colour.m_Red == 0x12 && fade.m_Colour.m_Green == 0x34 && fade.m_Colour.m_Blue == 0x56);
    EXPECT_EQ(fade.GetOwner(), &owner);
    // The same bytes with a length of 2: red and green are there, blue is missing.
    ZQCBinaryReader shortReader(colour, 2);
    EXPECT_FALSE(ZQCFadePaletteToColourAction().ReadFromStore(shortReader, &owner)) << "a colour cut short";

    // Two bytes holding 0xFFFF: read as a signed 16-bit value they give -1, where a zero-extended
    // read would give 65535.
    const std::uint8_t number[] = { 0xFF, 0xFF };
    ZQCBinaryReader numberReader(number, 2);
    ZQCChangePaletteAction change;
    ASSERT_TRUE(change.ReadFromStore(numberReader, &owner));
    EXPECT_EQ(change.m_PaletteNumber, -1) << "sign-extended";
    EXPECT_EQ(change.GetOwner(), nullptr) << "ChangePalette keeps no owner";
}

}
}
}
