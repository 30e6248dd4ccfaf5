// The pointer array's block handling and adaptive growth. Slots are moved and cleared as raw
// pointer-sized memory; only ZQCPtrArray<T> reads them, as T pointers.
#include "foundation/ZQCPtrArray.h"

#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/Memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t SlotSize = sizeof(void*);

// The stream form shared by the instances: a BE32 count, then each element as readElement reads it.
// The count is not trusted: reading stops at the first element the stream cannot give or the array
// cannot take, and that element is deleted. A field refused earlier in the record does not stop
// it, so the fields after the array are read from the right offset.
template <typename T, typename ReadElement>
void ReadElements(ZQCPtrArray<T>& array, ZQCBinaryReader& reader, ReadElement readElement)
{
    std::uint32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadULong(count); }))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        T* element = new (std::nothrow) T();
        if (element == nullptr)
            return;
        if (!reader.ReadField([&] { readElement(*element); }) || array.Append(element) < 0) {
            delete element;
            return;
        }
    }
}

}

ZQCPtrArrayBase::ZQCPtrArrayBase(std::uint32_t capacity, std::int16_t step, DeleteSlotsFunction deleteSlots)
    : m_DeleteSlots(deleteSlots)
{
    if (capacity != 0) {
        m_Items = AllocateSlots(capacity);
        if (m_Items != nullptr)
            m_Capacity = capacity;
    }
    // The countdown starts from the step's logarithm even when the step is the default one.
    StartStep(step);
}

ZQCPtrArrayBase::~ZQCPtrArrayBase()
{
    RemoveAll();
}

void* ZQCPtrArrayBase::AllocateSlots(std::uint32_t count)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(count) * SlotSize);
    if (memory == nullptr)
        return nullptr;
    void* block = GlobalLock(memory);
    if (block == nullptr)
        GlobalFree(memory);
    return block;
}

void ZQCPtrArrayBase::FreeSlots(void* block)
{
    if (block == nullptr)
        return;
    HGLOBAL memory = GlobalHandle(block);
    GlobalUnlock(memory);
    GlobalFree(memory);
}

void ZQCPtrArrayBase::SetGrowBy(std::int16_t step)
{
    if (step != m_GrowBy)
        StartStep(step);
}

void ZQCPtrArrayBase::StartStep(std::int16_t step)
{
    m_GrowBy = step;
    std::int16_t shift = 0;
    for (int value = step; value > 1; value >>= 1)
        ++shift;
    m_GrowShift = shift;
    m_GrowCountdown = shift;
}

void ZQCPtrArrayBase::GrowStep()
{
    m_GrowCountdown = static_cast<std::int16_t>(m_GrowCountdown - 1);
    if (m_GrowCountdown > 0)
        return;
    // The doubled step is a 16-bit value: 16384 doubled turns negative and the step stays.
    const auto doubled = static_cast<std::int16_t>(m_GrowBy * 2);
    if (doubled <= 0)
        return;
    m_GrowBy = doubled;
    m_GrowShift = static_cast<std::int16_t>(m_GrowShift + 1);
    m_GrowCountdown = m_GrowShift;
}

ZQCBool ZQCPtrArrayBase::SetSize(std::uint32_t count, std::int16_t step)
{
    if (step == -1)
        GrowStep();
    else
        SetGrowBy(step);

    if (count == 0) {
        RemoveAll();
        return true;
    }
    auto* slots = static_cast<unsigned char*>(m_Items);
    if (slots == nullptr) {
        void* block = AllocateSlots(count);
        if (block == nullptr)
            return false;
        std::memset(block, 0, static_cast<std::size_t>(count) * SlotSize);
        m_Items = block;
        m_Capacity = count;
        m_Count = 0;
        return true;
    }
    if (count > m_Capacity) {
        const std::int64_t grown = std::max<std::int64_t>(static_cast<std::int64_t>(m_Capacity) + m_GrowBy, count);
        const auto capacity = static_cast<std::uint32_t>(std::min<std::int64_t>(grown, UINT32_MAX));
        auto* block = static_cast<unsigned char*>(AllocateSlots(capacity));
        if (block == nullptr)
            return false;
        std::memcpy(block, slots, static_cast<std::size_t>(m_Count) * SlotSize);
        std::memset(block + static_cast<std::size_t>(m_Count) * SlotSize, 0,
            static_cast<std::size_t>(count - m_Count) * SlotSize);
        FreeSlots(m_Items);
        m_Items = block;
        m_Capacity = capacity;
        return true;
    }
    if (count > m_Count)
        std::memset(slots + static_cast<std::size_t>(m_Count) * SlotSize, 0, static_cast<std::size_t>(count - m_Count) * SlotSize);
    return true;
}

std::int32_t ZQCPtrArrayBase::AppendSlot()
{
    if (m_Count >= m_Capacity && !SetSize(m_Count + 1, -1))
        return -1;
    return static_cast<std::int32_t>(m_Count++);
}

ZQCBool ZQCPtrArrayBase::RemoveAt(std::int32_t index, std::int32_t count)
{
    if (index < 0 || count < 0)
        return true;
    const std::int64_t rest = static_cast<std::int64_t>(m_Count) - index - count;
    if (rest < 0)
        return true;
    auto* slots = static_cast<unsigned char*>(m_Items);
    if (rest > 0)
        std::memmove(slots + static_cast<std::size_t>(index) * SlotSize,
            slots + (static_cast<std::size_t>(index) + static_cast<std::size_t>(count)) * SlotSize,
            static_cast<std::size_t>(rest) * SlotSize);
    m_Count -= static_cast<std::uint32_t>(count);
    return true;
}

void ZQCPtrArrayBase::RemoveAll()
{
    if (m_Count != 0 && m_OwnsItems && m_Items != nullptr)
        m_DeleteSlots(m_Items, std::min(m_Count, m_Capacity));
    FreeSlots(m_Items);
    m_Items = nullptr;
    m_Capacity = 0;
    m_Count = 0;
}

ZQCBinaryReader& ZQCStringArray::Read(ZQCBinaryReader& reader)
{
    ReadElements(*this, reader, [&reader](ZQCString& element) { reader.ReadString(element); });
    return reader;
}

ZQCBinaryReader& ZQCLongPtrArray::Read(ZQCBinaryReader& reader)
{
    ReadElements(*this, reader, [&reader](std::int32_t& element) { reader.ReadLong(element); });
    return reader;
}

ZQCBinaryReader& ZQCShortPtrArray::Read(ZQCBinaryReader& reader)
{
    ReadElements(*this, reader, [&reader](std::int32_t& element) { reader.ReadInt16(element); });
    return reader;
}
