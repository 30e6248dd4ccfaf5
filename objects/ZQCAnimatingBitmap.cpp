// The animating bitmap: its record, frames, timer groups, the blocking run with a sound, its
// message values and its mouse handling.
#include "objects/ZQCAnimatingBitmap.h"

#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "objects/ObjectsState.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Multimedia.h"

#include <algorithm>
#include <memory>

namespace {

// Intervals from 1 to this many milliseconds play in one blocking run.
constexpr std::int32_t kFastestSlow = 55;

// The objects state makes the groups in its constructor, so they can be used without a null check
// while that state runs.
ZQCAnimationTimerGroups& Groups()
{
    return *zq::ObjectsFloor().animationTimerGroups;
}

bool TransitionsOff()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->AreTransitionsOff();
}

}

// The timer groups.

ZQCAnimationTimerGroups::Group* ZQCAnimationTimerGroups::Find(std::int32_t interval)
{
    for (Group& group : m_Groups) {
        if (group.interval == interval)
            return &group;
    }
    return nullptr;
}

const ZQCAnimationTimerGroups::Group* ZQCAnimationTimerGroups::Find(std::int32_t interval) const
{
    // The search changes nothing, so casting the const away here is harmless.
    return const_cast<ZQCAnimationTimerGroups*>(this)->Find(interval);
}

void ZQCAnimationTimerGroups::Join(ZQCAnimatingBitmap* bitmap, std::int32_t interval)
{
    Group* group = Find(interval);
    if (group == nullptr) {
        // Adding a group may move the others in memory, so a Group pointer must not be kept across
        // a Join.
        m_Groups.push_back(Group { interval, {}, nullptr });
        group = &m_Groups.back();
    }
    // The serial tells this membership from a later one by a bitmap that happens to get the same
    // address.
    group->members.push_back(Member { bitmap, m_NextSerial++ });
}

void ZQCAnimationTimerGroups::Leave(ZQCAnimatingBitmap* bitmap, std::int32_t interval)
{
    Group* group = Find(interval);
    if (group == nullptr)
        return;
    std::erase_if(group->members, [bitmap](const Member& member) { return member.bitmap == bitmap; });
    if (group->timerOwner == bitmap) {
        // Cleared before the takeover below, because StartTimer returns at once while the group
        // has an owner.
        group->timerOwner = nullptr;
        ZQCEngine* engine = GetEngine();
        if (engine != nullptr)
            (void)engine->KillTimerOf(bitmap, -1);
        // The group goes on stepping on the timer of its last member; members whose panel is going
        // too (a page closing takes all of its members, one by one) take nothing over.
        const auto staying = std::find_if(group->members.rbegin(), group->members.rend(), [](const Member& member) {
            const ZQCPanel* panel = member.bitmap->GetOwner();
            return panel != nullptr && !panel->IsClosing();
        });
        if (staying != group->members.rend())
            (void)StartTimer(staying->bitmap, interval);
    }
    // Done last: erasing the group leaves the pointer used above invalid.
    if (group->members.empty())
        std::erase_if(m_Groups, [interval](const Group& each) { return each.interval == interval; });
}

// One timer serves all members of an interval: the first caller carries it, and later callers get
// true without a timer of their own.
ZQCBool ZQCAnimationTimerGroups::StartTimer(ZQCAnimatingBitmap* bitmap, std::int32_t interval)
{
    Group* group = Find(interval);
    if (group == nullptr)
        return false;
    if (group->timerOwner != nullptr)
        return true;
    ZQCEngine* engine = GetEngine();
    std::int32_t slot = -1;
    if (engine == nullptr || !engine->AddTimer(bitmap, &slot, interval))
        return false;
    // Set only after the engine accepted the timer, so a failure leaves the group open to another
    // member's try.
    group->timerOwner = bitmap;
    return true;
}

