// The magnifier page: a pop-up the user drags over a scene panel of its owner, whose view panel
// shows the part of the scene under it enlarged.
#pragma once

#include "pages/ZQCPopupPage.h"

// The scene is the owner's first panel of the scrolling ambient kind and is read through the
// panel base only (rectangle, content size, scroll position, painting); the view is the page's
// first scrolling panel. Dragging moves the window inside the scene's rectangle on the screen.
class ZQCMagPage : public ZQCPopupPage {
public:
    ZQCMagPage() = default;

    // The pop-up's create, then Setup; false when either fails.
    ZQCBool Create() override;
    // As the base page: the first showing asks the engine to open the page, once; then it paints.
    ZQCBool Refresh() override;
    // The pop-up's open, then the arrow cursor.
    ZQCBool Open() override;
    // A press on the topmost window starts a drag: the page takes the capture and the cursor
    // hides. Otherwise the base's press.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // While dragging: the queued messages are dispatched (mouse moves dropped; a WM_QUIT ends the
    // drag and is posted again), then the window follows the cursor, held inside the scene, the
    // area it uncovered is repainted and the view follows. A button found up (its release went to
    // another window or came as a non-client message) or a capture another window took ends the
    // drag where the window stands. Otherwise the base's move.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // Ends a drag: a last move to the top of the z-order, the view follows, the capture goes.
    // Otherwise the base's release.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    // Finds the scene and the view and scrolls the view for the window's place. False without an
    // open owner, a scene panel in it or a view panel here.
    ZQCBool Setup();
    // Scrolls the view to the enlarged part of the scene under the window, repainting it when
    // asked. Nothing while the scene or the view has gone, or the scene's content has no width or
    // height.
    void UpdateView(ZQCBool repaint);

    ZQCBool IsDragging() const { return m_Dragging; }
    const ZQCRect& GetDragBounds() const { return m_DragBounds; }

private:
    // The scene panel while its page is open and still holds it; none otherwise.
    ZQCPanel* FindScene();
    // The view panel while the page still holds it; none otherwise.
    ZQCPanel* FindView();
    // The window's move for a cursor at the client point: (dx, dy) clamped so that the window
    // stays inside the drag bounds, and the window rectangle before it. False when the cursor
    // has not left the press point, the moved window would not meet the bounds at all, or the
    // clamped move is none.
    bool ComputeDragStep(const POINT& cursor, RECT& window, int& dx, int& dy) const;
    // The cursor's place in the window's client coordinates.
    POINT CursorInClient() const;
    // Repaints what the window uncovered at its old screen rectangle: its own panels but the view,
    // and the part of every other open window under the old place. False when the page went.
    bool RepaintUncovered(const RECT& oldWindow);
    // Ends the drag: the cursor shows and the engine's capture goes.
    void EndDrag();

    ZQCBool m_Dragging;
    ZQCPoint m_PressPoint;
    ZQCRect m_SceneRect;
    ZQCRect m_DragBounds;
    ZQCSize m_SceneSize;
    ZQCRect m_ViewRect;
    std::int32_t m_ViewWidth { 0 };
    std::int32_t m_ViewHeight { 0 };
    ZQCPanel* m_ScenePanel { nullptr };
    ZQCPanel* m_ViewPanel { nullptr };
    // The page the scene belongs to, looked up in the engine's open pages before each use.
    ZQCPage* m_ScenePage { nullptr };
};
