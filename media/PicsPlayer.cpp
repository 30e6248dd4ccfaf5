// The PICS animation player: opening and its checks, the frame reader, and the steps that the
// sound queue's notices drive.
#include "media/PicsPlayer.h"

#include "foundation/Allocation.h"
#include "foundation/Settings.h"
#include "media/PicsImage.h"
#include "media/WaveQueue.h"
#include "media/ZQCPicsStream.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Memory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr std::size_t kHeaderSize = 10;
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kChunkType = 1;
// A stored sound format is a PCMWAVEFORMAT (16 bytes) or a WAVEFORMATEX with its extension; the
// block holds at least a whole WAVEFORMATEX, whose stored part is 18 bytes.
constexpr std::uint32_t kMinFormatLength = 16;
constexpr std::uint32_t kMaxFormatLength = 1024;
constexpr std::uint32_t kFormatExLength = 18;

// Frees a global block on every way out.
struct GlobalBlock {
    HGLOBAL handle { nullptr };
    ~GlobalBlock()
    {
        if (handle != nullptr)
            GlobalFree(handle);
    }
    HGLOBAL Release()
    {
        const HGLOBAL kept = handle;
        handle = nullptr;
        return kept;
    }
};

bool HasAniExtension(const char* name)
{
    const char* dot = nullptr;
    for (const char* at = name; *at != '\0'; ++at) {
        if (*at == '.')
            dot = at;
        else if (*at == '\\' || *at == '/' || *at == ':')
            dot = nullptr;
    }
    if (dot == nullptr || std::strlen(dot) != 4)
        return false;
    const char* wanted = ".ani";
    for (int i = 0; i < 4; ++i)
        if ((dot[i] | 0x20) != wanted[i])
            return false;
    return true;
}

}

// The state of one open animation.
struct ZQCPicsAnimation {
    std::uint32_t m_FrameCount { 0 };
    std::uint32_t m_FramesRead { 0 };
    std::uint32_t m_FramesShown { 0 };
    // Frame chunks read whole; after a failed read no more frames are shown than these.
    std::uint32_t m_FramesLoaded { 0 };
    std::unique_ptr<WQ> m_SoundQueue;
    std::unique_ptr<IB> m_Image;
    std::unique_ptr<ZQCPicsStream> m_Stream;
    HGLOBAL m_Format { nullptr };
    HWND m_Window { nullptr };
    bool m_FirstFrameRead { false };
    int m_State { kPicsReady };
    ZQCEventObject* m_Host { nullptr };
    ZQCBool m_Transparent { false };
    bool m_RawFramePending { true };
    // Set when image bytes could not be read: the stream no longer stands at a chunk.
    bool m_StreamBroken { false };
    // What the frames drawn since it was last taken covered.
    ZQCRect m_Drawn;

    ~ZQCPicsAnimation()
    {
        // The queue goes first: the device must give every buffer back before they are freed.
        m_SoundQueue.reset();
        if (m_Format != nullptr)
            GlobalFree(m_Format);
    }
};

