// The page window base: contents, panels, painting, input, focus, capture, child windows and
// leaving the engine's open pages. Any call into a panel or another window may close this one,
// so after each the window asks whether it was closed meanwhile.
#include "pages/ZQCPage.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/ZQCWindowSlate.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

ZQCPage::ZQCPage()
{
}

ZQCPage::~ZQCPage()
{
    Retire();
}

void ZQCPage::OnRetire()
{
    zq::Dispose(std::unique_ptr<ZQCEventObject>(std::exchange(m_Contents, nullptr)));
    m_FocusPanel = m_CapturePanel = m_HoverPanel = nullptr;
    // No window may go on naming this one as its owner: its children, and any open or kept
    // window (independent children were moved to the kept list with their owner kept).
    for (ZQCObject* child = m_ChildWindows.First(); child != nullptr; child = m_ChildWindows.Next(child))
        static_cast<ZQCPage*>(child)->m_Owner = nullptr;
    if (ZQCEngine* engine = GetEngine()) {
        ZQCPageList& open = engine->GetOpenPages();
        for (zq::PageWindowBase* page = open.First(); page != nullptr; page = open.Next(page)) {
            if (page->GetOwner() == this)
                page->SetOwner(nullptr);
        }
        ZQCRefList& kept = engine->GetKeptPages();
        for (ZQCObject* item = kept.First(); item != nullptr; item = kept.Next(item)) {
            auto* page = static_cast<zq::PageWindowBase*>(item);
            if (page->GetOwner() == this)
                page->SetOwner(nullptr);
        }
    }
    zq::PageWindowBase::OnRetire();
}

void ZQCPage::GetDirectory(ZQCString& directory)
{
    if (m_Contents != nullptr)
        directory = m_Contents->GetFolder();
    else
        directory = "";
}

HDC ZQCPage::GetDC()
{
    return m_Hwnd != nullptr && IsWindow(m_Hwnd) ? ::GetDC(m_Hwnd) : nullptr;
}

ZQCBool ZQCPage::ReleaseDC(HDC dc)
{
    return ::ReleaseDC(m_Hwnd, dc) == 1;
}

ZQCSlate* ZQCPage::CreateSlate()
{
    if (m_Hwnd == nullptr || !IsWindow(m_Hwnd))
        return nullptr;
    std::unique_ptr<ZQCWindowSlate> slate = zq::MakeNoThrow<ZQCWindowSlate>(m_Hwnd, 0, 0);
    if (slate == nullptr)
        return nullptr;
    (void)slate->OffsetOrigin(0, -GetCaptionHeight());
    // Lent to the caller, who gives it back through ReleaseSlate.
    return slate.release();
}

ZQCBool ZQCPage::ReleaseSlate(ZQCSlate* slate)
{
    // A slate given back is the page's again, and goes.
    const std::unique_ptr<ZQCSlate> returned(slate);
    return true;
}

std::int32_t ZQCPage::GetPageId() const
{
    return m_Contents != nullptr ? m_Contents->GetPageId() : -1;
}

ZQCString ZQCPage::GetPageName() const
{
    return m_Contents != nullptr ? m_Contents->GetName() : ZQCString();
}

ZQCBool ZQCPage::Attach(zq::PageContentsBase* contents)
{
    if (contents == nullptr || m_Contents != nullptr)
        return false;
    m_Contents = zq::AsPageContents(contents);
    return true;
}

void ZQCPage::SetOwner(zq::PageWindowBase* owner)
{
    m_Owner = zq::AsPage(owner);
}

void ZQCPage::AddChildWindow(zq::PageWindowBase* child)
{
    // A child this page cannot list would not close with it: the shortage is reported.
    if (child != nullptr && child != this && !m_ChildWindows.Append(child))
        OhNoItsAnError(zq::msg::kLowOnMemory);
}

ZQCBool ZQCPage::RemoveChildWindow(zq::PageWindowBase* child)
{
    return child != nullptr && m_ChildWindows.Remove(child);
}

