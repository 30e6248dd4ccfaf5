// The panel that watches for the magnifier window over its page.
#pragma once

#include "pages/ZQCDisplay.h"

class ZQCBinding;
class ZQCPage;

// Follows the magnifier window: it notes when one opens and fires on_xraywindowclose when the
// last one closes. Its AlwaysActive objects react to moves and releases while pages over its
// window would otherwise close on a click off them, and a release on one keeps the magnifier open.
class ZQCInsideAnXXXX : public ZQCDisplay {
public:
    ZQCInsideAnXXXX() = default;
    // Removes both bindings.
    ~ZQCInsideAnXXXX() override;

    // The panel base's record only.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // Listens after the on_open of pop-up pages and after every on_close, then the objects load.
    ZQCBool LoadResources() override;
    // on_open: a magnifier window open now marks it open. on_close: with none open any more it is
    // marked closed and the panel fires on_xraywindowclose with its own kind id.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // An AlwaysActive object under the point moves as though no page over the window closed on a
    // click off it.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // A release of an AlwaysActive capture object leaves an open magnifier window open.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    ZQCBool IsMagnifierOpen() const { return m_MagnifierOpen; }

private:
    void RemoveBindings();

    ZQCBinding* m_OpenBinding { nullptr };
    ZQCBinding* m_CloseBinding { nullptr };
    ZQCBool m_MagnifierOpen;
};

namespace zq {

// The first open page window that shows a page of the magnifier kind, or none.
ZQCPage* FindOpenMagnifier();

}
