// The steps of a tour (the action that repeats one move of the user and the page locations around
// it), the ordered list a tour keeps them in, and the ".trs" tour file they are saved in.
#pragma once

#include "engine/ZQCAction.h"
#include "engine/ZQCPageLocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// One step of a tour: an action that is replayed once the user stands where the step began. The
// base step has no locations: it is always incomplete and its jumps go nowhere.
class ZQCTourStep : public ZQCObject {
public:
    ZQCTourStep() = default;
    ZQCTourStep(const ZQCTourStep&) = delete;
    ZQCTourStep& operator=(const ZQCTourStep&) = delete;
    ~ZQCTourStep() override;

    virtual ZQCBool HasBothLocations() const { return false; }
    virtual ZQCBool IsIncomplete() const { return true; }
    // Take where the user is now as the step's end or start. False when the place cannot be
    // captured or holds a page kept out of tours; the location is then none.
    virtual ZQCBool CaptureEnd() { return true; }
    virtual ZQCBool CaptureStart() { return true; }
    // Arms the step and jumps to its start when the user is elsewhere (the page actions are
    // scheduled, not run).
    virtual void GoToStart() { m_Armed = true; }
    // The same jump to the end, leaving the arming alone.
    virtual void GoToEnd() { }
    // A new action that repeats arriving at the step's end: a Link2 there, or a Delay of a
    // second for a step without an end; none in the base.
    virtual std::unique_ptr<ZQCAction> CreateAction() { return nullptr; }
    // The step's record: the action's in the base.
    virtual void Write(ZQCBinaryWriter& writer);

    // A move the user made: there is an action and it is not a Delay.
    ZQCBool IsPlace() const;
    ZQCBool IsDelay() const;
    ZQCAction* GetAction() const { return m_Action.get(); }
    // The step owns the action from then on; a previous one is deleted.
    void SetAction(std::unique_ptr<ZQCAction> action) { m_Action = std::move(action); }

    ZQCBool m_Armed;

private:
    std::unique_ptr<ZQCAction> m_Action;
};

// The step tours hold: the locations before and after its action.
class ZQCTourLocationStep : public ZQCTourStep {
public:
    ZQCTourLocationStep() = default;
    // Takes the three over (a step read from a file).
    ZQCTourLocationStep(std::unique_ptr<ZQCAction> action, std::unique_ptr<ZQCPageLocation> start, std::unique_ptr<ZQCPageLocation> end);
    ~ZQCTourLocationStep() override;

    ZQCBool HasBothLocations() const override { return m_Start != nullptr && m_End != nullptr; }
    ZQCBool IsIncomplete() const override { return !HasBothLocations(); }
    ZQCBool CaptureEnd() override { return Capture(m_End); }
    ZQCBool CaptureStart() override { return Capture(m_Start); }
    void GoToStart() override;
    void GoToEnd() override { JumpTo(m_End.get()); }
    std::unique_ptr<ZQCAction> CreateAction() override;
    // Start, end, then the action's record; a step is written only when it is complete.
    void Write(ZQCBinaryWriter& writer) override;

    const ZQCPageLocation* GetStart() const { return m_Start.get(); }
    const ZQCPageLocation* GetEnd() const { return m_End.get(); }
    // A copy of the location (none: the step's becomes none).
    void SetStart(const ZQCPageLocation* location) { CopyInto(m_Start, location); }
    void SetEnd(const ZQCPageLocation* location) { CopyInto(m_End, location); }

private:
    // The location is replaced by the title's capture; the old one goes first.
    static ZQCBool Capture(std::unique_ptr<ZQCPageLocation>& slot);
    static void CopyInto(std::unique_ptr<ZQCPageLocation>& slot, const ZQCPageLocation* location);
    // A link to the location, fired at once, when the open pages are not already there; nothing
    // for none or when the open pages cannot be captured.
    static void JumpTo(const ZQCPageLocation* target);

    std::unique_ptr<ZQCPageLocation> m_Start;
    std::unique_ptr<ZQCPageLocation> m_End;
};

// The steps of one tour in order, with the number of them that are places. The list holds the
// steps; removing one deletes it, and the list deletes what is left when it goes.
class ZQCTourStepList : public ZQCObject {
public:
    ZQCTourStepList() = default;
    ZQCTourStepList(const ZQCTourStepList&) = delete;
    ZQCTourStepList& operator=(const ZQCTourStepList&) = delete;
    ~ZQCTourStepList() override { RemoveAll(); }

