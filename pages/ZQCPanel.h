// The panel base: a rectangle of a page window holding display objects in layer order, with a
// scroll position and a content size; how it is built from its record or its template
// definition, its script properties, its input routing and its painting; and a page's panel
// list.
#pragma once

#include "engine/PageBases.h"
#include "foundation/ZQCGeometry.h"
#include "pages/ZQCDisplayObject.h"

#include <concepts>
#include <cstdint>
#include <memory>

class ZQCKeyMessage;
class ZQCOffscreenSlate;
class ZQCPage;
class ZQCPageContents;
class ZQCPanelDefinition;
class ZQCSlate;

// Three coordinate systems meet in a panel: window points (the page window's client area),
// panel points (less the panel's top-left corner and the window's caption height) and content
// points (panel points plus the scroll position). Display objects see content points only.
class ZQCPanel : public zq::PanelBase {
public:
    // Every flag false, every size 0, no objects, no pointers.
    ZQCPanel();
    // Retires the panel when that has not been done.
    ~ZQCPanel() override;

    EventObjectKind Kind() override { return EventObjectKind::Panel; }
    // The folder of the page contents the panel belongs to.
    void GetDirectory(ZQCString& directory) override;
    // The page window's DC with its origin moved to content coordinates and its clip set to the
    // panel's rectangle; none without a window or while the panel closes.
    HDC GetDC() override;
    ZQCBool ReleaseDC(HDC dc) override;
    // The page window's slate with its origin moved so that the caller draws in content
    // coordinates; none without a window or while the panel closes.
    ZQCSlate* CreateSlate() override;
    ZQCBool ReleaseSlate(ZQCSlate* slate) override;
    ZQCEventObject* GetDrawingHost() override { return this; }
    // The page's later panels are painted over the area (PaintLaterPanelsOver).
    ZQCBool CoverDrawnArea(const ZQCRect& area) override { return PaintLaterPanelsOver(area); }
    // Paints the area (content coordinates) into the slate: the background and the objects.
    ZQCBool PaintArea(ZQCSlate* slate, const ZQCRect& area) override { return Paint(slate, &area, false); }

