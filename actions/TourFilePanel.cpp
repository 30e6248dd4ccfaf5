// The tour file panel: tour files, location steps, links recorded as one step, the tour buttons
// that follow the commands, the navigator's buttons held back while a tour records, the title's
// tour state and the ambient sound held silent while a tour records or replays.
#include "actions/TourPanels.h"

#include "engine/AmbientSoundControl.h"
#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/Allocation.h"
#include "pages/ZQCPageContents.h"

#include <memory>
#include <new>

namespace {

// The string property that carries the tour's name, and its label text.
constexpr std::int32_t kTextProperty = 31;
constexpr std::int32_t kTextLabel = 1332;
// The logical properties the tour buttons are shown, hidden and marked through.
constexpr std::int32_t kDisabledProperty = 8;
constexpr std::int32_t kSelectedProperty = 10;
constexpr std::int32_t kVisibleProperty = 30;

// Null while there is no engine or no title object; the callers test for it.
ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

ZQCBool IsLinkJumping()
{
    ZQCTitleAppBase* title = Title();
    return title != nullptr && title->IsLinkInProgress();
}

// The step takes a copy of one location of the other; nothing when either is not a location step
// or the other lacks that location.
void CopyLocation(ZQCTourStep& step, void (ZQCTourLocationStep::*set)(const ZQCPageLocation*), const ZQCTourStep& other,
    const ZQCPageLocation* (ZQCTourLocationStep::*get)() const)
{
    auto* to = dynamic_cast<ZQCTourLocationStep*>(&step);
    const auto* from = dynamic_cast<const ZQCTourLocationStep*>(&other);
    if (to != nullptr && from != nullptr && (from->*get)() != nullptr)
        (to->*set)((from->*get)());
}

}

ZQCTourFilePanel::~ZQCTourFilePanel()
{
    // Called in this destructor because virtual calls made here still reach this class's
    // overrides; from a base destructor they would not.
    Retire();
}

void ZQCTourFilePanel::OnRetire()
{
    // Set before anything else because UnsubscribeFromActions reads it: it then gives the ambient
    // sound back even to a suspended tour and leaves out the base's unsubscription.
    m_Destroying = true;
    // IsRecording can hold while the mode is something else, namely when the jump back of a
    // removed place is pending, so both are tested.
    if (m_Mode != kIdle || IsRecording())
        ReportTourState(m_Mode == kReplaying, false);
    ZQCTourFilePanel::UnsubscribeFromActions();
    // Nothing above changes the mode, so it still tells whether the panel goes away in the middle
    // of a replay.
    if (m_Mode == kReplaying) {
        if (ZQCEngine* engine = GetEngine())
            engine->ResumeRefresh();
    }
    ZQCTourPanelBase::OnRetire();
}

ZQCBool ZQCTourFilePanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCTourPanelBase::ReadFromStore(reader, contents))
        return false;
    // The ids follow the base's data in the store. Entry 0 belongs to button 1, and an id of -1
    // means the tour has no such button.
    for (std::int32_t& id : m_ButtonIds)
        reader.ReadInt16(id);
    return !StreamFailed(reader);
}

// Notifications that arrive during a link jump are dropped in every mode here, while PostNotify
// drops them only when recording.
void ZQCTourFilePanel::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (IsLinkJumping())
        return;
    ZQCTourPanelBase::PreNotify(binding, source);
}

void ZQCTourFilePanel::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr)
        return;
    if (m_Mode == kRecording && IsLinkJumping())
        return;
    // A link's own page changes ran while it jumped and were not recorded; the link becomes one
    // step now, started and ended where it led.
    if (m_Mode == kRecording && binding == m_AfterLink) {
        // The base gets a before and an after call for the same binding, so the finished link
        // looks like one ordinary action. The first call may retire the panel; the scope keeps its
        // memory whole for the IsDead test.
        zq::DispatchScope dispatch;
        ZQCTourPanelBase::PreNotify(binding, source);
        if (IsDead())
            return;
    }
    ZQCTourPanelBase::PostNotify(binding, source);
}

ZQCBool ZQCTourFilePanel::LoadResources()
{
    ZQCTitleAppBase* title = Title();
    // The page kind is handed to the title before the base loads anything.
    if (title != nullptr && GetPageContents() != nullptr)
        title->m_TourPageKind = GetPageContents()->GetPageKind();
    return ZQCTourPanelBase::LoadResources();
}

PropertyResult ZQCTourFilePanel::GetStringProperty(std::int32_t id, ZQCString& value)
{
    if (id != kTextProperty)
        return ZQCTourPanelBase::GetStringProperty(id, value);
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    value = m_TourName;
    return PropertyResult::Done;
}

