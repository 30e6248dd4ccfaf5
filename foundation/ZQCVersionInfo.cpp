// The version block read through the version library, and the About box's text. The four
// strings and the language keep their values between reads, after the library is freed.
#include "foundation/ZQCVersionInfo.h"

#include "foundation/FoundationState.h"
#include "foundation/Settings.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Module.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads the running program's version block once and keeps its texts in a VersionInfoState shared
// through Foundation(). Each getter calls LoadVersionInfo first, which does nothing while the
// loaded flag is set; otherwise it clears the texts, loads VERSION.DLL and lets ReadBlock fill
// them. Constructing a ZQCVersionInfo clears the flag and reads again, and destroying it frees the
// library but leaves flag and texts, so later getters answer from memory. The About box functions
// build their text from the same state.
constexpr std::uint32_t kVersionLabelId = 1201;
constexpr std::uint32_t kExtraCopyrightId = 6002;
constexpr int kAboutTextControlId = 6001;

using VerQueryValueFunction = BOOL (*)(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);
using GetFileVersionInfoSizeFunction = DWORD (*)(LPCSTR fileName, LPDWORD handle);
using GetFileVersionInfoFunction = BOOL (*)(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);

}

namespace zq {

// The version block's texts and language as last read, and the version library while it is loaded.
struct VersionInfoState {
    // Means that a read was tried, not that it succeeded.
    bool loaded { false };
    ZQCString productName;
    ZQCString fileVersion;
    ZQCString copyright;
    ZQCString companyName;
    std::uint16_t languageId { 0 };
    std::uint16_t codePage { 0 };
    // Owned from LoadLibraryFunctions until the ZQCVersionInfo destructor; the three function
    // pointers below are valid only for that time.
    HMODULE library { nullptr };
    VerQueryValueFunction queryValue { nullptr };
    GetFileVersionInfoSizeFunction infoSize { nullptr };
    GetFileVersionInfoFunction info { nullptr };
    // Two characters and the terminator. GetShortVersion returns a pointer to this buffer, so its
    // next call overwrites the text a caller still holds.
    char shortVersion[3] {};
};

FoundationPart<VersionInfoState> MakeVersionInfoState()
{
    return FoundationPart<VersionInfoState>(new VersionInfoState);
}

// The delete stands here because it needs the complete type, which is defined in this file.
void FoundationStateDeleter::operator()(VersionInfoState* state) const
{
    delete state;
}

}

namespace {

zq::VersionInfoState& State()
{
    return *zq::Foundation().versionInfo;
}

ZQCString LoadText(std::uint32_t id)
{
    // A longer resource text is cut to 511 characters and the terminator.
    char text[512];
    LoadStringA(nullptr, id, text, sizeof text);
    return ZQCString(text);
}

const char* TextOf(const ZQCString& text)
{
    return text.GetText() ? text.GetText() : "";
}

void LoadLibraryFunctions(zq::VersionInfoState& state)
{
    // A loaded library keeps its function pointers. Any of them may be null after a failed lookup,
    // so LoadVersionInfo tests each before use.
    if (state.library)
        return;
    state.library = LoadLibraryA("VERSION.DLL");
    if (!state.library)
        return;
    state.queryValue = reinterpret_cast<VerQueryValueFunction>(GetProcAddress(state.library, "VerQueryValueA"));
    state.infoSize = reinterpret_cast<GetFileVersionInfoSizeFunction>(GetProcAddress(state.library, "GetFileVersionInfoSizeA"));
    state.info = reinterpret_cast<GetFileVersionInfoFunction>(GetProcAddress(state.library, "GetFileVersionInfoA"));
}

// A text value of the block: at most length characters, stopping at a terminator.
bool QueryText(const zq::VersionInfoState& state, const void* block, const std::string& path, ZQCString& result)
{
    LPVOID value = nullptr;
    UINT length = 0;
    if (!state.queryValue(block, path.c_str(), &value, &length) || !value)
        return false;
    const char* text = static_cast<const char*>(value);
    // The value need not end in a zero byte within its length, so strnlen bounds the copy. On
    // failure above, result is left untouched, which lets ReadBlock try a second path.
    result = std::string(text, strnlen(text, length)).c_str();
    return true;
}

void ReadBlock(zq::VersionInfoState& state, const void* block)
{
    LPVOID value = nullptr;
    UINT length = 0;
    // One translation pair takes four bytes, a 16-bit language and a 16-bit code page; further
    // pairs are ignored.
    if (state.queryValue(block, "\\VarFileInfo\\Translation", &value, &length) && value && length >= 4) {
        const auto* bytes = static_cast<const std::uint8_t*>(value);
        state.languageId = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        state.codePage = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
    }
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", state.languageId, state.codePage);
    const struct {
        const char* key;
        ZQCString* target;
    } fields[] = {
        { "ProductName", &state.productName },
        { "FileVersion", &state.fileVersion },
        { "LegalCopyright", &state.copyright },
        { "CompanyName", &state.companyName },
    };
    for (const auto& field : fields) {
        // Each field falls back by itself to the 040904e4 table, so one block can supply texts
        // from both. A field found in neither keeps the empty string set by LoadVersionInfo.
        if (!QueryText(state, block, std::string(prefix) + field.key, *field.target))
            QueryText(state, block, std::string("\\StringFileInfo\\040904e4\\") + field.key, *field.target);
    }
}

}

