// Dialog templates in their stored binary form (the classic template and the extended one), read
// byte by byte into a plain description and written back from one. The resource compiler writes
// them, the dialog manager reads them, and message boxes build theirs in code.
//
// Layout, little-endian. Texts are NUL-terminated UTF-16 code units; a name field is either the
// single unit 0 (none), the unit 0xFFFF and an ordinal, or a text.
//   classic:  DWORD style, DWORD exStyle, WORD item count, short x, y, cx, cy, menu name,
//             class name, caption, and with DS_SETFONT: WORD point size, face text.
//   extended: WORD 1, WORD 0xFFFF, DWORD help id, DWORD exStyle, DWORD style, WORD item count,
//             short x, y, cx, cy, menu, class, caption, and with DS_SETFONT: WORD point size,
//             WORD weight, BYTE italic, BYTE character set, face text.
// Each item starts on a 4-byte boundary from the start of the template:
//   classic:  DWORD style, DWORD exStyle, short x, y, cx, cy, WORD id, class, text,
//             WORD extra byte count, extra bytes.
//   extended: DWORD help id, DWORD exStyle, DWORD style, short x, y, cx, cy, DWORD id, class,
//             text, WORD extra byte count, extra bytes.
// A class ordinal 0x80 to 0x85 stands for BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR, COMBOBOX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A name field: an ordinal when ordinal is not 0, else a text (empty for none).
struct TemplateName {
    std::uint16_t ordinal = 0;
    std::string text;
};

struct DialogItemTemplate {
    std::uint32_t helpId = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t id = 0;
    TemplateName className;
    TemplateName text;
    std::vector<std::uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    std::uint32_t helpId = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName className;
    std::string caption;
    // Present when style has DS_SETFONT.
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charSet = 0;
    std::string face;
    std::vector<DialogItemTemplate> items;
};

constexpr std::uint32_t TemplateSetFontStyle = 0x40; // DS_SETFONT

// The class name a template ordinal stands for, or null for an unknown ordinal.
const char* PredefinedClassName(std::uint16_t ordinal);

// Reads a template of size bytes; false for a template that ends early, a count or text that
// runs past the end, or an unknown header.
[[nodiscard]] bool ParseDialogTemplate(const std::uint8_t* data, std::size_t size, DialogTemplate& out);
// Writes the template in the form its extended flag names.
std::vector<std::uint8_t> EncodeDialogTemplate(const DialogTemplate& dialog);

// Windows-1252 text to UTF-16 code units and back; a unit with no Windows-1252 byte becomes '?'.
std::u16string WindowsTextToUtf16(std::string_view text);
std::string Utf16ToWindowsText(std::u16string_view text);

}
