// Byte-level writer of PICS animations: the header, the sound format, the lead chunks of sound and
// the frame chunks with their run-coded pictures, so a test or a tool builds the animation it needs
// in a few lines, and a broken one as easily.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zq::writers {

// One frame: its rectangle, its W x H palette indices (top row first) and its piece of sound.
// The claimed sizes replace the counts written into the chunk header; runs, when given, replace
// the encoded picture bytes.
struct PicsFrame {
    std::int16_t left { 0 };
    std::int16_t top { 0 };
    std::int16_t right { 0 };
    std::int16_t bottom { 0 };
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> sound;
    std::optional<std::uint32_t> claimedDecodedSize {};
    std::optional<std::uint32_t> claimedStoredSize {};
    std::optional<std::vector<std::uint8_t>> runs {};
    std::uint16_t type { 1 };
};

struct PicsAnimation {
    std::uint16_t version { 1 };
    std::uint16_t rate { 10 };
    std::uint16_t lead { 0 };
    // The stored sound format (a PCMWAVEFORMAT or WAVEFORMATEX); empty gives 8-bit mono PCM at
    // 11,025 Hz.
    std::vector<std::uint8_t> format;
    // The sound of each of the rate x lead lead chunks; missing ones are silent chunks.
    std::vector<std::vector<std::uint8_t>> leadSounds;
    std::vector<PicsFrame> frames;
    std::optional<std::uint32_t> claimedFrameCount {};
};

// The run bytes of a picture of W x H indices laid out in stored rows of 2 x ((W + 1) / 2) bytes:
// repeats of three or more equal bytes as repeat runs, everything else as literal runs.
std::vector<std::uint8_t> EncodePicsRuns(const std::vector<std::uint8_t>& pixels, int width, int height);

// The animation's file.
std::vector<std::uint8_t> WritePics(const PicsAnimation& animation);

// A 16-byte PCMWAVEFORMAT of 8-bit mono PCM at the rate.
std::vector<std::uint8_t> PicsPcmFormat(std::uint32_t rate);

}
