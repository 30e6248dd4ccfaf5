// The digit control, the name control, the position bitmap and the toggle bitmap.
#include "objects/ZQCDigitControl.h"

#include "engine/PageStore.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCSlate.h"
#include "graphics/ZQCStyle.h"
#include "graphics/ZQCTextWriter.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"

#include <memory>

namespace {

// The property values are the ids that the get, set and type calls compare against; the label
// values go back through labelId.
constexpr std::int32_t kValueProperty = 28;
constexpr std::int32_t kValueLabel = 1327;
constexpr std::int32_t kTextProperty = 31;
constexpr std::int32_t kTextLabel = 1332;
constexpr std::int32_t kVisibleProperty = 30;

}

// The digit control.

ZQCDigitControl::ZQCDigitControl()
{
    m_CursorName = ZQCStringRef("Arrow");
}

// The qualified call fixes whose Close runs, whatever class is being destroyed. It frees the
// pictures of an object that nobody closed.
ZQCDigitControl::~ZQCDigitControl()
{
    (void)ZQCDigitControl::Close();
}

ZQCBool ZQCDigitControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    // The reads follow the order of the record, so moving, adding or dropping one shifts every
    // field after it.
    return reader.ReadField([&] {
        for (ZQCStringRef& name : m_DigitNames)
            ReadStoreName(reader, name);
        for (ZQCRect& rect : m_DigitRects)
            reader.ReadRect(rect);
        reader.ReadInt16(m_Value);
    });
}

ZQCBool ZQCDigitControl::Open()
{
    // A paint while a load's box is up waits for that load.
    return LoadUnlessUnderWay([this] { return LoadDigits(); });
}

// Closing first frees the pictures of an earlier open and clears m_LoadFailed. After an early
// false the pictures already loaded stay held: a failure at digit 3 leaves 0 to 2 loaded and 3 to
// 9 null until the next Close.
ZQCBool ZQCDigitControl::LoadDigits()
{
    (void)ZQCDigitControl::Close();
    for (int digit = 0; digit < kDigits; ++digit) {
        ZQCBool wentWithout = false;
        m_DigitBitmaps[digit] = LoadImageEx(m_DigitNames[digit], PictureReport::AnyFailure, &wentWithout);
        if (m_DigitBitmaps[digit].IsNull()) {
            // Set even when the user went on without the file. Without it, a null picture 0 would
            // make Paint open the whole set again at each repaint.
            m_LoadFailed = true;
            // A digit whose file the user went on without draws nothing.
            if (!wentWithout)
                return false;
        }
    }
    return true;
}

ZQCBool ZQCDigitControl::Close()
{
    for (ZQCDibBitmap& picture : m_DigitBitmaps) {
        if (picture.m_Bitmap != nullptr)
            DeleteObject(picture.m_Bitmap);
        // An emptied slot makes a second Close harmless, since the handle is no longer there to be
        // deleted twice.
        picture = ZQCDibBitmap();
    }
    // Clearing the flag is what lets the next Paint load the pictures again.
    m_LoadFailed = false;
    return true;
}

// Peels the digits off with remainder and division, so the lowest comes first: 70 gives 0, 7, 0, 0
// and 12345 gives 5, 4, 3, 2, the 1 being dropped.
void ZQCDigitControl::GetDigits(int (&digits)[4]) const
{
    std::int32_t rest = m_Value > 0 ? m_Value : 0;
    for (int& digit : digits) {
        digit = rest % 10;
        rest /= 10;
    }
}

ZQCBool ZQCDigitControl::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!IsVisible())
        return true;
    // Picture 0 stands for the whole set, because LoadDigits fills the slots upwards from it. The
    // answer is ignored: whatever did load is still drawn.
    if (m_DigitBitmaps[0].IsNull() && !m_LoadFailed)
        (void)Open();
    int digits[kPlaces];
    GetDigits(digits);
    const ZQCPoint source(update.m_Left - m_Rect.m_Left, update.m_Top - m_Rect.m_Top);
    for (int place = 0; place < kPlaces; ++place)
        (void)DrawTextOrBitmap(m_DigitRects[place], source, m_DigitBitmaps[digits[place]], slate, false);
    return true;
}

PropertyResult ZQCDigitControl::GetIntProperty(std::int32_t id, std::int32_t& value)
{
    if (id != kValueProperty)
        return ZQCDisplayObject::GetIntProperty(id, value);
    value = m_Value;
    return PropertyResult::Done;
}

PropertyResult ZQCDigitControl::SetIntProperty(std::int32_t id, std::int32_t value)
{
    if (id != kValueProperty)
        return ZQCDisplayObject::SetIntProperty(id, value);
    // The value is kept as given, with no clamping. After setting 12345, GetIntProperty answers
    // 12345 while the pictures show 2345.
    m_Value = value;
    RepaintOwner(m_Rect);
    return PropertyResult::Done;
}

