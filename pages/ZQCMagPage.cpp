// The magnifier page: finding its scene and view, scrolling the view, and the drag loop, which
// dispatches the waiting messages itself. Any of them may close the page or the scene's page, so
// both are found again after each.
#include "pages/ZQCMagPage.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "pages/DragPump.h"
#include "pages/PanelKinds.h"
#include "platform/win32/User.h"

#include <cstdint>
#include <vector>

namespace {

// The first panel of the page of the kind, or none.
ZQCPanel* FirstPanelOfKind(ZQCPage& page, ZQCTypeId kind)
{
    ZQCPageContents* contents = page.GetPageContents();
    if (contents == nullptr)
        return nullptr;
    ZQCPanelList& panels = contents->GetPanels();
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
        if (panel->GetKindId() == kind)
            return panel;
    }
    return nullptr;
}

bool PageHolds(ZQCPage& page, const ZQCPanel* panel)
{
    ZQCPageContents* contents = page.GetPageContents();
    return panel != nullptr && contents != nullptr && contents->GetPanels().Contains(panel);
}

// The scaled coordinate of an edge, truncated towards zero; the product is taken in 64 bits.
std::int32_t Scale(std::int64_t offset, std::int32_t numerator, std::int32_t denominator)
{
    return static_cast<std::int32_t>(offset * numerator / denominator);
}

}

ZQCPanel* ZQCMagPage::FindScene()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || m_ScenePage == nullptr || !engine->ContainsPage(m_ScenePage))
        return nullptr;
    return PageHolds(*m_ScenePage, m_ScenePanel) ? m_ScenePanel : nullptr;
}

ZQCPanel* ZQCMagPage::FindView()
{
    return PageHolds(*this, m_ViewPanel) ? m_ViewPanel : nullptr;
}

ZQCBool ZQCMagPage::Create()
{
    // Making the window may close the page: it then sets nothing up.
    zq::DispatchScope dispatch;
    if (!ZQCPopupPage::Create() || IsDead())
        return false;
    return Setup();
}

ZQCBool ZQCMagPage::Setup()
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* owner = m_Owner;
    if (engine == nullptr || owner == nullptr || !engine->ContainsPage(owner) || owner->GetHwnd() == nullptr || m_Hwnd == nullptr)
        return false;
    ZQCPanel* scene = FirstPanelOfKind(*owner, zq::panel::ScrollingAmbientPanel);
    if (scene == nullptr)
        return false;
    m_ScenePage = owner;
    m_ScenePanel = scene;
    m_SceneSize = scene->GetContentSize();
    // The panel's rectangle lies below the owner's caption in its client area.
    m_SceneRect = scene->GetRect();
    m_SceneRect.Offset(0, owner->GetCaptionHeight());
    m_SceneRect.ClientToScreen(owner->GetHwnd());

    ZQCPanel* view = FirstPanelOfKind(*this, zq::panel::ScrollingPanel);
    if (view == nullptr || dynamic_cast<ZQCScrollingPanel*>(view) == nullptr)
        return false;
    m_ViewPanel = view;
    m_ViewRect = view->GetRect();
    m_ViewWidth = view->GetContentSize().m_Width;
    m_ViewHeight = view->GetContentSize().m_Height;
    m_DragBounds = m_SceneRect;
    // Nothing is drawn yet: the window's first paint opens the page and then draws the view where
    // it now lies. A repaint here would show the page's panels as they are before its open.
    UpdateView(false);
    return true;
}

