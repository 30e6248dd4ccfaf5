// The edit box.
#include "objects/ZQCEditBox.h"

#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCSlate.h"
#include "graphics/ZQCStyle.h"
#include "graphics/ZQCTextWriter.h"
#include "media/MediaList.h"
#include "objects/ObjectsState.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr std::int32_t kTextProperty = 31;
constexpr std::int32_t kTextLabel = 1332;
// The value of the Windows message WM_CHAR, which carries a translated character instead of a key
// code.
constexpr std::uint32_t kCharacterMessage = 0x102;
// Notices to the group: the first comes with the new text after an edit changed it, the second
// without text when the box retires.
constexpr std::int32_t kTextChangedNotice = 1;
constexpr std::int32_t kGoneNotice = 2;

// Windows virtual-key codes, compared with m_KeyCode only for messages that are not characters.
constexpr int kDeleteKey = 46;
constexpr int kEndKey = 35;
constexpr int kHomeKey = 36;
constexpr int kLeftKey = 37;
constexpr int kRightKey = 39;

// The top bit of the answer says that the key is down at this moment; the mask drops the remaining
// bits, which say nothing about that. The state is the one at the call, not the one when the key
// message was made.
bool IsHeld(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// A device context for measuring: the object's own, else the screen's; given back at the end.
class MeasuringDC {
public:
    explicit MeasuringDC(ZQCDisplayObject& object)
        : m_Object(object)
        , m_DC(object.GetDC())
    {
        // Remembering which source the context came from matters, as each has its own release call
        // in the destructor.
        if (m_DC == nullptr) {
            m_Screen = true;
            m_DC = ::GetDC(nullptr);
        }
    }
    ~MeasuringDC()
    {
        if (m_DC == nullptr)
            return;
        if (m_Screen)
            ::ReleaseDC(nullptr, m_DC);
        else
            (void)m_Object.ReleaseDC(m_DC);
    }
    // A copy would give the same device context back twice.
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;

    HDC Get() const { return m_DC; }

private:
    ZQCDisplayObject& m_Object;
    HDC m_DC { nullptr };
    bool m_Screen { false };
};

// Holds the program-wide flag of a mouse selection step for the step's length.
class SelectionStep {
public:
    SelectionStep() : m_Flag(zq::ObjectsFloor().editBoxSelecting) { m_Flag = true; }
    ~SelectionStep() { m_Flag = false; }
    SelectionStep(const SelectionStep&) = delete;
    SelectionStep& operator=(const SelectionStep&) = delete;

private:
    bool& m_Flag;
};

}

ZQCEditBox::ZQCEditBox()
{
    m_CursorName = ZQCStringRef("IBeam");
}

// Retire runs while the members of this class are still whole. Parts of a derived class are gone
// by then, so overrides made there are not reached.
ZQCEditBox::~ZQCEditBox()
{
    Retire();
    FreePictures();
}

void ZQCEditBox::OnRetire()
{
    if (ZQCEngine* engine = GetEngine()) {
        if (ZQCCaret* caret = engine->GetCaret())
            (void)caret->Detach(this);
    }
    // The member is emptied before the call, so a group that calls back finds the box without a
    // group, and a second retirement sends no second notice.
    if (ZQCDisplayObject* group = std::exchange(m_Group, nullptr))
        group->OnNotify(kGoneNotice, nullptr, 0, false);
    // The base makes the panel forget the box as its focus object, which clears the page's focus
    // object without a message sent from here.
    ZQCDisplayObject::OnRetire();
}

// Open lets the slots share a bitmap, so the handles are compared and each distinct one is deleted
// once. With only a focus picture in the record, all three slots hold the same handle and one
// DeleteObject call is made.
void ZQCEditBox::FreePictures()
{
    const HBITMAP focus = m_FocusPicture.m_Bitmap;
    const HBITMAP normal = m_NormalPicture.m_Bitmap;
    const HBITMAP disabled = m_DisabledPicture.m_Bitmap;
    if (focus != nullptr)
        DeleteObject(focus);
    if (normal != nullptr && normal != focus)
        DeleteObject(normal);
    if (disabled != nullptr && disabled != focus && disabled != normal)
        DeleteObject(disabled);
    m_FocusPicture = ZQCDibBitmap();
    m_NormalPicture = ZQCDibBitmap();
    m_DisabledPicture = ZQCDibBitmap();
}

