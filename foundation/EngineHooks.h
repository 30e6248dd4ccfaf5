// The few calls the foundation makes up into the page engine. The engine installs an
// implementation when it is built and removes it when it ends; while none is installed the
// foundation runs as if there were no engine, and every query below gives its "none" answer.
#pragma once

#include "platform/win32/Types.h"

namespace zq {

// What the engine offers the layer below it. Implemented by the engine; the foundation only
// calls through it and never owns it.
class EngineHooks {
public:
    virtual ~EngineHooks() = default;

    // Asks the engine to bring its refresh state up to date before a box or a long wait.
    virtual void RequestRefresh() = 0;
    // The program's main (frame) window, or null.
    virtual HWND GetMainWindow() = 0;
    // The palette the engine currently realises, or null.
    virtual HPALETTE GetCurrentPalette() = 0;
    // Calls visit(window, context) for every open page window, in the engine's list order.
    virtual void ForEachOpenPageWindow(void (*visit)(HWND window, void* context), void* context) = 0;
    // The first open page window, or null when no page is open.
    virtual HWND GetFirstOpenPageWindow() = 0;
    // Gives the template library a new directory (a NUL-terminated path without a trailing
    // backslash); the engine copies the text.
    virtual void SetTemplateDirectory(const char* directory) = 0;
};

// Installs the engine's hooks (the engine calls it from its constructor) or, with null, removes
// them (from its destructor). The object must outlive its installation.
void InstallEngineHooks(EngineHooks* hooks);

// The installed hooks, or null while no engine exists.
EngineHooks* GetEngineHooks();

// True while an engine has installed its hooks.
bool EngineExists();

// Convenience calls that give the "no engine" answer when nothing is installed.
void RequestEngineRefresh();
HWND GetEngineMainWindow();
HPALETTE GetEnginePalette();
void ForEachOpenPageWindow(void (*visit)(HWND window, void* context), void* context);
HWND GetFirstOpenPageWindow();
void SetTemplateLibraryDirectory(const char* directory);

}
