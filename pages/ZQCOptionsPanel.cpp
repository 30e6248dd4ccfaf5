// The options panel and the picture of the open pages it has the title's options take.
#include "pages/ZQCOptionsPanel.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCTitleAppBase.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCWindowSlate.h"
#include "pages/ZQCPage.h"

namespace {

// Whether the page is of one of the kinds the title leaves out of its pictures and captures.
bool IsReservedKind(const ZQCTitleAppBase& title, const zq::PageWindowBase& window)
{
    const zq::PageContentsBase* contents = window.GetPageContents();
    if (contents == nullptr)
        return false;
    const ZQCTypeId kind = contents->GetPageKind();
    return (title.m_NavigatorPageKind.Get() != 0 && kind == title.m_NavigatorPageKind)
        || (title.m_TourPageKind.Get() != 0 && kind == title.m_TourPageKind);
}

// The topmost open page window not of a reserved kind, or none.
zq::PageWindowBase* TopmostUnreservedPage(ZQCEngine& engine, const ZQCTitleAppBase& title)
{
    ZQCPageList& pages = engine.GetOpenPages();
    for (zq::PageWindowBase* window = pages.Last(); window != nullptr; window = pages.Prev(window))
        if (!IsReservedKind(title, *window))
            return window;
    return nullptr;
}

}

namespace zq {

ZQCOptionSet* FindTitleOptions()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    return title != nullptr ? title->GetOptions() : nullptr;
}

void TakeOptionsSnapshot(ZQCOptionSet& options)
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    ZQCPage* first = engine != nullptr ? AsPage(engine->GetFirstOpenPage()) : nullptr;
    if (title == nullptr || first == nullptr || first->GetHwnd() == nullptr)
        return;
    ZQCWindowSlate screen(first->GetHwnd(), 0, 0);
    const ZQCRect whole = screen.GetLogicalRectCopy();
    if (whole.IsEmpty())
        return;
    ZQCOffscreenSlate picture(whole.Width(), whole.Height());
    if (picture.GetDC() == nullptr)
        return;
    // Painting sends no messages, but the list is walked by index all the same: a page that
    // leaves meanwhile ends the walk rather than a cursor.
    ZQCPageList& pages = engine->GetOpenPages();
    for (std::int32_t index = 0; index < pages.GetCount(); ++index) {
        ZQCPage* page = AsPage(pages.GetAt(index));
        if (page == nullptr || IsReservedKind(*title, *page))
            continue;
        const ZQCPoint place = page->MapPointTo(*first);
        const ZQCSize size = page->ComputeSize();
        const ZQCPoint origin = picture.GetOrigin();
        (void)picture.OffsetOrigin(-origin.m_X, -origin.m_Y);
        picture.SetLogicalRect(place.m_X, place.m_Y, place.m_X + size.m_Width, place.m_Y + size.m_Height);
        (void)picture.OffsetOrigin(-place.m_X, -place.m_Y);
        (void)page->Paint(&picture);
    }
    // The slate hands its own picture over; the options own it from then on.
    const ZQCDibBitmap bitmap = picture.GetBitmap();
    picture.AttachBitmap(bitmap);
    options.SetSnapshot(bitmap);
}

}

ZQCOptionsPanel::ZQCOptionsPanel()
{
    ZQCOptionSet* options = zq::FindTitleOptions();
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    if (options == nullptr || title == nullptr)
        return;
    zq::TakeOptionsSnapshot(*options);
    // The states are remembered, not restored: the options screen starts from what is set now.
    options->SaveAll();
    options->SetUnderPage(TopmostUnreservedPage(*engine, *title));
}

ZQCOptionsPanel::~ZQCOptionsPanel()
{
    Retire();
}

void ZQCOptionsPanel::OnRetire()
{
    if (ZQCOptionSet* options = zq::FindTitleOptions())
        options->ReleaseSnapshot();
    ZQCDisplay::OnRetire();
}

ZQCBool ZQCOptionsPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    return ZQCPanel::ReadFromStore(reader, contents);
}

ZQCBool ZQCOptionsPanel::Open()
{
    zq::DispatchScope dispatch;
    const ZQCBool opened = ZQCDisplay::Open();
    if (IsDead())
        return false;
    if (opened) {
        if (ZQCOptionSet* options = zq::FindTitleOptions())
            options->SetOptionsPage(m_PageWindow);
    }
    return opened;
}

ZQCBool ZQCOptionsPanel::LoadResources()
{
    zq::DispatchScope dispatch;
    const ZQCBool loaded = ZQCDisplay::LoadResources();
    if (IsDead())
        return false;
    if (loaded && m_PageWindow != nullptr) {
        if (ZQCOptionSet* options = zq::FindTitleOptions())
            options->SetOptionsPage(m_PageWindow);
    }
    return loaded;
}

ZQCBool ZQCOptionsPanel::OnMouseDown(const ZQCPoint& point)
{
    if (m_PageCloseIfClicked)
        return true;
    return ZQCDisplay::OnMouseDown(point);
}
