// Libraries and the version functions. "VERSION.DLL" is a module built into the layer, and its
// functions read the program's compiled-in version block; "DDRAW.DLL" is another (DirectDraw.h);
// the program's own libraries load from a full path on a mapped drive, and one that asks for it is
// handed the layer's table (ModuleLayer.h).
#pragma once

#include "platform/win32/Types.h"

// Answers the built-in version module for "VERSION.DLL" or "VERSION", and the display module for
// "DDRAW.DLL" or "DDRAW" (any letter case, no folder part). A full path ("X:\folder\file") loads that shared library; every other name,
// and a file that does not load, fails with ERROR_MOD_NOT_FOUND. No search path is ever used.
HMODULE LoadLibraryA(LPCSTR fileName);
// The built-in module offers "GetFileVersionInfoSizeA", "GetFileVersionInfoA" and
// "VerQueryValueA" (names compared exactly); a loaded library its exported symbols. Null with
// ERROR_PROC_NOT_FOUND otherwise.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// The size of the program's version block, 0 when it has none. Only the program's own module
// file name (GetModuleFileNameA, any letter case) has one: other files are never read and
// answer 0 with ERROR_FILE_NOT_FOUND. handle receives 0.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// Copies the version block into data; FALSE with ERROR_INSUFFICIENT_BUFFER when length is below
// the size GetFileVersionInfoSizeA gave, since a cut block could not be read safely.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);
// Looks a value up in a block filled by GetFileVersionInfoA. "\VarFileInfo\Translation" answers
// the (language, code page) WORD pairs, length in bytes; "\StringFileInfo\<8 hex>\<key>" answers
// the text, length in characters with the NUL. Paths compare without regard to letter case;
// the answer points into block.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
