// The name pool's two forms: a list of owned copies, and a view of the page store's names.
#include "foundation/ZQCTableString.h"
#include "foundation/Allocation.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

// Serves the name pool from one of two sources, chosen by m_NamesFromStore on each call to GetAt,
// First and Next. In list form the names are heap copies linked in ZQCList, and in store mode they
// are views fetched from the ZQCNameSource given to SetStoreNames. A walk starts with First and
// hands each returned name back to Next; each form keeps its own cursor, so the walk need not
// search again.
ZQCStringRef ZQCTableString::ItemText(const void* item)
{
    if (item == nullptr)
        return ZQCStringRef();
    return *static_cast<const ZQCStringBase*>(static_cast<const ZQCObject*>(item));
}

void ZQCTableString::SetStoreNames(const ZQCNameSource* names)
{
    m_StoreCount = names != nullptr ? std::max(names->GetNameCount(), 0) : 0;
    // The pointer is non-null exactly when the count is above 0, so the index and count checks
    // elsewhere also guard against a missing source.
    m_StoreNames = m_StoreCount > 0 ? names : nullptr;
    m_StoreCursor = -1;
}

ZQCBool ZQCTableString::add(const ZQCStringRef& name)
{
    // The table owns its names.
    std::unique_ptr<ZQCStringBase> copy = zq::MakeNoThrow<ZQCStringBase>(name);
    return copy != nullptr && Append(std::move(copy));
}

ZQCStringRef ZQCTableString::GetAt(std::int32_t index) const
{
    if (m_NamesFromStore) {
        if (index < 0 || index >= m_StoreCount)
            return ZQCStringRef();
        return m_StoreNames->GetName(index);
    }
    if (index < 0)
        return ZQCStringRef();
    return ItemText(ItemAt(index));
}

ZQCStringRef ZQCTableString::First()
{
    if (m_NamesFromStore) {
        if (m_StoreCount == 0)
            return ZQCStringRef();
        m_StoreCursor = 0;
        return m_StoreNames->GetName(0);
    }
    return ItemText(FirstItem());
}

std::int32_t ZQCTableString::StoreIndexOf(const ZQCStringRef& name) const
{
    // A name is found by its text pointer; the cursor makes a First/Next walk one step per call.
    if (m_StoreCount == 0 || name.GetText() == nullptr)
        return -1;
    // Next leaves the cursor on the name it returned, so passing that name back matches here
    // without a search.
    if (m_StoreCursor >= 0 && m_StoreCursor < m_StoreCount && m_StoreNames->GetName(m_StoreCursor).GetText() == name.GetText())
        return m_StoreCursor;
    return m_StoreNames->IndexOfNameText(name.GetText());
}

ZQCStringRef ZQCTableString::Next(const ZQCStringRef& name)
{
    if (m_NamesFromStore) {
        const std::int32_t index = StoreIndexOf(name);
        if (index < 0 || index + 1 >= m_StoreCount) {
            m_StoreCursor = -1;
            return ZQCStringRef();
        }
        m_StoreCursor = index + 1;
        return m_StoreNames->GetName(m_StoreCursor);
    }

    ZQCListNode* from = nullptr;
    // The cursor is tried before the search so that equal names do not trap a walk: in A, B, A, C,
    // Next from the second A gives C, while a search from the head would give B again.
    if (m_Cursor != nullptr) {
        const ZQCStringRef current = ItemText(m_Cursor->m_Item);
        if (current.GetText() == name.GetText() || current == name)
            from = m_Cursor;
    }
    for (ZQCListNode* node = m_Head; from == nullptr && node != nullptr; node = node->m_Next) {
        if (ItemText(node->m_Item) == name)
            from = node;
    }
    m_Cursor = from != nullptr ? from->m_Next : nullptr;
    return m_Cursor != nullptr ? ItemText(m_Cursor->m_Item) : ZQCStringRef();
}
