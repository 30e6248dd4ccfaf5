// The page window base: the window object that shows one open page, paints its panels into the
// window, routes the mouse and keys to them, keeps the keyboard focus and the mouse capture of
// its window, and keeps the windows opened over it.
#pragma once

#include "engine/PageBases.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"

#include <cstdint>

class ZQCKeyMessage;
class ZQCSlate;

// Every page kind derives from it. Points given to its mouse operations are client points of its
// window; its panels lie below the caption, when the kind draws one.
class ZQCPage : public zq::PageWindowBase {
public:
    ZQCPage();
    // Retires the window when that has not been done: the contents (and with them the panels) go,
    // and the windows opened over it forget it as their owner.
    ~ZQCPage() override;
    void OnRetire() override;

    EventObjectKind Kind() override { return EventObjectKind::PageWindow; }
    // The template library's folder followed by the page name.
    void GetDirectory(ZQCString& directory) override;
    // The window's DC while the window exists; none otherwise.
    HDC GetDC() override;
    ZQCBool ReleaseDC(HDC dc) override;
    // A new slate on the window, its origin moved up by the caption height; none without a window.
    ZQCSlate* CreateSlate() override;
    ZQCBool ReleaseSlate(ZQCSlate* slate) override;

    HWND GetHwnd() const override { return m_Hwnd; }
    ZQCPageContents* GetPageContents() const override { return m_Contents; }
    std::int32_t GetPageId() const override;
    // Takes the contents (owned from then on); false, keeping nothing, for none or when the
    // window shows contents already.
    ZQCBool Attach(zq::PageContentsBase* contents) override;
    // Every kind makes its window (or takes one) and loads its panels.
    ZQCBool Create() override = 0;
    // Every panel opens, stopping with false at the first that fails; then the pointer is
    // updated.
    ZQCBool Open() override;
    ZQCBool TakesFocus() override { return true; }
    ZQCBool FollowsNewPopups() override { return m_FollowsNewPopups; }
    ZQCBool IsIndependent() override { return m_Independent; }
    ZQCPage* GetOwner() const override { return m_Owner; }
    void SetOwner(zq::PageWindowBase* owner) override;
    void AddChildWindow(zq::PageWindowBase* child) override;
    ZQCPanel* GetCapturePanel() const override { return m_CapturePanel; }
    // The capture panel forgets its capture object and is forgotten.
    void ReleaseCapturePanel() override;
    void LeaveOpenPages() override;

    // Every panel frees its resources; true.
    virtual ZQCBool FreeResources();
    // Draws the frame and caption in the active or inactive look; the base has none.
    virtual ZQCBool DrawFrame();
    virtual std::int32_t GetCaptionHeight();
    // The contents' position.
    virtual ZQCPoint GetPagePosition();
    // Where this window's client origin lies in the other window's client area.
    virtual ZQCPoint MapPointTo(const ZQCPage& other);
    // The window rectangle for a page of the size; the base leaves it empty (kinds place it).
    virtual void ComputeWindowRect(const ZQCSize& size, ZQCRect& rect);
    // Paints the page with no slate.
    virtual ZQCBool Refresh();
    // Paints the panels through the window's own paint cycle (slate none) or into the slate.
    virtual ZQCBool Paint(ZQCSlate* slate);
    // Paints the panels that meet the update rectangle: the slate's logical rectangle, or with no
    // slate the window's paint rectangle, which is validated at once so the panels draw through
    // slates of their own. False at the first panel that fails.
    virtual ZQCBool PaintPanels(ZQCSlate* slate, ZQCBool offscreen);
    // The same for a rectangle in client coordinates and a slate that may be none.
    virtual ZQCBool PaintInto(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen);
    // Paints the panels that come after the given one and meet the rectangle (client
    // coordinates), in page order, so that what the panel drew straight onto the window lies
    // beneath them as a paint of the whole page leaves it. They paint through one slate of the
    // window, made only once the rectangle is known to meet one of them. A panel that a page
    // change holds for its turn and a closing panel are left alone; nothing is painted while a
    // walk of this page paints the given panel (the walk paints the later panels itself). False
    // at the first panel that fails.
    ZQCBool PaintPanelsAbove(const ZQCPanel& panel, const ZQCRect& rect);
    // The same into a slate that draws in the given panel's content coordinates, for the area
    // (content coordinates of that panel): a picture of the area that the panel composes off the
    // window then holds what a paint of the whole page shows there before it goes onto the
    // window. The panels paint straight into the slate, which they do not clip.
    ZQCBool PaintPanelsAboveInto(const ZQCPanel& panel, ZQCSlate& slate, const ZQCRect& area);
    // The frame window or this window moved; the base does nothing.
    virtual ZQCBool Resize(HWND window);
    // Mouse messages at client points: to the capture panel, else the panel under the point. A
    // press or release first paints what the window still owes. Always true.
    virtual ZQCBool OnMouseDown(const ZQCPoint& point);
    virtual ZQCBool OnMouseUp(const ZQCPoint& point);
    virtual ZQCBool OnMouseDoubleClick(const ZQCPoint& point);
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // The frame part under a screen point: 1 client area, 2 caption, 3 close box or resize edge;
    // 0 (the base) leaves the decision to the system.
    virtual int HitTestFrame(POINT screenPoint);
    // Whether the panel under the client point accepts it; false when there is none.
    virtual ZQCBool AskPanelAtPoint(const ZQCPoint& point);
    // To the focus panel, else the capture panel, else every panel; true.
    virtual ZQCBool OnKey(const ZQCKeyMessage& key);
    virtual ZQCBool ClosesWhenClickedOff() { return !m_StaysOnClickOff; }
    virtual ZQCBool TemplateOptionA() { return m_OptionA; }
    virtual ZQCBool TemplateOptionB() { return m_OptionB; }
    // The mouse left the window: the hover panel, while it is still one of the page's, is told,
    // and it is forgotten.
    virtual ZQCBool OnMouseLeave();
    // Gives the window to a new owner. A pop-up page makes its window again under that owner; the
    // base only changes the owner. False when the window could not be made again.
    virtual ZQCBool Reparent(ZQCPage* owner);