// Gives a copy, so that OnTimer can walk it while members join and leave the group itself.
std::vector<ZQCAnimationTimerGroups::Member> ZQCAnimationTimerGroups::MembersOf(std::int32_t interval) const
{
    const Group* group = Find(interval);
    return group != nullptr ? group->members : std::vector<Member> {};
}

// Compares pointers and serials only and does not touch the bitmap, so it may be asked about a
// member already destroyed.
bool ZQCAnimationTimerGroups::Contains(const Member& member, std::int32_t interval) const
{
    const Group* group = Find(interval);
    return group != nullptr && std::any_of(group->members.begin(), group->members.end(), [&member](const Member& each) {
        return each.bitmap == member.bitmap && each.serial == member.serial;
    });
}

ZQCAnimatingBitmap* ZQCAnimationTimerGroups::TimerOwnerOf(std::int32_t interval) const
{
    const Group* group = Find(interval);
    return group != nullptr ? group->timerOwner : nullptr;
}

// The animating bitmap.

ZQCAnimatingBitmap::~ZQCAnimatingBitmap()
{
    // Called here because virtual calls from a base destructor no longer reach this class's
    // overrides, such as OnRetire, which takes the bitmap out of its timer group.
    Retire();
}

void ZQCAnimatingBitmap::OnRetire()
{
    LeaveTimerGroup();
    ZQCBitmap::OnRetire();
}

ZQCBool ZQCAnimatingBitmap::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCBitmap::ReadFromStore(reader, owner, kind))
        return false;
    const bool read = reader.ReadField([&] {
        // The reads follow the order of the fields in the record; moving one would shift every
        // value after it.
        reader.ReadSize(m_FrameSize).ReadInt16(m_Interval);
        reader.ReadBool(m_Vertical).ReadBool(m_Reverse).ReadBool(m_AutoStart).ReadBool(m_Loop).ReadBool(m_FlipAtEnd);
        reader.ReadInt16(m_PlayMessage).ReadInt16(m_ShowMessage).ReadInt16(m_HideMessage).ReadInt16(m_SpareMessage);
        reader.ReadInt16(m_RemoveMessage).ReadBool(m_HasSound).ReadString(m_SoundName);
    });
    // A record cut short would leave the panel reading the next object from its middle.
    if (!read)
        return false;
    // Intervals 1 to 54 are fast and play in a blocking run; 55 joins a timer group.
    m_Fast = m_Interval >= 1 && m_Interval < kFastestSlow;
    if (!m_Fast)
        JoinTimerGroup();
    return true;
}

void ZQCAnimatingBitmap::JoinTimerGroup()
{
    // An interval of 0 joins no group, so no timer steps the strip. The flag keeps a bitmap from
    // being a member twice.
    if (m_Interval == 0 || m_Grouped)
        return;
    Groups().Join(this, m_Interval);
    m_Grouped = true;
}

void ZQCAnimatingBitmap::LeaveTimerGroup()
{
    if (!m_Grouped)
        return;
    // The flag goes first, so a second call does nothing. The interval is the key to the group and
    // must still be the one used to join.
    m_Grouped = false;
    Groups().Leave(this, m_Interval);
}

ZQCBool ZQCAnimatingBitmap::Open()
{
    if (!ZQCBitmap::Open())
        return false;
    // The user went on without the picture: nothing to animate.
    if (m_Shared == nullptr)
        return true;
    const ZQCDibBitmap picture = m_Shared->m_Bitmap;
    const int pictureWidth = GetBitmapWidth(picture);
    const int pictureHeight = GetBitmapHeight(picture);
    // A frame side of 0 or less in the record means the picture's whole side.
    m_FrameExtent = ZQCSize(m_FrameSize.m_Width > 0 ? m_FrameSize.m_Width : pictureWidth,
        m_FrameSize.m_Height > 0 ? m_FrameSize.m_Height : pictureHeight);
    // The object covers one frame on the page, not the whole strip.
    SetFrameRect();
    const int along = m_Vertical ? pictureHeight : pictureWidth;
    const int frame = m_Vertical ? m_FrameExtent.m_Height : m_FrameExtent.m_Width;
    // Whole frames only: a strip 330 wide with frames of 40 gives 8, and the last 10 columns
    // belong to no frame.
    m_FrameCount = frame > 0 ? along / frame : 0;
    // A picture smaller than one frame still shows that frame.
    m_FrameCount = std::max(m_FrameCount, 1);
    // A reversed strip begins at its last frame, 7 of 0 to 7 when there are 8.
    m_Frame = m_Reverse ? m_FrameCount - 1 : 0;
    return true;
}

