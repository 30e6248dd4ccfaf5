// The title object's program title (string 1200 read afresh on every call), the title data block
// it reads (styles, find sites, link table, page positions, list ids, progress variables) whole,
// cut short or with hostile counts, the palette its options choose, the shared site icons, and the
// Back history it keeps from the first page shown on.
#include "title/ZQCTitleApp.h"

#include "actions/LinkActions.h"
#include "objects/ZQCButton.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"

#include "engine/PageStore.h"
#include "engine/PageStoreReader.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/core/layer/DialogScript.h"
#include "graphics/Palettes.h"
#include "tools/writers/StoreWriter.h"

#include "platform/core/kernel/ResourceTable.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(TitleApp, ProgramTitleIsReadAfreshAndEmptyWithoutTheString)
{
    ZQCTitleApp title;
    EXPECT_STREQ(title.GetProgramTitle().GetText(), "3D Vexaworld");

    // A string table without the title: the text left from the last call goes too.
    static const plat::ResourceTable noStrings { nullptr, 0, nullptr, 0 };
    plat::SetModuleResources(&noStrings);
    const char* text = title.GetProgramTitle().GetText();
    plat::SetModuleResources(&zq::ProgramResources());
    EXPECT_TRUE(text == nullptr || text[0] == '\0');
    EXPECT_STREQ(title.GetProgramTitle().GetText(), "3D Vexaworld");
}

TEST(TitleApp, TheStyleTableIsReadFromTheTitleDataBlock)
{
    zq::test::ProgramFolder folder;
    zq::writers::TitleDataSpec spec;
    spec.options = { { 15, false, 0 }, { 3, true, 7 } };
    zq::writers::CharacterStyleSpec bold;
    bold.id = 4;
    bold.weight = 700;
    bold.face = "Times New Roman";
    spec.characterStyles = { bold };
    zq::writers::ParagraphStyleSpec centred;
    centred.id = 9;
    centred.characterStyleId = 4;
    centred.alignment = 'C';
    spec.paragraphStyles = { centred };
    const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
    // Without find sites and link sets the style table ends two bytes (the find-site count) before
    // the second part, whose offset stands in bytes 4 to 7.
    const std::size_t stylesEnd = (static_cast<std::size_t>(block[4]) << 24 | block[5] << 16 | block[6] << 8 | block[7]) - 2;

    struct Case {
        const char* name;
        std::size_t length;
        bool reads;
    };
    const Case cases[] = {
        { "the whole block", block.size(), true },
        { "a style table cut short", stylesEnd - 3, false },
        { "an empty block", 0, false },
    };
    for (const Case& c : cases) {
        ZQCTitleApp title;
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(c.length));
        EXPECT_EQ(static_cast<bool>(title.LoadFromStore(reader)), c.reads) << c.name;
        ZQCStyleTable* table = title.GetStyleTable();
        EXPECT_EQ(table != nullptr, c.reads) << c.name << ": a table that does not read is dropped";
        if (table != nullptr) {
            ASSERT_NE(table->FindCharacterStyle(4), nullptr);
            EXPECT_EQ(table->FindCharacterStyle(4)->m_Weight, 700);
            ASSERT_NE(table->FindParagraphStyle(9), nullptr);
            EXPECT_EQ(table->FindParagraphStyle(9)->m_Alignment, 'C');
        }
    }
}

TEST(TitleApp, LinkTargetsAndPagePositionsAreReadFromTheirOffsets)
{
    zq::test::ProgramFolder folder;
    zq::writers::TitleDataSpec spec;
    spec.options = { { 3, true, 7 } };
    // A set holding an empty location reads: the location stays empty.
    spec.linkSets = { { { 0, { { 20, 0 }, { 11, 6 } } }, { 0, {} } } };
    spec.positions = { { 20, 1, 2, 140, -30 } };
    const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);

    ZQCTitleApp title;
    ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
    ASSERT_TRUE(title.LoadFromStore(reader));
    ZQCLinkTargetTable* table = title.LoadTitleList();
    ASSERT_NE(table, nullptr);
    ZQCLinkRef ref;
    (void)ref.Set(0, 0, 9);
    const ZQCPageLocation* location = table->Lookup(ref);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetPage(1), 11);
    EXPECT_EQ(location->GetEntryValue(1), 6);
    (void)ref.Set(0, 1, 0);
    ASSERT_NE(table->Lookup(ref), nullptr);
    EXPECT_FALSE(table->Lookup(ref)->IsValid());
    EXPECT_EQ(title.GetPositionTable()->Find(20), ZQCPoint(140, -30));
    EXPECT_NE(title.GetOptions()->FindByNumber(3), nullptr);

    // A link through the table takes the location and the reference's extra value as its index.
    ZQCPageLinkAction link;
    (void)ref.Set(0, 0, 9);
    EXPECT_FALSE(link.SetTargetByObject(ref)) << "no engine, no title to ask";
}

