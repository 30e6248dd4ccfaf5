// The hiding page and the navigation palette: their bindings around page changes, zooms, opened
// pages and closed windows. Showing and hiding a window sends messages whose handlers may close
// the page, so nothing of it is touched after the last ShowWindow of a notification unless it is
// found alive.
#include "pages/ZQCHidingPage.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "platform/win32/User.h"

namespace {

// PreNotify and PostNotify both ask this about the same remembered kind, so a window hidden by a
// page change is shown again after it. Changing the kinds here changes both sides together.
bool HidesOver(ZQCTypeId kind)
{
    // The palette's kind counts because the palette makes itself current after a page change, so
    // the next change can find it, not a base page, as the current page.
    return kind == zq::page::BASE_PAGE || kind == zq::page::NAVPALETTE_PAGE;
}

// A missing page or a page without contents gives NULL_PAGE, so callers can compare the result
// without a null test of their own.
ZQCTypeId KindOf(const zq::PageWindowBase* page)
{
    const zq::PageContentsBase* contents = page != nullptr ? page->GetPageContents() : nullptr;
    return contents != nullptr ? contents->GetPageKind() : zq::page::NULL_PAGE;
}

// Whether a magnifier page is open and not on its way out.
bool IsMagnifierOpen(ZQCEngine& engine)
{
    ZQCPageList& pages = engine.GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        // A magnifier still listed while it closes does not count; otherwise its own on_close
        // could leave the palette hidden.
        if (KindOf(page) == zq::page::MAG_PAGE && !zq::AsPage(page)->IsClosing())
            return true;
    }
    return false;
}

}

namespace zq {

void HidePageWindow(ZQCPage& page)
{
    // A stored handle can outlive its window, so a non-null one is still checked with IsWindow.
    if (HWND window = page.GetHwnd(); window != nullptr && IsWindow(window))
        ShowWindow(window, SW_HIDE);
}

void ShowPageWindow(ZQCPage& page)
{
    if (HWND window = page.GetHwnd(); window != nullptr && IsWindow(window))
        ShowWindow(window, SW_RESTORE);
}

// Pages that are closing are not skipped here, unlike in IsMagnifierOpen, so the result may be on
// its way out.
ZQCPage* FindOpenPageOfKind(ZQCTypeId kind)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    for (PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        const PageContentsBase* contents = page->GetPageContents();
        if (contents != nullptr && contents->GetPageKind() == kind)
            return AsPage(page);
    }
    return nullptr;
}

ZQCPage* FindNavPalettePage()
{
    return FindOpenPageOfKind(page::NAVPALETTE_PAGE);
}

}

ZQCHidingPage::~ZQCHidingPage()
{
    // Called here while the object is still a ZQCHidingPage: a virtual call made from a base
    // destructor would no longer reach this class's OnRetire.
    Retire();
}

void ZQCHidingPage::OnRetire()
{
    // The loop takes the addresses of the fields so that each field itself is cleared, not a copy
    // of it.
    for (ZQCBinding** binding : { &m_AfterChange, &m_BeforeChange, &m_BeforeZoom, &m_AfterZoom }) {
        Unbind(*binding);
        *binding = nullptr;
    }
    ZQCPopupPage::OnRetire();
}

ZQCBool ZQCHidingPage::Attach(zq::PageContentsBase* contents)
{
    if (!ZQCPopupPage::Attach(contents))
        return false;
    m_AfterChange = BindActionPost(this, zq::act::CHANGEPAGE, 0, nullptr);
    m_BeforeChange = BindActionPre(this, zq::act::CHANGEPAGE, 0, nullptr);
    m_BeforeZoom = BindActionPre(this, zq::act::ZOOM, 0, nullptr);
    m_AfterZoom = BindActionPost(this, zq::act::ZOOM, 0, nullptr);
    return true;
}

bool ZQCHidingPage::IsHidingBinding(const ZQCBinding* binding) const
{
    // Fields are null before Attach and after OnRetire, so without the null test a null binding
    // would match them.
    return binding != nullptr && (binding == m_AfterChange || binding == m_BeforeChange || binding == m_BeforeZoom || binding == m_AfterZoom);
}

