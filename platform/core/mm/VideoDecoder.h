// The video device's file reader: an AVI file opened with FFmpeg's libraries, its frames decoded
// in order and scaled to 24-bit RGB at any size, and its sound track converted to 16-bit PCM as
// the frames are read. No FFmpeg type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class VideoDecoder {
public:
    enum class Opened { Ok, Missing, Invalid };
    enum class Step { Frame, End, Failed };

    // Frame sizes outside this bound on either side are refused at open: a damaged header must not
    // make the layer allocate for it.
    static constexpr int MaxSide = 4096;

    // Opens the host file as AVI (no other container, no other protocol). Missing when there is
    // no such file; Invalid, with the reason in error, when it holds no decodable video stream,
    // its frame size or rate is out of bounds, or it claims no frames.
    static Opened Open(const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // The frame count the file's header gives (at least 1).
    int FrameCount() const { return m_FrameCount; }
    // Frames per second as a fraction, both positive.
    int RateNumerator() const { return m_RateNumerator; }
    int RateDenominator() const { return m_RateDenominator; }
    // The sound track as the decoder hands it over: 16-bit interleaved PCM; 0 channels when the
    // file has no sound the decoder can read.
    int AudioRate() const { return m_AudioRate; }
    int AudioChannels() const { return m_AudioChannels; }

    // Moves so that the next frame decoded is the given frame (decoding the frames before it from
    // the key frame before it), and drops the sound read so far and any sound before that frame.
    // Failed on a read or decode error.
    [[nodiscard]] Step SeekTo(int frame);
    // Decodes the next frame; its number goes to index. End when the file has no more frames.
    [[nodiscard]] Step DecodeNext(int& index);
    // Scales the last decoded frame to width x height into rgb (3 bytes a pixel, rows of pitch
    // bytes); false with a log line when it cannot be converted.
    [[nodiscard]] bool ScaleTo(int width, int height, std::uint8_t* rgb, long pitch);
    // The sound read since the last call; the caller takes the bytes it wants and clears it.
    std::vector<std::uint8_t>& PendingAudio() { return m_Audio; }

private:
    struct Codec;
    VideoDecoder();
    Step ReadPacket(bool& gotVideoPacket);
    void DecodeAudioPacket();
    Step ReceiveFrame(int& index, bool& got);

    std::unique_ptr<Codec> m_Codec;
    int m_Width = 0;
    int m_Height = 0;
    int m_FrameCount = 0;
    int m_RateNumerator = 1;
    int m_RateDenominator = 1;
    int m_AudioRate = 0;
    int m_AudioChannels = 0;
    // The frame number the next decoded frame gets when the file gives no time stamp.
    int m_NextIndex = 0;
    // Sound samples before this time (in the sound's own sample count) are dropped after a seek.
    std::int64_t m_AudioStartSample = 0;
    bool m_Draining = false;
    std::vector<std::uint8_t> m_Audio;
};

}
