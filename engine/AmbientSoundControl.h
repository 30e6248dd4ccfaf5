// What the media actions, display objects and panels ask of the title's ambient sound: the
// controller lives with the title's own screens, and the lower floors reach it only through this
// interface, which the title object hands out.
#pragma once

#include "foundation/ZQCObject.h"

class ZQCAmbientSoundControl {
public:
    // Switches the sound off with a short fade; answers whether it was on.
    virtual ZQCBool Pause() = 0;
    // Switches it on again and, unless suspended, starts the base page's sound.
    virtual void Resume() = 0;
    // Silences it at once while pages open over the base page; it comes back when they close.
    virtual void Suspend() = 0;
    // Fades the sound out before another sound or video plays, when it is on; true.
    virtual ZQCBool FadeIfOn() = 0;
    // Starts the sound again when it is on and nothing holds it; true. Told at the end or rewind
    // of another sound or video.
    virtual ZQCBool RestartIfIdle() = 0;
    // The end of an animation: the same as RestartIfIdle.
    virtual ZQCBool OnMediaFinished() = 0;
    // Stops the sound without a fade, keeping the page's choice; for animations.
    virtual void Stop() = 0;
    // A link has ended: the sound its page change chose, held back while the link was under way,
    // starts.
    virtual void OnLinkEnded() = 0;
    virtual ZQCBool IsPlaying() = 0;
    // Whether a sound is chosen for the current page.
    virtual ZQCBool HasSound() = 0;

protected:
    ~ZQCAmbientSoundControl() = default;
};

// The engine's title object's controller; null without an engine, a title object or a controller.
ZQCAmbientSoundControl* GetTitleAmbientSound();

namespace zq {

// What the media and link actions tell the title's controller, when there is one: another sound
// or video is about to play (FadeIfOn), one ended or went back to its start (RestartIfIdle), an
// animation plays (Stop) or ended (OnMediaFinished), a link ended (OnLinkEnded).
void AmbientGiveWay();
void AmbientComeBack();
void AmbientStop();
void AmbientAnimationEnded();
void AmbientLinkEnded();

}
