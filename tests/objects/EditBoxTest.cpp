// The edit box: its record, the editing keys and their answers, typing stopped once the text is
// wider than its area, the Text property's caret placement, selection with the mouse picking the
// character under the point, the caret kept in step and hidden for the paints under it, and
// handlers that close the page or destroy the box from inside its calls.
#include "engine/DeferredFrees.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/ZQCStyle.h"
#include "graphics/ZQCTextWriter.h"
#include "objects/ZQCEditBox.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Caret.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/StyledTitle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zqtest {
namespace {

// The style number that MakeBox and WidthOf share, so a box and the measurements checked against
// it use the same font. The record test also relies on the next number, kStyle + 1, having no
// style in StyledTitle.
constexpr int kStyle = StyledTitle::kId;
// These are the Windows WM_KEYDOWN and WM_CHAR numbers. The same code means different things under
// each: 46 as a key is Delete, but as a character it is a full stop, so a case must pair its code
// with the right message.
constexpr std::uint32_t kKeyDown = 0x100;
constexpr std::uint32_t kCharacter = 0x102;

// Holds a modifier down or lets it go as the host would, so GetAsyncKeyState sees it; the key
// messages it makes are taken off the queue unseen.
void HoldKey(int virtualKey, bool down)
{
    plat::InputEvent event;
    event.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
    event.virtualKey = virtualKey;
    plat::InjectInput(event);
    plat::RoutePendingInput();
    MSG message;
    // The null window takes key messages for any window of this thread, and the loop ends once
    // none is left. Without it, a later message pump could hand the modifier to the page as a real
    // key. Key messages queued earlier by something else go too.
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

// A group that takes keys or hears notices, running the hook on the first of either.
class HookedGroup : public ZQCDisplayObject {
public:
    // The hook runs before takesKeys is read, so a hook may still change the answer. The group
    // must outlive its hook, even when the hook destroys the box that is calling.
    ZQCBool OnKey(const ZQCKeyMessage&) override
    {
        Run();
        return takesKeys;
    }
    std::int32_t OnNotify(std::int32_t code, const ZQCString* text, std::int32_t, ZQCBool) override
    {
        // A notice is kept as its code, with a colon and the text when there is one: code 1 with
        // "axb" becomes "1:axb", and code 2 without text becomes "2". The text is copied before
        // the hook runs, because the hook may remove the box that sent it.
        notices.push_back(std::to_string(code) + (text != nullptr && text->GetText() != nullptr ? ":" + std::string(text->GetText()) : ""));
        Run();
        return 0;
    }

    // True makes the group answer that it took the key, so the box leaves its text and caret
    // alone. It has no effect on notices.
    bool takesKeys { false };
    // Runs once and is then empty, so it has to be set again for another run.
    std::function<void()> hook;
    std::vector<std::string> notices;

private:
    void Run()
    {
        if (!hook)
            return;
        // The hook is taken out and cleared before it is called. Removing the box from inside the
        // hook sends this group a further notice, and that nested Run must find no hook, or the
        // removal would start again. Clearing by hand is needed because a moved-from std::function
        // is not guaranteed to be empty.
        std::function<void()> run = std::move(hook);
        hook = nullptr;
        run();
    }
};

// Boxes are read from a record as a title would supply them, then driven either through the page
// (clicks, moves, focus) or by calling the box directly (Key, Type). Expected caret places come
// from WidthOf, not from fixed pixel numbers, so they follow the style's font.
class EditBoxes : public ObjectBench {
protected:
    ZQCTitleAppBase* MakeTitle() const override { return new StyledTitle; }

    void TearDown() override
    {
        // The blink time is a setting of the system, not of this fixture, and the tests that
        // compare caret pixels switch blinking off. Putting 530 ms back here keeps that from
        // reaching later tests.
        SetCaretBlinkTime(530);
        ObjectBench::TearDown();
    }

    // A box on the page's panel, opened, with the text and no focus.
    ZQCEditBox* MakeBox(const ZQCRect& rect, const char* text = "")
    {
        zq::writers::BigEndianBytes record;
        AppendBaseRecord(record, { .rect = rect });
        // After the base record come three picture numbers and the style, 16 bits each. Zero names
        // no picture, so the box opens without looking for a file.
        record.Be16(0).Be16(0).Be16(0).Be16(kStyle);
        const std::vector<std::uint8_t> bytes = record.Get();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        auto* box = new ZQCEditBox;
        EXPECT_TRUE(box->ReadFromStore(reader, PanelOf(1), zq::obj::EditBox));
        // The panel owns the box from here on. The raw pointer returned to the test stays good
        // only until the box is removed or its page closes.
        EXPECT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(box)));
        // Opening comes after reading, since the style number is looked up only now, and before
        // the text is set, since the text is measured in that style.
        EXPECT_TRUE(box->Open()) << Log();
        EXPECT_TRUE(box->SetText(text, false, true));
        return box;
    }

