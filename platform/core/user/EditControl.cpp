// The single-line edit control: typing, the caret, a selection made with the mouse or the
// keyboard, a length limit, and the text scrolled so that the caret stays in view.
#include "platform/core/user/ControlData.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"

#include <algorithm>

namespace plat {
namespace {

// Messages arrive at EditProc, which updates one EditData per window. Typing, deleting and
// EM_REPLACESEL go through ReplaceSelection, while navigation keys and the mouse go through
// MoveCaret; both use UpdateCaret to scroll the text and place the system caret. PrefixWidths
// supplies the pixel offsets behind caret placement, hit testing and selection painting, so these
// agree on where a character stands. Caret and anchor must stay between 0 and the text's length,
// because they index those offsets directly. Parent notifications follow the last use of the
// control's data, since the parent's handler may destroy the control.
constexpr int Inset = 3;
constexpr int DefaultLimit = 30000;

// Caret and anchor are positions between characters, counted in bytes of text: "abc" has the
// positions 0 to 3.
struct EditData {
    HFONT font = nullptr;
    std::string text;
    int caret = 0;
    // The end of the selection that stays put while the caret moves. It may lie on either side of
    // the caret, and equal values mean that nothing is selected.
    int anchor = 0;
    int limit = DefaultLimit;
    // Pixels of text scrolled out at the left.
    int scroll = 0;
    // Gates two things: UpdateCaret moves the system caret, and PaintEdit shows the selection,
    // while this is set.
    bool focused = false;
};

// The masked text has the same length as the real one, so a caret or anchor position is valid in
// both.
std::string Shown(HWND hwnd, const EditData& data)
{
    return (ControlStyle(hwnd) & ES_PASSWORD) != 0 ? std::string(data.text.size(), '*') : data.text;
}

// Widths of the shown text's first n characters, for n = 0 to its length.
std::vector<int> PrefixWidths(HWND hwnd, const EditData& data)
{
    const std::string shown = Shown(hwnd, data);
    // The extra element keeps widths[0] and back() valid for an empty text.
    std::vector<int> widths(shown.size() + 1, 0);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(data.font));
    // Measures whole prefixes instead of adding up single characters, so each offset is the extent
    // the font reports for the run drawn from the start.
    for (std::size_t i = 1; i <= shown.size(); ++i) {
        SIZE size {};
        GetTextExtentPoint32A(hdc, shown.data(), static_cast<int>(i), &size);
        widths[i] = size.cx;
    }
    SelectObject(hdc, old);
    DeleteDC(hdc);
    return widths;
}

// At least 1, so a control narrower than its two insets still gives the scrolling arithmetic a
// positive width.
int TextAreaWidth(HWND hwnd)
{
    RECT rc {};
    GetClientRect(hwnd, &rc);
    return std::max<int>(1, rc.right - rc.left - 2 * Inset);
}

// Scrolls the text so that the caret shows, and puts the caret there.
void UpdateCaret(HWND hwnd, EditData& data)
{
    const std::vector<int> widths = PrefixWidths(hwnd, data);
    const int caretX = widths[static_cast<std::size_t>(data.caret)];
    const int width = TextAreaWidth(hwnd);
    // A caret outside the view is brought back a third of the width inside it, which leaves
    // context around it. With a width of 90 and a scroll of 80, a caret at 50 scrolls to 50 - 30 =
    // 20.
    if (caretX < data.scroll)
        data.scroll = std::max(0, caretX - width / 3);
    else if (caretX - data.scroll >= width)
        data.scroll = caretX - width + width / 3;
    // Keeps the scroll from running past the text's end; the extra pixel leaves room for the caret
    // there. With a width of 90 and a text of 100 pixels the most is 11, which puts an end caret
    // at 89, the last pixel of the area.
    data.scroll = std::max(0, std::min(data.scroll, std::max(0, widths.back() - width + 1)));
    if (data.focused)
        SetCaretPos(Inset + caretX - data.scroll, Inset);
}

// Turns a client x into the nearest caret position by comparing it with the middle of each
// character: left of the middle gives the position before it, right of it the position after. A
// point beyond the text gives the text's length.
int IndexAt(HWND hwnd, const EditData& data, int x)
{
    const std::vector<int> widths = PrefixWidths(hwnd, data);
    const int target = x - Inset + data.scroll;
    for (std::size_t i = 1; i < widths.size(); ++i)
        if (target < (widths[i - 1] + widths[i]) / 2)
            return static_cast<int>(i - 1);
    return static_cast<int>(widths.size() - 1);
}

int SelStart(const EditData& data) { return std::min(data.caret, data.anchor); }
int SelEnd(const EditData& data) { return std::max(data.caret, data.anchor); }

// Replaces the selection with text, cut to the limit; answers whether anything changed. The
// parent hears EN_MAXTEXT when the limit cut the text.
bool ReplaceSelection(HWND hwnd, EditData& data, std::string text)
{
    const DWORD style = ControlStyle(hwnd);
    // Folds ASCII letters alone; other bytes pass through unchanged.
    for (char& c : text) {
        if ((style & ES_UPPERCASE) != 0 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if ((style & ES_LOWERCASE) != 0 && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const int start = SelStart(data);
    const int end = SelEnd(data);
    // The selected characters are about to go, so they count as free room. With a limit of 10, a
    // text of 10 and 3 selected, 3 characters fit. The floor of 0 covers a text already longer
    // than the limit, which WM_SETTEXT permits.
    const std::size_t room = static_cast<std::size_t>(std::max(0, data.limit - (static_cast<int>(data.text.size()) - (end - start))));
    bool cut = false;
    if (text.size() > room) {
        text.resize(room);
        cut = true;
    }
    // Deleting with no selection, or inserting text cut down to nothing, changes nothing, so the
    // callers send no EN_CHANGE.
    const bool changed = end > start || !text.empty();
    data.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
    data.caret = data.anchor = start + static_cast<int>(text.size());
    UpdateCaret(hwnd, data);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (cut)
        NotifyParent(hwnd, EN_MAXTEXT);
    return changed;
}

// Clamps the target, so callers can pass caret - 1 or caret + 1 without checking the ends. Without
// extend the anchor follows and the selection collapses.
void MoveCaret(HWND hwnd, EditData& data, int to, bool extend)
{
    data.caret = std::max(0, std::min(to, static_cast<int>(data.text.size())));
    if (!extend)
        data.anchor = data.caret;
    UpdateCaret(hwnd, data);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void PaintEdit(HWND hwnd, const EditData& data)
{
    const ControlPaint painting(hwnd);
    HDC hdc = painting.Dc();
    if (hdc == nullptr)
        return;
    const RECT rc = painting.Client();
    const bool readOnly = (ControlStyle(hwnd) & ES_READONLY) != 0 || !IsWindowEnabled(hwnd);
    HBRUSH brush = ControlBrush(hwnd, hdc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // The whole client area must be filled here, because WM_ERASEBKGND reports the background as
    // done without drawing it.
    FillRect(hdc, &rc, brush);
    if ((ControlStyle(hwnd) & WS_BORDER) != 0 || (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0)
        DrawEdge3d(hdc, rc, Edge::Sunken);
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(data.font));
    const RECT area { rc.left + Inset - 1, rc.top + 2, rc.right - Inset + 1, rc.bottom - 2 };
    const std::string shown = Shown(hwnd, data);
    const std::vector<int> widths = PrefixWidths(hwnd, data);
    // Comes after ControlBrush, so the grey replaces a text colour set on the DC while the brush
    // was obtained.
    if (!IsWindowEnabled(hwnd))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    const int x = Inset - data.scroll;
    if (!shown.empty())
        ExtTextOutA(hdc, x, Inset, ETO_CLIPPED, &area, shown.data(), static_cast<UINT>(shown.size()), nullptr);
    // The selection shows only while the control has the focus.
    const int start = SelStart(data);
    const int end = SelEnd(data);
    if (data.focused && end > start) {
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        ExtTextOutA(hdc, x + widths[static_cast<std::size_t>(start)], Inset, ETO_CLIPPED | ETO_OPAQUE, &area, shown.data() + start,
            static_cast<UINT>(end - start), nullptr);
    }
    SelectObject(hdc, old);
}

}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditData* data = TrackControlData<EditData>(hwnd, message);
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        // The window's creation text becomes the first content directly, without EN_CHANGE or a
        // check against the limit.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create != nullptr && create->lpszName != nullptr)
            data->text = create->lpszName;
        return TRUE;
    }
    case WM_SETFONT:
        return SetControlFont(hwnd, data->font, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        data->text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        data->caret = data->anchor = 0;
        data->scroll = 0;
        UpdateCaret(hwnd, *data);
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0)
            return 0;
        // The buffer size includes the terminator: a size of 4 with the text "hello" copies "hel"
        // and answers 3.
        const std::size_t count = std::min<std::size_t>(data->text.size(), wParam - 1);
        char* out = reinterpret_cast<char*>(lParam);
        data->text.copy(out, count);
        out[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(data->text.size());
    case EM_SETSEL: {
        const int length = static_cast<int>(data->text.size());
        const int start = static_cast<int>(wParam);
        const int end = static_cast<int>(lParam);
        // A start of -1 drops the selection and leaves the caret where it is.
        if (start == -1) {
            data->anchor = data->caret;
        } else {
            data->anchor = std::max(0, std::min(start, length));
            // A negative end means the end of the text, so 0 and -1 select everything. A start
            // beyond the end is kept as it is, since SelStart and SelEnd put the two in order.
            data->caret = end < 0 ? length : std::min(end, length);
        }
        UpdateCaret(hwnd, *data);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case EM_GETSEL: {
        const DWORD start = static_cast<DWORD>(SelStart(*data));
        const DWORD end = static_cast<DWORD>(SelEnd(*data));
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The packed answer holds 16 bits per position, so 70000 is reported as 65535; the
        // pointers above receive the full values.
        return MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(end, 0xFFFF)));
    }
    case EM_REPLACESEL:
        // Neither ES_READONLY nor ES_NUMBER is checked here: those restrict the user's keys, while
        // the program may still insert text.
        if (ReplaceSelection(hwnd, *data, lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : ""))
            NotifyParent(hwnd, EN_CHANGE);
        return 0;
    case EM_LIMITTEXT:
        // Zero or an oversized value means the largest limit, which still fits the int that
        // ReplaceSelection calculates with.
        data->limit = wParam == 0 || wParam > 0x7FFFFFFE ? 0x7FFFFFFE : static_cast<int>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return data->limit;
    case WM_CHAR: {
        if ((ControlStyle(hwnd) & ES_READONLY) != 0)
            return 0;
        // Unsigned, so characters from 0x80 up pass the printable test below instead of comparing
        // as negative.
        const unsigned char c = static_cast<unsigned char>(wParam);
        bool changed = false;
        if (c == VK_BACK) {
            // With nothing selected, Backspace first selects the character before the caret, so
            // one deletion path serves both cases. At position 0 the selection stays empty and
            // nothing changes.
            if (SelEnd(*data) == SelStart(*data) && data->caret > 0)
                data->anchor = data->caret - 1;
            changed = ReplaceSelection(hwnd, *data, "");
        } else if (c >= 0x20 && c != 0x7F) {
            if ((ControlStyle(hwnd) & ES_NUMBER) != 0 && (c < '0' || c > '9'))
                return 0;
            changed = ReplaceSelection(hwnd, *data, std::string(1, static_cast<char>(c)));
        }
        if (changed)
            NotifyParent(hwnd, EN_CHANGE);
        return 0;
    }
    case WM_KEYDOWN: {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (wParam) {
        case VK_LEFT: MoveCaret(hwnd, *data, data->caret - 1, shift); break;
        case VK_RIGHT: MoveCaret(hwnd, *data, data->caret + 1, shift); break;
        case VK_HOME: MoveCaret(hwnd, *data, 0, shift); break;
        case VK_END: MoveCaret(hwnd, *data, static_cast<int>(data->text.size()), shift); break;
        case VK_DELETE:
            if ((ControlStyle(hwnd) & ES_READONLY) != 0)
                break;
            // Delete selects the character after the caret in the same way; at the end of the text
            // the clamp leaves the selection empty.
            if (SelEnd(*data) == SelStart(*data))
                data->anchor = std::min(data->caret + 1, static_cast<int>(data->text.size()));
            if (ReplaceSelection(hwnd, *data, ""))
                NotifyParent(hwnd, EN_CHANGE);
            break;
        default: break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // SetFocus runs focus handlers, the parent's among them, which may destroy this control,
        // so the data is looked up again.
        if ((data = ControlDataOf<EditData>(hwnd)) == nullptr)
            return 0;
        MoveCaret(hwnd, *data, IndexAt(hwnd, *data, GET_X_LPARAM(lParam)), GetKeyState(VK_SHIFT) < 0);
        // Capture keeps mouse moves coming while the pointer is outside the control, so a drag can
        // go on selecting.
        SetCapture(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd)
            MoveCaret(hwnd, *data, IndexAt(hwnd, *data, GET_X_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETFOCUS:
        // Must be set before UpdateCaret, which otherwise skips the caret's position. The caret
        // must also exist before it is placed, and a new caret is hidden until ShowCaret.
        data->focused = true;
        CreateCaret(hwnd, nullptr, 1, FontLineHeight(data->font));
        UpdateCaret(hwnd, *data);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Caret and anchor are kept, so the selection shows again when the focus returns.
        data->focused = false;
        DestroyCaret();
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintEdit(hwnd, *data);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}