void ZQCAnimatingBitmap::SetFrameRect()
{
    m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + m_FrameExtent.m_Width);
    m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + m_FrameExtent.m_Height);
}

// Moves the point along the strip to the current frame: in a vertical strip with frames 40 high, y
// 5 in frame 3 becomes 125.
ZQCPoint ZQCAnimatingBitmap::FrameSourcePoint(const ZQCPoint& point) const
{
    if (m_Vertical)
        return ZQCPoint(point.m_X, point.m_Y + m_FrameExtent.m_Height * m_Frame);
    return ZQCPoint(point.m_X + m_FrameExtent.m_Width * m_Frame, point.m_Y);
}

// True when there is a new frame to show. False at the end of a strip that does not loop, where
// the frame stays on the one already shown, and for a strip of a single frame.
ZQCBool ZQCAnimatingBitmap::AdvanceFrame()
{
    const std::int32_t count = std::max(m_FrameCount, 1);
    bool ended = false;
    if (m_Reverse) {
        if (--m_Frame < 0) {
            ended = !static_cast<bool>(m_Loop);
            if (m_Loop) {
                m_Frame = count - 1;
            } else {
                m_Frame = 0;
                // With 8 frames, a flipping strip goes 6, 7, then ends still on 7 and turns; the
                // next step shows 6. At frame 0 it turns forward in the same way.
                if (m_FlipAtEnd)
                    m_Reverse = false;
            }
        }
    } else if (++m_Frame >= count) {
        ended = !static_cast<bool>(m_Loop);
        if (m_Loop) {
            m_Frame = 0;
        } else {
            m_Frame = count - 1;
            if (m_FlipAtEnd)
                m_Reverse = true;
        }
    }
    if (ended) {
        // The handler may destroy this bitmap, so no member is used after the event.
        FireEvent(zq::evt::on_finish, static_cast<std::int16_t>(m_TypeId.Get()));
        return false;
    }
    return count > 1;
}

void ZQCAnimatingBitmap::Repaint()
{
    if (m_Visible)
        RepaintOwner(m_Rect);
}

ZQCBool ZQCAnimatingBitmap::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!m_Visible)
        return true;
    if (m_Shared == nullptr)
        return false;
    // Only the updated part is drawn, from the matching place in the frame: with the object at
    // 100, an update from 110 and frame 2 of width 40, the source begins at 10 + 80 = 90.
    const ZQCPoint source = FrameSourcePoint(ZQCPoint(update.m_Left - m_Rect.m_Left, update.m_Top - m_Rect.m_Top));
    return DrawTextOrBitmap(update, source, m_Shared->m_Bitmap, slate, m_Transparent);
}

ZQCBool ZQCAnimatingBitmap::OnPageOpened()
{
    // With transitions off, a strip with sound is skipped and reported finished, so whatever is
    // bound to on_finish still runs.
    if (m_HasSound && TransitionsOff()) {
        FireEvent(zq::evt::on_finish, static_cast<std::int16_t>(m_TypeId.Get()));
        return true;
    }
    if (m_Fast) {
        // The run blocks, so this call returns only after the strip has played.
        if (m_AutoStart)
            PlayWithSound();
        return true;
    }
    if (!m_Grouped)
        return true;
    return Groups().StartTimer(this, m_Interval);
}