    // Goes straight to the box, past the page, so the box needs no focus to receive the key.
    static ZQCBool Key(ZQCEditBox& box, int virtualKey) { return box.OnKey(ZQCKeyMessage(kKeyDown, static_cast<std::uint16_t>(virtualKey), 0)); }
    static void Type(ZQCEditBox& box, const std::string& text)
    {
        // One character message is sent for each char, so "\b" acts as Backspace. The cast to
        // unsigned char keeps a char above 127 from turning into a large sign-extended code. The
        // box is used again for each further char, so a handler that removes it calls for a
        // single-character string.
        for (const char c : text)
            (void)box.OnKey(ZQCKeyMessage(kCharacter, static_cast<unsigned char>(c), 0));
    }

    // The width of the text's first count characters in the style, on the screen.
    int WidthOf(const char* text, int count)
    {
        HDC screen = GetDC(nullptr);
        int width = 0;
        {
            // The writer works on the screen's device context, so this inner block ends the
            // writer's life before the context is released. A count of -1 measures the whole text.
            ZQCStyleTable* styles = m_Real->GetTitleObject()->GetStyleTable();
            ZQCTextWriter writer(screen, styles->FindCharacterStyle(kStyle), ZQCPoint(), nullptr);
            width = writer.MeasureText(text, count, 0);
        }
        ReleaseDC(nullptr, screen);
        return width;
    }
};

TEST_F(EditBoxes, TheRecordReadsThreePicturesAndTheStyleAndFailsWhenCut)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(0, 0, 80, 24) });
    record.Be16(0).Be16(0).Be16(0).Be16(kStyle);
    const std::vector<std::uint8_t> bytes = record.Get();
    // The four fields after the base record take 8 bytes, so the cuts run from none of them
    // present to the last one half present. Each of the eight lengths has to fail.
    for (std::size_t cut = bytes.size() - 8; cut < bytes.size(); ++cut) {
        ZQCEditBox box;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(box.ReadFromStore(reader, nullptr, zq::obj::EditBox)) << "cut at " << cut;
    }
    auto* box = new ZQCEditBox;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(box->ReadFromStore(reader, PanelOf(1), zq::obj::EditBox));
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(box)));
    EXPECT_TRUE(box->Open()) << "no pictures named, and the style is the title's";
    EXPECT_TRUE(box->TestStyle(ZQCDisplayObject::OwnCapture));

    zq::writers::BigEndianBytes other;
    AppendBaseRecord(other, { .rect = ZQCRect(0, 0, 80, 24) });
    // The read accepts a style number the title does not have, because nothing is looked up until
    // Open. That is why the read below succeeds and the failure and its message belong to the
    // open.
    other.Be16(0).Be16(0).Be16(0).Be16(kStyle + 1);
    const std::vector<std::uint8_t> unknown = other.Get();
    ZQCEditBox unstyled;
    ZQCBinaryReader second(unknown.data(), static_cast<std::int32_t>(unknown.size()));
    ASSERT_TRUE(unstyled.ReadFromStore(second, PanelOf(1), zq::obj::EditBox));
    EXPECT_FALSE(unstyled.Open());
    EXPECT_NE(Log().find("Character style specified was not defined"), std::string::npos) << Log();

    // A picture whose file is missing is told by the open alone, and the box opens without it once
    // the user goes on (the box nobody answers takes Ignore).
    zq::writers::BigEndianBytes pictured;
    AppendBaseRecord(pictured, { .rect = ZQCRect(0, 0, 80, 24) });
    pictured.Be16(0).Be16(2).Be16(0).Be16(kStyle);
    const std::vector<std::uint8_t> missing = pictured.Get();
    ZQCEditBox withoutPicture;
    ZQCBinaryReader third(missing.data(), static_cast<std::int32_t>(missing.size()));
    ASSERT_TRUE(withoutPicture.ReadFromStore(third, PanelOf(1), zq::obj::EditBox));
    // The log already holds the complaint about the unknown style, so only what is added after
    // this point is looked at. The rfind with position 0 then asks whether that new part begins
    // with the message.
    const std::size_t logged = Log().size();
    EXPECT_TRUE(withoutPicture.Open());
    const std::string told = Log().substr(logged);
    EXPECT_EQ(told.rfind("[1001]: Cannot find file", 0), 0u) << told;
    EXPECT_EQ(told.find("[1094]"), std::string::npos) << told;
}