// The ambient sound table follows the page positions in the second part, also when there are no
// positions; the controller the title hands out is the one that read it.
TEST(TitleApp, TheAmbientSoundTableFollowsThePagePositions)
{
    struct Case {
        const char* name;
        std::vector<zq::writers::TitlePositionSpec> positions;
    };
    const Case cases[] = { { "after two positions", { { 20, 1, 2, 140, -30 }, { 21, 0, 0, 5, 5 } } }, { "after none", {} } };
    for (const Case& c : cases) {
        zq::writers::TitleDataSpec spec;
        spec.positions = c.positions;
        spec.ambientSounds = { { 20, 3 }, { 22, 25 } };
        const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
        ZQCTitleApp title;
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
        ASSERT_TRUE(title.LoadFromStore(reader)) << c.name;
        EXPECT_EQ(title.GetAmbientSound().SoundForPage(20), 2) << c.name;
        EXPECT_EQ(title.GetAmbientSound().SoundForPage(22), 24) << c.name;
        EXPECT_EQ(title.GetTitleAmbientController(), &title.GetAmbientSound()) << c.name;
    }
}

// The title data block follows the template library, so the reader starts inside a larger block;
// offsets that point past either end of it, or that would carry the position past the largest
// number, leave their table empty and the rest of the block read. A second part that lies past
// the end, or past what the reader can address, does not read: the block fails; offsets at or
// before the block's start stand for no part.
TEST(TitleApp, PartOffsetsOutsideTheBlockLeaveTheirTablesEmpty)
{
    zq::test::ProgramFolder folder;
    zq::writers::TitleDataSpec spec;
    spec.options = { { 3, true, 7 } };
    spec.linkSets = { { { 0, { { 20, 0 } } } } };
    spec.positions = { { 20, 1, 2, 140, -30 } };
    const std::vector<std::uint8_t> data = zq::writers::WriteTitleData(spec);
    constexpr std::size_t kLibrary = 64;

    struct Case { const char* name; std::int64_t linkOffset; std::int64_t positionOffset; bool reads; };
    const Case cases[] = {
        { "past the largest position", 0x7FFFFFF0, 0x7FFFFFFF, false },
        { "past the end of the block", static_cast<std::int64_t>(data.size()) + 8, static_cast<std::int64_t>(data.size()), false },
        { "before the start of the block", -static_cast<std::int64_t>(kLibrary) - 4, -1, true },
        { "the largest negative", -0x7FFFFFFF - 1, -0x7FFFFFFF - 1, true },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> block(kLibrary + data.size(), 0xEE);
        std::copy(data.begin(), data.end(), block.begin() + static_cast<std::ptrdiff_t>(kLibrary));
        for (int i = 0; i < 4; ++i) {
            block[kLibrary + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(c.linkOffset) >> (24 - 8 * i));
            block[kLibrary + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(c.positionOffset) >> (24 - 8 * i));
        }
        ZQCTitleApp title;
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
        reader.Seek(static_cast<std::int32_t>(kLibrary));
        EXPECT_EQ(static_cast<bool>(title.LoadFromStore(reader)), c.reads) << c.name;
        EXPECT_NE(title.GetStyleTable(), nullptr) << c.name << ": the styles still read";
        EXPECT_EQ(title.LoadTitleList(), nullptr) << c.name;
        EXPECT_EQ(title.GetPositionTable()->Find(20), ZQCPoint()) << c.name;
        EXPECT_NE(title.GetOptions()->FindByNumber(3), nullptr) << c.name;
    }
}

