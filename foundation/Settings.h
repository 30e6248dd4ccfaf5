// The settings file: where it is, the start-up settings of its section "Directory", read once,
// the two readers of further integer keys, and the writer of the data directory.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>

// The full name of the settings file, searched anew on every call: the directory named in the
// installed-applications file, then the program directory, else the bare name (the profile
// functions then look in the Windows directory).
void GetSettingsFilePath(ZQCString& path);

// The installed-applications file named by key "Path" of WIN.INI's section "mmapp". False, with an
// empty result, when the section name's string or the key is missing or empty.
ZQCBool GetInstalledAppIniPath(ZQCString& path);

// Reads section "Directory" into the start-up settings, every key taking its default first.
// Called once at start-up before anything reads a setting. With LogErrors set, the error log is
// created empty.
void ReadStartupSettings();

// An integer key of section "Directory" of the settings file; the default when it is missing.
std::int32_t GetSettingIntByName(const char* key, std::int32_t defaultValue);

// The same with the key name taken from the string table; a missing string gives the default.
std::int32_t GetSettingInt(std::int32_t keyId, std::int32_t defaultValue);

// Makes the path (one trailing backslash removed) the data directory, writes it to the settings
// file as "Data" and, while the engine exists, hands it to the template library. A failed write
// is silent; the new directory is used for the rest of the run either way.
void SetDataPath(ZQCString path);

// Removes one trailing backslash in place when the text has at least two characters and ends
// with one. Null is ignored.
void StripTrailingBackslash(char* text);

// Accessors of the start-up settings that other parts consult.
ZQCBool IsDeveloperMode();
ZQCBool IsErrorLoggingOn();
const ZQCString& GetErrorLogFileName();
const ZQCString& GetDataDirectory();
const ZQCString& GetCountrySetting();
ZQCBool GetMungeFlag();
ZQCBool IsResourceStoreEnabled();
std::int32_t GetMinimumKRam();
// Non-zero keeps drawing off WinG even where it is present.
std::int32_t TestSwitch();
// Non-zero makes every panel paint straight onto its window.
std::int32_t ForceScreenPaint();
// The developer coverage tables are on; the coverage code may switch them.
ZQCBool IsCoverageOn();
void SetCoverageOn(ZQCBool on);
const ZQCString& GetMungeListPath();

namespace zq {

// Every start-up setting, including the ones held but consulted by no operation.
struct StartupSettings {
    ZQCBool developer;
    std::int32_t testSwitch { 0 };
    ZQCBool blackWindow { 1 };
    ZQCString country;
    ZQCBool logErrors;
    ZQCString logFile { "error.log" };
    ZQCString data;
    ZQCString mungeStore;
    ZQCString mungeCommon;
    ZQCString pages;
    ZQCString spfPath;
    ZQCBool canScrunge;
    ZQCBool checkRefs;
    ZQCBool coverage;
    ZQCBool canEdit;
    ZQCBool scrungeDebugOutput;
    ZQCBool munge;
    ZQCBool mungedSprites;
    ZQCBool canMunge;
    ZQCString mungeListPath;
    ZQCString mungeListFile;
    ZQCString mungeOutputPath;
    ZQCString mungeFileSpec;
    ZQCBool displayHotspot;
    ZQCBool canShed;
    std::int32_t forceScreenPaint { 0 };
    std::int32_t minimumKRam { 2500 };
    std::int32_t top { -1 };
    std::int32_t left { -1 };
    ZQCBool displayPageName;
};

// The start-up settings as last read (all defaults before ReadStartupSettings).
const StartupSettings& GetStartupSettings();

}