TEST_F(EditBoxes, EditingKeysChangeTextCaretAndSelectionAsTheKeyTableSays)
{
    struct Case {
        const char* name;
        const char* text;
        // Caret and anchor are the two ends of the selection, and equal values mean none. With
        // "abcd", caret 3 and anchor 1 select "bc", so typing X gives "aXd" with both ends at 2.
        int caret, anchor;
        std::uint32_t message;
        int code;
        bool control, shift;
        // What EditKey returns: true when the key was used. Home and the arrows answer true though
        // the text stays the same, while Backspace at the start answers false.
        bool answer;
        const char* result;
        int caretAfter, anchorAfter;
    };
    // Without Shift a move brings the anchor along; with Shift the anchor stays. Shift+Ctrl+left
    // from 2 gives caret 0 and anchor 2. A plain left arrow counts from the caret even when there
    // is a selection: caret 2, anchor 0 ends at 1, not at the selection's left edge.
    const Case cases[] = {
        { "a character goes in at the caret", "abd", 2, 2, kCharacter, 'c', false, false, true, "abcd", 3, 3 },
        { "a character replaces the selection", "abcd", 3, 1, kCharacter, 'X', false, false, true, "aXd", 2, 2 },
        { "Backspace deletes the character before", "abc", 2, 2, kCharacter, 8, false, false, true, "ac", 1, 1 },
        { "Backspace deletes only the selection", "abcd", 3, 1, kCharacter, 8, false, false, true, "ad", 1, 1 },
        { "Backspace at the start does nothing", "abc", 0, 0, kCharacter, 8, false, false, false, "abc", 0, 0 },
        { "Delete deletes the character after", "abc", 1, 1, kKeyDown, 46, false, false, true, "ac", 1, 1 },
        { "Delete at the end answers false", "abc", 3, 3, kKeyDown, 46, false, false, false, "abc", 3, 3 },
        { "Tab is ignored", "abc", 1, 1, kCharacter, 9, false, false, false, "abc", 1, 1 },
        { "line feed is ignored", "abc", 1, 1, kCharacter, 10, false, false, false, "abc", 1, 1 },
        { "Enter is ignored", "abc", 1, 1, kCharacter, 13, false, false, false, "abc", 1, 1 },
        { "Escape is ignored", "abc", 1, 1, kCharacter, 27, false, false, false, "abc", 1, 1 },
        { "Ctrl+B's character changes nothing", "abc", 1, 1, kCharacter, 2, false, false, false, "abc", 1, 1 },
        { "character 127 changes nothing", "abc", 1, 1, kCharacter, 127, false, false, false, "abc", 1, 1 },
        { "character 0 changes nothing", "abc", 1, 1, kCharacter, 0, false, false, false, "abc", 1, 1 },
        { "Home", "abc", 2, 2, kKeyDown, 36, false, false, true, "abc", 0, 0 },
        { "End", "abc", 1, 1, kKeyDown, 35, false, false, true, "abc", 3, 3 },
        { "left arrow collapses one left", "abc", 2, 0, kKeyDown, 37, false, false, true, "abc", 1, 1 },
        { "right arrow", "abc", 1, 1, kKeyDown, 39, false, false, true, "abc", 2, 2 },
        { "Ctrl+right goes to the end without a selection", "abc", 1, 1, kKeyDown, 39, true, false, true, "abc", 3, 3 },
        { "Shift+Ctrl+left selects from the caret to the start", "abc", 2, 2, kKeyDown, 37, true, true, true, "abc", 0, 2 },
        { "Shift+right extends the selection", "abc", 1, 1, kKeyDown, 39, false, true, true, "abc", 2, 1 },
        { "Shift+End extends to the end", "abc", 1, 1, kKeyDown, 35, false, true, true, "abc", 3, 1 },
        { "Shift on its own moves nothing", "abc", 1, 1, kKeyDown, VK_SHIFT, false, true, false, "abc", 1, 1 },
        { "another key moves nothing", "abc", 1, 1, kKeyDown, 'Q', false, false, false, "abc", 1, 1 },
    };
    // One box serves the whole table, since each case sets its own text and selection. It is 380
    // pixels wide, so these short texts do not reach the point where typing is refused.
    ZQCEditBox* box = MakeBox(ZQCRect(10, 10, 390, 40));
    for (const Case& c : cases) {
        (void)box->SetText(c.text, false, false);
        (void)box->SetSelection(c.caret, c.anchor, false);
        if (c.control)
            HoldKey(VK_CONTROL, true);
        // The key message carries no modifier state, so the keys must be down while EditKey runs.
        // They are released straight afterwards, or the next case would run with Shift or Ctrl
        // still held.
        if (c.shift)
            HoldKey(VK_SHIFT, true);
        EXPECT_EQ(static_cast<bool>(box->EditKey(ZQCKeyMessage(c.message, static_cast<std::uint16_t>(c.code), 0))), c.answer) << c.name;
        if (c.shift)
            HoldKey(VK_SHIFT, false);
        if (c.control)
            HoldKey(VK_CONTROL, false);
        EXPECT_STREQ(box->GetEditText().GetChars(), c.result) << c.name;
        EXPECT_EQ(box->GetEditText().GetCaret(), c.caretAfter) << c.name;
        EXPECT_EQ(box->GetEditText().GetAnchor(), c.anchorAfter) << c.name;
    }
}

