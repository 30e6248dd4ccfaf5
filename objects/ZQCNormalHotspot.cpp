// The hotspots: their record and properties, the release and its highlight, and what each
// hotspot kind adds.
#include "objects/ZQCNormalHotspot.h"

#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "media/MediaList.h"
#include "objects/ObjectsState.h"
#include "objects/SpritePanels.h"
#include "objects/ZQCBitmap.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"

namespace {

// SetIntProperty recognises the four rectangle properties by the range from Left to Height, so
// their numbers must stay consecutive.
enum Property : std::int32_t { Left = 1, Top = 2, Width = 3, Height = 4, Highlight = 5, OnClick = 25 };
constexpr std::int32_t kHighlightLabel = 1304;
constexpr std::int32_t kOnClickLabel = 1324;
// Valid kinds run from 0, which is no highlight, to 4. GetHighlightMap's table is sized by this
// count.
constexpr std::int32_t kHighlightKinds = 5;
// The map's 256 palette indices start this far into its block.
constexpr SIZE_T kMapOffset = 40;
// 40 + 256 * 2 = 552 bytes, the least a block must hold before ShowHighlight reads a map from it.
constexpr SIZE_T kMapBytes = kMapOffset + 256 * sizeof(std::uint16_t);
constexpr std::int32_t kMarkerDelay = 250;

std::int16_t KindParameter(ZQCTypeId kind)
{
    return static_cast<std::int16_t>(kind.Get());
}

ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

bool AmbientHasSound()
{
    ZQCTitleAppBase* title = Title();
    return title != nullptr && title->AmbientHasSound();
}

}

// The normal hotspot.

ZQCNormalHotspot::~ZQCNormalHotspot()
{
    // Inside a destructor virtual calls reach no further than the class being destroyed, so a
    // class with its own OnRetire calls Retire in its own destructor too, as ZQCOpenPageHotspot
    // does.
    Retire();
}

void ZQCNormalHotspot::OnRetire()
{
    StopTimer();
    ZQCDisplayObject::OnRetire();
}

ZQCBool ZQCNormalHotspot::SetDefaults()
{
    if (!ZQCDisplayObject::SetDefaults())
        return false;
    m_CursorName = ZQCStringRef("hand");
    // With this bit set OnMouseUp stops playing media before it considers the click.
    SetStyleBits(ResetResources);
    m_Highlight = 0;
    m_MessageValue = 0;
    return true;
}

ZQCBool ZQCNormalHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    // The highlight is taken as read, without the range check of SetIntProperty. A kind outside 0
    // to 4 gets no map from GetHighlightMap, so no highlight is drawn for it.
    return reader.ReadField([&] { reader.ReadInt16(m_Highlight).ReadInt16(m_MessageValue); });
}

// A call while the timer runs changes nothing, the interval included: StopTimer has to come first.
// The flag goes up only when the engine accepts the timer, which StartRepeating relies on.
void ZQCNormalHotspot::StartTimer(std::int32_t interval)
{
    if (m_TimerRunning)
        return;
    ZQCEngine* engine = GetEngine();
    std::int32_t slot = -1;
    if (engine != nullptr && engine->AddTimer(this, &slot, interval))
        m_TimerRunning = true;
}

void ZQCNormalHotspot::StopTimer()
{
    if (ZQCEngine* engine = GetEngine())
        (void)engine->KillTimerOf(this, -1);
    m_TimerRunning = false;
}

ZQCPage* ZQCNormalHotspot::GetPageWindow() const
{
    return m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
}

// The highlight goes up before the event so that it is there while the on_click actions run, and
// the timer's ticks later take it down. Without a highlight no timer is started. The handlers may
// destroy the hotspot, so IsDead is tested before a member is used again.
void ZQCNormalHotspot::Click()
{
    ShowHighlight(true);
    if (IsDead())
        return;
    FireEvent(zq::evt::on_click, KindParameter(m_TypeId));
    if (!IsDead() && m_Highlight != 0)
        StartTimer(0);
}

ZQCBool ZQCNormalHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    // A release that stops media is used up by doing so and fires nothing, unless AlwaysActive is
    // set. Without that style, a click during a sound silences it and the next click fires
    // on_click.
    ZQCBool stopped = false;
    if (TestStyle(ResetResources))
        stopped = StopAllMedia(false);
    if (IsDead())
        return true;
    if ((stopped || flag) && !TestStyle(AlwaysActive))
        return true;
    if (m_Rect.Contains(point))
        Click();
    return true;
}

