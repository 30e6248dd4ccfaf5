// The settings file: finding it, the start-up settings of section "Directory", and the readers
// and writer of single keys. Every reader opens the file anew through the profile functions.
#include "foundation/Settings.h"

#include "foundation/EngineHooks.h"
#include "foundation/FileAccess.h"
#include "foundation/FoundationState.h"
#include "foundation/ProgramDirectory.h"
#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Resources.h"
#include "resources/ResourceIds.h"

#include <cstring>
#include <string>

namespace zq {

// The start-up settings as last read; every key at its default until then.
struct SettingsState {
    // ReadStartupSettings replaces this as a whole; SetDataPath and SetCoverageOn change single
    // fields of it later.
    StartupSettings values;
};

FoundationPart<SettingsState> MakeSettingsState()
{
    return FoundationPart<SettingsState>(new SettingsState);
}

// Defined beside SettingsState because delete needs the complete type to destroy the strings it
// holds.
void FoundationStateDeleter::operator()(SettingsState* state) const
{
    delete state;
}

}

namespace {

// The ids name string-table entries, so the file name, the section and several keys come from the
// program's resources and not from literals here.
constexpr std::uint32_t kSettingsFileNameId = 5405;
constexpr std::uint32_t kSectionId = 1027;
constexpr std::uint32_t kPagesKeyId = 1028;
constexpr std::uint32_t kDataKeyId = 1029;
constexpr std::uint32_t kCanScrungeKeyId = 1052;
constexpr std::uint32_t kCanMungeKeyId = 1095;
constexpr std::uint32_t kMungeKeyId = 1096;
constexpr std::uint32_t kCanEditKeyId = 1139;
constexpr std::uint32_t kMungedSpritesKeyId = 1155;
constexpr std::uint32_t kInstalledAppSectionId = 3013;

// String values are read into this much room, so a value keeps at most 511 characters.
constexpr DWORD kValueSize = 512;

// The getters below all read through this, so the foundation's settings part must exist before any
// of them is called.
zq::StartupSettings& Current()
{
    return zq::Foundation().settings->values;
}

// The string-table entry, or the empty string when it is missing.
ZQCString LoadText(std::uint32_t id)
{
    char text[512];
    LoadStringA(nullptr, id, text, sizeof text);
    return ZQCString(text);
}

// Turns a null text into "". The pointer belongs to the string passed in: with a temporary such as
// LoadText's result it lasts only to the end of the full expression, so callers use it within one
// call or copy it at once.
const char* TextOf(const ZQCString& text)
{
    return text.GetText() ? text.GetText() : "";
}

// A key with an empty name takes its default: the name's string was missing.
std::int32_t ReadInt(const char* file, const char* section, const char* key, std::int32_t defaultValue)
{
    if (!key || !*key)
        return defaultValue;
    // The profile function answers an unsigned number; the cast brings negative values back, such
    // as the default -1 of "Top".
    return static_cast<std::int32_t>(GetPrivateProfileIntA(section, key, defaultValue, file));
}

std::string ReadString(const char* file, const char* section, const char* key, const char* defaultValue)
{
    // A null key would make GetPrivateProfileStringA list the section's key names instead of
    // reading a value.
    if (!key || !*key)
        return defaultValue;
    char value[kValueSize] {};
    GetPrivateProfileStringA(section, key, defaultValue, value, kValueSize, file);
    value[kValueSize - 1] = '\0';
    return value;
}

void StripTrailingBackslash(std::string& text)
{
    // The length test keeps a lone "\" whole, since without it the root would become an empty
    // text. "C:\DATA\" becomes "C:\DATA".
    if (text.size() >= 2 && text.back() == '\\')
        text.pop_back();
}

// The program directory's drive letter and colon; empty for a program on a share.
std::string ProgramDrive()
{
    char drive[_MAX_DRIVE] {};
    char directory[_MAX_DIR] {};
    char name[_MAX_FNAME] {};
    char extension[_MAX_EXT] {};
    _splitpath(GetProgramDirectory(), drive, directory, name, extension);
    return drive;
}

// Completes a Data value: a value without a drive gets the program's drive in front (so "\x" is
// on the program's drive and "x" relative to that drive's current directory); a network path
// keeps its form. One trailing backslash is removed either way.
std::string CompleteDataDirectory(std::string value)
{
    // With the program on D:, "\TOURS\" becomes "D:\TOURS", "TOURS" becomes "D:TOURS" and an empty
    // value becomes "D:", while "\\server\data\" only loses its last backslash.
    if (value.compare(0, 2, "\\\\") != 0) {
        char drive[_MAX_DRIVE] {};
        char directory[_MAX_DIR] {};
        char name[_MAX_FNAME] {};
        char extension[_MAX_EXT] {};
        _splitpath(value.c_str(), drive, directory, name, extension);
        if (drive[0] == '\0')
            value = ProgramDrive() + value;
    }
    StripTrailingBackslash(value);
    return value;
}

// Creates the log empty; a failure is left to what the opener shows.
void EmptyErrorLog(const char* name)
{
    int errorCode = 0;
    // OF_CREATE cuts an existing file to zero length, so reading the start-up settings with
    // logging on discards the earlier log. The handle is closed at once because only the emptying
    // is wanted.
    const HFILE file = OpenFileWithRetry(name, OF_CREATE, errorCode);
    if (file != HFILE_ERROR)
        CloseFile(file);
}

}

