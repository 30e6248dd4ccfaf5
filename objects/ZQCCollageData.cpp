// Collage data, sorted data and the collage cursor.
#include "objects/ZQCCollageData.h"

#include "engine/ZQCEngine.h"
#include "objects/ZQCCollage.h"

namespace {

// Runs a collage's item callbacks through a cursor and finds items by cell position or by name. A
// cursor takes a hold on its handler's use counter, passes itself to a function pointer kept in
// the handler, and gives the hold back when it ends. The do-nothing functions here fill those
// pointers at construction, so a handler can be asked about items before its own callbacks are
// set. Both binary searches need their keys, item ends or names under the comparator, to rise with
// the item index.
ZQCBool AcceptEveryPoint(ZQCCollageCursor&, const ZQCRect&, const ZQCPoint&) { return true; }
ZQCBool DrawNothing(ZQCCollageCursor&, const ZQCRect&, ZQCSlate*, ZQCBool) { return true; }
ZQCBool ActivateNothing(ZQCCollageCursor&, std::int32_t) { return true; }
// An empty name leaves the cursor as it is.
void KeepCursor(ZQCCollageCursor&)
{
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(ZQCStringRef(""));
}
std::int32_t SelectCursorItem(ZQCCollageCursor& cursor, std::int32_t, std::int32_t) { return cursor.GetItem(); }
ZQCString NoName(ZQCCollageCursor&) { return ZQCString(); }
std::int32_t FindNoItem(ZQCSortedData*, const ZQCString&) { return -1; }

// The text of an item name; "" for none.
const char* TextOf(const ZQCString& name)
{
    return name.GetText() != nullptr ? name.GetText() : "";
}

}

// The cursor.

ZQCCollageCursor::ZQCCollageCursor(ZQCSortedData* owner, std::int32_t item, ZQCCollage* collage)
    : m_Use(owner != nullptr ? &owner->GetUse() : nullptr)
    , m_Owner(owner)
    , m_Item(item)
    , m_Collage(collage)
{
    if (m_Use != nullptr)
        m_Use->Acquire();
}

ZQCCollageCursor::~ZQCCollageCursor()
{
    // The pointer is also null after ForgetOwner: the counter lives inside the handler, so
    // releasing it once the handler is gone would write to freed memory.
    if (m_Use != nullptr)
        m_Use->Release();
}

ZQCBool ZQCCollageCursor::AcceptPoint(const ZQCRect& cell, const ZQCPoint& point)
{
    return m_Owner != nullptr && m_Owner->m_AcceptPoint(*this, cell, point);
}

ZQCBool ZQCCollageCursor::DrawItem(const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected)
{
    return m_Owner != nullptr && m_Owner->m_DrawItem(*this, cell, slate, selected);
}

ZQCBool ZQCCollageCursor::Activate(std::int32_t argument)
{
    return m_Owner != nullptr && m_Owner->m_ActivateItem(*this, argument);
}

void ZQCCollageCursor::SetItemCursor()
{
    if (m_Owner != nullptr)
        m_Owner->m_SetItemCursor(*this);
}

std::int32_t ZQCCollageCursor::Select(std::int32_t code, std::int32_t oldSelection)
{
    return m_Owner != nullptr ? m_Owner->m_SelectItem(*this, code, oldSelection) : m_Item;
}

ZQCString ZQCCollageCursor::GetItemName()
{
    return m_Owner != nullptr ? m_Owner->m_GetItemName(*this) : ZQCString();
}

std::int32_t ZQCCollageCursor::ItemEnd()
{
    // A handler that is only sorted data has no item ends, so its items count as one cell each:
    // item 4 ends at 5.
    ZQCCollageData* data = m_Owner != nullptr ? m_Owner->AsCollageData() : nullptr;
    return data != nullptr ? data->ItemEnd(m_Item) : m_Item + 1;
}

// Sorted data.

ZQCSortedData::ZQCSortedData()
    : m_Comparator(CompareBytes)
    , m_AcceptPoint(AcceptEveryPoint)
    , m_DrawItem(DrawNothing)
    , m_ActivateItem(ActivateNothing)
    , m_SetItemCursor(KeepCursor)
    , m_SelectItem(SelectCursorItem)
    , m_GetItemName(NoName)
    , m_FindItemByName(FindNoItem)
{
}

ZQCBool ZQCSortedData::ReadFromStore(ZQCBinaryReader&, ZQCCollage*)
{
    return true;
}

ZQCBool ZQCSortedData::Character(ZQCCollage*)
{
    return true;
}

