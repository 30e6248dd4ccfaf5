// Tour steps, the step list and the tour file.
#include "actions/TourSteps.h"

#include "actions/LinkActions.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "foundation/ProgramDirectory.h"
#include "platform/win32/Files.h"

#include <cstdio>
#include <new>

namespace {

// Carries page locations between the title, the steps of a tour and the tour file. A step copies
// where the title stands before and after its action, and goes back there by firing a link at the
// kept copy. The list keeps a count of places beside its nodes, worked out from each step's action
// as it enters and leaves. Saving passes the steps through one test twice, first to count and then
// to write, and loading takes the fields back in the same order.
ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

// Whether the action's own class writes its record; the plain sendmessage a file reads back as
// writes nothing, its replay form does.
ZQCBool WritesOwnRecord(ZQCAction& action)
{
    // The class is tested because the id cannot tell a plain sendmessage from its replay form. A
    // step whose action wrote nothing would make the reader take the next step's bytes for the
    // missing record.
    return dynamic_cast<ZQCChangePageAction*>(&action) != nullptr || dynamic_cast<ZQCOpenPageAction*>(&action) != nullptr
        || dynamic_cast<ZQCPageLinkAction*>(&action) != nullptr || dynamic_cast<ZQCDelayAction*>(&action) != nullptr
        || dynamic_cast<ZQCObjectMessageAction*>(&action) != nullptr;
}

}

ZQCTourStep::~ZQCTourStep() = default;

void ZQCTourStep::Write(ZQCBinaryWriter& writer)
{
    if (m_Action != nullptr)
        m_Action->WriteToStore(writer);
}

ZQCBool ZQCTourStep::IsPlace() const
{
    // A step without an action is neither a place nor a Delay, so the two tests are not opposites.
    return m_Action != nullptr && !(m_Action->GetId() == zq::act::Delay);
}

ZQCBool ZQCTourStep::IsDelay() const
{
    return m_Action != nullptr && m_Action->GetId() == zq::act::Delay;
}

ZQCTourLocationStep::ZQCTourLocationStep(std::unique_ptr<ZQCAction> action, std::unique_ptr<ZQCPageLocation> start,
    std::unique_ptr<ZQCPageLocation> end)
    : m_Start(std::move(start))
    , m_End(std::move(end))
{
    SetAction(std::move(action));
}

ZQCTourLocationStep::~ZQCTourLocationStep() = default;

ZQCBool ZQCTourLocationStep::Capture(std::unique_ptr<ZQCPageLocation>& slot)
{
    // Emptied first, so every failure below leaves the step incomplete rather than holding an
    // outdated location.
    slot.reset();
    ZQCTitleAppBase* title = Title();
    if (title == nullptr)
        return false;
    ZQCBool keptOut;
    const ZQCPageLocation* present = title->CaptureLocation(&keptOut);
    if (present == nullptr || keptOut)
        return false;
    std::unique_ptr<ZQCPageLocation> location = zq::MakeNoThrow<ZQCPageLocation>();
    if (location == nullptr)
        return false;
    // The title's location is only read here; the step keeps a copy of its own, and the slot is
    // filled only once that copy is whole.
    if (!location->SetFromObject(*present))
        return false;
    slot = std::move(location);
    return true;
}

void ZQCTourLocationStep::CopyInto(std::unique_ptr<ZQCPageLocation>& slot, const ZQCPageLocation* location)
{
    // The old location is deleted before the new one is read, so the caller must not pass the
    // slot's own location.
    slot.reset();
    if (location == nullptr)
        return;
    slot = zq::MakeNoThrow<ZQCPageLocation>();
    // A copy that cannot be made leaves no location rather than an empty one.
    if (slot != nullptr && !slot->SetFromObject(*location))
        slot.reset();
}

void ZQCTourLocationStep::JumpTo(const ZQCPageLocation* target)
{
    ZQCTitleAppBase* title = Title();
    if (target == nullptr || title == nullptr)
        return;
    // Whether the present page is kept out of tours is not asked: such a page cannot be captured
    // into a step, but a jump may start from it.
    const ZQCPageLocation* present = title->CaptureLocation(nullptr);
    if (present == nullptr || present->Equals(*target))
        return;
    ZQCPageLinkAction link;
    (void)link.SetTarget(*target, 0);
    (void)link.Fire();
}

void ZQCTourLocationStep::GoToStart()
{
    // Armed even when no jump follows, as when the user already stands at the start.
    m_Armed = true;
    JumpTo(m_Start.get());
}

