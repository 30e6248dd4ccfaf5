// The picture buttons: loading their pictures, painting, the press, release and move of the plain
// button, and what each button kind does differently.
#include "objects/ZQCButton.h"

#include "engine/PageStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "media/MediaList.h"
#include "objects/ObjectsState.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

namespace {

// GetPropertyType pairs the property ids 10 and 102 with the label ids 1309 and 10387, so an id
// and its label have to be changed together.
constexpr std::int32_t kSelectedProperty = 10;
constexpr std::int32_t kToggleProperty = 102;
constexpr std::int32_t kSelectedLabel = 1309;
constexpr std::int32_t kToggleLabel = 10387;
constexpr std::int32_t kZOrderProperty = 29;
constexpr std::int32_t kSiteIconZOrder = 5;

// Events carry the kind as a 16-bit value, so only the low 16 bits of the type id reach a handler.
std::int16_t KindParameter(ZQCTypeId kind)
{
    return static_cast<std::int16_t>(kind.Get());
}

// Null both without an engine and with an engine that has no title, so a caller needs a single
// test.
ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

void SetCursor(const ZQCStringRef& name)
{
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(name);
}

}

// The plain button.

ZQCButton::ZQCButton()
{
    m_CursorName = ZQCStringRef("Hand");
}

// Virtual calls no longer reach derived classes here, so only the three base pictures are freed. A
// class with a picture of its own deletes it in its own destructor, as the roll-over button does.
ZQCButton::~ZQCButton()
{
    (void)ZQCButton::Close();
}

// Resetting the slot makes a second call harmless and lets IsNull report the picture as gone.
// Other copies of the same handle are not reset, so whoever keeps one has to drop it.
void ZQCButton::DeletePicture(ZQCDibBitmap& bitmap)
{
    if (bitmap.m_Bitmap != nullptr)
        DeleteObject(bitmap.m_Bitmap);
    bitmap = ZQCDibBitmap();
}

// The slot is overwritten without deleting what it held, which is why LoadPictures closes the
// button first.
ZQCBool ZQCButton::LoadPicture(const ZQCStringRef& name, ZQCDibBitmap& slot)
{
    ZQCBool wentWithout = false;
    slot = LoadImageEx(name, PictureReport::AnyFailure, &wentWithout);
    if (!slot.IsNull())
        return true;
    // Both kinds of miss set the flag, also the one answered with true. Without it EnsureOpen
    // would ask for the file again at the next paint or mouse event.
    m_PictureMissed = true;
    return wentWithout;
}

ZQCBool ZQCButton::Open()
{
    // An open under way is not begun again from inside itself: the pictures it is loading would
    // be closed under it.
    return LoadUnlessUnderWay([this] { return LoadPictures(); });
}

// Closing first empties the slots and forgets earlier misses, so each name is tried afresh. The
// pressed flag is dropped too, or the new pictures would first show as highlighted.
ZQCBool ZQCButton::LoadPictures()
{
    m_Pressed = false;
    (void)ZQCButton::Close();
    // Both pictures are needed, so one empty name leaves the button without pictures. This return
    // also skips the start-disabled step below.
    if (m_NormalName.GetLength() == 0 || m_HighlightName.GetLength() == 0)
        return true;
    // The highlight is not tried when the normal picture fails outright. A normal picture that did
    // load stays in its slot until the next Close.
    if (!LoadPicture(m_NormalName, m_NormalBitmap) || !LoadPicture(m_HighlightName, m_HighlightBitmap))
        return false;
    if (m_DisabledName.GetLength() != 0 && !LoadPicture(m_DisabledName, m_DisabledBitmap))
        return false;
    // No repaint here: Paint itself can reach this line through EnsureOpen, and the picture is
    // chosen after that call anyway.
    if (m_StartDisabled)
        Disable(false);
    return true;
}

ZQCBool ZQCButton::Close()
{
    DeletePicture(m_NormalBitmap);
    DeletePicture(m_HighlightBitmap);
    DeletePicture(m_DisabledBitmap);
    m_PictureMissed = false;
    return true;
}

// Open is called virtually, so a toggle button also places its pictures. Paint and the mouse
// methods call this before they read a picture, which lets a button load at its first use.
void ZQCButton::EnsureOpen()
{
    if (m_NormalBitmap.IsNull() && !m_PictureMissed)
        (void)Open();
}

ZQCBool ZQCButton::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] {
        // The fields have to be read in the order of the record, since each read starts where the
        // one before it stopped.
        ReadStoreName(reader, m_NormalName);
        ReadStoreName(reader, m_HighlightName);
        ReadStoreName(reader, m_DisabledName);
        reader.ReadBool(m_StartDisabled).ReadBool(m_DrawTransparent);
    });
}

