// The edit text: replacing the selection (insertion, deletion, the no-grow refusal), the ten
// movement codes and the caret and anchor kept inside a text that was replaced by a shorter one.
#include "objects/ZQCEditText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Character offsets into the text, with no order required between them: { 4, 1 } covers the same
// characters as { 1, 4 }, offsets 1 to 3. Equal offsets are an insertion point with nothing
// selected.
struct Selection {
    std::int32_t anchor, caret;
};

// Both setters clamp to the current text, so the offsets given here must fit it or the case starts
// from another selection than the one its table row states.
void Select(ZQCEditText& edit, Selection selection)
{
    edit.SetAnchor(selection.anchor);
    edit.SetCaret(selection.caret);
}

}

TEST(EditText, ReplacingTheSelectionInsertsDeletesAndRefusesToGrowWhenFull)
{
    struct Case {
        const char* name;
        const char* text;
        Selection selection;
        const char* replacement;
        bool noGrow;
        bool answer;
        const char* result;
        Selection after;
    };
    // In the deletion row, { 4, 1 } on "abcdef" drops the three characters from offset 1, leaving
    // "aef" with both offsets at 1. In the no-grow rows what counts is the resulting length: "Z"
    // over one character keeps it at 4 and passes, "YZ" would make it 5, so text and selection
    // both stay as they were.
    const Case cases[] = {
        { "insertion at 2", "abcd", { 2, 2 }, "XY", false, true, "abXYcd", { 4, 4 } },
        { "deletion of three characters", "abcdef", { 4, 1 }, "", false, true, "aef", { 1, 1 } },
        { "typing over a selection", "abcd", { 1, 3 }, "Z", false, true, "aZd", { 2, 2 } },
        { "empty over nothing changes nothing", "abcd", { 2, 2 }, "", false, false, "abcd", { 2, 2 } },
        { "full: one over one is allowed", "abcd", { 1, 2 }, "Z", true, true, "aZcd", { 2, 2 } },
        { "full: two over one is refused", "abcd", { 1, 2 }, "YZ", true, false, "abcd", { 1, 2 } },
        { "full: deleting is allowed", "abcd", { 3, 4 }, "", true, true, "abc", { 3, 3 } },
        { "insertion at the end", "ab", { 2, 2 }, "c", false, true, "abc", { 3, 3 } },
    };
    for (const Case& c : cases) {
        ZQCEditText edit(c.text);
        Select(edit, c.selection);
        (void)edit.SetNoGrow(c.noGrow);
        EXPECT_EQ(static_cast<bool>(edit.ReplaceSelection(c.replacement, false)), c.answer) << c.name;
        EXPECT_STREQ(edit.GetChars(), c.result) << c.name;
        // Checked apart from the characters, so that a length out of step with the terminated text
        // also fails.
        EXPECT_EQ(edit.GetLength(), static_cast<std::int32_t>(std::string(c.result).size())) << c.name;
        EXPECT_EQ(edit.GetAnchor(), c.after.anchor) << c.name;
        EXPECT_EQ(edit.GetCaret(), c.after.caret) << c.name;
    }

    // The second argument is what differs from the table's runs: with false, inserting one
    // character at 1 would leave both offsets at 2, after the insertion.
    ZQCEditText kept("abcd");
    Select(kept, { 1, 1 });
    ASSERT_TRUE(kept.ReplaceSelection("X", true));
    EXPECT_STREQ(kept.GetChars(), "aXbcd");
    EXPECT_EQ(kept.GetCaret(), 1) << "keep caret leaves caret and anchor where they were";
    EXPECT_EQ(kept.GetAnchor(), 1);
}