// A block with every part: two find sites, an ambient table the title passes over, list ids and
// the progress variables' ids.
zq::writers::TitleDataSpec FullTitleData()
{
    zq::writers::TitleDataSpec spec;
    spec.options = { { 3, true, 7 } };
    spec.paragraphStyles = { { .id = 9 } };
    spec.findSites = {
        { .name = "Tendaguru", .displayName = "Tendaguru, Tanzania", .pageId = 31, .linkListId = 4, .caption = "Late Jurassic", .globeSites = { 2, -3 } },
        { .name = "Ghost Ranch", .displayName = "Ghost Ranch", .pageId = 32, .linkListId = 5 },
    };
    spec.linkSets = { { { 0, { { 20, 0 } } } } };
    spec.positions = { { 20, 1, 2, 140, -30 } };
    spec.ambientTable = { 0, 2, 0, 0, 0, 20, 0, 1, 0, 0, 0, 21, 0, 2 };
    spec.siteListId = 5;
    spec.entryListId = 6;
    spec.progressVariableIds = { 11, 12, 13, 14, 15, 16, 17, -18 };
    return spec;
}

TEST(TitleApp, TheWholeBlockGivesTheFindSitesTheListIdsAndTheProgressVariables)
{
    zq::test::ProgramFolder folder;
    const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(FullTitleData());
    ZQCTitleApp title;
    ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
    ASSERT_TRUE(title.LoadFromStore(reader));
    const ZQCFindSiteList& sites = title.GetFindSites();
    ASSERT_EQ(sites.GetCount(), 2);
    EXPECT_STREQ(sites.GetAt(0)->m_DisplayName.GetText(), "Tendaguru, Tanzania");
    EXPECT_STREQ(sites.GetAt(0)->m_Caption.GetText(), "Late Jurassic");
    EXPECT_EQ(sites.GetAt(0)->m_GlobeSites, (std::vector<std::int32_t> { 2, -3 }));
    EXPECT_EQ(sites.GetAt(1)->m_PageId, 32);
    EXPECT_EQ(sites.GetAt(1)->m_LinkListId, 5);
    EXPECT_EQ(title.GetSiteListId(), 5);
    EXPECT_EQ(title.GetEntryListId(), 6);
    EXPECT_EQ(title.GetProgressVariableIds(), (std::array<std::int32_t, 8> { 11, 12, 13, 14, 15, 16, 17, -18 }));
    EXPECT_EQ(title.GetPositionTable()->Find(20), ZQCPoint(140, -30)) << "the positions come before the ambient table";
    EXPECT_NE(title.LoadTitleList(), nullptr);

    // The current entry as the site list and the entry list set it.
    struct Step {
        const char* name;
        std::int32_t listId;
        std::int32_t n;
        const char* site;
        std::int32_t entry;
    };
    const Step steps[] = {
        { "the entry list", 6, 3, nullptr, 3 },
        { "site 1 of the site list", 5, 1, "Ghost Ranch", 0 },
        { "another list changes nothing", 7, 0, "Ghost Ranch", 0 },
        { "a site past the list is the first", 5, 9, "Tendaguru", 0 },
        { "a negative site is the first", 5, -1, "Tendaguru", 0 },
        { "the entry list again", 6, 2, nullptr, 2 },
    };
    for (const Step& step : steps) {
        title.SetEntryById(step.listId, step.n);
        const ZQCFindSite* current = title.GetCurrentEntry();
        EXPECT_STREQ(current != nullptr ? current->m_Name.GetText() : nullptr, step.site) << step.name;
        EXPECT_EQ(title.GetCurrentEntryNumber(), step.entry) << step.name;
    }
    title.SetCurrentSiteName("GHOST RANCH");
    ASSERT_NE(title.GetCurrentEntry(), nullptr) << "site names match without regard to letter case";
    EXPECT_EQ(title.GetCurrentEntry()->m_PageId, 32);
}

