// Host keys and typed text as the SDL2 back end hands them to the core: Win32 virtual-key codes
// and Windows-1252 characters.
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Key positions as USB keyboard usage ids, which is how the host numbers its scancodes.
constexpr int UsageA = 4;
// Letters run in alphabetical order from A at 4, so Q, the 17th, is 4 + 16 = 20 and Z is 4 + 25 =
// 29.
constexpr int UsageQ = 20;
constexpr int UsageZ = 29;
constexpr int Usage1 = 30;
// The digit row counts 1 to 9 as 30 to 38 and puts 0 last at 39, so a plain offset from 1 gives
// the wrong digit for this key.
constexpr int Usage0 = 39;
constexpr int UsageReturn = 40;
constexpr int UsageEscape = 41;
constexpr int UsageBackspace = 42;
constexpr int UsageTab = 43;
constexpr int UsageSpace = 44;
constexpr int UsageSemicolon = 51;
constexpr int UsageF1 = 58;
constexpr int UsageF12 = 69;
constexpr int UsageInsert = 73;
constexpr int UsageHome = 74;
constexpr int UsagePageUp = 75;
constexpr int UsageDelete = 76;
constexpr int UsageEnd = 77;
constexpr int UsagePageDown = 78;
constexpr int UsageRight = 79;
constexpr int UsageLeft = 80;
constexpr int UsageDown = 81;
constexpr int UsageUp = 82;
constexpr int UsageKeypadEnter = 88;
constexpr int UsageKeypad1 = 89;
constexpr int UsageKeypad5 = 93;
// The keypad repeats that order: 1 to 9 take 89 to 97, which puts 5 at 93, and 0 follows at 98.
constexpr int UsageKeypad0 = 98;
constexpr int UsageKeypadPeriod = 99;
constexpr int UsageLeftControl = 224;
constexpr int UsageLeftShift = 225;
constexpr int UsageLeftAlt = 226;
constexpr int UsageRightControl = 228;
constexpr int UsageRightShift = 229;
constexpr int UsageRightAlt = 230;
constexpr int UsageLeftGui = 227;

// Keycodes of keys that type nothing carry this bit; only letters are read from the keycode.
constexpr std::int32_t NoCharacter = 1 << 30;

