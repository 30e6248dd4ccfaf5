// The growable array of values of one kind, in one block from the program's allocator, grown by a
// fixed step (none by default), with a stream form of a BE16 count followed by the elements.
// The kinds in use are int, ZQCBool, long, ZQCPoint, ZQCRect and double. ZQCArray<long> keeps its
// elements as 32-bit integers, as the stored form and the 32-bit program have them; values stored
// into it keep their low 32 bits.
#pragma once

#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"

#include <algorithm>
#include <cstdint>
#include <new>

// How each element kind is held and read from a stream.
template <typename T> struct ZQCArrayElement;

template <> struct ZQCArrayElement<int> {
    using Stored = int;
    static void Read(ZQCBinaryReader& reader, Stored& value) { reader.ReadInt16(value); }
};

template <> struct ZQCArrayElement<ZQCBool> {
    using Stored = ZQCBool;
    static void Read(ZQCBinaryReader& reader, Stored& value) { reader.ReadBool(value); }
};

template <> struct ZQCArrayElement<long> {
    using Stored = std::int32_t;
    static void Read(ZQCBinaryReader& reader, Stored& value) { reader.ReadLong(value); }
};

template <> struct ZQCArrayElement<ZQCPoint> {
    using Stored = ZQCPoint;
    static void Read(ZQCBinaryReader& reader, Stored& value) { reader.ReadPoint(value); }
};

template <> struct ZQCArrayElement<ZQCRect> {
    using Stored = ZQCRect;
    static void Read(ZQCBinaryReader& reader, Stored& value) { reader.ReadRect(value); }
};

template <> struct ZQCArrayElement<double> {
    using Stored = double;
    static void Read(ZQCBinaryReader& reader, Stored& value) { reader.ReadDouble(value); }
};

// Elements the array adds start as zero values (0, false, 0.0, the point (0, 0), the empty
// rectangle). When a block cannot be allocated the operation leaves the array as it was. GetAt,
// SetAt and ElementAt do not check the index.
template <typename T>
class ZQCArray {
public:
    using Stored = typename ZQCArrayElement<T>::Stored;

    ZQCArray() = default;
    ZQCArray(const ZQCArray&) = delete;
    ZQCArray& operator=(const ZQCArray&) = delete;
    ~ZQCArray() { delete[] m_Data; }

    // Sets the element count. A step other than -1 becomes the grow step. A count of 0 (or below)
    // frees the block. Growing past the capacity allocates max(capacity + step, count) elements;
    // shrinking keeps the block. False when a block cannot be had.
    ZQCBool SetSize(std::int32_t count, std::int32_t step = -1)
    {
        if (step != -1)
            m_GrowBy = step;
        if (count <= 0) {
            delete[] m_Data;
            m_Data = nullptr;
            m_Size = 0;
            m_Capacity = 0;
            return true;
        }
        if (m_Data == nullptr) {
            Stored* block = new (std::nothrow) Stored[static_cast<std::size_t>(count)]();
            if (block == nullptr)
                return false;
            m_Data = block;
            m_Size = count;
            m_Capacity = count;
            return true;
        }
        if (count > m_Capacity) {
            const std::int64_t grown = std::max<std::int64_t>(static_cast<std::int64_t>(m_Capacity) + m_GrowBy, count);
            const auto capacity = static_cast<std::int32_t>(std::min<std::int64_t>(grown, INT32_MAX));
            Stored* block = new (std::nothrow) Stored[static_cast<std::size_t>(capacity)]();
            if (block == nullptr)
                return false;
            std::copy(m_Data, m_Data + m_Size, block);
            delete[] m_Data;
            m_Data = block;
            m_Size = count;
            m_Capacity = capacity;
            return true;
        }
        if (count > m_Size)
            std::fill(m_Data + m_Size, m_Data + count, Stored());
        m_Size = count;
        return true;
    }

    std::int32_t GetSize() const { return m_Size; }
    T GetAt(std::int32_t index) const { return static_cast<T>(m_Data[index]); }
    void SetAt(std::int32_t index, const T& value) { m_Data[index] = static_cast<Stored>(value); }
    Stored* ElementAt(std::int32_t index) { return m_Data + index; }

    // Stores at an index, growing the array first when the index is at or past the size. A negative
    // index, or one the size cannot reach, is ignored.
    void SetAtGrow(std::int32_t index, const T& value)
    {
        if (index < 0 || index == INT32_MAX)
            return;
        if (index >= m_Size && !SetSize(index + 1, -1))
            return;
        SetAt(index, value);
    }

    // Appends the value; answers the new size.
    std::int32_t Add(const T& value)
    {
        SetAtGrow(m_Size, value);
        return m_Size;
    }

    // Inserts count copies of the value at the index; an index past the end grows the array, the
    // elements between the old size and the index being zero. A negative index or count does nothing.
    void InsertAt(std::int32_t index, const T& value, std::int32_t count = 1)
    {
        if (index < 0 || count <= 0)
            return;
        const std::int32_t size = m_Size;
        if (index < size) {
            if (static_cast<std::int64_t>(size) + count > INT32_MAX || !SetSize(size + count, -1))
                return;
            std::copy_backward(m_Data + index, m_Data + size, m_Data + size + count);
        } else if (static_cast<std::int64_t>(index) + count > INT32_MAX || !SetSize(index + count, -1)) {
            return;
        }
        std::fill(m_Data + index, m_Data + index + count, static_cast<Stored>(value));
    }

    // Becomes an exact copy of the other array (block of exactly its size); the step stays.
    void Copy(const ZQCArray& other)
    {
        if (&other == this)
            return;
        if (other.m_Size == 0) {
            (void)SetSize(0, -1); // shrinking to nothing allocates nothing
            return;
        }
        Stored* block = new (std::nothrow) Stored[static_cast<std::size_t>(other.m_Size)]();
        if (block == nullptr)
            return;
        std::copy(other.m_Data, other.m_Data + other.m_Size, block);
        delete[] m_Data;
        m_Data = block;
        m_Size = other.m_Size;
        m_Capacity = other.m_Size;
    }

    // Reads a BE16 count (signed; a negative count counts as 0), sizes the array to it and reads
    // that many elements over the old contents. Only a failure of the array's own reads counts: a
    // field refused earlier in the record does not stop it, so the array consumes its elements and
    // the fields after it are read from the right offset. At the first element the stream cannot
    // give the reading stops and the elements from there on are zero. When the count itself
    // cannot be read the array is left as it was.
    ZQCBinaryReader& Read(ZQCBinaryReader& reader)
    {
        std::int32_t count = 0;
        if (!reader.ReadField([&] { reader.ReadInt16(count); }))
            return reader;
        if (count < 0)
            count = 0;
        if (!SetSize(count, -1))
            return reader;
        for (std::int32_t i = 0; i < count; ++i) {
            Stored value {};
            if (!reader.ReadField([&] { ZQCArrayElement<T>::Read(reader, value); })) {
                std::fill(m_Data + i, m_Data + count, Stored());
                break;
            }
            m_Data[i] = value;
        }
        return reader;
    }

    Stored* m_Data { nullptr };
    std::int32_t m_Size { 0 };
    std::int32_t m_Capacity { 0 };
    std::int32_t m_GrowBy { 0 };
};
