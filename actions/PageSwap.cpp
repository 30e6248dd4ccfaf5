// Choosing the window a page goes to and moving panels between page contents.
#include "actions/PageSwap.h"

#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"

#include <memory>

namespace {

// Hands a panel to a list that owns what it holds; false, the panel going with the call, when no
// node can be had.
bool AppendOwned(ZQCPanelList& list, std::unique_ptr<ZQCPanel> panel)
{
    return static_cast<bool>(list.Append(std::move(panel)));
}

}

namespace zq {

bool WindowHoldsPanel(ZQCEngine& engine, ZQCPage* window, ZQCPanel* panel)
{
    // The order of the tests matters: the window pointer may be stale, so it is dereferenced only
    // after the engine has found it among its pages.
    return engine.ContainsPage(window) && window->GetPageContents() != nullptr && window->GetPageContents()->GetPanels().Contains(panel);
}

PanelsHeldForTurns::PanelsHeldForTurns(ZQCEngine& engine, ZQCPage* window, const std::vector<ZQCPanel*>& panels)
    : m_Engine(engine)
    , m_Window(window)
    , m_Panels(panels)
{
    HoldAll(true);
}

PanelsHeldForTurns::~PanelsHeldForTurns()
{
    HoldAll(false);
}

void PanelsHeldForTurns::HoldAll(bool held)
{
    // The list is read through a reference and each panel is tested anew, so the destructor's pass
    // skips panels that have left the window since the constructor held them.
    for (ZQCPanel* panel : m_Panels)
        if (WindowHoldsPanel(m_Engine, m_Window, panel))
            panel->HoldForChange(held);
}

void DetachPanel(ZQCPanelList& list, ZQCPanel* panel)
{
    (void)list.Release(panel);
}

void ReleasePanels(ZQCPanelList& list)
{
    list.ReleaseAll();
}

// The window must already have contents, since their panel list is read without a test.
void ShowContentsWithPanels(ZQCPage& window, std::unique_ptr<ZQCPageContents> contents, std::vector<ZQCPanel*>& newPanels)
{
    ZQCPanelList& fresh = contents->GetPanels();
    // From here the new contents' own panels are reachable only through pointers the caller took
    // beforehand.
    ReleasePanels(fresh);
    ZQCPanelList& old = window.GetPageContents()->GetPanels();
    // Each panel leaves the old list before the new one owns it, so two lists never own it at
    // once. Taking the first and appending keeps the order: A, B stay A, B, and a new C follows
    // them.
    while (ZQCPanel* panel = old.First()) {
        DetachPanel(old, panel);
        (void)AppendOwned(fresh, std::unique_ptr<ZQCPanel>(panel));
    }
    zq::Dispose(std::unique_ptr<ZQCEventObject>(window.SetPageContents(contents.release())));
    ZQCPanelList& panels = window.GetPageContents()->GetPanels();
    std::vector<ZQCPanel*> attached;
    for (ZQCPanel* panel : newPanels) {
        panel->SetWindow(&window);
        if (AppendOwned(panels, std::unique_ptr<ZQCPanel>(panel)))
            attached.push_back(panel);
    }
    // A panel that could not be appended is already deleted, so the swap rids the caller's list of
    // its pointer.
    newPanels.swap(attached);
}

ZQCTypeId PageKindOf(PageWindowBase* page)
{
    const PageContentsBase* contents = page != nullptr ? page->GetPageContents() : nullptr;
    return contents != nullptr ? contents->GetPageKind() : ZQCTypeId();
}

ZQCPage* ChooseWindowOfKind(ZQCEngine& engine, ZQCTypeId kind)
{
    PageWindowBase* only = nullptr;
    int count = 0;
    ZQCPageList& pages = engine.GetOpenPages();
    for (PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        if (PageKindOf(page) == kind) {
            only = page;
            ++count;
        }
    }
    // With two matches the count is 2 and the last one found is dropped: the focus window decides.
    if (count != 1) {
        only = engine.GetFocusWindow();
        if (only == nullptr)
            return nullptr;
        if (!(PageKindOf(only) == kind)) {
            OhNoItsAnError(zq::msg::kTemplateMissing, "");
            return nullptr;
        }
    }
    return AsPage(only);
}

}