TEST_F(EditBoxes, TypingStopsOnceTheTextIsWiderThanItsArea)
{
    // A narrow box, 50 pixels across, so that a few wide letters fill it.
    ZQCEditBox* box = MakeBox(ZQCRect(10, 10, 60, 34));
    const int area = box->GetTextRect().Width();
    ASSERT_GT(area, 0);
    std::string typed;
    // The limit of 40 ends the loop even if the box never reports itself full. The size checks
    // below would then fail, instead of the test hanging.
    for (int i = 0; i < 40 && !box->GetEditText().IsNoGrow(); ++i) {
        Type(*box, "W");
        typed += 'W';
    }
    const std::string full = box->GetText().GetText();
    ASSERT_EQ(full, typed);
    // The width is compared after the character has gone in, so the text ends one character past
    // the area: all of it is too wide, but without its last W it fits.
    EXPECT_GT(WidthOf(full.c_str(), -1), area) << "the character that made it too wide stays";
    EXPECT_LE(WidthOf(full.c_str(), static_cast<int>(full.size()) - 1), area);

    Type(*box, "W");
    EXPECT_EQ(std::string(box->GetText().GetText()), full) << "the next one is refused";
    // Selecting the first character lets a full box accept a key, because one character out and
    // one in leaves the length unchanged.
    EXPECT_TRUE(box->SetSelection(0, 1, false));
    Type(*box, "i");
    EXPECT_EQ(std::string(box->GetText().GetText()), "i" + full.substr(1)) << "typing over a selection without lengthening";

    // The caret stands at 1 after the "i". The first Backspace deletes that "i" and moves the
    // caret to 0; the second finds nothing before it and does nothing. With a full text of 5 this
    // leaves 4, and the "i" typed next brings it back to 5.
    Type(*box, "\b\b");
    EXPECT_FALSE(box->GetEditText().IsNoGrow()) << "a deletion that makes it fit frees typing";
    Type(*box, "i");
    EXPECT_EQ(box->GetEditText().GetLength(), static_cast<std::int32_t>(full.size()));
}

TEST_F(EditBoxes, TheTextPropertyPlacesTheCaretAtTheStartOfAFullTextAndTheEndOfOneThatFits)
{
    // The box is never painted: the property measures for itself.
    ZQCEditBox* box = MakeBox(ZQCRect(10, 10, 60, 34));
    // Property 31 is the text. A value that does not fit is still stored whole and marks the box
    // full, with the caret at the start so that the beginning is what shows.
    EXPECT_EQ(box->SetStringProperty(31, ZQCStringRef("a text far wider than the box is")), PropertyResult::Done);
    EXPECT_TRUE(box->GetEditText().IsNoGrow());
    EXPECT_EQ(box->GetEditText().GetCaret(), 0);
    EXPECT_EQ(box->GetEditText().GetAnchor(), 0);

    EXPECT_EQ(box->SetStringProperty(31, ZQCStringRef("ab")), PropertyResult::Done);
    EXPECT_FALSE(box->GetEditText().IsNoGrow());
    EXPECT_EQ(box->GetEditText().GetCaret(), 2);
    ZQCString value;
    EXPECT_EQ(box->GetStringProperty(31, value), PropertyResult::Done);
    EXPECT_STREQ(value.GetText(), "ab");
    std::int32_t label = 0;
    EXPECT_EQ(box->GetPropertyType(31, label), PropertyType::String);
    EXPECT_EQ(label, 1332);

    box->Disable(false);
    // The caret was at 2, behind "ab". The new text has one character, so a caret left where it
    // was would point past the end.
    EXPECT_TRUE(box->SetText("a", false, true));
    EXPECT_LE(box->GetEditText().GetCaret(), 1) << "a disabled box's caret stays inside a shorter text";
}

