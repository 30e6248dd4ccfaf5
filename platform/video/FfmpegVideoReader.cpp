// The video device's file reader over libavformat, libavcodec, libswscale and libswresample. Only
// the AVI demuxer and the file protocol are allowed, so a name can never make FFmpeg open another
// kind of input (a playlist, a network address) on the layer's behalf. Decoding runs on the
// calling thread, one frame per call. It is built into the module libzq_video.so and reaches the
// program only through the host it is handed.
#include "platform/video/FfmpegVideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace plat {
namespace {

// Owns the FFmpeg objects of one open file. Members start null and are filled step by step by
// Open, so the destructor can release a reader whose opening stopped at any point.
struct Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audioFrame = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    // The first time stamp of the video stream, in that stream's time base. SeekTo adds it and
    // ReceiveFrame subtracts it, so frame 0 is the start of the video even when its stamps do not
    // begin at 0.
    std::int64_t videoStart = 0;
    // A frame decoded by SeekTo that DecodeNext hands out next.
    bool pending = false;
    // Meaningful only while pending is true.
    int pendingIndex = 0;
    // Whether the last decoded frame may be scaled.
    bool hasFrame = false;

    // Each of these calls accepts a null member. The format context goes last because it owns the
    // streams the decoders were opened for.
    ~Codec()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&audioFrame);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        avformat_close_input(&format);
    }
};

// Frame rates outside this bound come only from damaged headers.
constexpr double MinRate = 0.01;
constexpr double MaxRate = 240.0;
// Sound sample rates outside this bound come only from damaged headers or streams.
constexpr int MinAudioRate = 1000;
constexpr int MaxAudioRate = 384000;
// The latest sound sample a seek can start from: a start this late still scales by any sample
// rate inside 64 bits. It lies centuries into the sound.
constexpr std::int64_t MaxAudioStart = INT64_MAX / (MaxAudioRate + 1);

// The first sound sample (at rate samples a second) of the frame, for a video of numerator /
// denominator frames a second, capped at MaxAudioStart. Every step stays inside 64 bits, whatever
// 31-bit rate fraction and frame the file's header gives.
std::int64_t FirstSampleOfFrame(int frame, int numerator, int denominator, int rate)
{
    // Whole seconds and the remainder are scaled apart to keep the products small. Frame 100 at
    // 30000/1001 and 22050 samples a second: 100100 ticks are 3 seconds and 10100 ticks over, so
    // 66150 + 7423 = 73573.
    const std::int64_t ticks = std::int64_t { frame } * denominator;
    const std::int64_t seconds = ticks / numerator;
    // Tested by division before the multiplication below, which therefore cannot overflow. The max
    // keeps a rate of 0 from dividing by zero.
    if (seconds > MaxAudioStart / std::max(rate, 1))
        return MaxAudioStart;
    return std::min(seconds * rate + ticks % numerator * rate / numerator, MaxAudioStart);
}

// Returns an open decoder that the caller must free, or null when FFmpeg has no decoder for the
// stream or the decoder will not open.
AVCodecContext* OpenCodec(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr)
        return nullptr;
    // One thread: frames come out in order on the calling thread, and a run repeats exactly.
    context->thread_count = 1;
    // The stream's parameters must be in the context before it is opened, since the decoder sets
    // itself up from them.
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}


}

namespace {

// A video file open in FFmpeg's libraries.
class FfmpegVideoReader final : public VideoDecoder {
public:
    explicit FfmpegVideoReader(VideoModuleHost::LogLine log) : m_Log(log) { }

