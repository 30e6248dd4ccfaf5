// The animating bitmap, whose picture is a strip of equal frames shown one at a time, and the
// timer groups through which every animating bitmap of one interval steps on one engine timer.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCBitmap.h"

#include <cstdint>
#include <vector>

class ZQCAnimatingBitmap;

// The animating bitmaps of the program that step on a timer, in groups of one interval each, in
// the order they joined. A group has at most one running engine timer, held by one of its members;
// when that member leaves, the group's last member takes the timer over. Held by the objects
// state; the members are not owned.
class ZQCAnimationTimerGroups {
public:
    struct Member {
        ZQCAnimatingBitmap* bitmap;
        // Tells a member apart from a later one that reuses its address.
        std::uint64_t serial;
    };

    // Appends the bitmap to the group of its interval, making the group when there is none.
    void Join(ZQCAnimatingBitmap* bitmap, std::int32_t interval);
    // Takes the bitmap out of its group, dropping a group left empty. When it held the group's
    // timer, the timer stops and the last member left starts its own.
    void Leave(ZQCAnimatingBitmap* bitmap, std::int32_t interval);
    // Starts the group's timer for the member unless the group has one running; false when the
    // engine gives no timer.
    ZQCBool StartTimer(ZQCAnimatingBitmap* bitmap, std::int32_t interval);
    // The members of the interval's group, in order; empty without a group.
    std::vector<Member> MembersOf(std::int32_t interval) const;
    // Whether the member is still in the interval's group.
    bool Contains(const Member& member, std::int32_t interval) const;
    // The member holding the group's timer; null without a group or a timer.
    ZQCAnimatingBitmap* TimerOwnerOf(std::int32_t interval) const;
    std::size_t GetGroupCount() const { return m_Groups.size(); }

private:
    struct Group {
        std::int32_t interval;
        std::vector<Member> members;
        ZQCAnimatingBitmap* timerOwner { nullptr };
    };

    Group* Find(std::int32_t interval);
    const Group* Find(std::int32_t interval) const;

    std::vector<Group> m_Groups;
    std::uint64_t m_NextSerial { 1 };
};

// A bitmap whose picture is a strip of equal frames, side by side or stacked, shown one frame at a
// time. Slow ones (an interval of 55 ms or more) step on their group's engine timer while their page
// is open; fast ones (1 to 54 ms) play in one blocking run with a sound from the folder "nav\" of
// the template library's folder. Five message values play, show, hide and remove it (and one does
// nothing); on_finish fires when a run ends.
class ZQCAnimatingBitmap : public ZQCBitmap {
public:
    ZQCAnimatingBitmap() = default;
    // Leaves its timer group, handing the group's timer on when it held it.
    ~ZQCAnimatingBitmap() override;
    void OnRetire() override;

    // The bitmap record, the frame size, the interval, the strip's flags, the five message values
    // and the sound; false when any field does not read. A slow object joins the timer group of
    // its interval; interval 0 joins none.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The picture, the rectangle of one frame and the frame count (at least 1); a frame width or
    // height of 0 or below takes the picture's. The run starts at its first frame (the last when
    // reversed).
    ZQCBool Open() override;
    // The current frame's part of the update rectangle; true while invisible, false without a
    // picture.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // A fast object plays when it starts by itself; a slow one starts its group's timer unless the
    // group has one. With a sound while transitions are off, on_finish fires instead.
    ZQCBool OnPageOpened() override;
    // The group's tick: every member of the interval steps, and those still running repaint.
    void OnTimer(const ZQCMessageInfo& message) override;
    // The play, show, hide, spare and remove values, compared in that order; true. The remove value
    // takes the object out of its panel as every removed object goes (zq::Dispose): while a
    // dispatch runs it is dead at once and freed once the dispatch has returned.
    ZQCBool OnMessage(int value) override;
    // Bound before its sound's action: one whole run without waiting, a looping strip included.
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override;
    void SetRect(const ZQCRect& rect) override { ZQCDisplayObject::SetRect(rect); }

    // The rectangle becomes one frame's size from its top-left.
    void SetFrameRect();
    // One step forwards or backwards. At the end of a run that does not loop the frame stays at
    // its end (or the direction turns with FlipAtEnd), on_finish fires and the answer is false;
    // otherwise true when the strip has more than one frame. The object may be gone when it
    // answers false.
    ZQCBool AdvanceFrame();
    // The point moved into the current frame of the strip.
    ZQCPoint FrameSourcePoint(const ZQCPoint& point) const;
    // The owner panel repaints the rectangle now, when the object is visible.
    void Repaint();

    std::int32_t GetFrame() const { return m_Frame; }
    std::int32_t GetFrameCount() const { return m_FrameCount; }
    std::int32_t GetInterval() const { return m_Interval; }
    ZQCBool IsFast() const { return m_Fast; }

private:
    void JoinTimerGroup();
    void LeaveTimerGroup();
    // The blocking run with the sound: one frame every interval on the millisecond clock, without
    // pumping messages, until one pass of the strip has ended.
    void PlayWithSound();
    // Steps and repaints without waiting until a pass ends.
    void RunOnePass();
    // Takes the object out of its panel's list, which lets it go, and repaints where it was.
    void RemoveFromPanel();
    // A mouse point on a Transparent object's transparent colour, or outside its picture.
    bool IsMiss(const ZQCPoint& point);

    ZQCSize m_FrameSize;
    std::int32_t m_Frame { 0 };
    std::int32_t m_FrameCount { 0 };
    std::int32_t m_Interval { 0 };
    std::int32_t m_PlayMessage { 0 };
    std::int32_t m_ShowMessage { 0 };
    std::int32_t m_HideMessage { 0 };
    std::int32_t m_SpareMessage { 0 };
    std::int32_t m_RemoveMessage { 0 };
    ZQCBool m_Loop { true };
    ZQCBool m_Vertical;
    ZQCBool m_AutoStart;
    ZQCBool m_Reverse;
    ZQCBool m_Fast;
    ZQCBool m_FlipAtEnd;
    ZQCBool m_HasSound;
    ZQCString m_SoundName;
    // One frame's size as Open found it: the stored size, or the picture's for a side stored as 0.
    ZQCSize m_FrameExtent;
    // In a timer group: joined when read, left when destroyed or removed.
    bool m_Grouped { false };
};
