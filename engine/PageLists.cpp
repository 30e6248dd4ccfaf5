// Finding page windows in the engine's lists, and the lists' clearing. None of the lookups sends a
// message, so the lists are walked with their cursors.
#include "engine/PageLists.h"

#include "platform/win32/User.h"

namespace zq {

// Searches the open page windows from the first entry onwards and answers the first match, so of
// two windows showing the same page the earlier one wins. GetTopPage builds on the lookup by
// window handle. The current and previous windows are plain pointers kept beside the lists:
// RemoveOpenPage itself does not touch them, while Forget and RemoveAll clear them.
PageLists::PageLists()
{
}

PageWindowBase* PageLists::FindOpenPage(std::int32_t pageId)
{
    for (PageWindowBase* page = m_OpenPages.First(); page != nullptr; page = m_OpenPages.Next(page)) {
        // An open window can be without contents, and its page id counts only while it has some.
        if (page->GetPageContents() != nullptr && page->GetPageId() == pageId)
            return page;
    }
    return nullptr;
}

PageWindowBase* PageLists::FindOpenPageByWindow(HWND window)
{
    // A page window's own handle can be null, so a null argument would otherwise match such a
    // page.
    if (window == nullptr)
        return nullptr;
    for (PageWindowBase* page = m_OpenPages.First(); page != nullptr; page = m_OpenPages.Next(page)) {
        if (page->GetHwnd() == window)
            return page;
    }
    return nullptr;
}

PageWindowBase* PageLists::FindPageOfTemplate(std::int32_t templateId)
{
    for (PageWindowBase* page = m_OpenPages.First(); page != nullptr; page = m_OpenPages.Next(page)) {
        if (page->GetPageContents() != nullptr && page->GetPageContents()->GetTemplateId() == templateId)
            return page;
    }
    return nullptr;
}

PageContentsBase* PageLists::FindShownContents(const ZQCEventObject* contents)
{
    if (contents == nullptr)
        return nullptr;
    for (PageWindowBase* page = m_OpenPages.First(); page != nullptr; page = m_OpenPages.Next(page)) {
        if (page->GetPageContents() == contents)
            return page->GetPageContents();
    }
    return nullptr;
}

// The argument is only compared by address, so it may be an object that is no page window at all;
// null matches nothing.
PageWindowBase* PageLists::FindOpenPageObject(const ZQCEventObject* page)
{
    for (PageWindowBase* open = m_OpenPages.First(); open != nullptr; open = m_OpenPages.Next(open)) {
        if (open == page)
            return open;
    }
    return nullptr;
}

PageWindowBase* PageLists::GetTopPage()
{
    PageWindowBase* first = m_OpenPages.First();
    if (first == nullptr)
        return nullptr;
    // GetTopWindow given null answers the topmost window of the desktop instead of a child, so it
    // is asked only with a real handle.
    HWND top = first->GetHwnd() != nullptr ? GetTopWindow(first->GetHwnd()) : nullptr;
    return top == nullptr ? first : FindOpenPageByWindow(top);
}

PageWindowBase* PageLists::SetCurrentPage(PageWindowBase* page)
{
    PageWindowBase* previous = m_CurrentPage;
    m_CurrentPage = page;
    return previous;
}

void PageLists::Forget(const PageWindowBase* page)
{
    if (page == nullptr)
        return;
    // Both pointers are tested separately because one window can be the current and the previous
    // one at once.
    if (m_CurrentPage == page)
        m_CurrentPage = nullptr;
    if (m_PreviousPage == page)
        m_PreviousPage = nullptr;
}

void PageLists::UpdatePanelCloseFlags()
{
    for (PageWindowBase* page = m_OpenPages.First(); page != nullptr; page = m_OpenPages.Next(page)) {
        PageContentsBase* contents = page->GetPageContents();
        if (contents == nullptr)
            continue;
        ZQCList& panels = contents->GetPanels();
        for (ZQCObject* panel = panels.First(); panel != nullptr; panel = panels.Next(panel))
            (void)static_cast<PanelBase*>(panel)->UpdatePageCloseIfClicked();
    }
}

void PageLists::RemoveAll()
{
    m_OpenPages.RemoveAllPages();
    m_KeptPages.RemoveAll();
    m_PendingPages.RemoveAll();
    // Cleared last, so a value set while the lists were being emptied does not survive.
    m_CurrentPage = m_PreviousPage = nullptr;
}

}
