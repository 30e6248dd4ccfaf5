// The animation hotspot: its record, its actions and proxy, clicks, the animation's steps and the
// events at its end and rewinds.
#include "actions/ZQCAnimHotspot.h"

#include "actions/PicsActions.h"
#include "engine/DeferredFrees.h"
#include "engine/PageStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"

#include <utility>

namespace {

// The plain object in another page's panel that owns the play action there: the animation draws
// on that panel, and the rewinds it hears go to the hotspot.
class AnimProxy : public ZQCDisplayObject {
public:
    explicit AnimProxy(ZQCAnimHotspot& hotspot) : m_Hotspot(hotspot) { }
    ZQCBool OnMediaEnd() override { return m_Hotspot.OnMediaEnd(); }

private:
    ZQCAnimHotspot& m_Hotspot;
};

}

ZQCAnimHotspot::~ZQCAnimHotspot()
{
    Retire();
    m_PlayAction.reset();
    m_StopAction.reset();
    DropProxyIfGone();
    m_ProxyObject.reset();
}

void ZQCAnimHotspot::OnRetire()
{
    // A hotspot that goes while its held pass plays gives the refresh back, or the mouse would
    // stay dead; one that no longer plays (stopped with all media, or at a page change) leaves the
    // refresh to whoever stopped it.
    if (ZQCEngine* engine = GetEngine())
        if (engine->ClearModalObject(this) && m_HoldingPass)
            engine->RequestRefresh();
    // The proxy leaves its panel now, while its page is open; the page's end took it otherwise.
    if (m_ProxyObject != nullptr && ProxyPageOpen())
        m_ProxyObject->Retire();
    ZQCDisplayObject::OnRetire();
}

ZQCBool ZQCAnimHotspot::SetDefaults()
{
    if (!ZQCDisplayObject::SetDefaults())
        return false;
    m_CursorName = ZQCStringRef("hand");
    SetStyleBits(ResetResources);
    return true;
}

ZQCBool ZQCAnimHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    const bool read = reader.ReadField([&] {
        ReadStoreName(reader, m_AnimationName);
        reader.ReadInt16(m_TargetPanelId).ReadPoint(m_AnimPosition).ReadInt16(m_Mode);
        reader.ReadBool(m_Transparent).ReadBool(m_HoldRefresh).ReadInt16(m_MessageValue);
    });
    if (!read)
        return false;
    m_BasePosition = m_AnimPosition;
    // On a child page the animation plays in the page below, which is known only once the page's
    // window is made: its setup waits for the page's opening then.
    return TestStyle(LoadOnDemand) || PlaysBelowUnmadePage() || Prepare();
}

bool ZQCAnimHotspot::PlaysBelowUnmadePage() const
{
    ZQCPageContents* contents = m_Owner != nullptr ? m_Owner->GetPageContents() : nullptr;
    return contents != nullptr && contents->GetPageKind() == zq::page::CHILD_PAGE && !TestStyle(PlayInChild) && m_Owner->GetWindow() == nullptr;
}

bool ZQCAnimHotspot::ProxyPageOpen() const
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->FindOpenPageByWindow(m_ProxyWindow) != nullptr;
}

void ZQCAnimHotspot::DropProxyIfGone()
{
    if (m_ProxyObject == nullptr)
        return;
    if (ProxyPageOpen())
        return;
    // The proxy's panel went with its page: nothing of it is touched, and everything that drew
    // there is made again by the next Prepare.
    DiscardAction(std::move(m_PlayAction));
    DiscardAction(std::move(m_StopAction));
    m_ProxyObject->Attach(nullptr, zq::obj::NULL_OBJ);
    m_ProxyObject.reset();
    m_ProxyWindow = nullptr;
    m_NeedsSetup = true;
}