ZQCBool ZQCButton::SetDefaults()
{
    if (!ZQCDisplayObject::SetDefaults())
        return false;
    SetStyleBits(ResetResources);
    return true;
}

// Disabled wins over the highlight, but only with a disabled picture to show. A disabled button
// without one is painted normal or highlighted, as ShowsHighlight decides.
ZQCBool ZQCButton::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!IsVisible())
        return true;
    EnsureOpen();
    const ZQCDibBitmap* picture = &m_NormalBitmap;
    if (TestState(Disabled) && !m_DisabledBitmap.IsNull())
        picture = &m_DisabledBitmap;
    else if (ShowsHighlight())
        picture = &m_HighlightBitmap;
    return DrawImage(slate, &update, *picture, m_DrawTransparent);
}

// The normal picture alone decides, even while another one is shown. An opaque button answers
// false for any point, also one outside its rectangle, so callers that care about the rectangle
// test it themselves.
bool ZQCButton::IsOffPicture(const ZQCPoint& point)
{
    return m_DrawTransparent && IsTransparentAt(m_NormalBitmap, point);
}

ZQCBool ZQCButton::DrawNow(const ZQCDibBitmap& bitmap, ZQCBool transparent)
{
    return DrawImage(nullptr, nullptr, bitmap, transparent);
}

ZQCBool ZQCButton::OnMouseDown(const ZQCPoint& point)
{
    if (!IsVisible())
        return true;
    EnsureOpen();
    if (IsOffPicture(point) || TestState(Disabled))
        return true;
    if (TestStyle(ResetResources)) {
        (void)StopAllMedia(false);
        // Stopping the media may end the button, and a dead button must not be repainted.
        if (IsDead())
            return true;
    }
    // The flag is set before the repaint because Paint reads it through ShowsHighlight.
    m_Pressed = true;
    Repaint();
    return true;
}

ZQCBool ZQCButton::OnMouseUp(const ZQCPoint& point, ZQCBool)
{
    if (!IsVisible())
        return true;
    EnsureOpen();
    if (IsOffPicture(point))
        return true;
    // Selected is cleared before the Disabled test, so a disabled button loses it as well.
    ClearStateBits(Selected);
    if (TestState(Disabled))
        return true;
    m_Pressed = false;
    Repaint();
    // The button is already shown released when the event fires. The repaint may have ended it,
    // hence the IsDead test, and the event comes last so that nothing touches the button after a
    // handler has run.
    if (!IsDead() && m_Rect.Contains(point))
        FireEvent(zq::evt::on_click, KindParameter(m_TypeId));
    return true;
}

// The stored cursor is the starting choice. It becomes the arrow when the button is disabled, when
// a held mouse has left the button or its opaque pixels, and when a free mouse is on a transparent
// pixel.
ZQCBool ZQCButton::OnMouseMove(const ZQCPoint& point)
{
    ZQCStringRef cursor = m_CursorName;
    if (!IsVisible())
        return true;
    EnsureOpen();
    if (TestState(Disabled)) {
        cursor = "Arrow";
    } else if (IsCurrent()) {
        if (m_Rect.Contains(point) && !IsOffPicture(point)) {
            // Repainting only when the pressed state changes avoids a repaint for each move of the
            // held mouse.
            if (!m_Pressed) {
                m_Pressed = true;
                Repaint();
            }
        } else {
            cursor = "Arrow";
            if (m_Pressed) {
                m_Pressed = false;
                Repaint();
            }
        }
    } else if (IsOffPicture(point)) {
        cursor = "Arrow";
    }
    if (!IsDead())
        SetCursor(cursor);
    return true;
}

void ZQCButton::OnPressEnded(const ZQCPoint&)
{
    // A move off the button has already repainted it as normal, so there is nothing left to do
    // then.
    if (!m_Pressed)
        return;
    m_Pressed = false;
    Repaint();
}

void ZQCButton::Disable(ZQCBool repaint)
{
    SetStateBits(Disabled);
    if (repaint)
        Repaint();
}

// The state button.

ZQCBool ZQCStateButton::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCButton::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadBool(m_Toggle); });
}

// Without a highlight picture a selected button keeps painting its normal one instead of an empty
// slot.
bool ZQCStateButton::ShowsHighlight() const
{
    return TestState(Selected) && !m_HighlightBitmap.IsNull();
}