// A message clicks without a point, so neither the rectangle nor the media and AlwaysActive rules
// of OnMouseUp apply.
ZQCBool ZQCNormalHotspot::OnMessage(int)
{
    Click();
    return true;
}

void ZQCNormalHotspot::OnTimer(const ZQCMessageInfo&)
{
    // While on_click's actions are still running the timer is left going, so the next tick asks
    // again. The highlight therefore lasts as long as they do.
    if (!HandlersAllow(zq::evt::on_click))
        return;
    StopTimer();
    ShowHighlight(false);
}

std::unique_ptr<ZQCAction> ZQCNormalHotspot::CreateReplayAction()
{
    const zq::MessageActionMaker make = zq::Kinds().GetMessageActionMaker();
    return make != nullptr ? make(m_MessageId, m_MessageValue) : nullptr;
}

PropertyResult ZQCNormalHotspot::GetIntProperty(std::int32_t id, std::int32_t& value)
{
    if (id != Highlight)
        return ZQCDisplayObject::GetIntProperty(id, value);
    value = m_Highlight;
    return PropertyResult::Done;
}

PropertyResult ZQCNormalHotspot::SetIntProperty(std::int32_t id, std::int32_t value)
{
    if (id == Highlight) {
        if (value < 0 || value >= kHighlightKinds)
            return PropertyResult::InvalidParameter;
        m_Highlight = value;
        return PropertyResult::Done;
    }
    if (id < Left || id > Height || m_Owner == nullptr)
        return ZQCDisplayObject::SetIntProperty(id, value);
    // A hotspot may stand partly off the panel's left or top, but never past its far edges.
    const ZQCRect panel = m_Owner->GetRect();
    // One set of checks serves both axes: Left and Width are measured across the panel, Top and
    // Height down it.
    const bool across = id == Left || id == Width;
    // A script may pass any number: the sums are taken wide, and an edge that would not fit the
    // rectangle's 16 bits is refused like one off the panel.
    const std::int64_t limit = across ? panel.Width() : panel.Height();
    const std::int64_t start = across ? m_Rect.m_Left : m_Rect.m_Top;
    const std::int64_t size = across ? m_Rect.Width() : m_Rect.Height();
    // On a panel 640 wide, a hotspot 100 wide may take a Left from -100, where its right edge is
    // at 0, to 540, where it is at 640. A Left of 541 is refused, and the rectangle stays
    // unchanged.
    if (id == Left || id == Top) {
        if (value == start)
            return PropertyResult::Done;
        if (value + size < 0 || value + size > limit || value < INT16_MIN)
            return PropertyResult::InvalidCoordinate;
        const int shift = static_cast<int>(value - start);
        m_Rect.Offset(across ? shift : 0, across ? 0 : shift);
        return PropertyResult::Done;
    }
    if (value == size)
        return PropertyResult::Done;
    // The near edge stays put while the far one moves. On a panel 640 wide the width may reach 630
    // at left 10, and 660 at left -20.
    if (value < 0 || start + value > limit)
        return PropertyResult::InvalidCoordinate;
    if (across)
        m_Rect.m_Right = static_cast<std::int16_t>(start + value);
    else
        m_Rect.m_Bottom = static_cast<std::int16_t>(start + value);
    return PropertyResult::Done;
}

PropertyType ZQCNormalHotspot::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id == Highlight) {
        labelId = kHighlightLabel;
        return PropertyType::Number;
    }
    if (id == OnClick) {
        labelId = kOnClickLabel;
        return PropertyType::EventProcedure;
    }
    return ZQCDisplayObject::GetPropertyType(id, labelId);
}

HGLOBAL ZQCNormalHotspot::GetHighlightMap(std::int32_t kind)
{
    // Kinds 3 and 4 are crossed: kind 3 takes entry 4 and kind 4 takes entry 3. A new kind needs
    // an entry here as well as a higher kHighlightKinds.
    static constexpr int kEntryOfKind[kHighlightKinds] = { 0, 1, 2, 4, 3 };
    if (kind < 0 || kind >= kHighlightKinds)
        return nullptr;
    return zq::ObjectsFloor().highlightMaps[kEntryOfKind[kind]];
}