ZQCBool ZQCPage::HasChildWindow(const zq::PageWindowBase* child) const
{
    return child != nullptr && m_ChildWindows.FindNode(child) != nullptr;
}

ZQCBool ZQCPage::HasCloseIfClickedChild()
{
    for (ZQCObject* child = m_ChildWindows.First(); child != nullptr; child = m_ChildWindows.Next(child)) {
        if (static_cast<ZQCPage*>(child)->ClosesWhenClickedOff())
            return true;
    }
    return false;
}

ZQCBool ZQCPage::Reparent(ZQCPage* owner)
{
    SetOwner(owner);
    return true;
}

ZQCBool ZQCPage::AdoptWaitingWindow(ZQCPage* waiting)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || waiting == nullptr || waiting == this || !engine->ContainsPage(waiting))
        return false;
    // A window this page cannot list stays in the kept list, told as low memory: in neither list it
    // would stay open for good.
    if (!HasChildWindow(waiting)) {
        AddChildWindow(waiting);
        if (!HasChildWindow(waiting))
            return false;
    }
    (void)engine->GetKeptPages().Remove(waiting);
    ZQCPage* previousOwner = waiting->GetOwner();
    if (previousOwner != nullptr && previousOwner != this && engine->ContainsPage(previousOwner))
        (void)previousOwner->RemoveChildWindow(waiting);
    return waiting->Reparent(this);
}

void ZQCPage::LeaveOpenPages()
{
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr) {
        // Kept and pending windows are only ever open windows, whatever their flags.
        (void)engine->GetKeptPages().Remove(this);
        (void)engine->GetPendingPages().Remove(this);
    }
    ZQCPage* owner = m_Owner;
    if (owner != nullptr) {
        (void)owner->RemoveChildWindow(this);
        if (!FollowsNewPopups() && engine != nullptr && engine->ContainsPage(owner)) {
            // The windows waiting for the next pop-up that this one owns pass to its owner. Each
            // re-parenting makes a window, and its messages may close pages, which stay whole until
            // the hand-over ends: the waiting windows are taken from a copy of the list and each is
            // looked for again before it moves.
            zq::DispatchScope dispatch;
            std::vector<zq::PageWindowBase*> waiting;
            ZQCPendingPageList& pending = engine->GetPendingPages();
            for (zq::PageWindowBase* window = pending.First(); window != nullptr; window = pending.Next(window))
                if (window->GetOwner() == this)
                    waiting.push_back(window);
            for (zq::PageWindowBase* window : waiting) {
                if (IsDead() || owner->IsDead())
                    break;
                if (!pending.Contains(window) || window->GetOwner() != this)
                    continue;
                (void)RemoveChildWindow(window);
                (void)owner->AdoptWaitingWindow(zq::AsPage(window));
            }
            if (IsDead())
                return;
        }
    }
    MarkClosing();
    if (m_CapturePanel != nullptr) {
        ReleaseCapturePanel();
        if (engine != nullptr && engine->GetCaptureObject() == this)
            engine->ReleaseCaptureObject();
    }
}

ZQCPageContents* ZQCPage::SetPageContents(ZQCPageContents* contents)
{
    ZQCPageContents* previous = m_Contents;
    m_Contents = contents;
    if (contents != nullptr) {
        ZQCPanelList& panels = contents->GetPanels();
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel))
            panel->SetPageContents(contents);
    }
    m_HoverPanel = nullptr;
    return previous;
}

ZQCBool ZQCPage::LoadPanels()
{
    if (m_Contents == nullptr)
        return true;
    ZQCPanelList& panels = m_Contents->GetPanels();
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
        panel->SetWindow(this);
        if (!panel->LoadResources() || IsDead())
            return false;
        if (!panels.Contains(panel))
            return false;
    }
    return true;
}

