// The Command action.
#include "actions/ZQCCommandAction.h"

#include "engine/KindRegistry.h"
#include "engine/ZQCEngine.h"
#include "objects/ZQCSpritePanel.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"

#include <new>
#include <utility>
#include <vector>

namespace {

// Every panel of exactly the plain sprite-panel kind in the open page windows repaints the sprite
// areas a procedure left pending. A repaint may end its panel or page, so the panels are listed
// by window and place first and each is found again before it paints.
void PaintPendingSprites()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    // Window handles and places are kept rather than page or panel pointers, which a repaint could
    // leave dangling.
    std::vector<std::pair<HWND, int>> spritePanels;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        ZQCPageContents* contents = zq::AsPage(page)->GetPageContents();
        if (contents == nullptr)
            continue;
        ZQCPanelList& panels = contents->GetPanels();
        int place = 0;
        // The place counts panels of every kind, not only sprite panels, because the second pass
        // walks the whole list again: with a plain panel first and two sprite panels after it,
        // places 1 and 2 are stored.
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel), ++place) {
            if (panel->GetKindId() == zq::panel::SpritePanel)
                spritePanels.emplace_back(page->GetHwnd(), place);
        }
    }
    for (const auto& [window, place] : spritePanels) {
        // A page closed by an earlier repaint is no longer found, so its remaining entries are
        // skipped.
        zq::PageWindowBase* page = engine->FindOpenPageByWindow(window);
        ZQCPageContents* contents = page != nullptr ? zq::AsPage(page)->GetPageContents() : nullptr;
        if (contents == nullptr)
            continue;
        ZQCPanelList& panels = contents->GetPanels();
        ZQCPanel* panel = panels.First();
        for (int i = 0; i < place && panel != nullptr; ++i)
            panel = panels.Next(panel);
        // An earlier repaint may have changed the list, so the walk can run off its end or stop at
        // a panel of another kind; both are passed over.
        if (panel != nullptr && panel->GetKindId() == zq::panel::SpritePanel) {
            if (auto* sprites = dynamic_cast<ZQCSpritePanel*>(panel))
                (void)sprites->PaintSprites();
        }
    }
}

}

ZQCCommandAction::ZQCCommandAction()
    : ZQCKeywordAction(zq::act::Command, NULL_RES)
{
    // Without a maker the procedure stays null, and ReadFromStore and Execute then answer false.
    if (const zq::ProcedureMaker make = zq::Kinds().GetProcedureMaker())
        m_Procedure = make();
}

// A path the source already holds is taken over as it is, so a copy of a copy still names the
// first owner; only a source without one has its path worked out from the owner pointer.
ZQCCommandAction::ZQCCommandAction(const ZQCCommandAction& other) :
    ZQCKeywordAction(other),
    m_OwnerPath(other.m_OwnerPath.kind != zq::OwnerPath::Kind::None ? other.m_OwnerPath : zq::PathOfOwner(m_Owner))
{
    if (const zq::ProcedureMaker make = zq::Kinds().GetProcedureMaker())
        m_Procedure = make();
    if (m_Procedure != nullptr && other.m_Procedure != nullptr)
        m_Procedure->CopyFrom(*other.m_Procedure);
}

ZQCCommandAction::~ZQCCommandAction() = default;

ZQCBool ZQCCommandAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return m_Procedure != nullptr && m_Procedure->Read(reader, owner);
}

ZQCBool ZQCCommandAction::Execute()
{
    // An action read from the store has no path and uses its owner pointer directly.
    ZQCEventObject* owner = m_OwnerPath.kind != zq::OwnerPath::Kind::None ? zq::FindOwnerByPath(m_OwnerPath) : m_Owner;
    if (owner == nullptr || m_Procedure == nullptr)
        return false;
    if (!m_Procedure->Run(owner))
        return false;
    PaintPendingSprites();
    return true;
}

int ZQCCommandAction::GetParameterText(ZQCString& text)
{
    text += "not yet possible";
    return 0;
}

int ZQCCommandAction::SetParameterText(const ZQCStringRef&)
{
    return 5;
}
