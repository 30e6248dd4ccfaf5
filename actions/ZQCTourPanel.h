// The TourPanel panel kind: the tour file panel that the title knows as its tour panel, which shows
// one of its objects only on pages whose template allows it and steps the hiding page aside while
// an animation plays.
#pragma once

#include "actions/TourPanels.h"

#include <cstdint>

class ZQCBinding;

class ZQCTourPanel : public ZQCTourFilePanel {
public:
    // Binds after CHANGEPAGE and becomes the title's tour panel.
    ZQCTourPanel();
    // Removes its CHANGEPAGE binding, stops being the title's tour panel and leaves the engine's
    // idle list; the file panel then ends its tour.
    ~ZQCTourPanel() override;
    void OnRetire() override;

    // The file panel's record, then BE16 ids of the shown object and of the condition object
    // (-1 for none).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // Becomes the title's tour panel again. After a page change the shown object is visible when
    // the new current page's template allows it (option B), as long as the condition object is
    // visible; either object missing leaves it alone. Then the file panel hears the notice.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // The step after an animation: the remembered hiding page shows again, when it is still open,
    // and is forgotten; the panel leaves the idle list. True when a page was remembered.
    ZQCBool OnIdle(long idleCount) override;

    // The panel's first object of kind Name is there and hidden.
    ZQCBool IsNameHidden() const override;
    // Hides the first open hiding page and remembers it; nothing when none is open.
    void HideHidingPage() override;
    // Asks for one idle step, which shows the remembered page again; when idle time is refused
    // the page shows at once.
    void RestoreHidingPage() override;

private:
    // Shows the remembered page while it is still open, and forgets it either way.
    void ShowHiddenPage();
    // The title's tour panel becomes this one; nothing without a title.
    void RegisterWithTitle();
    void FollowPageTemplate();

    ZQCBool m_Closing;
    ZQCBool m_IdleRegistered;
    // Compared with the open pages before use: it may have closed since it was hidden.
    zq::PageWindowBase* m_HiddenPage { nullptr };
    std::int32_t m_ShownObjectId { -1 };
    std::int32_t m_ConditionObjectId { -1 };
    ZQCBinding* m_AfterChangePage { nullptr };
};
