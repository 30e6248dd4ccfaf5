// RIFF WAVE files written byte by byte, little-endian, and their chunks found again.
#include "tools/writers/WaveWriter.h"

#include "tools/writers/PictureWriters.h"

#include <cstring>

namespace zq::writers {

namespace {

// Builds WAVE test files from chunks and looks a chunk up in the finished bytes. PcmWave gets its
// format fields from WaveFormatBytes and passes them with the samples to WriteWave, which frames
// each chunk and then the whole form. FindWaveChunk walks the same layout back, reading sizes with
// ReadLe32.
void Le16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Le32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Low half first, so 0x11223344 becomes 44 33 22 11.
    Le16(out, value & 0xFFFF);
    Le16(out, value >> 16);
}

// The caller makes sure four bytes exist at the position. Each byte is widened before its shift,
// as a top byte of 0x80 or more would not fit a signed int.
std::uint32_t ReadLe32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}

std::vector<std::uint8_t> WriteWave(const std::vector<WaveChunk>& chunks, std::optional<std::uint32_t> riffSize)
{
    std::vector<Bytes> written;
    // -1 stands for no claim; the 64-bit type keeps a claimed 0xFFFFFFFF distinct from it.
    for (const WaveChunk& chunk : chunks)
        written.push_back(RiffChunk(chunk.id, chunk.bytes, chunk.claimedSize ? std::int64_t { *chunk.claimedSize } : -1));
    return RiffForm("WAVE", written, riffSize ? std::int64_t { *riffSize } : -1);
}

std::vector<std::uint8_t> WaveFormatBytes(int tag, int channels, std::uint32_t rate, std::uint32_t bytesPerSecond, int blockAlign,
    int bitsPerSample, const std::optional<std::vector<std::uint8_t>>& extension)
{
    std::vector<std::uint8_t> out;
    Le16(out, static_cast<std::uint32_t>(tag));
    Le16(out, static_cast<std::uint32_t>(channels));
    Le32(out, rate);
    Le32(out, bytesPerSecond);
    Le16(out, static_cast<std::uint32_t>(blockAlign));
    Le16(out, static_cast<std::uint32_t>(bitsPerSample));
    // An empty extension still writes a zero count, giving 18 bytes instead of 16.
    if (extension) {
        Le16(out, static_cast<std::uint32_t>(extension->size()));
        out.insert(out.end(), extension->begin(), extension->end());
    }
    return out;
}

std::vector<std::uint8_t> PcmWave(int channels, std::uint32_t rate, int bitsPerSample, const std::vector<std::uint8_t>& samples)
{
    // Stereo at 16 bits gives 4, so a rate of 22050 makes 88200 bytes per second.
    const int blockAlign = channels * bitsPerSample / 8;
    return WriteWave({ { "fmt ", WaveFormatBytes(1, channels, rate, rate * static_cast<std::uint32_t>(blockAlign), blockAlign, bitsPerSample) },
        { "data", samples } });
}

std::optional<std::vector<std::uint8_t>> FindWaveChunk(const std::vector<std::uint8_t>& file, const std::string& id)
{
    // The RIFF size at offset 4 is not compared, so a file with a false one is still searched.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint32_t size = ReadLe32(file, at + 4);
        // Ends the search even when the overrunning chunk has another id. The loop condition keeps
        // the subtraction from wrapping.
        if (size > file.size() - at - 8)
            return std::nullopt;
        if (std::memcmp(file.data() + at, id.data(), 4) == 0)
            return std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        // Odd chunks carry a pad byte outside their size: size 5 advances 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}