PropertyResult ZQCTourFilePanel::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    if (id != kTextProperty)
        return ZQCTourPanelBase::SetStringProperty(id, value);
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    m_TourName = zq::CapTourName(value);
    return PropertyResult::Done;
}

PropertyType ZQCTourFilePanel::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id != kTextProperty)
        return ZQCTourPanelBase::GetPropertyType(id, labelId);
    labelId = kTextLabel;
    return PropertyType::String;
}

void ZQCTourFilePanel::SubscribeToActions()
{
    // A second subscription would bind the link twice and overwrite m_AmbientWasOn with the result
    // of pausing a sound already paused.
    if (IsSubscribed())
        return;
    ZQCTourPanelBase::SubscribeToActions();
    m_BeforeLink = BindActionPre(this, zq::act::Link, 0, nullptr);
    m_AfterLink = BindActionPost(this, zq::act::Link, 0, nullptr);
    // Video is watched only by a recording, so the mode must already be kRecording when this runs;
    // a later change of mode alone adds no bindings.
    if (m_Mode == kRecording) {
        m_BeforeVideo = BindActionPre(this, zq::act::PLAYVIDEO, static_cast<std::int16_t>(VIDEO_RES.Get()), nullptr);
        m_AfterVideo = BindActionPost(this, zq::act::PLAYVIDEO, static_cast<std::int16_t>(VIDEO_RES.Get()), nullptr);
    }
    // A suspended tour leaves the sound alone. Otherwise Pause's answer is kept, so that
    // UnsubscribeFromActions resumes only a sound this panel stopped.
    if (!m_Suspended) {
        if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
            m_AmbientWasOn = ambient->Pause();
    }
}

void ZQCTourFilePanel::UnsubscribeFromActions()
{
    // Unsubscribing while suspended keeps both the silence and the flag for a later call. A panel
    // being destroyed has no later call, so it resumes the sound regardless.
    if ((!m_Suspended || m_Destroying) && m_AmbientWasOn) {
        // Cleared first: a user who switches the sound off afterwards keeps it off.
        m_AmbientWasOn = false;
        if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
            ambient->Resume();
    }
    if (!m_Destroying)
        ZQCTourPanelBase::UnsubscribeFromActions();
    // The list holds the members' addresses so that Release works on the members themselves and
    // not on copies of the pointers.
    for (ZQCBinding** binding : { &m_BeforeLink, &m_AfterLink, &m_BeforeVideo, &m_AfterVideo })
        Release(*binding);
}

ZQCBool ZQCTourFilePanel::SaveTourFile(const ZQCStringRef& path)
{
    // An empty tour creates no file and still counts as success, also for SaveToNewFile.
    if (m_Steps.IsEmpty())
        return true;
    return zq::SaveTourFileAt(path, [this](ZQCBinaryWriter& writer) { zq::WriteTour(writer, m_Steps, m_TourName); });
}

ZQCBool ZQCTourFilePanel::LoadTourFile(const ZQCStringRef& name)
{
    // The file is read into a list of its own, which takes the tour's place only once all of it
    // has read: a load that fails keeps the tour in memory, an unsaved recording included.
    const ZQCString path = zq::WithTourExtension(name);
    ZQCBinaryReader reader(0, path.CStr());
    if (!IsStreamOpen(reader))
        return false;
    ZQCTourStepList loaded;
    // Starts as the current name, which therefore stays unless ReadTour puts another in its place.
    ZQCString loadedName = m_TourName;
    if (!zq::ReadTour(reader, loaded, loadedName, this))
        return false;
    ClearSteps();
    m_Steps.TakeAll(loaded);
    m_TourName = loadedName;
    // Must follow the exchange of the lists, as the count shown would otherwise belong to the old
    // tour.
    RefreshStepCount();
    return true;
}

ZQCBool ZQCTourFilePanel::SaveToNewFile()
{
    const ZQCString folder = zq::TourFolder();
    return SaveTourFile(zq::FirstFreeTourFileName(folder));
}

std::unique_ptr<ZQCTourStep> ZQCTourFilePanel::CreateStep()
{
    // Each step made here is a location step, which is what lets the casts in CopyLocation
    // succeed.
    return zq::MakeNoThrow<ZQCTourLocationStep>();
}

void ZQCTourFilePanel::SetStartFromStart(ZQCTourStep& step, const ZQCTourStep& other)
{
    CopyLocation(step, &ZQCTourLocationStep::SetStart, other, &ZQCTourLocationStep::GetStart);
}

void ZQCTourFilePanel::SetEndFromStart(ZQCTourStep& step, const ZQCTourStep& other)
{
    CopyLocation(step, &ZQCTourLocationStep::SetEnd, other, &ZQCTourLocationStep::GetStart);
}

