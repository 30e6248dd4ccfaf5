// The wrap lists' data handlers: their record, style, drawing and links.
#include "title/ZQCWrapListBoxData.h"

#include "actions/LinkActions.h"
#include "engine/ZQCEngine.h"
#include "foundation/Language.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCSortKey.h"
#include "title/TitleListText.h"
#include "title/ZQCTitleApp.h"

namespace {

constexpr std::int16_t kLanguageWithoutOrder = 1041;

// Null when the cursor's owner is not a handler of this class, so ItemOf tests it before reading
// an item.
ZQCWrapListBoxData* HandlerOf(ZQCCollageCursor& cursor)
{
    return dynamic_cast<ZQCWrapListBoxData*>(cursor.GetOwner());
}

// Follows the item's reference with a link action of the kind; remember keeps the item in the
// title. False, changing nothing, when the reference names no location.
template <typename Link, typename Remember>
ZQCBool FollowLink(const ZQCLinkRef& stored, Remember remember)
{
    ZQCLinkRef key;
    (void)key.Set(stored.m_Set, stored.m_Index, stored.m_Extra);
    Link link;
    if (!link.SetTargetByObject(key))
        return false;
    // Remembered only once the target resolves, and before the link fires, so a page the link
    // opens already finds the item in the title.
    remember(key);
    // The link schedules its page actions; the list and its handler are not touched afterwards.
    (void)link.Fire();
    // The result of Fire is dropped: true means the reference named a location, not that the page
    // changed.
    return true;
}

}

ZQCWrapListBoxData::ZQCWrapListBoxData()
{
    // Every point of an item takes a click, and a click selects the item under it: the base's.
    m_DrawItem = DrawItem;
    m_ActivateItem = FollowItemLink;
    m_SetItemCursor = SetItemCursor;
    SetNameCallbacks(ItemText, SearchItemByName);
    SetSortFunction(CompareItems);
    SetCellCallbacks(ItemEndRow, SearchItemAtCell);
}

ZQCVideoWrapListBoxData::ZQCVideoWrapListBoxData()
{
    // The base constructor has already set FollowItemLink; only the activation is replaced, and
    // the drawing, text, sort and cell callbacks stay.
    m_ActivateItem = FollowVideoLink;
}

ZQCBool ZQCWrapListBoxData::ReadFromStore(ZQCBinaryReader& reader, ZQCCollage*)
{
    m_EndRows.clear();
    if (!reader.ReadField([&] { reader.ReadInt16(m_StyleId); }) || !m_Data.Read(reader))
        return false;
    // The end rows are read for the count of items just loaded; when they fail, the items go too,
    // so no items stay without their rows.
    if (!zq::ReadEndRows(reader, m_Data.GetCount(), m_EndRows)) {
        m_Data.Clear();
        m_EndRows.clear();
        return false;
    }
    return true;
}

ZQCBool ZQCWrapListBoxData::Character(ZQCCollage* collage)
{
    (void)ZQCCollageData::Character(collage);
    // Looked up until a style is found, then kept. ReadFromStore has to run first, as it supplies
    // m_StyleId and the end rows counted below.
    if (m_Style == nullptr)
        m_Style = zq::FindListStyle(m_StyleId, "ZQCWrapListBoxData::Character style specified was not defined");
    m_RowHeight = zq::SetListRowHeight(collage, m_Style);
    SetCount(static_cast<std::int32_t>(m_EndRows.size()));
    return true;
}

// The item and its key share one index. The key is written only when a handler is found, so
// callers start theirs at null.
const ZQCKeyFactsItem* ZQCWrapListBoxData::ItemOf(ZQCCollageCursor& cursor, const ZQCLinkRef** key)
{
    const ZQCWrapListBoxData* handler = HandlerOf(cursor);
    if (handler == nullptr)
        return nullptr;
    if (key != nullptr)
        *key = handler->m_Data.GetLinkKey(cursor.GetItem());
    return handler->m_Data.GetItem(cursor.GetItem());
}

ZQCString ZQCWrapListBoxData::ItemText(ZQCCollageCursor& cursor)
{
    const ZQCKeyFactsItem* item = ItemOf(cursor);
    return item != nullptr ? item->m_Text : ZQCString();
}

int ZQCWrapListBoxData::CompareItems(const char* first, const char* second)
{
    // In this language every pair answers -1, whatever its texts.
    if (GetLanguageId() == kLanguageWithoutOrder)
        return -1;
    return CompareStrings(first != nullptr ? first : "", second != nullptr ? second : "");
}

ZQCBool ZQCWrapListBoxData::DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected)
{
    const ZQCKeyFactsItem* item = ItemOf(cursor);
    if (item == nullptr)
        return false;
    // ItemOf returned an item, so HandlerOf cannot be null here.
    return zq::DrawListEntryText(slate, cell, item->m_Text.GetText(), HandlerOf(cursor)->m_Style, item->m_Italic, selected);
}

ZQCBool ZQCWrapListBoxData::FollowItemLink(ZQCCollageCursor& cursor, std::int32_t)
{
    const ZQCLinkRef* stored = nullptr;
    if (ItemOf(cursor, &stored) == nullptr || stored == nullptr)
        return false;
    const std::int32_t item = cursor.GetItem();
    return FollowLink<ZQCLinkAction>(*stored, [item](const ZQCLinkRef& key) {
        if (ZQCTitleApp* title = zq::RunningTitle()) {
            title->SetLastIndexItem(item);
            // The key's set is taken as a list id and its extra as the number: with extra 3, the
            // site list's id makes find site 3 current and the entry number 0, the entry list's id
            // clears the site and makes the entry number 3, and another id changes neither.
            title->SetEntryById(key.m_Set, key.m_Extra);
        }
    });
}

ZQCBool ZQCVideoWrapListBoxData::FollowVideoLink(ZQCCollageCursor& cursor, std::int32_t)
{
    const ZQCLinkRef* stored = nullptr;
    if (ItemOf(cursor, &stored) == nullptr || stored == nullptr)
        return false;
    const std::int32_t item = cursor.GetItem();
    // Only the item is remembered here: the title's current site and entry number stay as they
    // were.
    return FollowLink<ZQCPageLinkAction>(*stored, [item](const ZQCLinkRef&) {
        if (ZQCTitleApp* title = zq::RunningTitle())
            title->SetLastVideoItem(item);
    });
}

void ZQCWrapListBoxData::SetItemCursor(ZQCCollageCursor&)
{
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(ZQCStringRef("hand"));
}

std::int32_t ZQCWrapListBoxData::ItemEndRow(ZQCCollageData* handler, std::int32_t item)
{
    const auto* data = dynamic_cast<ZQCWrapListBoxData*>(handler);
    // A handler of another kind has no end rows to search, so its items end at row 0.
    return data != nullptr ? zq::ListEndRow(data->m_EndRows, item) : 0;
}
