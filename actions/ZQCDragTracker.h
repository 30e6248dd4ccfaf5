// The modal animation runner: plays one PICS animation to its end while the rest of the program
// waits, holding the mouse capture and the screen refresh and taking only the animation's sound
// notices from the queue.
#pragma once

#include "engine/ZQCEventObject.h"

#include <memory>

class ZQCPicsAction;

// Used once: Prepare, optionally adjust the action, Track, delete.
class ZQCDragTracker : public ZQCEventObject {
public:
    ZQCDragTracker();
    // Deletes the action; the engine forgets the runner as its modal object.
    ~ZQCDragTracker() override;
    ZQCDragTracker(const ZQCDragTracker&) = delete;
    ZQCDragTracker& operator=(const ZQCDragTracker&) = delete;

    // One step of the animation; at its end (or when its resource is gone) the runner leaves the
    // engine's modal object and the loop of Track ends.
    void OnTimer(const ZQCMessageInfo& message) override;

    // Makes the play action for the animation of the name, owned by the owner object and not taking
    // its files from the owner's folder. False when no action can be made or no resource is found.
    virtual ZQCBool Prepare(const ZQCStringRef& name, ZQCEventObject* owner);
    // Plays the animation to its end. The loop drops input, paint and timer messages; the
    // program's own quit, scheduler-step and page-start messages that arrive meanwhile are posted
    // again afterwards in their order. False without an action or resource, when the play does
    // not start, or when a step's handler closed the object the animation plays on (its page
    // closed): the loop then ends at once, the capture and refresh are given back and the kept
    // messages posted. The loop is a dispatch: what a step closes is freed once it has ended.
    ZQCBool Track();

    ZQCPicsAction* GetAction() const { return m_Action.get(); }

private:
    // Whether the loop goes on: running, the animation still playing or paused, and the object it
    // plays on not closed.
    bool KeepsTracking();
    // The owner the animation plays on was closed while the loop ran.
    bool IsOwnerClosed() const;

    std::unique_ptr<ZQCPicsAction> m_Action;
    ZQCBool m_Running { false };
};
