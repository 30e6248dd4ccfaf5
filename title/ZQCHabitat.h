// The habitat screen: a scrolling panel over an animal's environment that opens its habitat page as
// it opens, and the invisible object on it that names that page. The panel's hotspots answer the
// mouse only while a pop-up page is the topmost page.
#pragma once

#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCScrollingPanel.h"

#include <cstdint>

// Placed on a habitat panel; paints nothing and takes no part in opening or closing.
class ZQCHabitatControl : public ZQCDisplayObject {
public:
    // Its record holds none of the common display-object fields: BE16 object id, BE32 page id,
    // BE16 name-table index of the name. False only when the object cannot attach or take its
    // defaults; a short record leaves the fields it did not reach as they were.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;

    std::int32_t GetPageId() const { return m_PageId; }

private:
    ZQCStringRef m_ControlName;
    std::int32_t m_PageId { 0 };
};

class ZQCHabitatPanel : public ZQCScrollingPanel {
public:
    // Takes the page from the first HabitatControl among its objects; a panel without one keeps
    // the page it had (none at first).
    ZQCBool LoadResources() override;
    // Opens as a Display panel, then opens the habitat page at once through a page-open action at
    // the head of the scheduler; answers the Display panel's open. Without a page nothing opens.
    ZQCBool Open() override;
    // Only the object that took the press hears the release, when it owns its capture or the
    // release falls inside it; no click handler of the panel runs.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    // Hotspots follow the mouse only under a pop-up page; over other objects the cursor is the arrow.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    void PostNotify(ZQCBinding*, ZQCObject*) override { }

    std::int32_t GetPageId() const { return m_PageId; }

private:
    // No page until a HabitatControl names one.
    std::int32_t m_PageId { -1 };
    ZQCString m_Text;
};