void ZQCAnimatingBitmap::OnTimer(const ZQCMessageInfo&)
{
    if (m_Owner == nullptr || m_Owner->IsClosing())
        return;
    // A step fires on_finish and a repaint paints: either may destroy any member, the timer's
    // owner included, so each member is looked up again before it is called.
    const std::int32_t interval = m_Interval;
    // The groups belong to the objects state and the interval is a local copy, so the walk needs
    // nothing of this bitmap even if a step destroys it.
    ZQCAnimationTimerGroups& groups = Groups();
    const std::vector<ZQCAnimationTimerGroups::Member> members = groups.MembersOf(interval);
    for (const ZQCAnimationTimerGroups::Member& member : members) {
        if (!groups.Contains(member, interval))
            continue;
        ZQCAnimatingBitmap& bitmap = *member.bitmap;
        // The second look-up is for a member that its own on_finish removed; it must not be
        // repainted.
        if (!bitmap.AdvanceFrame() || !groups.Contains(member, interval))
            continue;
        // The members show their steps while the timer's owner is visible.
        if (!IsDead() && m_Visible)
            bitmap.Repaint();
    }
}

void ZQCAnimatingBitmap::RunOnePass()
{
    // A looping strip ends after one pass here: the run has an end.
    const ZQCBool loop = m_Loop;
    m_Loop = false;
    // Nothing waits between frames here, so the pass goes as fast as the frames are painted.
    while (AdvanceFrame()) {
        Repaint();
        if (IsDead())
            return;
    }
    if (!IsDead())
        m_Loop = loop;
}

// PlayWithSound puts the strip in its sound action's pre-bindings; when notified, the strip runs
// one pass.
void ZQCAnimatingBitmap::PreNotify(ZQCBinding*, ZQCObject*)
{
    RunOnePass();
}

void ZQCAnimatingBitmap::PlayWithSound()
{
    // A strip without a sound does not play here, even when it is fast.
    if (!m_HasSound)
        return;
    ZQCString name;
    // A name starting with @ is left as it is, since it means a resource of the program; "chime"
    // becomes "nav\chime".
    if (m_SoundName.GetText() == nullptr || m_SoundName.GetText()[0] != '@')
        name = "nav\\";
    name += m_SoundName;
    const zq::WaveActionMaker make = zq::Kinds().GetWaveActionMaker();
    // Without a maker or an action the strip still plays, silently.
    std::unique_ptr<ZQCAction> sound(make != nullptr ? make(name, -1, -1, 1, 1, true, nullptr) : nullptr);
    if (sound != nullptr)
        (void)sound->AddPreBinding(this);

    const ZQCBool loop = m_Loop;
    // Looping is off for the run, since the loop below ends only when AdvanceFrame returns false;
    // the old value is put back unless the bitmap died.
    m_Loop = false;
    DWORD next = timeGetTime() + static_cast<DWORD>(m_Interval);
    if (sound != nullptr)
        (void)sound->Execute();
    if (IsDead())
        return;
    // The first frame's interval counts from here, so time spent in Execute does not shorten it.
    next = timeGetTime() + static_cast<DWORD>(m_Interval);
    for (;;) {
        // The clock is compared across its wrap.
        while (static_cast<std::int32_t>(timeGetTime() - next) < 0) {
        }
        if (!AdvanceFrame() || IsDead())
            break;
        Repaint();
        if (IsDead())
            break;
        // Counted from the end of the repaint, so slow painting stretches the run and skips no
        // frame: an interval of 40 with 15 of painting gives steps about 55 milliseconds apart.
        next = timeGetTime() + static_cast<DWORD>(m_Interval);
    }
    if (!IsDead())
        m_Loop = loop;
}

