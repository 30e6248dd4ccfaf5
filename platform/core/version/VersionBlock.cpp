// Writing and reading the version block; the layout is described in VersionBlock.h.
#include "platform/core/version/VersionBlock.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/ByteOrder.h"

#include <cstring>
#include <string_view>

namespace plat {
namespace {

// The fixed header is 12 bytes: a four-byte tag, a four-byte total length and two WORD counts, for
// translations and string tables.
constexpr std::size_t HeaderSize = 12;

// Stores the low byte first whatever the host's byte order, so 0x0409 becomes 09 04, which GetWord
// reverses.
void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Appends text and its NUL; false when the length with the NUL does not fit a WORD.
bool PutText(std::vector<std::uint8_t>& out, const std::string& text)
{
    // The longest text that passes is 65534 bytes, since its NUL brings the stored length to
    // 65535.
    if (text.size() + 1 > 0xFFFF)
        return false;
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return true;
}

std::uint16_t GetWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// A stored text of length bytes must end with its NUL and hold no earlier one.
bool IsStoredText(const std::uint8_t* text, std::uint16_t length)
{
    // The zero check comes first because length - 1 is used as an index. A length of 1 is a valid
    // empty text: just the NUL, with nothing before it to search.
    return length > 0 && text[length - 1] == 0 && std::memchr(text, 0, length - 1u) == nullptr;
}

// Splits at backslashes and drops empty parts, so a leading, doubled or trailing backslash changes
// nothing: "\a\\b" gives "a" and "b". The views point into path, which must outlive them.
std::vector<std::string_view> SplitPath(const char* path)
{
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('\\');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return parts;
}

}

// Replaces whatever block held. After a false return it may hold a partial encoding, so callers
// must not use its contents.
bool EncodeVersionBlock(const VersionInfo& info, std::vector<std::uint8_t>& block)
{
    block.clear();
    if (info.translations.size() > 0xFFFF || info.stringTables.size() > 0xFFFF)
        return false;
    // The four zero bytes reserve room for the total length, which is known only once everything
    // has been appended.
    block.insert(block.end(), { 'Z', 'Q', 'V', 'B', 0, 0, 0, 0 });
    PutWord(block, static_cast<std::uint16_t>(info.translations.size()));
    PutWord(block, static_cast<std::uint16_t>(info.stringTables.size()));
    for (const auto& [language, codePage] : info.translations) {
        PutWord(block, language);
        PutWord(block, codePage);
    }
    for (const VersionStringTable& table : info.stringTables) {
        // Must run before the casts below: a name of 65535 bytes would otherwise wrap to a stored
        // length of 0.
        if (table.name.size() + 1 > 0xFFFF || table.values.size() > 0xFFFF)
            return false;
        PutWord(block, static_cast<std::uint16_t>(table.name.size() + 1));
        PutWord(block, static_cast<std::uint16_t>(table.values.size()));
        if (!PutText(block, table.name))
            return false;
        for (const auto& [key, text] : table.values) {
            if (key.size() + 1 > 0xFFFF || text.size() + 1 > 0xFFFF)
                return false;
            PutWord(block, static_cast<std::uint16_t>(key.size() + 1));
            PutWord(block, static_cast<std::uint16_t>(text.size() + 1));
            if (!PutText(block, key) || !PutText(block, text))
                return false;
        }
    }
    if (block.size() > 0xFFFFFFFFu)
        return false;
    const std::uint32_t total = static_cast<std::uint32_t>(block.size());
    // Fills the reserved bytes at offset 4, lowest byte first: a total of 300 is stored as 2C 01
    // 00 00.
    for (int i = 0; i < 4; ++i)
        block[4 + i] = static_cast<std::uint8_t>(total >> (8 * i));
    return true;
}

// Returns the stored total length, or 0 if the header is not acceptable. Bytes in the buffer
// beyond that total are allowed.
std::uint32_t VersionBlockLength(const std::uint8_t* block, std::size_t available)
{
    if (block == nullptr || available < HeaderSize || std::memcmp(block, "ZQVB", 4) != 0)
        return 0;
    const std::uint32_t total = LoadLe32(block + 4);
    if (total < HeaderSize || total > available)
        return 0;
    return total;
}

// Looks up a path without copying: on success value points into block and stays usable only as
// long as that memory does. The outputs are written only on success.
bool QueryVersionBlock(const std::uint8_t* block, const char* path, const void** value, std::uint32_t* length)
{
    if (block == nullptr || path == nullptr || value == nullptr || length == nullptr)
        return false;
    // The header's own length bounds every read below.
    const std::uint32_t total = VersionBlockLength(block, 0xFFFFFFFFu);
    if (total == 0)
        return false;
    const std::uint8_t* const end = block + total;
    const std::vector<std::string_view> parts = SplitPath(path);

    const std::uint16_t translationCount = GetWord(block + 8);
    const std::uint16_t tableCount = GetWord(block + 10);
    const std::uint8_t* p = block + HeaderSize;
    // Checked for either kind of path, since the string tables start right after the translations.
    if (static_cast<std::size_t>(end - p) < translationCount * 4u)
        return false;
    // The length reported here is in bytes, so two translations give 8.
    if (parts.size() == 2 && EqualsIgnoringAsciiCase(parts[0], "VarFileInfo") && EqualsIgnoringAsciiCase(parts[1], "Translation")) {
        if (translationCount == 0)
            return false;
        *value = p;
        *length = translationCount * 4u;
        return true;
    }
    if (parts.size() != 3 || !EqualsIgnoringAsciiCase(parts[0], "StringFileInfo"))
        return false;
    p += translationCount * 4u;

    // Tables store no byte size, so even one whose name does not match must be walked value by
    // value to find the next.
    for (std::uint16_t t = 0; t < tableCount; ++t) {
        if (end - p < 4)
            return false;
        const std::uint16_t nameLength = GetWord(p);
        const std::uint16_t valueCount = GetWord(p + 2);
        p += 4;
        if (end - p < nameLength || !IsStoredText(p, nameLength))
            return false;
        const bool tableMatches = EqualsIgnoringAsciiCase(std::string_view(reinterpret_cast<const char*>(p), nameLength - 1u), parts[1]);
        p += nameLength;
        for (std::uint16_t v = 0; v < valueCount; ++v) {
            if (end - p < 4)
                return false;
            const std::uint16_t keyLength = GetWord(p);
            const std::uint16_t textLength = GetWord(p + 2);
            p += 4;
            // The sum of both lengths is checked before either text is read. The second
            // IsStoredText relies on that, as it starts at p + keyLength.
            if (end - p < static_cast<std::ptrdiff_t>(keyLength) + textLength || !IsStoredText(p, keyLength)
                || !IsStoredText(p + keyLength, textLength))
                return false;
            // The first match in stored order wins. The key is compared without its NUL, but the
            // reported length includes the text's NUL, so "1.0" gives 4.
            if (tableMatches && EqualsIgnoringAsciiCase(std::string_view(reinterpret_cast<const char*>(p), keyLength - 1u), parts[2])) {
                *value = p + keyLength;
                *length = textLength;
                return true;
            }
            p += keyLength + textLength;
        }
    }
    return false;
}

}
