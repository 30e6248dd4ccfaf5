// An mmio file over bytes held in memory (the FOURCC_MEM way of opening), for tests of RIFF
// reading.
#pragma once

#include "platform/win32/Mmio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace zq::test {

// Opens the bytes, which the object keeps alive; the file is closed at its end unless released.
class MemoryMmioFile {
public:
    explicit MemoryMmioFile(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes))
    {
        MMIOINFO info {};
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = reinterpret_cast<HPSTR>(m_Bytes.data());
        info.cchBuffer = static_cast<LONG>(m_Bytes.size());
        m_File = mmioOpenA(nullptr, &info, MMIO_READ);
        EXPECT_NE(m_File, nullptr);
        EXPECT_EQ(info.hmmio, m_File);
    }
    MemoryMmioFile(const MemoryMmioFile&) = delete;
    MemoryMmioFile& operator=(const MemoryMmioFile&) = delete;
    ~MemoryMmioFile()
    {
        if (m_File != nullptr)
            mmioClose(m_File, 0);
    }
    HMMIO Get() const { return m_File; }
    HMMIO Release() { return std::exchange(m_File, nullptr); }

private:
    std::vector<std::uint8_t> m_Bytes;
    HMMIO m_File;
};

}
