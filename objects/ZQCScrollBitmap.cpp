// The scroll bitmaps: their record, loading and measuring the picture, painting at the scroll
// offset, the auto-scroll tick and their properties; and the search for a page's scrolling text.
#include "objects/ZQCScrollBitmap.h"

#include "engine/PageStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"

#include <algorithm>

namespace {

// Loads a picture, measures it so that scroll positions map to pixels, and paints the part the
// current position selects. Open stores the picture and MeasurePicture derives m_PixelLength and
// m_PageStep from it. Timer ticks and position properties go through ChangePosition to the base's
// SetPosition, whose OnPositionChanged repaints the rectangle; Paint then asks ClampedOffset for
// the pixels. Both directions share this code and choose their axis and property ids by
// IsHorizontal.
constexpr std::int32_t kDisabledLabel = 1307;

// The ids of one direction's three properties and the label of its position.
struct ScrollProperties {
    std::int32_t position, maximum, minimum, positionLabel;
};
constexpr ScrollProperties kVertical { 91, 93, 95, 10383 };
constexpr ScrollProperties kHorizontal { 90, 92, 94, 10382 };

}

ZQCScrollBitmap::ZQCScrollBitmap()
{
    // The base starts both at 0; 1 and 1 is the pair MeasurePicture also falls back to when there
    // is nothing to scroll.
    m_PixelLength = 1;
    m_Range = 1;
}

ZQCScrollBitmap::~ZQCScrollBitmap()
{
    (void)Close();
}

ZQCBool ZQCScrollBitmap::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    // The base part comes first in the record and attaches the object to its panel, so it must
    // succeed before the fields here are read.
    if (!ZQCScrollable::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] {
        ReadStoreName(reader, m_BitmapName);
        reader.ReadBool(m_AutoScroll).ReadInt16(m_AutoScrollInterval);
    });
}

void ZQCScrollBitmap::DeletePicture()
{
    if (m_Bitmap.m_Bitmap != nullptr)
        DeleteObject(m_Bitmap.m_Bitmap);
    // Emptying the handle makes a second call harmless: Close, Open and the destructor may each
    // come here with nothing left to delete.
    m_Bitmap = ZQCDibBitmap();
}

// Needs the range to be set already. A picture 500 high in a rectangle 200 high gives a pixel
// length of 300; with a range of 100 the page step is 200 * 100 / 300, rounded to 67 positions.
void ZQCScrollBitmap::MeasurePicture()
{
    const std::int32_t width = GetBitmapWidth(m_Bitmap);
    const std::int32_t height = GetBitmapHeight(m_Bitmap);
    m_BitmapRect = ZQCRect(0, 0, width, height);
    const std::int32_t picture = IsHorizontal() ? width : height;
    const std::int32_t shown = IsHorizontal() ? m_Rect.Width() : m_Rect.Height();
    // A picture smaller than the rectangle has nothing to scroll through.
    m_PixelLength = std::max(0, picture - shown);
    if (m_Range == 0 || m_PixelLength == 0) {
        m_Range = 1;
        m_PixelLength = 1;
    }
    // Comes after the fallback above, because PixelsToDistance scales by m_Range and m_PixelLength
    // as they stand now.
    m_PageStep = PixelsToDistance(shown);
}

ZQCBool ZQCScrollBitmap::Open()
{
    (void)Close();
    // Set after Close, which clears it, and before LoadImage, so that a paint arriving during the
    // loader's message does not start a second load.
    m_LoadTried = true;
    // The loader's message box lets messages through: this object may be gone when it returns.
    ZQCBool wentWithout = false;
    ZQCDibBitmap picture = LoadImage(m_BitmapName, false, PictureReport::AnyFailure, &wentWithout);
    if (IsDead()) {
        // The picture is still only in the local variable, so no Close would ever delete it.
        if (picture.m_Bitmap != nullptr)
            DeleteObject(picture.m_Bitmap);
        return false;
    }
    // If a nested call stored a picture while the loader waited, it is released here instead of
    // being overwritten.
    DeletePicture();
    m_Bitmap = picture;
    if (!m_Bitmap.IsNull())
        MeasurePicture();
    // The horizontal kind reads the tick from its record but does not tick.
    if (m_AutoScroll && !IsHorizontal()) {
        // The slot is not kept: Close stops the timer by naming this object.
        ZQCEngine* engine = GetEngine();
        std::int32_t slot = -1;
        if (engine != nullptr)
            (void)engine->AddTimer(this, &slot, m_AutoScrollInterval);
    }
    return !m_Bitmap.IsNull() || wentWithout;
}

ZQCBool ZQCScrollBitmap::Close()
{
    DeletePicture();
    m_LoadTried = false;
    // Tests the flag alone, so the call is also made for a horizontal object, or before any timer
    // was started.
    if (m_AutoScroll) {
        if (ZQCEngine* engine = GetEngine())
            (void)engine->KillTimerOf(this, -1);
    }
    return true;
}

