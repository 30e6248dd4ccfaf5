// The page side as the engine builds and keeps it: the panel base, the page contents read from a
// page record, the page window base, and the engine's lists of page windows. The pages subsystem
// grows these classes; the engine relies only on what is declared here.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>

class ZQCDisplayObject;
class ZQCKeyMessage;
class ZQCPage;
class ZQCPageContents;
class ZQCPanelDefinition;
class ZQCSlate;

// A panel of a page: a rectangle of the page with its display objects and handlers. Its kind comes
// from the panel definition or the panel record it is read from, never from the factory.
class ZQCPanel : public ZQCEventObject {
public:
    ZQCPanel() = default;
    ~ZQCPanel() override = default;

    int Kind() override { return 3; }

    // Reads the panel record the reader stands on (after its BE16 kind). The record's objects
    // are not read yet, so every stored panel record is refused.
    // FIXME: panel records are read by the panel kinds, which do not exist yet.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPageContents* contents);
    // Builds the panel from a template's inline panel definition: its kind, definition id,
    // position and size.
    virtual ZQCBool InitFromDefinition(const ZQCPanelDefinition& definition, ZQCPageContents* contents);
    // Tells the panel that the set of open pages changed, so it can decide again whether a click
    // outside it closes its page. Nothing by default.
    virtual void UpdatePageCloseIfClicked() { }
    // The display object holding the mouse capture in this panel, or null; not owned.
    ZQCDisplayObject* GetCaptureObject() const { return m_CaptureObject; }
    void SetCaptureObject(ZQCDisplayObject* object) { m_CaptureObject = object; }
    // Forgets the display object holding the capture in this panel.
    virtual void ReleaseCaptureObject() { m_CaptureObject = nullptr; }
    // Closes the child page windows opened over this panel's window: all of them with all set,
    // else those that close when their owner is clicked. closed tells whether the number of open
    // windows fell. The base has none to close.
    virtual ZQCBool CloseChildPages(ZQCBool& closed, ZQCBool all);
    // The topmost shown display object whose hit test accepts the panel point, or null; the base
    // holds no objects.
    virtual ZQCDisplayObject* ObjectAtPoint(const ZQCPoint& point);
    // The page window that shows the panel; null until one does. Not owned.
    ZQCPage* GetWindow() const { return m_Window; }
    void SetWindow(ZQCPage* window) { m_Window = window; }

    ZQCTypeId GetKindId() const { return m_KindId; }
    std::int32_t GetDefinitionId() const { return m_DefinitionId; }
    const ZQCRect& GetRect() const { return m_Rect; }

protected:
    ZQCTypeId m_KindId;
    std::int32_t m_DefinitionId { -1 };
    ZQCRect m_Rect;
    ZQCDisplayObject* m_CaptureObject { nullptr };
    ZQCPage* m_Window { nullptr };
};

// A page's panels in drawing and hit-test order; owns them.
class ZQCPanelList : public ZQCList {
public:
    ZQCPanelList() = default;
    ~ZQCPanelList() override = default;

    ZQCBool Append(ZQCPanel* panel) { return ZQCList::Append(panel); }
    ZQCPanel* First() { return ToPanel(FirstItem()); }
    ZQCPanel* Next(ZQCPanel* panel) { return ToPanel(NextItem(static_cast<ZQCObject*>(panel))); }
    ZQCPanel* GetAt(std::int32_t index) const { return ToPanel(ItemAt(index)); }

private:
    static ZQCPanel* ToPanel(void* item) { return static_cast<ZQCPanel*>(static_cast<ZQCObject*>(item)); }
};

// One open page's data, read from its page record: identity, template, position, name, script
// holder, panels, handlers and where its copy text lies.
class ZQCPageContents : public ZQCEventObject {
public:
    ZQCPageContents() = default;
    ~ZQCPageContents() override = default;

    // Reads the page's record; on success the page kind becomes its template's kind (NULL_PAGE
    // for a template the library lacks). The access is counted for the coverage table either way.
    // A page without a record is reported with message 1039. False when the record does not read.
    virtual ZQCBool Load(const std::int32_t& pageId);

    std::int32_t GetPageId() const { return m_PageId; }
    std::int32_t GetTemplateId() const { return m_TemplateId; }
    ZQCTypeId GetPageKind() const { return m_PageKind; }
    const ZQCPoint& GetPosition() const { return m_Position; }
    const ZQCString& GetName() const { return m_Name; }
    std::int32_t GetOpenEffect() const { return m_OpenEffect; }
    void SetOpenEffect(std::int32_t index) { m_OpenEffect = index; }
    ZQCPanelList& GetPanels() { return m_Panels; }

private:
    ZQCBool Read();

    std::int32_t m_PageId { 0 };
    std::int32_t m_TemplateId { 0 };
    ZQCTypeId m_PageKind;
    ZQCPoint m_Position;
    ZQCString m_Name;
    std::int32_t m_OpenEffect { 0 };
    ZQCPanelList m_Panels;
    std::uint32_t m_CopyTextOffset { 0 };
    std::uint16_t m_CopyTextLength { 0 };
};

// Page windows in the order they were added. The engine's open-page list owns its windows:
// Remove takes a window out of every engine list, hands its child windows to its owner, marks it
// closing, releases its capture, deletes it and lets every panel of the remaining pages update
// its close flag.
class ZQCPageList : public ZQCList {
public:
    ZQCPageList() = default;
    // Removes the first window until the list is empty.
    ~ZQCPageList() override;