void ZQCMagPage::UpdateView(ZQCBool repaint)
{
    ZQCPanel* scene = FindScene();
    auto* view = dynamic_cast<ZQCScrollingPanel*>(FindView());
    if (scene == nullptr || view == nullptr || m_Hwnd == nullptr || !IsWindow(m_Hwnd))
        return;
    const std::int32_t sceneWidth = m_SceneSize.m_Width;
    const std::int32_t sceneHeight = m_SceneSize.m_Height;
    if (sceneWidth <= 0 || sceneHeight <= 0)
        return;
    RECT window {};
    GetWindowRect(m_Hwnd, &window);
    const ZQCSize scroll = scene->GetScrollPosition();
    const std::int64_t fromLeft = std::int64_t { scroll.m_Width } - m_SceneRect.m_Left;
    const std::int64_t fromTop = std::int64_t { scroll.m_Height } - m_SceneRect.m_Top;
    const std::int32_t x1 = Scale(window.left + fromLeft, m_ViewWidth, sceneWidth);
    const std::int32_t y1 = Scale(window.top + fromTop, m_ViewHeight, sceneHeight);
    const std::int32_t x2 = Scale(window.right + fromLeft, m_ViewWidth, sceneWidth);
    const std::int32_t y2 = Scale(window.bottom + fromTop, m_ViewHeight, sceneHeight);
    const std::int32_t centreX = x1 + (x2 - x1) / 2;
    const std::int32_t centreY = y1 + (y2 - y1) / 2;
    view->ScrollTo(centreX - m_ViewRect.Width() / 2, centreY - m_ViewRect.Height() / 2, repaint);
}

ZQCBool ZQCMagPage::Refresh()
{
    return RefreshAfterFirstShowing(Opening::AtOnce);
}

ZQCBool ZQCMagPage::Open()
{
    // A handler of the opening may close the page: it then opens no further.
    zq::DispatchScope dispatch;
    const ZQCBool opened = ZQCPopupPage::Open();
    if (IsDead())
        return false;
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(ZQCStringRef("Arrow"));
    return opened;
}

ZQCBool ZQCMagPage::OnMouseDown(const ZQCPoint& point)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetOpenPages().Last() != this || m_Hwnd == nullptr)
        return ZQCPopupPage::OnMouseDown(point);
    // The whole window is the grab area.
    m_Dragging = true;
    m_PressPoint = point;
    engine->SetCaptureObject(this);
    SetCapture(m_Hwnd);
    engine->SetCursorByName(ZQCStringRef("Null"));
    return true;
}

POINT ZQCMagPage::CursorInClient() const
{
    POINT cursor {};
    GetCursorPos(&cursor);
    ScreenToClient(m_Hwnd, &cursor);
    return cursor;
}

bool ZQCMagPage::ComputeDragStep(const POINT& cursor, RECT& window, int& dx, int& dy) const
{
    if (cursor.x == m_PressPoint.m_X && cursor.y == m_PressPoint.m_Y)
        return false;
    GetWindowRect(m_Hwnd, &window);
    dx = cursor.x - m_PressPoint.m_X;
    dy = cursor.y - m_PressPoint.m_Y;
    // The moved window's edges are 16-bit.
    const ZQCRect moved(static_cast<std::int16_t>(window.left + dx), static_cast<std::int16_t>(window.top + dy),
        static_cast<std::int16_t>(window.right + dx), static_cast<std::int16_t>(window.bottom + dy));
    if (!moved.Intersects(m_DragBounds))
        return false;
    // Each clamp measures the window as first moved: one larger than the bounds ends aligned
    // with their right and bottom edges.
    if (moved.m_Left < m_DragBounds.m_Left)
        dx += m_DragBounds.m_Left - moved.m_Left;
    if (moved.m_Top < m_DragBounds.m_Top)
        dy += m_DragBounds.m_Top - moved.m_Top;
    if (moved.m_Right > m_DragBounds.m_Right)
        dx += m_DragBounds.m_Right - moved.m_Right;
    if (moved.m_Bottom > m_DragBounds.m_Bottom)
        dy += m_DragBounds.m_Bottom - moved.m_Bottom;
    return dx != 0 || dy != 0;
}