PropertyResult ZQCEditBox::GetStringProperty(std::int32_t id, ZQCString& value)
{
    if (id != kTextProperty)
        return ZQCDisplayObject::GetStringProperty(id, value);
    value = m_Text.GetText();
    return PropertyResult::Done;
}

PropertyResult ZQCEditBox::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    if (id != kTextProperty)
        return ZQCDisplayObject::SetStringProperty(id, value);
    // Copied first: the value may be a view of the text it replaces.
    const ZQCString copy(value);
    (void)SetTextAndRedraw(copy.GetText() != nullptr ? copy.GetText() : "", true);
    return PropertyResult::Done;
}

PropertyType ZQCEditBox::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id != kTextProperty)
        return ZQCDisplayObject::GetPropertyType(id, labelId);
    labelId = kTextLabel;
    return PropertyType::String;
}

ZQCBool ZQCEditBox::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] {
        for (ZQCStringRef& name : m_PictureNames)
            ReadStoreName(reader, name);
        reader.ReadInt16(m_CharStyleId);
    });
}

ZQCBool ZQCEditBox::Open()
{
    SetStyleBits(OwnCapture);
    // The slots are overwritten below, so the bitmaps of an earlier open have to go first.
    FreePictures();
    ZQCBool answer = true;
    ZQCDibBitmap* pictures[kPictures] = { &m_FocusPicture, &m_NormalPicture, &m_DisabledPicture };
    // An empty name leaves its slot null and is no failure. A picture that fails turns the answer
    // to false, but the loop goes on so that the box gets whatever else loads.
    for (int i = 0; i < kPictures; ++i) {
        if (m_PictureNames[i].GetLength() == 0)
            continue;
        ZQCBool wentWithout = false;
        *pictures[i] = LoadImageEx(m_PictureNames[i], PictureReport::AnyFailure, &wentWithout);
        if (pictures[i]->IsNull() && !wentWithout)
            answer = false;
    }
    // The normal and disabled pictures stand in for each other, and the focus picture serves for
    // both only when neither loaded. The focus slot itself is never filled: with just a normal
    // picture, the disabled state uses it too, while a focused box is drawn without a background.
    if (m_DisabledPicture.IsNull() && m_NormalPicture.IsNull()) {
        m_DisabledPicture = m_FocusPicture;
        m_NormalPicture = m_FocusPicture;
    } else if (m_DisabledPicture.IsNull()) {
        m_DisabledPicture = m_NormalPicture;
    } else if (m_NormalPicture.IsNull()) {
        m_NormalPicture = m_DisabledPicture;
    }
    ZQCStyleTable* styles = zq::GetTitleStyleTable();
    m_CharStyle = styles != nullptr ? styles->FindCharacterStyle(m_CharStyleId) : nullptr;
    if (m_CharStyle == nullptr) {
        OhNoItsAnError(zq::msg::kTemporaryError, "ZQCEditBox::Character style specified was not defined");
        answer = false;
    }
    return answer;
}

// The box keeps no focus flag of its own but asks the page, so the answer turns false as soon as
// the page names another object. A true answer also proves that the owner and its page exist,
// which LoseFocus relies on.
ZQCBool ZQCEditBox::IsFocusObject() const
{
    const ZQCPage* page = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    return page != nullptr && page->GetFocusObject() == this;
}

