// The engine floor's part of the program state: the engine slot, the per-id type tables, the
// script scopes, the registries of kinds and what the shell installs for the engine, in one object
// that start-up makes and shutdown destroys, so nothing of a run outlives it.
#pragma once

#include "engine/TypeTables.h"
#include "foundation/RunningSlot.h"

#include <cstdint>
#include <memory>
#include <optional>

class ZQCEngine;
class ZQCScopeList;

namespace zq {

class KindRegistry;
class WindowMaker;

class EngineState {
public:
    // Makes the empty registries and the scope list with its two global scopes, and becomes the
    // running engine state; one runs at a time.
    EngineState();
    // Destroys the type tables, the scopes and the registries, in that order. The engine itself
    // is gone by then: shutdown deletes it first.
    ~EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // The one engine while it exists: set by its constructor, cleared by its destructor; not owned.
    ZQCEngine* engine { nullptr };
    // Installed by the shell; not owned.
    WindowMaker* windowMaker { nullptr };
    // The last id given to a resource-store stream; ids are never reused in a run.
    std::int32_t lastStreamId { 0 };
    // The last serial number given to an event object; serials are never reused in a run.
    std::uint64_t lastObjectSerial { 0 };
    std::unique_ptr<KindRegistry> kinds;
    std::unique_ptr<ZQCScopeList> scopes;
    // Between NumberTypeIds and FreeTypeTables; held in place, so making them cannot fail.
    std::optional<TypeTables> typeTables;

private:
    RunningSlot<EngineState> m_Running { this };
};

// The running engine floor's state. Using the engine floor while none runs is a fault of the
// caller and stops the run.
EngineState& EngineFloor();
// The running engine floor's state, or null while none runs: before start-up makes the program
// state and after shutdown destroyed it.
EngineState* FindEngineFloor();

}
