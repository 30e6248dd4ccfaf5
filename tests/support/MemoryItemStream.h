// An item stream over bytes held in memory, as the packed resource store serves its items, for
// the tests and fuzz targets of the picture loaders.
#pragma once

#include "foundation/FileAccess.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zq::test {

// Keeps its own bytes and one position that Read advances and Seek moves, so each read carries on
// where the last call left off.
class MemoryItemStream : public ZQCItemStreamBase {
public:
    explicit MemoryItemStream(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) { }
    MemoryItemStream(const std::uint8_t* data, std::size_t size) : m_Bytes(data, data + size) { }

    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        if (m_Position < 0 || m_Position > Size() || count <= 0)
            return 0;
        // A read past the end is cut short: with 10 bytes, position 8 and count 5, it copies 2 and
        // stops at 10.
        const std::int32_t copied = std::min(count, Size() - m_Position);
        std::copy_n(m_Bytes.begin() + m_Position, copied, static_cast<std::uint8_t*>(buffer));
        m_Position += copied;
        return copied;
    }
    std::int32_t Seek(std::int32_t offset, int origin) override
    {
        // Any other origin counts from the end; 64 bits keep base + offset from overflowing.
        const std::int64_t base = origin == FILE_BEGIN ? 0 : origin == FILE_CURRENT ? m_Position : Size();
        // The end itself is a valid position; a refused seek leaves the position unchanged.
        if (base + offset < 0 || base + offset > Size())
            return -1;
        m_Position = static_cast<std::int32_t>(base + offset);
        return m_Position;
    }

private:
    std::int32_t Size() const { return static_cast<std::int32_t>(std::min<std::size_t>(m_Bytes.size(), 0x7FFFFFFF)); }

    std::vector<std::uint8_t> m_Bytes;
    std::int32_t m_Position { 0 };
};

}
