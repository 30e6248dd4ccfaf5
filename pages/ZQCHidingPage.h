// The pop-up kinds that step aside while the page beneath them changes: the hiding page and the
// navigation palette, which also stays out of the way of an open magnifier.
#pragma once

#include "pages/ZQCPopupPage.h"

class ZQCBinding;

// Hides before a page change (when the page changing is a base page or the navigation palette)
// and before a zoom, and shows again after them.
class ZQCHidingPage : public ZQCPopupPage {
public:
    ZQCHidingPage() = default;
    // Removes its four bindings.
    ~ZQCHidingPage() override;
    void OnRetire() override;

    // The pop-up attach, then the bindings before and after CHANGEPAGE and ZOOM.
    ZQCBool Attach(zq::PageContentsBase* contents) override;
    // Before CHANGEPAGE: remembers the current page's kind and hides over a base page or the
    // navigation palette; with no current page it hides and remembers the base page kind. Before
    // ZOOM: hides.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    // After CHANGEPAGE: shows again when it hid for the remembered kind, else repaints, as the pages
    // beneath it changed. After ZOOM: shows again.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;

    ZQCTypeId GetKindAtChange() const { return m_KindAtChange; }

protected:
    // Whether the binding is one of the hiding page's own.
    bool IsHidingBinding(const ZQCBinding* binding) const;

    ZQCBinding* m_AfterChange { nullptr };
    ZQCBinding* m_BeforeChange { nullptr };
    ZQCBinding* m_BeforeZoom { nullptr };
    ZQCBinding* m_AfterZoom { nullptr };
    ZQCTypeId m_KindAtChange;
};

// The navigation palette holds the Back buttons the history enables; the title leaves it out of
// the page locations it captures, so links and Back keep it open. It follows the hiding rules,
// becomes the current page after each page change, and hides while a magnifier is open.
class ZQCNavPalettePage : public ZQCHidingPage {
public:
    ZQCNavPalettePage() = default;
    // Removes its own two bindings, then the hiding page's.
    ~ZQCNavPalettePage() override;
    void OnRetire() override;

    // The hiding attach, the bindings after OPENPAGE and after on_close, and the title is told
    // the palette's page kind.
    ZQCBool Attach(zq::PageContentsBase* contents) override;
    // The hiding rule. After CHANGEPAGE the palette becomes current and fires on_positionchange
    // with its kind; after OPENPAGE it hides when a magnifier is the current page; after on_close
    // it shows again once no magnifier it hid for is open.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;

    ZQCBool IsHiddenForMagnifier() const { return m_HiddenForMagnifier; }

private:
    ZQCBinding* m_AfterOpen { nullptr };
    ZQCBinding* m_AfterClose { nullptr };
    ZQCBool m_HiddenForMagnifier;
};

namespace zq {

// SW_HIDE and SW_RESTORE on the page's window, while it has one.
void HidePageWindow(ZQCPage& page);
void ShowPageWindow(ZQCPage& page);
// The first open page whose contents are of the kind; null when none is open.
ZQCPage* FindOpenPageOfKind(ZQCTypeId kind);
// The first open page whose contents are of kind NAVPALETTE_PAGE; null when none is open.
ZQCPage* FindNavPalettePage();

}
