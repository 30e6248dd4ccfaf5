// The folder of the program file, the base from which the settings file, the tours, the user
// table, the developer tables and the 3D module are found.
#pragma once

// The drive and directory of the program file in Windows form, ending with a backslash
// ("C:\TITLE\" for C:\TITLE\VEXA.EXE; "\\server\share\dir\" with no drive for a share path).
// Built on first use and kept; the pointer stays valid until ResetProgramDirectory. Never null:
// when the module name cannot be had the text is empty.
const char* GetProgramDirectory();

namespace zq {

// Forgets the kept directory (the engine's destructor calls it at shutdown); the next call of
// GetProgramDirectory builds it again. Invalidates pointers handed out before.
void ResetProgramDirectory();

}
