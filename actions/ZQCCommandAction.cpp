// The Command action.
#include "actions/ZQCCommandAction.h"

#include "engine/KindRegistry.h"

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
    ZQCEventObject* owner = m_OwnerPath.kind != zq::OwnerPath::Kind::None ? zq::FindOwnerByPath(m_OwnerPath) : m_Owner;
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
    if (m_OwnerPath.kind == zq::OwnerPath::Kind::None)
        m_OwnerPath = zq::PathOfOwner(m_Owner);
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