    // The copy of the contents' name; empty without contents.
    ZQCString GetPageName() const;
    ZQCRefList& GetChildWindowList() { return m_ChildWindows; }
    ZQCPage* GetFirstChildWindow() { return static_cast<ZQCPage*>(m_ChildWindows.First()); }
    // Shows other contents in the window: their panels are re-owned to them and the hover panel
    // is forgotten. Answers the previous contents, which the caller disposes of.
    ZQCPageContents* SetPageContents(ZQCPageContents* contents);
    // Each panel is shown in this window and loads its resources; false at the first that fails.
    ZQCBool LoadPanels();
    // The panel with the definition id, or none.
    ZQCPanel* FindPanel(std::int32_t definitionId);
    // The panel after the given one in the page's list; none for the last and for a panel that is
    // not the page's.
    ZQCPanel* PanelAfter(const ZQCPanel& panel) const;
    // The first panel whose rectangle holds the client point, the caption height taken off.
    ZQCPanel* PanelAtPoint(const ZQCPoint& point);
    // Gives a child window of this window laid over the panel (a video's playback window) a
    // window region of its rectangle less the panels after the panel, so that it shows and takes
    // the mouse only beneath none of them, as the panel's own drawing does; its whole rectangle
    // again when none of them meets it.
    void ShapeUnderLaterPanels(const ZQCPanel& panel, HWND child);
    // The part of the rectangle (client coordinates) that lies under none of the panels after the
    // panel: the rectangle less each of them that meets it, keeping the largest rectangle that
    // remains where a panel lies inside it. What the panel draws that may not be painted over
    // again (the caret, which inverts what lies under it) shows only there; empty when they cover
    // it all.
    ZQCRect UncoveredPart(const ZQCPanel& panel, const ZQCRect& rect);
    // The template's size when it has one; else the one panel's content size (the panel takes
    // that size); else the largest right and bottom edges of the panels.
    ZQCSize ComputeSize();

    // The child windows are not owned: they belong to the engine's open pages.
    ZQCBool RemoveChildWindow(zq::PageWindowBase* child);
    ZQCBool HasChildWindow(const zq::PageWindowBase* child) const;
    // Takes over a window that waited for a new pop-up: it becomes one of this window's children,
    // leaves the engine's kept list and its previous owner's children, and is re-parented here.
    // Re-parenting makes windows, whose messages may close either page; false when the waiting
    // window is gone, cannot be listed among this page's children (it then stays kept), or its
    // window could not be made again.
    ZQCBool AdoptWaitingWindow(ZQCPage* waiting);
    // Some child window closes when this window is clicked.
    ZQCBool HasCloseIfClickedChild();
    // Closes the child windows, all of them or those that close on a click off them (whose own
    // children are then looked at in turn); independent children go to the engine's kept list.
    void CloseChildWindows(ZQCBool all);
    // The same walk, closing the children whose template is of kind CHILD_PAGE.
    void CloseChildPagesOfKindChild(ZQCBool all);
    // Every panel of the window's contents closes the pages over it, then the window leaves the
    // engine's open pages and is deleted.
    static void CloseWindowAndPanels(ZQCPage* window);

    // The focus object's panel becomes the focus panel; the window takes a fresh focus message.
    // Answers the previous focus object.
    ZQCDisplayObject* SetFocusObject(ZQCDisplayObject* object);
    ZQCDisplayObject* GetFocusObject() const;
    void ClearFocusObject();
    // Captures the mouse for the window, remembers the panel and becomes the engine's capture
    // window.
    void SetCapturePanel(ZQCPanel* panel);
    // A panel going away: the window stops naming it as its focus, capture or hover panel. No
    // call reaches the panel.
    void ForgetPanel(const ZQCPanel* panel);