TEST_F(EditBoxes, TheMouseSelectsFromThePressToTheReleaseByTheCharactersUnderThePoints)
{
    const ZQCRect rect(30, 10, 90, 34);
    ZQCEditBox* box = MakeBox(rect, "abcdef");
    // This press lands inside the text, yet the caret goes to the end: the click that brings the
    // focus does not pick a character. The presses after it do.
    Click(ZQCPoint(60, 20));
    ASSERT_EQ(Page(0)->GetFocusObject(), box) << "the first click gives the box the focus";
    EXPECT_EQ(box->GetEditText().GetCaret(), 6) << "with the caret at the end";

    // The points lie at the edges after two and after five characters, so the caret should land at
    // 2 and then at 5, selecting "cde". Measuring them keeps the test independent of the font's
    // widths.
    const ZQCPoint press(rect.m_Left + WidthOf("abcdef", 2), 20);
    const ZQCPoint release(rect.m_Left + WidthOf("abcdef", 5), 20);
    (void)Page(0)->OnMouseDown(press);
    EXPECT_TRUE(box->IsSelecting());
    EXPECT_EQ(box->GetEditText().GetCaret(), 2);
    EXPECT_EQ(box->GetEditText().GetAnchor(), 2);
    Move(release);
    // During the drag only the caret moves; the anchor stays where the button went down. The
    // release at the same point changes neither.
    EXPECT_EQ(box->GetEditText().GetCaret(), 5);
    EXPECT_EQ(box->GetEditText().GetAnchor(), 2);
    (void)Page(0)->OnMouseUp(release);
    EXPECT_FALSE(box->IsSelecting());
    EXPECT_EQ(box->GetEditText().GetCaret(), 5);
    EXPECT_EQ(box->GetEditText().GetAnchor(), 2);

    box->Disable(true);
    EXPECT_EQ(Page(0)->GetFocusObject(), nullptr) << "a disabled box gives the focus up";
    Click(ZQCPoint(60, 20));
    EXPECT_EQ(Page(0)->GetFocusObject(), nullptr) << "and does not take it back";
}

TEST_F(EditBoxes, TheCaretFollowsTheTextAndHidesForPaintsUnderIt)
{
    // 0xFFFFFFFF turns blinking off. The test reads the same pixel at different moments, and a
    // blink in between would look like the caret being hidden.
    SetCaretBlinkTime(0xFFFFFFFF);
    ZQCEditBox* box = MakeBox(ZQCRect(30, 10, 90, 34));
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    Click(ZQCPoint(60, 20));
    ASSERT_EQ(Page(0)->GetFocusObject(), box);
    Type(*box, "ab");
    POINT at {};
    ASSERT_TRUE(GetCaretPos(&at));
    const ZQCRect area = box->GetTextRect();
    // The text area is relative to the box, so the caret's column is the box's left edge, plus the
    // area's inset, plus the width of the text before the caret.
    EXPECT_EQ(at.x, 30 + area.m_Left + WidthOf("ab", -1));
    EXPECT_EQ(at.y, 10 + area.m_Top);

    // One pixel of the caret's column, shown and hidden.
    const ZQCPoint caretPixel(at.x, at.y + 2);
    const BYTE shown = ShownAt(caretPixel);
    ZQCCaret* caret = m_Real->GetCaret();
    ASSERT_NE(caret, nullptr);
    (void)caret->Hide(box);
    const BYTE hidden = ShownAt(caretPixel);
    // If the two states looked alike, the comparisons that follow would pass without proving
    // anything.
    ASSERT_NE(shown, hidden);
    ASSERT_TRUE(caret->Show(box));
    EXPECT_EQ(ShownAt(caretPixel), shown);

    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &box->GetRect(), true));
    EXPECT_EQ(ShownAt(caretPixel), shown) << "the paint under the caret hid it and showed it again";
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    EXPECT_EQ(ShownAt(caretPixel), shown);
    (void)caret->Hide(box);
    // The caret is drawn by inverting pixels, and hiding inverts them again. Had a paint gone over
    // the caret without hiding it first, this hide would draw a bar instead of removing one.
    EXPECT_EQ(ShownAt(caretPixel), hidden) << "nothing of the caret was left behind by the paints";

    (void)Key(*box, 36);
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 30 + area.m_Left) << "Home";
}

// A page whose panels after the boxes' panel lie over parts of a box at (30, 10, 90, 34): one over
// its top-left corner, down to row 16, and one over all of its right part, from column 60.
class CoveredEditBoxes : public EditBoxes {
protected:
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        // The first panel covers columns 30 to 49 down to row 15, the second columns 60 to 119. Of
        // the box that leaves a free strip at columns 50 to 59, full height, and the part under
        // the first panel from row 16 down.
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 20, .height = 16, .x = 30, .y = 0 },
            { .kind = zq::panel::Display.Get(), .id = 3, .colour = { 0xFF, 0xFF, 0xFF }, .width = 60, .height = 60, .x = 60, .y = 0 } };
    }

    // The rectangle around the pixels the caret inverts where it stands now: the screen with it
    // shown against the screen with it hidden.
    ZQCRect CaretPixels(ZQCEditBox* box)
    {
        ZQCCaret& caret = *m_Real->GetCaret();
        // Reads the screen row by row over 130 by 60 pixels, enough to hold the box and both
        // covering panels, so a caret drawn over a panel by mistake would be found as well.
        const auto area = [&] {
            std::vector<BYTE> pixels;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 130; ++x)
                    pixels.push_back(ShownAt(ZQCPoint(x, y)));
            return pixels;
        };
        (void)caret.Hide(box);
        const std::vector<BYTE> hidden = area();
        EXPECT_TRUE(caret.Show(box));
        const std::vector<BYTE> shown = area();
        // Stays empty when no pixel differs, which is how a fully covered caret is reported. The
        // caret is left shown on return, and blinking must be off for the two readings to be
        // comparable.
        ZQCRect around;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 130; ++x)
                if (shown[static_cast<std::size_t>(y * 130 + x)] != hidden[static_cast<std::size_t>(y * 130 + x)])
                    around.Union(ZQCRect(x, y, x + 1, y + 1));
        return around;
    }
};

