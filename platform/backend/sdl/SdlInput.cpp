// Host keys and typed text as the program knows them: Win32 virtual-key codes by key position, and
// Windows-1252 characters from the UTF-8 text the host types.
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/win32/User.h"

#include <SDL_scancode.h>

namespace plat {
namespace {

// Codes of the punctuation keys; they name positions on the US layout, as Win32's do.
constexpr int OemSemicolon = 0xBA;
constexpr int OemPlus = 0xBB;
constexpr int OemComma = 0xBC;
constexpr int OemMinus = 0xBD;
constexpr int OemPeriod = 0xBE;
constexpr int OemSlash = 0xBF;
constexpr int OemGrave = 0xC0;
constexpr int OemOpenBracket = 0xDB;
constexpr int OemBackslash = 0xDC;
constexpr int OemCloseBracket = 0xDD;
constexpr int OemQuote = 0xDE;
// The additional key that ISO keyboards have next to the left Shift, kept apart from OemBackslash
// so that a program can tell the two keys from each other.
constexpr int OemExtraBackslash = 0xE2;

// The two codes of a keypad key whose meaning depends on Num Lock. A numLockOn of 0 marks a
// scancode that is no such key, which is what VirtualKeyForScancode tests before it picks one.
struct KeypadKey {
    int numLockOn;
    int numLockOff;
};

// Covers just the digits and the decimal point. The keypad's operators and Enter mean the same in
// both Num Lock states and are found in FixedKey instead.
KeypadKey KeypadCodes(int scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_KP_0:
        return { VK_NUMPAD0, VK_INSERT };
    case SDL_SCANCODE_KP_1:
        return { VK_NUMPAD0 + 1, VK_END };
    case SDL_SCANCODE_KP_2:
        return { VK_NUMPAD0 + 2, VK_DOWN };
    case SDL_SCANCODE_KP_3:
        return { VK_NUMPAD0 + 3, VK_NEXT };
    case SDL_SCANCODE_KP_4:
        return { VK_NUMPAD0 + 4, VK_LEFT };
    // The middle key has no navigation meaning; with Num Lock off Win32 reports it as VK_CLEAR.
    case SDL_SCANCODE_KP_5:
        return { VK_NUMPAD0 + 5, VK_CLEAR };
    case SDL_SCANCODE_KP_6:
        return { VK_NUMPAD0 + 6, VK_RIGHT };
    case SDL_SCANCODE_KP_7:
        return { VK_NUMPAD0 + 7, VK_HOME };
    case SDL_SCANCODE_KP_8:
        return { VK_NUMPAD0 + 8, VK_UP };
    case SDL_SCANCODE_KP_9:
        return { VK_NUMPAD0 + 9, VK_PRIOR };
    case SDL_SCANCODE_KP_PERIOD:
        return { VK_DECIMAL, VK_DELETE };
    default:
        return { 0, 0 };
    }
}

// Codes that depend on the position alone, neither on the layout nor on Num Lock. It is the last
// lookup of VirtualKeyForScancode, so its 0 becomes the answer for an unknown key.
int FixedKey(int scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    // Left and right modifiers share the general code, so the caller cannot tell from the result
    // which side was pressed.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_SEMICOLON:
        return OemSemicolon;
    case SDL_SCANCODE_EQUALS:
        return OemPlus;
    case SDL_SCANCODE_COMMA:
        return OemComma;
    case SDL_SCANCODE_MINUS:
        return OemMinus;
    case SDL_SCANCODE_PERIOD:
        return OemPeriod;
    case SDL_SCANCODE_SLASH:
        return OemSlash;
    case SDL_SCANCODE_GRAVE:
        return OemGrave;
    case SDL_SCANCODE_LEFTBRACKET:
        return OemOpenBracket;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
        return OemBackslash;
    case SDL_SCANCODE_RIGHTBRACKET:
        return OemCloseBracket;
    case SDL_SCANCODE_APOSTROPHE:
        return OemQuote;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return OemExtraBackslash;
    default:
        return 0;
    }
}

// Windows-1252 bytes 0x80..0x9F and the characters they show; the rest of the code page is Latin-1.
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D show nothing and are missing.
struct HighByte {
    char32_t codePoint;
    unsigned char byte;
};

