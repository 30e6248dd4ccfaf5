// The video player controls: their records, pictures and layouts, the video actions they make,
// the tick that follows the video, and the VideoControl's own release.
#include "actions/ZQCVideoControl.h"

#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "actions/VideoActions.h"
#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/BitmapResources.h"
#include "graphics/Dib.h"
#include "media/MediaList.h"
#include "media/ZQCVideoMedia.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// The extra buttons' pictures: 513 + 2n for a picture-only button, 514 + 2n for the others.
constexpr int kPictureButtonBase = 513;
// The bases count from n = 1, so the first button shows picture 515 or 516 and the third 519 or
// 520. Pictures 513 and 514 themselves belong to the wide layout.
constexpr int kActionButtonBase = 514;
constexpr std::int32_t kPlayButton = 0;
constexpr std::int32_t kPictureButton = 1;
constexpr std::int32_t kPageButton = 2;
constexpr std::int32_t kWideLayout = 1;

ZQCRect PictureRect(const ZQCDibBitmap& picture, const ZQCPoint& at)
{
    return ZQCRect(at.m_X, at.m_Y, at.m_X + GetBitmapWidth(picture), at.m_Y + GetBitmapHeight(picture));
}

// A position of (0, 0) stands for "none given": both Open methods then put the default in its
// place. A part whose default is elsewhere therefore cannot be placed at exactly (0, 0) by its
// record.
bool IsZero(const ZQCPoint& point)
{
    return point.m_X == 0 && point.m_Y == 0;
}

// The member is emptied after its bitmap is deleted, so a second call finds it null and does not
// delete the same handle twice.
void FreePicture(ZQCDibBitmap& picture)
{
    if (!picture.IsNull())
        DeleteObject(picture.m_Bitmap);
    picture = ZQCDibBitmap();
}

}

// The player.

ZQCVideoPlayerControl::ZQCVideoPlayerControl()
{
    m_CursorName = ZQCStringRef("Hand");
}

// The old picture goes before the new one is looked for, so after a failed load the member no
// longer holds the earlier bitmap.
bool ZQCVideoPlayerControl::LoadPicture(ZQCDibBitmap& member, unsigned id)
{
    FreePicture(member);
    member = LoadBitmapResourceEx(static_cast<int>(id), true);
    return member.m_Bitmap != nullptr;
}

std::int32_t ZQCVideoPlayerControl::GetPanelId() const
{
    return m_Owner != nullptr ? m_Owner->GetDefinitionId() : 0;
}

// The action is marked done before it is given up, so a play still under way ends first.
// m_VideoAction names the same object and has to be cleared with it. m_VideoResource is left alone
// because ZQCVideoControlBase::OnRetire still needs it to hide the window.
void ZQCVideoPlayerControl::DropPlayAction()
{
    if (m_PlayAction != nullptr && !m_PlayAction->IsDone())
        m_PlayAction->SetDone(true);
    DiscardAction(std::move(m_PlayAction));
    m_VideoAction = nullptr;
}

// The old action ends before the new one is looked at. The resource, the length and m_VideoAction
// are all taken before the move, which leaves the argument null. A null action gives no resource
// and a length of 0.
void ZQCVideoPlayerControl::ReplacePlayAction(std::unique_ptr<ZQCVideoAction> action)
{
    DropPlayAction();
    m_VideoResource = action != nullptr ? action->GetVideo() : nullptr;
    m_VideoLength = m_VideoResource != nullptr ? m_VideoResource->GetLength() : 0;
    m_VideoAction = action.get();
    m_PlayAction = std::move(action);
}

void ZQCVideoPlayerControl::ReleaseActions()
{
    DropPlayAction();
    DiscardAction(std::move(m_StopAction));
    DiscardAction(std::move(m_RewindAction));
    // These two name the objects just given up. The resource is forgotten here as well, since the
    // stop and seek actions that kept it alive are gone.
    m_VideoStopAction = m_VideoSeekAction = nullptr;
    m_VideoResource = nullptr;
    m_VideoLength = 0;
}

