// The name pool's two forms: a list of owned copies, and a view of the page store's name records.
#include "foundation/ZQCTableString.h"
#include "foundation/Allocation.h"

#include <cstddef>
#include <memory>
#include <new>

ZQCStringRef ZQCTableString::ItemText(const void* item)
{
    if (item == nullptr)
        return ZQCStringRef();
    return *static_cast<const ZQCStringBase*>(static_cast<const ZQCObject*>(item));
}

void ZQCTableString::SetStoreNames(const ZQCStringRef* records, std::int32_t count)
{
    m_StoreNames = count > 0 ? records : nullptr;
    m_StoreCount = records != nullptr && count > 0 ? count : 0;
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
        return m_StoreNames[index];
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
        return m_StoreNames[0];
    }
    return ItemText(FirstItem());
}

std::int32_t ZQCTableString::StoreIndexOf(const ZQCStringRef& name) const
{
    // The caller may hold the record itself or a copy of it; either way its text pointer is the
    // record's. The cursor makes a First/Next walk one step per call.
    const auto address = reinterpret_cast<std::uintptr_t>(&name);
    const auto first = reinterpret_cast<std::uintptr_t>(m_StoreNames);
    if (m_StoreCount > 0 && address >= first && address < first + sizeof(ZQCStringRef) * static_cast<std::size_t>(m_StoreCount)
        && (address - first) % sizeof(ZQCStringRef) == 0)
        return static_cast<std::int32_t>((address - first) / sizeof(ZQCStringRef));
    if (m_StoreCursor >= 0 && m_StoreCursor < m_StoreCount && m_StoreNames[m_StoreCursor].GetText() == name.GetText())
        return m_StoreCursor;
    for (std::int32_t i = 0; i < m_StoreCount; ++i) {
        if (m_StoreNames[i].GetText() == name.GetText())
            return i;
    }
    return -1;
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
        return m_StoreNames[m_StoreCursor];
    }

    ZQCListNode* from = nullptr;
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