std::unique_ptr<ZQCAction> ZQCTourLocationStep::CreateAction()
{
    if (m_End != nullptr) {
        auto link = zq::MakeNoThrow<ZQCLink2Action>();
        if (link != nullptr)
            (void)link->SetTarget(*m_End, 0);
        // A failed allocation gives none here and does not fall back to the Delay, so the caller
        // must check the answer.
        return link;
    }
    auto delay = zq::MakeNoThrow<ZQCDelayAction>();
    if (delay != nullptr)
        delay->SetSeconds(1);
    return delay;
}

void ZQCTourLocationStep::Write(ZQCBinaryWriter& writer)
{
    // An incomplete step leaves no trace in the file, so whoever writes the step count must leave
    // it out as well.
    if (!HasBothLocations())
        return;
    m_Start->Write(writer);
    m_End->Write(writer);
    // ReadTour expects the action's id right after the end location, and nothing else writes it,
    // so the action's record has to begin with it.
    ZQCTourStep::Write(writer);
}

void ZQCTourStepList::Remove(ZQCTourStep* step)
{
    // Holds the step until its action has been looked at for the count; the step is deleted on
    // return.
    const std::unique_ptr<ZQCTourStep> taken = step != nullptr ? m_Steps.Take(step) : nullptr;
    if (taken != nullptr && taken->IsPlace())
        --m_PlaceCount;
}

std::unique_ptr<ZQCTourStep> ZQCTourStepList::RemoveLast()
{
    ZQCTourStep* last = Last();
    if (last == nullptr)
        return nullptr;
    std::unique_ptr<ZQCTourStep> taken = m_Steps.Take(last);
    if (taken->IsPlace())
        --m_PlaceCount;
    return taken;
}

void ZQCTourStepList::RemoveAll()
{
    // Each step goes as the statement that took it ends.
    while (RemoveLast() != nullptr) {
    }
    // IsPlace is asked again at removal, so an action set after Append can shift the count; an
    // empty list starts again from zero.
    m_PlaceCount = 0;
}

void ZQCTourStepList::TakeAll(ZQCTourStepList& other)
{
    // The other list must not be this one, or the head would move to the tail without end.
    while (std::unique_ptr<ZQCTourStep> step = other.m_Steps.Take(other.First())) {
        // Asked before the move below, which leaves step empty; Append counts the place again on
        // this side.
        if (step->IsPlace())
            --other.m_PlaceCount;
        // A step no node can be had for goes with step.
        (void)Append(std::move(step));
    }
}

std::int32_t ZQCTourStepList::CountPlacesBefore(ZQCTourStep* step)
{
    if (step == nullptr)
        return m_PlaceCount;
    std::int32_t count = 0;
    // For a place, a Delay and a place, the answer at the third step is 1. A step that is not in
    // the list gives all the places.
    for (ZQCTourStep* walk = First(); walk != nullptr && walk != step; walk = Next(walk))
        count += walk->IsPlace() ? 1 : 0;
    return count;
}

ZQCBool zq::IsTourActionKind(ZQCTypeId id)
{
    // Saving and loading both rely on this list. A kind added here also needs its class in
    // WritesOwnRecord, or its steps load but are never saved.
    for (const ZQCTypeId carried : { act::CHANGEPAGE, act::OPENPAGE, act::sendmessage, act::Link, act::Link2, act::Delay }) {
        if (id == carried)
            return true;
    }
    return false;
}

ZQCBool zq::IsSavableTourStep(const ZQCTourStep& step)
{
    ZQCAction* action = step.GetAction();
    return step.HasBothLocations() && action != nullptr && IsTourActionKind(action->GetId()) && WritesOwnRecord(*action);
}

void zq::WriteTour(ZQCBinaryWriter& writer, ZQCTourStepList& steps, const ZQCStringRef& name)
{
    std::int32_t count = 0;
    std::int32_t places = 0;
    // The counts stand ahead of the records, hence a pass of its own. Four complete steps, one of
    // them a Delay, and an incomplete one give count 4 and places 3. The limit keeps the count
    // from reading back as negative, which ReadTour refuses.
    for (ZQCTourStep* step = steps.First(); step != nullptr && count < kTourMaxSteps; step = steps.Next(step)) {
        if (!IsSavableTourStep(*step))
            continue;
        ++count;
        places += step->IsPlace() ? 1 : 0;
    }
    writer.WriteInt16(count).WriteInt16(places);
    writer.WriteString(CapTourName(name));
    std::int32_t written = 0;
    // The same test and the count as limit make the records match the header.
    for (ZQCTourStep* step = steps.First(); step != nullptr && written < count; step = steps.Next(step)) {
        if (!IsSavableTourStep(*step))
            continue;
        step->Write(writer);
        ++written;
    }
}