// Works on a copy of the background picture under the hotspot, not on what the screen shows, so
// turning the highlight on twice does not apply the map twice. Turning it off copies the same
// piece unmapped. Whatever is missing on the way, the method returns without drawing.
void ZQCNormalHotspot::ShowHighlight(ZQCBool on)
{
    if (m_Highlight == 0 || m_Owner == nullptr)
        return;
    ZQCBitmap* background = nullptr;
    ZQCDisplayObjectList& objects = m_Owner->GetObjects();
    // The first Bitmap object in the panel's list that casts to ZQCBitmap serves as the
    // background; a panel without one shows no highlight.
    for (ZQCDisplayObject* object = objects.First(); object != nullptr && background == nullptr; object = objects.Next(object)) {
        if (object->GetKind() == zq::obj::Bitmap)
            background = dynamic_cast<ZQCBitmap*>(object);
    }
    if (background == nullptr)
        return;
    const ZQCDibBitmap picture = background->GetBitmap();
    const int width = m_Rect.Width();
    const int height = m_Rect.Height();
    if (picture.IsNull() || width <= 0 || height <= 0)
        return;
    // The part of the background under the hotspot; the picture's coordinates are the panel's.
    ZQCOffscreenSlate part(width, height);
    if (part.GetDC() == nullptr)
        return;
    const ZQCRect whole(0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
    {
        ZQCOffscreenSlate source(picture);
        if (source.GetDC() == nullptr)
            return;
        (void)part.CopyFrom(&source, &m_Rect, &whole, false);
    }
    HGLOBAL map = GetHighlightMap(on ? m_Highlight : 0);
    // Turning the highlight off puts the background back as it is, map or none.
    if (on && (map == nullptr || GlobalSize(map) < kMapBytes))
        return;
    ZQCSlate* slate = CreateSlate();
    if (slate == nullptr)
        return;
    // When the lock fails nothing is drawn, but control still runs on to release the slate below.
    const BYTE* block = on ? static_cast<const BYTE*>(GlobalLock(map)) : nullptr;
    if (!on || block != nullptr) {
        // The saver ends with this block, so the slate's state is put back before the slate is
        // released.
        ZQCSlateStateSaver saver(slate);
        if (on) {
            (void)part.ApplyColourMap(whole, reinterpret_cast<const std::uint16_t*>(block + kMapOffset));
            saver.ClipToRect(m_Rect);
        }
        (void)slate->CopyFrom(&part, &whole, &m_Rect, false);
    }
    // The map is unlocked only after ApplyColourMap has read through the pointer, and only if the
    // lock succeeded.
    if (block != nullptr)
        GlobalUnlock(map);
    (void)ReleaseSlate(slate);
    // The highlight lies beneath the page's later panels, as a repaint draws it; a later panel
    // that fails to paint is tried again by the page's next paint.
    (void)m_Owner->PaintLaterPanelsOver(m_Rect);
}

// The roll-over hotspot.

ZQCBool ZQCRollOverHotspot::OnRollOn()
{
    FireEvent(zq::evt::on_rollon, KindParameter(m_TypeId));
    return true;
}

ZQCBool ZQCRollOverHotspot::OnRollOff()
{
    FireEvent(zq::evt::on_rolloff, KindParameter(m_TypeId));
    return true;
}

// The plain hotspot.

ZQCBool ZQCHotspot::Open()
{
    SetStyleBits(AlwaysActive);
    return true;
}

// Replaces the normal hotspot's release altogether: there is no highlight, and neither the point
// nor the flag is looked at.
ZQCBool ZQCHotspot::OnMouseUp(const ZQCPoint&, ZQCBool)
{
    ZQCTitleAppBase* title = Title();
    const bool ambientPlays = title != nullptr && title->IsAmbientPlaying();
    // Unless ambient sound is playing, a click during other media only stops that media and
    // on_click does not fire. While ambient sound plays nothing is stopped and the click fires at
    // once.
    if (!ambientPlays && IsAnyMediaPlaying())
        return StopAllMedia(false);
    FireEvent(zq::evt::on_click, KindParameter(zq::obj::Hotspot));
    return true;
}

// The open-page hotspot.

ZQCOpenPageHotspot::~ZQCOpenPageHotspot()
{
    Retire();
}

void ZQCOpenPageHotspot::OnRetire()
{
    // The wait for the page's close is dropped first, so that a retired hotspot is not left bound
    // to the event.
    Unbind(m_CloseBinding);
    ZQCHotspot::OnRetire();
}

ZQCBool ZQCOpenPageHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCHotspot::ReadFromStore(reader, owner, kind))
        return false;
    if (!reader.ReadField([&] { reader.ReadLong(m_PageId).ReadShort(m_Transition); }))
        return false;
    // The action is built once, at load, and fired again for each click. Without a maker or an
    // action the record is refused, so a hotspot that read successfully has one.
    const zq::PageActionMaker make = zq::Kinds().GetPageOpenMaker();
    m_OpenAction = make != nullptr ? make(m_PageId, m_Transition) : nullptr;
    if (m_OpenAction == nullptr)
        return false;
    m_OpenAction->SetOwner(this);
    return true;
}