void ZQCHidingPage::PreNotify(ZQCBinding* binding, ZQCObject*)
{
    if (binding == m_BeforeChange && binding != nullptr) {
        ZQCEngine* engine = GetEngine();
        zq::PageWindowBase* current = engine != nullptr ? engine->Pages().GetCurrentPage() : nullptr;
        if (current == nullptr) {
            // Without a current page the window hides, and shows again after the change.
            m_KindAtChange = zq::page::BASE_PAGE;
            zq::HidePageWindow(*this);
            return;
        }
        // The kind is stored before the window hides and is kept for PostNotify, since the current
        // page may differ by then. With a base page current the window hides and later shows; with
        // a magnifier current it stays and is only repainted.
        m_KindAtChange = KindOf(current);
        if (HidesOver(m_KindAtChange))
            zq::HidePageWindow(*this);
    } else if (binding == m_BeforeZoom && binding != nullptr) {
        zq::HidePageWindow(*this);
    }
}

void ZQCHidingPage::PostNotify(ZQCBinding* binding, ZQCObject*)
{
    if (binding == m_AfterChange && binding != nullptr) {
        if (HidesOver(m_KindAtChange))
            zq::ShowPageWindow(*this);
        else if (HWND window = GetHwnd(); window != nullptr && IsWindowVisible(window))
            // It stayed over the change: what shows of the pages beneath through its clear parts is
            // the new page now.
            InvalidateRect(window, nullptr, FALSE);
    } else if (binding == m_AfterZoom && binding != nullptr) {
        zq::ShowPageWindow(*this);
    }
}

ZQCNavPalettePage::~ZQCNavPalettePage()
{
    Retire();
}

void ZQCNavPalettePage::OnRetire()
{
    // The palette's own bindings go first, then the base removes the four it made.
    Unbind(m_AfterOpen);
    Unbind(m_AfterClose);
    m_AfterOpen = m_AfterClose = nullptr;
    ZQCHidingPage::OnRetire();
}

ZQCBool ZQCNavPalettePage::Attach(zq::PageContentsBase* contents)
{
    if (!ZQCHidingPage::Attach(contents))
        return false;
    m_AfterOpen = BindActionPost(this, zq::act::OPENPAGE, 0, nullptr);
    m_AfterClose = BindEventPost(this, zq::evt::on_close, 0, nullptr);
    ZQCEngine* engine = GetEngine();
    if (ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr)
        title->m_NavigatorPageKind = zq::page::NAVPALETTE_PAGE;
    return true;
}

void ZQCNavPalettePage::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr)
        return;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    if (IsHidingBinding(binding)) {
        ZQCHidingPage::PostNotify(binding, source);
        // Only the binding after CHANGEPAGE goes on to make the palette current; one after ZOOM is
        // finished once the window shows.
        if (IsDead() || binding != m_AfterChange)
            return;
        // The palette is made current before the event fires, so handlers of on_positionchange run
        // after that switch.
        engine->SetCurrentPage(this);
        FireEvent(zq::evt::on_positionchange, static_cast<std::int16_t>(zq::page::NAVPALETTE_PAGE.Get()));
        return;
    }
    if (binding == m_AfterOpen) {
        if (KindOf(engine->Pages().GetCurrentPage()) != zq::page::MAG_PAGE)
            return;
        m_HiddenForMagnifier = true;
        zq::HidePageWindow(*this);
        return;
    }
    // The flag keeps unrelated closes from showing the palette. With two magnifiers open, the
    // first close leaves it hidden because one is still found; the second shows it.
    if (binding == m_AfterClose && m_HiddenForMagnifier && !IsMagnifierOpen(*engine)) {
        // Cleared before the window shows, so a close notified during ShowWindow does not show it
        // a second time.
        m_HiddenForMagnifier = false;
        zq::ShowPageWindow(*this);
    }
}