// Centres one text line in the box. The text area is relative to the box's top-left corner, not to
// the panel. With a box 30 high and a line of 16, the top is (30 - 16 + 1) / 2 - 1 = 6 and the
// bottom 6 + 16 + 1 = 23. Paint and UpdateFull call it while the line height is still negative.
void ZQCEditBox::Measure()
{
    const MeasuringDC dc(*this);
    int height = 0;
    {
        ZQCTextWriter writer(dc.Get(), m_CharStyle, ZQCPoint(), nullptr);
        height = writer.GetLineHeight();
    }
    m_LineHeight = height;
    m_TextRect.m_Left = 0;
    m_TextRect.m_Top = (m_Rect.Height() - height + 1) / 2 - 1;
    m_TextRect.m_Bottom = m_TextRect.m_Top + height + 1;
    m_TextRect.m_Right = m_Rect.Width();
}

// The caret's x is the width of the text in front of it, measured in the box's own style, so it
// has to be worked out again after each change of text or caret.
void ZQCEditBox::UpdateCaret()
{
    ZQCEngine* engine = GetEngine();
    ZQCCaret* caret = engine != nullptr ? engine->GetCaret() : nullptr;
    if (TestState(Disabled) || caret == nullptr)
        return;
    int x = 0;
    {
        HDC dc = GetDC();
        if (dc == nullptr)
            return;
        const ZQCRect clip = m_TextRect;
        ZQCTextWriter writer(dc, m_CharStyle, ZQCPoint(m_TextRect.m_Left, m_TextRect.m_Top), &clip);
        x = writer.MeasureText(m_Text.GetChars(), m_Text.GetCaret(), 0);
        (void)ReleaseDC(dc);
    }
    // A caret at or past the right edge goes to the left edge: in an area 100 wide, 99 stays 99
    // and 100 becomes 0.
    if (x >= m_TextRect.Width())
        x = 0;
    (void)caret->SetPosition(this, ZQCPoint(m_TextRect.m_Left + x, m_TextRect.m_Top));
}

// Compares the width of the text with the text area and tells the text whether it may still grow.
// It has to run after each change of the text, as SetText and OnKey do, or the limit would belong
// to the old text.
ZQCBool ZQCEditBox::UpdateFull()
{
    // The area comes from the measure a paint makes; a box not painted yet measures now.
    if (m_LineHeight < 0)
        Measure();
    HDC screen = ::GetDC(nullptr);
    int width = 0;
    {
        ZQCTextWriter writer(screen, m_CharStyle, ZQCPoint(), nullptr);
        width = writer.MeasureText(m_Text.GetChars(), -1, 0);
    }
    if (screen != nullptr)
        ::ReleaseDC(nullptr, screen);
    // Text exactly as wide as the area still fits. The answer covers the width alone: 10 narrow
    // characters with a maximum of 10 stop the growth, yet the answer is false. A maximum of 0 or
    // less sets no limit.
    const ZQCBool full = m_TextRect.Width() < width;
    (void)m_Text.SetNoGrow(full || (m_MaxLength > 0 && m_Text.GetLength() >= m_MaxLength));
    return full;
}

ZQCBool ZQCEditBox::SetText(const char* text, ZQCBool redraw, ZQCBool placeCaret)
{
    const ZQCBool answer = m_Text.SetText(text);
    const ZQCBool full = UpdateFull();
    if (placeCaret) {
        // The end of a text that is too wide lies outside the area, so the caret goes to the start
        // instead.
        const std::int32_t at = full ? 0 : m_Text.GetLength();
        (void)SetSelection(at, at, false);
    }
    if (redraw)
        RepaintOwner(m_Rect);
    return answer;
}

// Moves the caret, the anchor or both; a negative argument leaves that end where it is, which is
// how a drag keeps its anchor. The answer says whether either end moved, but is plain true for a
// disabled box, where nothing is touched.
ZQCBool ZQCEditBox::SetSelection(std::int32_t caret, std::int32_t anchor, ZQCBool force)
{
    if (TestState(Disabled))
        return true;
    const std::int32_t oldCaret = m_Text.GetCaret();
    const std::int32_t oldAnchor = m_Text.GetAnchor();
    if (anchor >= 0)
        m_Text.SetAnchor(anchor);
    if (caret >= 0)
        m_Text.SetCaret(caret);
    // Both ends are read back, so what counts is the selection the text ended up with, not the
    // values asked for.
    const bool changed = m_Text.GetCaret() != oldCaret || m_Text.GetAnchor() != oldAnchor;
    if (changed || force) {
        UpdateCaret();
        RepaintOwner(m_Rect);
    }
    return changed;
}

