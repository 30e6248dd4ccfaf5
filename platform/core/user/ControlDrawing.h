// What dialogs and controls draw with: the system colours, raised and sunken edges, text laid out
// in lines within a rectangle (with "&" marking a mnemonic), and icons.
#pragma once

#include "platform/win32/Gdi.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class Edge { Raised, Sunken };

// A one-pixel frame of the given colours: light on the top and left, dark on the bottom and
// right.
void DrawFrame(HDC hdc, const RECT& rc, COLORREF light, COLORREF dark);
// The two-pixel border of a button (Raised) or of an edit box or list (Sunken).
void DrawEdge3d(HDC hdc, const RECT& rc, Edge edge);
void FillSolid(HDC hdc, const RECT& rc, COLORREF colour);

enum class TextAlign { Left, Centre, Right };

struct TextLayout {
    TextAlign align = TextAlign::Left;
    bool wrap = true;
    // "&x" shows x, the mnemonic, underlined; "&&" shows one "&".
    bool prefix = true;
};

// One line of laid-out text: what it shows, and the places in it of the characters a prefix marks.
struct TextLine {
    std::string text;
    std::vector<std::size_t> marked;
};

// The text broken into the lines it shows as in a rectangle width pixels wide: at line feeds, and
// (when wrapping) after the last blank that lets a line fit; a word longer than the width is cut.
// Prefix characters are removed from the lines, and the characters they mark noted.
std::vector<TextLine> LayOutText(HDC hdc, std::string_view text, int width, const TextLayout& layout);
// The access key a text's prefix marks: the character after its first single "&", in upper case;
// 0 for none ("&&" shows an "&" and marks nothing).
char MnemonicOf(std::string_view text);
// Draws the text in rc with the DC's font, colours and background mode, each mnemonic underlined
// in the text colour; answers the height used.
int DrawTextInRect(HDC hdc, std::string_view text, const RECT& rc, const TextLayout& layout);
// The width and height the text takes when laid out width pixels wide.
SIZE MeasureText(HDC hdc, std::string_view text, int width, const TextLayout& layout);

// Draws a loaded icon (LoadIconA) with its top-left corner at x, y, at its own size or, for a
// program icon, size x size pixels; stock icons draw as the layer's own symbols, at their own size
// only. Answers FALSE for a handle that is not an icon, or a stock icon asked for at a size.
BOOL DrawIconAt(HDC hdc, int x, int y, HICON icon, int size = 0);

}