// A letter is taken from the keycode when that is a plain Latin letter, and from the position
// otherwise; the other keys go by position alone.
TEST(SdlKeys, VirtualKeysByPositionAndLayout)
{
    // The keycode is what the host's layout makes of the key, and numLock matters only to the
    // keypad rows. A virtualKey of 0 means that the key has no code.
    struct Case { const char* name; int scancode; std::int32_t keycode; bool numLock; int virtualKey; };
    // Rows that pair a position with a foreign keycode show which of the two wins: position 20
    // with 'a' gives 'A', position 29 with 0x44F falls back to 'Z', and position 30 with '&' still
    // gives '1'. The left and right keys of Shift, Control and Alt share one code each.
    const Case cases[] = {
        { "letter on a QWERTY layout", UsageA, 'a', false, 'A' },
        { "letter follows the layout (A on the Q key)", UsageQ, 'a', false, 'A' },
        { "letter of a non-Latin layout keeps its position", UsageZ, 0x44F, false, 'Z' },
        { "digits by position", Usage1, '&', false, '1' },
        { "zero after nine", Usage0, '0', false, '0' },
        { "Return", UsageReturn, '\r', false, 13 },
        { "keypad Enter is Return", UsageKeypadEnter, NoCharacter | UsageKeypadEnter, false, 13 },
        { "Escape", UsageEscape, 27, false, 27 },
        { "Back", UsageBackspace, 8, false, 8 },
        { "Tab", UsageTab, 9, false, 9 },
        { "Space", UsageSpace, ' ', false, 32 },
        { "Delete", UsageDelete, 127, false, 46 },
        { "Insert", UsageInsert, NoCharacter, false, VK_INSERT },
        { "Home", UsageHome, NoCharacter, false, VK_HOME },
        { "End", UsageEnd, NoCharacter, false, VK_END },
        { "Page Up is Prior", UsagePageUp, NoCharacter, false, VK_PRIOR },
        { "Page Down is Next", UsagePageDown, NoCharacter, false, VK_NEXT },
        { "Left", UsageLeft, NoCharacter, false, VK_LEFT },
        { "Up", UsageUp, NoCharacter, false, VK_UP },
        { "Right", UsageRight, NoCharacter, false, VK_RIGHT },
        { "Down", UsageDown, NoCharacter, false, VK_DOWN },
        { "F1", UsageF1, NoCharacter, false, VK_F1 },
        { "F12", UsageF12, NoCharacter, false, VK_F12 },
        { "left Shift", UsageLeftShift, NoCharacter, false, 16 },
        { "right Shift", UsageRightShift, NoCharacter, false, 16 },
        { "left Control", UsageLeftControl, NoCharacter, false, 17 },
        { "right Control", UsageRightControl, NoCharacter, false, 17 },
        { "left Alt is Menu", UsageLeftAlt, NoCharacter, false, 18 },
        { "right Alt is Menu", UsageRightAlt, NoCharacter, false, 18 },
        { "punctuation by position", UsageSemicolon, ';', false, 0xBA },
        { "keypad digit with Num Lock", UsageKeypad1, NoCharacter, true, VK_NUMPAD0 + 1 },
        { "keypad digit without Num Lock moves", UsageKeypad1, NoCharacter, false, VK_END },
        { "keypad zero with Num Lock", UsageKeypad0, NoCharacter, true, VK_NUMPAD0 },
        { "keypad zero without Num Lock inserts", UsageKeypad0, NoCharacter, false, VK_INSERT },
        { "keypad five without Num Lock clears", UsageKeypad5, NoCharacter, false, VK_CLEAR },
        { "keypad point with Num Lock", UsageKeypadPeriod, NoCharacter, true, VK_DECIMAL },
        { "keypad point without Num Lock deletes", UsageKeypadPeriod, NoCharacter, false, VK_DELETE },
        { "a key the program has no code for", UsageLeftGui, NoCharacter, false, 0 },
        { "no key at all", 0, 0, false, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::VirtualKeyForScancode(c.scancode, c.keycode, c.numLock), c.virtualKey) << c.name;
}

// The capacity is handed on unchecked, so a caller must not ask for more than the 32 bytes of the
// buffer.
std::string Convert(const char* utf8, std::size_t capacity = 32)
{
    char out[32] {};
    const std::size_t count = plat::ConvertUtf8ToWindows1252(utf8, out, capacity);
    // The string is built from the returned count and not from a terminator, so a wrong count
    // shows up as a wrong string.
    return std::string(out, count);
}

// Valid characters of the code page become one byte each; everything else is dropped without a
// substitute, and conversion goes on with the text behind it.
TEST(SdlText, Utf8BecomesWindows1252)
{
    struct Case { const char* name; const char* utf8; std::string expected; };
    // C3 A9 decodes to U+00E9 and stays E9, while E2 82 AC is U+20AC and moves to 80. Literals
    // such as "\xC2\x81" "a" are split because a hex escape would otherwise take the following
    // letter as another digit. In the row with E2 before "A", the broken sequence must not swallow
    // the letter that interrupts it.
    const Case cases[] = {
        { "ASCII stays", "Hi!", "Hi!" },
        { "Latin-1 letters", "\xC3\xA9\xC3\xBC\xC3\x9F", "\xE9\xFC\xDF" },
        { "no-break space and y-diaeresis bound the Latin-1 half", "\xC2\xA0\xC3\xBF", "\xA0\xFF" },
        { "euro sign sits at 0x80", "\xE2\x82\xAC", "\x80" },
        { "curly quotes and dashes", "\xE2\x80\x9C\xE2\x80\x94\xE2\x80\x9D", "\x93\x97\x94" },
        { "S caron and Y diaeresis", "\xC5\xA0\xC5\xB8", "\x8A\x9F" },
        { "trade mark", "\xE2\x84\xA2", "\x99" },
        { "C1 controls are not characters of the code page", "\xC2\x81" "a", "a" },
        { "characters the code page lacks are left out", "a\xE4\xB8\xAD" "b\xF0\x9F\x98\x80" "c", "abc" },
        { "a stray continuation byte is skipped", "a\x80" "b", "ab" },
        { "an overlong slash is refused", "\xC0\xAF" "x", "x" },
        { "an encoded surrogate is refused", "\xED\xA0\x80" "x", "x" },
        { "a sequence cut short by the end", "x\xE2\x82", "x" },
        { "a sequence cut short by a new character", "\xE2" "A", "A" },
        { "an invalid lead byte", "\xFF" "z", "z" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.utf8), c.expected) << c.name;
}

// The capacity counts converted characters only; no place is kept back for a terminator.
TEST(SdlText, StopsAtTheCapacity)
{
    // With room for 3, all three places are filled and the count is 3, so the buffer need not end
    // in a zero.
    EXPECT_EQ(Convert("abcdef", 3), "abc");
    EXPECT_EQ(Convert("abc", 0), "");
    char out[4];
    // A null text counts as no text. The buffer is left uninitialised because only the count is
    // looked at.
    EXPECT_EQ(plat::ConvertUtf8ToWindows1252(nullptr, out, sizeof out), 0u);
}

}