// The state bit is set before the focus goes, so the repaint in LoseFocus already finds the box
// disabled.
void ZQCEditBox::Disable(ZQCBool redraw)
{
    SetStateBits(Disabled);
    LoseFocus();
    if (redraw)
        RepaintOwner(m_Rect);
}

// Enabling does not bring back the focus that Disable gave up; it takes a click or a new
// TakeFocus.
void ZQCEditBox::Enable(ZQCBool redraw)
{
    ClearStateBits(Disabled);
    if (redraw)
        RepaintOwner(m_Rect);
}

// Answers the group that was set before. The box only borrows the pointer, and OnKey and OnRetire
// call through it, so a group that goes away first has to be replaced with null here.
ZQCDisplayObject* ZQCEditBox::SetGroup(ZQCDisplayObject* group)
{
    return std::exchange(m_Group, group);
}

ZQCBool ZQCEditBox::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!IsVisible())
        return false;
    const bool focus = static_cast<bool>(IsFocusObject());
    // The first paint measures the box. TakeFocus attaches no caret while the height is unknown,
    // as when the page opens before anything is painted, so a focused box gets its caret here.
    if (m_LineHeight < 0) {
        Measure();
        ZQCEngine* engine = GetEngine();
        ZQCCaret* caret = engine != nullptr ? engine->GetCaret() : nullptr;
        if (focus && m_LineHeight > 0 && caret != nullptr) {
            caret->Attach(this, ZQCPoint(), m_LineHeight);
            // A box that the caret's move ended draws nothing.
            if (IsDead())
                return true;
            UpdateCaret();
        }
    }
    if (slate == nullptr)
        return false;
    ZQCSlateStateSaver saver(slate);
    saver.ClipToRect(m_Rect);

    // Disabled comes before focus, but only if there is a picture for it; otherwise the choice
    // falls to the focus or the normal picture.
    const ZQCDibBitmap& picture = TestState(Disabled) && !m_DisabledPicture.IsNull() ? m_DisabledPicture
        : focus                                                                       ? m_FocusPicture
                                                                                      : m_NormalPicture;
    if (!picture.IsNull())
        (void)DrawTextOrBitmap(update, ZQCPoint(update.m_Left - m_Rect.m_Left, update.m_Top - m_Rect.m_Top), picture, slate, false);

    const char* text = m_Text.GetChars();
    if (text == nullptr || text[0] == 0)
        return true;
    // The writer draws in the slate's device coordinates.
    const ZQCPoint origin = slate->GetOrigin();
    ZQCRect area = m_TextRect;
    // The area is relative to the box, so the box's place in the panel is added and the slate's
    // origin taken off: area left 0, box left 50 and origin 30 give 20.
    area.Offset(m_Rect.m_Left - origin.m_X, m_Rect.m_Top - origin.m_Y);
    ZQCTextWriter writer(slate->GetDC(), m_CharStyle, ZQCPoint(area.m_Left, area.m_Top), &area);
    const std::int32_t caret = m_Text.GetCaret();
    const std::int32_t anchor = m_Text.GetAnchor();
    if (caret == anchor) {
        (void)writer.DrawRun(-1, text, false);
        return true;
    }
    // The caret may stand on either side of the anchor, so the ends are sorted first. With caret 5
    // and anchor 2 in "abcdefg", the runs are "ab" plain, "cde" selected and "fg" plain. The
    // writer gets its start point once, so they are drawn from left to right.
    const std::int32_t low = std::min(caret, anchor);
    const std::int32_t high = std::max(caret, anchor);
    (void)writer.DrawRun(low, text, false);
    (void)writer.DrawRun(high - low, text + low, true);
    (void)writer.DrawRun(-1, text + high, false);
    return true;
}