ZQCBool ZQCVideoPlayerControl::Open()
{
    (void)StopTimer();
    ReleaseActions();
    // The size is noted before m_Rect takes the background's size further down; the default
    // positions of the first part and the bar are measured from it.
    m_OpenWidth = m_Rect.Width();
    m_OpenHeight = m_Rect.Height();
    // A missing background draws nothing; every other part is needed.
    LoadPicture(m_BackgroundImage, zq::ids::PlayerBackgroundBitmap);
    if (!LoadPicture(m_BarImage, zq::ids::PlayerBarBitmap) || !LoadPicture(m_PlayImage, zq::ids::PlayerPlayBitmap) || !LoadPicture(m_PauseImage, zq::ids::PlayerPauseBitmap)
        || !LoadPicture(m_StopImage, zq::ids::PlayerRewindBitmap) || !LoadPicture(m_PlayExtraImage1, zq::ids::PlayerSpareBitmap)
        || !LoadPicture(m_StopIdleImage, zq::ids::PlayerRewindAtStartBitmap))
        return false;

    // The new actions stay in locals until all three exist and have accepted their parameters. An
    // early return then deletes them and leaves the members empty, as ReleaseActions left them.
    std::unique_ptr<ZQCVideoAction> play = zq::MakeNoThrow<ZQCVideoAction>();
    std::unique_ptr<ZQCStopVideoAction> stop = zq::MakeNoThrow<ZQCStopVideoAction>();
    std::unique_ptr<ZQCSeekVideoAction> seek = zq::MakeNoThrow<ZQCSeekVideoAction>();
    if (play == nullptr || stop == nullptr || seek == nullptr)
        return false;
    play->ClearBlockingIfIdle();
    stop->ClearBlockingIfIdle();
    seek->ClearBlockingIfIdle();
    // A target or panel id of 0 finds no video.
    if (!play->SetParameters(m_MediaName, -1, -1, false, 1, false, this, m_TargetObjectId, GetPanelId())
        || !stop->SetParameters(m_MediaName, this) || !seek->SetParameters(m_MediaName, 0, this))
        return false;

    ReplacePlayAction(std::move(play));
    // The plain pointers are taken before the moves, after which the locals are null.
    m_VideoStopAction = stop.get();
    m_StopAction = std::move(stop);
    m_VideoSeekAction = seek.get();
    m_RewindAction = std::move(seek);

    // The top left corner stays where the record put it; the part positions are relative to it.
    m_Rect = PictureRect(m_BackgroundImage, m_Rect.TopLeft());
    if (IsZero(m_PlayPosition))
        m_PlayPosition = GetPart1Position();
    if (IsZero(m_StopPosition))
        m_StopPosition = GetPart2Position();
    if (IsZero(m_BarPosition))
        m_BarPosition = GetPart3Position();
    // This call is virtual: in a slider it reaches the slider's LayoutParts before the extra
    // buttons have their pictures, which is why the slider's Open lays out again at its end.
    LayoutParts();
    return true;
}

// Both rectangles are relative to the control's top left corner, so points in panel coordinates
// must have m_Rect's corner subtracted before they are compared. Call this again after a change of
// picture or position.
void ZQCVideoPlayerControl::LayoutParts()
{
    m_PlayRect = PictureRect(m_PlayImage, m_PlayPosition);
    m_StopRect = PictureRect(m_StopImage, m_StopPosition);
}

ZQCBool ZQCVideoPlayerControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCControl::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_TargetObjectId).ReadInt16(m_PlayMessage); });
}

// With an open width of 300 and a play picture 20 wide, x is 280. A picture wider than the control
// gives 0 rather than a negative x.
ZQCPoint ZQCVideoPlayerControl::GetPart1Position()
{
    return ZQCPoint(static_cast<std::int16_t>(std::max(m_OpenWidth - GetBitmapWidth(m_PlayImage), 0)), 0);
}

