// Reading and writing the sample title's key-facts lists.
#include "tools/samplebuild/SampleKeyFacts.h"

#include "engine/TypeRegistry.h"
#include "tools/writers/KeyFactsWriter.h"
#include "tools/writers/ScriptWriter.h"
#include "tools/writers/StoreWriter.h"

#include <charconv>

namespace zq::sample {

namespace {

// Turns the words of list statements into collage objects and item sources, and later writes a
// list as a big-endian record. Both list parsers put the data handler's name in the object's text
// and the remaining numbers in named settings; the writer branches on that text and looks the
// settings up by the same names. Items are kept apart in the title and joined to their list by
// page and id only when the record is written, so an item may be read before its list.
constexpr int kMaxField = 32767;

// The whole word must be a number from low to kMaxField: "12x" fails because parsing stops before
// the x, and an empty word fails too. An out-of-range number is still stored in value, so callers
// must go by the result.
bool Number(const std::string& text, int low, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= kMaxField;
}

bool IsIndexList(const ObjectSource& list)
{
    return list.text == "KFData" || list.text == "MapData";
}

// A setting that is absent reads as 0. Besides styles, the writer fetches pages and the name box
// through this.
int StyleOf(const ObjectSource& list, const char* name)
{
    for (const auto& [setting, value] : list.settings)
        if (setting == name)
            return value;
    return 0;
}

}

std::optional<ObjectSource> ParseKeyFactsList(const std::vector<std::string>& words, int line)
{
    ObjectSource list { .line = line, .kind = obj::Collage.Get() };
    int normal = 0;
    int heading = 0;
    // The count is tested first, so the later indexes stay inside the vector. Word 8 is left out
    // here because it is the handler's name, not a number.
    if (words.size() != 11 || !Number(words[1], 1, list.page) || !Number(words[2], 0, list.panel) || !Number(words[3], 1, list.id)
        || !Number(words[4], 0, list.left) || !Number(words[5], 0, list.top) || !Number(words[6], 1, list.width)
        || !Number(words[7], 1, list.height) || !Number(words[9], 0, normal) || !Number(words[10], 0, heading))
        return std::nullopt;
    list.text = words[8];
    if (list.text != "KFData" && list.text != "MapData" && list.text != "Main" && list.text != "Video")
        return std::nullopt;
    list.settings = { { "normal", normal }, { "heading", heading } };
    return list;
}

// The keyword is read before the words are counted, so the caller must pass at least one word.
std::optional<ObjectSource> ParseTourList(const std::vector<std::string>& words, int line)
{
    // tourlist reads the replay page, tournames the name-taken page and the name box.
    const bool names = words[0] == "tournames";
    ObjectSource list { .line = line, .kind = obj::Collage.Get(), .text = names ? "TourLst" : "TourLoad" };
    int page = 0;
    int box = -1;
    int style = 0;
    // The style is the last word of both forms: word 10 for tournames, which has the extra name
    // box at word 9, and word 9 for tourlist.
    const std::size_t count = names ? 11 : 10;
    if (words.size() != count || !Number(words[1], 1, list.page) || !Number(words[2], 0, list.panel) || !Number(words[3], 1, list.id)
        || !Number(words[4], 0, list.left) || !Number(words[5], 0, list.top) || !Number(words[6], 1, list.width)
        || !Number(words[7], 1, list.height) || !Number(words[8], 1, page) || (names && !Number(words[9], 1, box))
        || !Number(words[count - 1], 0, style))
        return std::nullopt;
    if (names)
        list.settings = { { "taken", page }, { "box", box }, { "style", style } };
    else
        list.settings = { { "replay", page }, { "style", style } };
    return list;
}

// The result is the error text, so an empty optional means success. The title gains the item only
// after every test has passed.
std::optional<std::string> ParseKeyFactsItem(const std::vector<std::string>& words, int line, TitleSource& title)
{
    KeyFactsItemSource item { .line = line };
    // Eight words is the least that leaves one word of text after the key.
    if (words.size() < 8 || !Number(words[1], 1, item.page) || !Number(words[2], 1, item.list) || !Number(words[3], 1, item.endRow)
        || !Number(words[5], 0, item.number))
        return std::string("kfitem needs PAGE LIST END-ROW KIND NUMBER KEY TEXT");
    item.kind = words[4];
    item.key = words[6] == "-" ? std::string() : words[6];
    // Words from the seventh index on are joined with single spaces: "Red" and "fox" give "Red
    // fox".
    for (std::size_t i = 7; i < words.size(); ++i)
        item.text += (i > 7 ? " " : "") + words[i];
    const bool known = item.kind == "heading" || item.kind == "entry" || item.kind == "plain" || item.kind == "italic";
    int itemNumber = 0;
    // For plain and italic the key must be a number, so "-" is refused there. The parsed number is
    // dropped; the writer parses the key again.
    if (!known || ((item.kind == "plain" || item.kind == "italic") && !Number(words[6], 0, itemNumber)))
        return std::string("kfitem KIND is heading or entry (index lists) or plain or italic with a number as KEY (wrap lists)");
    title.keyFactsItems.push_back(item);
    return std::nullopt;
}

void WriteKeyFactsListRecord(zq::writers::BigEndianBytes& record, const TitleSource& title, const ObjectSource& list, int cursorName)
{
    // Id, no message id or style; the rectangle; the cursor, visible, Z Order 0, opaque; no
    // handlers and no script.
    record.Be16(list.id).Be16(0).Be16(0);
    // The rectangle is stored as edges, not sizes: left 10 and width 200 give a right edge of 210.
    record.Be16(list.left).Be16(list.top).Be16(list.left + list.width).Be16(list.top + list.height);
    record.Be16(cursorName).Be16(1).Be16(0).Be16(0).Be16(0);
    zq::writers::WriteScriptHolder(record, nullptr);
    // A parchment background, as the styles' own.
    record.Colour(0xF2, 0xE6, 0xB1).Be32(0).Text(list.text);
    if (list.text == "TourLoad") {
        // The replay page, no confirm page and no name display; the style, no name-taken page and
        // no name box.
        record.Text("TourRegular").Be32(StyleOf(list, "replay")).Be32(-1).Be16(-1);
        record.Be16(StyleOf(list, "style")).Be32(-1).Be16(-1);
        return;
    }
    if (list.text == "TourLst") {
        // The style, the name-taken page and the name box.
        record.Text("TourRegular").Be16(StyleOf(list, "style")).Be32(StyleOf(list, "taken")).Be16(StyleOf(list, "box"));
        return;
    }
    record.Text(list.text == "KFData" ? "KFRegular" : list.text == "MapData" ? "MapRegular" : "Regular");
    // Each matching item adds one end row and one entry or item, so the same index in both vectors
    // means the same item. They keep the order of the title's statements.
    std::vector<int> endRows;
    std::vector<zq::writers::IndexEntrySpec> entries;
    std::vector<zq::writers::WrapItemSpec> items;
    for (const KeyFactsItemSource& item : title.keyFactsItems) {
        if (item.page != list.page || item.list != list.id)
            continue;
        endRows.push_back(item.endRow);
        if (IsIndexList(list)) {
            entries.push_back({ .text = item.text, .heading = item.kind == "heading", .pageId = item.number, .key = item.key });
        } else {
            // An empty key leaves the number at 0.
            int itemNumber = 0;
            (void)Number(item.key, 0, itemNumber);
            items.push_back({ .text = item.text, .italic = item.kind == "italic", .listId = item.number, .item = itemNumber });
        }
    }
    record.Bytes(IsIndexList(list) ? zq::writers::IndexListRecord(StyleOf(list, "normal"), StyleOf(list, "heading"), entries, endRows)
                                   : zq::writers::WrapListRecord(StyleOf(list, "normal"), items, endRows));
}

}
