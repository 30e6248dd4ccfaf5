// The key-facts index lists' data handlers: their record, styles, drawing and entries.
#include "title/ZQCKeyFactsIndex.h"

#include "actions/PageActions.h"
#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/ZQCStyle.h"
#include "graphics/TextItems.h"
#include "title/TitleListText.h"
#include "title/ZQCTitleApp.h"

namespace {

// Null when the cursor's owner is of another kind. A ZQCMapIndex passes the cast too, so the
// callbacks here serve both handlers.
ZQCKeyFactsIndex* HandlerOf(ZQCCollageCursor& cursor)
{
    return dynamic_cast<ZQCKeyFactsIndex*>(cursor.GetOwner());
}

void SetCursor(const char* name)
{
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(ZQCStringRef(name));
}

// The base's cursor: an empty name, which changes nothing.
void KeepCursor(ZQCCollageCursor&)
{
    SetCursor("");
}

}

void zq::MakeFindSiteCurrent(const ZQCStringRef& name)
{
    if (ZQCTitleApp* title = RunningTitle())
        title->SetCurrentSiteName(name);
}

ZQCKeyFactsIndex::ZQCKeyFactsIndex()
{
    // Every point of an entry takes a click, and a click selects the entry under it: the base's.
    m_DrawItem = DrawItem;
    // The callbacks are static and get their handler from the cursor or as an argument. This one
    // and the cursor callback are those that ZQCMapIndex replaces.
    m_ActivateItem = OpenEntryPage;
    m_SetItemCursor = SetItemCursor;
    SetNameCallbacks(ItemText, SearchItemByName);
    SetSortFunction(CompareItems);
    SetCellCallbacks(ItemEndRow, SearchItemAtCell);
}

ZQCMapIndex::ZQCMapIndex()
{
    // The base constructor has already installed its callbacks, so these assignments replace two
    // of them; drawing, names, sorting and cells stay as in ZQCKeyFactsIndex.
    m_ActivateItem = SelectSite;
    m_SetItemCursor = KeepCursor;
}

ZQCBool ZQCKeyFactsIndex::ReadFromStore(ZQCBinaryReader& reader, ZQCCollage*)
{
    m_EndRows.clear();
    if (!reader.ReadField([&] { reader.ReadInt16(m_NormalStyleId).ReadInt16(m_HeadingStyleId); }) || !m_Data.Read(reader))
        return false;
    // Entries and end rows are kept or dropped together. Character takes the item count from the
    // end rows while EntryOf looks in the entries, so the two must agree in number.
    if (!zq::ReadEndRows(reader, m_Data.GetCount(), m_EndRows)) {
        m_EndRows.clear();
        m_Data.Clear();
        return false;
    }
    return true;
}

ZQCBool ZQCKeyFactsIndex::Character(ZQCCollage* collage)
{
    (void)ZQCCollageData::Character(collage);
    // Looked up only while missing: a later call keeps a style already found and tries again for
    // one that was not.
    if (m_NormalStyle == nullptr)
        m_NormalStyle = zq::FindListStyle(m_NormalStyleId, "ZQCKeyFactsIndex::Character style specified was not defined");
    if (m_HeadingStyle == nullptr)
        m_HeadingStyle = zq::FindListStyle(m_HeadingStyleId, "ZQCKeyFactsIndex::Heading Character style specified was not defined");
    // Kept as well as given to the collage, because DrawItem measures a heading's space before in
    // these rows.
    m_RowHeight = zq::SetListRowHeight(collage, m_NormalStyle);
    SetCount(static_cast<std::int32_t>(m_EndRows.size()));
    return true;
}

const ZQCIndexEntry* ZQCKeyFactsIndex::EntryOf(ZQCCollageCursor& cursor)
{
    const ZQCKeyFactsIndex* handler = HandlerOf(cursor);
    // Another handler and an item outside the list both come back as null, so the callbacks need a
    // single test.
    return handler != nullptr ? handler->m_Data.GetEntry(cursor.GetItem()) : nullptr;
}

ZQCString ZQCKeyFactsIndex::ItemText(ZQCCollageCursor&)
{
    return ZQCString();
}

int ZQCKeyFactsIndex::CompareItems(const char*, const char*)
{
    return 0;
}

ZQCBool ZQCKeyFactsIndex::DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected)
{
    const ZQCIndexEntry* entry = EntryOf(cursor);
    if (entry == nullptr)
        return false;
    // Not tested for null: EntryOf found an entry, which it can do only through this same handler.
    const ZQCKeyFactsIndex* handler = HandlerOf(cursor);
    if (!entry->m_IsHeading)
        return zq::DrawListEntryText(slate, cell, entry->m_Text.GetText(), handler->m_NormalStyle, false, selected);
    ZQCParagraphStyle* heading = handler->m_HeadingStyle;
    if (heading == nullptr)
        return false;
    ZQCRect rect = cell;
    // Only the top moves, so the heading gets what is left of the cell. With a space before of 2,
    // a row height of 14 and a cell top of 20, the text starts at 48.
    rect.m_Top += heading->m_SpaceBefore * handler->m_RowHeight;
    const char* text = entry->m_Text.GetText();
    return DrawItemTextWrapped(slate, rect, text != nullptr ? text : "", heading, false);
}

ZQCBool ZQCKeyFactsIndex::OpenEntryPage(ZQCCollageCursor& cursor, std::int32_t)
{
    const ZQCIndexEntry* entry = EntryOf(cursor);
    // Headings are items of the list like entries, so a click can reach one; it is turned away
    // here and no page change is made.
    if (entry == nullptr || entry->m_IsHeading)
        return false;
    ZQCPageChangeAction change;
    if (!change.SetParameters(entry->m_PageId, 0, nullptr))
        return false;
    // A copy runs from the scheduler; this one goes when the call ends.
    (void)change.Fire();
    return true;
}

ZQCBool ZQCMapIndex::SelectSite(ZQCCollageCursor& cursor, std::int32_t)
{
    const ZQCIndexEntry* entry = EntryOf(cursor);
    if (entry == nullptr || entry->m_IsHeading)
        return false;
    // The site is named by the entry's key and not by the text shown in the list.
    zq::MakeFindSiteCurrent(entry->m_Key);
    return true;
}

void ZQCKeyFactsIndex::SetItemCursor(ZQCCollageCursor& cursor)
{
    const ZQCIndexEntry* entry = EntryOf(cursor);
    // Without an entry the cursor is left as it is. The arrow on a heading matches OpenEntryPage,
    // which refuses headings.
    if (entry != nullptr)
        SetCursor(entry->m_IsHeading ? "arrow" : "hand");
}

std::int32_t ZQCKeyFactsIndex::ItemEndRow(ZQCCollageData* handler, std::int32_t item)
{
    const auto* data = dynamic_cast<ZQCKeyFactsIndex*>(handler);
    // The handler comes as an argument here, not through a cursor, so its kind is checked again;
    // another kind answers row 0.
    return data != nullptr ? zq::ListEndRow(data->m_EndRows, item) : 0;
}