ZQCPanel* ZQCPage::FindPanel(std::int32_t definitionId)
{
    return m_Contents != nullptr ? zq::AsPanel(m_Contents->FindPanelByDefinition(definitionId)) : nullptr;
}

ZQCPanel* ZQCPage::PanelAfter(const ZQCPanel& panel) const
{
    if (m_Contents == nullptr)
        return nullptr;
    ZQCPanelList& panels = m_Contents->GetPanels();
    ZQCPanel* own = panels.First();
    while (own != nullptr && own != &panel)
        own = panels.Next(own);
    return own != nullptr ? panels.Next(own) : nullptr;
}

ZQCRect ZQCPage::UncoveredPart(const ZQCPanel& panel, const ZQCRect& rect)
{
    if (m_Contents == nullptr)
        return rect;
    ZQCPanelList& panels = m_Contents->GetPanels();
    ZQCRect part = rect;
    for (ZQCPanel* later = PanelAfter(panel); later != nullptr && !part.IsEmpty(); later = panels.Next(later)) {
        ZQCRect covered = later->GetRect();
        covered.Offset(0, GetCaptionHeight());
        covered.Intersect(part);
        if (covered.IsEmpty())
            continue;
        // What remains beside the covered part: the bands above and below it, the parts left and
        // right of it.
        const ZQCRect pieces[] {
            ZQCRect(part.m_Left, part.m_Top, part.m_Right, covered.m_Top),
            ZQCRect(part.m_Left, covered.m_Bottom, part.m_Right, part.m_Bottom),
            ZQCRect(part.m_Left, part.m_Top, covered.m_Left, part.m_Bottom),
            ZQCRect(covered.m_Right, part.m_Top, part.m_Right, part.m_Bottom),
        };
        ZQCRect largest;
        for (const ZQCRect& piece : pieces) {
            if (!piece.IsEmpty() && (largest.IsEmpty() || piece.Width() * piece.Height() > largest.Width() * largest.Height()))
                largest = piece;
        }
        part = largest;
    }
    return part;
}

void ZQCPage::ShapeUnderLaterPanels(const ZQCPanel& panel, HWND child)
{
    RECT placed {};
    if (m_Contents == nullptr || m_Hwnd == nullptr || !GetWindowRect(child, &placed))
        return;
    // The child's corner in client coordinates; the region takes the child's own.
    POINT corner { placed.left, placed.top };
    ScreenToClient(m_Hwnd, &corner);
    const RECT whole { 0, 0, placed.right - placed.left, placed.bottom - placed.top };
    ZQCPanelList& panels = m_Contents->GetPanels();
    HRGN shape = nullptr;
    for (ZQCPanel* later = PanelAfter(panel); later != nullptr; later = panels.Next(later)) {
        const ZQCRect area = later->GetRect();
        RECT covered { area.m_Left - corner.x, area.m_Top + GetCaptionHeight() - corner.y, area.m_Right - corner.x,
            area.m_Bottom + GetCaptionHeight() - corner.y };
        if (!IntersectRect(&covered, &covered, &whole))
            continue;
        if (shape == nullptr)
            shape = CreateRectRgn(whole.left, whole.top, whole.right, whole.bottom);
        HRGN cut = CreateRectRgn(covered.left, covered.top, covered.right, covered.bottom);
        if (shape != nullptr && cut != nullptr)
            (void)CombineRgn(shape, shape, cut, RGN_DIFF);
        if (cut != nullptr)
            DeleteObject(cut);
    }
    // The window owns a region it takes; one it refuses stays here.
    if (SetWindowRgn(child, shape, TRUE) == 0 && shape != nullptr)
        DeleteObject(shape);
}

ZQCPanel* ZQCPage::PanelAtPoint(const ZQCPoint& point)
{
    if (m_Contents == nullptr)
        return nullptr;
    const ZQCPoint inPanels(point.m_X, point.m_Y - GetCaptionHeight());
    ZQCPanelList& panels = m_Contents->GetPanels();
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
        if (panel->ContainsPoint(inPanels))
            return panel;
    }
    return nullptr;
}