// Turns a panel x into a character index. Without a device context it answers the present caret,
// so the caller leaves the caret where it was.
std::int32_t ZQCEditBox::CharacterAt(std::int32_t x)
{
    HDC dc = GetDC();
    if (dc == nullptr)
        return m_Text.GetCaret();
    std::int32_t count = 0;
    {
        // The block ends the writer before its device context is given back.
        ZQCTextWriter writer(dc, m_CharStyle, ZQCPoint(), nullptr);
        // The box's left in the panel plus the area's left inside the box.
        count = writer.CharsInWidth(m_Text.GetChars(), x - (m_Rect.m_Left + m_TextRect.m_Left));
    }
    (void)ReleaseDC(dc);
    return count;
}

ZQCBool ZQCEditBox::OnMouseDown(const ZQCPoint& point)
{
    if (TestState(Disabled) || !m_Rect.Contains(point) || m_Owner == nullptr)
        return true;
    // With the capture, the release reaches the box even when the mouse has left it. This happens
    // before the focus is known, because a box without focus takes it only in OnMouseUp.
    m_Owner->SetCaptureObject(this);
    (void)StopAllMedia(false);
    // A box that stopping the media ended has no focus.
    if (!IsFocusObject())
        return true;
    m_Selecting = true;
    if (m_Text.GetLength() > 0) {
        // Caret and anchor both go to the pressed character. The anchor then stays there while
        // OnMouseMove and OnMouseUp move the caret alone.
        const std::int32_t at = CharacterAt(point.m_X);
        (void)SetSelection(at, at, true);
    }
    return true;
}

ZQCBool ZQCEditBox::OnMouseUp(const ZQCPoint& point, ZQCBool)
{
    // A box that giving the capture back ended has no focus and no page to take it on.
    if (IsCurrent()) {
        // The capture is held in two places, the panel and the engine, and both are released.
        m_Owner->ClearCaptureObject();
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
    }
    m_Selecting = false;
    if (TestState(Disabled))
        return true;
    // A box that has the focus ends its selection under the release, keeping the anchor. One
    // without it takes the focus instead, and only for a release inside its rectangle, so the
    // first click places no caret by position.
    if (IsFocusObject()) {
        if (m_Text.GetLength() > 0)
            (void)SetSelection(CharacterAt(point.m_X), -1, true);
    } else if (m_Rect.Contains(point)) {
        TakeFocus();
    }
    return true;
}

ZQCBool ZQCEditBox::OnMouseMove(const ZQCPoint& point)
{
    if (ZQCEngine* engine = GetEngine()) {
        if (TestState(Disabled))
            engine->SetCursorByName(ZQCStringRef(""));
        else
            engine->SetCursorByName(IsFocusObject() ? ZQCStringRef("IBeam") : m_CursorName);
    }
    // A move that arrives while the selection is being changed and repainted is dropped. The flag
    // is shared by all edit boxes, so this holds for a move over another box too.
    if (!m_Selecting || zq::ObjectsFloor().editBoxSelecting || m_Text.GetLength() == 0)
        return true;
    const SelectionStep step;
    (void)SetSelection(CharacterAt(point.m_X), -1, false);
    return true;
}

void ZQCEditBox::TakeFocus()
{
    ZQCPage* page = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    if (page == nullptr || IsFocusObject())
        return;
    page->SetFocusObject(this);
    (void)SetSelection(m_Text.GetLength(), m_Text.GetLength(), false);
    // A box that the focus change ended takes no caret.
    if (IsDead())
        return;
    ZQCEngine* engine = GetEngine();
    ZQCCaret* caret = engine != nullptr ? engine->GetCaret() : nullptr;
    // Before the first measure the line height is not positive and no caret can be sized; Paint
    // attaches it later.
    if (!TestState(Disabled) && m_LineHeight > 0 && caret != nullptr) {
        caret->Attach(this, ZQCPoint(), m_LineHeight);
        UpdateCaret();
    }
    RepaintOwner(m_Rect);
}