ZQCBool ZQCOpenPageHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    if (!ZQCHotspot::OnMouseUp(point, flag) || IsDead() || m_OpenAction == nullptr)
        return false;
    if (!m_OpenAction->Fire())
        return false;
    // A second click while the first page is still open keeps the one wait it has.
    if (!IsDead() && m_CloseBinding == nullptr)
        m_CloseBinding = BindEventPost(this, zq::evt::on_close, 0, nullptr);
    return true;
}

// A close that does not leave the hotspot's own page current is ignored and the binding kept, so
// the wait goes on until the user is back on that page. Pages are compared by id.
void ZQCOpenPageHotspot::PostNotify(ZQCBinding* binding, ZQCObject*)
{
    if (binding == nullptr || binding != m_CloseBinding || !binding->IsEventBinding() || binding->GetId() != zq::evt::on_close)
        return;
    ZQCEngine* engine = GetEngine();
    ZQCPage* own = GetPageWindow();
    zq::PageWindowBase* current = engine != nullptr ? engine->Pages().GetCurrentPage() : nullptr;
    if (own == nullptr || current == nullptr || current->GetPageId() != own->GetPageId())
        return;
    // The binding is dropped before the event fires: on_pop_close comes once for each wait, a
    // later click can bind anew, and no member is touched after handlers that may destroy the
    // hotspot.
    Unbind(m_CloseBinding);
    m_CloseBinding = nullptr;
    FireEvent(zq::evt::on_pop_close, 0);
}

// The small navigation hotspot.

ZQCBool ZQCSmallNavHotspot::Open()
{
    SetStyleBits(AlwaysActive);
    return true;
}

ZQCBool ZQCSmallNavHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    // Chosen afresh at each release, because the ambient sound may have changed since the last.
    // With it the base leaves media playing; without it the base stops media, and AlwaysActive
    // still lets the click through.
    if (AmbientHasSound())
        ClearStyleBits(ResetResources);
    else
        SetStyleBits(ResetResources);
    return ZQCNormalHotspot::OnMouseUp(point, flag);
}

// The navigator's roll-over hotspot.

ZQCNavRollOverHotspot::~ZQCNavRollOverHotspot()
{
    ClearPicture();
}

ZQCBool ZQCNavRollOverHotspot::Open()
{
    SetStyleBits(AlwaysActive);
    // SetDefaults turned this bit on. Without it a click on the navigator leaves playing media
    // alone.
    ClearStyleBits(ResetResources);
    return true;
}

ZQCBool ZQCNavRollOverHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    // Once MakeCurrent has cleared m_Active, a release on the hotspot is accepted but does
    // nothing.
    return m_Active ? ZQCNormalHotspot::OnMouseUp(point, flag) : ZQCBool(true);
}

ZQCBool ZQCNavRollOverHotspot::OnRollOn()
{
    if (m_Active) {
        // The marker and on_rollon wait 250 ms, so a pointer that merely crosses the hotspot sets
        // off neither.
        StartTimer(kMarkerDelay);
        m_MarkerShown = false;
    }
    return true;
}

void ZQCNavRollOverHotspot::OnTimer(const ZQCMessageInfo&)
{
    // Stopping the timer first makes the tick a single one. m_MarkerShown then tells OnRollOff
    // that there is a marker to hide and an on_rolloff to fire.
    StopTimer();
    m_MarkerShown = true;
    if (auto* navigator = dynamic_cast<ZQCNavigatorPanel*>(m_Owner))
        navigator->ShowMarkerAt(ZQCPoint(m_Rect.m_Left, m_Rect.m_Top));
    FireEvent(zq::evt::on_rollon, KindParameter(m_TypeId));
}

