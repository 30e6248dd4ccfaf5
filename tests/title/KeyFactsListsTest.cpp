// The key-facts lists' data handlers: their records whole, cut short or hostile (counts, texts over
// 511 bytes, fewer end rows than items), item numbers out of range handed to their callbacks, the
// wrap lists' comparator, and what activating an item does to the title: a Link to the item's
// location that names its find site or entry, a page change to an index entry, a find site made
// current by a map entry.
#include "title/TitleListText.h"
#include "title/ZQCKeyFactsIndex.h"
#include "title/ZQCTitleApp.h"
#include "title/ZQCWrapListBoxData.h"

#include "actions/PageActions.h"
#include "foundation/Language.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCGroupCollage.h"
#include "pages/ZQCPage.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "tools/writers/KeyFactsWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zq::writers::IndexEntrySpec;
using zq::writers::WrapItemSpec;

const std::vector<WrapItemSpec> kWrapItems {
    { .text = "Coelophysis", .italic = true, .listId = 0, .item = 0, .value = 1 },
    { .text = "Ghost Ranch quarry", .listId = 1, .item = 0, .value = 2 },
    { .text = "Nowhere", .listId = 0, .item = 7, .value = 0 },
};
const std::vector<IndexEntrySpec> kIndexEntries {
    { .text = "Triassic", .heading = true, .pageId = 0, .key = "" },
    { .text = "Coelophysis", .pageId = 20, .key = "ghost ranch" },
    { .text = "Nowhere", .pageId = 30, .key = "atlantis" },
};

template <typename Handler>
ZQCBool ReadRecord(Handler& handler, const std::vector<std::uint8_t>& bytes, std::size_t length)
{
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(length));
    return handler.ReadFromStore(reader, nullptr);
}

TEST(KeyFactsLists, RecordsReadWholeAndRefuseDamage)
{
    const std::string longest(511, 'a');
    const std::string tooLong(512, 'a');
    struct Case {
        const char* name;
        std::vector<std::uint8_t> wrap;
        std::vector<std::uint8_t> index;
        bool reads;
        std::int32_t count;
    };
    const Case cases[] = {
        { "whole records", zq::writers::WrapListRecord(5, kWrapItems, { 2, 3, 5 }), zq::writers::IndexListRecord(5, 6, kIndexEntries, { 1, 3, 4 }),
            true, 3 },
        { "no items read no end rows", zq::writers::WrapListRecord(5, {}, {}), zq::writers::IndexListRecord(5, 6, {}, {}), true, 0 },
        { "a text of 511 bytes", zq::writers::WrapListRecord(5, { { .text = longest } }, { 9 }),
            zq::writers::IndexListRecord(5, 6, { { .text = longest } }, { 9 }), true, 1 },
        { "a text of 512 bytes", zq::writers::WrapListRecord(5, { { .text = tooLong } }, { 9 }),
            zq::writers::IndexListRecord(5, 6, { { .text = tooLong, .key = "k" } }, { 9 }), false, 0 },
        { "fewer end rows than items", zq::writers::WrapListRecord(5, kWrapItems, { 2, 3 }),
            zq::writers::IndexListRecord(5, 6, kIndexEntries, { 1, 3 }), false, 0 },
    };
    for (const Case& c : cases) {
        ZQCWrapListBoxData wrap;
        EXPECT_EQ(static_cast<bool>(ReadRecord(wrap, c.wrap, c.wrap.size())), c.reads) << c.name;
        EXPECT_EQ(wrap.GetData().GetCount(), c.count) << c.name;
        ZQCKeyFactsIndex index;
        EXPECT_EQ(static_cast<bool>(ReadRecord(index, c.index, c.index.size())), c.reads) << c.name;
        EXPECT_EQ(index.GetData().GetCount(), c.count) << c.name;
    }

    // The whole records hold what was written, the references before the items.
    ZQCWrapListBoxData wrap;
    ASSERT_TRUE(ReadRecord(wrap, cases[0].wrap, cases[0].wrap.size()));
    EXPECT_EQ(wrap.GetStyleId(), 5);
    ASSERT_NE(wrap.GetData().GetItem(0), nullptr);
    EXPECT_STREQ(wrap.GetData().GetItem(0)->m_Text.GetText(), "Coelophysis");
    EXPECT_TRUE(wrap.GetData().GetItem(0)->m_Italic);
    EXPECT_FALSE(wrap.GetData().GetItem(1)->m_Italic);
    EXPECT_EQ(wrap.GetData().GetLinkKey(1)->m_Set, 1);
    EXPECT_EQ(wrap.GetData().GetLinkKey(1)->m_Extra, 2);
    EXPECT_EQ(wrap.GetData().GetLinkKey(2)->m_Index, 7);
    ZQCKeyFactsIndex index;
    ASSERT_TRUE(ReadRecord(index, cases[0].index, cases[0].index.size()));
    ASSERT_NE(index.GetData().GetEntry(1), nullptr);
    EXPECT_TRUE(index.GetData().GetEntry(0)->m_IsHeading);
    EXPECT_STREQ(index.GetData().GetEntry(1)->m_Key.GetText(), "ghost ranch");
    EXPECT_EQ(index.GetData().GetEntry(2)->m_PageId, 30);
}

