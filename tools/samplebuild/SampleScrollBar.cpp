// Reading and writing the sample title's scroll bars.
#include "tools/samplebuild/SampleScrollBar.h"

#include "engine/TypeRegistry.h"
#include "tools/writers/StoreWriter.h"

#include <charconv>
#include <cstdint>

namespace zq::sample {

namespace {

// Turns the words of a scroll bar statement into an ObjectSource and later writes that object as a
// big-endian record. Parsing checks the fixed words by position and range, derives the picture
// names from one stem, and keeps the remaining values as name and number pairs in settings.
// Writing looks those pairs up again by name and fills in a default where one is absent, so a
// setting's name must be spelled alike on both sides.
constexpr int kMaxField = 32767;

// The whole text must be a number within low and high, both included; 12x and an empty text fail.
// value is left alone on failure.
bool ReadNumber(const std::string& text, long long low, long long high, int& value)
{
    long long read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size() || read < low || read > high)
        return false;
    value = static_cast<int>(read);
    return true;
}

int SettingOf(const ObjectSource& bar, const std::string& name, int fallback)
{
    for (const auto& [setting, value] : bar.settings)
        if (setting == name)
            return value;
    return fallback;
}

}

std::optional<ObjectSource> ParseScrollBar(const std::vector<std::string>& words, int line)
{
    ObjectSource bar { .line = line, .kind = obj::ScrollBar.Get() };
    int minimum = 0;
    int maximum = 0;
    // The length test comes first, so the indexes up to 10 exist when they are read.
    if (words.size() < 11 || !ReadNumber(words[1], 1, kMaxField, bar.page) || !ReadNumber(words[2], 0, kMaxField, bar.panel)
        || !ReadNumber(words[3], 1, kMaxField, bar.id) || !ReadNumber(words[4], -kMaxField, kMaxField, bar.left)
        || !ReadNumber(words[5], -kMaxField, kMaxField, bar.top) || !ReadNumber(words[6], 0, kMaxField, bar.width)
        || !ReadNumber(words[7], 0, kMaxField, bar.height) || words[8].find_first_of("/\\.") != std::string::npos
        || !ReadNumber(words[9], INT32_MIN, INT32_MAX, minimum) || !ReadNumber(words[10], INT32_MIN, INT32_MAX, maximum))
        return std::nullopt;
    const std::string& parts = words[8];
    bar.pictures = { parts + "-up.bmp", parts + "-down.bmp", parts + "-thumb.bmp", parts + "-track.bmp", parts + "-up-pressed.bmp",
        parts + "-down-pressed.bmp", parts + "-thumb-pressed.bmp", parts + "-track-pressed.bmp" };
    bar.settings = { { "minimum", minimum }, { "maximum", maximum } };
    for (std::size_t i = 11; i < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        // Without an equals sign this is the whole word, and the test below refuses it before
        // equals + 1 is used.
        const std::string name = words[i].substr(0, equals);
        int value = 0;
        const bool known = name == "position" || name == "line" || name == "acceleration" || name == "page" || name == "link" || name == "live";
        if (equals == std::string::npos || !known || !ReadNumber(words[i].substr(equals + 1), INT32_MIN, INT32_MAX, value))
            return std::nullopt;
        // Repeated settings are all kept, but SettingOf returns the first match, so position=5
        // position=9 gives 5.
        bar.settings.emplace_back(name, value);
    }
    return bar;
}

void WriteScrollBarRecord(zq::writers::BigEndianBytes& record, const ObjectSource& bar, int cursorName, const std::vector<int>& pictureNames)
{
    const int link = SettingOf(bar, "link", 0);
    // The record holds edges, not sizes: left 10 and width 16 are written as 10 and 26.
    record.Be16(bar.id).Be16(bar.left).Be16(bar.top).Be16(bar.left + bar.width).Be16(bar.top + bar.height);
    record.Be16(cursorName).Bool(link != 0).Be16(link);
    record.Be32(SettingOf(bar, "minimum", 0)).Be32(SettingOf(bar, "maximum", 0)).Be32(SettingOf(bar, "position", 0));
    for (const int name : pictureNames)
        record.Be16(name);
    const int line = SettingOf(bar, "line", 1);
    // Acceleration falls back to the line step, so a bar with line=4 alone gets 4 for both.
    record.Be16(1).Be16(1).Be16(line).Be16(SettingOf(bar, "acceleration", line)).Bool(SettingOf(bar, "live", 1) != 0);
    // This is the page setting, not bar.page, which comes from the statement's first number.
    record.Be32(SettingOf(bar, "page", 1));
}

}
