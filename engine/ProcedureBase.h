// A compiled script procedure as the floors below the script language hold one: the body of the
// Command action and the event procedures of sprites. The script language derives its procedure
// from this base and installs its maker in the engine's registry of kinds (KindRegistry.h).
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCGeometry.h"

#include <cstdint>

namespace zq {

class ProcedureBase : public ZQCEventObject {
public:
    ~ProcedureBase() override = default;

    EventObjectKind Kind() override { return EventObjectKind::ScriptProcedure; }
    // Reads the stored procedure; owner is handed to the readers of its actions. False when any
    // part of it does not read.
    virtual ZQCBool Read(ZQCBinaryReader& reader, ZQCEventObject* owner) = 0;
    // Runs the procedure for the context object and answers its result.
    virtual ZQCBool Run(ZQCEventObject* context) = 0;
    // Becomes a copy of the other procedure (the Command action's copy); nothing for itself.
    virtual void CopyFrom(const ProcedureBase& other) = 0;
    // The procedure has code to run.
    virtual ZQCBool HasCode() const = 0;

    ZQCBool MatchesTriggerValue(std::int32_t value) const { return value == m_TriggerValue; }

    // What a sprite's event table reads of its procedures: the event the procedure answers, its
    // flags (side mask and the latches the table keeps in them), the region of the region events
    // and the trigger value of the frame, time and loop events.
    std::int32_t m_EventId { 0 };
    std::int32_t m_Flags { 0 };
    ZQCRect m_Region;
    std::int32_t m_TriggerValue { 0 };
};

}
