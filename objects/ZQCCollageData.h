// The item data behind a collage: the sorted-data base with the item callbacks (drawing, clicks,
// cursor, selection, activation and names) and the comparator that orders names, the collage data
// that adds the item count and the mapping between items and cell positions, and the cursor that
// hands one item of one handler to those callbacks.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCKeyComparator.h"

#include <cstdint>

class ZQCBinaryReader;
class ZQCCollage;
class ZQCCollageCursor;
class ZQCCollageData;
class ZQCSlate;
class ZQCSortedData;

// How many holds a handler has: a plain count.
class ZQCUseCounter {
public:
    void Acquire() { ++m_Count; }
    void Release() { --m_Count; }
    std::int32_t GetCount() const { return m_Count; }

private:
    std::int32_t m_Count { 0 };
};

// The item callbacks. Each gets the cursor of the item it is asked about; the handler is the
// cursor's owner.
using ZQCAcceptPointFunction = ZQCBool (*)(ZQCCollageCursor& cursor, const ZQCRect& cell, const ZQCPoint& point);
using ZQCDrawItemFunction = ZQCBool (*)(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected);
using ZQCActivateItemFunction = ZQCBool (*)(ZQCCollageCursor& cursor, std::int32_t argument);
using ZQCSetItemCursorFunction = void (*)(ZQCCollageCursor& cursor);
using ZQCSelectItemFunction = std::int32_t (*)(ZQCCollageCursor& cursor, std::int32_t code, std::int32_t oldSelection);
using ZQCGetItemNameFunction = ZQCString (*)(ZQCCollageCursor& cursor);
using ZQCFindItemByNameFunction = std::int32_t (*)(ZQCSortedData* handler, const ZQCString& name);
using ZQCItemEndFunction = std::int32_t (*)(ZQCCollageData* handler, std::int32_t item);
using ZQCItemAtCellFunction = std::int32_t (*)(ZQCCollageData* handler, std::int32_t position);

// A short-lived handle on one item (which may be -1, no item) of one handler, holding the
// handler's use counter while it lives. Its operations call the handler's callbacks with itself.
class ZQCCollageCursor {
public:
    ZQCCollageCursor(ZQCSortedData* owner, std::int32_t item, ZQCCollage* collage = nullptr);
    ~ZQCCollageCursor();
    ZQCCollageCursor(const ZQCCollageCursor&) = delete;
    ZQCCollageCursor& operator=(const ZQCCollageCursor&) = delete;

    // Each answers the callback's answer; without an owner: false, nothing, the item, an empty
    // name and the item + 1.
    ZQCBool AcceptPoint(const ZQCRect& cell, const ZQCPoint& point);
    ZQCBool DrawItem(const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected);
    ZQCBool Activate(std::int32_t argument);
    void SetItemCursor();
    std::int32_t Select(std::int32_t code, std::int32_t oldSelection);
    ZQCString GetItemName();
    // The cell position just after the item (the owner's item end).
    std::int32_t ItemEnd();
    // The owner went during a callback (its collage, which owns it, was destroyed): the cursor
    // calls nothing more and its end releases nothing.
    void ForgetOwner()
    {
        m_Use = nullptr;
        m_Owner = nullptr;
        m_Collage = nullptr;
    }

    std::int32_t GetItem() const { return m_Item; }
    ZQCSortedData* GetOwner() const { return m_Owner; }
    ZQCCollage* GetCollage() const { return m_Collage; }

private:
    ZQCUseCounter* m_Use { nullptr };
    ZQCSortedData* m_Owner { nullptr };
    std::int32_t m_Item { -1 };
    ZQCCollage* m_Collage { nullptr };
};

// The base of every data handler: the item callbacks, which start as defaults that draw nothing,
// take every click, leave the cursor, select the item asked about and name nothing, and the
// comparator of item names, which starts as the byte order.
class ZQCSortedData : public ZQCObject {
public:
    ZQCSortedData();
    ~ZQCSortedData() override = default;

