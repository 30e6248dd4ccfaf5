// The SCROLLSPRITEPANEL action's record, its search for the panel and its scroll.
#include "actions/ScrollSpritePanelAction.h"

#include "engine/ZQCEngine.h"
#include "objects/ZQCScrollingSpritePanel.h"
#include "pages/ZQCPage.h"

namespace {

// Carries out a stored scroll request on a panel looked up by definition id among the engine's
// open pages. Execute settles the panel first, then the mode: To hands over a coordinate pair at
// once, while the four directions share one step kind check and one distance before a single
// scroll call. A request that cannot be met ends quietly with true.
enum Mode : std::int32_t { To = 0, Left = 1, Up = 2, Right = 3, Down = 4 };

// The panel of the id on the first open page that has one, when it is a scrolling sprite panel.
ZQCScrollingSpritePanel* FindScrollingSpritePanel(std::int32_t definitionId)
{
    return dynamic_cast<ZQCScrollingSpritePanel*>(zq::FindFirstOpenPanel(definitionId));
}

}

ZQCPanel* zq::FindFirstOpenPanel(std::int32_t definitionId)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    for (PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        if (ZQCPanel* panel = AsPage(page)->FindPanel(definitionId))
            return panel;
    }
    return nullptr;
}

ZQCBool ZQCScrollSpritePanelAction::Execute()
{
    ZQCScrollingSpritePanel* panel = FindScrollingSpritePanel(m_PanelId);
    if (panel == nullptr)
        return true;
    if (m_Mode == To) {
        panel->ScrollTo(m_X, m_Y, true);
        return true;
    }
    // The range test relies on the step kinds being consecutive; To has already returned, so its
    // step kind is not checked.
    if (m_StepKind < ZQCScrollingSpritePanel::OnePixel || m_StepKind > ZQCScrollingSpritePanel::ByDistance)
        return true;
    // An amount of 40 is passed on as 40 for ByDistance and as 0 for a pixel or view step.
    const std::int32_t distance = m_StepKind == ZQCScrollingSpritePanel::ByDistance ? m_Amount : 0;
    switch (m_Mode) {
    case Left:
        panel->ScrollLeft(m_StepKind, distance);
        break;
    case Up:
        panel->ScrollUp(m_StepKind, distance);
        break;
    case Right:
        panel->ScrollRight(m_StepKind, distance);
        break;
    case Down:
        panel->ScrollDown(m_StepKind, distance);
        break;
    default:
        break;
    }
    return true;
}
