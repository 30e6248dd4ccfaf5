// The key-facts index lists' data handlers: headings and entries in their stored order. "KFData"
// entries change to their page; "MapData" entries make their find site the title's current one.
#pragma once

#include "objects/ZQCCollageData.h"
#include "title/ZQCKeyFactsData.h"

#include <cstdint>
#include <vector>

class ZQCParagraphStyle;

class ZQCKeyFactsIndex : public ZQCCollageData {
public:
    ZQCKeyFactsIndex();
    ~ZQCKeyFactsIndex() override = default;

    // BE16 normal and heading paragraph style ids, the entries, then one BE16 end row per entry.
    // False when any of it does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage) override;
    // Finds both styles (message 1068 for each while it is missing), gives the collage the normal
    // style's row height and the entry count. True.
    ZQCBool Character(ZQCCollage* collage) override;

    const ZQCIndexData& GetData() const { return m_Data; }
    int GetRowHeight() const { return m_RowHeight; }

    // The callbacks, public so that they can be driven on their own.
    static ZQCString ItemText(ZQCCollageCursor& cursor);
    // Every pair is equal: the stored order stays.
    static int CompareItems(const char* first, const char* second);
    // A heading in the heading style, moved down by its space before in rows and never
    // highlighted; an entry in the normal style.
    static ZQCBool DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected);
    // Changes to the entry's page; false for no item, a heading or a change that cannot be made.
    static ZQCBool OpenEntryPage(ZQCCollageCursor& cursor, std::int32_t argument);
    // No item: unchanged; a heading: "arrow"; an entry: "hand".
    static void SetItemCursor(ZQCCollageCursor& cursor);
    static std::int32_t ItemEndRow(ZQCCollageData* handler, std::int32_t item);

protected:
    // The entry of a cursor of this kind of handler; null for no item or another handler.
    static const ZQCIndexEntry* EntryOf(ZQCCollageCursor& cursor);

private:
    ZQCIndexData m_Data;
    std::vector<std::int32_t> m_EndRows;
    std::int32_t m_NormalStyleId { 0 };
    std::int32_t m_HeadingStyleId { 0 };
    ZQCParagraphStyle* m_NormalStyle { nullptr };
    ZQCParagraphStyle* m_HeadingStyle { nullptr };
    int m_RowHeight { 1 };
};

class ZQCMapIndex : public ZQCKeyFactsIndex {
public:
    ZQCMapIndex();

    // The entry's key becomes the title's current site name; false for no item or a heading.
    static ZQCBool SelectSite(ZQCCollageCursor& cursor, std::int32_t argument);
};

namespace zq {

// Makes the find site of the name the title's current one: the site the globe shows and its links
// follow. A name that no site has leaves none current.
void MakeFindSiteCurrent(const ZQCStringRef& name);

}
