// The small event object through which a playing media action hears its resource's progress: it
// becomes the engine's modal object, hands each MM_WOM_DONE to the resource and, at the end of the
// playing, tells the resource's owners and completes the action.
#pragma once

#include "engine/ZQCEventObject.h"

class ZQCAction;
class ZQCMedia;

class ZQCMediaTargetBinding : public ZQCEventObject {
public:
    ZQCMediaTargetBinding() = default;
    // Detaches when watching.
    ~ZQCMediaTargetBinding() override;
    ZQCMediaTargetBinding(const ZQCMediaTargetBinding&) = delete;
    ZQCMediaTargetBinding& operator=(const ZQCMediaTargetBinding&) = delete;

    // The engine hands it the record of each MM_WOM_DONE while it is the modal object: the
    // resource takes the message, and when that failed, or the resource is at its end and no
    // longer playing, the binding stops watching, tells the owners, forgets the resource and
    // completes the action.
    void OnTimer(const ZQCMessageInfo& message) override;

    // Becomes the resource's progress receiver (its SetModal); answers whether it watches.
    virtual ZQCBool Watch();
    // Stops being it; answers whether it no longer watches.
    virtual ZQCBool Unwatch();
    // Binds the action and its resource and watches when the resource is not playing; false
    // without an action, without a resource, while it plays, or when watching failed.
    virtual ZQCBool Attach(ZQCAction* action);
    // Attach, then the resource plays for the action; a play that does not start, or is over as it
    // starts, leaves the binding watching nothing.
    virtual ZQCBool AttachAndPlay(ZQCAction* action);
    // Hands the message to the resource while watching; true otherwise.
    virtual ZQCBool Continue(const ZQCMessageInfo& message);
    // Unwatch, then forget the action and the resource; true.
    virtual ZQCBool Detach();

    ZQCBool IsWatching() const { return m_Watching; }
    ZQCMedia* GetMedia() const { return m_Media; }

private:
    ZQCBool m_Watching;
    // Neither is owned: the action owns the binding, and the resource belongs to its owners.
    ZQCAction* m_Action { nullptr };
    ZQCMedia* m_Media { nullptr };
    // The OnTimer calls running, innermost first: the binding's destruction marks each, since the
    // owners told at the end may delete the action that owns the binding.
    struct Call {
        bool alive;
        Call* outer;
    };
    Call* m_Calls { nullptr };
};
