// The globe panel: its sites and their markers, the period choice with its blink, the current find
// site, and the buttons that follow the state.
#include "title/ZQCGlobePanel.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCPage.h"
#include "resources/ResourceIds.h"
#include "title/ZQCTitleApp.h"

#include <algorithm>

namespace {

// These ids go to the control objects through SetControlState and SetCaption; they are apart from
// the panel's own script properties 111 to 114.
constexpr std::int32_t kDisabledProperty = 8;
constexpr std::int32_t kSelectedProperty = 10;
constexpr std::int32_t kCaptionProperty = 31;
// The captions of the period sets are strings 611 + set; the labels of the period properties
// 606 to 608.
constexpr std::uint32_t kCaptionBase = 611;
constexpr std::int32_t kCretaceousLabel = 606;
constexpr std::int32_t kJurassicLabel = 607;
constexpr std::int32_t kTriassicLabel = 608;
// A page of the title's entry list names a period: 1 Triassic, 2 Jurassic, 3 Cretaceous.
constexpr std::int32_t kTriassicEntry = 1;
constexpr std::int32_t kCretaceousEntry = 3;

void Collect(ZQCRect& update, const ZQCRect& rect)
{
    if (!rect.IsEmpty())
        update.Union(rect);
}

}

// The globe site.

ZQCBool ZQCGlobeSite::Read(ZQCBinaryReader& reader)
{
    std::int32_t flags = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(m_SiteNumber).ReadPoint(m_Position).ReadInt16(flags); }))
        return false;
    m_PeriodFlags = static_cast<std::uint16_t>(flags);
    // The number of pages in the record depends on the flags, so this test has to match the stored
    // record or the fields after it are read from the wrong place. Flags 2 read pages for
    // combinations 2, 3, 6 and 7 into slots 1, 2, 5 and 6; the other slots keep the -1 from the
    // constructor.
    for (std::uint16_t combination = 1; combination <= zq::globe::AllPeriods; ++combination)
        if ((combination & m_PeriodFlags) != 0 && !reader.ReadField([&] { reader.ReadLong(m_PopupPages[combination - 1u]); }))
            return false;
    return reader.ReadField([&] { reader.ReadInt16(m_ZoomBoxId); });
}

ZQCBool ZQCGlobeSite::Show(ZQCRect& update)
{
    // The visibility test lets a site be shown twice, as when two selected periods share it, while
    // it joins its zoom box and adds its rectangle once.
    if (m_Icon == nullptr || m_Icon->IsVisible())
        return false;
    m_Icon->SetVisible(true);
    Collect(update, m_Icon->GetRect());
    if (m_ZoomBox != nullptr)
        (void)m_ZoomBox->AddMember(this, update);
    return true;
}

ZQCBool ZQCGlobeSite::Hide(ZQCRect& update)
{
    if (m_Icon == nullptr || !m_Icon->IsVisible())
        return false;
    m_Icon->SetVisible(false);
    Collect(update, m_Icon->GetRect());
    if (m_ZoomBox != nullptr)
        (void)m_ZoomBox->RemoveMember(this, update);
    return true;
}

std::int32_t ZQCGlobeSite::PageForPeriods(std::uint16_t periods) const
{
    // A combination is stored one slot below its value: 5, Triassic with Cretaceous, is in
    // m_PopupPages[4]. The lower bound matters as much as the upper one, since 0 is what the panel
    // passes while no period is selected.
    return periods >= 1 && periods <= zq::globe::AllPeriods ? m_PopupPages[periods - 1u] : -1;
}

ZQCSiteIcon* ZQCGlobeSite::GetZoomBoxIcon()
{
    return dynamic_cast<ZQCSiteIcon*>(m_Icon);
}

// The globe panel.

ZQCGlobePanel::ZQCGlobePanel()
{
    if (ZQCTitleApp* title = zq::RunningTitleApp()) {
        m_SiteIconOn = title->AcquireBitmap(zq::ids::SiteIconOnBitmap);
        m_SiteIconOff = title->AcquireBitmap(zq::ids::SiteIconOffBitmap);
    }
    ZQCSiteIcon::SetSharedBitmaps(m_SiteIconOn, m_SiteIconOff);
}

ZQCGlobePanel::~ZQCGlobePanel()
{
    Retire();
}