// Chains steps: when the other step runs from A to B, this one is made to start at B.
void ZQCTourFilePanel::SetStartFromEnd(ZQCTourStep& step, const ZQCTourStep& other)
{
    CopyLocation(step, &ZQCTourLocationStep::SetStart, other, &ZQCTourLocationStep::GetEnd);
}

void ZQCTourFilePanel::SetEndFromEnd(ZQCTourStep& step, const ZQCTourStep& other)
{
    CopyLocation(step, &ZQCTourLocationStep::SetEnd, other, &ZQCTourLocationStep::GetEnd);
}

ZQCDisplayObject* ZQCTourFilePanel::OfferedPauseButton()
{
    // These are array indexes, not button numbers: 2 and 6 stand for buttons 3 and 7, the pause
    // buttons of the two sets. The first visible one is taken.
    for (const int index : { 2, 6 }) {
        ZQCDisplayObject* button = m_ButtonIds[index] != -1 ? FindObjectById(m_ButtonIds[index]) : nullptr;
        if (button != nullptr && button->IsVisible())
            return button;
    }
    return nullptr;
}

void ZQCTourFilePanel::ReportTourState(ZQCBool replaying, ZQCBool on)
{
    ZQCTitleAppBase* title = Title();
    if (title == nullptr)
        return;
    // Switching on needs a visible pause button; without one the title is left unchanged. Callers
    // must therefore show the button before they report. Switching off needs none and clears the
    // title's pointers to the panel and its button.
    ZQCDisplayObject* button = on ? OfferedPauseButton() : nullptr;
    if (on && button == nullptr)
        return;
    (replaying ? title->m_TourReplaying : title->m_TourRecording) = on;
    title->m_ActiveTourPanel = on ? this : nullptr;
    title->m_TourPauseButton = button;
}

// Numbers start at 1, so button 3 reads entry 2; 0 would index before the array. The object is
// looked up anew on each call and no pointer to it is kept.
ZQCDisplayObject* ZQCTourFilePanel::Button(int number)
{
    const std::int32_t id = m_ButtonIds[number - 1];
    return id != -1 ? FindObjectById(id) : nullptr;
}

ZQCBool ZQCTourFilePanel::IsButtonVisible(int number)
{
    ZQCDisplayObject* button = Button(number);
    return button != nullptr && button->IsVisible();
}

void ZQCTourFilePanel::ShowButton(int number, ZQCBool show)
{
    if (ZQCDisplayObject* button = Button(number)) {
        // Visible and disabled are set as opposites, so a hidden button is also disabled.
        button->SetBoolProperty(kVisibleProperty, show);
        // The setter may repaint: the button is looked up again.
        if ((button = Button(number)) != nullptr)
            button->SetBoolProperty(kDisabledProperty, !show);
    }
}

void ZQCTourFilePanel::SelectButton(int number, ZQCBool selected)
{
    if (ZQCDisplayObject* button = Button(number))
        button->SetBoolProperty(kSelectedProperty, selected);
}

// There are two alternative sets, buttons 1 to 4 and 5 to 8. One visible button among those listed
// selects the first set; with none visible, callers work on the second.
ZQCBool ZQCTourFilePanel::UsesFirstButtonSet(std::initializer_list<int> shown)
{
    for (const int number : shown) {
        if (IsButtonVisible(number))
            return true;
    }
    return false;
}

// Finds the first open navigator page and takes its first panel, then sends a request to the
// second and fourth small navigation buttons there. With objects nav, other, nav, nav, nav, those
// are the third and the fifth object. Handlers run during the call and may retire this tour panel,
// so callers test IsDead afterwards.
void ZQCTourFilePanel::EnableNavigatorButtons(ZQCBool enable)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    zq::PageWindowBase* navigator = nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr && navigator == nullptr; page = pages.Next(page)) {
        if (page->GetPageContents() != nullptr && page->GetPageContents()->GetPageKind() == zq::page::NAVPALETTE_PAGE)
            navigator = page;
    }
    auto* contents = navigator != nullptr ? dynamic_cast<ZQCPageContents*>(navigator->GetPageContents()) : nullptr;
    auto* panel = contents != nullptr ? dynamic_cast<ZQCPanel*>(static_cast<ZQCObject*>(contents->GetPanels().First())) : nullptr;
    if (panel == nullptr)
        return;
    // The buttons' handlers may change the panel: the walk goes through a snapshot of it.
    const ZQCTypeId request = enable ? zq::evt::on_enable_request : zq::evt::on_disable_request;
    zq::DispatchScope dispatch;
    ZQCDisplayObjectList::Snapshot objects(panel->GetObjects());
    int counted = 0;
    // Stops after the fourth navigation button, or as soon as a handler has retired the
    // navigator's panel.
    for (std::int32_t i = 0; i < objects.GetCount() && counted < 4 && !panel->IsDead(); ++i) {
        ZQCDisplayObject* object = objects.At(i);
        if (object == nullptr || !(object->GetKind() == zq::obj::SmallNavButton))
            continue;
        ++counted;
        if (counted == 2 || counted == 4)
            object->FireEvent(request, static_cast<std::int16_t>(zq::obj::SmallNavButton.Get()));
    }
}