ZQCSize ZQCPage::ComputeSize()
{
    if (m_Contents == nullptr)
        return ZQCSize();
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    if (const ZQCTemplateDefinition* definition = library != nullptr ? library->FindTemplate(m_Contents->GetTemplateId()) : nullptr) {
        if (definition->m_PageSize.m_Width != 0 || definition->m_PageSize.m_Height != 0)
            return definition->m_PageSize;
    }
    ZQCPanelList& panels = m_Contents->GetPanels();
    if (panels.GetCount() == 1) {
        ZQCPanel* only = panels.First();
        const ZQCSize size = only->GetContentSize();
        const ZQCRect rect = only->GetRect();
        only->SetRect(ZQCRect(rect.m_Left, rect.m_Top, rect.m_Left + size.m_Width, rect.m_Top + size.m_Height));
        return size;
    }
    int right = 0;
    int bottom = 0;
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
        right = std::max<int>(right, panel->GetRect().m_Right);
        bottom = std::max<int>(bottom, panel->GetRect().m_Bottom);
    }
    return ZQCSize(right, bottom);
}

ZQCBool ZQCPage::Open()
{
    if (m_Contents != nullptr) {
        ZQCPanelList& panels = m_Contents->GetPanels();
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
            if (!panel->Open())
                return false;
            if (IsDead())
                return false;
        }
    }
    if (ZQCEngine* engine = GetEngine())
        engine->UpdatePointer();
    return true;
}

ZQCBool ZQCPage::FreeResources()
{
    if (m_Contents == nullptr)
        return true;
    ZQCPanelList& panels = m_Contents->GetPanels();
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
        (void)panel->FreeResources();
        if (IsDead() || m_Contents == nullptr)
            break;
    }
    return true;
}

ZQCBool ZQCPage::DrawFrame() { return true; }
std::int32_t ZQCPage::GetCaptionHeight() { return 0; }
ZQCBool ZQCPage::Resize(HWND) { return true; }
int ZQCPage::HitTestFrame(POINT) { return 0; }

ZQCPoint ZQCPage::GetPagePosition()
{
    return m_Contents != nullptr ? m_Contents->GetPosition() : ZQCPoint();
}

ZQCPoint ZQCPage::MapPointTo(const ZQCPage& other)
{
    POINT origin {};
    ClientToScreen(m_Hwnd, &origin);
    ScreenToClient(other.m_Hwnd, &origin);
    return ZQCPoint(origin.x, origin.y);
}

void ZQCPage::ComputeWindowRect(const ZQCSize&, ZQCRect& rect)
{
    rect.SetEmpty();
}

ZQCBool ZQCPage::Refresh()
{
    return Paint(nullptr);
}

ZQCBool ZQCPage::RefreshAfterFirstShowing(Opening opening)
{
    zq::DispatchScope dispatch;
    if (!OpenOnFirstShowing(opening))
        return false;
    if (IsDead())
        return true;
    return ZQCPage::Refresh();
}

ZQCBool ZQCPage::OpenOnFirstShowing(Opening opening)
{
    if (!m_FirstShow)
        return true;
    m_FirstShow = false;
    ZQCEngine* engine = GetEngine();
    const auto self = static_cast<zq::PageWindowBase*>(this);
    if (engine == nullptr || !engine->PostUserMessage(reinterpret_cast<LPARAM>(self)))
        return false;
    if (opening == Opening::AtOnce && !m_Creating)
        engine->DispatchWaitingUserMessage();
    return true;
}

ZQCBool ZQCPage::Paint(ZQCSlate* slate)
{
    return PaintPanels(slate, true);
}

