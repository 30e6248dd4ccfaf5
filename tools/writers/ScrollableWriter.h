// Writers of the scrollable objects' stored records: the scrollable record, the scroll bitmap's
// tail and the scrolling text's tail with its page breaks, so that tests and the sample builder
// state a scrolling object in a few fields.
#pragma once

#include "tools/writers/StoreWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zq::writers {

// The scrollable record: id, rectangle, cursor name (name-table index + 1), link flag, linked id,
// minimum, maximum and start position.
struct ScrollableSpec {
    int id { 1 };
    // Left, top, right, bottom.
    std::array<int, 4> rect { 0, 0, 0, 0 };
    int cursorName { 0 };
    bool linked { false };
    int linkedId { 0 };
    std::int64_t minimum { 0 }, maximum { 0 }, start { 0 };
};

inline void AppendScrollableRecord(BigEndianBytes& record, const ScrollableSpec& spec)
{
    record.Be16(spec.id).Be16(spec.rect[0]).Be16(spec.rect[1]).Be16(spec.rect[2]).Be16(spec.rect[3]);
    record.Be16(spec.cursorName).Bool(spec.linked).Be16(spec.linkedId);
    record.Be32(spec.minimum).Be32(spec.maximum).Be32(spec.start);
}

inline std::vector<std::uint8_t> ScrollableRecord(const ScrollableSpec& spec)
{
    BigEndianBytes record;
    AppendScrollableRecord(record, spec);
    return record.Get();
}

// A scroll bitmap's record: the scrollable record, the picture's name-table index + 1, the
// auto-scroll flag and its interval in milliseconds.
struct ScrollBitmapSpec {
    ScrollableSpec scrollable {};
    int pictureName { 0 };
    bool autoScroll { false };
    int interval { 0 };
};

inline void AppendScrollBitmapRecord(BigEndianBytes& record, const ScrollBitmapSpec& spec)
{
    AppendScrollableRecord(record, spec.scrollable);
    record.Be16(spec.pictureName).Bool(spec.autoScroll).Be16(spec.interval);
}

inline std::vector<std::uint8_t> ScrollBitmapRecord(const ScrollBitmapSpec& spec)
{
    BigEndianBytes record;
    AppendScrollBitmapRecord(record, spec);
    return record.Get();
}

// A scrolling text's record: the scroll bitmap's, then the line height, the header rectangle, the
// header-on-every-page flag, the page-break count (the rows' number unless given) and the rows.
struct ScrollTextSpec {
    ScrollBitmapSpec bitmap {};
    int lineHeight { 1 };
    std::array<int, 4> headerRect { 0, 0, 0, 0 };
    bool headerOnEveryPage { false };
    std::vector<std::int64_t> pageBreaks {};
    std::optional<int> breakCount {};
};

inline void AppendScrollTextRecord(BigEndianBytes& record, const ScrollTextSpec& spec)
{
    AppendScrollBitmapRecord(record, spec.bitmap);
    record.Be16(spec.lineHeight);
    record.Be16(spec.headerRect[0]).Be16(spec.headerRect[1]).Be16(spec.headerRect[2]).Be16(spec.headerRect[3]);
    record.Bool(spec.headerOnEveryPage).Be16(spec.breakCount.value_or(static_cast<int>(spec.pageBreaks.size())));
    for (const std::int64_t row : spec.pageBreaks)
        record.Be32(row);
}

inline std::vector<std::uint8_t> ScrollTextRecord(const ScrollTextSpec& spec)
{
    BigEndianBytes record;
    AppendScrollTextRecord(record, spec);
    return record.Get();
}

}