void ZQCSortedData::SetItemHandlers(ZQCDrawItemFunction draw, ZQCActivateItemFunction activate, ZQCAcceptPointFunction acceptPoint,
    ZQCSetItemCursorFunction itemCursor, ZQCSelectItemFunction select)
{
    // The cursor calls these without a null test, so all five must be real functions. The
    // parameter order differs from the order of the members.
    m_DrawItem = draw;
    m_ActivateItem = activate;
    m_AcceptPoint = acceptPoint;
    m_SetItemCursor = itemCursor;
    m_SelectItem = select;
}

void ZQCSortedData::SetNameCallbacks(ZQCGetItemNameFunction itemName, ZQCFindItemByNameFunction findByName)
{
    m_GetItemName = itemName;
    m_FindItemByName = findByName;
}

std::int32_t ZQCSortedData::FindItemByName(const ZQCString& name)
{
    return m_FindItemByName(this, name);
}

// Collage data.

ZQCCollageData::ZQCCollageData()
    : m_ItemEnd(DefaultItemEnd)
    , m_ItemAtCell(DefaultItemAtCell)
{
}

void ZQCCollageData::SetCellCallbacks(ZQCItemEndFunction itemEnd, ZQCItemAtCellFunction itemAtCell)
{
    // Set both together, since they are two views of one layout: the item found for a position
    // must be the one whose end is the first past it.
    m_ItemEnd = itemEnd;
    m_ItemAtCell = itemAtCell;
}

void ZQCCollageData::SetDefaultCellCallbacks()
{
    SetCellCallbacks(DefaultItemEnd, DefaultItemAtCell);
}

std::int32_t ZQCCollageData::DefaultItemEnd(ZQCCollageData*, std::int32_t item)
{
    return item + 1;
}

std::int32_t ZQCCollageData::DefaultItemAtCell(ZQCCollageData* handler, std::int32_t position)
{
    return position >= 0 && position < handler->GetCount() ? position : -1;
}

std::int32_t ZQCCollageData::SearchItemAtCell(ZQCCollageData* handler, std::int32_t position)
{
    const std::int32_t count = handler->GetCount();
    if (count <= 0)
        return -1;
    // Position 0 belongs to item 0 in any layout, and negative positions are clamped to it, unlike
    // DefaultItemAtCell, which answers -1 for them.
    if (position <= 0)
        return 0;
    std::int32_t high = count - 1;
    // Ends are exclusive. Ruling out positions past the last item here is what lets the loop
    // assume that high ends after the position.
    if (position >= handler->ItemEnd(high))
        return -1;
    // Low always ends at or before the position and high after it; -1 stands for an item before
    // the first. With ends 2, 5, 6 and position 3, middle 0 raises low to 0, middle 1 lowers high
    // to 1, and the answer is 1.
    std::int32_t low = -1;
    while (high > low + 1) {
        // High is at least 1 inside the loop, so the sum is never negative and middle is never -1.
        const std::int32_t middle = (low + high) / 2;
        if (position < handler->ItemEnd(middle))
            high = middle;
        else
            low = middle;
    }
    return high;
}

std::int32_t ZQCCollageData::SearchItemByName(ZQCSortedData* sorted, const ZQCString& name)
{
    ZQCCollageData* handler = sorted != nullptr ? sorted->AsCollageData() : nullptr;
    const std::int32_t count = handler != nullptr ? handler->GetCount() : 0;
    if (count <= 0)
        return -1;
    const ZQCItemKey text(ZQCStringRef(TextOf(name)));
    // A name callback may run an action that ends the collage: the search then ends with no item.
    ZQCCollage* collage = handler->GetCollage();
    const auto ended = [collage] { return collage != nullptr && collage->IsDead(); };
    // One cursor per probe, dropped before the next.
    const auto compareWith = [&](std::int32_t item) {
        ZQCCollageCursor cursor(handler, item);
        // The name stays in a local through the comparison because TextOf hands out a pointer into
        // it.
        const ZQCString itemName = cursor.GetItemName();
        return handler->GetComparator().Compare(text, ZQCItemKey(ZQCStringRef(TextOf(itemName))));
    };
    std::int32_t high = count - 1;
    // The last name is compared first: a text after it ends the search at once, and otherwise high
    // is known to sort at or after the text.
    const int last = compareWith(high);
    if (ended())
        return -1;
    if (last > 0)
        return high;
    std::int32_t low = -1;
    while (high > low + 1) {
        const std::int32_t middle = (low + high) / 2;
        const int order = compareWith(middle);
        if (ended())
            return -1;
        // Equal names move high down, so the first of several duplicates is found. For names b, d,
        // f in byte order and the text c, item 0 raises low, item 1 lowers high, and the answer is
        // 1.
        if (order <= 0)
            high = middle;
        else
            low = middle;
    }
    return high;
}