void ZQCEditBox::LoseFocus()
{
    if (!IsFocusObject())
        return;
    m_Selecting = false;
    // The owner and its page need no test here, since IsFocusObject answered true.
    m_Owner->GetWindow()->ClearFocusObject();
    // A box that the focus change ended no longer holds the caret.
    if (IsDead())
        return;
    if (ZQCEngine* engine = GetEngine()) {
        if (ZQCCaret* caret = engine->GetCaret())
            (void)caret->Hide(this);
    }
    RepaintOwner(m_Rect);
}

ZQCBool ZQCEditBox::OnPageOpened()
{
    TakeFocus();
    return true;
}

// Builds the move from a base constant plus 2 for Ctrl and 4 for Shift, so Shift+Ctrl+Left gives
// kLeft + 6. This ties it to the numbering of the ZQCEditText constants. Home and End ignore Ctrl,
// and 0 means no move.
int ZQCEditBox::MoveTypeForKey(int virtualKey)
{
    int type = 0;
    switch (virtualKey) {
    case kEndKey:
        type = ZQCEditText::kEnd;
        break;
    case kHomeKey:
        type = ZQCEditText::kStart;
        break;
    case kLeftKey:
        type = ZQCEditText::kLeft;
        break;
    case kRightKey:
        type = ZQCEditText::kRight;
        break;
    default:
        // Shift and Ctrl on their own, and every other key, move nothing.
        return 0;
    }
    if ((virtualKey == kLeftKey || virtualKey == kRightKey) && IsHeld(VK_CONTROL))
        type += 2;
    if (IsHeld(VK_SHIFT))
        type += 4;
    return type;
}

// Puts one character in place of the selection. Plain typing takes the short way. During
// composition the first interim character replaces any selection, and each later one, like the
// final character, replaces the interim character before it.
ZQCBool ZQCEditBox::InsertCharacter(char character, const ZQCKeyMessage& key)
{
    const char typed[2] = { character, 0 };
    const bool interim = key.m_MessageId == ZQCKeyMessage::kInterimCharacter;
    if (!key.m_AfterInterim && !interim)
        return m_Text.ReplaceSelection(typed, false);
    // A composed character replaces the interim one that stands after the caret.
    if (!m_Text.IsSelectionEmpty()) {
        (void)m_Text.ReplaceSelection("", false);
        UpdateCaret();
    }
    // Selecting one character to the right covers the old interim character, so that the
    // replacement below overwrites it instead of adding a second one.
    if (m_Text.IsSelectionEmpty() && key.m_AfterInterim)
        (void)m_Text.MoveCaret(ZQCEditText::kExtendRight);
    const ZQCBool replaced = m_Text.ReplaceSelection(typed, interim);
    // Setting the caret on the anchor leaves no selection behind.
    m_Text.SetCaret(m_Text.GetAnchor());
    return replaced;
}