// The press draws the highlight directly and changes neither Selected nor m_Pressed. The release
// decides the state, and OnPressEnded repaints when there is none here.
ZQCBool ZQCStateButton::OnMouseDown(const ZQCPoint& point)
{
    if (!m_Visible)
        return true;
    EnsureOpen();
    if (IsOffPicture(point) || TestState(Disabled))
        return true;
    if (TestStyle(ResetResources))
        (void)StopAllMedia(false);
    if (!IsDead())
        (void)DrawNow(m_HighlightBitmap, m_DrawTransparent);
    return true;
}

ZQCBool ZQCStateButton::OnMouseUp(const ZQCPoint& point, ZQCBool)
{
    if (!IsVisible() || IsOffPicture(point) || TestState(Disabled))
        return true;
    if (!m_Rect.Contains(point))
        return false;
    if (!m_Toggle) {
        FireEvent(zq::evt::on_click, KindParameter(m_TypeId));
        return true;
    }
    // The state is taken before the event, because a handler may change Selected. The switch below
    // starts from this value: a button that was selected fires on_clickoff, loses Selected and is
    // drawn normal, whatever the handler set.
    const bool wasSelected = static_cast<bool>(TestState(Selected));
    FireEvent(wasSelected ? zq::evt::on_clickoff : zq::evt::on_click, KindParameter(m_TypeId));
    if (IsDead())
        return true;
    if (wasSelected)
        ClearStateBits(Selected);
    else
        SetStateBits(Selected);
    // Visibility is asked again because the handler may have hidden the button.
    if (IsVisible())
        (void)DrawNow(wasSelected ? m_NormalBitmap : m_HighlightBitmap, m_DrawTransparent);
    return true;
}

void ZQCStateButton::OnPressEnded(const ZQCPoint&)
{
    // The press drew the highlight straight onto the screen; the state decides again.
    if (IsVisible())
        Repaint();
}

// Only the toggle flag is answered here; the Selected property goes to the base.
PropertyResult ZQCStateButton::GetBoolProperty(std::int32_t id, ZQCBool& value)
{
    if (id == kToggleProperty) {
        value = m_Toggle;
        return PropertyResult::Done;
    }
    return ZQCButton::GetBoolProperty(id, value);
}

PropertyResult ZQCStateButton::SetBoolProperty(std::int32_t id, ZQCBool value)
{
    // The toggle flag changes what a release does and not how the button looks, so it needs no
    // repaint.
    if (id == kToggleProperty) {
        m_Toggle = value;
        return PropertyResult::Done;
    }
    if (id != kSelectedProperty)
        return ZQCButton::SetBoolProperty(id, value);
    if (value)
        SetStateBits(Selected);
    else
        ClearStateBits(Selected);
    if (IsVisible())
        Repaint();
    return PropertyResult::Done;
}

PropertyType ZQCStateButton::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id == kSelectedProperty || id == kToggleProperty) {
        labelId = id == kSelectedProperty ? kSelectedLabel : kToggleLabel;
        return PropertyType::Logical;
    }
    return ZQCButton::GetPropertyType(id, labelId);
}

// The repeat button.

ZQCRepeatButton::~ZQCRepeatButton()
{
    // Retiring here runs this class's OnRetire. From a base destructor the call would no longer
    // reach it, and the engine would keep a timer for a destroyed object.
    Retire();
}

void ZQCRepeatButton::OnRetire()
{
    StopRepeating();
    ZQCButton::OnRetire();
}

ZQCBool ZQCRepeatButton::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCButton::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_Interval); });
}

// The guard keeps the button to one timer. The flag is set only when the engine took the timer, so
// after a refusal a later move over the button tries again.
void ZQCRepeatButton::StartRepeating()
{
    if (m_Repeating)
        return;
    ZQCEngine* engine = GetEngine();
    std::int32_t slot = -1;
    if (engine != nullptr && engine->AddTimer(this, &slot, m_Interval))
        m_Repeating = true;
}

void ZQCRepeatButton::StopRepeating()
{
    // The slot given by AddTimer is not kept, so the timer is named by its owner and -1.
    if (ZQCEngine* engine = GetEngine())
        (void)engine->KillTimerOf(this, -1);
    m_Repeating = false;
}

void ZQCRepeatButton::FireRepeat()
{
    FireEvent(zq::evt::on_click, KindParameter(zq::obj::BUTTON));
}

// The first click comes at the press and the later ones from the timer: a press held through three
// ticks fires on_click four times. Each step here may end the button, so IsDead is asked again
// before the next.
ZQCBool ZQCRepeatButton::OnMouseDown(const ZQCPoint& point)
{
    if (TestStyle(ResetResources))
        (void)StopAllMedia(false);
    if (IsDead())
        return true;
    (void)DrawNow(m_HighlightBitmap, m_DrawTransparent);
    if (IsDead() || !m_Rect.Contains(point))
        return true;
    FireRepeat();
    if (IsDead())
        return true;
    if (ZQCEngine* engine = GetEngine())
        engine->Refresh().SetResumeTime(0);
    StartRepeating();
    return true;
}