// Every prefix of a record fails cleanly, and a hostile count asks for no more than the bytes give.
TEST(KeyFactsLists, RecordsCutAnywhereOrWithHostileCountsFailCleanly)
{
    const std::vector<std::uint8_t> wrapRecord = zq::writers::WrapListRecord(5, kWrapItems, { 2, 3, 5 });
    const std::vector<std::uint8_t> indexRecord = zq::writers::IndexListRecord(5, 6, kIndexEntries, { 1, 3, 4 });
    for (std::size_t length = 0; length < wrapRecord.size(); ++length) {
        ZQCWrapListBoxData wrap;
        EXPECT_FALSE(ReadRecord(wrap, wrapRecord, length)) << "wrap list cut at " << length;
        EXPECT_EQ(wrap.GetData().GetCount(), 0);
    }
    for (std::size_t length = 0; length < indexRecord.size(); ++length) {
        ZQCKeyFactsIndex index;
        EXPECT_FALSE(ReadRecord(index, indexRecord, length)) << "index list cut at " << length;
        EXPECT_EQ(index.GetData().GetCount(), 0);
    }

    struct Case {
        const char* name;
        int count;
        bool reads;
    };
    const Case counts[] = { { "the largest count", 0x7FFF, false }, { "a negative count", -1, true } };
    for (const Case& c : counts) {
        zq::writers::BigEndianBytes wrapBytes;
        wrapBytes.Be16(5).Be16(c.count).Be32(0).Be16(0).Be32(0);
        ZQCWrapListBoxData wrap;
        EXPECT_EQ(static_cast<bool>(ReadRecord(wrap, wrapBytes.Get(), wrapBytes.Size())), c.reads) << c.name;
        EXPECT_EQ(wrap.GetData().GetCount(), 0) << c.name;
        zq::writers::BigEndianBytes indexBytes;
        indexBytes.Be16(5).Be16(6).Be16(c.count).Text("k").Text("t").Be32(1).Bool(false);
        ZQCKeyFactsIndex index;
        EXPECT_EQ(static_cast<bool>(ReadRecord(index, indexBytes.Get(), indexBytes.Size())), c.reads) << c.name;
        EXPECT_EQ(index.GetData().GetCount(), 0) << c.name;
    }
}