    // Script properties: 1-4 the rectangle (bounded by the panel's own rectangle, as titles
    // expect), 6 and 7 the scroll position, 22 PageCloseIfClicked, 23 the name, which answers the
    // text "m_Name" and cannot be set.
    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override;
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override;
    PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value) override;
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override;
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // Each object loads its pictures and media (waiting animation steps are dispatched before
    // each), the content size grows to the objects, and a definition of width or height 0 makes
    // the panel its content's size. Stops with false at the first object that fails.
    virtual ZQCBool LoadResources();
    // Every object's Close, first to last; true.
    virtual ZQCBool FreeResources();
    // Reads the panel record: definition id, objects by kind in layer order, handler lists and
    // script holder; the rectangle and kind come from the panel definition. Message 1030 for an
    // object kind nobody registered. False at the first part that does not read; objects read
    // before stay and go with the panel.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The kind, rectangle and inline flag from the definition; no objects, handlers or script.
    ZQCBool InitFromDefinition(std::int32_t definitionId, zq::PageContentsBase* contents) override;
    // Closes the pages opened over the panel's window: all of them with all set, else those that
    // close when their owner is clicked; closed tells whether the number of open windows fell.
    virtual ZQCBool CloseChildPages(ZQCBool& closed, ZQCBool all);
    // PageCloseIfClicked becomes whether a child window of the panel's window closes on a click
    // off it.
    ZQCBool UpdatePageCloseIfClicked() override;
    // Whether the panel takes a click at a window point; true.
    virtual ZQCBool AcceptsPoint(const ZQCPoint& point);
    // Paints the update rectangle (content coordinates; none: the visible area) into slate, or
    // into a slate of the window when none is given, with the page's later panels painted over it
    // afterwards; with offscreen set through an image of the rectangle's size, copied to the slate
    // with the armed transition. False when a later panel fails to paint.
    virtual ZQCBool Paint(ZQCSlate* slate, const ZQCRect* update, ZQCBool offscreen);
    // Paints the page's panels after this one over the area (content coordinates), once this panel
    // has drawn it straight onto its window, so that the window shows what a paint of the whole
    // page shows: later panels over earlier ones. Nothing while the page's walk paints this panel.
    // False when one of them fails to paint.
    ZQCBool PaintLaterPanelsOver(const ZQCRect& area);
    // Paints the page's panels after this one over the area (content coordinates) into the slate,
    // which draws in this panel's content coordinates: a picture of the area that the panel
    // composes off the window then holds what a paint of the whole page shows there, later panels
    // over earlier ones, before it goes onto the window. Nothing while the page's walk paints this
    // panel. False when one of them fails to paint.
    ZQCBool PaintLaterPanelsInto(ZQCSlate* slate, const ZQCRect& area);
    // Fills the rectangle with the definition's colour; false when no brush can be made.
    virtual ZQCBool PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen);
    // Drawn after the objects; the base draws nothing.
    virtual ZQCBool PaintOverlay(ZQCSlate* slate, const ZQCRect& rect);
    // Mouse messages at window points, routed to the capture object or the topmost object under
    // the point (Display panels end clicks with their own release).
    virtual ZQCBool OnMouseDown(const ZQCPoint& point);
    virtual ZQCBool OnMouseUp(const ZQCPoint& point);
    virtual ZQCBool OnMouseDoubleClick(const ZQCPoint& point);
    virtual ZQCBool OnMouseMove(const ZQCPoint& point);
    // Tells every object that the page opened; false at the first that fails.
    ZQCBool Open() override;
    // To the focus object, else the capture object, else every object; true.
    virtual ZQCBool OnKey(const ZQCKeyMessage& key);
    virtual ZQCBool OnMouseEnter();
    // The hover object rolls off and is forgotten.
    virtual ZQCBool OnMouseLeave();
    // Whether the content is larger than the view; false for the base.
    virtual ZQCBool CanScroll();

    // Shows the panel in the window; its contents become the window's contents, which it answers.
    ZQCPageContents* SetWindow(ZQCPage* window);
    ZQCPage* GetWindow() const { return m_PageWindow; }
    ZQCPageContents* GetPageContents() const { return m_PageContents; }
    // Answers the previous contents.
    ZQCPageContents* SetPageContents(ZQCPageContents* contents);
    ZQCRect GetRect() const { return m_Rect; }
    void SetRect(const ZQCRect& rect) { m_Rect = rect; }
    ZQCSize GetScrollPosition() const { return m_ScrollPosition; }
    ZQCSize GetContentSize() const { return m_ContentSize; }
    std::int32_t GetDefinitionId() const override { return m_DefinitionId; }
    ZQCTypeId GetKindId() const { return m_Kind; }
    ZQCDisplayObjectList& GetObjects() { return m_Objects; }
    // The window point in content coordinates (16-bit arithmetic).
    ZQCPoint ToContentPoint(const ZQCPoint& windowPoint) const;
    // The rectangle holds the window point, edges included.
    ZQCBool ContainsPoint(const ZQCPoint& windowPoint) const { return m_Rect.Contains(windowPoint); }

    // The first object with the id, none for -1 (the "no object" id).
    ZQCDisplayObject* FindObjectById(std::int32_t id);
    // The first object whose message id is the number.
    ZQCDisplayObject* FindObjectBySecondId(std::int32_t number);
    // A new object of the kind through the engine's factory; message 1030 and none for a kind
    // nobody registered.
    std::unique_ptr<ZQCDisplayObject> CreateObject(ZQCTypeId kind);
    // The first object of the kind loads the picture; the content size then fits the panel and
    // the objects' placements again. Nothing when no object has the kind.
    void ChangeObjectPicture(const ZQCStringRef& name, ZQCTypeId kind);
    // Moves every object with FixedPosition by the scroll position.
    void OffsetObjects();
    // The topmost object whose hit test accepts the content point, or none.
    ZQCDisplayObject* ObjectAtPoint(const ZQCPoint& contentPoint);
    // The cursor's place in content coordinates, mapped through the panel's own window.
    ZQCPoint GetCursorPoint() const;

    // The next armed paint plays the transition of the code; 0 is the plain copy.
    void SetTransition(std::int32_t code) { m_Transition = code; }
    void ArmTransition() { m_TransitionArmed = true; }
    ZQCBool IsTransitionArmed() const { return m_TransitionArmed; }
    // The panel this one replaces in an in-place page change, which paints the outgoing half of a
    // slide; none for no slide.
    void SetTransitionSource(ZQCPanel* panel) { m_PreviousPanel = panel; }
    // A panel a page change has made waits for its turn to paint, with its transition: the
    // repaint of the page's later panels over another panel, and a repaint of its window, leave a
    // held panel alone, so that nothing shows it before its own paint does. The change holds its
    // new panels and lets each go as it paints it.
    void HoldForChange(bool held) { m_HeldForChange = held; }
    bool IsHeldForChange() const { return m_HeldForChange; }

    // Makes the object the capture object and captures the mouse for the panel's window; answers
    // the previous capture object.
    ZQCDisplayObject* SetCaptureObject(ZQCDisplayObject* object);
    ZQCDisplayObject* GetCaptureObject() const override { return m_CaptureObject; }
    void ClearCaptureObject() { m_CaptureObject = nullptr; }
    // The capture was taken away before the release (another window activated, a page change, a
    // repeat that found the button up): the object that held it hears that its press ended, as
    // at a release elsewhere, unless the panel is closing. The object may close the page.
    void LoseCaptureObject();
    void ClearHoverObject() { m_HoverObject = nullptr; }
    ZQCDisplayObject* GetHoverObject() const { return m_HoverObject; }
    ZQCDisplayObject* GetFocusObject() const { return m_FocusObject; }
    void SetFocusObject(ZQCDisplayObject* object) { m_FocusObject = object; }
    // An object going away: the panel stops naming it as its capture, hover, focus or created
    // object.
    void ForgetObject(const ZQCDisplayObject* object);
    // Remembers the object the bitmap-making action made last here (not owned); answers the panel.
    ZQCPanel* SetCreatedObject(ZQCDisplayObject* object);
    ZQCDisplayObject* GetCreatedObject() const { return m_CreatedObject; }

    ZQCBool GetPageCloseIfClicked() const { return m_PageCloseIfClicked; }
    // Whether the objects take their files from the page's folder: the panel's definition has no
    // record of its own.
    ZQCBool UsesPageFolder() const { return m_DefinitionInline; }
    // Objects that load a file from the library's directory clear it around the load.
    void SetUsesPageFolder(ZQCBool uses) { m_DefinitionInline = uses; }
    // Set when the panel leaves its list or is destroyed; its objects then get no DC or slate.
    ZQCBool IsClosing() const { return m_Closing; }
    void MarkClosing() { m_Closing = true; }
    // Draws the page windows beneath the panel into the slate, from the lowest up to its own
    // window; for panels that show through.
    ZQCBool PaintOverlappingWindows(ZQCSlate* slate, const ZQCRect& rect);

    // Copies rect of the image onto rect of the slate (both in content coordinates; the image's
    // logical rectangle starts at rect's top-left) through the effect of the code, and always ends
    // with the whole new picture there. A slide's image holds two pictures of rect's size side by
    // side, the old one where the slide starts: for slide left (8) old then new across, slide right
    // (9) new then old, slide up (6) old above new, slide down (7) new above old; a slide whose
    // image is not twice the size only copies. The duration paces the slides (0: 750 ms) and gives
    // codes 13 and 14 their timed form; a negative one counts as 1. With the engine's transitions
    // off every code copies plainly. Animation steps are dispatched as the effect goes, and any of
    // them may close the page: the effect then ends at once. On a window slate the effect and the
    // final copy keep off the page's later panels that show (KeepOffLaterPanels). False without a
    // slate or an image.
    ZQCBool PlayTransition(ZQCSlate* slate, const ZQCRect& rect, ZQCSlate* image, std::int32_t code, std::int32_t duration);