ZQCBool ZQCTourFilePanel::StartReplay(ZQCBool play)
{
    if (m_Mode != kIdle)
        return true;
    zq::DispatchScope dispatch;
    (void)ZQCTourPanelBase::StartReplay(play);
    // The base may decline to replay or the panel may go meanwhile, so the title hears of a replay
    // only when one is running.
    if (!IsDead() && m_Mode == kReplaying)
        ReportTourState(true, true);
    return true;
}

ZQCBool ZQCTourFilePanel::Stop()
{
    // Stopped while the jump back of removing a place waits, the recording ends all the same.
    const std::int32_t mode = IsRecording() ? kRecording : m_Mode;
    zq::DispatchScope dispatch;
    if (mode == kReplaying) {
        ReportTourState(true, false);
        if (UsesFirstButtonSet({ 3, 4 })) {
            // Button 3 is visible while the replay runs and button 4 while it is paused; whichever
            // it is gives way to the play button 1.
            const int hidden = IsButtonVisible(3) ? 3 : 4;
            ShowButton(1, true);
            ShowButton(hidden, false);
        } else {
            ShowButton(5, true);
            ShowButton(7, false);
            ShowButton(8, false);
        }
    } else if (mode == kRecording) {
        // Removes the mark that StartRecording put on the record button.
        SelectButton(2, false);
        EnableNavigatorButtons(true);
        if (IsDead())
            return true;
        ReportTourState(false, false);
    }
    if (IsDead())
        return true;
    (void)ZQCTourPanelBase::Stop();
    return true;
}

ZQCBool ZQCTourFilePanel::Pause()
{
    // With nothing to pause, the base answers alone and neither the buttons nor the title's state
    // change.
    if (m_Mode == kIdle || m_Suspended)
        return ZQCTourPanelBase::Pause();
    zq::DispatchScope dispatch;
    // Reported off before the buttons change, so the title lets go of the pause button before it
    // is hidden.
    ReportTourState(m_Mode == kReplaying, false);
    if (m_Mode == kReplaying) {
        // The listed numbers differ by mode: a replay can also be recognised by its play button 1,
        // a recording by its record button 2.
        if (UsesFirstButtonSet({ 1, 4, 3 })) {
            ShowButton(1, false);
            ShowButton(4, true);
            ShowButton(3, false);
        } else {
            ShowButton(5, false);
            ShowButton(8, true);
            ShowButton(7, false);
        }
    } else {
        if (UsesFirstButtonSet({ 3, 4, 2 })) {
            ShowButton(4, true);
            ShowButton(2, false);
            ShowButton(3, false);
        } else {
            ShowButton(8, true);
            ShowButton(6, false);
            ShowButton(7, false);
        }
        // A paused recording lets the user navigate freely; Resume holds the buttons back again.
        EnableNavigatorButtons(true);
    }
    if (IsDead())
        return true;
    return ZQCTourPanelBase::Pause();
}

ZQCBool ZQCTourFilePanel::Resume()
{
    // A replay without a current step has nothing to go on with, so its buttons stay as they are
    // and only the base is asked.
    if (m_Mode != kIdle && m_Suspended && !(m_Mode == kReplaying && GetCursor() == nullptr)) {
        // The pause and resume buttons swap back, so the running tour offers its pause button
        // to the title again.
        if (Button(3) != nullptr || Button(4) != nullptr) {
            // The set is chosen by which buttons exist, not by which are visible. Showing the
            // pause button must come before ReportTourState, which ignores the call while no pause
            // button is visible.
            ShowButton(3, true);
            ShowButton(4, false);
        } else {
            ShowButton(7, true);
            ShowButton(8, false);
        }
        ReportTourState(m_Mode == kReplaying, true);
        if (m_Mode == kRecording) {
            zq::DispatchScope dispatch;
            EnableNavigatorButtons(false);
            if (IsDead())
                return true;
        }
    }
    return ZQCTourPanelBase::Resume();
}

ZQCBool ZQCTourFilePanel::StartRecording()
{
    if (m_Mode != kIdle)
        return true;
    zq::DispatchScope dispatch;
    // The navigator is held back before recording starts, and its handlers may retire this panel,
    // hence the test that follows.
    EnableNavigatorButtons(false);
    if (IsDead())
        return true;
    SelectButton(2, true);
    (void)ZQCTourPanelBase::StartRecording();
    // The mode shows whether the base really began to record; only then is the title told.
    if (m_Mode == kRecording)
        ReportTourState(false, true);
    return true;
}
