// The Command action: runs a compiled script procedure for the object whose handler holds it.
#pragma once

#include "actions/ActionKinds.h"
#include "actions/OwnerPath.h"
#include "engine/ProcedureBase.h"

#include <cstdint>
#include <memory>

// Stored form: the procedure's record. A scheduled copy finds its owner again by the page, panel
// and object ids it had when the copy was made, so a copy queued behind the closing of its owner's
// page runs for nobody and fails.
class ZQCCommandAction : public ZQCKeywordAction {
public:
    // Makes its procedure through the script language's maker; none when it is not installed.
    ZQCCommandAction();
    // A copy runs a procedure of its own, copied from the source's (none when it cannot be made),
    // and keeps the owner's path as ZQCOwnerPathAction does.
    ZQCCommandAction(const ZQCCommandAction& other);
    ~ZQCCommandAction() override;

    // The owner becomes the action's owner, and the procedure reads its record for it. False
    // without a procedure or when the record does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Runs the procedure with the owner as its context object; false without an owner (or with an
    // owner that has gone since the copy was made) or when the procedure answers false. After a
    // run that answers true, the plain sprite panels of the open pages repaint their pending areas.
    ZQCBool Execute() override;
    // "not yet possible" is appended; 0.
    int GetParameterText(ZQCString& text) override;
    // A new text is refused: 5.
    int SetParameterText(const ZQCStringRef& text) override;

    zq::ProcedureBase* GetProcedure() const { return m_Procedure.get(); }

private:
    std::unique_ptr<zq::ProcedureBase> m_Procedure;
    zq::OwnerPath m_OwnerPath;
};