bool ZQCMagPage::RepaintUncovered(const RECT& oldWindow)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return true;
    // The list is copied: painting may close windows, which stay whole until the repaint returns
    // and are passed over once dead.
    zq::DispatchScope dispatch;
    std::vector<zq::PageWindowBase*> windows;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page))
        windows.push_back(page);
    for (zq::PageWindowBase* window : windows) {
        if (window->IsDead())
            continue;
        ZQCPage* page = zq::AsPage(window);
        if (page == this) {
            ZQCPanelList& panels = m_Contents->GetPanels();
            for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
                if (panel == m_ViewPanel)
                    continue;
                // A panel taken out meanwhile ends the walk: its list names no next one.
                (void)panel->Paint(nullptr, nullptr, true);
                if (IsDead())
                    return false;
            }
            continue;
        }
        HWND hwnd = page->GetHwnd();
        if (hwnd == nullptr || !IsWindow(hwnd))
            continue;
        POINT corners[2] { { oldWindow.left, oldWindow.top }, { oldWindow.right, oldWindow.bottom } };
        ScreenToClient(hwnd, &corners[0]);
        ScreenToClient(hwnd, &corners[1]);
        (void)page->PaintInto(nullptr, ZQCRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y), true);
        if (IsDead())
            return false;
    }
    if (m_Hwnd != nullptr && IsWindow(m_Hwnd))
        ValidateRect(m_Hwnd, nullptr);
    return true;
}

ZQCBool ZQCMagPage::OnMouseMove(const ZQCPoint& point)
{
    if (!m_Dragging)
        return ZQCPopupPage::OnMouseMove(point);
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || m_Hwnd == nullptr)
        return true;
    engine->SetCursorByName(ZQCStringRef("Null"));
    // A dispatched message may close the page, or end the drag with a release; the page stays
    // whole until the move returns.
    zq::DispatchScope dispatch;
    const auto stillOn = [](void* context) {
        const auto& page = *static_cast<ZQCMagPage*>(context);
        return !page.IsDead() && static_cast<bool>(page.m_Dragging);
    };
    const zq::DragPump pumped = zq::PumpDragMessages(stillOn, this);
    if (pumped == zq::DragPump::Stopped)
        return true;
    if (pumped == zq::DragPump::Quit) {
        // The main loop ends the program; the drag ends here.
        EndDrag();
        return true;
    }
    if (!IsWindow(m_Hwnd))
        return true;
    // A release that reached another window or came as a non-client message, or a capture
    // another window took, ends the drag where the window stands.
    if (m_Dragging && (GetCapture() != m_Hwnd || GetKeyState(VK_LBUTTON) >= 0)) {
        EndDrag();
        return true;
    }
    RECT window {};
    int dx = 0;
    int dy = 0;
    if (!ComputeDragStep(CursorInClient(), window, dx, dy))
        return true;
    SetWindowPos(m_Hwnd, nullptr, window.left + dx, window.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    if (IsDead() || !RepaintUncovered(window))
        return true;
    ZQCPanel* view = FindView();
    const ZQCSize before = view != nullptr ? view->GetScrollPosition() : ZQCSize();
    UpdateView(true);
    if (IsDead())
        return true;
    // The window moved without a repaint: a view whose scroll stayed where it was (its scroll
    // repaints nothing then) is drawn at its new place here.
    view = FindView();
    if (view != nullptr && view->GetScrollPosition().m_Width == before.m_Width && view->GetScrollPosition().m_Height == before.m_Height)
        (void)view->Paint(nullptr, nullptr, true);
    return true;
}

ZQCBool ZQCMagPage::OnMouseUp(const ZQCPoint& point)
{
    if (!m_Dragging)
        return ZQCPopupPage::OnMouseUp(point);
    // Moving and repainting may close the page: it then does no more.
    zq::DispatchScope dispatch;
    RECT window {};
    int dx = 0;
    int dy = 0;
    if (m_Hwnd != nullptr && IsWindow(m_Hwnd) && ComputeDragStep(CursorInClient(), window, dx, dy)) {
        SetWindowPos(m_Hwnd, HWND_TOP, window.left + dx, window.top + dy, 0, 0, SWP_NOSIZE);
        if (IsDead())
            return true;
        if (m_Hwnd != nullptr && IsWindow(m_Hwnd))
            UpdateWindow(m_Hwnd);
        if (IsDead())
            return true;
        UpdateView(true);
        if (IsDead())
            return true;
    }
    EndDrag();
    return true;
}

void ZQCMagPage::EndDrag()
{
    m_Dragging = false;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    engine->SetCursorByName(ZQCStringRef("Arrow"));
    if (engine->GetCaptureObject() == this)
        engine->ReleaseCaptureObject();
    else if (m_Hwnd != nullptr && GetCapture() == m_Hwnd)
        ReleaseCapture();
}