// Item numbers outside the list are no item to every callback; end rows outside the list stay
// within the stored rows.
TEST(KeyFactsLists, ItemsOutOfRangeAreNoItem)
{
    const std::vector<std::uint8_t> wrapRecord = zq::writers::WrapListRecord(5, kWrapItems, { 2, 3, 5 });
    const std::vector<std::uint8_t> indexRecord = zq::writers::IndexListRecord(5, 6, kIndexEntries, { 1, 3, 4 });
    ZQCWrapListBoxData wrap;
    ASSERT_TRUE(ReadRecord(wrap, wrapRecord, wrapRecord.size()));
    ZQCVideoWrapListBoxData video;
    ASSERT_TRUE(ReadRecord(video, wrapRecord, wrapRecord.size()));
    ZQCKeyFactsIndex index;
    ASSERT_TRUE(ReadRecord(index, indexRecord, indexRecord.size()));
    ZQCMapIndex map;
    ASSERT_TRUE(ReadRecord(map, indexRecord, indexRecord.size()));
    ZQCOffscreenSlate slate(100, 20);
    for (ZQCCollageData* handler : std::initializer_list<ZQCCollageData*> { &wrap, &video, &index, &map }) {
        for (const std::int32_t item : { -1, 3, 12, -40000 }) {
            ZQCCollageCursor cursor(handler, item);
            EXPECT_FALSE(cursor.Activate(0)) << item;
            EXPECT_FALSE(cursor.DrawItem(ZQCRect(0, 0, 100, 20), &slate, true)) << item;
            EXPECT_STREQ(cursor.GetItemName().GetText() != nullptr ? cursor.GetItemName().GetText() : "", "") << item;
            cursor.SetItemCursor();
        }
        EXPECT_EQ(handler->ItemEnd(-1), 0);
        EXPECT_EQ(handler->ItemEnd(12), handler->ItemEnd(2)) << "past the last item: the last end row";
    }
    // Rows are found by the end rows: item i covers the rows from the end row before it.
    (void)wrap.Character(nullptr);
    EXPECT_EQ(wrap.GetCount(), 3);
    EXPECT_EQ(wrap.ItemAtCell(0), 0);
    EXPECT_EQ(wrap.ItemAtCell(2), 1);
    EXPECT_EQ(wrap.ItemAtCell(4), 2);
    EXPECT_EQ(wrap.ItemAtCell(5), -1) << "below the last item";
    EXPECT_GE(wrap.GetRowHeight(), 1) << "a missing style still gives rows a height";
}

TEST(KeyFactsLists, WrapListsCompareByCollationExceptUnderLanguage1041)
{
    zq::test::ProgramFolder folder;
    for (const char* country : { "jp", "FR" }) {
        folder.ReadSettings(std::string("Country=") + country + "\n");
        SelectLanguage();
        const bool unordered = GetLanguageId() == 1041;
        EXPECT_LT(ZQCWrapListBoxData::CompareItems("a", "b"), 0) << country;
        EXPECT_EQ(ZQCWrapListBoxData::CompareItems("b", "a") < 0, unordered) << country;
        EXPECT_EQ(ZQCWrapListBoxData::CompareItems("same", "same") == -1, unordered) << country;
    }
    EXPECT_EQ(ZQCKeyFactsIndex::CompareItems("a", "b"), 0) << "index lists keep their stored order";
}

// A title whose link table, find sites and styles the lists use: link list 0 is the site list and
// list 1 the entry list; pages 20 and 30 are where their items lead.
class KeyFactsTitle : public zqtest::PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 10 };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = 7, .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 100, .height = 80 } } },
        };
        Records records(41);
        for (const int page : { 10, 20, 30 })
            records[static_cast<std::size_t>(page)] = zqtest::PageRecord(7, { { .record = zqtest::PanelRecord(1, {}) } });
        // Page 40 shows an index list of the entries, as a collage reads it.
        zq::writers::BigEndianBytes collage;
        zqtest::AppendBaseRecord(collage, { .id = 5, .rect = ZQCRect(0, 0, 100, 80) });
        collage.Colour(10, 20, 30).Be32(0).Text("KFData").Text("KFRegular").Bytes(zq::writers::IndexListRecord(5, 5, kIndexEntries, { 1, 3, 4 }));
        records[40] = zqtest::PageRecord(7, { { .record = zqtest::PanelOfObjects(1, { { zq::obj::Collage.Get(), collage.Get() } }) } });
        // Pages 41, 42 and 43 show the same list under an index, a video and a key-facts group.
        records.resize(44);
        const int groups[] = { zq::obj::IndexGroupCollage.Get(), zq::obj::VideoGroupCollage.Get(), zq::obj::KFGroupCollage.Get() };
        for (int page = 41; page <= 43; ++page) {
            zq::writers::BigEndianBytes group;
            zqtest::AppendBaseRecord(group, { .id = 6, .rect = ZQCRect(0, 0, 100, 80), .zOrder = 10 });
            // The collage and no edit box, scroll bar, members or position partner.
            group.Be16(1).Be16(5).Be16(0).Be16(0).Be16(0).Be16(0);
            records[static_cast<std::size_t>(page)] = zqtest::PageRecord(7, { { .record = zqtest::PanelOfObjects(1,
                { { zq::obj::Collage.Get(), collage.Get() }, { groups[page - 41], group.Get() } }) } });
        }
        m_Title = new ZQCTitleApp;
        ASSERT_TRUE(Bring(library, records, "LogErrors=1\n", {}, { "page" }, m_Title)) << Log();
        OpenFirstPage();

        zq::writers::TitleDataSpec spec;
        spec.characterStyles = { zq::writers::CharacterStyleSpec {} };
        zq::writers::ParagraphStyleSpec paragraph;
        paragraph.id = 5;
        spec.paragraphStyles = { paragraph };
        spec.findSites = { { .name = "Petrified Forest" }, { .name = "Ghost Ranch" } };
        spec.linkSets = { { { 0, { { 20, 0 } } } }, { { 0, { { 30, 0 } } } } };
        spec.siteListId = 0;
        spec.entryListId = 1;
        const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(block.size()));
        ASSERT_TRUE(m_Title->LoadFromStore(reader));
    }
    static void Settle()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
            DispatchMessageA(&message);
    }
    std::int32_t BasePage() { return m_Real->GetFirstOpenPage() != nullptr ? m_Real->GetFirstOpenPage()->GetPageId() : -1; }

    ZQCTitleApp* m_Title { nullptr };
};

