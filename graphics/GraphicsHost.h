// What the drawing code asks of the engine and the title object: the current palette, the title's
// transparent colour index, the engine's WinG flag and the title's style table. The engine
// installs a host when it starts and removes it when it ends; while none is installed the answers
// are those of a program with no engine yet.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Gdi.h"

class ZQCStyleTable;

namespace zq {

class GraphicsHost {
public:
    virtual ~GraphicsHost() = default;

    // The palette the engine realises (null before it is realised); window slates select it and
    // every DIB section takes its colour table from it.
    virtual HPALETTE GetCurrentPalette() = 0;
    // The template library's transparent colour index, left out by transparent copies.
    virtual BYTE GetTransparentIndex() = 0;
    // Set by the engine's constructor when the Windows version query succeeds.
    virtual ZQCBool GetWinGFlag() = 0;
    // The title object's style table, or null.
    virtual ZQCStyleTable* GetStyleTable() = 0;
};

// Installs the host (or, with null, removes it). The host must outlive its installation.
void InstallGraphicsHost(GraphicsHost* host);
GraphicsHost* GetGraphicsHost();

// The host's answers; without a host: the foundation's engine palette, index 0, no WinG flag and
// no style table.
HPALETTE GetCurrentPalette();
BYTE GetTransparentIndex();
ZQCBool GetWinGFlag();
ZQCStyleTable* GetTitleStyleTable();

}

// True when the engine's WinG flag is set and the TestSwitch setting is 0. Asked anew at every
// drawing operation that branches on it.
ZQCBool IsWinGInUse();
