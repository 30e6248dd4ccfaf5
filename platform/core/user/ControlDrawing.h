// What dialogs and controls draw with: the system colours, raised and sunken edges, text laid out
// in lines within a rectangle (with "&" marking a mnemonic), icons, and the frame and caption that
// a dialog draws inside its own window (the layer's windows have no non-client area).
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

// Draws a loaded icon (LoadIconA) with its top-left corner at x, y; stock icons draw as the
// layer's own symbols. Answers FALSE for a handle that is not an icon.
BOOL DrawIconAt(HDC hdc, int x, int y, HICON icon);

// The band a dialog's caption takes and the width of its frame, by its style.
struct DialogDecoration {
    int frame = 0;
    int caption = 0;
};
DialogDecoration DecorationOf(DWORD style, DWORD exStyle);
// The close box of a captioned window of the given size, in its own coordinates.
RECT CloseBoxRect(const RECT& window, const DialogDecoration& decoration);
// Draws the frame, the caption bar with its text and close box, and the face of the dialog.
void DrawDialogDecoration(HDC hdc, const RECT& window, const DialogDecoration& decoration, std::string_view caption, bool active);

}