// Applies the key to the text alone, without drawing. False tells OnKey that there is nothing to
// show or report.
ZQCBool ZQCEditBox::EditKey(const ZQCKeyMessage& key)
{
    const bool character = key.m_MessageId == kCharacterMessage || key.m_MessageId == ZQCKeyMessage::kInterimCharacter;
    // Being unsigned, characters from 128 up stay above 32 in the test for control characters
    // below and are let through.
    const auto ch = static_cast<unsigned char>(character ? (key.m_KeyCode & 0xFF) : 0);
    if (ch == 0) {
        if (character || !key.m_KeyDown)
            return false;
        if (key.m_KeyCode != kDeleteKey)
            return m_Text.MoveCaret(MoveTypeForKey(key.m_KeyCode));
        // With nothing selected, Delete first selects the character to the right, so one path
        // removes both cases. At the end of the text the selection stays empty and the answer is
        // false.
        if (m_Text.IsSelectionEmpty())
            (void)m_Text.MoveCaret(ZQCEditText::kExtendRight);
        return !m_Text.IsSelectionEmpty() && m_Text.ReplaceSelection("", false);
    }
    switch (ch) {
    // Backspace works like Delete, but selects to the left; at the start of the text it changes
    // nothing.
    case 8:
        if (m_Text.IsSelectionEmpty())
            (void)m_Text.MoveCaret(ZQCEditText::kExtendLeft);
        return !m_Text.IsSelectionEmpty() && m_Text.ReplaceSelection("", false);
    // Tab, line feed, return and escape do not edit the text. The group has already been offered
    // them in OnKey.
    case 9:
    case 10:
    case 13:
    case 27:
        return false;
    default:
        break;
    }
    // Control characters the table does not name never reach the text.
    if (ch < 32 || ch == 127)
        return false;
    return InsertCharacter(static_cast<char>(ch), key);
}

void ZQCEditBox::ShowEdit(const ZQCKeyMessage& key)
{
    // An interim character stands after the caret, so the caret keeps its place until the
    // composition ends.
    if (key.m_MessageId != ZQCKeyMessage::kInterimCharacter)
        UpdateCaret();
    RepaintOwner(m_Rect);
}

// The group sees the key first and may keep it. Otherwise the key edits the text, the growth limit
// is renewed, and either the group is told or the box shows the change itself. The answer is true
// on every path, even for a key that did nothing.
ZQCBool ZQCEditBox::OnKey(const ZQCKeyMessage& key)
{
    if (m_Group != nullptr) {
        // A box that its group's key ended edits nothing and tells the group nothing.
        const ZQCBool taken = m_Group->OnKey(key);
        if (taken || IsDead())
            return true;
    }
    const ZQCString before = m_Text.GetText();
    if (!EditKey(key))
        return true;
    (void)UpdateFull();
    const ZQCString after = m_Text.GetText();
    // Null counts as empty text. Typing "x" over a selected "x" leaves the text equal, so the
    // group hears nothing and the box redraws itself.
    const bool textChanged = std::strcmp(before.GetText() != nullptr ? before.GetText() : "", after.GetText() != nullptr ? after.GetText() : "") != 0;
    // A caret move is no change of the text: the group hears of changes only.
    if (m_Group != nullptr && textChanged) {
        m_Group->OnNotify(kTextChangedNotice, &after, 0, key.m_MessageId == ZQCKeyMessage::kInterimCharacter);
        // Returning at once touches no member after the group's handler has run. ShowEdit is not
        // called on this path.
        return true;
    }
    ShowEdit(key);
    return true;
}

ZQCPoint ZQCEditBox::GetCaretOrigin()
{
    return GetCaretArea().TopLeft();
}

// Without a page there is nothing to ask about covering, so the whole rectangle counts as shown.
ZQCRect ZQCEditBox::GetShownPart(const ZQCRect& rect)
{
    ZQCPage* page = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    return page != nullptr ? page->UncoveredPart(*m_Owner, rect) : rect;
}

// Moves the box's rectangle out of the panel's scrolled content: the panel's place is added, the
// scroll taken off and the page's caption height added. A top of 40 in a panel at 100, scrolled by
// 30 under a caption of 20, becomes 130. Without an owner the rectangle comes back unmoved.
ZQCRect ZQCEditBox::GetCaretArea()
{
    ZQCRect area = m_Rect;
    if (m_Owner == nullptr)
        return area;
    const ZQCRect place = m_Owner->GetRect();
    const ZQCSize scroll = m_Owner->GetScrollPosition();
    ZQCPage* page = m_Owner->GetWindow();
    const std::int32_t caption = page != nullptr ? page->GetCaptionHeight() : 0;
    area.Offset(place.m_Left - scroll.m_Width, place.m_Top - scroll.m_Height + caption);
    return area;
}