ZQCBool ZQCAnimHotspot::Prepare()
{
    ZQCEngine* engine = GetEngine();
    DropProxyIfGone();
    if (!m_NeedsSetup) {
        m_PlayAction->SetPosition(m_AnimPosition.m_X, m_AnimPosition.m_Y);
        if (ZQCMedia* media = m_PlayAction->GetMedia())
            if (!media->Open(m_PlayAction.get()))
                return false;
    } else {
        ZQCEventObject* owner = this;
        std::unique_ptr<ZQCDisplayObject> proxy;
        HWND proxyWindow = nullptr;
        ZQCPageContents* contents = m_Owner != nullptr ? m_Owner->GetPageContents() : nullptr;
        if (contents != nullptr && contents->GetPageKind() == zq::page::CHILD_PAGE && !TestStyle(PlayInChild)) {
            ZQCPage* page = m_Owner->GetWindow();
            zq::PageWindowBase* ownerWindow = page != nullptr ? page->GetOwner() : nullptr;
            auto* ownerPage = engine != nullptr && engine->ContainsPage(ownerWindow) ? dynamic_cast<ZQCPage*>(ownerWindow) : nullptr;
            ZQCPanel* target = ownerPage != nullptr ? ownerPage->FindPanel(m_TargetPanelId) : nullptr;
            if (target == nullptr)
                return false;
            proxy = zq::MakeNoThrow<AnimProxy>(*this);
            if (proxy == nullptr)
                return false;
            proxy->Attach(target, zq::obj::NULL_OBJ);
            proxyWindow = ownerPage->GetHwnd();
            owner = proxy.get();
        }
        std::unique_ptr<ZQCPicsAction> play = zq::MakeNoThrow<ZQCPicsAction>();
        if (play == nullptr)
            return false;
        if (m_Transparent)
            play->SetTransparent(true);
        // Transparent frames lie over what the screen shows, not over a repaint of the panel.
        play->SetWithoutHost(true);
        if (!play->SetParameters(m_AnimationName, -1, -1, true, 0, false, owner, m_AnimPosition.m_X, m_AnimPosition.m_Y))
            return false;
        std::unique_ptr<ZQCStopPicsAction> stop = zq::MakeNoThrow<ZQCStopPicsAction>();
        if (stop == nullptr || (play->GetMedia() != nullptr && !stop->SetTarget(m_AnimationName, this)))
            return false;
        m_PlayAction = std::move(play);
        m_StopAction = std::move(stop);
        m_ProxyObject = std::move(proxy);
        m_ProxyWindow = proxyWindow;
        m_NeedsSetup = false;
    }
    if (m_HoldRefresh && engine != nullptr)
        engine->SuspendRefresh();
    return true;
}

void ZQCAnimHotspot::FireWithKind(ZQCTypeId event)
{
    FireEvent(event, static_cast<std::int16_t>(GetKind().Get()));
}

void ZQCAnimHotspot::ResumeRefresh(bool suspendedHere)
{
    if (!suspendedHere)
        return;
    if (ZQCEngine* engine = GetEngine())
        engine->RequestRefresh();
}

bool ZQCAnimHotspot::Restart()
{
    ZQCMedia* media = m_PlayAction->GetMedia();
    zq::DispatchScope dispatch;
    m_Restarting = true;
    media->SetOwner(m_PlayAction.get());
    if (!media->IsAtStart())
        (void)media->Rewind(0);
    // The rewind told the hotspot, whose handlers may have ended it or its animation.
    if (IsDead())
        return false;
    m_Restarting = false;
    return m_PlayAction != nullptr && m_PlayAction->GetMedia() == media && m_PlayAction->Execute();
}

