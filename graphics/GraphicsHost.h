// What the drawing code asks of the engine and the title object: the current palette, the title's
// transparent colour index, the engine's WinG flag, the title's style table and the items of the
// packed resource store. The engine installs a host when it starts and removes it when it ends;
// while none is installed the answers are those of a program with no engine yet.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Gdi.h"

#include <memory>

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
    // A stream over the named item of the engine's packed resource store, read from its start;
    // null when no store is open or it holds no such item.
    virtual std::unique_ptr<ZQCItemStreamBase> OpenStoreItem(const char* name) = 0;
};

// Installs the host (or, with null, removes it). The host must outlive its installation.
void InstallGraphicsHost(GraphicsHost* host);
GraphicsHost* GetGraphicsHost();

// The host's answers; without a host: the foundation's engine palette, index 0, no WinG flag, no
// style table and no store items.
HPALETTE GetCurrentPalette();
BYTE GetTransparentIndex();
ZQCBool GetWinGFlag();
ZQCStyleTable* GetTitleStyleTable();
std::unique_ptr<ZQCItemStreamBase> OpenStoreItem(const char* name);

}

// True when the engine's WinG flag is set and the TestSwitch setting is 0. Asked anew at every
// drawing operation that branches on it.
ZQCBool IsWinGInUse();