// A block cut at any byte, or with counts that promise more than it holds, gives a clean answer:
// what lies before the cut is read, and the parts after it keep their defaults. An ambient table
// that runs past the block fails the block; a find-site list that does so keeps the sites read.
TEST(TitleApp, ABlockCutShortOrWithHostileCountsReadsOnlyWhatItHolds)
{
    zq::test::ProgramFolder folder;
    const std::vector<std::uint8_t> whole = zq::writers::WriteTitleData(FullTitleData());
    const std::array<std::int32_t, 8> none { -1, -1, -1, -1, -1, -1, -1, -1 };
    for (std::size_t length = 0; length < whole.size(); ++length) {
        ZQCTitleApp title;
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(length));
        (void)title.LoadFromStore(reader);
        EXPECT_EQ(title.GetProgressVariableIds(), none) << "cut at " << length;
        EXPECT_EQ(title.GetSiteListId(), -1) << "cut at " << length;
    }

    struct Case {
        const char* name;
        std::vector<std::uint8_t> ambientTable;
        int findSiteCount;
        int sites;
        bool idsRead;
        // Sites read from the bytes after the list may come on top.
        bool atLeast;
        bool reads;
    };
    const Case cases[] = {
        { "an ambient table longer than the block", { 0x7F, 0xFF, 0, 0 }, -1, 2, false, false, false },
        { "a negative ambient count reads no records", { 0xFF, 0xFF }, -1, 2, true, false, true },
        { "a find-site count past the block keeps the sites read", {}, 0x7FFF, 2, true, true, true },
        { "a negative find-site count reads none", {}, -5, 0, true, false, true },
    };
    for (const Case& c : cases) {
        zq::writers::TitleDataSpec spec = FullTitleData();
        spec.ambientTable = c.ambientTable;
        std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
        if (c.findSiteCount != -1) {
            // The find-site count follows the options and the one paragraph style.
            const std::size_t at = 8 + 2 + 6 + 2 + 2 + 15;
            block[at] = static_cast<std::uint8_t>(c.findSiteCount >> 8);
            block[at + 1] = static_cast<std::uint8_t>(c.findSiteCount);
        }
        ZQCTitleApp title;
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
        EXPECT_EQ(static_cast<bool>(title.LoadFromStore(reader)), c.reads) << c.name;
        if (c.atLeast) {
            EXPECT_GE(title.GetFindSites().GetCount(), c.sites) << c.name;
        } else {
            EXPECT_EQ(title.GetFindSites().GetCount(), c.sites) << c.name;
        }
        EXPECT_EQ(title.GetProgressVariableIds() != none, c.idsRead) << c.name;
        EXPECT_EQ(title.GetPositionTable()->Find(20), ZQCPoint(140, -30)) << c.name;
    }
}

// The title data block follows the library in the store's template block. One cut short at any
// byte would leave a table half read, its ambient sounds, their bindings or the sprites: the store
// is refused as a store that does not read is, box 1134 naming it. A block that ends with the
// library holds no title data, and the store loads with the title's tables empty.
class TitleStore : public zqtest::EngineTest {
protected:
    zq::test::ProgramFolder m_Folder;
};

TEST_F(TitleStore, ATitleDataBlockCutAtAnyByteRefusesTheStore)
{
    zq::writers::PageStoreSpec spec = zq::test::CurrentStoreHead();
    spec.names = { "home" };
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 2 };
    library.templates = { { .pageKind = 1, .id = 7 } };
    const std::vector<std::uint8_t> templates = zq::writers::WriteTemplateLibrary(library);
    const std::vector<std::uint8_t> title = zq::writers::WriteTitleData(FullTitleData());
    for (std::size_t length = 0; length <= title.size(); ++length) {
        spec.templateBlock = templates;
        spec.templateBlock.insert(spec.templateBlock.end(), title.begin(), title.begin() + static_cast<std::ptrdiff_t>(length));
        const std::vector<std::uint8_t> store = zq::writers::WritePageStore(spec);
        m_Folder.Write("3D Vexalith.png", std::string(store.begin(), store.end()));
        zq::PageStoreReader reader;
        std::unique_ptr<ZQCTemplateLibrary> read;
        ZQCTitleApp app;
        plat::ScriptMessageBoxAnswers({ IDOK });
        const bool whole = length == 0 || length == title.size();
        EXPECT_EQ(static_cast<bool>(reader.Load(GetPageStorePath(), read, &app)), whole) << "cut at " << length;
        const auto shown = plat::TakeShownMessageBoxes();
        plat::ResetDialogScript();
        if (whole) {
            EXPECT_TRUE(shown.empty()) << "cut at " << length;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << "cut at " << length;
        EXPECT_EQ(shown[0].text.rfind("[1134]: Unable to open ", 0), 0u) << "cut at " << length << ": " << shown[0].text;
    }
}

TEST(TitleApp, AnEmptyFindSiteListMakesNoSiteCurrent)
{
    zq::test::ProgramFolder folder;
    zq::writers::TitleDataSpec spec = FullTitleData();
    spec.findSites.clear();
    const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
    ZQCTitleApp title;
    ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
    ASSERT_TRUE(title.LoadFromStore(reader));
    title.SetCurrentSiteName("Tendaguru");
    title.SetEntryById(5, 0);
    EXPECT_TRUE(title.GetCurrentSiteName().IsEmpty());
    EXPECT_EQ(title.GetCurrentEntry(), nullptr);
}

