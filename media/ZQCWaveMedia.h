// The wave media resource: a sound found by name and streamed through the wave mapper.
#pragma once

#include "media/WaveStream.h"
#include "media/ZQCMedia.h"

#include <memory>

class ZQCWaveResource;

// Name forms: "@name" plays the program's "WAVE" resource of the name; "&name" the file name.wav
// of the program's own folder when it exists (else the "&" is dropped for good); a plain name the
// file name.wav in the owner object's folder, or in the template library's folder when the action
// has no owner object or does not use its folder.
class ZQCWaveMedia : public ZQCMedia {
public:
    ZQCWaveMedia();
    // Stops and closes the stream and lets the resource go.
    ~ZQCWaveMedia() override;

    // Opens the stream; a sound that cannot be opened gives message 1001 with its name and leaves
    // a resource that plays nothing. True in every case.
    ZQCBool Open(ZQCAction* owner) override;
    // Plays from the start (rewinding first when needed) with the first open page window as the
    // window of the device's notices. False without a stream, without an open page or when the
    // device does not start; a sound with nothing to play is over at once and its owners are told.
    ZQCBool Play(ZQCAction* owner) override;
    ZQCBool Stop() override;
    // Position 0 rewinds the stream and tells the owners; any other position changes nothing.
    // True.
    ZQCBool Rewind(std::int32_t position) override;
    // Hands the message's buffer back to the stream for refilling; false without a stream.
    ZQCBool OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction* owner) override;
    // The object becomes (stops being) the engine's modal object, which receives every
    // MM_WOM_DONE.
    ZQCBool SetModal(ZQCEngineObject* object) override;
    ZQCBool ClearModal(ZQCEngineObject* object) override;
    // The sound's bytes and those played.
    std::int32_t GetLength() override;
    std::int32_t GetPosition() override;
    ZQCBool IsPlaying() override;
    ZQCBool IsPaused() override;
    ZQCBool IsAtStart() override;
    ZQCBool IsAtEnd() override;

    // Pause and resume the stream; false without a stream.
    ZQCBool Pause();
    ZQCBool Resume();

    // The stream, for the volume helpers (its device); null when the sound did not open.
    ZQCWaveStream* GetStream() const { return m_Stream.get(); }

private:
    ZQCWaveStreamPtr m_Stream;
    std::unique_ptr<ZQCWaveResource> m_Resource;
};
