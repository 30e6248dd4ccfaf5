// The tour actions.
#include "actions/TourActions.h"

#include "actions/PageActions.h"
#include "actions/TourPanels.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/FileAccess.h"
#include "foundation/Settings.h"
#include "foundation/SystemHelpers.h"
#include "objects/ZQCEditBox.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"

#include <cstdio>

namespace {

// The string property "Text" the name display shows the tour's name through.
constexpr std::int32_t kTextProperty = 31;

// The panel of the display object that holds the action; null without an owner or a panel.
ZQCPanel* OwnerPanel(const ZQCAction& action)
{
    ZQCEventObject* owner = action.GetOwner();
    return owner != nullptr ? dynamic_cast<ZQCPanel*>(owner->GetDrawingHost()) : nullptr;
}

// The kind id decides which panel ends the search; the cast afterwards can still give null, and
// later panels of the page are then not tried.
ZQCTourFilePanel* FirstTourPanelOf(zq::PageWindowBase& page)
{
    auto* contents = dynamic_cast<ZQCPageContents*>(page.GetPageContents());
    if (contents == nullptr)
        return nullptr;
    ZQCList& panels = contents->GetPanels();
    for (ZQCObject* item = panels.First(); item != nullptr; item = panels.Next(item)) {
        auto* panel = dynamic_cast<ZQCPanel*>(item);
        if (panel != nullptr && panel->GetKindId() == zq::panel::TourPanel)
            return dynamic_cast<ZQCTourFilePanel*>(panel);
    }
    return nullptr;
}

}

ZQCTourFilePanel* zq::FindOpenTourPanel()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return nullptr;
    ZQCTourFilePanel* found = nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        // The walk goes on after a hit, so a later page replaces an earlier one: with tour panels
        // on the first and third pages, the third page's is returned.
        if (ZQCTourFilePanel* panel = FirstTourPanelOf(*page))
            found = panel;
    }
    return found;
}

ZQCBool ZQCTourAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    for (std::int32_t& code : m_Codes)
        reader.ReadInt16(code);
    reader.ReadInt16(m_Command);
    // The command decides which field follows, so a stream that has failed by now must not be used
    // to choose one.
    if (StreamFailed(reader))
        return false;
    // Equal codes read the fields of the first command they name.
    if (m_Command == m_Codes[kSave] || m_Command == m_Codes[kLoad])
        reader.ReadString(m_Name);
    else if (m_Command == m_Codes[kPlay])
        reader.ReadBool(m_PlayFlag);
    // The owner is set even when the last field failed to read; the return value alone reports
    // that failure.
    SetOwner(owner);
    return !StreamFailed(reader);
}

void ZQCTourAction::WriteToStore(ZQCBinaryWriter& writer)
{
    // ReadFromStore begins at the codes, so whoever reads the action back must have consumed this
    // id first. The order and the branches below must match that method field for field.
    writer.WriteActionId(m_Id);
    for (const std::int32_t code : m_Codes)
        writer.WriteInt16(code);
    writer.WriteInt16(m_Command);
    if (m_Command == m_Codes[kSave] || m_Command == m_Codes[kLoad])
        writer.WriteString(zq::CapTourName(m_Name));
    else if (m_Command == m_Codes[kPlay])
        writer.WriteBool(m_PlayFlag);
}

// Compares from kSave upwards, so a lower command wins over a higher one with the same code. In a
// freshly constructed action all codes and the command are 0, which gives kSave.
int ZQCTourAction::MatchCommand() const
{
    for (int command = 0; command < kCommandCount; ++command) {
        if (m_Command == m_Codes[command])
            return command;
    }
    return kCommandCount;
}