std::int32_t ZQCScrollBitmap::ClampedOffset() const
{
    const std::int32_t picture = IsHorizontal() ? m_BitmapRect.Width() : m_BitmapRect.Height();
    const std::int32_t shown = IsHorizontal() ? m_Rect.Width() : m_Rect.Height();
    // With positions 0 to 100 and a pixel length of 300, position 50 gives 150. The clamp matters
    // for a picture smaller than the rectangle: the 1 and 1 fallback can turn position 40 into 40
    // pixels, which is cut to 0. The inner max keeps the upper bound from falling below the lower
    // one, as std::clamp requires.
    return std::clamp(PositionToPixels(m_Position), 0, std::max(0, picture - shown));
}

ZQCBool ZQCScrollBitmap::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (m_Bitmap.IsNull()) {
        if (m_LoadTried)
            return false;
        if (!Open() || IsDead())
            return false;
    }
    const std::int32_t offset = ClampedOffset();
    // The update rectangle's corner relative to the object, moved along the scrolling axis by the
    // offset: 10 pixels below the object's top at offset 150 reads the picture from row 160.
    ZQCPoint source(update.m_Left - m_Rect.m_Left, update.m_Top - m_Rect.m_Top);
    if (IsHorizontal())
        source.m_X = static_cast<std::int16_t>(source.m_X + offset);
    else
        source.m_Y = static_cast<std::int16_t>(source.m_Y + offset);
    return DrawTextOrBitmap(update, source, m_Bitmap, slate, false);
}

void ZQCScrollBitmap::OnTimer(const ZQCMessageInfo&)
{
    // With a range of 10 to 20, position 20 goes to 0 and the clamp lifts it to 10. The sum is in
    // 64 bits so that adding 1 cannot overflow.
    const std::int64_t next = m_Position == m_Maximum ? 0 : static_cast<std::int64_t>(m_Position) + 1;
    ChangePosition(ClampPosition(next));
}

ZQCBool ZQCScrollBitmap::OnPositionChanged()
{
    RepaintOwner(m_Rect);
    return true;
}

PropertyType ZQCScrollBitmap::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    const ScrollProperties& own = IsHorizontal() ? kHorizontal : kVertical;
    if (id == own.position || id == own.maximum || id == own.minimum) {
        labelId = id == own.position ? own.positionLabel : kDisabledLabel;
        return PropertyType::Number;
    }
    // The other direction's ids are refused here rather than passed to the base: a vertical object
    // answers None for 90, 92 and 94 and leaves labelId as it was.
    const ScrollProperties& other = IsHorizontal() ? kVertical : kHorizontal;
    if (id == other.position || id == other.maximum || id == other.minimum)
        return PropertyType::None;
    return ZQCScrollable::GetPropertyType(id, labelId);
}

PropertyResult ZQCScrollBitmap::GetIntProperty(std::int32_t id, std::int32_t& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::Number);
    if (checked != PropertyResult::Done)
        return checked;
    const ScrollProperties& own = IsHorizontal() ? kHorizontal : kVertical;
    if (id == own.position)
        value = m_Position;
    else if (id == own.maximum)
        value = m_Maximum;
    else if (id == own.minimum)
        value = m_Minimum;
    else
        return ZQCScrollable::GetIntProperty(id, value);
    return PropertyResult::Done;
}

PropertyResult ZQCScrollBitmap::SetIntProperty(std::int32_t id, std::int32_t value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::Number);
    if (checked != PropertyResult::Done)
        return checked;
    // Values outside the range are clamped, not refused: position 150 in 0 to 100 becomes 100.
    // Lowering the maximum to 50 moves a position of 80 to 50. Either change may repaint and end
    // the object, so no member is touched afterwards.
    const ScrollProperties& own = IsHorizontal() ? kHorizontal : kVertical;
    if (id == own.position)
        ChangePosition(value);
    else if (id == own.maximum)
        ChangeRange(m_Minimum, value);
    else if (id == own.minimum)
        ChangeRange(value, m_Maximum);
    else
        return ZQCScrollable::SetIntProperty(id, value);
    return PropertyResult::Done;
}

ZQCBool FindScrollingBitmap(ZQCPage* page, ZQCScrollable*& object)
{
    object = nullptr;
    ZQCPageContents* contents = page != nullptr ? page->GetPageContents() : nullptr;
    if (contents == nullptr)
        return false;
    ZQCPanelList& panels = contents->GetPanels();
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
        ZQCDisplayObjectList& objects = panel->GetObjects();
        for (ZQCDisplayObject* candidate = objects.First(); candidate != nullptr; candidate = objects.Next(candidate)) {
            if (candidate->GetKind() != zq::obj::ScrollingBitmap)
                continue;
            // A failed cast stores null and the search goes on, so object is null whenever the
            // result is false.
            object = dynamic_cast<ZQCScrollable*>(candidate);
            if (object != nullptr)
                return true;
        }
    }
    return false;
}