protected:
    // Marks the panel closing, removes its objects and makes its page window forget it as its
    // focus, capture and hover panel.
    void OnRetire() override;

    // The pixel dissolve of rect from the image onto the slate, through a working image that a
    // paint arriving meanwhile copies from; ends at once, leaving the final copy to show the
    // picture, when no working image or pixel access can be had or the image is not rect's size.
    void DissolveReveal(ZQCSlate* slate, ZQCSlate* image, const ZQCRect& rect);
    // Whether a later panel of the page that shows (one still armed for its own transition has
    // not been painted yet) meets the area (content coordinates); with a slate, the slate's clip
    // becomes the area less each such panel, so that what is drawn through it never lands on them.
    ZQCBool KeepOffLaterPanels(ZQCSlate* slate, const ZQCRect& area);
    // The panel's definition in its contents' template, or none (message 1012 or 1013 once).
    ZQCPanelDefinition* FindDefinition(ZQCBool report) const;
    // The panel's rectangle less its scroll position's offset: the visible area in content
    // coordinates.
    ZQCRect VisibleArea() const;
    // A release with no capture object while the window still captures the mouse for this panel:
    // the object that held the capture went during the click, and the release gives the capture
    // back so that later clicks reach the windows under them.
    void ReleaseCaptureOfLostObject();

    ZQCBool m_DefinitionInline;
    ZQCBool m_TransitionArmed;
    ZQCRect m_Rect;
    ZQCSize m_ScrollPosition;
    ZQCSize m_ContentSize;
    std::int32_t m_DefinitionId { 0 };
    ZQCTypeId m_Kind;
    ZQCDisplayObjectList m_Objects;
    ZQCPageContents* m_PageContents { nullptr };
    ZQCPage* m_PageWindow { nullptr };
    ZQCDisplayObject* m_CaptureObject { nullptr };
    std::int32_t m_Transition { 0 };
    ZQCBool m_PageCloseIfClicked;
    ZQCDisplayObject* m_HoverObject { nullptr };
    ZQCBool m_TransitionRunning;
    ZQCOffscreenSlate* m_TransitionImage { nullptr };
    ZQCPanel* m_PreviousPanel { nullptr };
    ZQCDisplayObject* m_FocusObject { nullptr };
    ZQCBool m_Closing;
    ZQCDisplayObject* m_CreatedObject { nullptr };
    bool m_HeldForChange { false };