    // The handler's part of the collage record; the base reads nothing and answers true.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage);
    // Called from the collage's Open: a handler loads its items, finds its style and sets its
    // count there. The base answers true.
    virtual ZQCBool Character(ZQCCollage* collage);
    // The handler as collage data; none for a handler that is only sorted data.
    virtual ZQCCollageData* AsCollageData() { return nullptr; }

    // Sets five callbacks at once, in this order.
    void SetItemHandlers(ZQCDrawItemFunction draw, ZQCActivateItemFunction activate, ZQCAcceptPointFunction acceptPoint,
        ZQCSetItemCursorFunction itemCursor, ZQCSelectItemFunction select);
    void SetNameCallbacks(ZQCGetItemNameFunction itemName, ZQCFindItemByNameFunction findByName);
    void SetComparator(const ZQCKeyComparator& comparator) { m_Comparator = comparator; }
    const ZQCKeyComparator& GetComparator() const { return m_Comparator; }
    // The item of the name, through the find-by-name callback; -1 by default.
    std::int32_t FindItemByName(const ZQCString& name);
    void SetCollage(ZQCCollage* collage) { m_Collage = collage; }
    ZQCCollage* GetCollage() const { return m_Collage; }
    ZQCUseCounter& GetUse() { return m_Use; }

protected:
    friend class ZQCCollageCursor;

    ZQCUseCounter m_Use;
    ZQCKeyComparator m_Comparator;
    ZQCAcceptPointFunction m_AcceptPoint;
    ZQCDrawItemFunction m_DrawItem;
    ZQCActivateItemFunction m_ActivateItem;
    ZQCSetItemCursorFunction m_SetItemCursor;
    ZQCSelectItemFunction m_SelectItem;
    ZQCGetItemNameFunction m_GetItemName;
    ZQCFindItemByNameFunction m_FindItemByName;
    // The collage; not owned (it owns the handler).
    ZQCCollage* m_Collage { nullptr };
};

// The base of the title's data handlers: the item count and the mapping of items to cell
// positions. Item i covers the positions from the item end of i - 1 (0 for the first) up to, not
// including, its own; item ends rise strictly with the item. By default each item covers one cell.
class ZQCCollageData : public ZQCSortedData {
public:
    ZQCCollageData();
    ~ZQCCollageData() override = default;

    ZQCCollageData* AsCollageData() override { return this; }
    virtual std::int32_t GetCount() { return m_Count; }
    virtual void SetCount(std::int32_t count) { m_Count = count; }

    void SetCellCallbacks(ZQCItemEndFunction itemEnd, ZQCItemAtCellFunction itemAtCell);
    // Back to one cell per item.
    void SetDefaultCellCallbacks();
    // Orders names with the function from now on.
    void SetSortFunction(ZQCCompareFunction function) { m_Comparator = ZQCKeyComparator(function); }
    std::int32_t ItemEnd(std::int32_t item) { return m_ItemEnd(this, item); }
    std::int32_t ItemAtCell(std::int32_t position) { return m_ItemAtCell(this, position); }

    // One cell per item: the item + 1; the position itself when it is 0 .. count - 1, else -1.
    static std::int32_t DefaultItemEnd(ZQCCollageData* handler, std::int32_t item);
    static std::int32_t DefaultItemAtCell(ZQCCollageData* handler, std::int32_t position);
    // Ready-made callbacks for handlers whose items span cells or are sorted by name: the item
    // covering a position by a binary search of the item ends (0 for positions at or below 0, -1
    // past the last item or for no items), and the first item whose name sorts at or after the
    // text (the last item when the text sorts after every name; -1 for no items).
    static std::int32_t SearchItemAtCell(ZQCCollageData* handler, std::int32_t position);
    static std::int32_t SearchItemByName(ZQCSortedData* handler, const ZQCString& name);

private:
    std::int32_t m_Count { 0 };
    ZQCItemEndFunction m_ItemEnd;
    ZQCItemAtCellFunction m_ItemAtCell;
};
