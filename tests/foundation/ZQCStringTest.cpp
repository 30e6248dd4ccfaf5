// Strings: case-free equality and ordering, the slicing family's bounds, and owned-copy behaviour.
#include "foundation/ZQCString.h"

#include "platform/core/kernel/ResourceTable.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null text reads as empty here, because building a std::string from a null pointer is
// undefined. The result ends at the first zero byte, whatever length the string itself reports.
std::string Text(const ZQCStringRef& s)
{
    return s.GetText() != nullptr ? std::string(s.GetText()) : std::string();
}

}

TEST(ZQCString, EqualityFoldsOnlyAsciiLetters)
{
    struct Case { const char* name; const char* left; const char* right; bool equal; };
    // Both non-letter cases use bytes that differ by 0x20, as a capital and its small letter do:
    // 0xC9 against 0xE9, and '_' (0x5F) against 0x7F. A fold that set that bit without checking
    // for A to Z would call them equal.
    const Case cases[] = {
        { "letters fold", "Image.BMP", "image.bmp", true },
        { "both null", nullptr, nullptr, true },
        { "null and empty", nullptr, "", true },
        { "empty and x", "", "x", false },
        { "x and null", "x", nullptr, false },
        { "prefix is not equal", "abc", "abcd", false },
        { "bytes above 127 are not folded", "\xC9t\xE9", "\xE9T\xE9", false },
        { "underscore is not a letter", "_", "\x7F", false },
    };
    for (const Case& c : cases) {
        const ZQCString left(c.left);
        const ZQCStringRef right(c.right);
        EXPECT_EQ(static_cast<bool>(left == right), c.equal) << c.name;
        EXPECT_EQ(static_cast<bool>(left != right), !c.equal) << c.name;
    }
}

// Letters compare as their small forms: '_' is 0x5F, above 'A' (0x41) but below 'a' (0x61), so it
// sorts before both. Bytes compare as unsigned: 0xE9 is 233, above 'z' at 122, where a signed char
// would give -23 and sort first.
TEST(ZQCString, OrderingIsCaseFreeByUnsignedByte)
{
    struct Case { const char* name; const char* left; const char* right; bool below; };
    const Case cases[] = {
        { "a below B", "a", "B", true },
        { "B not below a", "B", "a", false },
        { "underscore below a", "_", "a", true },
        { "underscore below A (A folds to a)", "_", "A", true },
        { "high byte above letters", "\xE9", "z", false },
        { "shorter text first", "ab", "ABC", true },
        { "empty first", "", "a", true },
        { "null sorts as empty", nullptr, "a", true },
        { "two empty texts are not ordered", "", nullptr, false },
        { "equal texts are not ordered", "abc", "ABC", false },
    };
    for (const Case& c : cases) {
        const ZQCString left(c.left);
        const ZQCString right(c.right);
        EXPECT_EQ(static_cast<bool>(left < right), c.below) << c.name;
    }
    const ZQCString empty("");
    const ZQCStringRef null;
    EXPECT_FALSE(empty < empty);
    EXPECT_FALSE(null < null);
}

