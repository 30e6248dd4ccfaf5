// The page history behind the Back action: the locations the user left, most recent first, at
// most 64, with the rules for recording after a page change and for going back.
#pragma once

#include "engine/ZQCPageLocation.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"

#include <cstdint>
#include <memory>

class ZQCEventObject;

// What the history asks of the pages and of the title object. The title object answers it from
// the engine's open pages; tests answer it themselves.
class ZQCPageHistoryHost {
public:
    virtual ~ZQCPageHistoryHost() = default;

    // The engine's nesting depth of child-page closes.
    virtual std::int32_t GetChildCloseDepth() = 0;
    // Link actions suspend the history around their jump.
    virtual ZQCBool IsHistorySuspended() = 0;
    // The engine's current page window, whether it is still open, and the first and last windows
    // of its open-page list.
    virtual ZQCEventObject* GetCurrentPage() = 0;
    virtual ZQCBool IsPageOpen(ZQCEventObject* page) = 0;
    virtual ZQCEventObject* GetFirstOpenPage() = 0;
    virtual ZQCEventObject* GetLastOpenPage() = 0;
    // The page kind of a page window and the id of its template.
    virtual ZQCTypeId GetPageKind(ZQCEventObject* page) = 0;
    virtual std::int32_t GetTemplateId(ZQCEventObject* page) = 0;
    // The title object's capture of the open pages; null when it cannot be made.
    virtual const ZQCPageLocation* CaptureLocation() = 0;
    // Jumps at once to entry index of the location, as a page link action does; its answer.
    virtual ZQCBool JumpTo(const ZQCPageLocation& target, std::int32_t index) = 0;
    // Tells the navigation palette's first history button to enable (on) or disable itself.
    virtual void NotifyBackButtons(ZQCBool on) = 0;
};

// The recorded locations, most recent first. Taking one out hands it to the caller; the ones left
// are deleted with the list.
class ZQCPageHistoryList : public ZQCOwningList<ZQCPageLocation> {
public:
    ZQCPageHistoryList() = default;
    ~ZQCPageHistoryList() override = default;

    // The most recent entry, taken out and handed to the caller; null when empty.
    std::unique_ptr<ZQCPageLocation> RemoveFirst() { return Take(First()); }
    // Deletes the oldest entry.
    void RemoveOldest();
    // The list is not empty and its most recent entry shows the same pages as the location.
    ZQCBool FirstEquals(const ZQCPageLocation& location);
};

class ZQCPageHistory : public ZQCObject {
public:
    static constexpr std::int32_t kMaxEntries = 64;

    ZQCPageHistory() = default;
    ZQCPageHistory(const ZQCPageHistory&) = delete;
    ZQCPageHistory& operator=(const ZQCPageHistory&) = delete;
    ~ZQCPageHistory() override;

    // The host must outlive the history's use of it; without one nothing is recorded.
    void SetHost(ZQCPageHistoryHost* host) { m_Host = host; }

    // Called after every page change: the location of the page being left enters the list, and
    // the pages now shown become the pending location. True when a new location is pending.
    ZQCBool Record();
    // Jumps to the most recent entry (passing over the page the previous Back left); false, with
    // the back buttons disabled, when there is none.
    ZQCBool GoBack();
    void EnableBackButtons(ZQCBool on);

    const ZQCPageHistoryList& GetEntries() const { return m_Entries; }
    const ZQCPageLocation* GetPending() const { return m_Pending.get(); }

private:
    ZQCPageHistoryHost* m_Host { nullptr };
    std::unique_ptr<ZQCPageLocation> m_Pending;
    ZQCPageHistoryList m_Entries;
    ZQCBool m_GoingBack;
    ZQCBool m_AfterBack;
    // A page left entered the list and the back buttons have not heard of it yet.
    ZQCBool m_EnableOwed;
};
