// Writers of the display objects' stored records for the tests: the base record every kind starts
// with (with its optional hit mask), the bitmap's record, the radio button's and the group
// control's, so that a test states an object in a few fields and reads it through the kind's own
// reader.
#pragma once

#include "engine/TypeRegistry.h"
#include "foundation/ZQCGeometry.h"
#include "tools/writers/StoreWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zqtest {

struct SpanRunSpec {
    unsigned start, length, next;
};

// A hit-mask record: origin, size, row count, cell size, span count, rows-horizontal flag, then
// the span words little-endian.
struct HitMaskSpec {
    int x { 0 }, y { 0 }, width { 0 }, height { 0 };
    int rows { 1 };
    int cell { 1 };
    std::vector<SpanRunSpec> runs {};
    bool rowsHorizontal { true };
};

inline std::vector<std::uint8_t> HitMaskRecord(const HitMaskSpec& spec)
{
    zq::writers::BigEndianBytes record;
    record.Be16(spec.x).Be16(spec.y).Be16(spec.width).Be16(spec.height).Be16(spec.rows).Be16(spec.cell);
    record.Be16(static_cast<int>(spec.runs.size())).Bool(spec.rowsHorizontal);
    std::vector<std::uint8_t> bytes = record.Get();
    for (const SpanRunSpec& run : spec.runs) {
        const std::uint32_t word = (run.start << 22) | (run.length << 12) | run.next;
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    }
    return bytes;
}

// The display-object base record. The rectangle is written unless the style has bit 256; the
// mask only when the style has bit 2048. Handler lists and the script holder are empty unless
// raw bytes stand in for them.
struct BaseRecordSpec {
    int id { 1 };
    int messageId { 0 };
    int style { 0 };
    ZQCRect rect {};
    // A name-table index + 1; 0 is no name.
    int cursorName { 0 };
    bool visible { true };
    int zOrder { 0 };
    std::optional<HitMaskSpec> mask {};
    bool transparent { false };
    std::optional<std::vector<std::uint8_t>> tail {};
};

inline void AppendBaseRecord(zq::writers::BigEndianBytes& record, const BaseRecordSpec& spec)
{
    record.Be16(spec.id).Be16(spec.messageId).Be16(spec.style);
    if ((spec.style & 256) == 0)
        record.Be16(spec.rect.m_Left).Be16(spec.rect.m_Top).Be16(spec.rect.m_Right).Be16(spec.rect.m_Bottom);
    record.Be16(spec.cursorName).Bool(spec.visible).Be16(spec.zOrder);
    if ((spec.style & 2048) != 0)
        record.Bytes(HitMaskRecord(spec.mask.value_or(HitMaskSpec {})));
    record.Bool(spec.transparent);
    if (spec.tail)
        record.Bytes(*spec.tail);
    else
        record.Be16(0).Be16(0);
}

inline std::vector<std::uint8_t> BaseRecord(const BaseRecordSpec& spec)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, spec);
    return record.Get();
}

// A bitmap's record: the base record, then the picture's name-table index + 1.
inline std::vector<std::uint8_t> BitmapRecord(const BaseRecordSpec& base, int pictureName)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, base);
    record.Be16(pictureName);
    return record.Get();
}

// A radio button's record: the base record, the button's picture names (name-table indices + 1;
// 0 is none), its start-disabled and transparent flags, then the group name and the value.
struct RadioRecordSpec {
    BaseRecordSpec base {};
    int normalName { 0 }, highlightName { 0 }, disabledName { 0 };
    bool startDisabled { false };
    std::string groupName {};
    int value { 0 };
};

inline std::vector<std::uint8_t> RadioRecord(const RadioRecordSpec& spec)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, spec.base);
    record.Be16(spec.normalName).Be16(spec.highlightName).Be16(spec.disabledName).Bool(spec.startDisabled).Bool(false);
    record.Text(spec.groupName).Be16(spec.value);
    return record.Get();
}

// A group control's record: the base record, the member count (the members' number unless given),
// then each member's kind and record.
inline std::vector<std::uint8_t> GroupRecord(const BaseRecordSpec& base, const std::vector<std::pair<int, std::vector<std::uint8_t>>>& members,
    std::optional<int> count = std::nullopt)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, base);
    record.Be16(count.value_or(static_cast<int>(members.size())));
    for (const auto& [kind, bytes] : members)
        record.Be16(kind).Bytes(bytes);
    return record.Get();
}

// A panel record of objects given as (kind, record bytes), with no handlers and no script.
inline std::vector<std::uint8_t> PanelOfObjects(int definitionId, const std::vector<std::pair<int, std::vector<std::uint8_t>>>& objects)
{
    zq::writers::BigEndianBytes record;
    record.Be16(definitionId).Be16(static_cast<int>(objects.size()));
    for (const auto& [kind, bytes] : objects)
        record.Be16(kind).Bytes(bytes);
    record.Be16(0).Be16(0);
    return record.Get();
}

// A library of one base-page template, kTwoFolderTemplate, with two Display panels: the first
// (200 x 150 at (100, 50)) takes its objects' files from the page's folder, the second (300 x 300
// at the origin) has a record of its own and takes them from the library's directory.
inline constexpr int kTwoFolderTemplate = 7;
inline constexpr int kPageFolderPanel = 2;
inline constexpr int kLibraryPanel = 3;

inline zq::writers::TemplateLibrarySpec TwoFolderLibrary()
{
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    zq::writers::PanelDefinitionSpec ownRecord { .kind = zq::panel::Display.Get(), .id = kLibraryPanel, .width = 300, .height = 300 };
    ownRecord.value = 1;
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTwoFolderTemplate,
        .panels = { { .kind = zq::panel::Display.Get(), .id = kPageFolderPanel, .width = 200, .height = 150, .x = 100, .y = 50 },
            ownRecord } } };
    return library;
}

// The page record of the two-folder template, named by the store's first name, holding the
// objects of each panel (as (kind, record) pairs), with no script, handlers or copy text.
inline std::vector<std::uint8_t> TwoFolderPage(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& pageFolderObjects = {},
    const std::vector<std::pair<int, std::vector<std::uint8_t>>>& libraryObjects = {})
{
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(kTwoFolderTemplate).Be16(0).Be16(0).Be16(1).Be16(0).Be16(2);
    page.Be16(zq::panel::Display.Get()).Bytes(PanelOfObjects(kPageFolderPanel, pageFolderObjects));
    page.Be16(zq::panel::Display.Get()).Bytes(PanelOfObjects(kLibraryPanel, libraryObjects));
    page.Be16(0).Be32(0).Be16(0);
    return page.Get();
}

}
