// SCROLLSPRITEPANEL: scrolls the scrolling sprite panel of a definition id on the open pages to a
// place or by a pixel, a view or a distance in one of four directions.
#pragma once

#include "actions/ActionKinds.h"

#include <cstdint>

class ZQCScrollSpritePanelAction : public ZQCKeywordAction {
public:
    ZQCScrollSpritePanelAction() : ZQCKeywordAction(zq::act::SCROLLSPRITEPANEL, NULL_RES) { }

    // Six BE16 numbers, each sign-extended: panel id, mode, step kind, distance, x, y.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // The first open page with a panel of the id gives the panel; when that is a scrolling sprite
    // panel, mode 0 scrolls it to (x, y) repainted, modes 1 to 4 left, up, right and down by the
    // step kind (1 a pixel, 2 a view, 3 the distance). Another kind of panel, no panel, another
    // mode or step kind: nothing. True.
    ZQCBool Execute() override;
    // The base and the six numbers.
    void CopyFrom(const ZQCAction& source) override;

    std::int32_t m_PanelId { 0 };
    std::int32_t m_Mode { 0 };
    std::int32_t m_StepKind { 0 };
    std::int32_t m_Amount { 0 };
    std::int32_t m_X { 0 };
    std::int32_t m_Y { 0 };
};
