// INI files read and written as the profile functions of Win32 do. A name without a folder is
// looked for in the Windows directory (plat::SetWindowsDirectory); WIN.INI is the file of that
// name there. Files are read anew on every call.
#pragma once

#include "platform/win32/Types.h"

// Sections and keys compare without case; values lose surrounding blanks and one pair of
// surrounding double or single quotes. A null key lists the section's keys, a null section the
// sections, each terminated, with one more terminator at the end (an empty list is two
// terminators when the buffer has room). Copies at most size - 1 characters (size - 2 for lists)
// and always terminates; answers the number of characters copied. A file that cannot be read
// counts as missing.
// A missing file, section or key gives the default (null gives "").
DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue,
    LPSTR returnedString, DWORD size, LPCSTR fileName);
// Blanks, an optional '-', then decimal digits up to the first other character; no digits give
// 0, a missing key the default.
UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);
// The section's "key=value" lines, each terminated, with one more terminator at the end.
DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returnedString, DWORD size, LPCSTR fileName);
// Sets a key (creating the section and the file as needed); a null value deletes the key, a
// null key the whole section. Every other line of the file stays as it was. The new file is
// written beside the old one and renamed over it. FALSE, with the old file intact, when it is
// read-only, cannot be read whole, or the new one cannot be written.
BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName);

DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size);
UINT GetProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue);
BOOL WriteProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value);

// The Windows form of the Windows directory ("W:\"); the length copied, or the size needed.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