TEST_F(KeyFactsTitle, WrapListItemsFollowTheirLinksAndNameTheirSiteOrEntry)
{
    const std::vector<std::uint8_t> record = zq::writers::WrapListRecord(5, kWrapItems, { 2, 3, 5 });
    ZQCWrapListBoxData main;
    ASSERT_TRUE(ReadRecord(main, record, record.size()));
    ASSERT_TRUE(main.Character(nullptr));
    EXPECT_EQ(Log().find("style specified was not defined"), std::string::npos) << Log();

    // An item whose reference names no location changes nothing.
    EXPECT_FALSE(ZQCCollageCursor(&main, 2).Activate(0));
    Settle();
    EXPECT_EQ(BasePage(), 10);
    EXPECT_EQ(m_Title->GetLastIndexItem(), -1);

    // A site-list item: the link goes to page 20 and the site of its value is current.
    EXPECT_TRUE(ZQCCollageCursor(&main, 0).Activate(0));
    Settle();
    EXPECT_EQ(BasePage(), 20);
    EXPECT_EQ(m_Title->GetLastIndexItem(), 0);
    ASSERT_NE(m_Title->GetCurrentEntry(), nullptr);
    EXPECT_STREQ(m_Title->GetCurrentEntry()->m_Name.GetText(), "Ghost Ranch");

    // An entry-list item: no site, the entry number is its value.
    EXPECT_TRUE(ZQCCollageCursor(&main, 1).Activate(0));
    Settle();
    EXPECT_EQ(BasePage(), 30);
    EXPECT_EQ(m_Title->GetLastIndexItem(), 1);
    EXPECT_EQ(m_Title->GetCurrentEntry(), nullptr);
    EXPECT_EQ(m_Title->GetCurrentEntryNumber(), 2);

    // A video list remembers its own item and names nothing.
    ZQCVideoWrapListBoxData video;
    ASSERT_TRUE(ReadRecord(video, record, record.size()));
    EXPECT_TRUE(ZQCCollageCursor(&video, 0).Activate(0));
    Settle();
    EXPECT_EQ(BasePage(), 20);
    EXPECT_EQ(m_Title->GetLastVideoItem(), 0);
    EXPECT_EQ(m_Title->GetLastIndexItem(), 1);
    EXPECT_EQ(m_Title->GetCurrentEntryNumber(), 2);
}