ZQCBool ZQCNavRollOverHotspot::OnRollOff()
{
    if (!m_Active)
        return true;
    // The pointer left before the delay ran out: on_rollon has not fired, so on_rolloff does not
    // fire either.
    if (!m_MarkerShown) {
        StopTimer();
        return true;
    }
    if (auto* navigator = dynamic_cast<ZQCNavigatorPanel*>(m_Owner))
        navigator->HideMarker();
    FireEvent(zq::evt::on_rolloff, KindParameter(m_TypeId));
    return true;
}

ZQCBool ZQCNavRollOverHotspot::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    // Having no picture is no failure; the hotspot then simply draws nothing.
    return m_Picture.IsNull() || DrawImage(slate, &update, m_Picture, true);
}

void ZQCNavRollOverHotspot::MakeCurrent()
{
    // Cleared before the event, so its handlers already find the hotspot inactive to clicks and
    // roll-overs.
    m_Active = false;
    FireEvent(zq::evt::on_currentposition, KindParameter(m_TypeId));
}

// The hotspot takes ownership of the bitmap and deletes it at the next SetPicture or in its
// destructor. The old bitmap is deleted before the new one is stored, so the caller must not pass
// the one already held.
void ZQCNavRollOverHotspot::SetPicture(const ZQCDibBitmap& picture)
{
    ClearPicture();
    m_Picture = picture;
}

void ZQCNavRollOverHotspot::ClearPicture()
{
    if (m_Picture.m_Bitmap != nullptr)
        DeleteObject(m_Picture.m_Bitmap);
    // Emptied after the delete, so a further call does not delete the same handle again.
    m_Picture = ZQCDibBitmap();
}

// The repeating hotspot.

ZQCBool ZQCRepeatingHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCNormalHotspot::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_Interval); });
}

void ZQCRepeatingHotspot::StartRepeating()
{
    StartTimer(m_Interval);
    // Copied from the timer flag rather than set to true, so a timer the engine refused does not
    // count as repeating.
    m_Repeating = m_TimerRunning;
}

void ZQCRepeatingHotspot::StopRepeating()
{
    StopTimer();
    m_Repeating = false;
}

// This hotspot fires on the press, not on the release, and OnTimer repeats on_click while the
// button stays down. Stopping media does not use up the press here, unlike the normal hotspot's
// release.
ZQCBool ZQCRepeatingHotspot::OnMouseDown(const ZQCPoint& point)
{
    if (TestStyle(ResetResources))
        (void)StopAllMedia(false);
    if (IsDead())
        return true;
    ZQCPage* page = GetPageWindow();
    if (page != nullptr && page->IsBusy())
        return true;
    if (!m_Rect.Contains(point))
        return true;
    FireEvent(zq::evt::on_click, KindParameter(zq::obj::Hotspot));
    if (IsDead())
        return true;
    if (ZQCEngine* engine = GetEngine())
        engine->Refresh().SetResumeTime(0);
    if (!m_Repeating)
        StartRepeating();
    return true;
}

ZQCBool ZQCRepeatingHotspot::OnMouseUp(const ZQCPoint&, ZQCBool)
{
    ZQCPage* page = GetPageWindow();
    if (page != nullptr && page->IsBusy()) {
        // Closing the child windows may destroy the hotspot. Without AlwaysActive the release ends
        // here with the repeat still running; the next tick finds the button up, stops it and
        // fires on_finish.
        page->CloseChildWindows(false);
        if (IsDead() || !TestStyle(AlwaysActive))
            return true;
    }
    if (m_Repeating)
        StopRepeating();
    FireEvent(zq::evt::on_finish, KindParameter(zq::obj::Hotspot));
    return true;
}

// Ends the repeat quietly: unlike OnMouseUp it fires no on_finish.
void ZQCRepeatingHotspot::OnPressEnded(const ZQCPoint&)
{
    if (m_Repeating)
        StopRepeating();
}