ZQCBool ZQCAnimHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    zq::DispatchScope dispatch;
    if (m_Mode == kLoopMode) {
        if (TestStyle(ResetResources))
            (void)StopAllMedia(false);
        if (!IsDead())
            FireWithKind(zq::evt::on_click);
        return true;
    }
    const bool stopped = TestStyle(ResetResources) && StopAllMedia(false);
    if (IsDead())
        return true;
    ZQCEngine* engine = GetEngine();
    const bool suspendedHere = m_HoldRefresh && engine != nullptr && !engine->IsRefreshSuspended();
    if (m_HoldRefresh && engine != nullptr)
        engine->SuspendRefresh();
    DropProxyIfGone();
    if (flag || stopped) {
        if (TestStyle(LoadOnDemand) && m_PlayAction != nullptr)
            if (ZQCMedia* media = m_PlayAction->GetMedia())
                (void)media->Stop();
        if (!TestStyle(AlwaysActive)) {
            ResumeRefresh(suspendedHere);
            return true;
        }
    }
    // A hotspot whose setup still waits (its page was being read, or the page it played in went)
    // is set up now.
    if ((TestStyle(LoadOnDemand) || m_NeedsSetup) && !Prepare()) {
        ResumeRefresh(suspendedHere);
        return false;
    }
    ZQCMedia* media = m_PlayAction != nullptr ? m_PlayAction->GetMedia() : nullptr;
    bool started = false;
    if (media != nullptr && !media->IsPlaying() && m_Rect.Contains(point)) {
        started = Restart();
        if (IsDead()) {
            // A handler of the rewind ended the hotspot: the refresh it held goes back all the same.
            if (suspendedHere && engine != nullptr)
                engine->RequestRefresh();
            return true;
        }
        if (started) {
            m_HoldingPass = static_cast<bool>(m_HoldRefresh);
            if (engine != nullptr)
                (void)engine->SetModalObject(this);
        } else if (m_PlayAction != nullptr && m_PlayAction->GetMedia() != nullptr) {
            if (TestStyle(AutoRewind))
                (void)m_PlayAction->GetMedia()->Rewind(0);
            else if (TestStyle(LoadOnDemand))
                (void)m_PlayAction->GetMedia()->Stop();
            if (IsDead())
                return true;
        }
    }
    if (!started)
        ResumeRefresh(suspendedHere);
    else if (m_HoldRefresh && engine != nullptr)
        engine->SuspendRefresh();
    return true;
}

void ZQCAnimHotspot::OnTimer(const ZQCMessageInfo& message)
{
    DropProxyIfGone();
    ZQCMedia* media = m_PlayAction != nullptr ? m_PlayAction->GetMedia() : nullptr;
    if (media == nullptr)
        return;
    ZQCEngine* engine = GetEngine();
    media->SetOwner(m_PlayAction.get());
    if (m_HoldingPass && engine != nullptr)
        engine->SuspendRefresh();
    (void)m_PlayAction->ContinueMedia(reinterpret_cast<std::intptr_t>(&message));
    if (!media->IsAtEnd())
        return;
    zq::DispatchScope dispatch;
    // The rewinds below run handlers that may end the hotspot: a held refresh is given back then
    // through the engine, which outlives it.
    const bool hold = static_cast<bool>(m_HoldRefresh);
    if (m_Mode == kLoopMode) {
        const bool holding = m_HoldingPass;
        m_HoldingPass = false;
        if (Restart()) {
            // The loop plays on with the mouse given back after its first pass.
            if (holding && engine != nullptr)
                engine->RequestRefresh();
            return;
        }
        if (IsDead()) {
            if (holding && engine != nullptr)
                engine->RequestRefresh();
            return;
        }
        m_HoldingPass = holding;
    }
    if (ZQCEngine* now = GetEngine())
        (void)now->ClearModalObject(this);
    media = m_PlayAction != nullptr ? m_PlayAction->GetMedia() : nullptr;
    if (media != nullptr && TestStyle(AutoRewind))
        (void)media->Rewind(0);
    else if (media != nullptr && TestStyle(LoadOnDemand))
        (void)media->Stop();
    if (IsDead()) {
        if (hold && engine != nullptr)
            engine->RequestRefresh();
        return;
    }
    if (m_HoldRefresh) {
        m_HoldingPass = false;
        if (ZQCEngine* now = GetEngine())
            now->RequestRefresh();
    }
    FireWithKind(zq::evt::on_finish);
}