// The release fires nothing, because the clicks were sent at the press and on the ticks.
ZQCBool ZQCRepeatButton::OnMouseUp(const ZQCPoint&, ZQCBool)
{
    (void)DrawNow(m_NormalBitmap, m_DrawTransparent);
    if (!IsDead() && m_Repeating)
        StopRepeating();
    return true;
}

void ZQCRepeatButton::OnPressEnded(const ZQCPoint& point)
{
    (void)OnMouseUp(point, false);
}

void ZQCRepeatButton::OnTimer(const ZQCMessageInfo&)
{
    zq::ObjectsState& floor = zq::ObjectsFloor();
    // The flag is shared by all repeat buttons, so a tick that arrives while another tick's
    // handler runs is dropped.
    if (!m_Repeating || floor.repeatTickRunning)
        return;
    // The floor's flag outlives the button, which the tick's handlers may destroy.
    floor.repeatTickRunning = true;
    // The timer is stopped for the length of the handler and started afresh after it, so a slow
    // handler does not pile up ticks.
    StopRepeating();
    // GetKeyState returns a negative value while the key is down. If the button is already up, the
    // release went elsewhere and the capture is given back instead.
    if (GetKeyState(VK_LBUTTON) < 0) {
        FireRepeat();
        if (!IsDead()) {
            if (ZQCEngine* engine = GetEngine())
                engine->Refresh().SetResumeTime(0);
            StartRepeating();
        }
    } else if (ZQCEngine* engine = GetEngine()) {
        engine->ReleaseCaptureObject();
    }
    // Each path after the flag is set has to come through here. A return in between would silence
    // the ticks of all repeat buttons.
    floor.repeatTickRunning = false;
}

// Leaving the rectangle stops the timer and coming back starts it, without a click at the moment
// of return. During a tick the timer is not started here, because OnTimer does that itself.
ZQCBool ZQCRepeatButton::OnMouseMove(const ZQCPoint& point)
{
    ZQCBool drawn = true;
    // While held the button follows the mouse: pressed and repeating over it, normal off it.
    if (IsCurrent()) {
        const bool inside = static_cast<bool>(m_Rect.Contains(point));
        drawn = DrawNow(inside ? m_HighlightBitmap : m_NormalBitmap, m_DrawTransparent);
        if (!IsDead() && !inside)
            StopRepeating();
        else if (!IsDead() && !zq::ObjectsFloor().repeatTickRunning)
            StartRepeating();
    }
    if (drawn && !IsDead())
        SetCursor(m_CursorName);
    return drawn;
}

// The roll-over button.

ZQCRolloverButton::~ZQCRolloverButton()
{
    // The base destructor knows only its own three pictures, so the fourth is deleted here.
    DeletePicture(m_RolloverBitmap);
}

ZQCBool ZQCRolloverButton::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCButton::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { ReadStoreName(reader, m_RolloverName); });
}

ZQCBool ZQCRolloverButton::Open()
{
    if (!ZQCButton::Open())
        return false;
    if (m_RolloverName.GetLength() == 0)
        return true;
    return LoadPicture(m_RolloverName, m_RolloverBitmap);
}

ZQCBool ZQCRolloverButton::Close()
{
    (void)ZQCButton::Close();
    DeletePicture(m_RolloverBitmap);
    return true;
}

// The picture is drawn opaque whatever the transparency flag says. Nothing records the roll-over,
// so a Paint in the meantime shows one of the base pictures again.
ZQCBool ZQCRolloverButton::OnRollOn()
{
    if (!TestState(Disabled))
        (void)DrawNow(m_RolloverBitmap, false);
    return true;
}

ZQCBool ZQCRolloverButton::OnRollOff()
{
    if (!TestState(Disabled))
        (void)DrawNow(m_NormalBitmap, false);
    return true;
}

// The small navigation button.

ZQCBool ZQCSmallNavButton::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCButton::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadBool(m_KeepAmbient); });
}

ZQCBool ZQCSmallNavButton::Open()
{
    // Each Open forces these bits, whatever the defaults or the record set. ResetResources is off
    // because OnMouseDown makes its own decision about the media.
    SetStyleBits(AlwaysActive);
    ClearStyleBits(ResetResources);
    return ZQCButton::Open();
}