// Reads the path from the user's WIN.INI profile, in a section whose name comes from the string
// table. The path is emptied first, so a false answer always leaves it empty.
ZQCBool GetInstalledAppIniPath(ZQCString& path)
{
    path = "";
    const ZQCString section = LoadText(kInstalledAppSectionId);
    if (section.IsEmpty())
        return false;
    char value[kValueSize] {};
    GetProfileStringA(section.GetText(), "Path", "", value, kValueSize);
    value[kValueSize - 1] = '\0';
    if (value[0] == '\0')
        return false;
    path = value;
    return true;
}

// Looks for the settings file in a fixed order and takes the first that exists: the program
// directory when the installed-app file sets Developer, then the directory that file records under
// the program's title, then the program directory in any case. The search runs again on every
// call, so the answer can change while the program runs.
void GetSettingsFilePath(ZQCString& path)
{
    const std::string name = TextOf(LoadText(kSettingsFileNameId));
    const std::string programDirectory = GetProgramDirectory();
    std::string candidate;

    ZQCString installed;
    if (GetInstalledAppIniPath(installed)) {
        if (GetPrivateProfileIntA("InstalledApp", "Developer", 0, installed.GetText()) != 0) {
            candidate = programDirectory + name;
            if (FileExists(candidate.c_str())) {
                path = candidate.c_str();
                return;
            }
        }
        const ZQCString title = LoadText(zq::ids::ProgramTitle);
        if (!title.IsEmpty())
            candidate = ReadString(installed.GetText(), title.GetText(), "Path", "") + "\\" + name;
    }
    // The candidate is still empty when no installed-app file is recorded, and the search then
    // goes straight on to the program directory.
    if (!candidate.empty() && FileExists(candidate.c_str())) {
        path = candidate.c_str();
        return;
    }
    candidate = programDirectory + name;
    if (FileExists(candidate.c_str())) {
        path = candidate.c_str();
        return;
    }
    // The bare name is handed over without checking that it exists; the profile functions look for
    // a name without a path in the Windows directory.
    path = name.c_str();
}

// Fills a local StartupSettings and stores it in one step at the end. Fields whose keys are
// skipped, such as logFile with logging off, therefore get the defaults of a fresh StartupSettings
// and not values left from an earlier read.
void ReadStartupSettings()
{
    ZQCString filePath;
    GetSettingsFilePath(filePath);
    // The std::string copies keep file and section valid for the lambdas below; the pointer TextOf
    // gives for the temporary section text would not outlive its statement.
    const std::string fileText = TextOf(filePath);
    const char* file = fileText.c_str();
    const std::string sectionText = TextOf(LoadText(kSectionId));
    const char* section = sectionText.c_str();
    auto readBool = [&](const char* key, int defaultValue) { return ZQCBool(ReadInt(file, section, key, defaultValue)); };
    // For keys named in the string table. When the name is missing, ReadInt sees an empty key and
    // the setting is off.
    auto readBoolById = [&](std::uint32_t keyId) { return ZQCBool(ReadInt(file, section, TextOf(LoadText(keyId)), 0)); };
    auto readText = [&](const char* key, const char* defaultValue) { return ReadString(file, section, key, defaultValue); };

    zq::StartupSettings settings;
    settings.developer = readBool("Developer", 0);
    // Any non-zero number is stored as 1, so a value of 5 in the file reads back as 1.
    settings.testSwitch = ReadInt(file, section, "TestSwitch", 0) != 0 ? 1 : 0;
    settings.blackWindow = readBool("BlackWindow", 1);
    settings.country = readText("Country", "").c_str();
    settings.logErrors = readBool("LogErrors", 0);
    if (settings.logErrors) {
        settings.logFile = readText("LogFile", "error.log").c_str();
        EmptyErrorLog(TextOf(settings.logFile));
    }

    // Completed ahead of the munge settings because it also serves as the default for
    // MungeOutputPath.
    const std::string data = CompleteDataDirectory(readText(TextOf(LoadText(kDataKeyId)), ""));
    settings.data = data.c_str();
    std::string text = readText("MungeStore", "DATA.MNG");
    StripTrailingBackslash(text);
    settings.mungeStore = text.c_str();
    text = readText("MungeCommon", "COMMON");
    StripTrailingBackslash(text);
    settings.mungeCommon = text.c_str();
    text = readText(TextOf(LoadText(kPagesKeyId)), "");
    StripTrailingBackslash(text);
    settings.pages = text.c_str();
    // The program directory ends with a backslash, so "C:\TITLE\" gives the default
    // "C:\TITLE\SPF".
    settings.spfPath = readText("SPFPath", (std::string(GetProgramDirectory()) + "SPF").c_str()).c_str();

    settings.canScrunge = readBoolById(kCanScrungeKeyId);
    settings.checkRefs = readBool("CheckRefs", 0);
    settings.coverage = readBool("Coverage", 0);
    settings.canEdit = readBoolById(kCanEditKeyId);
    settings.scrungeDebugOutput = readBool("ScrungeDebugOutput", 0);
    settings.munge = readBoolById(kMungeKeyId);
    settings.mungedSprites = readBoolById(kMungedSpritesKeyId);
    settings.canMunge = readBoolById(kCanMungeKeyId);
    // These four keys are read only when the canMunge switch is on; otherwise their fields stay as
    // StartupSettings made them.
    if (settings.canMunge) {
        settings.mungeListPath = readText("MungeListPath", "").c_str();
        settings.mungeListFile = readText("MungeListFile", "").c_str();
        text = readText("MungeOutputPath", data.c_str());
        StripTrailingBackslash(text);
        settings.mungeOutputPath = text.c_str();
        settings.mungeFileSpec = readText("MungeFileSpec", "*.*|").c_str();
    }

    settings.displayHotspot = readBool("Display Hotspot", 0);
    settings.canShed = readBool("CanShed", 0);
    settings.forceScreenPaint = ReadInt(file, section, "Force Screen Paint", 0) != 0 ? 1 : 0;
    // CheckMinimumMemory compares this with physical memory in KiB, so the settings must be read
    // before that check for the file's value to count. Zero or a negative number lets every
    // machine pass.
    settings.minimumKRam = ReadInt(file, section, "MinimumkRAM", 2500);
    settings.top = ReadInt(file, section, "Top", -1);
    settings.left = ReadInt(file, section, "Left", -1);
    settings.displayPageName = readBool("DisplayPageName", 0);

    Current() = settings;
}