ZQCBool ZQCAnimHotspot::OnMediaEnd()
{
    ZQCBool answer = true;
    if (TestStyle(LoadOnDemand) && !m_Restarting && m_PlayAction != nullptr)
        if (ZQCMedia* media = m_PlayAction->GetMedia())
            answer = media->Stop();
    FireWithKind(zq::evt::on_pics_rewind);
    return answer;
}

ZQCBool ZQCAnimHotspot::OnPageOpened()
{
    ZQCEngine* engine = GetEngine();
    const bool suspendedHere = m_HoldRefresh && engine != nullptr && !engine->IsRefreshSuspended();
    // A setup that waited for the page's window; the refresh it holds goes back unless a play
    // follows.
    if (m_NeedsSetup && !TestStyle(LoadOnDemand)) {
        const bool prepared = static_cast<bool>(Prepare());
        if (!prepared || !TestStyle(AutoPlay))
            ResumeRefresh(suspendedHere);
        if (!prepared)
            return false;
    }
    if (!TestStyle(AutoPlay))
        return true;
    if (TestStyle(LoadOnDemand) && !Prepare()) {
        ResumeRefresh(suspendedHere);
        return false;
    }
    if (m_PlayAction == nullptr || m_PlayAction->GetMedia() == nullptr) {
        ResumeRefresh(suspendedHere);
        return true;
    }
    zq::DispatchScope dispatch;
    const ZQCBool started = m_PlayAction->Execute();
    if (IsDead())
        return true;
    if (started && engine != nullptr) {
        m_HoldingPass = static_cast<bool>(m_HoldRefresh);
        (void)engine->SetModalObject(this);
    } else {
        ResumeRefresh(suspendedHere);
    }
    return true;
}

ZQCBool ZQCAnimHotspot::OnMessage(int value)
{
    if (value == m_MessageValue)
        (void)OnMouseUp(m_Rect.TopLeft(), false);
    return true;
}

void ZQCAnimHotspot::MoveRelative(const ZQCPoint& offset)
{
    if (!TestStyle(FixedPosition))
        return;
    ZQCDisplayObject::MoveRelative(offset);
    m_AnimPosition = ZQCPoint(m_BasePosition.m_X + offset.m_X, m_BasePosition.m_Y + offset.m_Y);
}

ZQCBool ZQCConsoleAnimHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCAnimHotspot::ReadFromStore(reader, owner, kind))
        return false;
    // A record cut short in its rectangle is refused, so that its panel does not read on from
    // the middle of it.
    return reader.ReadField([&] { reader.ReadRect(m_ConsoleRect); });
}

void ZQCConsoleAnimHotspot::OnTimer(const ZQCMessageInfo& message)
{
    DropProxyIfGone();
    // Looked up afresh after each call that tells the hotspot's handlers, which may end the
    // hotspot's animation.
    const auto playMedia = [this] { return GetPlayAction() != nullptr ? GetPlayAction()->GetMedia() : nullptr; };
    ZQCMedia* media = playMedia();
    if (media == nullptr)
        return;
    media->SetOwner(GetPlayAction());
    (void)GetPlayAction()->ContinueMedia(reinterpret_cast<std::intptr_t>(&message));
    if (!media->IsAtEnd())
        return;
    // The console's animation plays once per start, whatever the mode asks for.
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr)
        (void)engine->ClearModalObject(this);
    // The rewind and the stop tell the hotspot's handlers, which may end the hotspot; a refresh
    // the click held goes back through the engine, which outlives it.
    const bool held = EndHeldPass();
    zq::DispatchScope dispatch;
    if (TestStyle(AutoRewind))
        if (ZQCMedia* now = playMedia())
            (void)now->Rewind(0);
    if (!IsDead() && TestStyle(LoadOnDemand))
        if (ZQCMedia* now = playMedia())
            (void)now->Stop();
    if (held && engine != nullptr)
        engine->RequestRefresh();
    if (!IsDead())
        FireWithKind(zq::evt::on_finish);
}
