// Completing a user's settings file with the keys of a newer sample.
#include "tools/samplebuild/SampleSettings.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace zq::sample {
namespace {

// Adds to one settings text the sections and keys that it lacks compared with a sample text.
// MergeSettings splits both into lines and walks the sample, remembering the current section,
// while FindSection scans the user's lines afresh for each section header or key. Because each
// search sees the lines already inserted, new keys keep the sample's order. SectionName and
// KeyName classify a line and return views into it, so that line must stay alive while they are
// used.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only the letters A to Z are folded, independent of any locale; other bytes must match
        // exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The name of a "[name]" line; empty for any other line.
std::string_view SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return {};
    const std::size_t close = line.find(']');
    return close == std::string_view::npos ? std::string_view() : Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; empty for comments, blank lines and section lines.
std::string_view KeyName(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return {};
    // The first equals sign ends the key, so a=b=c has the key a. A line such as =5 yields an
    // empty name and is passed over like a comment.
    const std::size_t equals = trimmed.find('=');
    return equals == std::string_view::npos ? std::string_view() : Trim(trimmed.substr(0, equals));
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Stepping past the line feed means a final one adds no empty line: "a\nb\n" gives two
        // lines, while "a\n\n" gives a and an empty one.
        start = end + 1;
    }
    return lines;
}

struct Place {
    bool found = false;
    // Where a new key of the section goes: after its last key, or after its header.
    std::size_t insertAt = 0;
    bool hasKey = false;
};

// The first section of the name in lines, and whether it holds the key (when key is not empty).
Place FindSection(const std::vector<std::string>& lines, std::string_view section, std::string_view key)
{
    Place place;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view name = SectionName(lines[i]);
        if (!name.empty()) {
            // The next named header ends the search, so a later section of the same name is not
            // looked at.
            if (place.found)
                break;
            inside = SameName(name, section);
            if (inside) {
                place.found = true;
                place.insertAt = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        const std::string_view lineKey = KeyName(lines[i]);
        if (lineKey.empty())
            continue;
        // Blank lines and comments do not move the place. With a header at 0, a key at 1, a blank
        // line at 2 and the next header at 3, it stays 2, so a new key lands above the blank line.
        place.insertAt = i + 1;
        if (!key.empty() && SameName(lineKey, key))
            place.hasKey = true;
    }
    return place;
}

}

std::string MergeSettings(const std::string& existing, const std::string& sample)
{
    std::vector<std::string> lines = SplitLines(existing);
    bool changed = false;
    std::string section;
    for (const std::string& sampleLine : SplitLines(sample)) {
        if (const std::string_view name = SectionName(sampleLine); !name.empty()) {
            // Copied because the view ends with this sample line, while the section is needed for
            // the keys that follow.
            section = std::string(name);
            if (!FindSection(lines, section, {}).found) {
                // An empty line separates the new section from what is there, unless the text is
                // empty or already ends in a blank line.
                if (!lines.empty() && !Trim(lines.back()).empty())
                    lines.emplace_back();
                lines.push_back("[" + section + "]");
                changed = true;
            }
            continue;
        }
        const std::string_view key = KeyName(sampleLine);
        // Comments and blank lines of the sample are not carried over, nor are keys that stand
        // before its first section.
        if (key.empty() || section.empty())
            continue;
        const Place place = FindSection(lines, section, key);
        if (place.hasKey)
            continue;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.insertAt), std::string(Trim(sampleLine)));
        changed = true;
    }
    // Returning the original text keeps it byte for byte; joining the lines again could alter
    // mixed line endings or add a missing last one.
    if (!changed)
        return existing;
    // One "\r\n" anywhere decides the ending for all lines of the merged text, the last one
    // included.
    const std::string lineEnd = existing.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string merged;
    for (const std::string& line : lines)
        merged.append(line).append(lineEnd);
    return merged;
}

}