void ZQCGlobePanel::OnRetire()
{
    ZQCTitleApp* title = zq::RunningTitleApp();
    if (title != nullptr) {
        title->ReleaseBitmap(zq::ids::SiteIconOnBitmap, m_SiteIconOn);
        title->ReleaseBitmap(zq::ids::SiteIconOffBitmap, m_SiteIconOff);
    }
    DropBindings();
    StopBlinkTimer();
    ZQCEngine* engine = GetEngine();
    const zq::PageWindowBase* focus = engine != nullptr ? engine->GetFocusWindow() : nullptr;
    // With no engine or no focused window the name is emptied too; it is kept just when the
    // panel's own page window has the focus. The cast gives both pointers the same base type for
    // the comparison.
    if (title != nullptr && (focus == nullptr || focus != static_cast<const zq::PageWindowBase*>(m_PageWindow)))
        title->SetCurrentSiteName(ZQCStringRef(""));
    // The zoom boxes are objects of the panel and may still name the sites.
    for (const std::unique_ptr<ZQCGlobeSite>& site : m_Sites) {
        ZQCRect ignored;
        if (site->m_ZoomBox != nullptr)
            (void)site->m_ZoomBox->RemoveMember(site.get(), ignored);
    }
    m_Sites.clear();
    ZQCAmbientPanel::OnRetire();
}

ZQCBool ZQCGlobePanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    // The ambient panel's part comes first because the sites and controls below are resolved with
    // FindObjectById, and the objects they name belong to the panel.
    if (!ZQCAmbientPanel::ReadFromStore(reader, contents))
        return false;
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCGlobeSite> site = zq::MakeNoThrow<ZQCGlobeSite>();
        if (site == nullptr) {
            ErrorBoxOk(zq::msg::kLowMemoryOperationFailed);
            return false;
        }
        if (!site->Read(reader))
            return false;
        if (site->m_ZoomBoxId != -1) {
            ZQCDisplayObject* box = FindObjectById(site->m_ZoomBoxId);
            // A zoom box id naming an object of another kind leaves m_ZoomBox null; the site then
            // shows and hides without a box.
            if (box != nullptr && box->GetKind() == zq::obj::ZoomBox)
                site->m_ZoomBox = dynamic_cast<ZQCZoomBox*>(box);
        }
        site->m_Icon = FindObjectById(site->m_SiteNumber);
        m_Sites.push_back(std::move(site));
    }
    // Runs in the order of the Control enumeration, which is also the order in the store, so
    // reordering the enumerators would attach the wrong objects.
    for (ZQCDisplayObject*& control : m_Controls) {
        std::int32_t id = -1;
        if (!reader.ReadField([&] { reader.ReadInt16(id); }))
            return false;
        control = FindObjectById(id);
    }
    return true;
}

ZQCBool ZQCGlobePanel::LoadResources()
{
    (void)FreeResources();
    // A globe without objects has none to make transparent.
    if (ZQCDisplayObject* first = m_Objects.First())
        first->SetTransparent();
    if (m_SiteIconOn.m_Bitmap == nullptr || m_SiteIconOff.m_Bitmap == nullptr) {
        (void)FreeResources();
        return false;
    }
    return ZQCAmbientPanel::LoadResources();
}

ZQCBool ZQCGlobePanel::PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen)
{
    // Painted straight onto the window, the pages beneath show through already.
    if (offscreen)
        (void)PaintOverlappingWindows(slate, rect);
    return true;
}

ZQCBool ZQCGlobePanel::Open()
{
    zq::DispatchScope dispatch;
    // Opening can end the panel, so IsDead is asked before anything else is touched; the dispatch
    // scope keeps the object whole until this returns.
    if (!ZQCSpritePanel::Open() || IsDead())
        return false;
    // A panel opened again keeps one set of subscriptions.
    DropBindings();
    m_Bindings[BeforeOpenPage] = BindActionPre(this, zq::act::OPENPAGE, 0, nullptr);
    m_Bindings[AfterOpenPage] = BindActionPost(this, zq::act::OPENPAGE, 0, nullptr);
    m_Bindings[AfterClose] = BindEventPost(this, zq::evt::on_close, 0, nullptr);
    m_Bindings[AfterClosePage] = BindActionPost(this, zq::act::CLOSEPAGE, 0, nullptr);
    // The four are kept all or none: one null slot drops those already made.
    if (std::find(m_Bindings.begin(), m_Bindings.end(), nullptr) != m_Bindings.end()) {
        DropBindings();
        return false;
    }
    // Sets m_CurrentFindSite and m_Periods, which decide what follows: with a find site its
    // markers are already shown and the other globe is not consulted.
    ShowCurrentSelection();
    if (m_CurrentFindSite == nullptr) {
        // A globe opened over another globe of the same definition takes over its periods.
        ZQCPage* owner = m_PageWindow != nullptr ? m_PageWindow->GetOwner() : nullptr;
        auto* other = owner != nullptr ? dynamic_cast<ZQCGlobePanel*>(owner->FindPanel(m_DefinitionId)) : nullptr;
        if (other != nullptr && other != this && other->m_Periods != m_Periods) {
            // The blink a list's entry started belongs to the periods given up.
            StopBlinkTimer();
            m_BlinkPeriods = 0;
            m_Periods = other->m_Periods;
        }
        if (m_Periods != 0)
            ShowPeriodSites(m_Periods);
    }
    return true;
}