TEST_F(KeyFactsTitle, IndexEntriesChangeThePageOrMakeTheirSiteCurrent)
{
    const std::vector<std::uint8_t> record = zq::writers::IndexListRecord(5, 9, kIndexEntries, { 1, 3, 4 });
    ZQCKeyFactsIndex index;
    ASSERT_TRUE(ReadRecord(index, record, record.size()));
    ASSERT_TRUE(index.Character(nullptr));
    EXPECT_NE(Log().find("ZQCKeyFactsIndex::Heading Character style specified was not defined"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("ZQCKeyFactsIndex::Character style"), std::string::npos) << Log();

    EXPECT_FALSE(ZQCCollageCursor(&index, 0).Activate(0)) << "a heading";
    Settle();
    EXPECT_EQ(BasePage(), 10);
    EXPECT_TRUE(ZQCCollageCursor(&index, 1).Activate(0));
    Settle();
    EXPECT_EQ(BasePage(), 20);

    ZQCMapIndex map;
    ASSERT_TRUE(ReadRecord(map, record, record.size()));
    EXPECT_FALSE(ZQCCollageCursor(&map, 0).Activate(0)) << "a heading";
    EXPECT_EQ(m_Title->GetCurrentEntry(), nullptr);
    EXPECT_TRUE(ZQCCollageCursor(&map, 1).Activate(0));
    ASSERT_NE(m_Title->GetCurrentEntry(), nullptr) << "site names match without regard to case";
    EXPECT_STREQ(m_Title->GetCurrentEntry()->m_Name.GetText(), "Ghost Ranch");
    EXPECT_TRUE(ZQCCollageCursor(&map, 2).Activate(0));
    EXPECT_EQ(m_Title->GetCurrentEntry(), nullptr) << "a key that names no site leaves none current";
    Settle();
    EXPECT_EQ(BasePage(), 20) << "map entries change no page";
}

// The collage that names "KFData" makes the handler, which gives its layout the style's row height
// and its rows; a double click on the selected entry changes to its page.
TEST_F(KeyFactsTitle, AnIndexListReadByItsCollageLaysOutItsRowsAndOpensAnEntry)
{
    ZQCPageChangeAction change;
    ASSERT_TRUE(change.SetParameters(40, 0, nullptr));
    ASSERT_TRUE(change.Fire());
    Settle();
    ASSERT_EQ(BasePage(), 40) << Log();
    ZQCPanel* panel = zq::AsPage(m_Real->GetFirstOpenPage())->FindPanel(1);
    ASSERT_NE(panel, nullptr);
    auto* collage = dynamic_cast<ZQCCollage*>(panel->FindObjectById(5));
    ASSERT_NE(collage, nullptr) << Log();
    auto* index = dynamic_cast<ZQCKeyFactsIndex*>(collage->GetDataHandler());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(collage->GetStyleHandler()->GetCellSize(), index->GetRowHeight());
    EXPECT_GT(index->GetRowHeight(), 1);
    EXPECT_EQ(collage->GetCellCount(), 4);

    // A remembered item outside the list is no item; one inside is selected.
    for (const std::int32_t outside : { -1, 3, 12 }) {
        zq::ShowListItem(collage, outside);
        EXPECT_EQ(collage->GetSelectedItem(), -1) << outside;
    }
    zq::ShowListItem(collage, 1);
    EXPECT_EQ(collage->GetSelectedItem(), 1);
    EXPECT_TRUE(collage->OnDoubleClick(collage->GetRect().TopLeft()));
    Settle();
    EXPECT_EQ(BasePage(), 20);
}

// A group of the title's lists brings its list back, as its page opens, to the item the title
// remembers for its kind; an item outside the list, and the key-facts list's own selection on a
// fresh page, bring nothing back.
TEST_F(KeyFactsTitle, TitleGroupsBringTheirListBackToTheRememberedItem)
{
    struct Case {
        int page;
        std::int32_t lastIndex;
        std::int32_t lastVideo;
        std::int32_t selected;
    };
    const Case cases[] = {
        { 41, 2, -1, 2 }, { 41, 12, 1, -1 }, { 41, -1, 1, -1 },
        { 42, 0, 1, 1 }, { 42, 1, 3, -1 },
        { 43, 2, 2, -1 },
    };
    for (const Case& c : cases) {
        m_Title->SetLastIndexItem(c.lastIndex);
        m_Title->SetLastVideoItem(c.lastVideo);
        // Each case opens its page afresh, from another one.
        for (const int page : { 10, c.page }) {
            ZQCPageChangeAction change;
            ASSERT_TRUE(change.SetParameters(page, 0, nullptr));
            ASSERT_TRUE(change.Fire());
            Settle();
        }
        ASSERT_EQ(BasePage(), c.page) << Log();
        ZQCPanel* panel = zq::AsPage(m_Real->GetFirstOpenPage())->FindPanel(1);
        ASSERT_NE(panel, nullptr);
        auto* collage = dynamic_cast<ZQCCollage*>(panel->FindObjectById(5));
        ASSERT_NE(collage, nullptr) << Log();
        EXPECT_EQ(collage->GetSelectedItem(), c.selected) << "page " << c.page << ", index " << c.lastIndex << ", video " << c.lastVideo;
        EXPECT_NE(dynamic_cast<ZQCGroupCollage*>(panel->FindObjectById(6)), nullptr);
    }
}

}