// Half of the space left over goes before the bar: a width of 300 and a bar of 200 give x = 50. A
// bar larger than the control starts at 0.
ZQCPoint ZQCVideoPlayerControl::GetPart3Position()
{
    return ZQCPoint(static_cast<std::int16_t>(std::max(m_OpenWidth - GetBitmapWidth(m_BarImage), 0) / 2),
        static_cast<std::int16_t>(std::max(m_OpenHeight - GetBitmapHeight(m_BarImage), 0) / 2));
}

// The slots are searched for this control first, so a second start answers true without taking
// another slot. False means there is no engine or it gave no timer.
ZQCBool ZQCVideoPlayerControl::StartTimer()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    for (std::int32_t slot = 0; slot < ZQCEngine::kTimerSlots; ++slot)
        if (engine->Timers().OwnerOf(slot) == this)
            return true;
    return engine->AddTimer(this, nullptr, 0);
}

ZQCBool ZQCVideoPlayerControl::StopTimer()
{
    ZQCEngine* engine = GetEngine();
    ZQCBool stopped = false;
    // The engine is asked again until it reports that it stopped nothing, so a control that
    // somehow holds several slots gives them all up.
    if (engine != nullptr)
        while (engine->KillTimerOf(this, -1))
            stopped = true;
    return stopped;
}

ZQCBool ZQCVideoPlayerControl::IsMediaPlaying()
{
    return m_VideoResource != nullptr && m_VideoResource->IsPlaying();
}

ZQCBool ZQCVideoPlayerControl::OnMediaEnd()
{
    (void)StopTimer();
    return ZQCControl::OnMediaEnd();
}

// The release is made up at the corner of the first part, moved from control to panel coordinates
// because OnMouseUp takes the latter: a part at (17, 0) in a control at (100, 50) gives (117, 50).
// Other messages, or a missing play action, are answered with true and change nothing.
// ZQCVideoControlBase replaces this with a direct queueing.
ZQCBool ZQCVideoPlayerControl::OnMessage(int value)
{
    if (value != m_PlayMessage || m_PlayAction == nullptr)
        return true;
    m_PlayAction->SetBlockingIfIdle();
    (void)OnMouseUp(ZQCPoint(static_cast<std::int16_t>(m_PlayPosition.m_X + m_Rect.m_Left), static_cast<std::int16_t>(m_PlayPosition.m_Y + m_Rect.m_Top)),
        false);
    return true;
}

// The action carries the same m_PlayMessage that OnMessage compares with. Null when it cannot be
// allocated or refuses its parameters.
std::unique_ptr<ZQCAction> ZQCVideoPlayerControl::CreateReplayAction()
{
    std::unique_ptr<ZQCObjectMessageAction> action = zq::MakeNoThrow<ZQCObjectMessageAction>();
    if (action == nullptr || !action->SetParameters(GetMessageId(), m_PlayMessage, nullptr))
        return nullptr;
    return action;
}

// The slider.

ZQCVideoSliderControl::~ZQCVideoSliderControl()
{
    ReleaseButtons();
}

// Kind, value and position are kept, since they come from the record and a later Open builds the
// buttons from them again.
void ZQCVideoSliderControl::ReleaseButtons()
{
    for (ExtraButton& button : m_Buttons) {
        FreePicture(button.m_ButtonPicture);
        DiscardAction(std::move(button.m_ButtonAction));
    }
}

ZQCBool ZQCVideoSliderControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCVideoPlayerControl::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] {
        reader.ReadInt16(m_VideoMode);
        for (ExtraButton& button : m_Buttons) {
            // The kind must be read before the rest because it decides the length of the entry:
            // kind 2 has a page number between kind and position. All three entries are in the
            // record, and a position follows even for kind 3, so skipping one would shift
            // everything read after it.
            reader.ReadInt16(button.m_ButtonKind);
            if (button.m_ButtonKind == kPageButton)
                reader.ReadLong(button.m_ButtonValue);
            reader.ReadPoint(button.m_ButtonPosition);
        }
    });
}

