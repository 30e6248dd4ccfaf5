// Byte-level writers of the program's packed stores, so that a test, a benchmark or the sample
// builder describes a page store or a resource store in a few lines: big-endian fields, the template library, the page store (version
// record, name table, template block, offset table, records) and the resource store container.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq::writers {

// Big-endian fields appended one after another.
class BigEndianBytes {
public:
    BigEndianBytes& Be16(int value);
    BigEndianBytes& Be32(std::int64_t value);
    BigEndianBytes& Bool(bool value) { return Be16(value ? 1 : 0); }
    // A BE16 length and the text's bytes.
    BigEndianBytes& Text(const std::string& text);
    BigEndianBytes& Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    BigEndianBytes& Bytes(const std::vector<std::uint8_t>& bytes);

    const std::vector<std::uint8_t>& Get() const { return m_Bytes; }
    std::size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

struct PanelDefinitionSpec {
    int kind { 1 };
    int id { 0 };
    std::optional<std::int32_t> value {};
    std::uint8_t colour[3] { 0, 0, 0 };
    int width { 0 }, height { 0 }, x { 0 }, y { 0 };
};

struct TemplateSpec {
    int pageKind { 1 };
    int id { 0 };
    std::optional<std::pair<int, int>> anchor {};
    bool useAnchorPanel { false };
    int width { 640 }, height { 480 };
    std::optional<std::pair<int, int>> position {};
    bool hasCaption { false };
    int frameWidth { 0 };
    bool windowFlags[6] { false, false, false, false, false, false };
    int placementFlags { 0 };
    int captionHeight { 0 };
    bool singleOpen { false };
    bool centred { false };
    std::optional<std::vector<int>> inset {}; // left, top, right, bottom
    std::vector<int> values {};
    std::vector<int> printPanels {};
    std::vector<PanelDefinitionSpec> panels {};
    // Raw handler records after their BE16 count.
    int handlerCount { 0 };
    std::vector<std::uint8_t> handlers {};
};

struct TemplateLibrarySpec {
    int name { 0 }, name2 { 0 }, name3 { 0 };
    int width { 640 }, height { 480 };
    std::uint8_t colour[3] { 0, 0, 0 };
    bool destroyPopups { false };
    int value { 255 };
    std::optional<std::int32_t> limit {};
    // Written as the BE32 after a false limit flag.
    std::int32_t storedLimitWhenAbsent { 77 };
    std::vector<std::int32_t> startPages { 1 };
    std::vector<TemplateSpec> templates {};
    // The script lists (WriteLibraryScripts); four empty lists when none.
    std::vector<std::uint8_t> scripts {};
    int globalHandlerCount { 0 };
    std::vector<std::uint8_t> globalHandlers {};
};

std::vector<std::uint8_t> WriteTemplateLibrary(const TemplateLibrarySpec& spec);

struct PageStoreSpec {
    std::string product { "VX" };
    std::string version { "20" };
    std::string country {};
    std::vector<std::string> names {};
    // The template library followed by the title data block.
    std::vector<std::uint8_t> templateBlock {};
    // One entry per index of the offset table: the record's bytes, or none for -1.
    std::vector<std::optional<std::vector<std::uint8_t>>> records {};
    // Entries of the offset table written as given (index, offset) instead of their record's place.
    std::vector<std::pair<std::size_t, std::int64_t>> rawOffsets {};
};

std::vector<std::uint8_t> WritePageStore(const PageStoreSpec& spec);

// A character style record of the title data block.
struct CharacterStyleSpec {
    int id { 1 };
    int reserved { 0 };
    std::uint8_t background[3] { 255, 255, 255 };
    std::uint8_t text[3] { 0, 0, 0 };
    std::uint8_t highlightBackground[3] { 0, 0, 0 };
    std::uint8_t highlightText[3] { 255, 255, 255 };
    // Twips.
    int size { 200 };
    bool bold { false };
    bool italic { false };
    bool underline { false };
    bool transparent { true };
    std::string face { "Arial" };
    int weight { 0 };
};

// A paragraph style record of the title data block.
struct ParagraphStyleSpec {
    int id { 1 };
    int reserved { 0 };
    int characterStyleId { 1 };
    char alignment { 'L' };
    int spaceBefore { 0 };
    int spaceAfter { 0 };
    int firstIndent { 0 };
    int indent { 0 };
};

struct TitleOptionSpec {
    int id { 0 };
    bool on { true };
    int value { 0 };
};

// A page location: its value, then per level the page id and the open transition.
struct TitleLocationSpec {
    int value { 0 };
    std::vector<std::pair<std::int32_t, int>> levels {};
};

// A record of the page-position table.
struct TitlePositionSpec {
    std::int32_t page { 0 };
    int first { 0 }, second { 0 }, x { 0 }, y { 0 };
};

// A find site of the title data block.
struct TitleFindSiteSpec {
    std::string name {};
    std::string displayName {};
    std::int32_t pageId { 0 };
    std::int32_t linkListId { 0 };
    std::string caption {};
    std::vector<int> globeSites {};
};

struct TitleAmbientSpec {
    std::int32_t page { 0 };
    int sound { 0 };
};

struct TitleDataSpec {
    std::vector<TitleOptionSpec> options {};
    std::vector<CharacterStyleSpec> characterStyles {};
    std::vector<ParagraphStyleSpec> paragraphStyles {};
    std::vector<TitleFindSiteSpec> findSites {};
    // The link table's sets, all stored, in order.
    std::vector<std::vector<TitleLocationSpec>> linkSets {};
    std::vector<TitlePositionSpec> positions {};
    // The ambient sound table of the second part: page id and sound number (1 to 25 name a
    // sound), in order.
    std::vector<TitleAmbientSpec> ambientSounds {};
    // The ambient sound table's stored bytes, written as they are in place of ambientSounds when
    // not empty (damaged tables for tests).
    std::vector<std::uint8_t> ambientTable {};
    // The sprite collection's stored bytes; empty writes a collection with no folder and no sprites.
    std::vector<std::uint8_t> spriteCollection {};
    std::int32_t siteListId { -1 };
    std::int32_t entryListId { -1 };
    // The name ids of the progress variables EDM, TRI, HET, HER, DIL, TYR, SET and the completion
    // array.
    std::array<int, 8> progressVariableIds { -1, -1, -1, -1, -1, -1, -1, -1 };
};

// The title data block that follows the template library: the link table and second part offsets,
// the option list, the style table, the find sites, then the link table (when it has sets; its
// offset is 0 otherwise) and the second part: the page positions, the ambient sound table, the
// sprite collection, the site and entry list ids and the progress variable ids.
std::vector<std::uint8_t> WriteTitleData(const TitleDataSpec& spec);
// The ambient sound table: BE16 count, then per pair BE32 page id and BE16 sound number.
std::vector<std::uint8_t> WriteAmbientTable(const std::vector<TitleAmbientSpec>& sounds);

struct ResourceItemSpec {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The items one after another, the index in the given order (the store expects it sorted by
// name, A-Z folded), then the index position. Value 1 is the item's size, value 2 a fixed time.
std::vector<std::uint8_t> WriteResourceStore(const std::vector<ResourceItemSpec>& items);

}
