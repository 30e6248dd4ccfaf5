// LocateTorvoApp and LaunchTorvoApp over the installed-applications file that WIN.INI names, and
// the page jumps they end with.
#include "actions/LaunchActions.h"

#include "actions/PageActions.h"
#include "engine/PageStore.h"
#include "foundation/Allocation.h"
#include "foundation/FileAccess.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr DWORD kPathValueSize = 260;
constexpr DWORD kRemoteNameSize = 512;
// Only this many leading characters of a volume's name are compared with the stored label.
constexpr std::size_t kLabelLength = 8;
constexpr const char* kSwitcherProgram = "ZQSWTCHw.EXE";

std::string Text(const ZQCStringRef& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

// The installed-applications file; empty when WIN.INI names none.
std::string InstalledAppFile()
{
    ZQCString path;
    return GetInstalledAppIniPath(path) ? Text(path) : std::string();
}

std::string ReadValue(const std::string& section, const char* key, const std::string& file, DWORD size)
{
    std::string value(size, '\0');
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key, "", value.data(), size, file.c_str());
    value.resize(length < size ? length : 0);
    return value;
}

struct InstalledApp {
    std::string folder;
    std::string baseName;

    std::string ProgramFile() const { return folder + "\\" + baseName + ".EXE"; }
};

// The other title as the installed-applications file describes it: its program's folder and the
// base name of its program file. Nothing when the file, the section or either key is missing.
std::optional<InstalledApp> LocateInstalledApp(const std::string& appName)
{
    const std::string file = InstalledAppFile();
    if (file.empty() || appName.empty())
        return std::nullopt;
    InstalledApp app;
    app.folder = ReadValue(appName, "Path", file, kPathValueSize);
    if (app.folder.empty())
        return std::nullopt;
    const std::string program = ReadValue(appName, "EXE", file, kPathValueSize);
    if (program.empty())
        return std::nullopt;
    char baseName[_MAX_FNAME] {};
    _splitpath(program.c_str(), nullptr, nullptr, baseName, nullptr);
    app.baseName = baseName;
    return app;
}

// Kind 0 changes the page, kind 1 opens it over the others, any other kind does nothing (true).
// The action is made, fired (which schedules its copy) and deleted.
ZQCBool RunPageJump(std::int32_t kind, std::int32_t pageId, std::int32_t value)
{
    if (kind == 0) {
        std::unique_ptr<ZQCChangePageAction> change = zq::MakeNoThrow<ZQCChangePageAction>();
        return change != nullptr && change->SetParameters(pageId, value, nullptr) && change->Fire();
    }
    if (kind == 1) {
        std::unique_ptr<ZQCOpenPageAction> open = zq::MakeNoThrow<ZQCOpenPageAction>();
        return open != nullptr && open->SetParameters(pageId, value, nullptr) && open->Fire();
    }
    return true;
}

// A drive's volume name: a network drive's remote name, else (and when that fails) its label.
// Empty when neither gives one.
std::string DriveVolumeName(char letter)
{
    const std::string drive = std::string(1, letter) + ":";
    const std::string root = drive + "\\";
    if (GetDriveTypeA(root.c_str()) == DRIVE_REMOTE) {
        char remote[kRemoteNameSize] {};
        DWORD length = sizeof remote;
        if (WNetGetConnectionA(drive.c_str(), remote, &length) == NO_ERROR && remote[0] != '\0')
            return remote;
    }
    char label[MAX_PATH + 1] {};
    if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
        return label;
    return {};
}

}

ZQCBool ZQCLocateTorvoAppAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] {
        ReadStoreName(reader, m_AppName);
        reader.ReadInt16(m_MissingKind).ReadInt16(m_MissingValue).ReadLong(m_MissingPage);
        reader.ReadInt16(m_PresentKind).ReadInt16(m_PresentValue).ReadLong(m_PresentPage);
    });
}

ZQCBool ZQCLocateTorvoAppAction::Execute()
{
    const std::optional<InstalledApp> app = LocateInstalledApp(Text(m_AppName));
    if (app && FileExists(app->ProgramFile().c_str())) {
        ZQCLaunchTorvoAppAction::WriteSwitcherSettings(false);
        return RunPageJump(m_PresentKind, m_PresentPage, m_PresentValue);
    }
    return RunPageJump(m_MissingKind, m_MissingPage, m_MissingValue);
}

ZQCBool ZQCLaunchTorvoAppAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] {
        ReadStoreName(reader, m_AppName);
        reader.ReadString(m_Text);
        ReadStoreName(reader, m_VolumeLabel);
        reader.ReadInt16(m_NoDiscKind).ReadLong(m_NoDiscPage).ReadInt16(m_NoDiscValue);
    });
}

void ZQCLaunchTorvoAppAction::WriteSwitcherSettings(ZQCBool enable)
{
    const std::string file = InstalledAppFile();
    if (!file.empty())
        (void)WritePrivateProfileStringA("Autorun", "GalleryDisable", enable ? "0" : "1", file.c_str());
}

ZQCBool ZQCLaunchTorvoAppAction::IsDataDiscPresent(const char* folder, const char* baseName) const
{
    const std::string settings = std::string(folder) + "\\" + baseName + ".INI";
    const std::string data = ReadValue("Directory", "Data", settings, kPathValueSize);
    if (data.empty())
        return false;
    if (IsDeveloperMode())
        return true;
    const std::string name = DriveVolumeName(data[0]);
    if (name.empty())
        return false;
    return zq::CompareNoCase(name.substr(0, kLabelLength).c_str(), Text(m_VolumeLabel).c_str()) == 0;
}

ZQCBool ZQCLaunchTorvoAppAction::Execute()
{
    const std::optional<InstalledApp> app = LocateInstalledApp(Text(m_AppName));
    if (!app || !FileExists(app->ProgramFile().c_str())) {
        WriteSwitcherSettings(true);
        return false;
    }
    if (!IsDataDiscPresent(app->folder.c_str(), app->baseName.c_str())) {
        WriteSwitcherSettings(true);
        return RunPageJump(m_NoDiscKind, m_NoDiscPage, m_NoDiscValue);
    }
    char drive[_MAX_DRIVE] {};
    char directory[_MAX_DIR] {};
    _splitpath(InstalledAppFile().c_str(), drive, directory, nullptr, nullptr);
    const std::string switcher = std::string(drive) + directory + kSwitcherProgram;
    WriteSwitcherSettings(true);
    return FileExists(switcher.c_str());
}
