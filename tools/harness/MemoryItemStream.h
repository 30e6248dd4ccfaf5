// An item stream over bytes held in memory, as the packed resource store serves its items, for the
// tests, benchmarks and fuzz targets of the picture loaders.
#pragma once

#include "foundation/FileAccess.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zq::harness {

class MemoryItemStream : public ZQCItemStreamBase {
public:
    // Bytes the caller keeps, unchanged, for the stream's life: nothing is copied, so a stream made
    // in a timed loop costs no copy.
    struct Borrowed {
        std::span<const std::uint8_t> bytes;
    };

    // A copy of the bytes, the stream's own.
    explicit MemoryItemStream(std::vector<std::uint8_t> bytes) : m_Owned(std::move(bytes)), m_Bytes(m_Owned) { }
    MemoryItemStream(const std::uint8_t* data, std::size_t size) : MemoryItemStream(std::vector<std::uint8_t>(data, data + size)) { }
    explicit MemoryItemStream(Borrowed borrowed) : m_Bytes(borrowed.bytes) { }
    // The view may point into the stream's own bytes.
    MemoryItemStream(const MemoryItemStream&) = delete;
    MemoryItemStream& operator=(const MemoryItemStream&) = delete;

    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        if (m_Position < 0 || m_Position > Size() || count <= 0)
            return 0;
        const std::int32_t copied = std::min(count, Size() - m_Position);
        std::copy_n(m_Bytes.begin() + m_Position, copied, static_cast<std::uint8_t*>(buffer));
        m_Position += copied;
        return copied;
    }
    std::int32_t Seek(std::int32_t offset, int origin) override
    {
        const std::int64_t base = origin == FILE_BEGIN ? 0 : origin == FILE_CURRENT ? m_Position : Size();
        if (base + offset < 0 || base + offset > Size())
            return -1;
        m_Position = static_cast<std::int32_t>(base + offset);
        return m_Position;
    }

private:
    std::int32_t Size() const { return static_cast<std::int32_t>(std::min<std::size_t>(m_Bytes.size(), 0x7FFFFFFF)); }

    std::vector<std::uint8_t> m_Owned;
    std::span<const std::uint8_t> m_Bytes;
    std::int32_t m_Position { 0 };
};

}