ZQCBool ZQCPage::PaintPanels(ZQCSlate* slate, ZQCBool offscreen)
{
    ZQCRect update;
    if (slate != nullptr) {
        update = slate->GetLogicalRectCopy();
    } else {
        if (m_Hwnd == nullptr)
            return true;
        // Validating at once: the panels draw through slates of their own, and the window is not
        // asked to paint this area again.
        PAINTSTRUCT paint {};
        BeginPaint(m_Hwnd, &paint);
        EndPaint(m_Hwnd, &paint);
        update = paint.rcPaint;
    }
    if (update.IsEmpty())
        return true;
    // The slate stands in client coordinates; the walk is the one PaintInto makes.
    return PaintInto(slate, update, offscreen);
}

ZQCBool ZQCPage::PaintInto(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen)
{
    if (m_Contents == nullptr)
        return true;
    return PaintPanelsFrom(m_Contents->GetPanels().First(), slate, rect, offscreen);
}

bool ZQCPage::PaintsOver(const ZQCPanel& panel, const ZQCRect& area)
{
    return !panel.IsHeldForChange() && !panel.IsClosing() && panel.GetRect().Intersects(area);
}

ZQCPanel* ZQCPage::FirstPanelOver(const ZQCPanel& panel, const ZQCRect& area) const
{
    if (m_Contents == nullptr || m_WalkedPanel == &panel)
        return nullptr;
    ZQCPanelList& panels = m_Contents->GetPanels();
    for (ZQCPanel* later = PanelAfter(panel); later != nullptr; later = panels.Next(later))
        if (PaintsOver(*later, area))
            return later;
    return nullptr;
}

ZQCBool ZQCPage::PaintPanelsAbove(const ZQCPanel& panel, const ZQCRect& rect)
{
    ZQCRect update = rect;
    update.Offset(0, -GetCaptionHeight());
    // Most rectangles meet no later panel: those make no slate.
    ZQCPanel* first = FirstPanelOver(panel, update);
    if (first == nullptr)
        return true;
    // A later panel's paint may close the page: the page and its panels stay whole until the
    // slate is back.
    zq::DispatchScope dispatch;
    ZQCSlate* slate = CreateSlate();
    if (slate == nullptr)
        return true;
    const HPALETTE previous = slate->SetPalette(::GetCurrentPalette(), true);
    // The window's slate draws in the panels' coordinates of the window, each panel through an
    // image of its part, or clipped to it when it paints straight onto the window.
    const ZQCBool result = PaintPanelsOver(first, *slate, update, ZQCSize(), Composition::ThroughImages);
    slate->SetPalette(previous, true);
    if (IsDead()) {
        // A page taken out meanwhile may no longer reach its window: the slate goes here.
        const std::unique_ptr<ZQCSlate> returned(slate);
        return result;
    }
    (void)ReleaseSlate(slate);
    return result;
}

ZQCBool ZQCPage::PaintPanelsAboveInto(const ZQCPanel& panel, ZQCSlate& slate, const ZQCRect& area)
{
    // The slate's points are the panels' coordinates of the window less the panel's place, which
    // its scroll position moves.
    const ZQCRect place = panel.GetRect();
    const ZQCSize scroll = panel.GetScrollPosition();
    const ZQCSize base(scroll.m_Width - place.m_Left, scroll.m_Height - place.m_Top);
    ZQCRect update = area;
    update.Offset(-base.m_Width, -base.m_Height);
    ZQCPanel* first = FirstPanelOver(panel, update);
    if (first == nullptr)
        return true;
    zq::DispatchScope dispatch;
    return PaintPanelsOver(first, slate, update, base, Composition::Straight);
}