ZQCBool ZQCAnimatingBitmap::OnMessage(int value)
{
    // The values are tried in this order, so when two messages share a value the earlier one is
    // obeyed.
    if (value == m_PlayMessage) {
        // A strip in a timer group is only set back to its first frame here; its group's timer
        // steps it on.
        m_Frame = m_Reverse ? m_FrameCount - 1 : 0;
        if (m_HasSound && TransitionsOff())
            FireEvent(zq::evt::on_finish, static_cast<std::int16_t>(m_TypeId.Get()));
        else if (m_Fast)
            PlayWithSound();
    } else if (value == m_ShowMessage) {
        SetVisible(true);
        Repaint();
    } else if (value == m_HideMessage) {
        SetVisible(false);
        // Repaint does nothing for a hidden strip, so the owner is asked directly to redraw what
        // lay beneath.
        RepaintOwner(m_Rect);
    } else if (value == m_SpareMessage) {
        // Answered, and nothing done.
    } else if (value == m_RemoveMessage) {
        RemoveFromPanel();
    }
    return true;
}

void ZQCAnimatingBitmap::RemoveFromPanel()
{
    ZQCPanel* panel = m_Owner;
    // A strip already taken off the list is left alone, so a repeated remove message does no harm.
    if (panel == nullptr || !panel->GetObjects().Contains(this))
        return;
    // Copied, like the panel pointer, because the removal may free this bitmap before the area is
    // painted.
    const ZQCRect occupied = m_Rect;
    // The panel's list lets it go as it lets every object go: retired and dead now and freed once
    // the dispatch has returned, or freed at once outside one. Nothing of it is used from here on.
    (void)panel->GetObjects().Remove(this);
    (void)panel->Paint(nullptr, &occupied, true);
}

// An opaque strip counts as hit everywhere; a transparent one is missed on its see-through pixels,
// and also when it has no picture.
bool ZQCAnimatingBitmap::IsMiss(const ZQCPoint& point)
{
    if (!m_Transparent)
        return false;
    const ZQCDibBitmap picture = GetBitmap();
    return picture.IsNull() || IsTransparentAt(picture, FrameSourcePoint(point));
}

ZQCBool ZQCAnimatingBitmap::OnMouseDown(const ZQCPoint& point)
{
    if (!m_Visible || TestState(Disabled))
        return true;
    // The transparency test below needs the picture, so it is opened first.
    EnsureOpen();
    if (IsMiss(point))
        return true;
    Repaint();
    // The repaint may have ended the bitmap, and a dead one must not fire its click.
    if (!IsDead())
        FireEvent(zq::evt::on_click, static_cast<std::int16_t>(m_TypeId.Get()));
    return true;
}

ZQCBool ZQCAnimatingBitmap::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    ZQCEngine* engine = GetEngine();
    const auto lookIdle = [engine] {
        if (engine != nullptr) {
            engine->RequestRefresh();
            engine->SetCursorByName(ZQCStringRef("Arrow"));
        }
    };
    if (!m_Visible || TestState(Disabled)) {
        lookIdle();
        return true;
    }
    EnsureOpen();
    if (!ZQCDisplayObject::OnMouseUp(point, flag))
        return false;
    // The base release may end the bitmap, so this is asked before the picture or the state is
    // touched.
    if (IsDead())
        return true;
    if (IsMiss(point)) {
        lookIdle();
        return true;
    }
    // Cleared before the rectangle test, so a release outside the strip deselects it as well but
    // fires no click.
    ClearStateBits(Selected);
    if (!m_Rect.Contains(point))
        return true;
    Repaint();
    if (!IsDead())
        FireEvent(zq::evt::on_click, static_cast<std::int16_t>(m_TypeId.Get()));
    return true;
}

ZQCBool ZQCAnimatingBitmap::OnMouseMove(const ZQCPoint& point)
{
    if (!m_Visible || TestState(Disabled))
        return true;
    EnsureOpen();
    if (IsCurrent())
        Repaint();
    // Asked after the repaint, since the cursor choice below reads the picture and the cursor
    // name.
    if (IsDead())
        return true;
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(IsMiss(point) ? ZQCStringRef("Arrow") : m_CursorName);
    return true;
}
