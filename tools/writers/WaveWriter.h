// Byte-level writer of RIFF WAVE files, so that a test builds the sound it needs in a few lines
// (and a broken one as easily), and a reader of a chunk back out of such a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq::writers {

// One chunk: its four-character id and bytes; a claimed size replaces the bytes' count in the
// header (the bytes are written as given).
struct WaveChunk {
    std::string id;
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint32_t> claimedSize {};
};

// A RIFF form of type "WAVE" holding the chunks in order, each padded to an even length; its size
// is the one claimed, or that of what follows it.
std::vector<std::uint8_t> WriteWave(const std::vector<WaveChunk>& chunks, std::optional<std::uint32_t> riffSize = {});

// A "fmt " chunk's bytes: the common fields, and cbSize with the extension when one is given.
std::vector<std::uint8_t> WaveFormatBytes(int tag, int channels, std::uint32_t rate, std::uint32_t bytesPerSecond, int blockAlign,
    int bitsPerSample, const std::optional<std::vector<std::uint8_t>>& extension = {});

// A PCM file of the samples: "fmt " and "data".
std::vector<std::uint8_t> PcmWave(int channels, std::uint32_t rate, int bitsPerSample, const std::vector<std::uint8_t>& samples);

// The bytes of the first chunk with the id among the WAVE form's chunks; none when absent or the
// file does not hold it whole.
std::optional<std::vector<std::uint8_t>> FindWaveChunk(const std::vector<std::uint8_t>& file, const std::string& id);

}