    ZQCBool Append(ZQCPage* page);
    ZQCPage* First();
    ZQCPage* Next(ZQCPage* page);
    ZQCPage* GetAt(std::int32_t index) const;
    ZQCBool Contains(const ZQCPage* page) const;
    virtual ZQCBool Remove(ZQCPage* page);
    // Removes every window, first to last.
    void RemoveAllPages();
};

// Page windows waiting to be handed to the next pop-up page as their owner. The windows belong
// to the open-page list; removing one here only unlinks it.
class ZQCPendingPageList : public ZQCPageList {
public:
    ZQCPendingPageList() { SetOwnsItems(false); }
    ~ZQCPendingPageList() override;

    ZQCBool Remove(ZQCPage* page) override;
};

// The page window: shows one page contents (which it owns once attached) in a window. Each page
// kind is a subclass made by the page factory with no arguments.
class ZQCPage : public ZQCEventObject {
public:
    ZQCPage();
    // Deletes the attached contents.
    ~ZQCPage() override;

    int Kind() override { return 2; }

    // Takes the contents (owned from then on); false when the window refuses them, in which case
    // the caller keeps them.
    virtual ZQCBool Attach(ZQCPageContents* contents);
    // Makes the window's resources ready; false on failure. The base needs no window of its own.
    virtual ZQCBool Create();
    // Whether the window takes the keyboard focus when it opens.
    virtual ZQCBool TakesFocus() { return true; }
    // Whether the window waits to be handed to the next pop-up page.
    virtual ZQCBool FollowsNewPopups() { return false; }
    // The mouse moved to, went down, came up or double-clicked at a client point of the window
    // (capture panel first, else the panel under the point). Nothing by default.
    virtual ZQCBool OnMouseMove(const ZQCPoint& point);
    virtual ZQCBool OnMouseDown(const ZQCPoint& point);
    virtual ZQCBool OnMouseUp(const ZQCPoint& point);
    virtual ZQCBool OnMouseDoubleClick(const ZQCPoint& point);
    // The mouse left this window for another page window. Nothing by default.
    virtual ZQCBool OnMouseLeave();
    // A key or character message for the window's panels. Nothing by default.
    virtual ZQCBool OnKey(const ZQCKeyMessage& key);
    // The frame window or this window moved. Nothing by default.
    virtual ZQCBool Resize(HWND window);
    // Redraws the window frame and caption in the active or inactive look. Nothing by default.
    virtual ZQCBool DrawFrame();
    // The frame part under a screen point: 1 client area, 2 caption, 3 close box or resize edge;
    // 0 (the base) leaves the decision to the system.
    virtual int HitTestFrame(POINT screenPoint);
    // Opens the page's panels once its window exists; false when a panel fails.
    ZQCBool Open() override;
    // Whether the panel under the client point accepts it; false when there is none.
    virtual ZQCBool AskPanelAtPoint(const ZQCPoint& point);
    // The panel of the contents whose rectangle holds the client point, the caption height taken
    // off; null for none.
    virtual ZQCPanel* PanelAtPoint(const ZQCPoint& point);
    // The height of the window's own caption in pixels; 0 without one (the base).
    virtual std::int32_t GetCaptionHeight() { return 0; }
    // Paints the page through its panels; with a null slate through the window's own paint cycle.
    virtual ZQCBool Paint(ZQCSlate* slate);
    // Paints the panels that meet the update rectangle. Nothing yet in the base.
    virtual ZQCBool PaintPanels(ZQCSlate* slate, ZQCBool validate);

    HWND GetHwnd() const { return m_Hwnd; }
    ZQCPageContents* GetPageContents() const { return m_Contents; }
    // The page id of the contents, -1 without contents.
    std::int32_t GetPageId() const;
    ZQCPage* GetOwnerWindow() const { return m_Owner; }
    void SetOwnerWindow(ZQCPage* owner) { m_Owner = owner; }
    ZQCBool IsIndependent() const { return m_Independent; }
    void SetIndependent(ZQCBool independent) { m_Independent = independent; }
    void ClearIndependent() { m_Independent = false; }
    ZQCBool IsInTransition() const { return m_InTransition; }
    void SetInTransition(ZQCBool inTransition) { m_InTransition = inTransition; }
    ZQCBool IsClosing() const { return m_Closing; }
    void MarkClosing() { m_Closing = true; }

    // The window's child windows (not owned: they belong to the open-page list).
    void AddChildWindow(ZQCPage* child);
    ZQCBool RemoveChildWindow(ZQCPage* child);
    ZQCList& GetChildWindows() { return m_Children; }

    // The panel holding the capture in this window; forgetting it clears its capture object.
    ZQCPanel* GetCapturePanel() const { return m_CapturePanel; }
    void SetCapturePanel(ZQCPanel* panel) { m_CapturePanel = panel; }
    void ReleaseCapturePanel();

protected:
    HWND m_Hwnd { nullptr };

private:
    ZQCPageContents* m_Contents { nullptr };
    ZQCPage* m_Owner { nullptr };
    ZQCBool m_Independent;
    ZQCBool m_InTransition;
    ZQCBool m_Closing;
    ZQCList m_Children;
    ZQCPanel* m_CapturePanel { nullptr };
};
