// The tour file panel: tour files, location steps, links recorded as one step, the title's tour
// state and the ambient sound held silent while a tour records or replays.
#include "actions/TourPanels.h"

#include "engine/AmbientSoundControl.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "engine/ZQCEventHandler.h"
#include "pages/ZQCPageContents.h"

#include <new>

namespace {

// The string property that carries the tour's name, and its label text.
constexpr std::int32_t kTextProperty = 31;
constexpr std::int32_t kTextLabel = 1332;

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
    m_Destroying = true;
    if (m_Mode != kIdle)
        ReportTourState(m_Mode == kReplaying, false);
    ZQCTourFilePanel::UnsubscribeFromActions();
    if (m_Mode == kReplaying) {
        if (ZQCEngine* engine = GetEngine())
            engine->ResumeRefresh();
    }
}

ZQCBool ZQCTourFilePanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCTourPanelBase::ReadFromStore(reader, contents))
        return false;
    for (std::int32_t& id : m_ButtonIds)
        reader.ReadInt16(id);
    return !StreamFailed(reader);
}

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
        ZQCHandlerList::LifeWatch self(m_Handlers);
        ZQCTourPanelBase::PreNotify(binding, source);
        if (self.Ended())
            return;
    }
    ZQCTourPanelBase::PostNotify(binding, source);
}

ZQCBool ZQCTourFilePanel::LoadResources()
{
    ZQCTitleAppBase* title = Title();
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
    if (IsSubscribed())
        return;
    ZQCTourPanelBase::SubscribeToActions();
    m_BeforeLink = BindActionPre(this, zq::act::Link, 0, nullptr);
    m_AfterLink = BindActionPost(this, zq::act::Link, 0, nullptr);
    if (m_Mode == kRecording) {
        m_BeforeVideo = BindActionPre(this, zq::act::PLAYVIDEO, static_cast<std::int16_t>(VIDEO_RES.Get()), nullptr);
        m_AfterVideo = BindActionPost(this, zq::act::PLAYVIDEO, static_cast<std::int16_t>(VIDEO_RES.Get()), nullptr);
    }
    if (!m_Suspended) {
        if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
            m_AmbientWasOn = ambient->Pause();
    }
}

void ZQCTourFilePanel::UnsubscribeFromActions()
{
    if ((!m_Suspended || m_Destroying) && m_AmbientWasOn) {
        // Cleared first: a user who switches the sound off afterwards keeps it off.
        m_AmbientWasOn = false;
        if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
            ambient->Resume();
    }
    if (!m_Destroying)
        ZQCTourPanelBase::UnsubscribeFromActions();
    for (ZQCBinding** binding : { &m_BeforeLink, &m_AfterLink, &m_BeforeVideo, &m_AfterVideo })
        Release(*binding);
}

ZQCBool ZQCTourFilePanel::SaveTourFile(const ZQCStringRef& path)
{
    if (m_Steps.IsEmpty())
        return true;
    ZQCBinaryWriter writer(path.CStr());
    if (!IsStreamOpen(writer))
        return false;
    zq::WriteTour(writer, m_Steps, m_TourName);
    const bool closed = writer.Close();
    return closed && !StreamIsBad(writer);
}

ZQCBool ZQCTourFilePanel::LoadTourFile(const ZQCStringRef& name)
{
    ClearSteps();
    const ZQCString path = zq::WithTourExtension(name);
    ZQCBinaryReader reader(0, path.CStr());
    if (!IsStreamOpen(reader)) {
        RefreshStepCount();
        return false;
    }
    const ZQCBool read = zq::ReadTour(reader, m_Steps, m_TourName, this);
    RefreshStepCount();
    return read;
}

ZQCBool ZQCTourFilePanel::SaveToNewFile()
{
    const ZQCString folder = zq::TourFolder();
    return SaveTourFile(zq::FirstFreeTourFileName(folder));
}

ZQCTourStep* ZQCTourFilePanel::CreateStep()
{
    return new (std::nothrow) ZQCTourLocationStep;
}

void ZQCTourFilePanel::SetStartFromStart(ZQCTourStep& step, const ZQCTourStep& other)
{
    CopyLocation(step, &ZQCTourLocationStep::SetStart, other, &ZQCTourLocationStep::GetStart);
}

void ZQCTourFilePanel::SetEndFromStart(ZQCTourStep& step, const ZQCTourStep& other)
{
    CopyLocation(step, &ZQCTourLocationStep::SetEnd, other, &ZQCTourLocationStep::GetStart);
}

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
    ZQCDisplayObject* button = on ? OfferedPauseButton() : nullptr;
    if (on && button == nullptr)
        return;
    (replaying ? title->m_TourReplaying : title->m_TourRecording) = on;
    title->m_ActiveTourPanel = on ? this : nullptr;
    title->m_TourPauseButton = button;
}

ZQCBool ZQCTourFilePanel::StartReplay(ZQCBool play)
{
    if (m_Mode != kIdle)
        return true;
    ZQCHandlerList::LifeWatch self(m_Handlers);
    ZQCTourPanelBase::StartReplay(play);
    if (!self.Ended() && m_Mode == kReplaying)
        ReportTourState(true, true);
    return true;
}

ZQCBool ZQCTourFilePanel::Stop()
{
    const std::int32_t mode = m_Mode;
    if (mode == kReplaying)
        ReportTourState(true, false);
    ZQCHandlerList::LifeWatch self(m_Handlers);
    ZQCTourPanelBase::Stop();
    if (!self.Ended() && mode == kRecording)
        ReportTourState(false, false);
    return true;
}

ZQCBool ZQCTourFilePanel::Pause()
{
    if (m_Mode != kIdle && !m_Suspended)
        ReportTourState(m_Mode == kReplaying, false);
    return ZQCTourPanelBase::Pause();
}

ZQCBool ZQCTourFilePanel::Resume()
{
    if (m_Mode != kIdle && m_Suspended && !(m_Mode == kReplaying && GetCursor() == nullptr))
        ReportTourState(m_Mode == kReplaying, true);
    return ZQCTourPanelBase::Resume();
}

ZQCBool ZQCTourFilePanel::StartRecording()
{
    if (m_Mode != kIdle)
        return true;
    ZQCTourPanelBase::StartRecording();
    if (m_Mode == kRecording)
        ReportTourState(false, true);
    return true;
}
