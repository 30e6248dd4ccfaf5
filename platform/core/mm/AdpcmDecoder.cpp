// MS ADPCM and IMA ADPCM decoding as the audio compression manager's codecs do it: MS ADPCM
// predicts from the two previous samples with the format's coefficient pairs (the sum shifted
// right, rounding down) and adapts its step by the standard table; IMA ADPCM adds the step's
// shifted parts for each bit of the nibble and moves its step index by the standard table.
#include "platform/core/mm/AdpcmDecoder.h"

#include "platform/core/layer/Log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

// Turns a stream of compressed bytes into 16-bit samples one block at a time. AdpcmDecoder::Open
// checks the format against the block size and picks a decoder, which callers feed through Decode
// in pieces of any size. BlockDecoder cuts the stream into blocks, makes zeroed room for one at
// the end of pcm and calls the DecodeBlock of MsAdpcmDecoder or ImaAdpcmDecoder to overwrite the
// zeros. Each block carries its own starting samples and step, so only the bytes of an unfinished
// block live on between calls. The per-channel arrays have this many slots, so Open refuses more
// channels.
constexpr int kMaxChannels = 2;

// Gives only the address just behind the structure; cbSize tells how many bytes may be read there,
// so check it before reading. The fields are read byte by byte and need no alignment.
const std::uint8_t* Extension(const WAVEFORMATEX& format)
{
    return reinterpret_cast<const std::uint8_t*>(&format) + sizeof(WAVEFORMATEX);
}