ZQCBool ZQCPage::PaintPanelsOver(ZQCPanel* first, ZQCSlate& slate, const ZQCRect& update, const ZQCSize& base, Composition composition)
{
    const bool throughImages = composition == Composition::ThroughImages;
    // A paint that goes straight onto a window despite the image asked for is clipped to the
    // panel's part, as a panel's own slate of the window clips it.
    const bool clip = throughImages && ForceScreenPaint() != 0;
    const ZQCPanel* outerWalked = m_WalkedPanel;
    ZQCPanelList& panels = m_Contents->GetPanels();
    for (ZQCPanel* later = first; later != nullptr; later = panels.Next(later)) {
        if (!PaintsOver(*later, update))
            continue;
        const ZQCRect place = later->GetRect();
        const ZQCSize scroll = later->GetScrollPosition();
        // The later panel's content coordinates, from the slate's.
        const int dx = scroll.m_Width - place.m_Left - base.m_Width;
        const int dy = scroll.m_Height - place.m_Top - base.m_Height;
        ZQCRect part = update;
        part.Intersect(place);
        part.Offset(scroll.m_Width - place.m_Left, scroll.m_Height - place.m_Top);
        (void)slate.OffsetOrigin(dx, dy);
        if (clip)
            (void)slate.SetClipRect(part);
        m_WalkedPanel = later;
        const ZQCBool painted = later->Paint(&slate, &part, throughImages);
        m_WalkedPanel = outerWalked;
        (void)slate.OffsetOrigin(-dx, -dy);
        if (!painted)
            return false;
        // A page taken out meanwhile ends the repaint: its list names no next panel.
        if (IsDead())
            return true;
    }
    return true;
}

ZQCBool ZQCPage::PaintPanelsFrom(ZQCPanel* first, ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen)
{
    ZQCRect update = rect;
    update.Offset(0, -GetCaptionHeight());
    // A panel painted in its turn leaves the panels after it to this walk; an inner walk (a paint
    // the effect of a transition lets through) names its own panel and gives the outer one back.
    const ZQCPanel* outerWalked = m_WalkedPanel;
    ZQCPanelList& panels = m_Contents->GetPanels();
    for (ZQCPanel* panel = first; panel != nullptr; panel = panels.Next(panel)) {
        const ZQCRect area = panel->GetRect();
        // A panel a change holds for its turn shows first through its own paint, with its
        // transition: a repaint of the window meanwhile (the part a shrinking window gave up)
        // leaves it alone.
        if (!area.Intersects(update) || panel->IsHeldForChange())
            continue;
        const ZQCSize scroll = panel->GetScrollPosition();
        ZQCRect clip = update;
        clip.Intersect(area);
        clip.Offset(-area.m_Left, -area.m_Top);
        clip.Offset(scroll.m_Width, scroll.m_Height);
        if (slate != nullptr) {
            (void)slate->OffsetOrigin(-area.m_Left, -area.m_Top);
            (void)slate->OffsetOrigin(scroll.m_Width, scroll.m_Height);
        }
        m_WalkedPanel = panel;
        const ZQCBool painted = panel->Paint(slate, &clip, offscreen);
        m_WalkedPanel = outerWalked;
        if (slate != nullptr) {
            (void)slate->OffsetOrigin(-scroll.m_Width, -scroll.m_Height);
            (void)slate->OffsetOrigin(area.m_Left, area.m_Top);
        }
        if (!painted)
            return false;
        // A panel taken out meanwhile ends the walk: its list names no next one.
        if (IsDead())
            return true;
    }
    return true;
}

ZQCBool ZQCPage::OnMouseDown(const ZQCPoint& point)
{
    // Input comes to the page from outside: what it closes or removes is freed once the
    // outermost such call has returned.
    zq::DispatchScope dispatch;
    RoutePressOrRelease(point, &ZQCPanel::OnMouseDown);
    return true;
}

ZQCBool ZQCPage::OnMouseUp(const ZQCPoint& point)
{
    zq::DispatchScope dispatch;
    RoutePressOrRelease(point, &ZQCPanel::OnMouseUp);
    return true;
}