void ZQCRepeatingHotspot::OnTimer(const ZQCMessageInfo&)
{
    if (!m_Repeating)
        return;
    // Stopped before on_click fires and started again afterwards, so the interval counts anew once
    // FireEvent has returned and a slow handler is not met by a tick of the old timer.
    StopRepeating();
    // GetKeyState is negative while the button is down. Asking it here ends the repeat even when
    // no release reached the hotspot.
    if (GetKeyState(VK_LBUTTON) < 0) {
        FireEvent(zq::evt::on_click, KindParameter(zq::obj::Hotspot));
        if (IsDead())
            return;
        if (ZQCEngine* engine = GetEngine())
            engine->Refresh().SetResumeTime(0);
        if (!m_Repeating)
            StartRepeating();
        return;
    }
    FireEvent(zq::evt::on_finish, KindParameter(zq::obj::Hotspot));
    if (ZQCEngine* engine = GetEngine())
        engine->ReleaseCaptureObject();
}

ZQCBool ZQCRepeatingHotspot::OnRollOn()
{
    FireEvent(zq::evt::on_rollon, KindParameter(m_TypeId));
    return true;
}

ZQCBool ZQCRepeatingHotspot::OnRollOff()
{
    FireEvent(zq::evt::on_rolloff, KindParameter(m_TypeId));
    return true;
}

// The roll-repeat hotspot.

ZQCBool ZQCRollRepeatHotspot::OnRollOn()
{
    // The plain timer is started, not the repeat, so m_Repeating stays as it was. The first
    // on_rollon comes after one interval, not at once.
    StartTimer(m_Interval);
    return true;
}

void ZQCRollRepeatHotspot::OnTimer(const ZQCMessageInfo&)
{
    // The timer is not stopped, so on_rollon fires again at every interval until the roll-off.
    FireEvent(zq::evt::on_rollon, KindParameter(m_TypeId));
}

ZQCBool ZQCRollRepeatHotspot::OnRollOff()
{
    // Stops the timer whether or not m_Repeating was set, and before the event, so no member is
    // needed after the handlers.
    StopRepeating();
    FireEvent(zq::evt::on_rolloff, KindParameter(m_TypeId));
    return true;
}

// The scrolling roll-over hotspot.

bool ZQCScrollRolloverHotspots::IsBlocked() const
{
    ZQCPage* page = GetPageWindow();
    return page != nullptr && page->HasCloseIfClickedChild();
}

// Shows or hides the first open palette page and ignores further ones. No member of the hotspot is
// used, which lets OnRollOff call this after handlers that may have removed it.
void ZQCScrollRolloverHotspots::ShowNavPalette(bool show)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        zq::PageContentsBase* contents = page->GetPageContents();
        if (contents == nullptr || contents->GetPageKind() != zq::page::NAVPALETTE_PAGE)
            continue;
        if (page->GetHwnd() != nullptr)
            ShowWindow(page->GetHwnd(), show ? SW_RESTORE : SW_HIDE);
        return;
    }
}

ZQCBool ZQCScrollRolloverHotspots::OnRollOn()
{
    // While blocked a roll-on starts no ticks and leaves the palette alone. m_RolledOn stays
    // false, so a blocked roll-off knows there is nothing to undo.
    if (IsBlocked())
        return true;
    (void)ZQCRollRepeatHotspot::OnRollOn();
    if (IsDead())
        return true;
    m_RolledOn = true;
    ShowNavPalette(false);
    return true;
}

ZQCBool ZQCScrollRolloverHotspots::OnRollOff()
{
    // Kept in a local and cleared at once, because the handlers run further down may destroy the
    // hotspot.
    const bool rolledOn = m_RolledOn;
    m_RolledOn = false;
    if (IsBlocked()) {
        // A page came over this one during the roll-over: the ticks and the hidden palette do not
        // outlast it, though the roll-off fires nothing.
        if (rolledOn) {
            StopRepeating();
            ShowNavPalette(true);
        }
        return true;
    }
    (void)ZQCRollRepeatHotspot::OnRollOff();
    // The palette page comes back even when the roll-off's handlers removed the hotspot.
    ShowNavPalette(true);
    return true;
}

void ZQCScrollRolloverHotspots::OnTimer(const ZQCMessageInfo& message)
{
    // Ticks during a block are dropped but the timer runs on, so on_rollon resumes if the block
    // ends before the roll-off.
    if (!IsBlocked())
        ZQCRollRepeatHotspot::OnTimer(message);
}
