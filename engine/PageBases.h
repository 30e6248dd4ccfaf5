// The page side as the engine sees it: the bases of the panel, the page contents and the page
// window, with the operations the engine calls of them, and the engine's lists of page windows.
// The pages floor derives ZQCPanel, ZQCPageContents and ZQCPage from these bases and registers
// the kinds; the engine makes them only through its registries and never names those classes.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"
#include "platform/win32/Types.h"

#include <concepts>
#include <cstdint>
#include <memory>

class ZQCDisplayObject;

namespace zq {

class PageContentsBase;
class PageWindowBase;

// A panel of a page: what the engine builds pages from and asks while it opens them.
class PanelBase : public ZQCEventObject {
public:
    ~PanelBase() override = default;

    // The id of the panel's definition in its page's template: its identity inside the page.
    virtual std::int32_t GetDefinitionId() const = 0;
    // Reads the panel record the reader stands on (after its BE16 kind) for the contents; false
    // when any part of it does not read.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, PageContentsBase* contents) = 0;
    // Builds the panel from its definition in the contents' template, which has no record.
    virtual ZQCBool InitFromDefinition(std::int32_t definitionId, PageContentsBase* contents) = 0;
    // Decides again whether a click on the panel closes the pages opened over its window.
    virtual ZQCBool UpdatePageCloseIfClicked() = 0;
    // The display object holding the mouse capture in this panel, or null; not owned.
    virtual ZQCDisplayObject* GetCaptureObject() const = 0;
};

// One open page's data as the engine reads and completes it. Its panel list holds PanelBase
// items only.
class PageContentsBase : public ZQCEventObject {
public:
    ~PageContentsBase() override = default;

    // Reads the page's record; on success the page kind becomes its template's kind. The access
    // is counted for the coverage table either way. A page without a record is reported with
    // message 1039. False when the record does not read.
    virtual ZQCBool Load(const std::int32_t& pageId) = 0;
    virtual std::int32_t GetPageId() const = 0;
    virtual std::int32_t GetTemplateId() const = 0;
    virtual ZQCTypeId GetPageKind() const = 0;
    // Keeps the open value the engine was asked to open the page with.
    virtual void SetOpenEffect(std::int32_t index) = 0;
    virtual std::int32_t GetOpenEffect() const = 0;
    // The panels in drawing and hit-test order; owned by the contents.
    virtual ZQCList& GetPanels() = 0;

    // The panel of the list with the definition id, or null; walks with the list's cursor.
    PanelBase* FindPanelByDefinition(std::int32_t definitionId);
};

// A page window: shows one page contents, which it owns once attached. Each page kind is a class
// the page factory makes with no arguments.
class PageWindowBase : public ZQCEventObject {
public:
    ~PageWindowBase() override = default;

    // The window the page draws into; null before it has one.
    virtual HWND GetHwnd() const = 0;
    // The contents shown, null before Attach; and their page id (-1 without contents).
    virtual PageContentsBase* GetPageContents() const = 0;
    virtual std::int32_t GetPageId() const = 0;
    // Takes the contents (owned from then on); false when the window refuses them, in which case
    // the caller keeps them.
    virtual ZQCBool Attach(PageContentsBase* contents) = 0;
    // Makes the window where the kind needs one and loads the panels' resources; false on failure.
    virtual ZQCBool Create() = 0;
    // Opens the page's panels once its window exists; false when a panel fails.
    ZQCBool Open() override = 0;
    virtual ZQCBool TakesFocus() = 0;
    virtual ZQCBool FollowsNewPopups() = 0;
    virtual ZQCBool IsIndependent() = 0;
    // The window this one was opened over, or null. It may have closed since: callers that use
    // it check that the engine still holds it.
    virtual PageWindowBase* GetOwner() const = 0;
    virtual void SetOwner(PageWindowBase* owner) = 0;
    // Appends a window opened over this one to its child windows.
    virtual void AddChildWindow(PageWindowBase* child) = 0;
    // The panel holding the capture in this window, or null; forgetting it clears its capture
    // object.
    virtual PanelBase* GetCapturePanel() const = 0;
    virtual void ReleaseCapturePanel() = 0;
    // The mouse moved to a client point of the window.
    virtual ZQCBool OnMouseMove(const ZQCPoint& point) = 0;
    // What leaving the engine's open pages does to the window before the list deletes it: it
    // leaves the engine's other lists and its owner's child windows, hands the pending windows
    // it owns to its owner, is marked closing and gives up the capture.
    virtual void LeaveOpenPages() = 0;
};

}

// Page windows in z-order (lowest first). The engine's open-page list owns its windows: Remove
// lets the window leave the open pages, deletes it and has every panel of the remaining pages
// decide again whether a click closes the pages over it.
class ZQCPageList : public ZQCOwningList<zq::PageWindowBase> {
public:
    ZQCPageList() = default;
    // Removes the first window until the list is empty.
    ~ZQCPageList() override;

    ZQCBool Remove(zq::PageWindowBase* page);
    // Removes every window, first to last.
    void RemoveAllPages();

protected:
    // Deletes the window, or, while a dispatch runs, retires it (its window, contents and child
    // windows go as they would at its end), marks it dead and hands it to the engine to free once
    // the outermost dispatch has returned.
    void FreeItem(ZQCObject* item) override;
};

// Page windows waiting to be handed to the next pop-up page as their owner. The windows belong
// to the open-page list; this list only points at them, and removing one only unlinks it.
class ZQCPendingPageList : public ZQCRefList {
public:
    ZQCPendingPageList() = default;
    ~ZQCPendingPageList() override = default;

    // A new node for the window at the tail; false when no node can be allocated.
    ZQCBool Append(zq::PageWindowBase* page) { return AppendItem(static_cast<ZQCObject*>(page)); }
    zq::PageWindowBase* First() { return ToPage(FirstItem()); }
    zq::PageWindowBase* Next(zq::PageWindowBase* page) { return ToPage(NextItem(static_cast<ZQCObject*>(page))); }
    ZQCBool Contains(const zq::PageWindowBase* page) const { return page != nullptr && FindItemNode(static_cast<const ZQCObject*>(page)) != nullptr; }

private:
    static zq::PageWindowBase* ToPage(void* item) { return static_cast<zq::PageWindowBase*>(static_cast<ZQCObject*>(item)); }
};