// Finds and reads the file anew instead of using the stored settings, so it sees changes made to
// the file since start-up.
std::int32_t GetSettingIntByName(const char* key, std::int32_t defaultValue)
{
    ZQCString filePath;
    GetSettingsFilePath(filePath);
    return ReadInt(TextOf(filePath), TextOf(LoadText(kSectionId)), key, defaultValue);
}

std::int32_t GetSettingInt(std::int32_t keyId, std::int32_t defaultValue)
{
    // A negative id answers the default without touching the file; an id whose string is missing
    // ends the same way, through the empty key in ReadInt.
    if (keyId < 0)
        return defaultValue;
    return GetSettingIntByName(TextOf(LoadText(static_cast<std::uint32_t>(keyId))), defaultValue);
}

// Changes the directory in three places: the stored settings, the settings file and the template
// library. Only a trailing backslash is removed here; a path without a drive stays as given and
// gains the program's drive when ReadStartupSettings next reads it.
void SetDataPath(ZQCString path)
{
    std::string text = TextOf(path);
    StripTrailingBackslash(text);
    Current().data = text.c_str();

    ZQCString filePath;
    GetSettingsFilePath(filePath);
    const ZQCString section = LoadText(kSectionId);
    const ZQCString key = LoadText(kDataKeyId);
    // A null key name would make WritePrivateProfileStringA delete the whole section, so nothing
    // is written when the key's name is missing.
    if (!key.IsEmpty())
        WritePrivateProfileStringA(TextOf(section), key.GetText(), text.c_str(), TextOf(filePath));

    zq::SetTemplateLibraryDirectory(text.c_str());
}

// Works in place for callers with a character buffer, so the text must be writable; null is
// accepted and a lone "\" is kept.
void StripTrailingBackslash(char* text)
{
    if (!text)
        return;
    const std::size_t length = std::strlen(text);
    if (length >= 2 && text[length - 1] == '\\')
        text[length - 1] = '\0';
}

// This and the getters below answer from the stored settings; an edit to the file shows only after
// ReadStartupSettings runs again.
ZQCBool IsDeveloperMode() { return Current().developer; }
ZQCBool IsErrorLoggingOn() { return Current().logErrors; }
const ZQCString& GetErrorLogFileName() { return Current().logFile; }
// The reference is to the live field, so a caller that needs the old directory after SetDataPath
// must copy it first.
const ZQCString& GetDataDirectory() { return Current().data; }
const ZQCString& GetCountrySetting() { return Current().country; }
ZQCBool GetMungeFlag() { return Current().munge; }
// Answers the mungedSprites switch, which is read from a different key than the flag GetMungeFlag
// answers.
ZQCBool IsResourceStoreEnabled() { return Current().mungedSprites; }
std::int32_t GetMinimumKRam() { return Current().minimumKRam; }
std::int32_t TestSwitch() { return Current().testSwitch; }
std::int32_t ForceScreenPaint() { return Current().forceScreenPaint; }
ZQCBool IsCoverageOn() { return Current().coverage; }
// Changes the stored value only and writes nothing to the file, so the next ReadStartupSettings
// puts the file's value back.
void SetCoverageOn(ZQCBool on) { Current().coverage = on; }
const ZQCString& GetMungeListPath() { return Current().mungeListPath; }

namespace zq {

// Gives the live settings and not a snapshot: later changes show through the reference.
const StartupSettings& GetStartupSettings()
{
    return Current();
}

}
