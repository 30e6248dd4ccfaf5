// Page contents: a page without a record, or whose record lies outside the store's data, is
// reported and not built while the others open; the copy text ends with a zero byte and is read
// once; and events reach the handlers of the current page's template, found by its id.
#include "engine/Factories.h"
#include "tests/support/PageBench.h"

#include <cstring>
#include <memory>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace page_contents_tests {
namespace {

constexpr int kHomeTemplate = 7;
constexpr int kPopupTemplate = 8;
constexpr int kMissingTemplate = 99;

enum PageId { Home, Text, NoText, ShortText, NoRecord, OutsideTheData, MissingTemplate };

class PageContents : public PageBench {
protected:
    // Developer mode reads the copy text from the program's folder.
    bool BringStore()
    {
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        StoreBytes handlers;
        handlers.Handler(zq::evt::on_click, { 5 });
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 10, .height = 10 } }, .handlerCount = 1,
                .handlers = handlers.Bytes() },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate },
        };
        const Records records { PageRecord(kHomeTemplate, {}, 3, 5), PageRecord(kPopupTemplate, {}, 3, 5), PageRecord(kPopupTemplate, {}, 0, 0),
            PageRecord(kPopupTemplate, {}, 100, 4), std::nullopt, PageRecord(kPopupTemplate), PageRecord(kMissingTemplate) };
        m_Folder.Write("copytext.dat", std::string("xxxHello\0zz", 11));
        return Bring(library, records, "LogErrors=1\nDeveloper=1\n", { { OutsideTheData, 0x100000 } });
    }
};

TEST_F(PageContents, APageWithoutARecordOrWithOneOutsideTheDataIsReportedAndOthersOpen)
{
    ASSERT_TRUE(BringStore()) << Log();
    struct Case {
        const char* name;
        PageId page;
        bool opens;
        const char* logged;
    };
    const Case cases[] = {
        { "no record", NoRecord, false, "[1039]: No data is available for change page\n" },
        { "an offset past the data", OutsideTheData, false, "[1039]: No data is available for change page\n" },
        { "a record of its own", Text, true, "" },
    };
    for (const Case& c : cases) {
        m_Folder.Write("error.log", "");
        EXPECT_EQ(static_cast<bool>(m_Real->OpenPageById(c.page, 0, true)), c.opens) << c.name;
        EXPECT_EQ(Log(), c.logged) << c.name;
    }
}

TEST_F(PageContents, CopyTextEndsWithAZeroByteAndIsReadOnce)
{
    ASSERT_TRUE(BringStore()) << Log();
    for (const PageId page : { Text, NoText, ShortText })
        ASSERT_TRUE(m_Real->OpenPageById(page, 0, true)) << page;
    CopyTextBlock& text = Page(Text)->GetPageContents()->GetCopyText();
    const char* loaded = text.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded, "Hello");
    m_Folder.Write("copytext.dat", std::string("xxxWorld\0zz", 11));
    EXPECT_EQ(text.Load(), loaded) << "a loaded text is kept";
    EXPECT_STREQ(text.Load(), "Hello");

    ASSERT_NE(Page(NoText)->GetPageContents()->GetCopyText().Load(), nullptr);
    EXPECT_STREQ(Page(NoText)->GetPageContents()->GetCopyText().Load(), "") << "a length of 0 is the empty text";

    CopyTextBlock& late = Page(ShortText)->GetPageContents()->GetCopyText();
    EXPECT_EQ(late.Load(), nullptr) << "the file ends before the text";
    m_Folder.Write("copytext.dat", std::string(100, ' ') + "abcd");
    ASSERT_NE(late.Load(), nullptr) << "the next call tries again";
    EXPECT_STREQ(late.Load(), "abcd");
    EXPECT_EQ(Log(), "");
}

TEST_F(PageContents, EventsReachTheCurrentPagesTemplateHandlersFoundByItsId)
{
    ASSERT_TRUE(BringStore()) << Log();
    PanelOf(1)->FireEvent(zq::evt::on_click, 0);
    PumpSteps();
    EXPECT_EQ(g_Trace, std::vector<std::string> { "run 5" });

    // Contents whose template the library lacks, shown by the current page: the library says so
    // when they load and again when an event looks for the template's handlers.
    m_Folder.Write("error.log", "");
    auto* contents = static_cast<ZQCPageContents*>(NewPageContents().release());
    ASSERT_TRUE(contents->Load(MissingTemplate));
    EXPECT_EQ(contents->GetPageKind(), zq::page::NULL_PAGE);
    zq::PageWindowBase* window = CreatePage(zq::page::POPUP_PAGE).release();
    ASSERT_TRUE(window->Attach(contents));
    ASSERT_TRUE(m_Real->AddOpenPage(std::unique_ptr<zq::PageWindowBase>(window)));
    m_Real->SetCurrentPage(window);
    PanelOf(1)->FireEvent(zq::evt::on_click, 0);
    EXPECT_EQ(Log(), "[1013]: Couldn't find template definition '99'\n[1013]: Couldn't find template definition '99'\n");
}

}
}
}
