// The engine's page windows: the open ones in the order they were opened (owned), those kept aside
// and those waiting to be handed to the next pop-up as its owner (neither owned), the current and
// the previous page window, how deep nested closing of child pages has gone, and whether pages are
// being closed.
#pragma once

#include "engine/PageBases.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <concepts>
#include <cstdint>
#include <memory>

namespace zq {

class PageLists {
public:
    // The kept pages are not owned.
    PageLists();
    PageLists(const PageLists&) = delete;
    PageLists& operator=(const PageLists&) = delete;

    ZQCPageList& GetOpenPages() { return m_OpenPages; }
    PageWindowBase* GetFirstOpenPage() { return m_OpenPages.First(); }
    std::int32_t CountOpenPages() const { return m_OpenPages.GetCount(); }
    // Appends the window, which the open pages own from then on; false, with the window still the
    // caller's, when no node can be allocated.
    template <std::derived_from<PageWindowBase> T>
    ZQCBool AddOpenPage(std::unique_ptr<T>&& page) { return m_OpenPages.Append(std::move(page)); }
    // Takes the window out of the open pages by the page list's removal rules and deletes it.
    ZQCBool RemoveOpenPage(PageWindowBase* page) { return m_OpenPages.Remove(page); }
    ZQCBool ContainsPage(const PageWindowBase* page) const { return m_OpenPages.Contains(page); }
    // The first open window showing the page id, or null.
    PageWindowBase* FindOpenPage(std::int32_t pageId);
    // The first open window with the window handle, or null.
    PageWindowBase* FindOpenPageByWindow(HWND window);
    // The first open window showing a page of the template, or null.
    PageWindowBase* FindPageOfTemplate(std::int32_t templateId);
    // The contents an open window shows when they are the object given, else null.
    PageContentsBase* FindShownContents(const ZQCEventObject* contents);
    // The open window that is the object given, or null.
    PageWindowBase* FindOpenPageObject(const ZQCEventObject* page);
    // The open window that is the topmost child of the first open window's window, or the first
    // open window when it has no child; null when the top child is no open window.
    PageWindowBase* GetTopPage();

    ZQCRefList& GetKeptPages() { return m_KeptPages; }
    ZQCPendingPageList& GetPendingPages() { return m_PendingPages; }

    PageWindowBase* GetCurrentPage() const { return m_CurrentPage; }
    // Sets the current page window and answers the previous one.
    PageWindowBase* SetCurrentPage(PageWindowBase* page);
    PageWindowBase* GetPreviousPage() const { return m_PreviousPage; }
    void SetPreviousPage(PageWindowBase* page) { m_PreviousPage = page; }
    // Forgets the window as the current or the previous one.
    void Forget(const PageWindowBase* page);

    std::int32_t GetChildCloseDepth() const { return m_ChildCloseDepth; }
    void RaiseChildCloseDepth() { ++m_ChildCloseDepth; }
    void LowerChildCloseDepth()
    {
        if (m_ChildCloseDepth > 0)
            --m_ChildCloseDepth;
    }
    ZQCBool IsClosingPages() const { return m_ClosingPages; }
    void SetClosingPages(ZQCBool closing) { m_ClosingPages = closing; }

    // Lets every panel of every open page decide again whether a click outside closes its page.
    void UpdatePanelCloseFlags();
    // Removes every open window by the list's removal rules, then empties the kept and pending
    // lists and forgets the current and the previous window.
    void RemoveAll();

private:
    ZQCPageList m_OpenPages;
    ZQCRefList m_KeptPages;
    ZQCPendingPageList m_PendingPages;
    PageWindowBase* m_CurrentPage { nullptr };
    PageWindowBase* m_PreviousPage { nullptr };
    std::int32_t m_ChildCloseDepth { 0 };
    ZQCBool m_ClosingPages;
};

}