void ZQCPage::RoutePressOrRelease(const ZQCPoint& point, ZQCBool (ZQCPanel::*handle)(const ZQCPoint&))
{
    if (m_CapturePanel != nullptr) {
        (void)(m_CapturePanel->*handle)(point);
        return;
    }
    // The panels see a fully painted window before they react.
    if (m_Hwnd != nullptr && GetUpdateRect(m_Hwnd, nullptr, FALSE))
        UpdateWindow(m_Hwnd);
    if (IsDead())
        return;
    if (ZQCPanel* panel = PanelAtPoint(point))
        (void)(panel->*handle)(point);
}

ZQCBool ZQCPage::OnMouseDoubleClick(const ZQCPoint& point)
{
    zq::DispatchScope dispatch;
    if (ZQCPanel* panel = PanelAtPoint(point))
        (void)panel->OnMouseDoubleClick(point);
    return true;
}

ZQCBool ZQCPage::OnMouseMove(const ZQCPoint& point)
{
    zq::DispatchScope dispatch;
    if (m_CapturePanel != nullptr) {
        (void)m_CapturePanel->OnMouseMove(point);
        return true;
    }
    ZQCPanel* panel = PanelAtPoint(point);
    if (panel == nullptr) {
        // The hover panel is kept: it hears the mouse leave when another panel is entered.
        if (ZQCEngine* engine = GetEngine())
            engine->SetCursorByName("Arrow");
        return true;
    }
    if (panel != m_HoverPanel) {
        ZQCPanel* previous = m_HoverPanel;
        m_HoverPanel = panel;
        if (previous != nullptr && m_Contents != nullptr && m_Contents->GetPanels().Contains(previous)) {
            (void)previous->OnMouseLeave();
            if (IsDead() || panel->IsDead())
                return true;
        }
        (void)panel->OnMouseEnter();
        if (IsDead() || panel->IsDead())
            return true;
    }
    (void)panel->OnMouseMove(point);
    return true;
}

ZQCBool ZQCPage::OnMouseLeave()
{
    zq::DispatchScope dispatch;
    ZQCPanel* hover = m_HoverPanel;
    m_HoverPanel = nullptr;
    if (hover != nullptr && m_Contents != nullptr && m_Contents->GetPanels().Contains(hover))
        (void)hover->OnMouseLeave();
    return true;
}

ZQCBool ZQCPage::AskPanelAtPoint(const ZQCPoint& point)
{
    ZQCPanel* panel = PanelAtPoint(point);
    return panel != nullptr && panel->AcceptsPoint(point);
}

ZQCBool ZQCPage::OnKey(const ZQCKeyMessage& key)
{
    zq::DispatchScope dispatch;
    if (ZQCPanel* single = m_FocusPanel != nullptr ? m_FocusPanel : m_CapturePanel) {
        (void)single->OnKey(key);
        return true;
    }
    if (m_Contents == nullptr)
        return true;
    // Every panel gets the key: panels always answer that they took it.
    ZQCPanelList& panels = m_Contents->GetPanels();
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
        (void)panel->OnKey(key);
        if (IsDead() || m_Contents == nullptr)
            break;
    }
    return true;
}

ZQCDisplayObject* ZQCPage::SetFocusObject(ZQCDisplayObject* object)
{
    ZQCDisplayObject* previous = GetFocusObject();
    if (previous != nullptr && previous != object) {
        previous->LoseFocus();
        if (IsDead())
            return previous;
    }
    ZQCPanel* panel = object != nullptr ? object->GetOwner() : nullptr;
    m_FocusPanel = panel;
    if (panel != nullptr)
        panel->SetFocusObject(object);
    // A fresh focus message every time, even when the window has the focus already.
    HWND window = m_Hwnd;
    SetFocus(nullptr);
    if (!IsDead() && IsWindow(window))
        SetFocus(window);
    return previous;
}

ZQCDisplayObject* ZQCPage::GetFocusObject() const
{
    return m_FocusPanel != nullptr ? m_FocusPanel->GetFocusObject() : nullptr;
}

void ZQCPage::ClearFocusObject()
{
    if (m_FocusPanel != nullptr)
        m_FocusPanel->SetFocusObject(nullptr);
    m_FocusPanel = nullptr;
    SetFocus(nullptr);
}

