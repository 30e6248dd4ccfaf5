// SCROLLPANEL: moves the view of a scrolling panel on any open page, by a pixel, a view or a
// distance in one of eight directions, or to a position.
#pragma once

#include "actions/ActionKinds.h"

#include <cstdint>

// The record both panel scrolls keep: which panel, how and how far.
class ZQCPanelScrollAction : public ZQCKeywordAction {
public:
    using ZQCKeywordAction::ZQCKeywordAction;

    // Six BE16 numbers, sign-extended: panel id, mode, step kind, amount, x and y. The owner is not
    // kept.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;

    std::int32_t m_PanelId { 0 };
    std::int32_t m_Mode { 0 };
    std::int32_t m_StepKind { 0 };
    std::int32_t m_Amount { 0 };
    std::int32_t m_X { 0 };
    std::int32_t m_Y { 0 };
};

class ZQCScrollPanelAction : public ZQCPanelScrollAction {
public:
    // The modes: 0 goes to (m_X, m_Y), 1 to 8 move left, up, right, down, up-left, up-right,
    // down-right and down-left.
    static constexpr std::int32_t kScrollTo = 0;

    ZQCScrollPanelAction() : ZQCPanelScrollAction(zq::act::SCROLLPANEL, NULL_RES) { }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCScrollPanelAction(const ZQCPanelScrollAction& source) : ZQCPanelScrollAction(source) { }

    // The first scrolling panel with the id on the open pages moves as the mode says, the step
    // kind (1 a pixel, 2 a view, 3 the amount) saying how far; a mode outside 0-8 does nothing,
    // and so does a step kind outside 1-3, but for the panel's repaint. True, also when no
    // scrolling panel has the id.
    ZQCBool Execute() override;
};
