// Makes the sample title's video: two seconds of a sun rising over two hills, drawn frame by frame
// at 160 x 120 and 10 frames a second, with a rising tone at 11,025 Hz, encoded as MJPEG with
// 16-bit PCM sound in an AVI file with FFmpeg's libraries. Usage: zq_makevideo OUTPUT.avi
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Both sizes are even, so the 4:2:0 chroma planes come out at exactly 80 x 60. FrameCount over
// FramesPerSecond sets the length, 20 / 10 = 2 seconds.
constexpr int Width = 160;
constexpr int Height = 120;
constexpr int FramesPerSecond = 10;
constexpr int FrameCount = 20;
constexpr int SampleRate = 11025;

// One RGB24 picture of the scene at frame number n: sky, a sun climbing from behind the far hill,
// the far and the near hill.
void DrawFrame(int n, std::vector<std::uint8_t>& rgb)
{
    // The sun's centre moves from (40, 95) at frame 0 to (116, 28.5) at frame 19; y grows
    // downward, so a falling sunY is a climb.
    const double sunX = 40.0 + n * 4.0;
    const double sunY = 95.0 - n * 3.5;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * Width + x) * 3;
            const double farHill = 80.0 + 12.0 * std::sin(x / 23.0);
            const double nearHill = 98.0 + 9.0 * std::sin(x / 15.0 + 1.3);
            const double sun = std::hypot(x - sunX, y - sunY);
            // The tests run front to back and the first match wins: the hills must come before the
            // sun for them to hide it.
            if (y >= nearHill) {
                p[0] = 40, p[1] = 110, p[2] = 40;
            } else if (y >= farHill) {
                p[0] = 80, p[1] = 150, p[2] = 70;
            } else if (sun < 11.0) {
                p[0] = 255, p[1] = 210, p[2] = 60;
            } else {
                // Only rows above the far hill get here, y at most 91, so red stays within 151 and
                // green within 211 and neither wraps in a byte.
                p[0] = static_cast<std::uint8_t>(60 + y), p[1] = static_cast<std::uint8_t>(120 + y), p[2] = 230;
            }
        }
    }
}

// Returns false so that a caller can report and give up in one statement.
bool Fail(const char* what)
{
    std::fprintf(stderr, "zq_makevideo: %s\n", what);
    return false;
}

// Sends one frame (or, with null, the end) to the encoder and writes every packet it gives back.
bool Encode(AVFormatContext* output, AVCodecContext* codec, AVStream* stream, AVFrame* frame, AVPacket* packet)
{
    // A null frame starts the drain, after which the encoder takes no more frames.
    if (avcodec_send_frame(codec, frame) < 0)
        return Fail("the encoder refuses a frame");
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        // Both codes are normal ends: the encoder wants another frame, or the drain is complete.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return Fail("the encoder fails");
        // The encoder counts in its own time base, and the muxer may have chosen another for the
        // stream when the header was written.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The call takes over the packet's data and leaves it blank, so the same packet serves the
        // next round.
        if (av_interleaved_write_frame(output, packet) < 0)
            return Fail("a packet cannot be written");
    }
}

