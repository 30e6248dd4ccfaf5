// Locating the data directory at start-up, and the drive helpers that file opening shares with it:
// whether a drive exists, whether it is a CD-ROM drive, its volume label, and the count of the
// drives of a class.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>

// The drive class of the data path search: every drive whose type is known counts, and the
// chooser is the drive and directory dialog.
constexpr std::int32_t kAnyDriveClass = 7;

// Checks the data directory of the settings and, when it is empty or cannot be searched, asks the
// user for another one. False when the user declines, which ends start-up. Critical-error boxes
// are off while it runs. A directory the user chose is not checked again.
ZQCBool LocateDataPath();

// True when the directory can be searched and holds an entry. A network path (two leading
// backslashes) is searched directly; any other path needs its drive letter to pass DriveExists.
// When nothing is found on a CD-ROM drive whose label cannot be read, the user is told the drive
// is not ready and may retry.
ZQCBool IsUsableDataDirectory(const ZQCStringRef& path);

// Asks whether to choose another data directory (message 1086 when there is none, else 1069 with
// it) and runs the chooser while the user answers Yes and cancels it. True when a directory was
// chosen; false on No, and, with message 1084, when the class counts no drive.
ZQCBool AskForDataPath(std::int32_t driveClass);

// The number of letters A to Z whose drive the class counts: class 7 every drive whose type is
// known, any other class the drives whose type equals the class. firstLetter receives the first of
// them and is left alone when there is none.
std::int32_t CountDrives(char& firstLetter, std::int32_t driveClass);

// True unless the drive's type is unknown; a letter with no drive at all counts as existing.
ZQCBool DriveExists(char letter);
// True for a CD-ROM drive; the letter may be in either case.
ZQCBool IsCdDrive(char letter);

// The volume name of the drive. A failed query whose error has a message shows it (its file name
// is the drive's root) with Abort, Retry and Ignore, and is repeated on Retry. False, with the
// label empty, when the last query failed.
ZQCBool GetVolumeLabel(char letter, ZQCString& label);

// Connects file opening to the shell: the developer's missing-file dialog, the volume label read
// before a CD-ROM retry, and the drive chooser offered after a CD-ROM error.
void InstallFileAccessHooks();