// The caret inverts the pixels under it, so what lies over it must never be painted over it: it
// shows only where none of the page's later panels lies, whole, cut, or not at all.
TEST_F(CoveredEditBoxes, TheCaretShowsOnlyWhereNoLaterPanelLies)
{
    SetCaretBlinkTime(0xFFFFFFFF);
    ZQCEditBox* box = MakeBox(ZQCRect(30, 10, 90, 34));
    // Everything is painted once first, so the covering panels are really on the screen before
    // pixels are compared.
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    // Column 55 is in the free strip; a press on either covering panel would not reach the box.
    Click(ZQCPoint(55, 25));
    ASSERT_EQ(Page(0)->GetFocusObject(), box);
    ZQCCaret& caret = *m_Real->GetCaret();
    ASSERT_EQ(caret.GetOwner(), box);

    // Between the two panels the whole caret shows.
    ASSERT_TRUE(caret.SetPosition(box, ZQCPoint(22, 2)));
    const ZQCRect whole = CaretPixels(box);
    ASSERT_FALSE(whole.IsEmpty());
    // The position is relative to the box: 30 + 22 = 52 and 10 + 2 = 12, with a bar two pixels
    // wide. The bottom is taken from the measurement, as the height depends on the style.
    EXPECT_EQ(ProbeObject::RectText(whole), ProbeObject::RectText(ZQCRect(52, 12, 54, whole.m_Bottom)));
    // The first case expects a rest of the caret below row 16, so the caret has to reach further
    // down than that.
    ASSERT_GT(whole.m_Bottom, 16);

    struct Case {
        const char* name;
        ZQCPoint position;
        ZQCRect shows;
    };
    // Position (2, 2) puts the bar at column 32 from row 12. The first panel hides rows 12 to 15
    // and the rest shows from row 16. Position (32, 2) gives column 62, inside the second panel,
    // so nothing shows.
    const Case cases[] = {
        { "under the first panel's bottom edge, below it only", ZQCPoint(2, 2), ZQCRect(32, 16, 34, whole.m_Bottom) },
        { "under the second panel, nowhere", ZQCPoint(32, 2), ZQCRect() },
        { "between them again, whole", ZQCPoint(22, 2), whole },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(caret.SetPosition(box, c.position)) << c.name;
        EXPECT_EQ(ProbeObject::RectText(CaretPixels(box)), ProbeObject::RectText(c.shows)) << c.name;
    }
    // A paint under the cut caret hides it and shows it again, leaving nothing behind.
    ASSERT_TRUE(caret.SetPosition(box, ZQCPoint(2, 2)));
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, &box->GetRect(), true));
    EXPECT_EQ(ProbeObject::RectText(CaretPixels(box)), ProbeObject::RectText(ZQCRect(32, 16, 34, whole.m_Bottom)));
}

TEST_F(EditBoxes, ACaretBehindTheVisibleEndStandsAtTheAreasLeftEdge)
{
    ZQCEditBox* box = MakeBox(ZQCRect(30, 10, 60, 34));
    Click(ZQCPoint(40, 20));
    ASSERT_EQ(Page(0)->GetFocusObject(), box);
    // The last m goes past the area's right edge, and the caret behind it has no visible column.
    // It is then placed at the area's left edge, not held at the right one.
    for (int i = 0; i < 40 && !box->GetEditText().IsNoGrow(); ++i)
        Type(*box, "m");
    POINT at {};
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 30 + box->GetTextRect().m_Left);
}

TEST_F(EditBoxes, BoxesWithoutRoomForTextTakeNoMoreThanOneCharacterAndKeepTheCaretAtTheirLeft)
{
    struct Case {
        const char* name;
        ZQCRect rect;
        int taken;
    };
    // A box is full once its text is wider than its area. Empty text has width 0, which is not
    // wider than 0, so a box of no width takes "a" and refuses "b" and "c". Against a negative
    // width even empty text is too wide, so nothing goes in.
    const Case cases[] = {
        { "no width: the first character makes it full", ZQCRect(30, 10, 30, 34), 1 },
        { "a negative width is full when empty", ZQCRect(90, 10, 30, 34), 0 },
        { "no height", ZQCRect(30, 10, 30, 10), 1 },
    };
    for (const Case& c : cases) {
        ZQCEditBox* box = MakeBox(c.rect);
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        // The focus is taken directly because these rectangles contain no point that could be
        // clicked.
        box->TakeFocus();
        ASSERT_EQ(Page(0)->GetFocusObject(), box) << c.name;
        Type(*box, "abc");
        EXPECT_EQ(box->GetEditText().GetLength(), c.taken) << c.name;
        (void)Key(*box, 39);
        POINT at {};
        ASSERT_TRUE(GetCaretPos(&at)) << c.name;
        EXPECT_EQ(at.x, c.rect.m_Left + box->GetTextRect().m_Left) << c.name;
        Type(*box, "\b\b");
        EXPECT_EQ(box->GetEditText().GetLength(), 0) << c.name;
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        // Removing the box while it holds the caret must also release the caret. The pointer is
        // not used after this.
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(box));
        EXPECT_EQ(m_Real->GetCaret()->GetOwner(), nullptr) << c.name;
    }
}