TEST(TitleApp, TheSiteIconsAreLoadedOnceAndGoWithTheLastRelease)
{
    zq::test::ProgramFolder folder;
    ZQCTitleApp title;
    const ZQCDibBitmap first = title.AcquireBitmap(521);
    ASSERT_FALSE(first.IsNull());
    const ZQCDibBitmap second = title.AcquireBitmap(521);
    EXPECT_EQ(second.m_Bitmap, first.m_Bitmap) << "loaded once";
    EXPECT_TRUE(title.AcquireBitmap(300).IsNull()) << "only the site icons are shared";
    const ZQCDibBitmap other = title.AcquireBitmap(522);
    EXPECT_NE(other.m_Bitmap, first.m_Bitmap);
    title.ReleaseBitmap(521, other);
    title.ReleaseBitmap(521, first);
    EXPECT_EQ(title.AcquireBitmap(521).m_Bitmap, first.m_Bitmap) << "a release of another bitmap changed nothing";
    title.ReleaseBitmap(521, first);
    title.ReleaseBitmap(521, first);
    // Two releases deleted it: the next Acquire loads the picture again.
    title.ReleaseBitmap(521, first);
    const ZQCDibBitmap again = title.AcquireBitmap(521);
    EXPECT_FALSE(again.IsNull());
    title.ReleaseBitmap(521, again);
    title.ReleaseBitmap(522, other);
}

class TitleHistory : public zqtest::PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.width = 600;
        library.height = 400;
        library.startPages = { 10 };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = 7, .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 100, .height = 80 } } },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .id = 8, .panels = { { .kind = zq::panel::Display.Get(), .id = 2, .width = 50, .height = 50 } } },
            { .pageKind = zq::page::NAVPALETTE_PAGE.Get(), .id = 9, .panels = { { .kind = zq::panel::Display.Get(), .id = 3, .width = 90, .height = 30 } } },
        };
        Records records(41);
        records[10] = zqtest::PageRecord(7, { { .record = zqtest::PanelRecord(1, {}) } });
        records[20] = zqtest::PageRecord(7, { { .record = zqtest::PanelRecord(1, {}) } });
        records[11] = zqtest::PageRecord(8, { { .record = zqtest::PanelRecord(2, {}) } });
        // The navigation palette: a small navigation button without the history flag, then two
        // with it.
        records[40] = zqtest::PageRecord(9, { { .record = zqtest::PanelOfObjects(3, { SmallNavButton(1, false), SmallNavButton(2, true), SmallNavButton(3, true) }) } });
        m_Title = new ZQCTitleApp;
        ASSERT_TRUE(Bring(library, records, "LogErrors=1\n", {}, { "page" }, m_Title)) << Log();
        OpenFirstPage();
    }
    static std::pair<int, std::vector<std::uint8_t>> SmallNavButton(int id, bool historyFlag)
    {
        zq::writers::BigEndianBytes record;
        zqtest::AppendBaseRecord(record, { .id = id, .rect = ZQCRect(id * 20, 0, id * 20 + 16, 16) });
        record.Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Bool(historyFlag);
        return { zq::obj::SmallNavButton.Get(), record.Get() };
    }
    static void Settle()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
            DispatchMessageA(&message);
    }
    void Jump(std::vector<std::int32_t> pages)
    {
        std::vector<std::int32_t> values(pages.size());
        ZQCPageLocation target;
        (void)target.SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true);
        ZQCLinkAction link;
        (void)link.SetTarget(target, 0);
        ASSERT_TRUE(link.Fire());
        Settle();
    }
    std::vector<std::int32_t> Pages()
    {
        std::vector<std::int32_t> ids;
        for (zq::PageWindowBase* page = m_Real->GetOpenPages().First(); page != nullptr; page = m_Real->GetOpenPages().Next(page))
            ids.push_back(page->GetPageId());
        return ids;
    }
    // The history's entries, most recent first, as their page lists.
    std::vector<std::vector<std::int32_t>> Entries()
    {
        std::vector<std::vector<std::int32_t>> entries;
        const ZQCPageHistoryList& list = m_Title->GetHistory()->GetEntries();
        for (std::int32_t i = 0; i < list.GetCount(); ++i) {
            std::vector<std::int32_t> pages;
            for (std::int32_t level = 0; level < list.GetAt(i)->GetCount(); ++level)
                pages.push_back(list.GetAt(i)->GetPage(level));
            entries.push_back(pages);
        }
        return entries;
    }

    ZQCTitleApp* m_Title { nullptr };
};