// The members read their numbers differently. Range, Head and FromPointers include the last
// position, so Range(1, 2) is "el"; Slice, Before, BeforePointer and SliceOf stop before their
// end, so Slice(1, 3) is also "el". Left and Right take a count of characters.
TEST(ZQCString, RangeFamilyHoldsToTheText)
{
    const ZQCString hello("hello");
    struct Case { const char* name; ZQCStringBase result; const char* expected; };
    // Bounds are handled differently too. Range raises a negative start to 0, so Range(-5, 1) is
    // "he", while Slice(-1, 3) is empty. An end of -1 means the end of the text for Slice, but
    // makes Range empty.
    const Case cases[] = {
        { "Range(1, 2)", hello.Range(1, 2), "el" },
        { "Range(-5, 1)", hello.Range(-5, 1), "he" },
        { "Range(3, 99)", hello.Range(3, 99), "lo" },
        { "Range(3, 1)", hello.Range(3, 1), "" },
        { "Range(0, -1)", hello.Range(0, -1), "" },
        { "Head(1)", hello.Head(1), "he" },
        { "Tail(3)", hello.Tail(3), "lo" },
        { "Tail(5)", hello.Tail(5), "" },
        { "Tail(99)", hello.Tail(99), "" },
        { "Left(0)", hello.Left(0), "" },
        { "Left(-3)", hello.Left(-3), "" },
        { "Left(2)", hello.Left(2), "he" },
        { "Left(10)", hello.Left(10), "hello" },
        { "Right(0)", hello.Right(0), "" },
        { "Right(-1)", hello.Right(-1), "" },
        { "Right(2)", hello.Right(2), "lo" },
        { "Right(10)", hello.Right(10), "hello" },
        { "Slice(1, -1)", hello.Slice(1, -1), "ello" },
        { "Slice(-1, 3)", hello.Slice(-1, 3), "" },
        { "Slice(1, 3)", hello.Slice(1, 3), "el" },
        { "Slice(2, 99) holds to the end", hello.Slice(2, 99), "llo" },
        { "Before(2)", hello.Before(2), "he" },
        { "SliceOf to terminator", hello.SliceOf(hello.GetText() + 1, nullptr), "ello" },
        { "SliceOf with end", hello.SliceOf(hello.GetText() + 1, hello.GetText() + 3), "el" },
        { "SliceOf null start", hello.SliceOf(nullptr, nullptr), "" },
        { "SliceOf foreign pointer", hello.SliceOf("elsewhere", nullptr), "" },
        { "FromPointer", hello.FromPointer(hello.GetText() + 3), "lo" },
        { "FromPointer at terminator", hello.FromPointer(hello.GetText() + 5), "" },
        { "BeforePointer", hello.BeforePointer(hello.GetText() + 4), "hell" },
        { "FromPointers first to third", ZQCStringBase::FromPointers(hello.GetText(), hello.GetText() + 2), "hel" },
        { "FromPointers reversed", ZQCStringBase::FromPointers(hello.GetText() + 2, hello.GetText()), "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.result), c.expected) << c.name;
        // Text reads to the first zero byte and GetLength returns the length the string holds, so
        // both are checked: a slice could carry the right characters with a wrong length.
        EXPECT_EQ(c.result.GetLength(), static_cast<std::int32_t>(std::string(c.expected).size())) << c.name;
    }
    EXPECT_EQ(Text(hello), "hello") << "slicing leaves the source unchanged";

    const ZQCString null;
    EXPECT_EQ(Text(null.Range(0, 5)), "");
    EXPECT_EQ(Text(null.Slice(0, -1)), "");
}

TEST(ZQCString, CopyingStopsAtAStoredTerminator)
{
    ZQCString s("hello");
    // Puts a zero inside the text while the length stays 5. Slices copy up to that zero: Range(0,
    // 4) asks for five characters and gets two, and Slice(1, -1) gets the single 'e'.
    s.SetAt(2, '\0');
    EXPECT_EQ(Text(s), "he");
    EXPECT_EQ(s.GetLength(), 5) << "SetAt does not change the length";
    EXPECT_EQ(Text(s.Range(0, 4)), "he");
    EXPECT_EQ(s.Range(0, 4).GetLength(), 2);
    EXPECT_EQ(Text(s.Slice(1, -1)), "e");
    const ZQCString copy(s);
    EXPECT_EQ(copy.GetLength(), 2) << "a copy's length is measured again";

    // Valid indexes run from 0 to 4. Index 5 is the closing terminator; overwriting it would leave
    // the text without an end.
    s.SetAt(-1, 'x');
    s.SetAt(5, 'x');
    EXPECT_EQ(Text(s), "he") << "indexes outside the text are ignored";
}

TEST(ZQCString, Searching)
{
    const ZQCString hello("hello");
    // Results are pointers into the searched text and are compared as addresses: "lo" starts at
    // offset 3. An empty pattern finds nothing, unlike strstr, which returns the start.
    EXPECT_EQ(hello.FindString("lo"), hello.GetText() + 3);
    EXPECT_EQ(hello.FindString("LO"), nullptr) << "search is exact";
    EXPECT_EQ(hello.FindString(""), nullptr);
    EXPECT_EQ(hello.FindString(nullptr), nullptr);
    EXPECT_EQ(ZQCString("").FindString(""), nullptr);
    EXPECT_EQ(ZQCString().FindString("a"), nullptr);

    // The earliest match in the text wins, not the first character of the set: 'l' is at offset 2
    // and 'o' at 4.
    EXPECT_EQ(hello.FindOneOf("ol"), hello.GetText() + 2);
    EXPECT_EQ(hello.FindOneOf("xyz"), nullptr);
    EXPECT_EQ(ZQCString().FindOneOf("a"), nullptr);
}

TEST(ZQCString, AssignmentAndAppendMakeOwnedCopies)
{
    ZQCString s;
    // Assigning an int writes its decimal text, here three characters with the sign. The int
    // constructor used further down is different: it gives an empty string, not "10".
    s = -42;
    EXPECT_EQ(Text(s), "-42");
    EXPECT_EQ(s.GetLength(), 3);

    char source[] = "abc";
    ZQCString owned(source);
    source[0] = 'X';
    EXPECT_EQ(Text(owned), "abc");

    // The source is the string's own buffer, so the assignment must not free or overwrite it
    // before the copy is made.
    owned = owned.GetText();
    EXPECT_EQ(Text(owned), "abc") << "assigning the string's own text keeps it";
    owned = static_cast<const ZQCStringBase&>(owned);
    EXPECT_EQ(Text(owned), "abc");

    owned += ZQCStringRef("def");
    EXPECT_EQ(Text(owned), "abcdef");
    EXPECT_EQ(owned.GetLength(), 6);
    owned += ZQCStringRef();
    EXPECT_EQ(Text(owned), "abcdef");
    // Source and destination are one text. The append has to fix the source at 6 characters before
    // writing, since the first character written replaces the terminator that ended it.
    owned += owned;
    EXPECT_EQ(Text(owned), "abcdefabcdef") << "appending to itself";

    ZQCString empty;
    empty += ZQCStringRef("x");
    EXPECT_EQ(Text(empty), "x");

    EXPECT_EQ(Text(ZQCString("ab") + "cd"), "abcd");
    EXPECT_EQ(Text("ab" + ZQCString("cd")), "abcd");
    EXPECT_EQ(Text(ZQCString() + ZQCString()), "");

    ZQCStringBase reserved(10);
    EXPECT_EQ(reserved.GetLength(), 0);
    EXPECT_EQ(Text(reserved), "");

    EXPECT_TRUE(ZQCString("").IsEmpty());
    EXPECT_TRUE(ZQCString().IsEmpty());
    EXPECT_FALSE(ZQCString("a").IsEmpty());
}

TEST(ZQCString, ReferenceSharesTheText)
{
    const char* text = "name";
    // Equal addresses, not equal characters, show that a reference and a copy of it use the
    // caller's text. That text must outlive them; a literal does.
    ZQCStringRef ref(text);
    EXPECT_EQ(ref.GetText(), text);
    EXPECT_EQ(ref.GetLength(), 4);
    ZQCStringRef copy(ref);
    EXPECT_EQ(copy.CStr(), text);
    copy = static_cast<const char*>(nullptr);
    EXPECT_EQ(copy.GetLength(), 0);
    EXPECT_TRUE(copy == ZQCStringRef(""));
}

TEST(ZQCString, LoadResourceStringKeepsTheTextWhenTheEntryIsMissing)
{
    plat::SetModuleResources(&zq::ProgramResources());
    ZQCString s("old");
    // A failed lookup returns false and must not clear the old text, so a caller can load over a
    // default.
    EXPECT_FALSE(s.LoadResourceString(65000));
    EXPECT_EQ(Text(s), "old");
    EXPECT_TRUE(s.LoadResourceString(1200)) << "the program title";
    EXPECT_NE(Text(s), "old");
    EXPECT_EQ(s.GetLength(), static_cast<std::int32_t>(Text(s).size()));
}
