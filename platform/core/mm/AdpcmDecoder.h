// The wave device's decoder of compressed sound: MS ADPCM and IMA ADPCM blocks turned into 16-bit
// PCM, as the audio compression manager behind the wave mapper does.
#pragma once

#include "platform/win32/Wave.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class AdpcmDecoder {
public:
    // A decoder for the format, or null, with a log line, when the format is not 4-bit ADPCM of
    // one or two channels whose blocks hold the samples its extension names (and, for MS ADPCM,
    // at least the seven standard coefficient pairs). The extension (cbSize bytes) follows it.
    static std::unique_ptr<AdpcmDecoder> Open(const WAVEFORMATEX& format);
    virtual ~AdpcmDecoder() = default;

    // Appends the samples of every whole block in the bytes to pcm, 16-bit little-endian with the
    // channels interleaved. A block cut by the end of the bytes waits for the rest of it from the
    // next call; a block that cannot be decoded (an MS ADPCM predictor outside the table) gives
    // silence of a block's length, so the sound keeps its timing.
    virtual void Decode(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& pcm) = 0;
    // Forgets a block begun and not finished (after a reset of the device).
    virtual void DropPartialBlock() = 0;
};

// The 16-bit PCM format that the decoder of an ADPCM format gives.
WAVEFORMATEX DecodedFormat(const WAVEFORMATEX& format);

// The samples per block an ADPCM format's extension names; 0 when it has none.
unsigned SamplesPerBlock(const WAVEFORMATEX& format);

}