ZQCBool zq::SaveTourFileAt(const ZQCStringRef& path, const std::function<void(ZQCBinaryWriter&)>& write)
{
    {
        // The user asked for this save: a failure is told in a box of its own, not left to the
        // writer's report, which the log alone would keep.
        ZQCBinaryWriter writer(path.CStr(), zq::OpenFailure::LeftToCaller);
        if (IsStreamOpen(writer)) {
            write(writer);
            // The stream is judged after Close, so a failure while finishing the file counts too.
            if (writer.Close() && !StreamIsBad(writer))
                return true;
        }
    }
    // The writer is already gone when the box waits for the user.
    ErrorBoxOk(zq::msg::kCannotOpenFile, path.CStr());
    return false;
}

ZQCBool zq::ReadTour(ZQCBinaryReader& reader, ZQCTourStepList& steps, ZQCString& name, ZQCEventObject* owner)
{
    std::int32_t count = 0;
    std::int32_t places = 0;
    // The place count is read only to get past it; Append counts the places anew.
    reader.ReadInt16(count).ReadInt16(places);
    if (StreamFailed(reader) || count < 0)
        return false;
    ZQCString readName;
    reader.ReadString(readName);
    if (StreamFailed(reader))
        return false;
    // Set before the steps are read, so a failure further on leaves the new name with the steps
    // read so far.
    name = readName;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCPageLocation> start = zq::MakeNoThrow<ZQCPageLocation>();
        std::unique_ptr<ZQCPageLocation> end = zq::MakeNoThrow<ZQCPageLocation>();
        if (start == nullptr || end == nullptr || !start->Read(reader) || StreamFailed(reader) || !end->Read(reader)
            || StreamFailed(reader))
            return false;
        ZQCTypeId id;
        reader.ReadActionId(id);
        // The kind is checked before an action is created, so a refused one never comes into
        // being.
        if (StreamFailed(reader) || !IsTourActionKind(id))
            return false;
        // A message step reads back in its replay form, which writes its record again.
        std::unique_ptr<ZQCAction> action = id == act::sendmessage ? MakeNoThrow<ZQCObjectMessageAction>() : CreateActionById(id);
        if (action == nullptr || !action->ReadFromStore(reader, owner) || StreamFailed(reader))
            return false;
        // The step has its action before Append, which needs it to count the place.
        auto step = MakeNoThrow<ZQCTourLocationStep>(std::move(action), std::move(start), std::move(end));
        if (step == nullptr || !steps.Append(std::move(step)))
            return false;
    }
    return true;
}

ZQCString zq::TourFolder()
{
    // Joined without a separator, so the program directory must already end in one.
    ZQCString folder = ZQCString(GetProgramDirectory()) + "Tours";
    // A folder that cannot be made is not reported here; the path is returned all the same.
    if (!FileExists(folder.CStr()))
        CreateDirectoryA(folder.CStr(), nullptr);
    folder += "\\";
    return folder;
}

ZQCString zq::FirstFreeTourFileName(const ZQCStringRef& folder)
{
    char number[16];
    // Starts from zero each time, so gaps are filled: with zq0.trs and zq2.trs present the answer
    // is zq1.trs. The name is not reserved.
    for (std::int32_t n = 0;; ++n) {
        std::snprintf(number, sizeof number, "%d", static_cast<int>(n));
        ZQCString candidate = folder + "zq";
        candidate += number;
        candidate += ".trs";
        // The last number ends the search whether or not its name is taken, which keeps n from
        // overflowing.
        if (!FileExists(candidate.CStr()) || n == INT32_MAX)
            return candidate;
    }
}

ZQCString zq::CapTourName(const ZQCStringRef& text)
{
    const ZQCStringBase whole(text);
    // A name of 511 bytes stays whole; one of 512 loses its last byte.
    return text.GetLength() > kTourMaxNameLength ? ZQCString(whole.Left(kTourMaxNameLength)) : ZQCString(whole);
}

ZQCString zq::WithTourExtension(const ZQCStringRef& name)
{
    const ZQCStringBase whole(name);
    // "a.trs" and a bare ".trs" stay as they are, while "trs" is too short to hold the extension
    // and becomes "trs.trs".
    if (name.GetLength() >= 4 && whole.Right(4) == ".trs")
        return ZQCString(whole);
    return ZQCString(whole + ".trs");
}
