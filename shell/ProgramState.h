// The whole program state: every floor's part, made by start-up in floor order and destroyed by
// shutdown in reverse, with every floor's kinds registered and the program's window classes
// declared. Nothing of a run outlives it.
#pragma once

#include "actions/ActionsState.h"
#include "engine/EngineState.h"
#include "foundation/FoundationState.h"
#include "graphics/GraphicsState.h"
#include "media/MediaState.h"
#include "objects/ObjectsState.h"
#include "pages/PagesState.h"
#include "script/ScriptState.h"
#include "shell/ShellState.h"

namespace zq {

class KindRegistry;

class ProgramState {
public:
    // Needs the platform layer running; makes the floors' states bottom up, then registers the
    // kinds and declares the window classes.
    ProgramState();
    // Destroys the windows the run left first (a start-up that failed leaves its hidden frame
    // window), while every floor their procedures use still stands; then the floors top down.
    ~ProgramState();
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    FoundationState foundation;
    GraphicsState graphics;
    EngineState engine;
    MediaState media;
    PagesState pages;
    ObjectsState objects;
    ActionsState actions;
    ScriptState script;
    ShellState shell;
};

// Has every floor register the kinds it builds, bottom up.
void RegisterProgramKinds(KindRegistry& kinds);

}
