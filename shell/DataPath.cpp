// The data path search of start-up and the drive helpers it shares with file opening.
#include "shell/DataPath.h"

#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/FileDialogs.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "shell/DriveDialog.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"

namespace {

// The root of a drive, "X:\".
struct DriveRoot {
    explicit DriveRoot(char letter) : text { letter, ':', '\\', '\0' } { }
    char text[4];
};

UINT DriveTypeOf(char letter)
{
    // The temporary root lasts until the end of the full expression, so its text stays valid for
    // the whole call.
    return GetDriveTypeA(DriveRoot(letter).text);
}

bool IsNetworkPath(const char* path)
{
    // An empty path stops at its terminator in the first test, so the second character is read
    // only when there is one.
    return path[0] == '\\' && path[1] == '\\';
}

// The label itself is dropped: the caller learns only whether the read succeeded, after any
// retries the user asked for inside GetVolumeLabel.
ZQCBool ReadVolumeLabel(char letter)
{
    ZQCString label;
    return GetVolumeLabel(letter, label);
}

ZQCBool ChooseDrive(int driveClass)
{
    return ChooseDriveDialog(driveClass);
}

}

ZQCBool LocateDataPath()
{
    // A drive without a disc must fail quietly instead of bringing up the system's own box.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const ZQCString path = GetDataDirectory();
    ZQCBool result = true;
    if (path.IsEmpty() || !IsUsableDataDirectory(path))
        result = AskForDataPath(kAnyDriveClass);
    // The mode is put back only here, after the question and the chooser, so both also run with
    // the critical-error boxes off.
    SetErrorMode(previousMode);
    return result;
}

ZQCBool IsUsableDataDirectory(const ZQCStringRef& path)
{
    if (path.GetLength() == 0)
        return false;
    // For "d:\data" this gives "d:\data\*". The string must outlive text, which points into it.
    const ZQCString pattern = path + "\\*";
    const char* text = pattern.GetText();
    if (!IsNetworkPath(text) && !DriveExists(text[0]))
        return false;
    int answer = 0;
    do {
        // One listing answers whether the directory can be searched.
        if (FileExists(text))
            return true;
        // Clearing the answer on each pass ends the loop unless Retry is pressed this time. A
        // drive that is no CD-ROM drive, or one whose label can be read, therefore leaves with
        // false after a single listing.
        answer = 0;
        ZQCString label;
        if (IsCdDrive(text[0]) && !GetVolumeLabel(text[0], label))
            answer = ErrorBoxAbortRetryIgnore(zq::msg::kCdNotReady);
    } while (answer == IDRETRY);
    return false;
}

ZQCBool AskForDataPath(std::int32_t driveClass)
{
    char firstLetter = '\0';
    if (CountDrives(firstLetter, driveClass) == 0) {
        ErrorBoxOk(zq::msg::kNoCdDrives);
        return false;
    }
    // Read once, since only a successful choice leaves the loop; after a cancelled chooser the
    // same question comes up again.
    const ZQCString current = GetDataDirectory();
    for (;;) {
        const int answer = current.IsEmpty() ? ErrorBoxYesNo(zq::msg::kDataPathNotSet)
                                             : ErrorBoxYesNo(zq::msg::kDataPathInvalid, current.GetText());
        if (answer != IDYES)
            return false;
        if (ChooseDriveDialog(driveClass))
            return true;
    }
}

std::int32_t CountDrives(char& firstLetter, std::int32_t driveClass)
{
    std::int32_t count = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Class 7 lies above the values GetDriveTypeA returns (0 to 6), so it cannot be mistaken
        // for a drive type; class 5, DRIVE_CDROM, counts just the CD-ROM drives.
        const bool counted = driveClass == kAnyDriveClass ? bool(DriveExists(letter))
                                                          : DriveTypeOf(letter) == static_cast<UINT>(driveClass);
        if (!counted)
            continue;
        if (count == 0)
            firstLetter = letter;
        ++count;
    }
    return count;
}

ZQCBool DriveExists(char letter)
{
    return DriveTypeOf(letter) != DRIVE_UNKNOWN;
}

ZQCBool IsCdDrive(char letter)
{
    // For example, 'd' becomes 'D'; a character outside a to z passes unchanged.
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    return DriveTypeOf(upper) == DRIVE_CDROM;
}

ZQCBool GetVolumeLabel(char letter, ZQCString& label)
{
    label = "";
    const DriveRoot root(letter);
    char name[256];
    BOOL found = FALSE;
    int answer = 0;
    do {
        answer = 0;
        found = GetVolumeInformationA(root.text, name, sizeof name, nullptr, nullptr, nullptr, nullptr, 0);
        // The error code is fetched before anything else can overwrite it. An error without a
        // message leaves the answer at 0, which ends the loop without a box.
        if (!found) {
            // The root stands in for the file name that some of these messages name.
            const auto id = CdErrorMessageId(static_cast<std::int32_t>(GetLastError()));
            if (id.Value() != 0)
                answer = ErrorBoxAbortRetryIgnore(id, root.text);
        }
    } while (answer == IDRETRY);
    // The buffer is used only after a successful query, since nothing else fills it.
    if (found)
        label = name;
    return found != FALSE;
}

void InstallFileAccessHooks()
{
    SetAskForMissingFileHook(AskForMissingFile);
    SetCdDriveHooks({ ReadVolumeLabel, ChooseDrive });
}
