// Go_URL and its browser set-up: the address goes to the clipboard, and the browser named in the
// settings starts with the address as its one argument, never through a shell.
#include "actions/ZQCGoURLAction.h"

#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Files.h"
#include "platform/win32/Memory.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Shell.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kSectionName = 2700;
constexpr std::uint32_t kBrowserKey = 2701;
constexpr std::uint32_t kNoLaunchKey = 2702;
// The longest browser path read back from the settings.
constexpr DWORD kBrowserValueSize = 512;
constexpr DWORD kTempPathSize = 999;
constexpr WORD kFileTitleSize = 99;

std::string Text(const ZQCStringRef& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

std::string LoadString(std::uint32_t id, bool& loaded)
{
    ZQCString text;
    if (!text.LoadResourceString(id)) {
        loaded = false;
        return {};
    }
    return Text(text);
}

// The settings file and the names of the browser's section and keys, loaded afresh each time.
struct BrowserSettings {
    std::string file;
    std::string section;
    std::string browserKey;
    std::string noLaunchKey;

    // False when one of the three names cannot be loaded.
    bool Load()
    {
        ZQCString path;
        if (!GetInstalledAppIniPath(path))
            GetSettingsFilePath(path);
        file = Text(path);
        bool loaded = true;
        section = LoadString(kSectionName, loaded);
        browserKey = LoadString(kBrowserKey, loaded);
        noLaunchKey = LoadString(kNoLaunchKey, loaded);
        return loaded;
    }

    std::string StoredBrowser() const
    {
        char value[kBrowserValueSize] {};
        GetPrivateProfileStringA(section.c_str(), browserKey.c_str(), "", value, sizeof value, file.c_str());
        return value;
    }

    bool NoLaunch() const { return GetPrivateProfileIntA(section.c_str(), noLaunchKey.c_str(), 0, file.c_str()) != 0; }
    void SetNoLaunch(bool on) const { (void)WritePrivateProfileStringA(section.c_str(), noLaunchKey.c_str(), on ? "1" : "0", file.c_str()); }
    void StoreBrowser(const std::string& browser) const
    {
        (void)WritePrivateProfileStringA(section.c_str(), browserKey.c_str(), browser.c_str(), file.c_str());
    }
};

// The format with one text argument; the format comes from the program's own string table.
std::string Formatted(const std::string& format, const std::string& argument)
{
    const int length = std::snprintf(nullptr, 0, format.c_str(), argument.c_str());
    if (length <= 0)
        return format;
    std::string result(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(result.data(), result.size(), format.c_str(), argument.c_str());
    result.resize(static_cast<std::size_t>(length));
    return result;
}

// The program's name as a user reads it: the file title cut at its first point, its first letter
// upper case. False when the path gives no title that fits the title buffer.
bool ProgramName(const std::string& path, std::string& name)
{
    char title[kFileTitleSize] {};
    if (GetFileTitleA(path.c_str(), title, kFileTitleSize) != 0)
        return false;
    name = title;
    name = name.substr(0, name.find('.'));
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return true;
}

HWND MainWindow()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetMainWindow() : nullptr;
}

// Runs dialog 2750 or 2751 with the text; its answer, or -1 when it cannot be shown.
INT_PTR RunBrowserDialog(unsigned dialogId, const std::string& text)
{
    return DialogBoxParamA(GetInstanceHandle(), MAKEINTRESOURCEA(dialogId), MainWindow(), ZQCGoURLAction::BrowserDialogProc,
        reinterpret_cast<LPARAM>(&text));
}

// The program that opens ".htm" files: a unique file made for the question alone is asked about
// and deleted again. Empty when there is none.
std::string DefaultBrowser()
{
    char folder[kTempPathSize] {};
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
        return {};
    const std::optional<std::string> probe = plat::CreateUniqueFile(folder, "zq", ".htm");
    if (!probe)
        return {};
    char program[MAX_PATH] {};
    const INT_PTR found = reinterpret_cast<INT_PTR>(FindExecutableA(probe->c_str(), nullptr, program));
    (void)DeleteFileA(probe->c_str());
    return found > 32 ? std::string(program) : std::string();
}

// The Open dialog for a program file; true with its full path.
bool ChooseProgramFile(const std::string& title, const std::string& filterName, std::string& chosen)
{
    const std::string filter = filterName + '\0' + "*.exe" + '\0' + '\0';
    char file[MAX_PATH] = "*.exe";
    OPENFILENAMEA ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetFocus();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn) || CommDlgExtendedError() != 0)
        return false;
    chosen = file;
    return true;
}

