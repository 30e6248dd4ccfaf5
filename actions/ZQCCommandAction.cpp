// The Command action.
#include "actions/ZQCCommandAction.h"

#include "engine/KindRegistry.h"
#include "engine/ZQCEngine.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"

#include <new>

ZQCCommandAction::ZQCCommandAction()
    : ZQCKeywordAction(zq::act::Command, NULL_RES)
{
    if (const zq::ProcedureMaker make = zq::Kinds().GetProcedureMaker())
        m_Procedure = make();
}

ZQCCommandAction::~ZQCCommandAction()
{
    delete m_Procedure;
}

ZQCBool ZQCCommandAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return m_Procedure != nullptr && m_Procedure->Read(reader, owner);
}

ZQCBool ZQCCommandAction::Execute()
{
    ZQCEventObject* owner = m_OwnerPath.kind != OwnerPath::Kind::None ? Find(m_OwnerPath) : m_Owner;
    if (owner == nullptr || m_Procedure == nullptr)
        return false;
    // FIXME: the sprite panels of the open pages redraw their pending sprite areas after a
    // procedure has run, once the sprite panels are built.
    return m_Procedure->Run(owner);
}

void ZQCCommandAction::CopyFrom(const ZQCAction& source)
{
    ZQCKeywordAction::CopyFrom(source);
    const auto* command = dynamic_cast<const ZQCCommandAction*>(&source);
    if (command == nullptr)
        return;
    if (m_Procedure != nullptr && command->m_Procedure != nullptr)
        m_Procedure->CopyFrom(*command->m_Procedure);
    m_OwnerPath = command->m_OwnerPath;
    if (m_OwnerPath.kind == OwnerPath::Kind::None) {
        m_OwnerPath = PathOf(m_Owner);
        if (m_OwnerPath.kind != OwnerPath::Kind::None && Find(m_OwnerPath) != m_Owner)
            m_OwnerPath = OwnerPath {};
    }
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

ZQCCommandAction::OwnerPath ZQCCommandAction::PathOf(ZQCEventObject* owner)
{
    OwnerPath path;
    if (owner == nullptr)
        return path;
    ZQCPanel* panel = nullptr;
    ZQCPage* page = nullptr;
    switch (owner->Kind()) {
    case 1: {
        auto* object = static_cast<ZQCDisplayObject*>(owner);
        panel = object->GetOwner();
        page = panel != nullptr ? panel->GetWindow() : nullptr;
        path.kind = OwnerPath::Kind::DisplayObject;
        path.objectId = object->GetId();
        break;
    }
    case 2:
        page = static_cast<ZQCPage*>(owner);
        path.kind = OwnerPath::Kind::PageWindow;
        break;
    case 3:
        panel = static_cast<ZQCPanel*>(owner);
        page = panel->GetWindow();
        path.kind = OwnerPath::Kind::Panel;
        break;
    default:
        if (auto* contents = dynamic_cast<ZQCPageContents*>(owner)) {
            path.kind = OwnerPath::Kind::PageContents;
            path.pageId = contents->GetPageId();
        }
        return path;
    }
    if (page == nullptr)
        return OwnerPath {};
    path.pageId = page->GetPageId();
    path.panelId = panel != nullptr ? panel->GetDefinitionId() : -1;
    return path;
}

ZQCEventObject* ZQCCommandAction::Find(const OwnerPath& path)
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* page = engine != nullptr ? zq::AsPage(engine->FindOpenPage(path.pageId)) : nullptr;
    if (page == nullptr)
        return nullptr;
    switch (path.kind) {
    case OwnerPath::Kind::PageWindow:
        return page;
    case OwnerPath::Kind::PageContents:
        return page->GetPageContents();
    case OwnerPath::Kind::Panel:
        return page->FindPanel(path.panelId);
    case OwnerPath::Kind::DisplayObject: {
        ZQCPanel* panel = page->FindPanel(path.panelId);
        return panel != nullptr ? panel->FindObjectById(path.objectId) : nullptr;
    }
    default:
        return nullptr;
    }
}
