// INI files: read whole, kept while the file stays as it was read, looked up without regard to
// case, and rewritten line for line so that comments, order and lines the reader does not
// understand survive a write. A write replaces the file atomically, so a crash, a full disk or a
// failed read never loses or shortens it.
#include "platform/win32/Profile.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/FileTimes.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/testing/SettingsReads.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* WinIniName = "WIN.INI";
constexpr const char* WindowsDrivePath = "W:\\";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The file's lines without their terminators, and how it ended them.
struct IniText {
    std::vector<std::string> lines;
    std::string newline = "\r\n";
};

enum class LineKind { Section, Key, Other };

struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed, one pair of quotes removed
};

Line Classify(std::string_view text)
{
    Line line;
    std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';')
        return line;
    if (trimmed.front() == '[') {
        trimmed.remove_prefix(1);
        size_t close = trimmed.find(']');
        line.kind = LineKind::Section;
        line.name = Trim(trimmed.substr(0, close));
        return line;
    }
    size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return line;
    line.kind = LineKind::Key;
    line.name = Trim(trimmed.substr(0, equals));
    std::string_view value = Trim(trimmed.substr(equals + 1));
    // A value may be wrapped in one pair of double or of single quotes; the pair is not part of it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    line.value = value;
    return line;
}

bool IsBareName(std::string_view name) { return name.find_first_of("\\/:") == std::string_view::npos; }

// The host file an INI name stands for: a bare name in the Windows directory, anything else
// through the path mapping.
std::optional<std::string> ResolveIniFile(LPCSTR fileName, plat::ResolveFor purpose)
{
    if (!fileName || !*fileName)
        return std::nullopt;
    if (IsBareName(fileName)) {
        if (plat::WindowsDirectory().empty())
            return std::nullopt;
        return plat::ResolvePath(std::string(WindowsDrivePath) + fileName, purpose);
    }
    return plat::ResolvePath(fileName, purpose);
}

IniText SplitLines(const std::string& content)
{
    IniText text;
    if (content.find("\r\n") == std::string::npos && content.find('\n') != std::string::npos)
        text.newline = "\n";
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        size_t stop = end;
        if (stop > start && content[stop - 1] == '\r')
            --stop;
        text.lines.emplace_back(content, start, stop - start);
        start = end + 1;
    }
    return text;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && SameTime(a.st_ctim, b.st_ctim)
        && SameTime(a.st_mtim, b.st_mtim);
}

}

namespace plat {

// A settings file as last read: its lines, and the file's identity, size and times then. The
// lines are used again only while the file answers the same and was settled when read: its change
// time far enough before the file-time clock after the read (IsChangeSettled) that any later write, by
// this program or another process, gives the file a change time of its own on any file system.
struct KeptIni {
    IniText text;
    struct stat file {};
    bool settled = false;
};

struct ProfileState {
    std::map<std::string, KeptIni, std::less<>> files;
    std::size_t reads = 0;
};

void StateDeleter::operator()(ProfileState* state) const { delete state; }
StatePtr<ProfileState> MakeProfileState() { return StatePtr<ProfileState>(new ProfileState); }

std::size_t SettingsFileReads() { return Layer().profiles->reads; }

}