void ZQCGlobePanel::ShowCurrentSelection()
{
    ZQCTitleApp* title = zq::RunningTitleApp();
    m_CurrentFindSite = title != nullptr ? title->GetCurrentEntry() : nullptr;
    ZQCRect update;
    if (m_CurrentFindSite != nullptr) {
        // All three bits, although just the find site's markers are shown: FindSiteOfObject looks
        // pages up by m_Periods, so a marker leads to its page for combination 7.
        m_Periods = zq::globe::AllPeriods;
        // Each site is hidden first, then shown again if marked, so no marker or zoom box member
        // of an earlier state is left; both rectangles join the one repaint below.
        for (const std::unique_ptr<ZQCGlobeSite>& site : m_Sites) {
            (void)site->Hide(update);
            if (MarksFindSite(*site, *m_CurrentFindSite))
                (void)site->Show(update);
        }
        SetCaption(m_CurrentFindSite->m_Caption);
        for (const Control button : { TriassicButton, JurassicButton, CretaceousButton })
            SetControlState(button, true, std::nullopt, update);
        SetControlState(FindSiteButton, false, std::nullopt, update);
        SetControlState(ClearButton, false, std::nullopt, update);
        Repaint(update);
        return;
    }
    // The entry number is taken once and set back to 0, so a later call does not blink the same
    // period in again.
    const std::int32_t entry = title != nullptr ? title->GetCurrentEntryNumber() : 0;
    if (title != nullptr)
        title->SetCurrentEntryNumber(0);
    if (entry >= kTriassicEntry && entry <= kCretaceousEntry) {
        // Entry 2 gives 1u << 1 = 2, the Jurassic bit, and TriassicButton + 1, the Jurassic
        // button; this needs bits, buttons and entries to run in the same order.
        const auto period = static_cast<std::uint16_t>(1u << (entry - kTriassicEntry));
        SetControlState(static_cast<Control>(TriassicButton + static_cast<std::size_t>(entry - kTriassicEntry)), std::nullopt, true, update);
        Repaint(update);
        // The old timer is stopped first because StartBlink has the new timer's id written over
        // m_BlinkTimer. m_Periods is set before the blink, since HidePeriodSites works out from it
        // what must stay visible.
        StopBlinkTimer();
        m_Periods = period;
        StartBlink(period);
    } else {
        m_Periods = 0;
        m_BlinkPeriods = 0;
    }
    if (m_Periods != 0)
        SetPeriodCaption();
}

bool ZQCGlobePanel::MarksFindSite(const ZQCGlobeSite& site, const ZQCFindSite& findSite) const
{
    return std::find(findSite.m_GlobeSites.begin(), findSite.m_GlobeSites.end(), site.m_SiteNumber) != findSite.m_GlobeSites.end();
}

void ZQCGlobePanel::ClearFindSite()
{
    if (m_CurrentFindSite == nullptr)
        return;
    ZQCRect update;
    for (const std::unique_ptr<ZQCGlobeSite>& site : m_Sites)
        if (MarksFindSite(*site, *m_CurrentFindSite))
            (void)site->Hide(update);
    m_Periods = 0;
    SetCaption(ZQCStringRef(""));
    for (const Control button : { TriassicButton, JurassicButton, CretaceousButton })
        SetControlState(button, false, false, update);
    SetControlState(FindSiteButton, true, std::nullopt, update);
    SetControlState(ClearButton, true, std::nullopt, update);
    Repaint(update);
    m_CurrentFindSite = nullptr;
    if (ZQCTitleApp* title = zq::RunningTitleApp())
        title->SetCurrentSiteName(ZQCStringRef(""));
}