// The cast to 16 bits brings the sign back: bytes 00 80 make 32768, which becomes -32768.
std::int16_t Le16(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

std::int32_t Clamp16(std::int32_t value)
{
    return std::clamp<std::int32_t>(value, -32768, 32767);
}

// Moves the caller's pointer on by two bytes. The value is cut to its low 16 bits, not clamped, so
// it must already be in range.
void Put16(std::uint8_t*& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    *out++ = static_cast<std::uint8_t>(bits & 0xFF);
    *out++ = static_cast<std::uint8_t>(bits >> 8);
}

// Collects whole blocks from the bytes written and hands each to the format's block decoder.
class BlockDecoder : public AdpcmDecoder {
public:
    // The block size must be above 0, or Decode would never use up its bytes. Open ensures it: a
    // size of 0 gives a capacity of 0, and at least one sample per block is required.
    BlockDecoder(unsigned blockAlign, unsigned channels, unsigned samplesPerBlock)
        : m_Block(blockAlign)
        , m_Channels(channels)
        , m_SamplesPerBlock(samplesPerBlock)
    {
    }

    void Decode(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& pcm) final
    {
        const std::size_t blockAlign = m_Block.size();
        // With blocks of 256 bytes, a call with 300 emits one block and keeps 44 bytes; a second
        // call with 300 takes 212 to finish that block, emits it and keeps 88.
        while (count > 0) {
            // Whole blocks straight from the caller's bytes; a cut one is gathered first.
            if (m_Filled == 0 && count >= blockAlign) {
                Emit(bytes, pcm);
                bytes += blockAlign;
                count -= blockAlign;
                continue;
            }
            // Takes no more than the block still lacks, so m_Filled cannot pass the block size and
            // the copy stays inside m_Block.
            const std::size_t taken = std::min(count, blockAlign - m_Filled);
            std::memcpy(m_Block.data() + m_Filled, bytes, taken);
            m_Filled += taken;
            bytes += taken;
            count -= taken;
            if (m_Filled == blockAlign) {
                Emit(m_Block.data(), pcm);
                m_Filled = 0;
            }
        }
    }

    void DropPartialBlock() final { m_Filled = 0; }

protected:
    // Writes the block's samples (channels interleaved, samplesPerBlock frames) at out; a block
    // that cannot be decoded leaves silence.
    virtual void DecodeBlock(const std::uint8_t* block, std::uint8_t* out) = 0;

    std::size_t BlockAlign() const { return m_Block.size(); }
    unsigned Channels() const { return m_Channels; }
    unsigned SamplesPerBlock() const { return m_SamplesPerBlock; }

private:
    void Emit(const std::uint8_t* block, std::vector<std::uint8_t>& pcm)
    {
        const std::size_t at = pcm.size();
        // The new bytes are zeroed, so a DecodeBlock that returns early has already left silence
        // of the right length. The write address is worked out after the resize, which may move
        // the buffer.
        pcm.resize(at + static_cast<std::size_t>(m_SamplesPerBlock) * m_Channels * 2, 0);
        DecodeBlock(block, pcm.data() + at);
    }

    std::vector<std::uint8_t> m_Block;
    std::size_t m_Filled = 0;
    unsigned m_Channels;
    unsigned m_SamplesPerBlock;
};

class MsAdpcmDecoder final : public BlockDecoder {
public:
    MsAdpcmDecoder(const WAVEFORMATEX& format, unsigned samplesPerBlock, std::vector<std::array<std::int32_t, 2>> coefficients)
        : BlockDecoder(format.nBlockAlign, format.nChannels, samplesPerBlock)
        , m_Coefficients(std::move(coefficients))
    {
    }

protected:
    void DecodeBlock(const std::uint8_t* block, std::uint8_t* out) override
    {
        static constexpr std::int32_t kAdaptation[16] = { 230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230 };
        static constexpr std::int32_t kLargestDelta = INT32_MAX / 768;
        struct Channel {
            std::int32_t coefficient1, coefficient2, delta, sample1, sample2;
        };
        const unsigned channels = Channels();
        // The header: predictor indexes, deltas, then the two first samples of each channel.
        if (BlockAlign() < 7u * channels)
            return;
        // For two channels the header is 14 bytes: predictors at 0 and 1, deltas at 2 and 4,
        // sample1 at 6 and 8, sample2 at 10 and 12.
        Channel state[kMaxChannels] {};
        for (unsigned c = 0; c < channels; ++c) {
            const unsigned predictor = block[c];
            // Nothing has been written yet, so a bad predictor in either channel silences the
            // whole block and not just one side.
            if (predictor >= m_Coefficients.size())
                return;
            state[c].coefficient1 = m_Coefficients[predictor][0];
            state[c].coefficient2 = m_Coefficients[predictor][1];
            state[c].delta = Le16(block + channels + 2 * c);
            state[c].sample1 = Le16(block + 3 * channels + 2 * c);
            state[c].sample2 = Le16(block + 5 * channels + 2 * c);
        }
        const unsigned frames = SamplesPerBlock();
        // sample2 is the older of the two header samples, so it is played first.
        for (unsigned c = 0; c < channels; ++c)
            Put16(out, state[c].sample2);
        // A block of one sample has room for sample2 only.
        if (frames > 1)
            for (unsigned c = 0; c < channels; ++c)
                Put16(out, state[c].sample1);
        // Then nibbles, the high one first, alternating between the channels.
        const std::uint8_t* nibbles = block + 7 * channels;
        const std::size_t available = (BlockAlign() - 7u * channels) * 2;
        // The header already gave two frames. The loop stops at the smaller of this count and the
        // nibbles present, so it neither reads past the block nor writes past the room made by
        // Emit.
        const std::size_t wanted = frames > 2 ? static_cast<std::size_t>(frames - 2) * channels : 0;
        for (std::size_t i = 0; i < std::min(available, wanted); ++i) {
            const int nibble = (i % 2 == 0) ? nibbles[i / 2] >> 4 : nibbles[i / 2] & 0x0F;
            // With two channels the high nibble of each byte belongs to the first channel and the
            // low one to the second; with one channel both follow each other in time.
            Channel& channel = state[i % channels];
            const std::int32_t signedNibble = nibble >= 8 ? nibble - 16 : nibble;
            // The file's coefficients and a step that has grown for many nibbles take the sum past
            // 32 bits; the step stops where the next adaptation would pass them.
            const std::int64_t predicted
                = (std::int64_t { channel.sample1 } * channel.coefficient1 + std::int64_t { channel.sample2 } * channel.coefficient2) >> 8;
            // Example: coefficients 256 and 0, sample1 100, delta 16 and nibble 15, which is -1,
            // predict 100 and give 84. The delta then becomes 230 * 16 >> 8 = 14, which is raised
            // to 16.
            const std::int64_t unclamped = predicted + std::int64_t { signedNibble } * channel.delta;
            const auto sample = static_cast<std::int32_t>(std::clamp<std::int64_t>(unclamped, -32768, 32767));
            // The old sample1 must be saved before it is replaced, since the next prediction needs
            // both.
            channel.sample2 = channel.sample1;
            channel.sample1 = sample;
            // Adapts only after the delta was used, and by the raw nibble, not the signed one. The
            // floor of 16 keeps the step from shrinking to nothing; the ceiling keeps 768 * delta
            // within 32 bits.
            channel.delta = std::clamp<std::int32_t>((kAdaptation[nibble] * channel.delta) >> 8, 16, kLargestDelta);
            Put16(out, sample);
        }
    }

private:
    std::vector<std::array<std::int32_t, 2>> m_Coefficients;
};

class ImaAdpcmDecoder final : public BlockDecoder {
public:
    ImaAdpcmDecoder(const WAVEFORMATEX& format, unsigned samplesPerBlock)
        : BlockDecoder(format.nBlockAlign, format.nChannels, samplesPerBlock)
    {
    }

protected:
    void DecodeBlock(const std::uint8_t* block, std::uint8_t* out) override
    {
        static constexpr std::int32_t kSteps[89] = { 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55,
            60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658,
            724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871,
            5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086,
            29794, 32767 };
        static constexpr std::int32_t kIndexSteps[8] = { -1, -1, -1, -1, 2, 4, 6, 8 };
        const unsigned channels = Channels();
        if (BlockAlign() < 4u * channels)
            return;
        std::int32_t predictor[kMaxChannels] {};
        std::int32_t index[kMaxChannels] {};
        for (unsigned c = 0; c < channels; ++c) {
            predictor[c] = Le16(block + 4 * c);
            // The byte can hold up to 255 but kSteps ends at 88, so it is clamped before it is
            // used as an index.
            index[c] = std::clamp<std::int32_t>(block[4 * c + 2], 0, 88);
        }
        const unsigned frames = SamplesPerBlock();
        const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
        for (unsigned c = 0; c < channels; ++c) {
            // Put16 advances the pointer it is given, so a copy is passed and out stays at the
            // start of the block.
            std::uint8_t* at = out + 2 * c;
            Put16(at, predictor[c]);
        }
        // Then, for each channel in turn, four bytes (eight samples, the low nibble first).
        const std::uint8_t* data = block + 4 * channels;
        // One group is four bytes, or eight samples, for each channel. In stereo, group 1 of the
        // first channel starts 8 bytes into the data.
        const std::size_t groups = (BlockAlign() - 4u * channels) / (4u * channels);
        const std::size_t wanted = frames > 1 ? frames - 1 : 0;
        for (std::size_t group = 0; group < groups; ++group) {
            for (unsigned c = 0; c < channels; ++c) {
                const std::uint8_t* bytes = data + (group * channels + c) * 4;
                for (unsigned k = 0; k < 8; ++k) {
                    const std::size_t frame = group * 8 + k;
                    // The last group may hold more samples than the format names; the extra ones
                    // are dropped, as Emit made no room for them.
                    if (frame >= wanted)
                        break;
                    const int nibble = (k % 2 == 0) ? bytes[k / 2] & 0x0F : bytes[k / 2] >> 4;
                    const std::int32_t step = kSteps[index[c]];
                    // Example: at index 0 the step is 7, and nibble 7 adds 0 + 7 + 3 + 1 = 11. The
                    // index then moves by 8, so the next step is 16.
                    std::int32_t difference = step >> 3;
                    if (nibble & 4)
                        difference += step;
                    if (nibble & 2)
                        difference += step >> 1;
                    if (nibble & 1)
                        difference += step >> 2;
                    // Bit 3 of the nibble is the sign; the lower three bits give the size and also
                    // choose the index move.
                    predictor[c] = Clamp16((nibble & 8) ? predictor[c] - difference : predictor[c] + difference);
                    index[c] = std::clamp<std::int32_t>(index[c] + kIndexSteps[nibble & 7], 0, 88);
                    // Frame 0 is the header's sample, hence the + 1. Channels are decoded one
                    // after the other but stored interleaved: in stereo, frame 3 of the second
                    // channel lands at byte 4 * 4 + 2 = 18.
                    std::uint8_t* at = out + (frame + 1) * frameBytes + 2 * c;
                    Put16(at, predictor[c]);
                }
            }
        }
    }
};

}

