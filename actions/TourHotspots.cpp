// The tour hotspots' file command over the tour panel's files.
#include "actions/TourHotspots.h"

#include "actions/TourPanels.h"
#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "pages/ZQCPanel.h"

namespace {

enum class TourFileCommand { Load, Save };

// The dialog is shown again while it is confirmed with an empty name. The hotspot may go while
// a dialog runs (a message that closes its page); then nothing of it is touched and no tour is
// loaded or saved.
template <class ShowDialog>
ZQCBool RunTourFileCommand(ZQCFileOpenHotspot& hotspot, TourFileCommand command, ShowDialog show)
{
    // What the dialogs' messages close stays whole until this returns.
    zq::DispatchScope dialogs;
    hotspot.m_ChosenFile = hotspot.m_SourceFile;
    ZQCString chosen(hotspot.m_ChosenFile);
    ZQCBool confirmed = show(chosen);
    while (confirmed && !hotspot.IsDead() && chosen.GetLength() == 0)
        confirmed = show(chosen);
    if (!confirmed || hotspot.IsDead())
        return true;
    hotspot.m_ChosenFile = chosen;
    auto* host = dynamic_cast<ZQCPanel*>(hotspot.GetDrawingHost());
    if (host == nullptr || !(host->GetKindId() == zq::panel::TourPanel))
        return true;
    auto* panel = dynamic_cast<ZQCTourFilePanel*>(host);
    if (panel == nullptr)
        return true;
    if (command == TourFileCommand::Load)
        (void)panel->LoadTourFile(chosen);
    else
        (void)panel->SaveTourFile(chosen);
    return true;
}

}

ZQCBool ZQCOpenTourHotspot::Create()
{
    return RunTourFileCommand(*this, TourFileCommand::Load, [this](ZQCString& path) { return ShowOpenDialog(path); });
}

ZQCBool ZQCSaveTourHotspot::Create()
{
    return RunTourFileCommand(*this, TourFileCommand::Save, [this](ZQCString& path) { return ShowSaveDialog(path); });
}
