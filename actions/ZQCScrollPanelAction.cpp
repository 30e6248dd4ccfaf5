// SCROLLPANEL's record and its move of the panel it finds.
#include "actions/ZQCScrollPanelAction.h"

#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCScrollingPanel.h"

// The order of the chain is the record's format. All six values are read whatever the mode, so
// those the mode does not use still have to be present.
ZQCBool ZQCPanelScrollAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] {
        reader.ReadInt16(m_PanelId).ReadInt16(m_Mode).ReadInt16(m_StepKind).ReadInt16(m_Amount).ReadInt16(m_X).ReadInt16(m_Y);
    });
}

ZQCBool ZQCScrollPanelAction::Execute()
{
    // Looked up by id at each run, not kept, so a panel that is no longer open makes the action a
    // successful no-op.
    ZQCScrollingPanel* panel = zq::FindOpenScrollingPanel(m_PanelId);
    if (panel == nullptr)
        return true;
    // The panel may close its page as it repaints; nothing of it is used afterwards.
    switch (m_Mode) {
    // Only this mode uses the coordinates; the others pass the step kind and amount.
    case kScrollTo:
        panel->ScrollTo(m_X, m_Y, true);
        break;
    case 1:
        panel->ScrollLeft(m_StepKind, m_Amount);
        break;
    case 2:
        panel->ScrollUp(m_StepKind, m_Amount);
        break;
    case 3:
        panel->ScrollRight(m_StepKind, m_Amount);
        break;
    case 4:
        panel->ScrollDown(m_StepKind, m_Amount);
        break;
    // The diagonals run clockwise from up left, as 1 to 4 run clockwise from left: mode 7 is down
    // right.
    case 5:
        panel->ScrollUpLeft(m_StepKind, m_Amount);
        break;
    case 6:
        panel->ScrollUpRight(m_StepKind, m_Amount);
        break;
    case 7:
        panel->ScrollDownRight(m_StepKind, m_Amount);
        break;
    case 8:
        panel->ScrollDownLeft(m_StepKind, m_Amount);
        break;
    default:
        break;
    }
    return true;
}