private:
    // Who lent the slate a paint draws on: the caller, or the panel's window through the panel,
    // which then clips a paint straight onto it to the rectangle.
    enum class SlateOwner { Caller, Panel };
    // Paints rect (content coordinates, inside the visible area) onto the slate, which is not
    // null: the steps of Paint once the slate is known.
    void PaintThrough(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen, SlateOwner owner);
    // Raises the content size to the object's right and bottom edges.
    void GrowContentTo(const ZQCRect& rect);
    // What both ways of building start with: the contents, no window, capture, scroll or
    // content, and the transition armed.
    void StartBuilding(zq::PageContentsBase* contents);
    // The rectangle and the inline flag from the panel's definition, which it answers; none (after
    // message 1012 or 1013) when the template lacks it.
    const ZQCPanelDefinition* PlaceByDefinition();
};

// A page's panels in drawing and hit-test order; the page contents' list owns its panels.
class ZQCPanelList : public ZQCOwningList<ZQCPanel> {
public:
    ZQCPanelList() = default;
    // Removes every panel by the list's rules.
    ~ZQCPanelList() override;

    // The panel is marked closing; when it holds a capture object the engine's capture is
    // released first; then it leaves the list and is freed as FreeItem says.
    ZQCBool Remove(ZQCPanel* panel);
    // Removes every panel as Remove does.
    void Clear();

protected:
    // Deletes the panel, or, while a dispatch runs, retires it, marks it dead and hands it to the
    // engine to free once the outermost dispatch has returned.
    void FreeItem(ZQCObject* item) override;
};

// Whether the panel stands for the definition: its kind, id, position and size, and the stored
// index and colour of its own definition, all equal the definition's.
ZQCBool PanelMatchesDefinition(const ZQCPanelDefinition& definition, const ZQCPanel& panel);

namespace zq {

// Every panel the engine keeps is a ZQCPanel; null stays null.
inline ZQCPanel* AsPanel(PanelBase* panel) { return static_cast<ZQCPanel*>(panel); }

}