    static Opened Open(const VideoModuleHost& host, const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error);
    [[nodiscard]] Step SeekTo(int frame) override;
    [[nodiscard]] Step DecodeNext(int& index) override;
    [[nodiscard]] bool ScaleTo(int width, int height, std::uint8_t* rgb, long pitch) override;

private:
    Step ReadPacket(bool& gotVideoPacket);
    void DecodeAudioPacket();
    Step ReceiveFrame(int& index, bool& got);
    // The format is argument 2 for the attribute because the hidden object pointer counts as
    // argument 1.
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    VideoModuleHost::LogLine m_Log;
    Codec m_Codec;
    // The frame number the next decoded frame gets when the file gives no time stamp.
    int m_NextIndex = 0;
    // Sound samples before this time (in the sound's own sample count) are dropped after a seek.
    std::int64_t m_AudioStartSample = 0;
    // Set once the end of the file is reached, after which DecodeNext takes what the decoder still
    // holds and reads no more packets. SeekTo clears it.
    bool m_Draining = false;
};

void FfmpegVideoReader::Log(const char* format, ...) const
{
    if (m_Log == nullptr)
        return;
    // A longer line is cut to 255 characters by vsnprintf.
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    m_Log(line);
}

}

// Everything is built in a local reader that moves to the caller only at the end. An early return
// therefore frees what was made, leaves decoder empty and gives the reason in error.
VideoDecoder::Opened FfmpegVideoReader::Open(
    const VideoModuleHost& host, const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error)
{
    decoder.reset();
    // This level belongs to the whole FFmpeg library in the process, not to this file alone.
    av_log_set_level(AV_LOG_QUIET);
    auto made = std::make_unique<FfmpegVideoReader>(host.log);
    Codec& codec = made->m_Codec;
    const AVInputFormat* avi = av_find_input_format("avi");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // With the prefix, a colon inside the path cannot be taken for the end of a protocol name.
    const std::string url = "file:" + hostPath;
    const int opened = avformat_open_input(&codec.format, url.c_str(), avi, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    av_dict_free(&options);
    // With a null format FFmpeg would guess the kind of input, so a build without the AVI demuxer
    // is refused even if the open worked.
    if (opened < 0 || avi == nullptr) {
        error = "the file is not an AVI file";
        return Opened::Invalid;
    }
    if (avformat_find_stream_info(codec.format, nullptr) < 0) {
        error = "the file's streams cannot be read";
        return Opened::Invalid;
    }
    codec.videoStream = av_find_best_stream(codec.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (codec.videoStream < 0) {
        error = "the file holds no video";
        return Opened::Invalid;
    }
    const AVStream* video = codec.format->streams[codec.videoStream];
    const int width = video->codecpar->width;
    const int height = video->codecpar->height;
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        error = "the video's frame size is out of bounds";
        return Opened::Invalid;
    }
    // The average rate is preferred and r_frame_rate is the fallback. Both parts are checked to be
    // positive before av_q2d divides them.
    AVRational rate = video->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = video->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) < MinRate || av_q2d(rate) > MaxRate) {
        error = "the video's frame rate is out of bounds";
        return Opened::Invalid;
    }
    // The container's frame count is used when it has one, otherwise the duration is converted:
    // 5000 units of 1/1000 second at 25 frames a second give 125 frames.
    std::int64_t frames = video->nb_frames;
    if (frames <= 0 && video->duration > 0)
        frames = av_rescale_q(video->duration, video->time_base, av_inv_q(rate));
    if (frames <= 0) {
        error = "the video has no frames";
        return Opened::Invalid;
    }
    codec.video = OpenCodec(video);
    codec.packet = av_packet_alloc();
    codec.frame = av_frame_alloc();
    codec.audioFrame = av_frame_alloc();
    // One check covers the four allocations; the destructor accepts whichever of them are null.
    if (codec.video == nullptr || codec.packet == nullptr || codec.frame == nullptr || codec.audioFrame == nullptr) {
        error = "the video's codec cannot be opened";
        return Opened::Invalid;
    }
    codec.videoStart = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
    made->m_Width = width;
    made->m_Height = height;
    made->m_FrameCount = static_cast<int>(std::min<std::int64_t>(frames, INT_MAX));
    made->m_RateNumerator = rate.num;
    made->m_RateDenominator = rate.den;

    // The sound track is optional: a video whose sound cannot be decoded plays silently.
    codec.audioStream = av_find_best_stream(codec.format, AVMEDIA_TYPE_AUDIO, -1, codec.videoStream, nullptr, 0);
    if (codec.audioStream >= 0) {
        const AVStream* audio = codec.format->streams[codec.audioStream];
        const int inRate = audio->codecpar->sample_rate;
        const int inChannels = audio->codecpar->ch_layout.nb_channels;
        // Outside these bounds codec.audio stays null and the video is opened without sound.
        if (inRate >= MinAudioRate && inRate <= MaxAudioRate && inChannels >= 1 && inChannels <= 8)
            codec.audio = OpenCodec(audio);
        if (codec.audio != nullptr) {
            // The output is held to 8000 to 48000 samples a second and at most two channels: 96000
            // with six channels becomes 48000 stereo, while 22050 mono stays as it is.
            const int outRate = std::clamp(inRate, 8000, 48000);
            const int outChannels = std::min(inChannels, 2);
            AVChannelLayout outLayout {};
            av_channel_layout_default(&outLayout, outChannels);
            AVChannelLayout inLayout {};
            // An unspecified order does not say which channel is which, so the default layout for
            // that channel count stands in.
            if (av_channel_layout_copy(&inLayout, &codec.audio->ch_layout) < 0 || inLayout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&inLayout, inChannels);
            // The samples come out as interleaved 16-bit values, which is why DecodeAudioPacket
            // counts two bytes a channel.
            const bool ready = swr_alloc_set_opts2(&codec.resampler, &outLayout, AV_SAMPLE_FMT_S16, outRate, &inLayout,
                                   codec.audio->sample_fmt, inRate, 0, nullptr) == 0
                && swr_init(codec.resampler) == 0;
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_uninit(&outLayout);
            if (ready) {
                made->m_AudioRate = outRate;
                made->m_AudioChannels = outChannels;
            } else {
                // Freeing the decoder as well makes a null codec.audio the one sign of a silent
                // video, which the check below and SeekTo rely on.
                swr_free(&codec.resampler);
                avcodec_free_context(&codec.audio);
            }
        }
        // With -1 no packet matches the sound stream, so ReadPacket never calls DecodeAudioPacket
        // without a decoder and resampler.
        if (codec.audio == nullptr)
            codec.audioStream = -1;
    }
    decoder = std::move(made);
    return Opened::Ok;
}