ZQCBool ZQCTourAction::Execute()
{
    ZQCPanel* host = OwnerPanel(*this);
    if (host == nullptr || !(host->GetKindId() == zq::panel::TourPanel))
        return true;
    auto* panel = dynamic_cast<ZQCTourPanelBase*>(host);
    if (panel == nullptr)
        return true;
    const int command = MatchCommand();
    // The page's folder text, between separators, as the page's files name it below the data
    // directory; the full media folder would put one directory in front of another.
    ZQCString folder = "\\";
    // For a page named Rome the folder becomes \Rome\; the other commands never use it. Only the
    // load case below puts the data directory in front, while save passes folder and name alone.
    if ((command == kSave || command == kLoad) && panel->UsesPageFolder() && panel->GetPageContents() != nullptr)
        folder = JoinPath(JoinPath(folder, panel->GetPageContents()->GetName()), "");
    switch (command) {
    case kSave:
        return panel->SaveTourFile(folder + m_Name);
    case kLoad:
        return panel->LoadTourFile(GetDataDirectory() + folder + m_Name);
    case kRemoveLastPlace:
        return panel->RemoveLastPlace();
    case kPlay:
        return panel->StartReplay(m_PlayFlag);
    case kStop:
        return panel->Stop();
    case kPause:
        return panel->Pause();
    case kResume:
        return panel->Resume();
    case kRecord:
        return panel->StartRecording();
    case kStepForward:
        return panel->StepForward();
    case kStepBack:
        return panel->StepBack();
    // MatchCommand's kCommandCount ends up here, so an unknown code counts as handled.
    default:
        return true;
    }
}

// Appends to the text the caller passes instead of replacing it. With code 5 for save and the name
// Rome it adds "5,Rome"; with code 7 for play and the flag set it adds "7 1". Commands that have
// no flag of their own still print it.
int ZQCTourAction::GetParameterText(ZQCString& text)
{
    ZQCString number;
    number = static_cast<int>(m_Command);
    text += number;
    const int command = MatchCommand();
    if (command == kSave || command == kLoad) {
        text += ",";
        text += m_Name;
    } else {
        char flag[16];
        std::snprintf(flag, sizeof flag, " %d", m_PlayFlag ? 1 : 0);
        text += flag;
    }
    return 0;
}

ZQCBool ZQCSaveTourAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    reader.ReadInt16(m_NameBoxId);
    SetOwner(owner);
    return !StreamFailed(reader);
}

ZQCBool ZQCSaveTourAction::Execute()
{
    ZQCPanel* host = OwnerPanel(*this);
    // The edit box is sought on the owner's own panel, whereas the tour panel below may belong to
    // another open page.
    auto* box = host != nullptr ? dynamic_cast<ZQCEditBox*>(host->FindObjectById(m_NameBoxId)) : nullptr;
    if (box == nullptr)
        return true;
    const ZQCString name = box->GetText();
    if (ZQCTourFilePanel* panel = zq::FindOpenTourPanel()) {
        // The name must be set before the save, because SaveTourFile writes m_TourName into the
        // file.
        panel->m_TourName = zq::CapTourName(name);
        (void)panel->SaveToNewFile();
    }
    return true;
}

// Takes the place of reading from a store: this class's ReadFromStore reads nothing and sets no
// owner, so the fields keep their defaults until this is called.
ZQCBool ZQCLoadTourAction::SetParameters(std::int32_t pageId, std::int32_t nameDisplayId, const ZQCStringRef& path, ZQCEventObject* owner)
{
    m_PageId = pageId;
    m_NameDisplayId = nameDisplayId;
    m_Path = path;
    SetOwner(owner);
    return true;
}

ZQCBool ZQCLoadTourAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return true;
    if (ZQCPage* first = zq::AsPage(engine->GetFirstOpenPage()))
        first->CloseChildWindows(true);
    RepaintAllWindows();
    ZQCPageOpenAction open;
    // A tour page that does not open takes no tour.
    if (!open.SetParameters(m_PageId, 0, nullptr) || !open.Execute())
        return true;
    RepaintAllWindows();
    // Looked up only after the page has opened, since the panel may not exist before.
    ZQCTourFilePanel* panel = zq::FindOpenTourPanel();
    if (panel == nullptr)
        return true;
    (void)panel->LoadTourFile(m_Path);
    // An id of -1 means no name display. The load's result is ignored: a failed LoadTourFile
    // leaves m_TourName as it was, and that name is then shown.
    if (m_NameDisplayId != -1) {
        if (ZQCDisplayObject* display = panel->FindObjectById(m_NameDisplayId))
            display->SetStringProperty(kTextProperty, panel->m_TourName);
    }
    return true;
}

ZQCBool ZQCDeleteTourAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    reader.ReadInt16(m_ObjectId);
    SetOwner(owner);
    return !StreamFailed(reader);
}