void ZQCGlobePanel::ShowPeriodSites(std::uint16_t periods)
{
    ZQCRect update;
    for (const std::unique_ptr<ZQCGlobeSite>& site : m_Sites)
        if (site->SharesPeriods(periods))
            (void)site->Show(update);
    SetControlState(ClearButton, false, std::nullopt, update);
    SetControlState(HintObject, true, std::nullopt, update);
    Repaint(update);
}

void ZQCGlobePanel::HidePeriodSites(std::uint16_t periods, ZQCBool keepShared)
{
    ZQCRect update;
    // The periods that still have a claim on a site. With m_Periods 3 and periods 2 this is 1: a
    // site with flags 3 stays, one with flags 2 goes. It comes out the same whether the caller has
    // already taken the period out of m_Periods, as SetBoolProperty does, or not, as in a blink.
    const auto others = static_cast<std::uint16_t>(m_Periods & ~periods);
    for (const std::unique_ptr<ZQCGlobeSite>& site : m_Sites) {
        if (!site->SharesPeriods(periods))
            continue;
        if (keepShared && (site->m_PeriodFlags & others) != 0)
            continue;
        (void)site->Hide(update);
    }
    // During the hidden steps of a blink m_Periods still holds the period, so the clear button and
    // the hint do not switch back and forth.
    if (m_Periods == 0 && m_CurrentFindSite == nullptr) {
        SetControlState(ClearButton, true, std::nullopt, update);
        SetControlState(HintObject, false, std::nullopt, update);
    }
    Repaint(update);
}

void ZQCGlobePanel::UpdateControls()
{
    ZQCRect update;
    // The controls are rebuilt from m_Periods and m_CurrentFindSite alone, which lets PostNotify
    // undo the disabling that PreNotify did without a saved state.
    if (m_CurrentFindSite != nullptr) {
        SetControlState(ClearButton, false, std::nullopt, update);
        if (m_Periods == 0)
            SetControlState(HintObject, false, std::nullopt, update);
        SetControlState(FindSiteButton, false, std::nullopt, update);
        for (const Control button : { TriassicButton, JurassicButton, CretaceousButton })
            SetControlState(button, true, std::nullopt, update);
    } else {
        const bool shown = m_Periods != 0;
        SetControlState(ClearButton, !shown, std::nullopt, update);
        SetControlState(HintObject, shown, std::nullopt, update);
        SetControlState(FindSiteButton, true, std::nullopt, update);
        const std::uint16_t bits[] = { zq::globe::Triassic, zq::globe::Jurassic, zq::globe::Cretaceous };
        for (std::size_t i = 0; i < 3; ++i) {
            SetControlState(static_cast<Control>(TriassicButton + i), false, (m_Periods & bits[i]) != 0, update);
        }
    }
    Repaint(update);
}

void ZQCGlobePanel::SetControlState(Control control, std::optional<bool> disabled, std::optional<bool> selected, ZQCRect& update)
{
    // An argument of std::nullopt leaves that property as it is. A control with no object is
    // skipped, so callers need not check. The rectangle is collected even if the value was already
    // set.
    ZQCDisplayObject* object = ControlObject(control);
    if (object == nullptr)
        return;
    if (disabled)
        (void)object->SetBoolProperty(kDisabledProperty, *disabled);
    if (selected)
        (void)object->SetBoolProperty(kSelectedProperty, *selected);
    Collect(update, object->GetRect());
}

void ZQCGlobePanel::Repaint(const ZQCRect& update)
{
    if (update.IsEmpty() || m_PageWindow == nullptr || IsClosing())
        return;
    // Through the sprite panel's own repaint, which paints offscreen first.
    AddUpdateRect(update);
    (void)PaintSprites();
}

void ZQCGlobePanel::SetCaption(const ZQCStringRef& text)
{
    // Copied first: the text may be a view of the caption it replaces.
    const ZQCString copy(text);
    if (ZQCDisplayObject* caption = ControlObject(CaptionText))
        (void)caption->SetStringProperty(kCaptionProperty, copy);
}

void ZQCGlobePanel::SetPeriodCaption()
{
    ZQCString text;
    // Set 5, Triassic with Cretaceous, loads string 616. With no period the text stays empty and
    // the caption is cleared.
    if (m_Periods != 0)
        (void)text.LoadResourceString(kCaptionBase + m_Periods);
    SetCaption(text);
}

