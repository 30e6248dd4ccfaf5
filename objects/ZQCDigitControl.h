// Four small objects that each show one thing: a number as four digit pictures, one styled text,
// the navigator's position marker picture and a picture that two message values hide and show.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCBitmap.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>

class ZQCCharacterStyle;
class ZQCParagraphStyle;

// Shows its value 0-9999 (the last four digits of a larger one) as the pictures of its digits in
// four rectangles, leading digits as 0. It owns the ten pictures from Open to Close; a picture
// that fails to load, or whose file the user went on without, is not tried again until the next
// Close.
class ZQCDigitControl : public ZQCDisplayObject {
public:
    // The cursor is "Arrow" until the record says otherwise.
    ZQCDigitControl();
    ~ZQCDigitControl() override;

    // The base record, ten picture names, the four rectangles (units first) and the value.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Loads the ten pictures; false at the first that does not load, unless the user went on
    // without its file (the digit then draws nothing). An open asked for while one is under way
    // does nothing and answers true.
    ZQCBool Open() override;
    ZQCBool Close() override;
    // A value below 0 shows 0000.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // Value (28): setting it repaints the object, even to the value it has.
    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override;
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    std::int32_t GetValue() const { return m_Value; }
    // The digit drawn in each rectangle, units first.
    void GetDigits(int (&digits)[4]) const;

private:
    static constexpr int kDigits = 10;
    static constexpr int kPlaces = 4;

    // Open's work, once no other open is under way.
    ZQCBool LoadDigits();

    ZQCDibBitmap m_DigitBitmaps[kDigits];
    // Views into the store's name table.
    ZQCStringRef m_DigitNames[kDigits];
    ZQCRect m_DigitRects[kPlaces];
    std::int32_t m_Value { 0 };
    bool m_LoadFailed { false };
};

// Shows one text in a character or a paragraph style of the title's style table.
class ZQCNameDisplayControl : public ZQCDisplayObject {
public:
    // The base record, the uses-paragraph-style flag, the style id and the text.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Finds its style; a style the table lacks is reported (message 1068) and answers false, as
    // does an object with no style id.
    ZQCBool Open() override;
    // The text from the rectangle's top-left, clipped to it; false when no writer can be made.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // Text (31): setting it repaints the object.
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    ZQCStringRef GetText() const { return m_Text; }

private:
    std::int32_t m_CharacterStyleId { -1 };
    std::int32_t m_ParagraphStyleId { -1 };
    // Found at Open in the title's style table, which owns them.
    ZQCCharacterStyle* m_CharacterStyle { nullptr };
    ZQCParagraphStyle* m_ParagraphStyle { nullptr };
    ZQCString m_Text;
};

// The picture that marks the navigator's current position; never under the mouse.
class ZQCNavPositionBitmap : public ZQCBitmap {
public:
    ZQCBool HitTest(const ZQCPoint&) override { return false; }
    // Becomes visible and the owner panel repaints its rectangle.
    void Show();
};

// A picture that the message value m_HideMessage hides and m_ShowMessage shows.
class ZQCToggleBitmap : public ZQCBitmap {
public:
    // The bitmap record, then the hide and the show values.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // True for either value (the hide value is tested first); false for any other.
    ZQCBool OnMessage(int value) override;

private:
    std::int32_t m_HideMessage { 0 };
    std::int32_t m_ShowMessage { 0 };
};