unsigned SamplesPerBlock(const WAVEFORMATEX& format)
{
    if (format.cbSize < 2)
        return 0;
    const std::uint8_t* extension = Extension(format);
    // Joined without Le16 so that counts above 32767 stay positive.
    return static_cast<unsigned>(extension[0] | (extension[1] << 8));
}

WAVEFORMATEX DecodedFormat(const WAVEFORMATEX& format)
{
    // Two bytes per sample and channel: 22050 Hz stereo gives frames of 4 bytes and 88200 bytes
    // per second.
    const WORD blockAlign = static_cast<WORD>(format.nChannels * 2);
    return WAVEFORMATEX { WAVE_FORMAT_PCM, format.nChannels, format.nSamplesPerSec, format.nSamplesPerSec * blockAlign, blockAlign, 16, 0 };
}

std::unique_ptr<AdpcmDecoder> AdpcmDecoder::Open(const WAVEFORMATEX& format)
{
    const unsigned samplesPerBlock = SamplesPerBlock(format);
    // These checks come first because the capacity sums below divide by the channel count and the
    // decoders index their arrays by it.
    if (format.nChannels < 1 || format.nChannels > kMaxChannels || format.wBitsPerSample != 4 || samplesPerBlock == 0) {
        Log("AdpcmDecoder: format %u is not 4-bit ADPCM of one or two channels with blocks", format.wFormatTag);
        return nullptr;
    }
    const unsigned channels = format.nChannels;
    if (format.wFormatTag == WAVE_FORMAT_ADPCM) {
        // The extension: samples per block, the number of coefficient pairs, then the pairs.
        const std::uint8_t* extension = Extension(format);
        const unsigned pairs = format.cbSize >= 4 ? static_cast<unsigned>(extension[2] | (extension[3] << 8)) : 0;
        // Samples a block can hold: two per channel from the header, then two per byte shared by
        // the channels. A mono block of 256 bytes holds 249 * 2 + 2 = 500. The size is compared
        // first because the unsigned subtraction would wrap for a shorter block.
        const unsigned capacity = format.nBlockAlign >= 7 * channels ? (format.nBlockAlign - 7 * channels) * 2 / channels + 2 : 0;
        // The pairs take 4 bytes each after the first 4, so 7 pairs need a cbSize of at least 32.
        // This check keeps the loop below inside the extension.
        if (pairs < 7 || format.cbSize < 4 + pairs * 4 || samplesPerBlock > capacity) {
            Log("AdpcmDecoder: MS ADPCM with %u coefficient pairs, %u samples in blocks of %u bytes", pairs, samplesPerBlock, format.nBlockAlign);
            return nullptr;
        }
        std::vector<std::array<std::int32_t, 2>> coefficients(pairs);
        for (unsigned i = 0; i < pairs; ++i)
            coefficients[i] = { Le16(extension + 4 + 4 * i), Le16(extension + 6 + 4 * i) };
        return std::make_unique<MsAdpcmDecoder>(format, samplesPerBlock, std::move(coefficients));
    }
    if (format.wFormatTag == WAVE_FORMAT_IMA_ADPCM) {
        // The header gives one sample per channel here, so a mono block of 256 bytes holds 252 * 2
        // + 1 = 505.
        const unsigned capacity = format.nBlockAlign > 4 * channels ? (format.nBlockAlign - 4 * channels) * 2 / channels + 1 : 0;
        if (samplesPerBlock > capacity) {
            Log("AdpcmDecoder: IMA ADPCM with %u samples in blocks of %u bytes", samplesPerBlock, format.nBlockAlign);
            return nullptr;
        }
        return std::make_unique<ImaAdpcmDecoder>(format, samplesPerBlock);
    }
    Log("AdpcmDecoder: format %u is not ADPCM", format.wFormatTag);
    return nullptr;
}

}