    void MarkClosing() { m_Closing = true; }
    ZQCBool IsClosing() const { return m_Closing; }
    ZQCBool IsBusy() const { return m_BusyCount != 0; }
    // A pop-up over the window that closes with a click off it raises the count while it is open.
    void AddBusy() { ++m_BusyCount; }
    void ReleaseBusy();
    void SetStaysOnClickOff(ZQCBool stays) { m_StaysOnClickOff = stays; }
    void SetIndependent(ZQCBool independent) { m_Independent = independent; }
    // Lets a closing cascade reach this window too.
    void ClearIndependent() { m_Independent = false; }
    // Set by a page transition while it plays; read and cleared by the frame window's close.
    ZQCBool IsInTransition() const { return m_InTransition; }
    void SetInTransition(ZQCBool inTransition) { m_InTransition = inTransition; }
    ZQCBool IsFirstShow() const { return m_FirstShow; }

protected:
    // How a page opens on its first showing: from the message loop, once the engine's start-up
    // message comes round, or at once, before the page draws anything, so that no paint shows a
    // panel as it is before its open (the windows that open over other pages).
    enum class Opening { FromTheLoop, AtOnce };
    // On the first showing the page is opened as asked (OpenOnFirstShowing; false, without
    // painting, when it cannot be); then the page paints. Later calls only paint.
    ZQCBool RefreshAfterFirstShowing(Opening opening);
    // On the page's first showing: posts the engine's start-up message for the page, which opens
    // it; AtOnce dispatches it here, except while Create runs, when the page is not the engine's to
    // open yet. False when posting fails; true otherwise, and on every later call. The open may
    // close the page: callers keep it whole (DispatchScope) and ask IsDead afterwards.
    ZQCBool OpenOnFirstShowing(Opening opening);
    // Walks the child windows for CloseChildWindows and CloseChildPagesOfKindChild: each child
    // that the walk considers and chooses is closed; the others have their own children walked.
    void CloseChildrenWhere(ZQCBool all, bool (*chosen)(ZQCPage& child));
    // A press or release: to the capture panel, else (once the window is painted) to the panel
    // under the point.
    void RoutePressOrRelease(const ZQCPoint& point, ZQCBool (ZQCPanel::*handle)(const ZQCPoint&));
    // Paints the panels from first on that meet the rectangle (client coordinates), in page order.
    ZQCBool PaintPanelsFrom(ZQCPanel* first, ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen);
    // The first panel after the given one that a repaint of the later panels paints over the area
    // (panel coordinates of the window): neither held for a page change nor closing, and meeting
    // the area. None when there is no such panel, or while a walk of the page paints the given one.
    ZQCPanel* FirstPanelOver(const ZQCPanel& panel, const ZQCRect& area) const;
    // Whether a repaint of the later panels paints the panel where it meets the area.
    static bool PaintsOver(const ZQCPanel& panel, const ZQCRect& area);
    // How later panels paint into a slate: each through an image of its part, as onto a window,
    // or straight into a slate that is itself a picture composed off the window.
    enum class Composition { ThroughImages, Straight };
    // Paints the panels from first on that a repaint of the later panels paints over the area
    // (panel coordinates of the window) into the slate, whose points are those coordinates moved
    // by base; false at the first that fails.
    ZQCBool PaintPanelsOver(ZQCPanel* first, ZQCSlate& slate, const ZQCRect& update, const ZQCSize& base, Composition composition);

    ZQCRefList m_ChildWindows;
    ZQCPage* m_Owner { nullptr };
    ZQCRect m_OwnerRect;
    ZQCPageContents* m_Contents { nullptr };
    ZQCPanel* m_CapturePanel { nullptr };
    HWND m_Hwnd { nullptr };
    ZQCBool m_FirstShow { true };
    ZQCBool m_Creating;
    ZQCBool m_HasCaption;
    ZQCBool m_OptionA;
    ZQCBool m_StaysOnClickOff;
    ZQCBool m_Independent;
    ZQCBool m_FollowsNewPopups;
    ZQCBool m_OptionB;
    ZQCPanel* m_FocusPanel { nullptr };
    ZQCPanel* m_HoverPanel { nullptr };
    ZQCBool m_Closing;
    std::int32_t m_BusyCount { 0 };
    ZQCBool m_InTransition;
    // The panel a walk of the panels is painting now; only compared, and cleared when its paint
    // returns.
    const ZQCPanel* m_WalkedPanel { nullptr };
};

namespace zq {

// Every page window the engine keeps is a ZQCPage; null stays null.
inline ZQCPage* AsPage(PageWindowBase* page) { return static_cast<ZQCPage*>(page); }

}