namespace {

// Loads count sound bytes into the next buffer; a count beyond what the source holds is a failed
// read.
int LoadSound(ZQCPicsAnimation& animation, std::uint32_t count)
{
    if (count == 0)
        return kPicsOk;
    if (count > animation.m_Stream->Remaining() || count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return kPicsReadFailed;
    return animation.m_SoundQueue->Load(animation.m_Stream.get(), static_cast<std::int32_t>(count));
}

// Notes the rectangle of the frame just drawn among those drawn since they were last taken.
void NoteDrawn(ZQCPicsAnimation& animation)
{
    const ZQCRect frame = animation.m_Image->GetFrameRect();
    if (!frame.IsEmpty())
        animation.m_Drawn.Union(frame);
}

// Reads the next chunk: its sound into the queue and its picture into the image buffer, kept
// undecoded or decoded for the host.
int ReadFrame(ZQCPicsAnimation& animation, ZQCSlate* slate, bool keepUndecoded, int x, int y)
{
    std::uint8_t bytes[kPicsChunkHeaderSize];
    if (animation.m_StreamBroken || !animation.m_Stream->Read(bytes, sizeof bytes))
        return kPicsReadFailed;
    const PicsChunkHeader header = ParsePicsChunkHeader(bytes);
    if (header.m_Type != kChunkType)
        return kPicsBadChunk;
    if (const int loaded = LoadSound(animation, header.m_SoundBytes); loaded != kPicsOk)
        return loaded;
    const ZQCBool read = keepUndecoded
        ? animation.m_Image->LoadRaw(*animation.m_Stream, header, x, y)
        : animation.m_Image->LoadDecoded(*animation.m_Stream, header, slate, animation.m_Host, x, y, animation.m_Transparent);
    // A picture that cannot be read is not drawn; the chunks after it cannot be found.
    if (!read)
        animation.m_StreamBroken = true;
    return kPicsOk;
}

// Reads the next frame while playing; a failed read ends the reading, so the queue drains and the
// animation finishes.
int ReadNextFrame(ZQCPicsAnimation& animation, ZQCSlate* slate, int x, int y)
{
    const int code = ReadFrame(animation, slate, false, x, y);
    ++animation.m_FramesRead;
    if (code == kPicsOk)
        ++animation.m_FramesLoaded;
    else
        animation.m_FramesRead = animation.m_FrameCount;
    return code;
}

// Draws the frame the image buffer holds, and notes where it landed.
void DrawHeldFrame(ZQCPicsAnimation& animation, ZQCSlate* slate)
{
    (void)animation.m_Image->Draw(slate);
    NoteDrawn(animation);
}

// With nothing queued no notice comes to step the animation on. Sound loaded but not yet written
// (behind a resume, or behind silent frames) keeps it going; without any the animation is over.
void FinishWhenDry(ZQCPicsAnimation& animation)
{
    if (animation.m_State != kPicsPlaying || animation.m_SoundQueue->IsPlaying())
        return;
    if (animation.m_SoundQueue->Play() == kPicsOk && animation.m_SoundQueue->IsPlaying())
        return;
    animation.m_SoundQueue->Stop();
    animation.m_State = kPicsFinished;
}

}

ZQCBool IsWaveFormatPlayable(const WAVEFORMATEX* format)
{
    return format != nullptr && waveOutOpen(nullptr, WAVE_MAPPER, format, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
}

ZQCPicsAnimationPtr OpenPICS(const char* name, HWND window, HPALETTE palette, int& code, ZQCBool readFirstFrame, ZQCBool fromResource,
    int x, int y)
{
    code = kPicsCannotOpen;
    if (name == nullptr)
        return nullptr;
    PicsSource mode = PicsSource::Resource;
    if (!fromResource) {
        if (!HasAniExtension(name)) {
            code = kPicsNotAni;
            return nullptr;
        }
        mode = GetMungeFlag() ? PicsSource::Store : PicsSource::File;
    }
    return OpenPICSStream(zq::MakeNoThrow<ZQCPicsStream>(name, mode), window, palette, code, readFirstFrame, x, y);
}

ZQCPicsAnimationPtr OpenPICSStream(
    std::unique_ptr<ZQCPicsStream> stream, HWND window, HPALETTE palette, int& code, ZQCBool readFirstFrame, int x, int y)
{
    code = kPicsCannotOpen;
    std::uint8_t header[kHeaderSize];
    if (!stream || !stream->IsOpen() || !stream->Read(header, sizeof header))
        return nullptr;
    if (plat::LoadLe16(header) != kVersion) {
        code = kPicsBadVersion;
        return nullptr;
    }
    code = kPicsNoMemory;
    std::unique_ptr<ZQCPicsAnimation> animation = zq::MakeNoThrow<ZQCPicsAnimation>();
    if (!animation)
        return nullptr;
    animation->m_Image = zq::MakeNoThrow<IB>(palette);
    if (!animation->m_Image)
        return nullptr;
    animation->m_Stream = std::move(stream);
    animation->m_FrameCount = plat::LoadLe32(header + 2);
    animation->m_Window = window;
    animation->m_FirstFrameRead = static_cast<bool>(readFirstFrame);
    const std::uint32_t leadProduct = std::uint32_t { plat::LoadLe16(header + 6) } * plat::LoadLe16(header + 8);
    const std::uint16_t leadChunks = static_cast<std::uint16_t>(leadProduct);

    // The sound format: its length is bounded, the block holds at least a whole WAVEFORMATEX, and
    // its extension lies inside what was stored.
    code = kPicsReadFailed;
    std::uint8_t lengthBytes[4];
    if (!animation->m_Stream->Read(lengthBytes, sizeof lengthBytes))
        return nullptr;
    const std::uint32_t formatLength = plat::LoadLe32(lengthBytes);
    if (formatLength < kMinFormatLength || formatLength > kMaxFormatLength)
        return nullptr;
    GlobalBlock format { GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(formatLength, sizeof(WAVEFORMATEX))) };
    auto* formatBytes = format.handle != nullptr ? static_cast<std::uint8_t*>(GlobalLock(format.handle)) : nullptr;
    if (formatBytes == nullptr) {
        code = kPicsNoMemory;
        return nullptr;
    }
    const ZQCBool formatRead = animation->m_Stream->Read(formatBytes, formatLength);
    const std::uint32_t extension = plat::LoadLe16(formatBytes + 16);
    const ZQCBool playable = formatRead && kFormatExLength + extension <= std::max(formatLength, kFormatExLength)
        && IsWaveFormatPlayable(reinterpret_cast<const WAVEFORMATEX*>(formatBytes));
    GlobalUnlock(format.handle);
    if (!formatRead)
        return nullptr;
    if (!playable) {
        code = kPicsBadFormat;
        return nullptr;
    }
    animation->m_Format = format.Release();

    code = kPicsNoMemory;
    animation->m_SoundQueue = zq::MakeNoThrow<WQ>(std::uint32_t { leadChunks } + 2);
    if (!animation->m_SoundQueue || animation->m_SoundQueue->GetCount() == 0)
        return nullptr;

    // The lead: sound only, queued ahead of the first frame.
    for (std::uint32_t i = 0; i < leadChunks; ++i) {
        std::uint8_t bytes[kPicsChunkHeaderSize];
        if (!animation->m_Stream->Read(bytes, sizeof bytes)) {
            code = kPicsReadFailed;
            return nullptr;
        }
        const PicsChunkHeader chunk = ParsePicsChunkHeader(bytes);
        if (chunk.m_Type != kChunkType) {
            code = kPicsBadChunk;
            return nullptr;
        }
        if (LoadSound(*animation, chunk.m_SoundBytes) != kPicsOk) {
            code = kPicsReadFailed;
            return nullptr;
        }
    }

    if (readFirstFrame && animation->m_FrameCount > 0) {
        code = ReadFrame(*animation, nullptr, true, x, y);
        if (code != kPicsOk)
            return nullptr;
        animation->m_FramesRead = 1;
        animation->m_FramesLoaded = 1;
    }
    code = kPicsOk;
    return ZQCPicsAnimationPtr(animation.release());
}

int PlayPICS(ZQCPicsAnimation* animation, ZQCSlate* slate, ZQCEventObject* host, ZQCBool transparent, ZQCBool withoutHost, int x,
    int y)
{
    if (animation == nullptr)
        return kPicsNoAnimation;
    if (animation->m_State != kPicsReady)
        return kPicsWrongState;
    animation->m_Transparent = transparent;
    animation->m_Host = withoutHost ? nullptr : host;
    if (animation->m_FramesRead == 0 && animation->m_FrameCount > 0) {
        if (ReadFrame(*animation, slate, true, x, y) != kPicsOk)
            return kPicsNoAnimation;
        animation->m_FramesRead = 1;
        animation->m_FramesLoaded = 1;
        animation->m_RawFramePending = true;
    }
    if (animation->m_FramesRead > 0) {
        if (animation->m_RawFramePending) {
            (void)animation->m_Image->DecodeAndDraw(slate, animation->m_Host, animation->m_Transparent);
            NoteDrawn(*animation);
            animation->m_RawFramePending = false;
        } else {
            DrawHeldFrame(*animation, slate);
        }
        animation->m_FramesShown = 1;
    }
    int code = animation->m_SoundQueue->Start(animation->m_Window, animation->m_Format);
    if (code == kPicsOk) {
        animation->m_State = kPicsPlaying;
        if (animation->m_FramesRead < animation->m_FrameCount)
            code = ReadNextFrame(*animation, slate, x, y);
        FinishWhenDry(*animation);
    }
    return code;
}

int AdvancePICS(ZQCPicsAnimation* animation, ZQCSlate* slate, int x, int y, const WAVEHDR* header)
{
    if (animation == nullptr)
        return kPicsNoAnimation;
    if (animation->m_State != kPicsPlaying || !IsPICSNotice(animation, header))
        return kPicsOk;
    if (animation->m_FramesShown < animation->m_FrameCount && animation->m_FramesShown < animation->m_FramesLoaded) {
        DrawHeldFrame(*animation, slate);
        ++animation->m_FramesShown;
    }
    if (animation->m_FramesRead >= animation->m_FrameCount && !animation->m_SoundQueue->IsPlaying()) {
        StopPICS(animation);
        return kPicsOk;
    }
    const int played = animation->m_SoundQueue->Play();
    int code = played;
    if (animation->m_FramesRead < animation->m_FrameCount) {
        if (played == kPicsOk) {
            code = ReadNextFrame(*animation, slate, x, y);
        } else {
            ++animation->m_FramesRead;
        }
    }
    FinishWhenDry(*animation);
    return code;
}

ZQCBool IsPICSNotice(const ZQCPicsAnimation* animation, const WAVEHDR* header)
{
    return animation != nullptr && header != nullptr && animation->m_SoundQueue->OwnsHeader(header);
}

int StopPICS(ZQCPicsAnimation* animation)
{
    if (animation == nullptr)
        return kPicsNoAnimation;
    if (animation->m_State != kPicsPlaying)
        return kPicsWrongState;
    const int stopped = animation->m_SoundQueue->Stop();
    animation->m_State = animation->m_FramesRead < animation->m_FrameCount ? kPicsPaused : kPicsFinished;
    return stopped == 1 ? kPicsOk : kPicsNoAnimation;
}

int ResumePICS(ZQCPicsAnimation* animation)
{
    if (animation == nullptr)
        return kPicsNoAnimation;
    if (animation->m_State != kPicsPaused)
        return kPicsWrongState;
    if (animation->m_SoundQueue->Start(animation->m_Window, animation->m_Format) != kPicsOk)
        return kPicsNoAnimation;
    animation->m_State = kPicsPlaying;
    FinishWhenDry(*animation);
    return kPicsOk;
}

void ZQCPicsAnimationCloser::operator()(ZQCPicsAnimation* animation) const
{
    std::unique_ptr<ZQCPicsAnimation> owned(animation);
    animation->m_SoundQueue->Stop();
}

int ClosePICS(ZQCPicsAnimationPtr animation)
{
    if (animation == nullptr)
        return kPicsNoAnimation;
    animation.reset();
    return kPicsOk;
}

int GetPICSFrameCount(const ZQCPicsAnimation* animation, std::int32_t& count)
{
    if (animation == nullptr)
        return kPicsNoAnimation;
    count = static_cast<std::int32_t>(animation->m_FrameCount);
    return kPicsOk;
}

int GetPICSState(const ZQCPicsAnimation* animation)
{
    return animation == nullptr ? kPicsNone : animation->m_State;
}

ZQCRect TakePICSDrawnArea(ZQCPicsAnimation* animation)
{
    if (animation == nullptr)
        return ZQCRect();
    const ZQCRect drawn = animation->m_Drawn;
    animation->m_Drawn.SetEmpty();
    return drawn;
}

std::int32_t GetPICSPosition(const ZQCPicsAnimation* animation)
{
    return animation == nullptr ? 0 : static_cast<std::int32_t>(animation->m_FramesShown);
}