ZQCBool ZQCVideoSliderControl::Open()
{
    ReleaseButtons();
    if (!ZQCVideoPlayerControl::Open())
        return false;
    for (std::size_t index = 0; index < m_Buttons.size(); ++index) {
        ExtraButton& button = m_Buttons[index];
        if (button.m_ButtonKind == kNoButton)
            continue;
        // The index counts from zero and the picture numbers from one: index 0 gives offset 2,
        // hence picture 515 for kind 1 and 516 for other kinds; index 2 gives 6, hence 519 or 520.
        const int offset = 2 * static_cast<int>(index + 1);
        const unsigned picture = static_cast<unsigned>((button.m_ButtonKind == kPictureButton ? kPictureButtonBase : kActionButtonBase) + offset);
        // The program has no pictures for extra buttons of its own: a button without one is none.
        if (!LoadPicture(button.m_ButtonPicture, picture)) {
            // The change of kind lasts: a second Open passes over this button without trying its
            // picture again.
            button.m_ButtonKind = kNoButton;
            continue;
        }
        if (button.m_ButtonKind == kPageButton) {
            std::unique_ptr<ZQCOpenPageAction> open = zq::MakeNoThrow<ZQCOpenPageAction>();
            if (open == nullptr)
                return false;
            if (!open->SetParameters(button.m_ButtonValue, 0, this))
                return false;
            button.m_ButtonAction = std::move(open);
        } else if (button.m_ButtonKind == kPlayButton) {
            std::unique_ptr<ZQCTargetVideoAction> target = zq::MakeNoThrow<ZQCTargetVideoAction>();
            if (target == nullptr)
                return false;
            // Without a video of the name the button stays, and its play does nothing.
            (void)target->SetParameters(m_MediaName, -1, -1, false, 1, false, this, m_TargetObjectId, GetPanelId(), 1, true);
            button.m_ButtonAction = std::move(target);
        }
    }
    // Mode 1 keeps the play action the player's Open has just made. For other modes that action is
    // replaced through ReplacePlayAction, so the resource and its length follow the new one.
    if (m_VideoMode != 1) {
        std::unique_ptr<ZQCTargetVideoAction> target = zq::MakeNoThrow<ZQCTargetVideoAction>();
        if (target == nullptr)
            return false;
        target->ClearBlockingIfIdle();
        // Without a video of the name the control stays, and its play does nothing.
        (void)target->SetParameters(m_MediaName, -1, -1, false, 1, false, this, m_TargetObjectId, GetPanelId(), m_VideoMode, false);
        ReplacePlayAction(std::move(target));
    }
    // The defaults come from virtual methods, so a derived kind can place its buttons elsewhere.
    const ZQCPoint defaults[] = { GetButton1Position(), GetButton2Position(), GetButton3Position() };
    for (std::size_t index = 0; index < m_Buttons.size(); ++index)
        if (IsZero(m_Buttons[index].m_ButtonPosition))
            m_Buttons[index].m_ButtonPosition = defaults[index];
    // The button pictures and default positions are known only now; the layout made during the
    // player's Open lacked them.
    LayoutParts();
    return true;
}

void ZQCVideoSliderControl::LayoutParts()
{
    for (ExtraButton& button : m_Buttons)
        button.m_ButtonRect = button.m_ButtonKind == kNoButton ? ZQCRect() : PictureRect(button.m_ButtonPicture, button.m_ButtonPosition);
    ZQCVideoPlayerControl::LayoutParts();
}

// Button rectangles are relative to the control: with the control at (100, 50), a release at (330,
// 55) is tested as (230, 5), which is 3 pixels into a first button at its default (227, 0). A
// picture-only button is passed over rather than ending the search, so a playing or page button
// beneath it is still found, and otherwise the release goes to the control.
ZQCVideoSliderControl::ExtraButton* ZQCVideoSliderControl::FindActiveButton(const ZQCPoint& point)
{
    const ZQCPoint inside(static_cast<std::int16_t>(point.m_X - m_Rect.m_Left), static_cast<std::int16_t>(point.m_Y - m_Rect.m_Top));
    for (ExtraButton& button : m_Buttons) {
        if (button.m_ButtonKind == kNoButton || !button.m_ButtonRect.Contains(inside))
            continue;
        if (button.m_ButtonKind == kPlayButton || button.m_ButtonKind == kPageButton)
            return &button;
    }
    return nullptr;
}

