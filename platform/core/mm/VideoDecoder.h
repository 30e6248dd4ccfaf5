// The video device's file reader: an AVI file opened with FFmpeg's libraries, its frames decoded
// in order and scaled to 24-bit RGB at any size, and its sound track converted to 16-bit PCM as
// the frames are read. No FFmpeg type appears here: the reader lives in the module libzq_video.so
// beside the program, loaded the first time a video file is opened, so a run that plays no video
// never maps FFmpeg's libraries. Test programs link the reader in instead.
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
    // its frame size or rate is out of bounds, or it claims no frames, and also when the video
    // module cannot be loaded (with a log line saying why).
    static Opened Open(const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error);
    virtual ~VideoDecoder() = default;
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
    [[nodiscard]] virtual Step SeekTo(int frame) = 0;
    // Decodes the next frame; its number goes to index. End when the file has no more frames.
    [[nodiscard]] virtual Step DecodeNext(int& index) = 0;
    // Scales the last decoded frame to width x height into rgb (3 bytes a pixel, rows of pitch
    // bytes); false with a log line when it cannot be converted.
    [[nodiscard]] virtual bool ScaleTo(int width, int height, std::uint8_t* rgb, long pitch) = 0;
    // The sound read since the last call; the caller takes the bytes it wants and clears it.
    std::vector<std::uint8_t>& PendingAudio() { return m_Audio; }

protected:
    VideoDecoder() = default;

    int m_Width = 0;
    int m_Height = 0;
    int m_FrameCount = 0;
    int m_RateNumerator = 1;
    int m_RateDenominator = 1;
    int m_AudioRate = 0;
    int m_AudioChannels = 0;
    std::vector<std::uint8_t> m_Audio;
};

// What the program hands the reader: the version of its build and its log.
struct VideoModuleHost {
    using LogLine = void (*)(const char* line);
    // VideoModuleVersion of the program's build; a module of another build refuses it.
    int version = 0;
    // Writes one line to the program's log.
    LogLine log = nullptr;
};
constexpr int VideoModuleVersion = 1;

// The reader's one entry, exported by the module as the C function named VideoModuleEntry:
// opens an existing host file as VideoDecoder::Open says, making a decoder the caller owns (and
// deletes while the module stays loaded, which it does for the rest of the process).
using VideoModuleOpen = VideoDecoder::Opened (*)(
    const VideoModuleHost* host, const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error);
constexpr const char* VideoModuleEntry = "ZqOpenVideo";

// A reader linked into the program itself, which VideoDecoder::Open then uses instead of loading
// the module: a static object of this type in the linked code names its entry.
struct LinkedVideoReader {
    explicit LinkedVideoReader(VideoModuleOpen open);
};

}
