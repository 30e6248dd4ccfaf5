// SCROLLSPRITEPANEL: scrolls the scrolling sprite panel of a definition id on the open pages to a
// place or by a pixel, a view or a distance in one of four directions.
#pragma once

#include "actions/ZQCScrollPanelAction.h"

#include <cstdint>

class ZQCPanel;

class ZQCScrollSpritePanelAction : public ZQCPanelScrollAction {
public:
    ZQCScrollSpritePanelAction() : ZQCPanelScrollAction(zq::act::SCROLLSPRITEPANEL, NULL_RES) { }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCScrollSpritePanelAction(const ZQCPanelScrollAction& source) : ZQCPanelScrollAction(source) { }

    // The first open page with a panel of the id gives the panel; when that is a scrolling sprite
    // panel, mode 0 scrolls it to (x, y) repainted, modes 1 to 4 left, up, right and down by the
    // step kind (1 a pixel, 2 a view, 3 the distance). Another kind of panel, no panel, another
    // mode or step kind: nothing. True.
    ZQCBool Execute() override;
};

namespace zq {

// The panel of the definition id on the first open page that has one, of whatever kind; none when
// no open page has it.
ZQCPanel* FindFirstOpenPanel(std::int32_t definitionId);

}
