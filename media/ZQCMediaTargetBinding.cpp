// The media target binding: watching a resource, passing its progress on and completing the
// action at its end.
#include "media/ZQCMediaTargetBinding.h"

#include "engine/ZQCAction.h"
#include "media/MediaState.h"
#include "media/ZQCMedia.h"

ZQCMediaTargetBinding::~ZQCMediaTargetBinding()
{
    for (Call* call = m_Calls; call != nullptr; call = call->outer)
        call->alive = false;
    if (m_Watching)
        (void)Detach();
}

ZQCBool ZQCMediaTargetBinding::Watch()
{
    if (m_Media != nullptr && !m_Watching)
        m_Watching = m_Media->SetModal(this);
    return m_Watching;
}

ZQCBool ZQCMediaTargetBinding::Unwatch()
{
    if (m_Media != nullptr && m_Watching)
        m_Watching = !m_Media->ClearModal(this);
    return !m_Watching;
}

ZQCBool ZQCMediaTargetBinding::Attach(ZQCAction* action)
{
    if (action == nullptr)
        return false;
    m_Action = action;
    m_Media = action->GetMedia();
    if (m_Media != nullptr && !m_Media->IsPlaying())
        return Watch();
    return false;
}

ZQCBool ZQCMediaTargetBinding::AttachAndPlay(ZQCAction* action)
{
    if (!Attach(action))
        return false;
    // The play may show a box, whose loop runs handlers that delete the action, and this binding
    // with it.
    Call call { true, m_Calls };
    m_Calls = &call;
    const ZQCBool played = m_Media->Play(action);
    if (!call.alive)
        return played;
    m_Calls = call.outer;
    // A play that did not start, or is over as it starts, gets no notice: the binding stops
    // watching at once, as at the end of any play, so no other device's notice reaches it.
    if (m_Media == nullptr || !m_Media->IsPlaying())
        (void)Unwatch();
    return played;
}

ZQCBool ZQCMediaTargetBinding::Continue(const ZQCMessageInfo& message)
{
    if (m_Media != nullptr && m_Watching)
        return m_Media->OnDeviceMessage(message, m_Action);
    return true;
}

ZQCBool ZQCMediaTargetBinding::Detach()
{
    (void)Unwatch();
    m_Action = nullptr;
    m_Media = nullptr;
    return true;
}

void ZQCMediaTargetBinding::OnTimer(const ZQCMessageInfo& message)
{
    if (m_Media == nullptr || !m_Watching)
        return;
    // The resource stays while the binding works on it, even when an owner lets it go.
    zq::MediaBusy busy;
    Call call { true, m_Calls };
    m_Calls = &call;
    const auto leave = [&] {
        if (call.alive)
            m_Calls = call.outer;
    };
    const ZQCBool continued = Continue(message);
    if (!call.alive)
        return;
    if (m_Media != nullptr && continued && (!m_Media->IsAtEnd() || m_Media->IsPlaying())) {
        leave();
        return;
    }
    (void)Unwatch();
    if (m_Media != nullptr)
        (void)m_Media->NotifyOwnersDone();
    // An owner told may have deleted the action, and the binding with it, or detached it.
    if (!call.alive)
        return;
    leave();
    m_Media = nullptr;
    if (m_Action != nullptr)
        (void)m_Action->Complete();
}