// An owner of the caret at a fixed place of the page's window that counts the times it lost it.
class FixedOwner : public zq::CaretOwner {
public:
    explicit FixedOwner(const ZQCRect& area) : m_Area(area) { }
    ZQCPoint GetCaretOrigin() override { return m_Area.TopLeft(); }
    ZQCRect GetCaretArea() override { return m_Area; }
    void OnCaretLost() override { ++lost; }

    int lost { 0 };

private:
    ZQCRect m_Area;
};

TEST_F(EditBoxes, TheCaretIsLentToOneOwnerAtATimeAndHidesOnlyForPaintsThatMeetIt)
{
    ZQCCaret& caret = *m_Real->GetCaret();
    FixedOwner first(ZQCRect(10, 10, 50, 30));
    FixedOwner second(ZQCRect(60, 10, 90, 30));
    // The position is added to the owner's origin: (10, 10) and (3, 2) give the window position
    // (13, 12).
    caret.Attach(&first, ZQCPoint(3, 2), 12);
    ASSERT_EQ(caret.GetWindow(), Page(0)->GetHwnd()) << "the current page's window";
    EXPECT_TRUE(caret.IsShown());
    POINT at {};
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 13);
    EXPECT_EQ(at.y, 12);
    caret.Attach(&first, ZQCPoint(4, 2), 12);
    EXPECT_EQ(first.lost, 0) << "the owner that holds it is not told it left";

    EXPECT_FALSE(caret.SetPosition(&second, ZQCPoint(0, 0))) << "only the owner moves it";
    (void)caret.Hide(&first);
    EXPECT_TRUE(caret.SetPosition(&first, ZQCPoint(5, 1)));
    ASSERT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 15);
    EXPECT_FALSE(caret.IsShown()) << "a hidden caret moves without showing";
    ASSERT_TRUE(caret.Show(&first));

    struct Case {
        const char* name;
        ZQCRect area;
        bool hides;
    };
    // The paint is tested against the owner's whole area, not the caret's bar: the bar stands near
    // (15, 11), yet a paint starting at the area's corner (50, 30) hides it. Touching counts as
    // meeting, and one pixel further, at (51, 31), does not.
    const Case cases[] = {
        { "a paint beside the owner", ZQCRect(51, 31, 70, 40), false },
        { "a paint touching its corner", ZQCRect(50, 30, 70, 40), true },
        { "a paint over it", ZQCRect(0, 0, 100, 100), true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(caret.HideForPaint(Page(0)->GetHwnd(), &c.area)), c.hides) << c.name;
        // Called after each paint whether or not it hid the caret, so it must leave a caret that
        // was never hidden as it is.
        caret.RestoreAfterPaint();
        EXPECT_TRUE(caret.IsShown()) << c.name;
    }
    EXPECT_FALSE(caret.HideForPaint(m_Frame == Page(0)->GetHwnd() ? nullptr : m_Frame, nullptr)) << "another window's paint";

    m_Real->SetFocusWindow(nullptr);
    (void)caret.Hide(&first);
    EXPECT_FALSE(caret.Show(&first)) << "its window is not the focus window";
    EXPECT_FALSE(caret.IsShown()) << "and the flag stays as it was";
    // The focus window is put back so the attach below starts from the normal state.
    m_Real->SetFocusWindow(m_Real->FindOpenPage(0));

    caret.Attach(&second, ZQCPoint(), 12);
    // A count of one also shows that the hides, moves and repeated attach above did not count as
    // losing the caret.
    EXPECT_EQ(first.lost, 1) << "the previous owner is told";
    EXPECT_EQ(caret.GetOwner(), &second);
    EXPECT_FALSE(caret.Detach(&first));
    EXPECT_TRUE(caret.Detach(&second));
    EXPECT_EQ(caret.GetOwner(), nullptr);
    EXPECT_EQ(caret.GetWindow(), nullptr);
}

