// The modal animation runner's loop and its steps.
#include "actions/ZQCDragTracker.h"

#include "actions/PicsActions.h"
#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr UINT kLastMessage = 0xFFFFFFFF;

// The messages the program posts to itself that the loop keeps for afterwards.
bool IsKeptForLater(UINT message)
{
    return message == WM_QUIT || message == WM_USER || message == WM_USER + 1;
}

}

ZQCDragTracker::ZQCDragTracker() = default;

ZQCDragTracker::~ZQCDragTracker()
{
    if (ZQCEngine* engine = GetEngine())
        (void)engine->ClearModalObject(this);
}

ZQCBool ZQCDragTracker::Prepare(const ZQCStringRef& name, ZQCEventObject* owner)
{
    DiscardAction(std::move(m_Action));
    m_Action = zq::MakeNoThrow<ZQCPicsAction>();
    if (m_Action == nullptr)
        return false;
    m_Action->SetOwnerFolder(false);
    return m_Action->SetParameters(name, -1, -1, true, 0, false, owner, 0, 0);
}

void ZQCDragTracker::OnTimer(const ZQCMessageInfo& message)
{
    if (m_Action == nullptr) {
        m_Running = false;
        return;
    }
    (void)m_Action->ContinueMedia(reinterpret_cast<std::intptr_t>(&message));
    ZQCMedia* media = m_Action->GetMedia();
    if (media == nullptr) {
        m_Running = false;
        return;
    }
    if (media->IsAtEnd()) {
        if (ZQCEngine* engine = GetEngine())
            (void)engine->ClearModalObject(this);
        m_Running = false;
    }
}

bool ZQCDragTracker::KeepsTracking()
{
    if (!m_Running)
        return false;
    ZQCMedia* media = m_Action != nullptr ? m_Action->GetMedia() : nullptr;
    if (media != nullptr && (media->IsPlaying() || media->IsPaused()) && !IsOwnerClosed())
        return true;
    // Nothing can step the animation any more, or nothing is left to play it on: its end will not
    // be heard.
    if (ZQCEngine* engine = GetEngine())
        (void)engine->ClearModalObject(this);
    m_Running = false;
    return false;
}

bool ZQCDragTracker::IsOwnerClosed() const
{
    const ZQCEventObject* owner = m_Action != nullptr ? m_Action->GetOwner() : nullptr;
    return owner != nullptr && owner->IsDead();
}

ZQCBool ZQCDragTracker::Track()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || m_Action == nullptr || m_Action->GetMedia() == nullptr)
        return false;
    if (!m_Action->Execute())
        return false;
    (void)engine->SetModalObject(this);
    const bool suspended = !static_cast<bool>(engine->IsRefreshSuspended());
    if (suspended)
        engine->SuspendRefresh();
    m_Running = true;
    const HWND previousCapture = SetCapture(engine->GetMainWindow());

    // The loop is one dispatch: a step may run a handler that closes the page the animation
    // plays on, which stays whole until the loop has ended; the loop ends at the step that closed
    // it. What is left to do afterwards uses locals only.
    std::vector<MSG> kept;
    bool ownerClosed = false;
    {
        const zq::DispatchScope dispatch;
        while (KeepsTracking()) {
            MSG message;
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                WaitMessage();
                continue;
            }
            // A dropped paint stays due until the windows paint after the loop, so every peek
            // would answer it at once: wait for a message of another kind instead.
            if (message.message == WM_PAINT && GetMessageA(&message, nullptr, WM_PAINT + 1, kLastMessage) == -1)
                continue;
            if (message.message == MM_WOM_DONE) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            } else if (IsKeptForLater(message.message)) {
                kept.push_back(message);
            }
        }
        ownerClosed = IsOwnerClosed();
    }

    if (previousCapture != nullptr && IsWindow(previousCapture))
        SetCapture(previousCapture);
    else
        ReleaseCapture();
    for (const MSG& message : kept) {
        if (message.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(message.wParam));
        else
            PostMessageA(message.hwnd, message.message, message.wParam, message.lParam);
    }
    if (suspended)
        if (ZQCEngine* after = GetEngine())
            after->RequestRefresh();
    return !ownerClosed;
}