PropertyType ZQCDigitControl::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id != kValueProperty)
        return ZQCDisplayObject::GetPropertyType(id, labelId);
    labelId = kValueLabel;
    return PropertyType::Number;
}

// The name control.

ZQCBool ZQCNameDisplayControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    ZQCBool paragraph;
    // The id goes to a local first and reaches one of the two members only once all fields have
    // read. The other member stays as it was, which is how Open tells the two kinds of style
    // apart.
    std::int32_t styleId = -1;
    if (!reader.ReadField([&] { reader.ReadBool(paragraph).ReadInt16(styleId).ReadString(m_Text); }))
        return false;
    (paragraph ? m_ParagraphStyleId : m_CharacterStyleId) = styleId;
    return true;
}

ZQCBool ZQCNameDisplayControl::Open()
{
    ZQCStyleTable* styles = zq::GetTitleStyleTable();
    // Both pointers are cleared before the search, so a failed open leaves no style of an earlier
    // one for Paint to use.
    m_CharacterStyle = nullptr;
    m_ParagraphStyle = nullptr;
    if (m_ParagraphStyleId != -1) {
        m_ParagraphStyle = styles != nullptr ? styles->FindParagraphStyle(m_ParagraphStyleId) : nullptr;
        if (m_ParagraphStyle != nullptr)
            return true;
        OhNoItsAnError(zq::msg::kTemporaryError, "ZQCNameDisplayControl::Paragraph style specified was not defined");
        return false;
    }
    // Reached only when the paragraph style id is -1, so a paragraph style takes precedence. With
    // both ids at -1 the answer is false and nothing is reported.
    if (m_CharacterStyleId != -1) {
        m_CharacterStyle = styles != nullptr ? styles->FindCharacterStyle(m_CharacterStyleId) : nullptr;
        if (m_CharacterStyle != nullptr)
            return true;
        OhNoItsAnError(zq::msg::kTemporaryError, "ZQCNameDisplayControl::Character style specified was not defined");
    }
    return false;
}

ZQCBool ZQCNameDisplayControl::Paint(ZQCSlate* slate, const ZQCRect&)
{
    if (!IsVisible())
        return true;
    if (slate == nullptr)
        return false;
    const ZQCPoint origin = slate->GetOrigin();
    ZQCRect clip = m_Rect;
    // The writer works on the raw device context, so the rectangle is moved by the slate's origin:
    // a left edge of 50 with the origin at 30 becomes 20.
    clip.Offset(-origin.m_X, -origin.m_Y);
    const ZQCPoint start(clip.m_Left, clip.m_Top);
    std::unique_ptr<ZQCTextWriter> writer;
    if (m_ParagraphStyle != nullptr)
        writer = zq::MakeNoThrow<ZQCTextWriter>(slate->GetDC(), m_ParagraphStyle, start, &clip);
    else
        writer = zq::MakeNoThrow<ZQCTextWriter>(slate->GetDC(), m_CharacterStyle, start, &clip);
    if (writer == nullptr)
        return false;
    (void)writer->WriteText(m_Text.GetText() != nullptr ? m_Text.GetText() : "", false);
    return true;
}

PropertyResult ZQCNameDisplayControl::GetStringProperty(std::int32_t id, ZQCString& value)
{
    if (id != kTextProperty)
        return ZQCDisplayObject::GetStringProperty(id, value);
    value = m_Text;
    return PropertyResult::Done;
}

PropertyResult ZQCNameDisplayControl::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    if (id != kTextProperty)
        return ZQCDisplayObject::SetStringProperty(id, value);
    // Copied first: the value may be a view of the text it replaces.
    ZQCString copy(value);
    m_Text = copy;
    RepaintOwner(m_Rect);
    return PropertyResult::Done;
}

PropertyType ZQCNameDisplayControl::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id != kTextProperty)
        return ZQCDisplayObject::GetPropertyType(id, labelId);
    labelId = kTextLabel;
    return PropertyType::String;
}

// The position bitmap.

void ZQCNavPositionBitmap::Show()
{
    SetVisible(true);
    // Visibility changes before the repaint is asked for, so the paint that follows finds the
    // picture shown.
    RepaintOwner(m_Rect);
}

// The toggle bitmap.

ZQCBool ZQCToggleBitmap::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCBitmap::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_HideMessage).ReadInt16(m_ShowMessage); });
}

ZQCBool ZQCToggleBitmap::OnMessage(int value)
{
    if (value != m_HideMessage && value != m_ShowMessage)
        return false;
    // For a record that gives both values as 5, message 5 hides the picture, because only the
    // comparison with the hide value decides.
    SetBoolProperty(kVisibleProperty, value != m_HideMessage);
    return true;
}