// The caret's previous owner, told it lost the caret while a box takes it over, takes that box out
// of its panel: once the dispatch has freed the box, the caret names no owner.
TEST_F(EditBoxes, ABoxThatGoesWhileTheCaretComesToItLeavesTheCaretWithNoOwner)
{
    class LeavingOwner : public zq::CaretOwner {
    public:
        ZQCPoint GetCaretOrigin() override { return ZQCPoint(); }
        ZQCRect GetCaretArea() override { return ZQCRect(0, 0, 5, 5); }
        void OnCaretLost() override
        {
            if (onLost)
                onLost();
        }
        std::function<void()> onLost;
    };
    ZQCEditBox* box = MakeBox(ZQCRect(10, 10, 390, 40), "ab");
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    ZQCCaret& caret = *m_Real->GetCaret();
    LeavingOwner previous;
    caret.Attach(&previous, ZQCPoint(), 12);
    ASSERT_EQ(caret.GetOwner(), &previous);
    // The removal happens in the middle of the box's own TakeFocus, while the caret is changing
    // hands.
    previous.onLost = [this, box] { (void)PanelOf(1)->GetObjects().Remove(box); };
    {
        // The removed box is freed when this scope ends, not at once, so TakeFocus can still
        // return through it. The check on the owner therefore stands after the block.
        zq::DispatchScope dispatch;
        box->TakeFocus();
    }
    EXPECT_EQ(caret.GetOwner(), nullptr) << "the caret names the freed box";
    (void)caret.Detach(&previous);
}

TEST_F(EditBoxes, AGroupTakesKeysFirstAndHearsOnlyChangesOfTheText)
{
    ZQCEditBox* box = MakeBox(ZQCRect(10, 10, 390, 40), "ab");
    HookedGroup group;
    box->SetGroup(&group);
    group.takesKeys = true;
    (void)Key(*box, 37);
    EXPECT_EQ(box->GetEditText().GetCaret(), 2) << "the group took the arrow";
    group.takesKeys = false;
    (void)Key(*box, 37);
    EXPECT_EQ(box->GetEditText().GetCaret(), 1);
    Type(*box, "x");
    // The left arrow had moved the caret to 1, so x goes between the letters: "axb" is sent with
    // code 1.
    EXPECT_EQ(group.notices, (std::vector<std::string> { "1:axb" })) << "the caret move was no change of the text";
    // The group is a local of this test, so the box that points to it is removed while the group
    // is still alive.
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(box));
    EXPECT_EQ(group.notices.back(), "2") << "the box tells the group it goes";
}

TEST_F(EditBoxes, HandlersThatCloseThePageOrDestroyTheBoxLeaveNothingDangling)
{
    enum class Deed { DestroyBox, ClosePage };
    enum class When { GroupKey, GroupNotice };
    struct Case {
        const char* name;
        When when;
        Deed deed;
    };
    const Case cases[] = {
        { "the group's key closes the page", When::GroupKey, Deed::ClosePage },
        { "the group's key destroys the box", When::GroupKey, Deed::DestroyBox },
        { "the text notice closes the page", When::GroupNotice, Deed::ClosePage },
        { "the text notice destroys the box", When::GroupNotice, Deed::DestroyBox },
    };
    for (const Case& c : cases) {
        // An earlier case may have closed the page, so each one starts with a new page and a new
        // box.
        ReopenPage();
        ZQCEditBox* box = MakeBox(ZQCRect(10, 10, 390, 40), "ab");
        Click(ZQCPoint(20, 20));
        ASSERT_EQ(m_Real->GetCaret()->GetOwner(), box) << c.name;
        HookedGroup group;
        box->SetGroup(&group);
        // Both deeds end the life of the box, one by taking it out of its panel and one along with
        // its page. The box is gone before the group, a local of this iteration, goes out of
        // scope.
        const std::function<void()> deed = c.deed == Deed::ClosePage
            ? std::function<void()>([this] { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); })
            : std::function<void()>([this, box] { (void)PanelOf(1)->GetObjects().Remove(box); });
        // Set only after the box is made and focused, so the setup cannot set it off.
        group.hook = deed;
        {
            // The page hands the key on inside a dispatch.
            zq::DispatchScope dispatch;
            Type(*box, "c");
        }
        // Checked after the dispatch has ended, when the removed objects have been freed. Either
        // way of going must have made the box give up the caret.
        EXPECT_EQ(m_Real->GetCaret()->GetOwner(), nullptr) << c.name << ": the caret forgot the box";
        if (c.deed == Deed::ClosePage)
            EXPECT_EQ(Page(0), nullptr) << c.name;
        else
            EXPECT_EQ(PanelOf(1)->GetObjects().GetCount(), 0) << c.name;
        // The caret's window and the panels' paints reach nothing freed.
        if (Page(0) != nullptr) {
            EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        }
        // A focus change is sent to the caret while it has no owner, and in some cases no page is
        // open either.
        m_Real->GetCaret()->OnWindowFocus(m_Frame);
    }
}

}
}