TEST(EditText, MovementCodesMoveCaretAndAnchorInsideTheText)
{
    // Codes 1 to 6 end with anchor and caret equal, while 7 to 10 move the caret and leave the
    // anchor. Codes 3 and 4 step from the caret, so { 0, 3 } with 4 gives 4, but code 2 counts
    // from the lower offset, so { 1, 3 } gives 2.
    struct Case {
        const char* name;
        Selection from;
        int code;
        // True does not mean that something moved: a step at either end and the unknown code 11
        // answer true as well. Code 0 is the one row that answers false.
        bool answer;
        Selection to;
    };
    // The text is "abcde", five characters.
    const Case cases[] = {
        { "1 collapses to the selection's start", { 4, 1 }, 1, true, { 1, 1 } },
        { "2 goes one past the selection's start", { 1, 3 }, 2, true, { 2, 2 } },
        { "2 at the end stays at the end", { 5, 5 }, 2, true, { 5, 5 } },
        { "3 left", { 1, 3 }, 3, true, { 2, 2 } },
        { "3 left at the start", { 0, 0 }, 3, true, { 0, 0 } },
        { "4 right", { 0, 3 }, 4, true, { 4, 4 } },
        { "4 right at the end", { 5, 5 }, 4, true, { 5, 5 } },
        { "5 start", { 2, 4 }, 5, true, { 0, 0 } },
        { "6 end", { 2, 1 }, 6, true, { 5, 5 } },
        { "7 extends left", { 3, 3 }, 7, true, { 3, 2 } },
        { "7 at the start", { 3, 0 }, 7, true, { 3, 0 } },
        { "8 extends right", { 3, 3 }, 8, true, { 3, 4 } },
        { "8 at the end", { 3, 5 }, 8, true, { 3, 5 } },
        { "9 extends to the start", { 3, 4 }, 9, true, { 3, 0 } },
        { "10 extends to the end", { 3, 1 }, 10, true, { 3, 5 } },
        { "0 answers false", { 1, 3 }, 0, false, { 1, 3 } },
        { "an unknown code changes nothing", { 1, 3 }, 11, true, { 1, 3 } },
    };
    for (const Case& c : cases) {
        ZQCEditText edit("abcde");
        Select(edit, c.from);
        EXPECT_EQ(static_cast<bool>(edit.MoveCaret(c.code)), c.answer) << c.name;
        EXPECT_EQ(edit.GetAnchor(), c.to.anchor) << c.name;
        EXPECT_EQ(edit.GetCaret(), c.to.caret) << c.name;
    }
}

TEST(EditText, AShorterTextBringsCaretAndAnchorBackInsideIt)
{
    // The caret is not set here, yet it must come out at 3 below, so the test relies on the
    // constructor leaving it at offset 3 or further.
    ZQCEditText edit("a long text");
    edit.SetAnchor(9);
    // A null text is refused and the old text stays, unlike an empty string, which is a valid
    // replacement elsewhere in these tests.
    EXPECT_FALSE(edit.SetText(nullptr));
    EXPECT_STREQ(edit.GetChars(), "a long text");

    ASSERT_TRUE(edit.SetText("abc"));
    EXPECT_EQ(edit.GetCaret(), 3);
    EXPECT_EQ(edit.GetAnchor(), 3);
    // The next replacement reads nothing past the new end (AddressSanitizer watches).
    ASSERT_TRUE(edit.ReplaceSelection("d", false));
    EXPECT_STREQ(edit.GetChars(), "abcd");

    // The caret stands at 4 after "d" was appended, so the two offsets differ and the longer text
    // must keep each of them.
    edit.SetAnchor(1);
    ASSERT_TRUE(edit.SetText("abcdef"));
    EXPECT_EQ(edit.GetAnchor(), 1) << "a longer text keeps them";
    EXPECT_EQ(edit.GetCaret(), 4);
    // The setters return the offset they really set: -3 becomes 0, and 99 becomes 6, the length of
    // "abcdef".
    EXPECT_EQ(edit.SetCaret(-3), 0);
    EXPECT_EQ(edit.SetAnchor(99), 6);
}