ZQCBool ZQCSmallNavButton::OnMouseDown(const ZQCPoint&)
{
    if (!IsVisible())
        return true;
    ZQCTitleAppBase* title = Title();
    // A missing title counts as having no ambient sound, so the media are stopped.
    if (title == nullptr || !title->AmbientHasSound())
        (void)StopAllMedia(false);
    if (!IsDead())
        (void)DrawNow(m_HighlightBitmap, m_DrawTransparent);
    return true;
}

ZQCBool ZQCSmallNavButton::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    // The ambient sound is suspended before the base fires on_click, so a handler runs with that
    // already done.
    if (!m_KeepAmbient) {
        if (ZQCTitleAppBase* title = Title())
            title->SuspendAmbient();
    }
    return ZQCButton::OnMouseUp(point, flag);
}

// The press does not set m_Pressed, so the plain button's version could return without a repaint
// and leave the highlight on the screen.
void ZQCSmallNavButton::OnPressEnded(const ZQCPoint&)
{
    // The press drew the highlight straight onto the screen.
    if (IsVisible())
        Repaint();
}

// The toggle button.

ZQCBool ZQCToggleButton::Open()
{
    const ZQCBool opened = ZQCButton::Open();
    // These are copies of the handles. PlacePictures only deals the two out between the slots, so
    // each stays in exactly one slot and is deleted once.
    m_OnBitmap = m_NormalBitmap;
    m_OffBitmap = m_HighlightBitmap;
    PlacePictures();
    return opened;
}

// The copies are dropped without deleting them; the base deletes the pictures through the slots.
ZQCBool ZQCToggleButton::Close()
{
    m_OnBitmap = ZQCDibBitmap();
    m_OffBitmap = ZQCDibBitmap();
    return ZQCButton::Close();
}

ZQCBool ZQCToggleButton::IsOptionOn()
{
    ZQCTitleAppBase* title = Title();
    ZQCOptionSet* options = title != nullptr ? title->GetOptions() : nullptr;
    const ZQCOption* option = options != nullptr ? options->FindByNumber(m_Id) : nullptr;
    return option == nullptr || option->m_On;
}

// The slots are filled from the two copies and not swapped with each other, so calling this again
// with the same option state changes nothing.
void ZQCToggleButton::PlacePictures()
{
    const bool on = static_cast<bool>(IsOptionOn());
    m_NormalBitmap = on ? m_OnBitmap : m_OffBitmap;
    m_HighlightBitmap = on ? m_OffBitmap : m_OnBitmap;
}

ZQCBool ZQCToggleButton::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    EnsureOpen();
    // Only a release that clicks the button switches its option.
    if (IsVisible() && !TestState(Disabled) && !IsOffPicture(point) && m_Rect.Contains(point)) {
        ZQCTitleAppBase* title = Title();
        // Switching the option and placing the pictures come before the base release, so its
        // repaint shows the new state and a click handler finds the option already changed.
        if (ZQCOptionSet* options = title != nullptr ? title->GetOptions() : nullptr)
            (void)options->Toggle(m_Id);
        PlacePictures();
    }
    return ZQCButton::OnMouseUp(point, flag);
}

// The site icon.

ZQCSiteIcon::ZQCSiteIcon()
{
    m_Visible = false;
    m_DrawTransparent = true;
    SetState(false);
}

ZQCSiteIcon::~ZQCSiteIcon()
{
    // The slots are emptied without deleting, so the base destructor finds nothing to free. Other
    // site icons may still show these pictures.
    m_NormalBitmap = ZQCDibBitmap();
    m_HighlightBitmap = ZQCDibBitmap();
}

// The base Open is left out on purpose: it begins by deleting the pictures in the slots, and those
// are shared.
ZQCBool ZQCSiteIcon::Open()
{
    SetIntProperty(kZOrderProperty, kSiteIconZOrder);
    return true;
}

// The icon copies the shared pictures as they are at this call, so after SetSharedBitmaps an
// existing icon changes only at its next SetState. The left and top edges stay: at left 40 a
// picture 16 wide puts the right edge at 56.
void ZQCSiteIcon::SetState(ZQCBool state)
{
    const zq::ObjectsState& floor = zq::ObjectsFloor();
    const ZQCDibBitmap& picture = state ? floor.siteIconOn : floor.siteIconOff;
    m_NormalBitmap = picture;
    m_HighlightBitmap = picture;
    m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + GetBitmapWidth(picture));
    m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + GetBitmapHeight(picture));
}

void ZQCSiteIcon::SetSharedBitmaps(const ZQCDibBitmap& onState, const ZQCDibBitmap& offState)
{
    zq::ObjectsState& floor = zq::ObjectsFloor();
    floor.siteIconOn = onState;
    floor.siteIconOff = offState;
}
