// The growable pointer array: pointer-sized slots in one locked movable global-memory block, grown by
// a step that doubles as the array keeps growing, optionally owning what the slots point to, with a
// stream form of a BE32 count followed by the elements.
#pragma once

#include "foundation/Forward.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>

// The block, count and growth of every pointer array; ZQCPtrArray<T> gives the slots their type and
// says how an owned element is deleted.
class ZQCPtrArrayBase {
public:
    ZQCPtrArrayBase(const ZQCPtrArrayBase&) = delete;
    ZQCPtrArrayBase& operator=(const ZQCPtrArrayBase&) = delete;

    // From now on RemoveAll (and so destruction) deletes the elements.
    void SetOwnsElements() { m_OwnsItems = true; }
    // Sets the grow step; the countdown restarts from the step's base-2 logarithm. Nothing changes
    // when the step is the current one.
    void SetGrowBy(std::int16_t step);
    // Advances the adaptive step: after the countdown runs out the step doubles, up to 16384.
    void GrowStep();
    // Makes room for count slots: a step of -1 advances the adaptive step, any other value sets it.
    // A count of 0 empties the array (RemoveAll). New slots up to count are null. The element count
    // never changes otherwise; a smaller count leaves everything as it is. False, with the array
    // unchanged, when a block cannot be had.
    ZQCBool SetSize(std::uint32_t count, std::int16_t step);
    // Moves the slots after index + count down over the removed ones; the removed elements are not
    // deleted. Nothing happens when index + count is past the element count. Always true.
    ZQCBool RemoveAt(std::int32_t index, std::int32_t count);
    // Deletes the elements when owning, frees the block; capacity and count become 0. The grow
    // step stays.
    void RemoveAll();

    std::uint32_t GetCount() const { return m_Count; }
    std::uint32_t GetCapacity() const { return m_Capacity; }
    std::int16_t GetGrowBy() const { return m_GrowBy; }
    std::int16_t GetGrowShift() const { return m_GrowShift; }
    ZQCBool OwnsElements() const { return m_OwnsItems; }

protected:
    using DeleteSlotsFunction = void (*)(void* block, std::uint32_t count);

    explicit ZQCPtrArrayBase(DeleteSlotsFunction deleteSlots) : m_DeleteSlots(deleteSlots) { }
    // Starts with a block of capacity slots (not cleared), or none when it cannot be had.
    ZQCPtrArrayBase(std::uint32_t capacity, std::int16_t step, DeleteSlotsFunction deleteSlots);
    ~ZQCPtrArrayBase();

    // Grows when full and counts one more element; answers its index, or -1 when no block can be had.
    std::int32_t AppendSlot();

    void* m_Items { nullptr };
    std::uint32_t m_Capacity { 0 };
    std::uint32_t m_Count { 0 };
    ZQCBool m_OwnsItems { false };
    std::int16_t m_GrowBy { 16 };
    std::int16_t m_GrowShift { 0 };
    std::int16_t m_GrowCountdown { 0 };

private:
    // Sets the step and restarts the countdown from its base-2 logarithm.
    void StartStep(std::int16_t step);
    static void* AllocateSlots(std::uint32_t count);
    static void FreeSlots(void* block);

    DeleteSlotsFunction m_DeleteSlots;
};

// A pointer array of one element kind. Not owning until SetOwnsElements; an owning array deletes its
// non-null elements with delete when it is cleared or destroyed.
template <typename T>
class ZQCPtrArray : public ZQCPtrArrayBase {
public:
    ZQCPtrArray() : ZQCPtrArrayBase(DeleteSlots) { }
    ZQCPtrArray(std::uint32_t capacity, std::int16_t step) : ZQCPtrArrayBase(capacity, step, DeleteSlots) { }
    ~ZQCPtrArray() = default;

    // Stores the pointer after the last element; its index, or -1 (nothing stored) when the array
    // cannot grow.
    std::int32_t Append(T* element)
    {
        const std::int32_t index = AppendSlot();
        if (index >= 0)
            Slots()[index] = element;
        return index;
    }
    // The owning form: the array takes the element over in a new slot after the last; its index,
    // or -1 when the array cannot grow, the element then staying with the caller.
    std::int32_t Append(std::unique_ptr<T>&& element)
    {
        const std::int32_t index = Append(element.get());
        if (index >= 0)
            (void)element.release();
        return index;
    }
    // Puts a new element into an empty slot of an owning array; the slot stays empty when memory
    // runs out. The index is not checked against the capacity.
    void Fill(std::uint32_t index, std::unique_ptr<T>&& element) { Slots()[index] = element.release(); }
    // The address of a slot; the index is not checked against the capacity.
    T** GetAt(std::uint32_t index) { return Slots() + index; }
    T* const* GetAt(std::uint32_t index) const { return static_cast<T* const*>(m_Items) + index; }

private:
    T** Slots() { return static_cast<T**>(m_Items); }
    static void DeleteSlots(void* block, std::uint32_t count)
    {
        T** slots = static_cast<T**>(block);
        for (std::uint32_t i = 0; i < count; ++i)
            delete slots[i];
    }
};

// Strings; the stream element is a BE16 length and that many bytes.
class ZQCStringArray : public ZQCPtrArray<ZQCString> {
public:
    using ZQCPtrArray<ZQCString>::ZQCPtrArray;
    // Reads a BE32 count and appends that many strings. Stops at the first element the stream cannot
    // give or the array cannot take (that element is not kept); the elements read so far stay. A
    // field refused before the array does not stop it.
    ZQCBinaryReader& Read(ZQCBinaryReader& reader);
};

// Heap 32-bit integers read from BE32.
class ZQCLongPtrArray : public ZQCPtrArray<std::int32_t> {
public:
    using ZQCPtrArray<std::int32_t>::ZQCPtrArray;
    // As ZQCStringArray::Read, each element a BE32.
    ZQCBinaryReader& Read(ZQCBinaryReader& reader);
};

// Heap 32-bit integers read from BE16, sign-extended.
class ZQCShortPtrArray : public ZQCPtrArray<std::int32_t> {
public:
    using ZQCPtrArray<std::int32_t>::ZQCPtrArray;
    // As ZQCStringArray::Read, each element a BE16 sign-extended.
    ZQCBinaryReader& Read(ZQCBinaryReader& reader);
};