ZQCBool ZQCVideoSliderControl::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    if (!IsVisible())
        return true;
    ExtraButton* button = FindActiveButton(point);
    if (button == nullptr || button->m_ButtonAction == nullptr)
        return ZQCVideoPlayerControl::OnMouseUp(point, flag);
    const std::size_t index = static_cast<std::size_t>(button - m_Buttons.data());
    zq::DispatchScope dispatch;
    (void)StopAllMedia(false);
    // Stopping the media may end this control, so nothing of it may be used before this test. The
    // action is fetched from its button only afterwards, not held across the call.
    if (IsDead())
        return true;
    ZQCAction* action = m_Buttons[index].m_ButtonAction.get();
    // An extra button shows no state of its own: a play the queue cannot take (told as low
    // memory) is simply not played.
    if (action->AddPreBinding(this))
        (void)action->Queue(false);
    return true;
}

ZQCBool ZQCVideoSliderControl::OnMouseMove(const ZQCPoint& point)
{
    if (!IsVisible())
        return true;
    if (FindActiveButton(point) == nullptr)
        return ZQCVideoPlayerControl::OnMouseMove(point);
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(m_CursorName);
    return true;
}

ZQCBool ZQCVideoSliderControl::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!IsVisible())
        return true;
    if (!ZQCVideoPlayerControl::Paint(slate, update))
        return false;
    for (const ExtraButton& button : m_Buttons) {
        if (button.m_ButtonKind == kNoButton)
            continue;
        // A copy is moved to panel coordinates; the stored rectangle must stay relative to the
        // control for FindActiveButton.
        ZQCRect at = button.m_ButtonRect;
        at.Offset(m_Rect.m_Left, m_Rect.m_Top);
        (void)DrawImage(slate, &at, button.m_ButtonPicture, false);
    }
    return true;
}

// The control base.

ZQCVideoControlBase::~ZQCVideoControlBase()
{
    // Called here as well as in the derived destructor because a virtual call made from a
    // destructor does not reach overrides of classes already destroyed, nor may it wait for the
    // base, where this OnRetire would no longer be reached.
    Retire();
}

void ZQCVideoControlBase::OnRetire()
{
    // The window is hidden before the base retires, while the resource is still known.
    if (m_VideoResource != nullptr)
        (void)m_VideoResource->HideWindow();
    ZQCVideoSliderControl::OnRetire();
}

ZQCBool ZQCVideoControlBase::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCVideoSliderControl::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_Layout); });
}

ZQCBool ZQCVideoControlBase::Open()
{
    if (!ZQCVideoSliderControl::Open())
        return false;
    // The player's Open has loaded the upright pictures by now, and LoadPicture frees them as it
    // puts the wide ones in. The part positions already suit the wide layout, since the virtual
    // position methods look at m_Layout, which must therefore be read before Open. The control's
    // size has to be taken again from the new background.
    if (m_Layout == kWideLayout) {
        LoadPicture(m_BackgroundImage, zq::ids::WidePlayerBackgroundBitmap);
        LoadPicture(m_BarImage, zq::ids::WidePlayerBarBitmap);
        LayoutParts();
        m_Rect = PictureRect(m_BackgroundImage, m_Rect.TopLeft());
    }
    return true;
}

// Layout values other than 1 count as upright.
ZQCPoint ZQCVideoControlBase::GetPart1Position()
{
    return m_Layout == kWideLayout ? ZQCPoint(53, 0) : ZQCPoint(17, 0);
}

ZQCPoint ZQCVideoControlBase::GetPart2Position()
{
    return ZQCPoint(0, 0);
}

ZQCPoint ZQCVideoControlBase::GetPart3Position()
{
    return m_Layout == kWideLayout ? ZQCPoint(22, 8) : ZQCPoint(4, 21);
}

// Unlike the player's version this does not imitate a release, so the message asks for a play and
// does not pause one that is running.
ZQCBool ZQCVideoControlBase::OnMessage(int value)
{
    if (value == m_PlayMessage && m_PlayAction != nullptr)
        QueuePlayAction();
    return true;
}

