// The wrap lists' data handlers: lists of topics, animals or videos, one wrapped paragraph per item,
// each item following its link reference into the title's link table when it is activated. "Main"
// also tells the title which find site or entry the item stands for; "Video" only remembers it.
#pragma once

#include "objects/ZQCCollageData.h"
#include "title/ZQCKeyFactsData.h"

#include <cstdint>
#include <vector>

class ZQCParagraphStyle;

class ZQCWrapListBoxData : public ZQCCollageData {
public:
    ZQCWrapListBoxData();
    ~ZQCWrapListBoxData() override = default;

    // BE16 paragraph style id, the items and their references, then one BE16 end row per item.
    // False when any of it does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage) override;
    // Finds the paragraph style (message 1068 while it is missing), gives the collage its row height
    // and the item count. True.
    ZQCBool Character(ZQCCollage* collage) override;

    const ZQCKeyFactsData& GetData() const { return m_Data; }
    std::int32_t GetStyleId() const { return m_StyleId; }
    int GetRowHeight() const { return m_RowHeight; }

    // The callbacks, public so that they can be driven on their own.
    static ZQCString ItemText(ZQCCollageCursor& cursor);
    // Under language 1041 every pair answers -1, which is no order: only the list's bisection uses
    // it, never a sort.
    static int CompareItems(const char* first, const char* second);
    static ZQCBool DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected);
    // Follows the item's reference with a Link: the item becomes the title's last index item and
    // names its find site or entry. False, changing nothing, for no item or a reference that names
    // no location.
    static ZQCBool FollowItemLink(ZQCCollageCursor& cursor, std::int32_t argument);
    static void SetItemCursor(ZQCCollageCursor& cursor);
    static std::int32_t ItemEndRow(ZQCCollageData* handler, std::int32_t item);

protected:
    // The item of a cursor of this kind of handler; null for no item or another handler.
    static const ZQCKeyFactsItem* ItemOf(ZQCCollageCursor& cursor, const ZQCLinkRef** key = nullptr);

private:
    ZQCKeyFactsData m_Data;
    std::vector<std::int32_t> m_EndRows;
    std::int32_t m_StyleId { 0 };
    ZQCParagraphStyle* m_Style { nullptr };
    int m_RowHeight { 1 };
};

class ZQCVideoWrapListBoxData : public ZQCWrapListBoxData {
public:
    ZQCVideoWrapListBoxData();

    // As FollowItemLink with a plain page link, remembering the title's last video item, and
    // naming no site or entry.
    static ZQCBool FollowVideoLink(ZQCCollageCursor& cursor, std::int32_t argument);
};
