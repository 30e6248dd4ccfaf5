// The common Open and Save As dialogs as the program asks for them, the developer's dialog for a
// missing data file, and the helpers that split a path into its parts.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

// Every dialog hands the system a file buffer and a title buffer of this many characters; a longer
// initial file text is cut to fit.
constexpr int kFileDialogBufferSize = 512;

// Asks the developer for a file of the same name as the missing one, starting in its folder. True
// when the chosen file's name and extension equal the missing one's, letter case aside; path then
// names the chosen folder and file. False, with path unchanged, for another name or a cancel.
ZQCBool AskForMissingFile(ZQCString& path);

// The Open dialog, owned by the focus window, with the read-only box hidden. The filter's pairs of
// description and pattern are separated by its last character ("Tours|*.trs|"); an empty or null
// filter offers no file types. The initial file is path's text. True with path set to the chosen
// full path; false with path unchanged.
ZQCBool ShowOpenFileDialog(ZQCString& path, const char* initialDirectory, const char* title, const char* filter);

// The Save As dialog: the filter's pairs are separated by "^" (empty or null: no file types); it
// asks before overwriting, refuses a missing folder and a read-only file, hides the read-only box
// and leaves the current directory alone. True with path set to the chosen full path; false with
// path unchanged.
ZQCBool ShowSaveFileDialog(HWND owner, const char* filter, ZQCString& path, const char* title, const char* defaultExtension,
    const char* initialDirectory);

// The parts of a path: the drive is a letter and a colon, the directory runs up to and including
// the last backslash or slash, and the extension is the file name's last point and what follows.
// Each part may be any length.
// The drive followed by the directory.
void GetDriveAndDirectory(const char* path, ZQCString& result);
// The file name followed by its extension.
void GetFileNameWithExtension(const char* path, ZQCString& result);
// The extension with its point; empty when the name has no point.
void GetFileExtension(const char* path, ZQCString& result);