void ZQCPage::SetCapturePanel(ZQCPanel* panel)
{
    m_CapturePanel = panel;
    if (ZQCEngine* engine = GetEngine())
        engine->SetCaptureObject(this);
    SetCapture(m_Hwnd);
}

void ZQCPage::ReleaseCapturePanel()
{
    ZQCPanel* panel = m_CapturePanel;
    m_CapturePanel = nullptr;
    if (panel == nullptr)
        return;
    if (m_Closing)
        panel->ClearCaptureObject();
    else
        panel->LoseCaptureObject();
}

void ZQCPage::ForgetPanel(const ZQCPanel* panel)
{
    for (ZQCPanel** slot : { &m_FocusPanel, &m_CapturePanel, &m_HoverPanel }) {
        if (*slot == panel)
            *slot = nullptr;
    }
}

void ZQCPage::ReleaseBusy()
{
    if (m_BusyCount > 0)
        --m_BusyCount;
}

namespace {

bool ClosesAlways(ZQCPage&)
{
    return true;
}

bool IsChildPageKind(ZQCPage& child)
{
    const ZQCPageContents* contents = child.GetPageContents();
    return contents != nullptr && contents->GetPageKind() == zq::page::CHILD_PAGE;
}

}

void ZQCPage::CloseChildWindows(ZQCBool all)
{
    CloseChildrenWhere(all, ClosesAlways);
}

void ZQCPage::CloseChildPagesOfKindChild(ZQCBool all)
{
    CloseChildrenWhere(all, IsChildPageKind);
}

void ZQCPage::CloseChildrenWhere(ZQCBool all, bool (*chosen)(ZQCPage& child))
{
    ZQCEngine* engine = GetEngine();
    ZQCObject* item = m_ChildWindows.First();
    while (item != nullptr) {
        auto* child = static_cast<ZQCPage*>(item);
        ZQCObject* next = m_ChildWindows.Next(item);
        if (!all && !child->ClosesWhenClickedOff()) {
            // Kept, but its own children that close on a click off it are looked at.
            child->CloseChildrenWhere(false, chosen);
        } else if (!chosen(*child)) {
            // Not one to close.
        } else if (!child->IsIndependent() || chosen != ClosesAlways) {
            (void)m_ChildWindows.Remove(child);
            CloseWindowAndPanels(child);
        } else {
            child->CloseChildrenWhere(true, chosen);
            if (IsDead())
                return;
            // An independent child stays open, in the engine's kept list.
            // One the kept list cannot take is closed: in no list, it would stay open for good.
            if (m_ChildWindows.Remove(child) && engine != nullptr && engine->ContainsPage(child)
                && !engine->GetKeptPages().Append(child))
                CloseWindowAndPanels(child);
        }
        if (IsDead())
            return;
        // Closing may have closed further windows: go on from the child that followed, or start
        // again when it went too (finite: every restart follows a removal).
        item = next != nullptr && m_ChildWindows.FindNode(next) != nullptr ? next : (next != nullptr ? m_ChildWindows.First() : nullptr);
    }
}

void ZQCPage::CloseWindowAndPanels(ZQCPage* window)
{
    ZQCEngine* engine = GetEngine();
    if (window == nullptr || engine == nullptr)
        return;
    // Closing the panels' child pages may close the window, or take its panels away; all stay
    // whole until the closing ends.
    zq::DispatchScope dispatch;
    if (ZQCPageContents* contents = window->GetPageContents()) {
        ZQCPanelList& panels = contents->GetPanels();
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
            const bool wasClosing = static_cast<bool>(engine->IsClosingPages());
            engine->BeginClosingPages();
            ZQCBool closed;
            (void)panel->CloseChildPages(closed, true);
            if (!wasClosing)
                engine->EndClosingPages();
            if (window->IsDead())
                return;
        }
    }
    (void)engine->RemoveOpenPage(window);
}