// The VideoControl kind.

ZQCVideoControl::~ZQCVideoControl()
{
    Retire();
}

void ZQCVideoControl::OnRetire()
{
    // The bases find no play action; the resource stays known to hide its window.
    DropPlayAction();
    ZQCVideoControlBase::OnRetire();
}

ZQCBool ZQCVideoControl::Open()
{
    SetStyleBits(AlwaysActive);
    if (!ZQCVideoControlBase::Open())
        return false;
    // The action made by the player's or the slider's Open gives way to this kind's own, whatever
    // the video mode. It goes before the allocation, so a failure there leaves the control without
    // a play action.
    DropPlayAction();
    std::unique_ptr<ZQCPlayVideoAction> play = zq::MakeNoThrow<ZQCPlayVideoAction>();
    if (play == nullptr)
        return false;
    play->ClearBlockingIfIdle();
    // Without a video of the name the control stays, and its play does nothing.
    (void)play->SetParameters(m_MediaName, -1, -1, false, 1, false, this, m_TargetObjectId, GetPanelId());
    ReplacePlayAction(std::move(play));
    return true;
}

ZQCBool ZQCVideoControl::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    if (m_VideoAction == nullptr)
        return ZQCDisplayObject::OnMouseUp(point, flag);
    // Every action below may run handlers that end the control, its actions and its video.
    zq::DispatchScope dispatch;
    ZQCAction* play = m_VideoAction;
    // Position and length are read once, before anything is stopped or started, so the tests below
    // judge the same moment.
    m_Position = play->GetPosition();
    const std::int32_t length = play->GetLength();
    const ZQCPoint inside(static_cast<std::int16_t>(point.m_X - m_Rect.m_Left), static_cast<std::int16_t>(point.m_Y - m_Rect.m_Top));
    ZQCBool answer = true;
    bool repaint = false;
    // For a length of 2000: running at 500 pauses, paused at 500 resumes, stopped at 2000 does
    // nothing, and stopped at 0 starts. The order matters, as a paused video must be resumed
    // before the test for the end or the start is reached.
    if (m_PlayRect.Contains(inside)) {
        if (play->IsRunning() && m_Position < length) {
            (void)StopTimer();
            // The stop action does the pausing; the play action is not marked done here, unlike in
            // the rewind below.
            answer = m_VideoStopAction != nullptr && m_VideoStopAction->Execute();
            // A control ended by the action's handlers must return at once, before m_Playing is
            // written or a repaint is asked for. The same test follows the other actions below.
            if (IsDead())
                return answer;
            m_Playing = false;
            repaint = true;
        } else if (play->IsPaused()) {
            (void)StartTimer();
            answer = play->Resume();
            if (IsDead())
                return answer;
            m_Playing = true;
            repaint = true;
        } else if (m_Position == length) {
            // At the end, or when neither can be read: only the second part rewinds.
        } else {
            // Other playing media are not stopped first. A play the control could not follow, or
            // the queue could not take, leaves it stopped.
            answer = play->AddPreBinding(this) && play->Fire();
            if (IsDead())
                return answer;
            if (answer)
                m_Playing = true;
            repaint = true;
        }
    } else if (m_StopRect.Contains(inside)) {
        // A video that is neither running nor paused and already stands at 0 needs no rewind: the
        // answer stays true and nothing is repainted.
        if (play->IsRunning() || play->IsPaused() || m_Position != 0) {
            (void)StopTimer();
            // The play is ended before the seek, so the rewind does not act on a play still in
            // progress. The seek action was given position 0 in the player's Open.
            play->SetDone(true);
            if (IsDead())
                return answer;
            answer = m_VideoSeekAction != nullptr && m_VideoSeekAction->Execute();
            if (IsDead())
                return answer;
            m_Playing = false;
            repaint = true;
        }
    }
    // After a change the repaint's answer replaces the action's, so a start that failed is not
    // told to the caller as false by this method itself; it shows in m_Playing staying unset.
    return repaint ? Repaint() : answer;
}