void ZQCGlobePanel::StartBlink(std::uint16_t periods)
{
    ZQCEngine* engine = GetEngine();
    // AddTimer gets the address of m_BlinkTimer to store the id in; on failure it is put back to
    // -1, the value IsBlinking, OnTimer and StopBlinkTimer take as no timer.
    if (engine == nullptr || !engine->AddTimer(this, &m_BlinkTimer, kBlinkInterval)) {
        m_BlinkTimer = -1;
        // Without a timer the sites come in at once.
        m_BlinkPeriods = 0;
        ShowPeriodSites(periods);
        return;
    }
    m_BlinkCount = kBlinkSteps;
    m_BlinkPeriods = periods;
}

void ZQCGlobePanel::StopBlinkTimer()
{
    // Stopping leaves m_BlinkPeriods as it is, so that OnMouseUp and SetBoolProperty can still
    // read which sites to leave shown.
    if (m_BlinkTimer == -1)
        return;
    if (ZQCEngine* engine = GetEngine())
        (void)engine->KillTimerOf(this, m_BlinkTimer);
    m_BlinkTimer = -1;
}

void ZQCGlobePanel::OnTimer(const ZQCMessageInfo& message)
{
    if (m_BlinkTimer == -1 || message.m_WParam != m_BlinkTimer) {
        ZQCAmbientPanel::OnTimer(message);
        return;
    }
    // Counts from 6 down to 0. The last step changes no marker: count 1 has left the sites shown,
    // and they stay.
    if (--m_BlinkCount <= 0) {
        m_BlinkPeriods = 0;
        StopBlinkTimer();
        return;
    }
    // The hidden steps keep sites that another selected period shows, so markers already standing
    // do not blink with the new ones.
    if (m_BlinkCount % 2 != 0)
        ShowPeriodSites(m_BlinkPeriods);
    else
        HidePeriodSites(m_BlinkPeriods, true);
}

ZQCBool ZQCGlobePanel::OnMouseUp(const ZQCPoint& point)
{
    // The blink is finished before the ambient panel handles the release, since a step may have
    // just hidden the marker that was pressed.
    if (m_CaptureObject != nullptr && m_BlinkPeriods != 0) {
        StopBlinkTimer();
        const std::uint16_t blinking = m_BlinkPeriods;
        m_BlinkPeriods = 0;
        ShowPeriodSites(blinking);
    }
    return ZQCAmbientPanel::OnMouseUp(point);
}

void ZQCGlobePanel::DropBindings()
{
    // The reference lets the slot itself be emptied. PreNotify and PostNotify turn a null binding
    // away before comparing, so an emptied slot matches nothing.
    for (ZQCBinding*& binding : m_Bindings) {
        Unbind(binding);
        binding = nullptr;
    }
}

void ZQCGlobePanel::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr || binding != m_Bindings[BeforeOpenPage])
        return;
    // A page already open opens nothing and closes nothing, so nothing would enable the buttons
    // again.
    const auto* open = dynamic_cast<const ZQCPageOpenAction*>(source);
    ZQCEngine* engine = GetEngine();
    if (open != nullptr && engine != nullptr && engine->FindOpenPage(open->m_PageId) != nullptr)
        return;
    ZQCRect update;
    for (const Control control : { TriassicButton, JurassicButton, CretaceousButton, FindSiteButton, HintObject, ClearButton })
        SetControlState(control, true, std::nullopt, update);
    Repaint(update);
}

void ZQCGlobePanel::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr)
        return;
    ZQCEngine* engine = GetEngine();
    if (binding == m_Bindings[AfterOpenPage]) {
        const auto* open = dynamic_cast<const ZQCPageOpenAction*>(source);
        // A page that did open leaves the controls disabled; its closing is heard through the two
        // bindings below.
        if (open != nullptr && engine != nullptr && engine->FindOpenPage(open->m_PageId) == nullptr)
            UpdateControls();
        return;
    }
    if ((binding != m_Bindings[AfterClose] && binding != m_Bindings[AfterClosePage]) || engine == nullptr || m_PageWindow == nullptr)
        return;
    // A page closing by its close box tells on_close while it is still the current page; one
    // closed by CLOSEPAGE has handed the current page back to its owner when the action ends.
    const auto* own = static_cast<const zq::PageWindowBase*>(m_PageWindow);
    const auto* closing = binding == m_Bindings[AfterClose] ? dynamic_cast<const zq::PageWindowBase*>(source) : nullptr;
    // True for a page directly over the panel's window that is now closing. For CLOSEPAGE closing
    // is null, so the current page test that follows decides alone.
    const bool above = closing != nullptr && closing != own && closing->GetOwner() == own;
    if (!above && engine->Pages().GetCurrentPage() != own)
        return;
    // Zero periods also means no find site, since ShowCurrentSelection sets all three bits for
    // one; the closed page may have chosen a find site or a list entry in the title.
    if (m_Periods == 0)
        ShowCurrentSelection();
    UpdateControls();
}

