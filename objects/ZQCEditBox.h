// The edit box: a one-line text field drawn over one of three pictures in a character style of
// the title, with the engine's caret, a selection made with keys or the mouse, and a text limited
// by the width of its area.
#pragma once

#include "engine/ZQCCaret.h"
#include "foundation/ZQCColour.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCEditText.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>

class ZQCCharacterStyle;
class ZQCKeyMessage;

// Takes the keyboard focus when its page opens and lends itself the engine's caret while it has
// the focus. In a group collage it offers its keys to the group first and tells the group (notice
// 1) each change of its text. Once the text is wider than its area, typing that would lengthen it
// is refused until a deletion makes it fit.
class ZQCEditBox : public ZQCDisplayObject, public zq::CaretOwner {
public:
    // The "IBeam" cursor until the record names another.
    ZQCEditBox();
    // Takes the caret back, tells the group (notice 2) and deletes each picture once.
    ~ZQCEditBox() override;
    void OnRetire() override;

    // Text (31) reads and sets the text; setting it repaints the box and places the caret.
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;
    // The base record, then the focus, normal and disabled picture names and the character style
    // number; false when any of them does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Loads the pictures (a missing one stands in for another) and finds the character style;
    // false when a named picture does not load, unless the user went on without its file, or the
    // style table lacks the style (reported).
    ZQCBool Open() override;
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // Takes the focus. The Korean input method's composition window is not placed: this system
    // has no input-method library for it.
    ZQCBool OnPageOpened() override;
    // Every key is taken: offered to the group first, else edited here.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;
    void TakeFocus() override;
    void LoseFocus() override;

    // The next paint measures the line again.
    virtual void InvalidateMetrics() { m_LineHeight = -1; }
    // The line height of the character style and the text area it gives in the box's height.
    virtual void Measure();
    // One key's edit of the text, caret and selection; whether anything changed.
    virtual ZQCBool EditKey(const ZQCKeyMessage& key);

    // Replaces the text (the answer) and sets the full flag; with placeCaret the caret and anchor
    // go to the start of a full text, else to its end; with redraw the box repaints.
    ZQCBool SetText(const char* text, ZQCBool redraw, ZQCBool placeCaret);
    ZQCBool SetTextAndRedraw(const char* text, ZQCBool redraw) { return SetText(text, redraw, true); }
    // Sets the caret and the anchor (a negative value leaves one as it is); when that changed
    // something or force is set, the caret moves and the box repaints. Whether something changed;
    // a disabled box answers true and changes nothing.
    ZQCBool SetSelection(std::int32_t caret, std::int32_t anchor, ZQCBool force);
    // Places the caret behind the character before it, at the area's left edge when that lies
    // past the area.
    void UpdateCaret();
    // The text is full when it is wider than its area; the answer. A full text, or one of the
    // most characters the box takes, is not lengthened by typing.
    ZQCBool UpdateFull();
    // The most characters typing may give the text; 0, the default, leaves the area's width as the
    // only limit. A longer text set by SetText stays, and typing can then only shorten it.
    void SetMaxLength(std::int32_t length) { m_MaxLength = length > 0 ? length : 0; }
    void Disable(ZQCBool redraw);
    void Enable(ZQCBool redraw);
    // The group collage the box belongs to, or none; the previous one.
    ZQCDisplayObject* SetGroup(ZQCDisplayObject* group);
    ZQCString GetText() const { return m_Text.GetText(); }
    // The edit text's move code for a key, with Ctrl and Shift as they are held now; 0 for a key
    // that moves nothing.
    static int MoveTypeForKey(int virtualKey);

    // The caret's questions.
    ZQCPoint GetCaretOrigin() override;
    ZQCRect GetCaretArea() override;
    // The part the page's panels after the box's own leave uncovered.
    ZQCRect GetShownPart(const ZQCRect& rect) override;
    // The caret went to another owner: a mouse selection under way ends.
    void OnCaretLost() override { m_Selecting = false; }

    const ZQCEditText& GetEditText() const { return m_Text; }
    ZQCRect GetTextRect() const { return m_TextRect; }
    std::int32_t GetLineHeight() const { return m_LineHeight; }
    ZQCBool IsSelecting() const { return m_Selecting; }

private:
    static constexpr int kPictures = 3;

    // This box is its page's focus object.
    ZQCBool IsFocusObject() const;
    // The character under a content x: how many characters reach it from the area's left.
    std::int32_t CharacterAt(std::int32_t x);
    // Deletes each distinct picture once.
    void FreePictures();
    // Inserts a typed character, through the interim rules of a composed character.
    ZQCBool InsertCharacter(char character, const ZQCKeyMessage& key);
    // Repaints the box and places the caret after a key changed it.
    void ShowEdit(const ZQCKeyMessage& key);

    std::int32_t m_LineHeight { -1 };
    // The text area, relative to the box's top-left corner.
    ZQCRect m_TextRect;
    // Found at Open in the title's style table, which owns it.
    ZQCCharacterStyle* m_CharStyle { nullptr };
    ZQCEditText m_Text;
    ZQCDibBitmap m_FocusPicture;
    ZQCDibBitmap m_NormalPicture;
    ZQCDibBitmap m_DisabledPicture;
    // Views into the store's name table: focus, normal, disabled.
    ZQCStringRef m_PictureNames[kPictures];
    ZQCBool m_Selecting;
    std::int32_t m_CharStyleId { -1 };
    // The group collage; not owned (it sets none before it goes).
    ZQCDisplayObject* m_Group { nullptr };
    std::int32_t m_MaxLength { 0 };
};