TEST_F(TitleHistory, BackReturnsThroughThePagesLeftToTheStartPage)
{
    Jump({ 20 });
    Jump({ 20, 11 });
    EXPECT_EQ(Pages(), (std::vector<std::int32_t> { 20, 11 }));
    EXPECT_EQ(Entries(), (std::vector<std::vector<std::int32_t>> { { 20 }, { 10 } }));

    ZQCBackAction back;
    ASSERT_TRUE(back.Fire());
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t> { 20 });
    ASSERT_TRUE(back.Fire());
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t> { 10 }) << "the start page was recorded when it was shown";
    EXPECT_FALSE(m_Title->IsLinkInProgress());
}

// Back with nothing behind answers false and moves nothing; Back to a location whose pages cannot
// be shown any more ends its jump, and the history goes on recording.
TEST_F(TitleHistory, BackWithAnEmptyHistoryOrToPagesThatCannotBeShown)
{
    ZQCBackAction back;
    EXPECT_FALSE(back.Execute()) << "nothing was left yet";
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t> { 10 });
    EXPECT_FALSE(m_Title->IsLinkInProgress());

    Jump({ 20, 11 });
    EXPECT_EQ(Entries(), (std::vector<std::vector<std::int32_t>> { { 10 } }));
    // The page left is no longer in the store's reach: the base page's record is gone.
    ZQCPageLocation missing;
    const std::int32_t pages[] = { 99, 98 };
    const std::int32_t values[] = { 0, 0 };
    (void)missing.SetPath(pages, values, 2, 0, true);
    ZQCLinkAction away;
    (void)away.SetTarget(missing, 0);
    ASSERT_TRUE(away.Fire());
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t> { 20 });
    EXPECT_FALSE(m_Title->IsLinkInProgress());

    EXPECT_TRUE(back.Execute());
    Settle();
    EXPECT_EQ(Pages(), (std::vector<std::int32_t> { 20, 11 }));
    EXPECT_FALSE(m_Title->IsLinkInProgress());
    EXPECT_TRUE(back.Execute());
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t> { 10 });
    EXPECT_FALSE(back.Execute()) << "the start page was the last entry";
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t> { 10 });
    EXPECT_FALSE(m_Title->IsLinkInProgress());
}

// A link that takes its target from the title's table: an entry holding no pages stands for no
// target, so the link goes nowhere instead of to the place it went before; an entry past the end
// of its list leaves the target as it was.
TEST_F(TitleHistory, ALinkTakingAnEmptyTableEntryJumpsNowhere)
{
    zq::writers::TitleDataSpec spec;
    spec.linkSets = { { { 0, { { 20, 0 } } }, { 0, {} } } };
    const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
    ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
    ASSERT_TRUE(m_Title->LoadFromStore(reader));

    ZQCLinkAction link;
    ZQCLinkRef ref;
    (void)ref.Set(0, 0, 9);
    ASSERT_TRUE(link.SetTargetByObject(ref));
    EXPECT_EQ(link.GetTarget().GetPage(0), 20);
    EXPECT_EQ(link.GetTargetIndex(), 9);

    (void)ref.Set(0, 2, 4);
    EXPECT_FALSE(link.SetTargetByObject(ref)) << "past the end of the list";
    EXPECT_EQ(link.GetTarget().GetPage(0), 20);
    EXPECT_EQ(link.GetTargetIndex(), 9);

    (void)ref.Set(0, 1, 5);
    EXPECT_TRUE(link.SetTargetByObject(ref));
    EXPECT_EQ(link.GetTarget().GetCount(), 0);
    EXPECT_FALSE(link.Fire());
    Settle();
    EXPECT_EQ(Pages(), std::vector<std::int32_t> { 10 });
    EXPECT_FALSE(m_Title->IsLinkInProgress());
}