PropertyResult ZQCGlobePanel::GetBoolProperty(std::int32_t id, ZQCBool& value)
{
    switch (id) {
    case kCretaceousProperty:
        value = (m_Periods & zq::globe::Cretaceous) != 0;
        return PropertyResult::Done;
    case kJurassicProperty:
        value = (m_Periods & zq::globe::Jurassic) != 0;
        return PropertyResult::Done;
    case kTriassicProperty:
        value = (m_Periods & zq::globe::Triassic) != 0;
        return PropertyResult::Done;
    default:
        return ZQCAmbientPanel::GetBoolProperty(id, value);
    }
}

PropertyResult ZQCGlobePanel::SetBoolProperty(std::int32_t id, ZQCBool value)
{
    std::uint16_t changed = 0;
    bool newState = false;
    if (id == kCretaceousProperty || id == kJurassicProperty || id == kTriassicProperty) {
        changed = id == kCretaceousProperty ? zq::globe::Cretaceous : id == kJurassicProperty ? zq::globe::Jurassic : zq::globe::Triassic;
        // From 5, Cretaceous gives 5 ^ 4 = 1, and its sites are hidden; Jurassic after that gives
        // 1 ^ 2 = 3, and its sites blink in.
        m_Periods = static_cast<std::uint16_t>(m_Periods ^ changed);
        newState = (m_Periods & changed) != 0;
    } else if (id == kClearProperty && value) {
        changed = zq::globe::AllPeriods;
        // Order matters: with m_Periods at 0 HidePeriodSites below finds no period to keep a site
        // for, and ClearFindSite has to null the find site before UpdateControls, which would
        // otherwise disable the period buttons.
        m_Periods = 0;
        ClearFindSite();
        UpdateControls();
        SetCaption(ZQCStringRef(""));
        if (ZQCTitleApp* title = zq::RunningTitleApp()) {
            title->SetCurrentSiteName(ZQCStringRef(""));
            title->SetCurrentEntryNumber(0);
        }
    } else if (id == kClearProperty) {
        // No period changed: the sites that no selected period shows go below.
        changed = static_cast<std::uint16_t>(zq::globe::AllPeriods & ~m_Periods);
    } else {
        return ZQCAmbientPanel::SetBoolProperty(id, value);
    }
    StopBlinkTimer();
    // A blink cut short counts as finished, its sites shown. If its period was just switched off
    // or the globe is being cleared, the hiding below takes them away again, except those another
    // selected period shows.
    if (m_BlinkPeriods != 0) {
        const std::uint16_t blinking = m_BlinkPeriods;
        m_BlinkPeriods = 0;
        ShowPeriodSites(blinking);
    }
    if (newState)
        StartBlink(changed);
    else
        HidePeriodSites(changed, true);
    SetPeriodCaption();
    return PropertyResult::Done;
}

PropertyType ZQCGlobePanel::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    switch (id) {
    case kCretaceousProperty:
        labelId = kCretaceousLabel;
        return PropertyType::Logical;
    case kJurassicProperty:
        labelId = kJurassicLabel;
        return PropertyType::Logical;
    case kTriassicProperty:
        labelId = kTriassicLabel;
        return PropertyType::Logical;
    default:
        return ZQCAmbientPanel::GetPropertyType(id, labelId);
    }
}

ZQCBool ZQCGlobePanel::FindSiteOfObject(ZQCDisplayObject* icon, std::int32_t& page)
{
    page = -1;
    for (const std::unique_ptr<ZQCGlobeSite>& site : m_Sites) {
        if (icon == nullptr || site->m_Icon != icon)
            continue;
        // A site counts as found even if it has no page for the periods shown: flags 1 with
        // m_Periods 2 give true and page -1.
        page = site->PageForPeriods(m_Periods);
        return true;
    }
    return false;
}