ZQCVersionInfo::ZQCVersionInfo()
{
    // Without this reset LoadVersionInfo would return at once and keep the texts of an earlier
    // read.
    State().loaded = false;
    LoadVersionInfo();
}

ZQCVersionInfo::~ZQCVersionInfo()
{
    zq::VersionInfoState& state = State();
    if (state.library)
        FreeLibrary(state.library);
    // The addresses die with the library, and a null handle is what makes LoadLibraryFunctions
    // load it again for the next ZQCVersionInfo.
    state.library = nullptr;
    state.queryValue = nullptr;
    state.infoSize = nullptr;
    state.info = nullptr;
}

void LoadVersionInfo()
{
    zq::VersionInfoState& state = State();
    if (state.loaded)
        return;
    // Set before the work, so a failed read is not repeated by every getter call.
    state.loaded = true;
    state.productName = "";
    state.fileVersion = "";
    state.copyright = "";
    state.companyName = "";

    LoadLibraryFunctions(state);

    // The extra zeroed byte keeps the name terminated even if the path fills all MAX_PATH
    // characters.
    char moduleName[MAX_PATH + 1] {};
    GetModuleFileNameA(nullptr, moduleName, MAX_PATH);
    if (!state.infoSize)
        return;
    DWORD handle = 0;
    const DWORD size = state.infoSize(moduleName, &handle);
    if (size == 0)
        return;

    // When the block cannot be had the four strings stay empty.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return;
    // Movable memory is known by a handle, so it must be locked to get an address, and unlocked
    // before it is freed below.
    void* block = GlobalLock(memory);
    if (!block) {
        GlobalFree(memory);
        return;
    }
    if (state.info && state.queryValue && state.info(moduleName, handle, size, block))
        ReadBlock(state, block);

    // Runs after ReadBlock because reading LegalCopyright replaces the whole string and would drop
    // the added line. The language may be one kept from an earlier read.
    if (state.languageId == 1046 || state.languageId == 1040) {
        state.copyright += ZQCStringRef("\n");
        state.copyright += LoadText(kExtraCopyrightId);
    }
    GlobalUnlock(memory);
    GlobalFree(memory);
}

std::uint16_t GetVersionLanguageId()
{
    LoadVersionInfo();
    return State().languageId;
}

const ZQCString& GetFileVersionText()
{
    LoadVersionInfo();
    return State().fileVersion;
}

const ZQCString& GetCopyrightText()
{
    LoadVersionInfo();
    return State().copyright;
}

const ZQCString& GetProductNameText()
{
    LoadVersionInfo();
    return State().productName;
}

const ZQCString& GetCompanyNameText()
{
    LoadVersionInfo();
    return State().companyName;
}

const char* GetShortVersion()
{
    LoadVersionInfo();
    zq::VersionInfoState& state = State();
    const char* version = TextOf(state.fileVersion);
    // The first and third characters; a version too short for one of them gives only what it has.
    std::size_t used = 0;
    if (version[0] != '\0') {
        state.shortVersion[used++] = version[0];
        // The second character is tested before the third is read, so a one-character version is
        // not read past its terminator: "2." gives "2".
        if (version[1] != '\0' && version[2] != '\0')
            state.shortVersion[used++] = version[2];
    }
    state.shortVersion[used] = '\0';
    return state.shortVersion;
}

ZQCString BuildAboutText()
{
    LoadVersionInfo();
    const zq::VersionInfoState& state = State();
    ZQCString label = LoadText(kVersionLabelId);
    if (label.IsEmpty())
        label = "Version";

    // The temporary string lives until the end of this statement, long enough for its characters
    // to be copied into text.
    std::string text = TextOf(LoadText(zq::ids::ProgramTitle));
    text += "\n";
    text += TextOf(label);
    text += "  ";
    text += TextOf(state.fileVersion);
    if (IsDeveloperMode()) {
        text += " (32 bit)";
        char built[96];
        std::snprintf(built, sizeof built, "\nCompiled on: %s at %s", __DATE__, __TIME__);
        text += built;
    }
    text += "\n(32 bit)";
    text += "\n\n";
    // The static control shows "&&" as "&"; each ampersand also starts a new line.
    for (const char* c = TextOf(state.copyright); *c; ++c) {
        // For example "A&B" becomes "A", a line break and "&&B", which the control shows as "A"
        // above "&B".
        if (*c == '&')
            text += "\n&&";
        else
            text += *c;
    }
    return ZQCString(text.c_str());
}

void FillAboutText(HWND dialog)
{
    SetWindowTextA(dialog, TextOf(LoadText(zq::ids::ProgramTitle)));
    // Held in a named variable so that the pointer sent to the control stays valid until
    // SendMessageA returns.
    const ZQCString text = BuildAboutText();
    SendMessageA(GetDlgItem(dialog, kAboutTextControlId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TextOf(text)));
}