TEST_F(TitleHistory, TheFirstHistoryButtonOfThePaletteIsEnabledWhileBackHasSomewhereToGo)
{
    ASSERT_TRUE(m_Real->OpenPageById(40, 0, true)) << Log();
    ZQCPage* palette = zq::AsPage(m_Real->FindOpenPage(40));
    ASSERT_NE(palette, nullptr);
    // The palette stays open over page changes, as independent windows do.
    palette->SetIndependent(true);
    ZQCDisplayObjectList& objects = palette->GetPageContents()->GetPanels().First()->GetObjects();
    ASSERT_EQ(objects.GetCount(), 3);
    zqtest::EventRecorder buttons[3];
    std::int32_t i = 0;
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object), ++i)
        buttons[i].Watch(object, { zq::evt::on_enable_request, zq::evt::on_disable_request }, static_cast<std::int16_t>(zq::obj::SmallNavButton.Get()));
    const std::vector<std::string> enabled { "on_enable_request" };
    const std::vector<std::string> disabled { "on_disable_request" };

    Jump({ 20 });
    EXPECT_EQ(buttons[1].Take(), enabled) << "the start page is there to go back to";
    Jump({ 10 });
    EXPECT_EQ(buttons[1].Take(), enabled);

    ZQCBackAction back;
    ASSERT_TRUE(back.Fire());
    Settle();
    EXPECT_EQ(Pages(), (std::vector<std::int32_t> { 20, 40 })) << "links leave the palette open";
    EXPECT_EQ(buttons[1].Take(), std::vector<std::string>()) << "the start page is still there";
    ASSERT_TRUE(back.Fire());
    Settle();
    EXPECT_EQ(Pages(), (std::vector<std::int32_t> { 10, 40 }));
    EXPECT_EQ(buttons[1].Take(), disabled) << "nothing is left to go back to";
    ASSERT_TRUE(back.Fire());
    Settle();
    EXPECT_EQ(buttons[1].Take(), disabled) << "Back with an empty history says so again";
    EXPECT_EQ(buttons[0].Take(), std::vector<std::string>()) << "a button without the history flag hears nothing";
    EXPECT_EQ(buttons[2].Take(), std::vector<std::string>()) << "only the first history button hears";
}


// Options 15, 16 and 17 choose the palette at start from bitmaps 105, 104 and 103; 15 and 16 both
// on toggle all three and choose none.
TEST_F(TitleHistory, TheOptionsChooseThePaletteAtStart)
{
    auto colours = [](HPALETTE palette) {
        std::vector<std::uint32_t> entries(256);
        PALETTEENTRY entry[256] {};
        const UINT count = palette != nullptr ? GetPaletteEntries(palette, 0, 256, entry) : 0;
        for (UINT i = 0; i < count; ++i)
            entries[i] = entry[i].peRed | entry[i].peGreen << 8 | entry[i].peBlue << 16;
        return entries;
    };
    const std::vector<std::uint32_t> start = colours(m_Real->Palettes().GetCurrent());
    struct Case {
        const char* name;
        std::vector<int> optionsOn;
        int bitmap;
        std::vector<bool> statesAfter;
    };
    const Case cases[] = {
        { "option 16", { 16 }, 104, { true } },
        { "option 17 alone", { 17 }, 103, { true } },
        { "option 15 before 17", { 15, 17 }, 105, { true, true } },
        { "15 and 16 both on", { 15, 16, 17 }, 0, { false, false, false } },
    };
    // Each title writes its options' states when it goes; the cases are in an order that those
    // states keep.
    for (const Case& c : cases) {
        zq::writers::TitleDataSpec spec;
        for (const int option : c.optionsOn)
            spec.options.push_back({ option, true, 0 });
        const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
        const std::vector<std::uint32_t> before = colours(m_Real->Palettes().GetCurrent());
        ZQCTitleApp title;
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
        ASSERT_TRUE(title.LoadFromStore(reader)) << c.name;
        HPALETTE expected = c.bitmap != 0 ? CreatePaletteFromBitmapResource(c.bitmap) : nullptr;
        EXPECT_EQ(colours(m_Real->Palettes().GetCurrent()), expected != nullptr ? colours(expected) : before) << c.name;
        EXPECT_EQ(m_Real->Palettes().GetDefault(), m_Real->Palettes().GetCurrent()) << c.name;
        if (expected != nullptr)
            DeleteObject(expected);
        std::vector<bool> states;
        for (const int option : c.optionsOn)
            states.push_back(static_cast<bool>(title.GetOptions()->GetState(option)));
        EXPECT_EQ(states, c.statesAfter) << c.name;
    }
    EXPECT_NE(colours(m_Real->Palettes().GetCurrent()), start);
}

}