namespace {

// The file's lines, read again only when the file changed since the last read; null when it is
// missing or cannot be read. The lines stay valid until the next call.
const IniText* LoadIni(LPCSTR fileName)
{
    std::optional<std::string> host = ResolveIniFile(fileName, plat::ResolveFor::Existing);
    if (!host)
        return nullptr;
    plat::ProfileState& state = *plat::Layer().profiles;
    const auto kept = state.files.try_emplace(*host).first;
    struct stat file {};
    const bool known = stat(host->c_str(), &file) == 0;
    if (known && kept->second.settled && SameFile(kept->second.file, file))
        return &kept->second.text;
    // The identity is taken before the read: a write between the two makes the next call read
    // again, never keeps old lines.
    std::string content;
    if (!plat::ReadWholeHostFile(*host, content)) {
        state.files.erase(kept);
        return nullptr;
    }
    ++state.reads;
    kept->second.text = SplitLines(content);
    kept->second.file = file;
    timespec now {};
    kept->second.settled = known && plat::ReadFileTimeClock(now) && plat::IsChangeSettled(file.st_ctim, now);
    return &kept->second.text;
}

// The line of the section's header, or -1.
int FindSection(const IniText& text, std::string_view section)
{
    for (size_t i = 0; i < text.lines.size(); ++i) {
        Line line = Classify(text.lines[i]);
        if (line.kind == LineKind::Section && plat::EqualsIgnoringAsciiCase(line.name, section))
            return static_cast<int>(i);
    }
    return -1;
}

// The line after the section's last line: the next header, or the end of the file.
size_t SectionEnd(const IniText& text, int header)
{
    size_t i = static_cast<size_t>(header) + 1;
    while (i < text.lines.size() && Classify(text.lines[i]).kind != LineKind::Section)
        ++i;
    return i;
}

int FindKey(const IniText& text, int header, std::string_view key)
{
    const size_t end = SectionEnd(text, header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        Line line = Classify(text.lines[i]);
        if (line.kind == LineKind::Key && plat::EqualsIgnoringAsciiCase(line.name, key))
            return static_cast<int>(i);
    }
    return -1;
}

DWORD CopyString(std::string_view text, LPSTR buffer, DWORD size)
{
    const size_t length = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

// Names each terminated, then one more terminator, so an empty list is two terminators; cut
// short, the buffer still ends with two. A buffer of one byte gets one.
DWORD CopyList(const std::vector<std::string_view>& names, LPSTR buffer, DWORD size)
{
    std::string list;
    for (std::string_view name : names) {
        list.append(name);
        list += '\0';
    }
    if (names.empty())
        list += '\0';
    list += '\0';
    if (list.size() <= size) {
        std::memcpy(buffer, list.data(), list.size());
        return names.empty() ? 0 : static_cast<DWORD>(list.size() - 1);
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::optional<std::string_view> FindValue(const IniText& text, LPCSTR appName, LPCSTR keyName)
{
    int header = FindSection(text, appName);
    if (header < 0)
        return std::nullopt;
    int key = FindKey(text, header, keyName);
    if (key < 0)
        return std::nullopt;
    return Classify(text.lines[static_cast<size_t>(key)]).value;
}

std::string JoinLines(const IniText& text)
{
    std::string content;
    for (const std::string& line : text.lines) {
        content += line;
        content += text.newline;
    }
    return content;
}

}

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue,
    LPSTR returnedString, DWORD size, LPCSTR fileName)
{
    if (!returnedString || size == 0)
        return 0;
    const IniText* text = LoadIni(fileName);
    if (!appName || !keyName) {
        std::vector<std::string_view> names;
        if (text && !appName) {
            for (const std::string& line : text->lines) {
                Line parsed = Classify(line);
                if (parsed.kind == LineKind::Section)
                    names.push_back(parsed.name);
            }
        } else if (text) {
            int header = FindSection(*text, appName);
            if (header >= 0) {
                const size_t end = SectionEnd(*text, header);
                for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
                    Line parsed = Classify(text->lines[i]);
                    if (parsed.kind == LineKind::Key)
                        names.push_back(parsed.name);
                }
            }
        }
        return CopyList(names, returnedString, size);
    }
    if (text) {
        if (std::optional<std::string_view> value = FindValue(*text, appName, keyName))
            return CopyString(*value, returnedString, size);
    }
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back()))
        fallback.remove_suffix(1);
    return CopyString(fallback, returnedString, size);
}

UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName)
{
    const IniText* text = LoadIni(fileName);
    if (!text || !appName || !keyName)
        return static_cast<UINT>(defaultValue);
    std::optional<std::string_view> value = FindValue(*text, appName, keyName);
    if (!value)
        return static_cast<UINT>(defaultValue);
    std::string_view digits = *value;
    while (!digits.empty() && IsBlank(digits.front()))
        digits.remove_prefix(1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    // Unsigned arithmetic wraps as the 32-bit original does, without overflow.
    UINT result = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        result = result * 10u + static_cast<UINT>(c - '0');
    }
    return negative ? 0u - result : result;
}

DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returnedString, DWORD size, LPCSTR fileName)
{
    if (!returnedString || size == 0)
        return 0;
    std::vector<std::string> entries;
    const IniText* text = LoadIni(fileName);
    if (text && appName) {
        int header = FindSection(*text, appName);
        if (header >= 0) {
            const size_t end = SectionEnd(*text, header);
            for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
                Line parsed = Classify(text->lines[i]);
                if (parsed.kind == LineKind::Key)
                    entries.push_back(std::string(parsed.name) + "=" + std::string(parsed.value));
            }
        }
    }
    std::vector<std::string_view> views(entries.begin(), entries.end());
    return CopyList(views, returnedString, size);
}

BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName)
{
    if (!appName)
        return !keyName && !value ? TRUE : FALSE;
    std::optional<std::string> host = ResolveIniFile(fileName, plat::ResolveFor::Create);
    if (!host) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    IniText text;
    std::optional<std::string> before;
    struct stat info;
    if (stat(host->c_str(), &info) == 0) {
        // A read-only file stays as it is, even for a user the host would let write it.
        if (S_ISDIR(info.st_mode) || !(info.st_mode & S_IWUSR)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // What cannot be read whole is not rewritten: a failed read must not drop the rest.
        std::string content;
        if (!plat::ReadWholeHostFile(*host, content))
            return FALSE;
        text = SplitLines(content);
        before = std::move(content);
    }
    int header = FindSection(text, appName);
    if (!keyName) {
        if (header < 0)
            return TRUE;
        text.lines.erase(text.lines.begin() + header, text.lines.begin() + static_cast<long>(SectionEnd(text, header)));
    } else if (!value) {
        int key = header < 0 ? -1 : FindKey(text, header, keyName);
        if (key < 0)
            return TRUE;
        text.lines.erase(text.lines.begin() + key);
    } else if (header < 0) {
        text.lines.push_back("[" + std::string(appName) + "]");
        text.lines.push_back(std::string(keyName) + "=" + value);
    } else if (int key = FindKey(text, header, keyName); key >= 0) {
        std::string& line = text.lines[static_cast<size_t>(key)];
        line = std::string(Classify(line).name) + "=" + value;
    } else {
        // A new key goes after the section's last non-blank line, ahead of any blank lines that
        // separate it from the next section.
        size_t insert = SectionEnd(text, header);
        while (insert > static_cast<size_t>(header) + 1 && Trim(text.lines[insert - 1]).empty())
            --insert;
        text.lines.insert(text.lines.begin() + static_cast<long>(insert), std::string(keyName) + "=" + value);
    }
    // A write that leaves the text as it was leaves the file alone: settings saved at every
    // shutdown cost no rewrite and no flush to the disk when nothing changed.
    std::string after = JoinLines(text);
    if (before && *before == after)
        return TRUE;
    return plat::ReplaceHostFile(*host, after) ? TRUE : FALSE;
}

DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString, DWORD size)
{
    return GetPrivateProfileStringA(appName, keyName, defaultValue, returnedString, size, WinIniName);
}

UINT GetProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue)
{
    return GetPrivateProfileIntA(appName, keyName, defaultValue, WinIniName);
}

BOOL WriteProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value)
{
    return WritePrivateProfileStringA(appName, keyName, value, WinIniName);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    const std::string_view path = WindowsDrivePath;
    if (!buffer || size <= path.size())
        return static_cast<UINT>(path.size() + 1);
    std::memcpy(buffer, path.data(), path.size());
    buffer[path.size()] = '\0';
    return static_cast<UINT>(path.size());
}