    // At the tail; false, the step staying with the caller, for none or when no node can be had.
    template <std::derived_from<ZQCTourStep> T>
    ZQCBool Append(std::unique_ptr<T>&& step)
    {
        if (step == nullptr)
            return false;
        const ZQCBool place = step->IsPlace();
        if (!m_Steps.Append(std::move(step)))
            return false;
        if (place)
            ++m_PlaceCount;
        return true;
    }
    // Unlinks and deletes the step; nothing for none or a step not in the list.
    void Remove(ZQCTourStep* step);
    // Unlinks the last step and hands it to the caller; none when empty.
    std::unique_ptr<ZQCTourStep> RemoveLast();
    // Deletes every step, last first.
    void RemoveAll();
    // Moves every step of the other list, in order, to the tail of this one; the other list is
    // left empty. A step no node can be had for is deleted.
    void TakeAll(ZQCTourStepList& other);

    ZQCTourStep* First() { return m_Steps.First(); }
    ZQCTourStep* Last() { return m_Steps.Last(); }
    ZQCTourStep* Next(ZQCTourStep* step) { return m_Steps.Next(step); }
    ZQCTourStep* Prev(ZQCTourStep* step) { return m_Steps.Prev(step); }
    ZQCBool Contains(const ZQCTourStep* step) const { return m_Steps.Contains(step); }
    std::int32_t GetCount() const { return m_Steps.GetCount(); }
    ZQCBool IsEmpty() const { return m_Steps.IsEmpty(); }
    std::int32_t GetPlaceCount() const { return m_PlaceCount; }
    // The places before the step (all of them for none).
    std::int32_t CountPlacesBefore(ZQCTourStep* step);

private:
    ZQCOwningList<ZQCTourStep> m_Steps;
    std::int32_t m_PlaceCount { 0 };
};

namespace zq {

// The most steps and name bytes a tour file holds; a longer tour or name is cut when it is
// written, so every file written reads back.
inline constexpr std::int32_t kTourMaxSteps = 32767;
inline constexpr std::int32_t kTourMaxNameLength = 511;

// The action kinds a tour carries: CHANGEPAGE, OPENPAGE, sendmessage, Link, Link2 and Delay. A
// tour file naming any other kind is refused, so a file from elsewhere cannot run a script, start
// a program or quit.
ZQCBool IsTourActionKind(ZQCTypeId id);
// Whether the step goes into a tour file: it is complete and its action is of a carried kind
// that writes its own record.
ZQCBool IsSavableTourStep(const ZQCTourStep& step);

// The tour file: BE16 step count, BE16 place count, the name as a stored string, then each
// savable step's record (at most kTourMaxSteps of them; the counts are of the steps written).
void WriteTour(ZQCBinaryWriter& writer, ZQCTourStepList& steps, const ZQCStringRef& name);
// Writes a tour file at the path through write; what the path held is replaced only once all of
// it is written. A save that cannot make the file or write it whole tells the user, in an OK box
// (message 1136 with the path), and leaves the path as it was: false then.
ZQCBool SaveTourFileAt(const ZQCStringRef& path, const std::function<void(ZQCBinaryWriter&)>& write);
// Reads a tour file into the steps (appended) and the name, the actions read with the owner.
// False at a negative step count, a field or location that does not read, an action kind a tour
// does not carry, or an action whose record does not read; the steps read before stay. The name
// changes only when it was read.
ZQCBool ReadTour(ZQCBinaryReader& reader, ZQCTourStepList& steps, ZQCString& name, ZQCEventObject* owner);

// "<program directory>Tours\", made when it is missing; the folder's path either way.
ZQCString TourFolder();
// The first "zq<n>.trs" of the folder that no file takes (zq0.trs, zq1.trs, ..., zq10.trs).
ZQCString FirstFreeTourFileName(const ZQCStringRef& folder);
// The text cut to the length of a tour's name.
ZQCString CapTourName(const ZQCStringRef& text);
// The name with ".trs" added unless it ends in it, letter case aside.
ZQCString WithTourExtension(const ZQCStringRef& name);

}