// Returns an opened encoder the caller must free, or null. The settings go in through configure
// because they have to be in place before avcodec_open2.
AVCodecContext* OpenEncoder(AVCodecID id, void (*configure)(AVCodecContext*))
{
    const AVCodec* codec = avcodec_find_encoder(id);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (context == nullptr)
        return nullptr;
    configure(context);
    if (avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

// Each step runs only while ok holds, and past the muxer check every path reaches the one cleanup
// at the end.
bool MakeVideo(const char* path)
{
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, "avi", path) < 0 || output == nullptr)
        return Fail("no AVI muxer");
    AVCodecContext* video = OpenEncoder(AV_CODEC_ID_MJPEG, [](AVCodecContext* c) {
        c->width = Width;
        c->height = Height;
        c->time_base = AVRational { 1, FramesPerSecond };
        c->framerate = AVRational { FramesPerSecond, 1 };
        c->pix_fmt = AV_PIX_FMT_YUVJ420P;
        // Fixed quality instead of a bit rate: quantiser 6, given in FFmpeg's lambda units.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 6;
    });
    AVCodecContext* audio = OpenEncoder(AV_CODEC_ID_PCM_S16LE, [](AVCodecContext* c) {
        c->sample_rate = SampleRate;
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&c->ch_layout, 1);
        c->time_base = AVRational { 1, SampleRate };
    });
    AVStream* videoStream = avformat_new_stream(output, nullptr);
    AVStream* audioStream = avformat_new_stream(output, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVFrame* sound = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = video != nullptr && audio != nullptr && videoStream != nullptr && audioStream != nullptr && frame != nullptr && sound != nullptr
        && packet != nullptr;
    if (ok) {
        videoStream->time_base = video->time_base;
        audioStream->time_base = audio->time_base;
        // The order matters: the header describes both streams and goes into the opened file.
        ok = avcodec_parameters_from_context(videoStream->codecpar, video) >= 0
            && avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0
            && avio_open(&output->pb, path, AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;
        if (!ok)
            Fail("the file cannot be started");
    }
    // The sizes match, so this only converts RGB to YUV.
    SwsContext* scaler = ok ? sws_getContext(Width, Height, AV_PIX_FMT_RGB24, Width, Height, AV_PIX_FMT_YUVJ420P, SWS_BILINEAR, nullptr, nullptr, nullptr) : nullptr;
    if (ok) {
        frame->format = AV_PIX_FMT_YUVJ420P;
        frame->width = Width;
        frame->height = Height;
        ok = scaler != nullptr && av_frame_get_buffer(frame, 0) >= 0;
    }
    // Whole division: 11025 / 10 gives 1102 samples a frame, 22,040 in all.
    const int samplesPerFrame = SampleRate / FramesPerSecond;
    if (ok) {
        sound->format = AV_SAMPLE_FMT_S16;
        sound->sample_rate = SampleRate;
        sound->nb_samples = samplesPerFrame;
        av_channel_layout_default(&sound->ch_layout, 1);
        ok = av_frame_get_buffer(sound, 0) >= 0;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(Width) * Height * 3);
    // Carried across frames, so the wave continues without a click at each frame's start.
    double phase = 0;
    for (int n = 0; ok && n < FrameCount; ++n) {
        // The tone first, so the demuxer meets each second's sound before its pictures.
        ok = av_frame_make_writable(sound) >= 0;
        // Fetched after av_frame_make_writable, which may give the frame a new buffer if the
        // encoder still holds the old one.
        auto* samples = reinterpret_cast<std::int16_t*>(sound->data[0]);
        for (int i = 0; ok && i < samplesPerFrame; ++i) {
            // Climbs steadily from 330 Hz towards 550; at n = 10, i = 0 it is 330 + 220 * 11020 /
            // 22040 = 440.
            const double hertz = 330.0 + 220.0 * (n * samplesPerFrame + i) / (FrameCount * samplesPerFrame);
            phase += 2 * M_PI * hertz / SampleRate;
            samples[i] = static_cast<std::int16_t>(6000 * std::sin(phase));
        }
        // Counted in samples, the audio time base: frame 3 starts at 3306. The picture's pts
        // counts frames.
        sound->pts = static_cast<std::int64_t>(n) * samplesPerFrame;
        ok = ok && Encode(output, audio, audioStream, sound, packet);
        DrawFrame(n, rgb);
        const std::uint8_t* planes[1] = { rgb.data() };
        const int pitches[1] = { Width * 3 };
        ok = ok && av_frame_make_writable(frame) >= 0
            && sws_scale(scaler, planes, pitches, 0, Height, frame->data, frame->linesize) == Height;
        frame->pts = n;
        ok = ok && Encode(output, video, videoStream, frame, packet);
    }
    // Both encoders must be drained before the trailer closes the file, or packets they still hold
    // would be lost.
    ok = ok && Encode(output, video, videoStream, nullptr, packet) && Encode(output, audio, audioStream, nullptr, packet)
        && av_write_trailer(output) >= 0;
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&sound);
    av_frame_free(&frame);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    // Null when the file was never opened; freeing the format context does not close it.
    if (output->pb != nullptr)
        avio_closep(&output->pb);
    avformat_free_context(output);
    return ok;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zq_makevideo OUTPUT.avi\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    return MakeVideo(argv[1]) ? 0 : 1;
}