// Searched from end to end in both directions, by code point in Windows1252Byte and by byte in
// ConvertWindows1252ToUtf8, so one table keeps the two conversions each other's inverse.
constexpr HighByte HighBytes[] = {
    { 0x20AC, 0x80 }, { 0x201A, 0x82 }, { 0x0192, 0x83 }, { 0x201E, 0x84 }, { 0x2026, 0x85 },
    { 0x2020, 0x86 }, { 0x2021, 0x87 }, { 0x02C6, 0x88 }, { 0x2030, 0x89 }, { 0x0160, 0x8A },
    { 0x2039, 0x8B }, { 0x0152, 0x8C }, { 0x017D, 0x8E }, { 0x2018, 0x91 }, { 0x2019, 0x92 },
    { 0x201C, 0x93 }, { 0x201D, 0x94 }, { 0x2022, 0x95 }, { 0x2013, 0x96 }, { 0x2014, 0x97 },
    { 0x02DC, 0x98 }, { 0x2122, 0x99 }, { 0x0161, 0x9A }, { 0x203A, 0x9B }, { 0x0153, 0x9C },
    { 0x017E, 0x9E }, { 0x0178, 0x9F },
};

// The Windows-1252 byte for a code point; 0 when there is none (NUL is never typed).
unsigned char Windows1252Byte(char32_t codePoint)
{
    // Outside 0x80..0x9F byte and code point are equal. The control characters U+0080..U+009F must
    // not pass here: U+0085 as a plain byte would show as an ellipsis, so it goes on to the table,
    // matches nothing and gives 0.
    if ((codePoint >= 0x01 && codePoint < 0x80) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (const HighByte& entry : HighBytes) {
        if (entry.codePoint == codePoint)
            return entry.byte;
    }
    return 0;
}

// Reads one UTF-8 sequence at text; answers its length (at least 1, so a bad byte is stepped over)
// and sets codePoint, or 0 for a malformed, overlong or surrogate sequence.
std::size_t DecodeUtf8(const unsigned char* text, char32_t& codePoint)
{
    const unsigned char lead = text[0];
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // The lead byte gives the length and the top bits of the value. For the euro sign, E2 82 AC,
    // the lead leaves 2, the next byte makes it 0x82 and the last one 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        // The smallest value that needs this length; a lower one is an overlong form, as C1 81
        // would be for 0x41.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte without a lead, or 0xF8 and above, which start no sequence.
        codePoint = 0;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A NUL ends the text and fails this test, so the read never passes the terminator.
        if ((text[i] & 0xC0) != 0x80) {
            codePoint = 0;
            // The byte that broke the sequence is not consumed, as it may start a character
            // itself: in E2 41 only E2 is dropped and the 'A' is read next.
            return i;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    // The upper bound is needed because four bytes can carry values up to 0x1FFFFF.
    const bool valid = value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    codePoint = valid ? value : 0;
    return length;
}

}

int VirtualKeyForScancode(int scancode, std::int32_t keycode, bool numLock)
{
    // Letters follow the layout, as Win32's letter codes do; a key that types no Latin letter keeps
    // the letter of its position.
    if (keycode >= 'a' && keycode <= 'z')
        return 'A' + (keycode - 'a');
    // Reached when the layout gives no Latin letter, as a Cyrillic one does.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // Digits go by position whatever the layout types there. USB numbering puts 0 after 9, so it
    // needs its own test below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    const KeypadKey keypad = KeypadCodes(scancode);
    if (keypad.numLockOn)
        return numLock ? keypad.numLockOn : keypad.numLockOff;
    return FixedKey(scancode);
}

// Writes no terminating NUL; the returned count is the only mark of where the text ends.
std::size_t ConvertUtf8ToWindows1252(const char* utf8, char* out, std::size_t capacity)
{
    if (!utf8 || !out)
        return 0;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    std::size_t written = 0;
    while (*text && written < capacity) {
        char32_t codePoint = 0;
        // The step is at least one byte, so malformed input cannot stall the loop.
        text += DecodeUtf8(text, codePoint);
        if (const unsigned char byte = Windows1252Byte(codePoint))
            out[written++] = static_cast<char>(byte);
    }
    return written;
}

std::string ConvertWindows1252ToUtf8(const std::string& text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the range test
        // below.
        const auto byte = static_cast<unsigned char>(c);
        char32_t codePoint = byte;
        if (byte >= 0x80 && byte <= 0x9F) {
            codePoint = 0;
            for (const HighByte& high : HighBytes)
                if (high.byte == byte)
                    codePoint = high.codePoint;
            // Tested only within this range, so a NUL inside the string is kept as a character.
            if (codePoint == 0)
                continue;
        }
        if (codePoint < 0x80) {
            utf8 += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            // For 0xE9 this gives C3 A9.
            utf8 += static_cast<char>(0xC0 | (codePoint >> 6));
            utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            // Three bytes are enough: the largest code point in the table is 0x2122.
            utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
            utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return utf8;
}

}