// The set-up: the browser chosen (empty when none) and whether it was stored. Runs the dialogues
// only; the caller decides what to do with the choice.
bool RunBrowserSetUp(std::string& browser)
{
    browser.clear();
    BrowserSettings settings;
    if (!settings.Load())
        return false;
    settings.SetNoLaunch(false);
    bool loaded = true;
    const std::string need = LoadString(zq::msg::kNeedBrowser.id, loaded);
    const std::string offer = LoadString(zq::msg::kDefaultBrowser.id, loaded);
    const std::string found = DefaultBrowser();
    std::string name;
    if (!found.empty() && ProgramName(found, name) && loaded && ShowErrorText(MB_YESNO, Formatted(need + offer, name).c_str()) == IDYES)
        browser = found;
    if (browser.empty()) {
        bool locateLoaded = true;
        const std::string locate
            = LoadString(zq::msg::kNeedBrowser.id, locateLoaded) + LoadString(zq::msg::kLocateBrowser.id, locateLoaded);
        if (locateLoaded) {
            const INT_PTR answer = RunBrowserDialog(zq::ids::BrowserLocateDialog, locate);
            if (answer == IDCANCEL) {
                settings.SetNoLaunch(true);
                return false;
            }
            if (answer != IDOK)
                return false;
        }
        bool fileLoaded = true;
        const std::string title = LoadString(zq::msg::kLocateBrowserTitle.id, fileLoaded);
        const std::string filterName = LoadString(zq::msg::kProgramsFilter.id, fileLoaded);
        if (!fileLoaded)
            return false;
        std::string chosen;
        while (ChooseProgramFile(title, filterName, chosen)) {
            bool chosenLoaded = true;
            const std::string confirm = LoadString(zq::msg::kChosenBrowser.id, chosenLoaded);
            if (!chosenLoaded || !ProgramName(chosen, name))
                break;
            if (RunBrowserDialog(zq::ids::BrowserConfirmDialog, Formatted(confirm, name)) == IDOK) {
                browser = chosen;
                break;
            }
        }
    }
    if (browser.empty())
        return false;
    settings.StoreBrowser(browser);
    return true;
}

// Puts the text on the clipboard as CF_TEXT; the block is freed unless the clipboard took it.
void CopyToClipboard(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (block == nullptr)
        return;
    if (void* bytes = GlobalLock(block)) {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    bool taken = false;
    if (OpenClipboard(MainWindow())) {
        EmptyClipboard();
        taken = SetClipboardData(CF_TEXT, block) != nullptr;
        CloseClipboard();
    }
    if (!taken)
        GlobalFree(block);
}

bool IsAbsoluteAddress(const std::string& address)
{
    const auto startsWith = [&address](const char* scheme) {
        const std::size_t length = std::strlen(scheme);
        return address.size() >= length && zq::CompareNoCase(address.substr(0, length).c_str(), scheme) == 0;
    };
    return startsWith("http:") || startsWith("https:");
}

}

ZQCBool ZQCGoURLAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { reader.ReadString(m_Address); });
}

void ZQCGoURLAction::SetParameters(const ZQCStringRef& address, ZQCEventObject* owner)
{
    m_Address = address;
    SetOwner(owner);
}

ZQCBool ZQCGoURLAction::Fire()
{
    if (m_Address.IsEmpty())
        return false;
    auto made = zq::MakeNoThrow<ZQCGoURLAction>();
    if (made != nullptr)
        made->SetParameters(m_Address, m_Owner);
    return ScheduleMade(std::move(made));
}

ZQCBool ZQCGoURLAction::Execute()
{
    BrowserSettings settings;
    if (!settings.Load())
        return false;
    std::string address = Text(m_Address);
    if (!IsAbsoluteAddress(address)) {
        ZQCEventObject* host = m_Owner != nullptr ? m_Owner->GetDrawingHost() : nullptr;
        auto* panel = dynamic_cast<ZQCPanel*>(host);
        ZQCPageContents* contents = panel != nullptr ? panel->GetPageContents() : nullptr;
        if (contents == nullptr)
            return false;
        address = Text(contents->GetFolder()) + address;
    }
    CopyToClipboard(address);
    // The dialogues below may close the page and this action's owner: from here on only the
    // locals are used.
    std::string browser;
    if (!settings.NoLaunch()) {
        browser = settings.StoredBrowser();
        // The set-up runs at most once: a browser it chose is used even when the settings could
        // not keep it.
        if (browser.empty() || !FileExists(browser.c_str()))
            (void)RunBrowserSetUp(browser);
    }
    if (!browser.empty()) {
        if (!plat::LaunchProgram({ browser, address })) {
            ZQCString failed;
            if (failed.LoadResourceString(zq::msg::kBrowserNotStarted.id))
                ShowErrorText(MB_OK, failed.GetText());
        }
        return true;
    }
    ZQCString copied;
    if (copied.LoadResourceString(zq::msg::kAddressCopied.id))
        ShowErrorText(MB_OK, Formatted(Text(copied), address).c_str());
    return true;
}

ZQCBool ZQCGoURLAction::SetUpBrowser(const char*)
{
    std::string browser;
    return RunBrowserSetUp(browser);
}

INT_PTR CALLBACK ZQCGoURLAction::BrowserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        ZQCString caption;
        if (caption.LoadResourceString(zq::ids::ProgramTitle))
            SetWindowTextA(dialog, caption.GetText());
        if (const auto* text = reinterpret_cast<const std::string*>(lParam))
            SetDlgItemTextA(dialog, zq::ids::BrowserTextItem, text->c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            EndDialog(dialog, IDOK);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}