// Decodes the sound packet ReadPacket has just read and appends its samples to m_Audio. Errors end
// the work quietly, so damaged sound does not stop the picture.
void FfmpegVideoReader::DecodeAudioPacket()
{
    Codec& codec = m_Codec;
    if (avcodec_send_packet(codec.audio, codec.packet) < 0)
        return;
    const AVStream* stream = codec.format->streams[codec.audioStream];
    // One packet can give several frames, so the loop runs until the decoder has no more or fails.
    for (;;) {
        if (avcodec_receive_frame(codec.audio, codec.audioFrame) < 0)
            return;
        AVFrame* frame = codec.audioFrame;
        bool keep = frame->nb_samples > 0;
        // A frame without a usable time stamp or sample rate is kept, as its place cannot be
        // judged. The rate bound also keeps the product below inside 64 bits.
        if (keep && frame->pts != AV_NOPTS_VALUE && frame->sample_rate > 0 && frame->sample_rate <= MaxAudioRate) {
            const std::int64_t start = av_rescale_q(frame->pts, stream->time_base, AVRational { 1, frame->sample_rate });
            // The start is counted at the output rate, so it is converted to the frame's rate:
            // 48000 at 48000 a second becomes 96000 for a 96000 source.
            const std::int64_t first = m_AudioStartSample * frame->sample_rate / std::max(m_AudioRate, 1);
            // Drops a frame that ends at or before the start. With first at 96000 and 1024
            // samples, a frame starting at 94976 goes and one at 94977 stays, whole.
            keep = start > first - frame->nb_samples;
        }
        if (keep) {
            // An upper bound that includes samples the resampler still holds. The buffer grows by
            // that much, then shrinks to what was converted, or to its former size when conversion
            // fails.
            const int capacity = swr_get_out_samples(codec.resampler, frame->nb_samples);
            if (capacity > 0) {
                const std::size_t frameBytes = static_cast<std::size_t>(m_AudioChannels) * 2;
                const std::size_t before = m_Audio.size();
                m_Audio.resize(before + static_cast<std::size_t>(capacity) * frameBytes);
                std::uint8_t* out = m_Audio.data() + before;
                const int converted = swr_convert(codec.resampler, &out, capacity,
                    const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
                m_Audio.resize(before + static_cast<std::size_t>(std::max(converted, 0)) * frameBytes);
            }
        }
        av_frame_unref(frame);
    }
}

// Asks the decoder for one frame. Step::Frame with got false means that it needs another packet
// first; only with got true are index and codec.frame set for use.
VideoDecoder::Step FfmpegVideoReader::ReceiveFrame(int& index, bool& got)
{
    Codec& codec = m_Codec;
    got = false;
    const int result = avcodec_receive_frame(codec.video, codec.frame);
    if (result == AVERROR(EAGAIN))
        return Step::Frame;
    if (result == AVERROR_EOF)
        return Step::End;
    if (result < 0)
        return Step::Failed;
    AVFrame* frame = codec.frame;
    // Checked again here because a frame's size can differ from the one in the file's header.
    if (frame->width < 1 || frame->height < 1 || frame->width > MaxSide || frame->height > MaxSide)
        return Step::Failed;
    const std::int64_t stamp = frame->best_effort_timestamp;
    index = m_NextIndex;
    if (stamp != AV_NOPTS_VALUE) {
        const AVStream* stream = codec.format->streams[codec.videoStream];
        // The length of one frame in seconds, hence the swapped terms: 25/1 frames a second gives
        // 1/25.
        const AVRational perFrame { m_RateDenominator, m_RateNumerator };
        // Rounding to the nearest frame absorbs coarse time stamps: 33 in units of 1/1000 second
        // at 30 frames a second is 0.99, so frame 1.
        const std::int64_t number = av_rescale_q_rnd(stamp - codec.videoStart, stream->time_base, perFrame,
            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        // Stamps before the start count as frame 0. The upper limit leaves room for the index + 1
        // below.
        index = static_cast<int>(std::clamp<std::int64_t>(number, 0, INT_MAX - 1));
    }
    m_NextIndex = index + 1;
    codec.hasFrame = true;
    got = true;
    return Step::Frame;
}

// Reads one packet and passes it to the decoder of its stream; packets of other streams are
// dropped. Step::Frame means only that reading may go on, not that a frame is ready.
VideoDecoder::Step FfmpegVideoReader::ReadPacket(bool& gotVideoPacket)
{
    Codec& codec = m_Codec;
    gotVideoPacket = false;
    const int result = av_read_frame(codec.format, codec.packet);
    // A read error with the input at its end, as a cut-off file can give, counts as the end and
    // not as a failure.
    if (result == AVERROR_EOF || (result < 0 && avio_feof(codec.format->pb))) {
        // The decoder gives up the frames it still holds.
        m_Draining = true;
        // A null packet tells the decoder that no more input follows. Step::Frame sends DecodeNext
        // round its loop again to collect the remaining frames.
        return avcodec_send_packet(codec.video, nullptr) < 0 ? Step::End : Step::Frame;
    }
    if (result < 0)
        return Step::Failed;
    Step step = Step::Frame;
    if (codec.packet->stream_index == codec.videoStream) {
        const int sent = avcodec_send_packet(codec.video, codec.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            step = Step::Failed;
        gotVideoPacket = true;
    } else if (codec.packet->stream_index == codec.audioStream) {
        // Sound is decoded as its packets turn up between those of the video, so m_Audio grows
        // while DecodeNext looks for a picture.
        DecodeAudioPacket();
    }
    // The one packet is reused for each read, so its data is released here once the decoders have
    // seen it.
    av_packet_unref(codec.packet);
    return step;
}

// Hands out the frame SeekTo left waiting, if there is one. Otherwise it asks the decoder first
// and reads a packet only when that has no frame ready, so frames already held come out before
// more input goes in.
VideoDecoder::Step FfmpegVideoReader::DecodeNext(int& index)
{
    Codec& codec = m_Codec;
    if (codec.pending) {
        codec.pending = false;
        index = codec.pendingIndex;
        return Step::Frame;
    }
    for (;;) {
        bool got = false;
        const Step received = ReceiveFrame(index, got);
        if (received != Step::Frame || got)
            return received;
        // The decoder wants input but the file has none left.
        if (m_Draining)
            return Step::End;
        bool videoPacket = false;
        const Step read = ReadPacket(videoPacket);
        if (read != Step::Frame)
            return read;
    }
}

// Goes to a key frame at or before the wanted one and decodes forward to it. The frame found stays
// in codec.frame, ready for ScaleTo, and the next DecodeNext reports it without decoding again.
VideoDecoder::Step FfmpegVideoReader::SeekTo(int frame)
{
    Codec& codec = m_Codec;
    codec.pending = false;
    const AVStream* stream = codec.format->streams[codec.videoStream];
    const AVRational perFrame { m_RateDenominator, m_RateNumerator };
    // The frame number becomes a time stamp of the stream: frame 50 at 25 frames a second, in
    // units of 1/1000 second from 0, is 2000.
    const std::int64_t target = codec.videoStart + av_rescale_q(frame, perFrame, stream->time_base);
    // The backward flag matters because frames after a key frame may build on it, so decoding
    // cannot start in between.
    if (av_seek_frame(codec.format, codec.videoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return Step::Failed;
    // Drops what the decoders hold from the old position. It also lets a decoder that was drained
    // to the end take packets again.
    avcodec_flush_buffers(codec.video);
    if (codec.audio != nullptr)
        avcodec_flush_buffers(codec.audio);
    m_Draining = false;
    m_NextIndex = 0;
    m_AudioStartSample = FirstSampleOfFrame(frame, m_RateNumerator, m_RateDenominator, m_AudioRate);
    for (;;) {
        // Cleared on every round, so the sound from before the seek and the sound read along with
        // skipped frames is not played.
        m_Audio.clear();
        int index = 0;
        const Step step = DecodeNext(index);
        if (step != Step::Frame)
            return step;
        // Not a test for equality, because the file may have no frame with exactly this number;
        // the first later one is taken then.
        if (index >= frame) {
            codec.pending = true;
            codec.pendingIndex = index;
            return Step::Frame;
        }
    }
}

// Scales the last decoded frame into rgb as three bytes a pixel. The caller's buffer must hold
// height rows of pitch bytes each. The frame is left as it is, so it can be scaled again to
// another size.
bool FfmpegVideoReader::ScaleTo(int width, int height, std::uint8_t* rgb, long pitch)
{
    Codec& codec = m_Codec;
    const AVFrame* frame = codec.frame;
    if (!codec.hasFrame || width < 1 || height < 1) {
        Log("video: no frame to scale");
        return false;
    }
    // The scaler is reused while sizes and format stay the same. Otherwise FFmpeg frees the old
    // one and makes another, so the result must replace the stored pointer.
    codec.scaler = sws_getCachedContext(codec.scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
        height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (codec.scaler == nullptr) {
        Log("video: frames of format %d cannot be scaled", frame->format);
        return false;
    }
    // RGB24 is a packed format, so only the first plane and pitch are used.
    std::uint8_t* planes[4] = { rgb, nullptr, nullptr, nullptr };
    const int pitches[4] = { static_cast<int>(pitch), 0, 0, 0 };
    // sws_scale returns the number of rows written, and anything but the full height counts as
    // failure.
    if (sws_scale(codec.scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches) != height) {
        Log("video: a frame could not be scaled");
        return false;
    }
    return true;
}

VideoDecoder::Opened OpenFfmpegVideo(
    const VideoModuleHost* host, const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error)
{
    decoder.reset();
    // The version is compared before any other field of the host is used, since a host of another
    // build may lay them out differently.
    if (host == nullptr || host->version != VideoModuleVersion) {
        error = "the video module is of another build";
        return VideoDecoder::Opened::Invalid;
    }
    return FfmpegVideoReader::Open(*host, hostPath, decoder, error);
}

}
