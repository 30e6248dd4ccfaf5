// Writes PICS animations byte by byte, little-endian.
#include "tools/writers/PicsWriter.h"

#include <algorithm>

namespace zq::writers {

namespace {

// Serialises an animation front to back into one growing vector, so the order of the calls is the
// file's layout. WritePics puts down the header and sound format, then the lead chunks, then the
// frames, each chunk being a header from PutChunkHeader followed by its sound and, for frames, the
// run-coded picture from EncodePicsRuns. Claimed numbers replace what the headers say, not the
// sound or the encoded runs. Put16 keeps the low 16 bits of its value.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Always 28 bytes: type 2, sound size 4, rectangle 8, the two picture sizes 4 each, and 6 zeros.
void PutChunkHeader(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint32_t soundBytes, const std::int16_t (&rect)[4],
    std::uint32_t decoded, std::uint32_t stored)
{
    Put16(out, type);
    Put32(out, soundBytes);
    for (std::int16_t edge : rect)
        Put16(out, static_cast<std::uint16_t>(edge));
    Put32(out, decoded);
    Put32(out, stored);
    out.insert(out.end(), 6, 0);
}

}

std::vector<std::uint8_t> PicsPcmFormat(std::uint32_t rate)
{
    std::vector<std::uint8_t> format;
    Put16(format, 1);
    Put16(format, 1);
    Put32(format, rate);
    // One channel of one byte per sample makes the bytes per second equal to the rate and the
    // block size 1.
    Put32(format, rate);
    Put16(format, 1);
    Put16(format, 8);
    return format;
}

std::vector<std::uint8_t> EncodePicsRuns(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    // Rows are rounded up to an even length, so a width of 5 is stored as 6. The pad byte and
    // pixels missing from the input become 0.
    const int storedRow = 2 * ((width + 1) / 2);
    std::vector<std::uint8_t> stored;
    stored.reserve(static_cast<std::size_t>(storedRow) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < storedRow; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            stored.push_back(x < width && at < pixels.size() ? pixels[at] : 0);
        }
    }
    std::vector<std::uint8_t> runs;
    std::size_t i = 0;
    while (i < stored.size()) {
        std::size_t same = 1;
        // Runs stop at 127 because the top bit of the count byte marks a literal run. The rows
        // form one flat sequence, so a run may cross from one row into the next.
        while (i + same < stored.size() && same < 127 && stored[i + same] == stored[i])
            ++same;
        if (same >= 3) {
            runs.push_back(static_cast<std::uint8_t>(same));
            runs.push_back(stored[i]);
            i += same;
            continue;
        }
        // A literal run up to the next repeat of three.
        std::size_t length = 0;
        // Fewer than three equal bytes start at i, so the break cannot fire on the first pass and
        // the outer loop always advances. For example 5 5 7 7 7 becomes 0x82 5 5, then 3 7.
        while (i + length < stored.size() && length < 127) {
            const std::size_t at = i + length;
            if (at + 2 < stored.size() && stored[at] == stored[at + 1] && stored[at] == stored[at + 2])
                break;
            ++length;
        }
        runs.push_back(static_cast<std::uint8_t>(0x80 | length));
        runs.insert(runs.end(), stored.begin() + static_cast<std::ptrdiff_t>(i), stored.begin() + static_cast<std::ptrdiff_t>(i + length));
        i += length;
    }
    return runs;
}

std::vector<std::uint8_t> WritePics(const PicsAnimation& animation)
{
    std::vector<std::uint8_t> out;
    Put16(out, animation.version);
    Put32(out, animation.claimedFrameCount.value_or(static_cast<std::uint32_t>(animation.frames.size())));
    Put16(out, animation.rate);
    Put16(out, animation.lead);
    const std::vector<std::uint8_t> format = animation.format.empty() ? PicsPcmFormat(11025) : animation.format;
    Put32(out, static_cast<std::uint32_t>(format.size()));
    Append(out, format);
    // The product is kept to 16 bits; a rate of 10 and a lead of 2 give 20 chunks. Lead sounds
    // past that number are not written.
    const std::uint32_t leadChunks = static_cast<std::uint16_t>(std::uint32_t { animation.rate } * animation.lead);
    const std::int16_t none[4] {};
    for (std::uint32_t i = 0; i < leadChunks; ++i) {
        const std::vector<std::uint8_t> sound = i < animation.leadSounds.size() ? animation.leadSounds[i] : std::vector<std::uint8_t> {};
        PutChunkHeader(out, 1, static_cast<std::uint32_t>(sound.size()), none, 0, 0);
        Append(out, sound);
    }
    for (const PicsFrame& frame : animation.frames) {
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        const std::vector<std::uint8_t> runs
            = frame.runs ? *frame.runs : (width > 0 && height > 0 ? EncodePicsRuns(frame.pixels, width, height) : std::vector<std::uint8_t> {});
        const bool hasImage = !frame.pixels.empty() || frame.runs.has_value();
        // A 5 x 3 picture decodes to 2 x 3 x 3 = 18 bytes, multiplied in 64 bits because the
        // widest rectangle exceeds an int. A picture in an empty rectangle gets 1, which keeps its
        // given runs from being dropped below.
        const std::uint32_t decoded
            = !hasImage ? 0 : (width > 0 && height > 0 ? static_cast<std::uint32_t>(std::uint64_t { 2 } * static_cast<std::uint64_t>((width + 1) / 2) * static_cast<std::uint64_t>(height)) : 1);
        const std::int16_t rect[4] { frame.left, frame.top, frame.right, frame.bottom };
        const std::uint32_t claimedDecoded = frame.claimedDecodedSize.value_or(decoded);
        PutChunkHeader(out, frame.type, static_cast<std::uint32_t>(frame.sound.size()), rect, claimedDecoded,
            frame.claimedStoredSize.value_or(static_cast<std::uint32_t>(runs.size())));
        Append(out, frame.sound);
        // The size as claimed decides here, so claiming 0 leaves the picture bytes out.
        if (claimedDecoded != 0)
            Append(out, runs);
    }
    return out;
}

}
