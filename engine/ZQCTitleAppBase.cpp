// What every title object answers the page actions with: the capture of the open pages and the
// link state.
#include "engine/ZQCTitleAppBase.h"

#include "engine/AmbientSoundControl.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCPageLocation.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"

namespace {

// Whether the template keeps its pages out of tours: the pages kept out of the page history.
bool TemplateKeepsOutOfTours(std::int32_t templateId)
{
    // Any missing link, be it engine, library or template, counts as not keeping out of tours.
    // FindTemplate may make the definition from its stored bytes here, so the first ask for a
    // template costs more than later ones.
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    const ZQCTemplateDefinition* definition = library != nullptr ? library->FindTemplate(templateId) : nullptr;
    return definition != nullptr && definition->HasWindowFlag(TemplateWindowFlag::OptionA);
}

}

ZQCTitleAppBase::ZQCTitleAppBase() = default;
ZQCTitleAppBase::~ZQCTitleAppBase() = default;

// Goes through the virtual accessor, so a title that overrides only GetTitleAmbientController gets
// working answers here and in the two methods below.
ZQCBool ZQCTitleAppBase::AmbientHasSound()
{
    ZQCAmbientSoundControl* ambient = GetTitleAmbientController();
    return ambient != nullptr && ambient->HasSound();
}

ZQCBool ZQCTitleAppBase::IsAmbientPlaying()
{
    ZQCAmbientSoundControl* ambient = GetTitleAmbientController();
    return ambient != nullptr && ambient->IsPlaying();
}

void ZQCTitleAppBase::SuspendAmbient()
{
    if (ZQCAmbientSoundControl* ambient = GetTitleAmbientController())
        ambient->Suspend();
}

// Walks from engine to title to controller and gives null as soon as one is absent. The zq
// functions below rely on this to do nothing before the engine or title exists, or in a title
// without ambient sound.
ZQCAmbientSoundControl* GetTitleAmbientSound()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    return title != nullptr ? title->GetTitleAmbientController() : nullptr;
}

void zq::AmbientGiveWay()
{
    if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
        (void)ambient->FadeIfOn();
}

void zq::AmbientComeBack()
{
    if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
        (void)ambient->RestartIfIdle();
}

void zq::AmbientStop()
{
    if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
        ambient->Stop();
}

void zq::AmbientAnimationEnded()
{
    if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
        (void)ambient->OnMediaFinished();
}

void zq::AmbientLinkEnded()
{
    if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound())
        ambient->OnLinkEnded();
}

ZQCPageLocation* ZQCTitleAppBase::CaptureLocation(ZQCBool* noTourFlag)
{
    // Cleared before the early returns, so the caller reads false even when no capture is made.
    if (noTourFlag != nullptr)
        *noTourFlag = false;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return nullptr;
    if (m_Location == nullptr) {
        m_Location = zq::MakeNoThrow<ZQCPageLocation>();
        if (m_Location == nullptr) {
            OhNoItsAnError(zq::msg::kLowOnMemory);
            return nullptr;
        }
    }
    // The location from the last capture still points into these arrays, so its path is stale from
    // here until SetPath runs again.
    m_CapturePages.clear();
    m_CaptureValues.clear();
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        const zq::PageContentsBase* contents = page->GetPageContents();
        if (contents == nullptr)
            continue;
        const ZQCTypeId kind = contents->GetPageKind();
        // A kind of 0 means that page has not registered itself yet; without the test, a page
        // whose own kind is 0 would be left out by mistake.
        if ((m_NavigatorPageKind.Get() != 0 && kind == m_NavigatorPageKind) || (m_TourPageKind.Get() != 0 && kind == m_TourPageKind))
            continue;
        // Both arrays grow together, so one index means one page. With page 12, the navigator and
        // page 40 open, m_CapturePages ends as 12, 40 and the count passed on is 2.
        m_CapturePages.push_back(contents->GetPageId());
        m_CaptureValues.push_back(contents->GetOpenEffect());
        // Once one page has set the flag, the remaining templates are not looked up.
        if (noTourFlag != nullptr && !*noTourFlag)
            *noTourFlag = TemplateKeepsOutOfTours(contents->GetTemplateId());
    }
    // A path of no entries would keep the previous count: no pages give a new, empty location.
    if (m_CapturePages.empty()) {
        // The assignment frees the old location, so pointers from earlier captures die here. If it
        // fails, m_Location is null and the next capture makes one again.
        m_Location = zq::MakeNoThrow<ZQCPageLocation>();
        return m_Location.get();
    }
    // The path refers to the capture's own arrays: nothing is allocated, so nothing can fail.
    (void)m_Location->SetPath(m_CapturePages.data(), m_CaptureValues.data(), static_cast<std::int32_t>(m_CapturePages.size()), 0, false);
    return m_Location.get();
}

void ZQCTitleAppBase::SetCurrentSiteName(const ZQCStringRef&) { }
