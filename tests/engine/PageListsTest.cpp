// The engine's page lists: open windows found by page id, window, template, contents and identity
// (windows without contents never match an id), every panel of every open page asked about its
// close flag, and clearing, which deletes the open windows only and forgets current and previous.
#include "engine/PageLists.h"
#include "tests/support/EnginePageStubs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zqtest::StubPage;
using zqtest::StubPageContents;
using zqtest::StubPanel;

// Counts the windows deleted.
class CountedPage : public StubPage {
public:
    // The counter is held by reference and written in the destructor, so it must outlive the
    // window. The tests declare it before the lists that own windows.
    explicit CountedPage(int& deleted) : m_Deleted(deleted) { }
    ~CountedPage() override { ++m_Deleted; }
    int& m_Deleted;
};

// A window showing page pageId of the template, with panelCount panels.
CountedPage* MakePage(int& deleted, std::int32_t pageId, std::int32_t templateId, HWND window = nullptr, int panelCount = 0)
{
    // The window comes back as a plain pointer that the caller must hand over, usually to
    // AddOpenPage, while keeping a copy to compare with.
    auto* page = new CountedPage(deleted);
    auto* contents = new StubPageContents;
    contents->m_PageId = pageId;
    contents->m_TemplateId = templateId;
    // The panels are added before the contents are attached, so the window never shows a
    // half-filled page.
    for (int i = 0; i < panelCount; ++i)
        EXPECT_TRUE(contents->m_Panels.Append(std::make_unique<StubPanel>()));
    EXPECT_TRUE(page->Attach(contents));
    page->m_Window = window;
    return page;
}

int CloseFlagUpdates(zq::PageWindowBase& page)
{
    // Adds up the counters of the panels: three panels asked once each give 3. The window must
    // have contents, and its panels must be those made by MakePage, or the cast below does not
    // hold.
    int updates = 0;
    ZQCList& panels = page.GetPageContents()->GetPanels();
    for (ZQCObject* panel = panels.First(); panel != nullptr; panel = panels.Next(panel))
        updates += static_cast<StubPanel*>(panel)->m_CloseFlagUpdates;
    return updates;
}

TEST(PageLists, OpenWindowsAreFoundByIdWindowTemplateAndContents)
{
    int deleted = 0;
    // Any value that is not null will do, because the handle only has to be told apart from the
    // windows that have none.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    zq::PageLists lists;
    CountedPage* first = MakePage(deleted, 1, 5, window);
    CountedPage* second = MakePage(deleted, 2, 6);
    // This window has no contents and no handle. It is added between the other two, so each search
    // for the second window has to get past it.
    auto* empty = new CountedPage(deleted);
    ASSERT_TRUE(lists.AddOpenPage(std::unique_ptr<zq::PageWindowBase>(first)));
    ASSERT_TRUE(lists.AddOpenPage(std::unique_ptr<zq::PageWindowBase>(empty)));
    ASSERT_TRUE(lists.AddOpenPage(std::unique_ptr<zq::PageWindowBase>(second)));

    EXPECT_EQ(lists.FindOpenPage(2), second);
    EXPECT_EQ(lists.FindOpenPage(-1), nullptr) << "a window without contents answers -1 but shows no page";
    EXPECT_EQ(lists.FindOpenPageByWindow(window), first);
    EXPECT_EQ(lists.FindOpenPageByWindow(nullptr), nullptr) << "the windows without one are not found by null";
    EXPECT_EQ(lists.FindPageOfTemplate(6), second);
    EXPECT_EQ(lists.FindPageOfTemplate(7), nullptr);
    // Contents are found by identity: the second window's own object is answered, while the
    // stranger, which no window shows, and null are not.
    EXPECT_EQ(lists.FindShownContents(second->GetPageContents()), second->GetPageContents());
    StubPageContents stranger;
    EXPECT_EQ(lists.FindShownContents(&stranger), nullptr);
    EXPECT_EQ(lists.FindShownContents(nullptr), nullptr);
    EXPECT_EQ(lists.FindOpenPageObject(empty), empty);
    EXPECT_EQ(lists.FindOpenPageObject(&stranger), nullptr);
    EXPECT_EQ(lists.GetTopPage(), first) << "a first window without a window handle has no child on top";
    // None of the searches may delete a window they return or pass over.
    EXPECT_EQ(deleted, 0);
}

TEST(PageLists, EveryPanelOfEveryOpenPageDecidesItsCloseFlagOnce)
{
    int deleted = 0;
    zq::PageLists lists;
    CountedPage* first = MakePage(deleted, 1, 5, nullptr, 3);
    CountedPage* second = MakePage(deleted, 2, 5, nullptr, 2);
    EXPECT_TRUE(lists.AddOpenPage(std::unique_ptr<zq::PageWindowBase>(first)));
    // A window without contents has no panels to ask. It stands in the middle, so the walk must
    // step over it and still reach the two panels of the last window.
    EXPECT_TRUE(lists.AddOpenPage(std::make_unique<CountedPage>(deleted)));
    EXPECT_TRUE(lists.AddOpenPage(std::unique_ptr<zq::PageWindowBase>(second)));
    lists.UpdatePanelCloseFlags();
    EXPECT_EQ(CloseFlagUpdates(*first), 3);
    EXPECT_EQ(CloseFlagUpdates(*second), 2);
}

TEST(PageLists, ClearingDeletesTheOpenWindowsOnlyAndForgetsCurrentAndPrevious)
{
    int deleted = 0;
    zq::PageLists lists;
    CountedPage* first = MakePage(deleted, 1, 5);
    CountedPage* second = MakePage(deleted, 2, 5);
    // This window lives on the stack and is destroyed at the end of the test, so the lists must
    // not delete it.
    CountedPage kept(deleted);
    EXPECT_TRUE(lists.AddOpenPage(std::unique_ptr<zq::PageWindowBase>(first)));
    EXPECT_TRUE(lists.AddOpenPage(std::unique_ptr<zq::PageWindowBase>(second)));
    EXPECT_TRUE(lists.GetKeptPages().Append(&kept));
    // The second window is now open, pending and previous at once, yet it may be deleted only
    // once.
    EXPECT_TRUE(lists.GetPendingPages().Append(second));
    lists.SetCurrentPage(first);
    lists.SetPreviousPage(second);

    // Forgetting clears the pointer to this window but leaves the window open; it is one of the
    // two counted as deleted at the end.
    lists.Forget(first);
    EXPECT_EQ(lists.GetCurrentPage(), nullptr);
    EXPECT_EQ(lists.GetPreviousPage(), second) << "only the window forgotten";
    // Set again so that RemoveAll has both a current and a previous window to forget. Both are
    // deleted by it, so the pointers must not be left behind.
    lists.SetCurrentPage(first);

    lists.RemoveAll();
    EXPECT_EQ(deleted, 2) << "the kept window is not the lists'";
    EXPECT_EQ(lists.CountOpenPages(), 0);
    EXPECT_TRUE(lists.GetKeptPages().IsEmpty());
    EXPECT_TRUE(lists.GetPendingPages().IsEmpty());
    EXPECT_EQ(lists.GetCurrentPage(), nullptr);
    EXPECT_EQ(lists.GetPreviousPage(), nullptr);
}

}
