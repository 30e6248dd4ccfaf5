// The sprite panel and the panel kinds derived from it, which live beside the sprites they show.
// The kinds not built yet stand in with the Display panel's behaviour: each refuses its stored
// record.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "objects/ZQCAmbientPanel.h"
#include "objects/ZQCConsolePanel.h"
#include "objects/ZQCNavigatorPanel.h"
#include "objects/ZQCSpritePanel.h"
#include "objects/ZQCTransparentSpritePanel.h"
#include "pages/PanelKinds.h"
// Can scroll unless its view holds the whole of its content; the fit is decided when the panel
// loads its resources.
class ZQCScrollingSpritePanel : public UnbuiltPanel<ZQCDisplay> {
public:
    ZQCBool CanScroll() override { return !m_FitsInView; }
    // True when the view is at least as wide and as high as the content.
    void SetContentSize(const ZQCSize& view, const ZQCSize& content)
    {
        m_FitsInView = view.m_Width >= content.m_Width && view.m_Height >= content.m_Height;
    }
    // Moves the view to (x, y) of the content, repainting when asked.
    // FIXME: scrolling is not built yet: the view stays where it is.
    void ScrollTo(std::int32_t, std::int32_t, ZQCBool) { }

private:
    ZQCBool m_FitsInView;
};
class ZQCScrollingLoopingSpritePanel : public ZQCScrollingSpritePanel { };
