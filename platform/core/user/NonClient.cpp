// The frame and caption of captioned windows: their place by style, hit testing, drawing in the
// static colours of the system palette, and the caption boxes pressed with the mouse.
#include "platform/core/user/NonClient.h"

#include "platform/core/layer/Rect.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"

#include <algorithm>
#include <cstdio>

namespace plat {

// The result is all zeros unless the style is captioned, so callers use a zero top as the test for
// "no frame". A fixed frame gives 3, 22, 3, 3 (3 of frame plus 19 of caption at the top);
// WS_THICKFRAME gives 4, 23, 4, 4.
RECT NonClientInsets(DWORD style)
{
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. A plain non-zero test would also
    // take a window that has just a border.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return RECT {};
    const int frame = (style & WS_THICKFRAME) != 0 ? SizingFrameWidth : FixedFrameWidth;
    return RECT { frame, frame + CaptionHeight, frame, frame };
}

// Clamps the insets to the window's size, so a window smaller than its frame gets an empty client
// area, not an inverted one. A fixed-frame window of 100 by 10 has its top cut from 22 to 10 and
// its bottom raised from 7 to 10: the client is 3, 10, 97, 10.
RECT Window::ClientInWindow() const
{
    const RECT insets = NonClientInsets(style);
    const int width = std::max(0, Width());
    const int height = std::max(0, Height());
    const int left = std::min(static_cast<int>(insets.left), width);
    const int top = std::min(static_cast<int>(insets.top), height);
    return RECT { left, top, std::max(left, width - static_cast<int>(insets.right)), std::max(top, height - static_cast<int>(insets.bottom)) };
}

int Window::ClientWidth() const
{
    const RECT client = ClientInWindow();
    return client.right - client.left;
}

int Window::ClientHeight() const
{
    const RECT client = ClientInWindow();
    return client.bottom - client.top;
}

// Works inwards from the right end of the bar. For a fixed-frame window 200 wide, the bar is 3, 3,
// 197, 21, the close box spans x 179 to 195, maximise 161 to 177, minimise 145 to 161, and the
// system-menu box 3 to 21. PaintFrame, HitTestWindow and TrackCaptionBox all take their places
// from here, so what is drawn and what is hit agree.
CaptionParts LayOutCaption(const Window& window)
{
    CaptionParts parts;
    const RECT insets = NonClientInsets(window.style);
    if (insets.top == 0)
        return parts;
    const int frame = insets.left;
    parts.bar = RECT { frame, frame, std::max(frame, window.Width() - frame), frame + CaptionBarHeight };
    if ((window.style & WS_SYSMENU) == 0)
        return parts;
    // The boxes sit two pixels inside the bar's right end, the close box apart from the others.
    const int top = parts.bar.top + 2;
    const int right = parts.bar.right - 2;
    parts.close = RECT { right - CaptionBoxWidth, top, right, top + CaptionBoxHeight };
    // A window with no class record counts as having an enabled close box.
    parts.closeEnabled = window.windowClass == nullptr || (window.windowClass->info.style & CS_NOCLOSE) == 0;
    if ((window.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0) {
        parts.maximise = RECT { parts.close.left - 2 - CaptionBoxWidth, top, parts.close.left - 2, top + CaptionBoxHeight };
        parts.minimise = RECT { parts.maximise.left - CaptionBoxWidth, top, parts.maximise.left, top + CaptionBoxHeight };
        parts.minimiseEnabled = (window.style & WS_MINIMIZEBOX) != 0;
        parts.maximiseEnabled = (window.style & WS_MAXIMIZEBOX) != 0;
    }
    if ((window.exStyle & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW)) == 0)
        parts.systemMenu = RECT { parts.bar.left, parts.bar.top, parts.bar.left + CaptionBoxWidth + 2, parts.bar.bottom };
    return parts;
}

// Replaces the contents of areas with screen rectangles. One window can add several, since cutting
// out the boxes and the windows above it splits its caption into pieces.
void CollectCaptionDragAreas(std::vector<RECT>& areas)
{
    areas.clear();
    Region area;
    Region shown;
    for (HWND hwnd : DesktopRecord().children) {
        const Window* window = FindWindowRecord(hwnd);
        if (window == nullptr || (window->style & WS_MINIMIZE) || NonClientInsets(window->style).top == 0 || !IsShownOnScreen(*window))
            continue;
        const CaptionParts parts = LayOutCaption(*window);
        POINT origin {};
        ComputeVisibleRegion(hwnd, WindowArea::Whole, shown, origin);
        // The caption runs down to the client area, as HitTestWindow answers HTCAPTION.
        area.Set(OffsetRectBy(RECT { parts.bar.left, parts.bar.top, parts.bar.right, window->ClientInWindow().top }, origin.x, origin.y));
        // Greyed boxes are cut out as well: a press on one must not start a move of the host
        // window.
        for (const RECT& box : { parts.systemMenu, parts.minimise, parts.maximise, parts.close })
            area.Subtract(OffsetRectBy(box, origin.x, origin.y));
        area.Intersect(shown);
        areas.insert(areas.end(), area.Rects().begin(), area.Rects().end());
    }
}

// Searches the desktop's children from the back of the list, where the lowest window is. The
// pointer refers to the text inside the window's own record, so it must not be kept across
// anything that may destroy that window.
const std::string* FindHostWindowCaption()
{
    const std::vector<HWND>& topLevel = DesktopRecord().children;
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) {
        const Window* window = FindWindowRecord(*it);
        if (window != nullptr && !window->destroying && window->owner == nullptr && (window->style & WS_VISIBLE)
            && (window->style & WS_CAPTION) == WS_CAPTION)
            return &window->text;
    }
    return nullptr;
}

// The order of the tests matters: the boxes lie inside the bar, so they are tried before the
// caption. In a fixed-frame window 200 wide, 180, 10 is HTCLOSE, 178, 10 falls in the gap between
// boxes and is HTCAPTION, and 1, 10 is HTBORDER. Greyed boxes still answer with their own code;
// TrackCaptionBox is what turns the press away.
LRESULT HitTestWindow(const Window& window, POINT screenPoint)
{
    const POINT origin = WindowOriginOnScreen(window);
    const POINT pt { screenPoint.x - origin.x, screenPoint.y - origin.y };
    if (!RectContains(RECT { 0, 0, window.Width(), window.Height() }, pt))
        return HTNOWHERE;
    // Without a caption the client area is the whole window, so such a window is answered here and
    // the caption parts are not consulted.
    if (RectContains(window.ClientInWindow(), pt))
        return HTCLIENT;
    const CaptionParts parts = LayOutCaption(window);
    if (RectContains(parts.close, pt))
        return HTCLOSE;
    if (RectContains(parts.maximise, pt))
        return HTMAXBUTTON;
    if (RectContains(parts.minimise, pt))
        return HTMINBUTTON;
    if (RectContains(parts.systemMenu, pt))
        return HTSYSMENU;
    // The caption runs down to the client area, the row below its bar included.
    if (pt.y >= parts.bar.top && pt.y < window.ClientInWindow().top && pt.x >= parts.bar.left && pt.x < parts.bar.right)
        return HTCAPTION;
    return HTBORDER;
}

namespace {

enum class CaptionBox { Minimise, Maximise, Restore, Close };

// A raised edge two pixels wide, as window frames have it: a light grey line outside a white
// one at the top and left, black outside dark grey at the bottom and right.
void DrawRaisedEdge(HDC hdc, const RECT& rc)
{
    DrawFrame(hdc, rc, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    DrawFrame(hdc, RECT { rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1 }, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// The box's symbol in one colour, its top-left at x, y: a cross, a bar at the foot, or one window
// (two, overlapping, for Restore).
void DrawBoxSymbol(HDC hdc, int x, int y, CaptionBox box, COLORREF colour)
{
    switch (box) {
    case CaptionBox::Close:
        // Two strokes, two pixels wide, move towards each other a pixel per row: they start at x +
        // 4 and x + 10, meet at x + 7 in the fourth row and end with their places swapped.
        for (int i = 0; i < 7; ++i) {
            FillSolid(hdc, RECT { x + 4 + i, y + 3 + i, x + 6 + i, y + 4 + i }, colour);
            FillSolid(hdc, RECT { x + 10 - i, y + 3 + i, x + 12 - i, y + 4 + i }, colour);
        }
        break;
    case CaptionBox::Minimise:
        FillSolid(hdc, RECT { x + 4, y + 9, x + 10, y + 11 }, colour);
        break;
    case CaptionBox::Maximise:
        FillSolid(hdc, RECT { x + 3, y + 2, x + 12, y + 4 }, colour);
        DrawFrame(hdc, RECT { x + 3, y + 2, x + 12, y + 11 }, colour, colour);
        break;
    case CaptionBox::Restore:
        FillSolid(hdc, RECT { x + 5, y + 2, x + 12, y + 4 }, colour);
        DrawFrame(hdc, RECT { x + 5, y + 2, x + 12, y + 8 }, colour, colour);
        // The front window's area is filled with face colour after the back window is drawn, so
        // the back one's lines do not show through it.
        FillSolid(hdc, RECT { x + 3, y + 5, x + 9, y + 11 }, GetSysColor(COLOR_BTNFACE));
        FillSolid(hdc, RECT { x + 3, y + 5, x + 9, y + 7 }, colour);
        DrawFrame(hdc, RECT { x + 3, y + 5, x + 9, y + 11 }, colour, colour);
        break;
    }
}

// A caption box: a small button whose symbol moves a pixel down and right while it is pressed,
// and shows etched in grey when the box is greyed.
void DrawCaptionBox(HDC hdc, const RECT& rc, CaptionBox box, bool enabled, bool pressed)
{
    // A box the window lacks has an empty rectangle, so callers can pass every part without
    // checking.
    if (IsEmptyRect(rc))
        return;
    FillSolid(hdc, rc, GetSysColor(COLOR_BTNFACE));
    DrawEdge3d(hdc, rc, pressed ? Edge::Sunken : Edge::Raised);
    const int shift = pressed ? 1 : 0;
    if (enabled) {
        DrawBoxSymbol(hdc, rc.left + shift, rc.top + shift, box, GetSysColor(COLOR_BTNTEXT));
        return;
    }
    // The highlight copy goes first, one pixel down and right; the grey copy then covers most of
    // it and leaves a light edge. In the other order the highlight would hide the grey.
    DrawBoxSymbol(hdc, rc.left + 1, rc.top + 1, box, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawBoxSymbol(hdc, rc.left, rc.top, box, GetSysColor(COLOR_GRAYTEXT));
}

// The default small icon of a window whose class has none: a little window with a blue bar.
void DrawDefaultSmallIcon(HDC hdc, int x, int y)
{
    FillSolid(hdc, RECT { x + 1, y + 2, x + 15, y + 14 }, RGB(255, 255, 255));
    DrawFrame(hdc, RECT { x + 1, y + 2, x + 15, y + 14 }, RGB(0, 0, 0), RGB(0, 0, 0));
    FillSolid(hdc, RECT { x + 2, y + 3, x + 14, y + 5 }, RGB(0, 0, 128));
}

// The caller owns the font and must delete it once it is no longer selected into a DC. The
// negative height asks for a character height of 11, not a cell height.
HFONT CreateCaptionFont()
{
    LOGFONTA description {};
    description.lfHeight = -11;
    description.lfWeight = FW_BOLD;
    std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", "MS Sans Serif");
    return CreateFontIndirectA(&description);
}

// Fills the bar, then places the icon, the text and the boxes. The text gets what lies between the
// system-menu box and the leftmost box, and the DC's font, colour and background mode are put back
// afterwards.
void DrawCaption(HDC hdc, HWND hwnd, const Window& window, const CaptionParts& parts)
{
    const bool active = window.captionActive;
    FillSolid(hdc, parts.bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    int textLeft = parts.bar.left + 2;
    if (!IsEmptyRect(parts.systemMenu)) {
        const auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICON));
        const int x = parts.systemMenu.left + 1;
        const int y = parts.systemMenu.top + 1;
        if (icon == nullptr || !DrawIconAt(hdc, x, y, icon, CaptionBoxWidth))
            DrawDefaultSmallIcon(hdc, x, y);
        textLeft = parts.systemMenu.right + 1;
    }
    int textRight = parts.bar.right - 2;
    // Finds the leftmost box present. With the bar ending at 197 and a minimise box at 145 the
    // text stops at 143; with a close box alone at 179 it stops at 177.
    for (const RECT& box : { parts.minimise, parts.maximise, parts.close })
        if (!IsEmptyRect(box))
            textRight = std::min(textRight, static_cast<int>(box.left) - 2);
    if (!window.text.empty() && textRight > textLeft) {
        HFONT font = CreateCaptionFont();
        HGDIOBJ oldFont = SelectObject(hdc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        TEXTMETRICA metrics {};
        GetTextMetricsA(hdc, &metrics);
        const int oldMode = SetBkMode(hdc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        const RECT room { textLeft, parts.bar.top, textRight, parts.bar.bottom };
        // Centres the text in the bar: a font 13 high gives (18 - 13) / 2 = 2 rows above it. A
        // font taller than the bar starts at the bar's top and is clipped below.
        const int y = parts.bar.top + std::max(0, (CaptionBarHeight - static_cast<int>(metrics.tmHeight)) / 2);
        ExtTextOutA(hdc, textLeft, y, ETO_CLIPPED, &room, window.text.data(), static_cast<UINT>(window.text.size()), nullptr);
        SetTextColor(hdc, oldColour);
        SetBkMode(hdc, oldMode);
        // The font has to leave the DC before DeleteObject, which does not delete a selected font.
        SelectObject(hdc, oldFont);
        if (font != nullptr)
            DeleteObject(font);
    }
    DrawCaptionBox(hdc, parts.minimise, CaptionBox::Minimise, parts.minimiseEnabled, false);
    DrawCaptionBox(hdc, parts.maximise, (window.style & WS_MAXIMIZE) != 0 ? CaptionBox::Restore : CaptionBox::Maximise, parts.maximiseEnabled,
        false);
    DrawCaptionBox(hdc, parts.close, CaptionBox::Close, parts.closeEnabled, false);
}

// A DC on the whole window that draws on its frame and caption only.
HDC FrameDc(HWND hwnd, const Window& window)
{
    HDC hdc = GetWindowDC(hwnd);
    if (hdc != nullptr) {
        const RECT client = window.ClientInWindow();
        ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
    }
    return hdc;
}

}

void PaintFrame(HWND hwnd)
{
    Window* window = FindWindowRecord(hwnd);
    if (window == nullptr)
        return;
    // Cleared before the tests below, so a window that cannot be drawn now does not stay marked as
    // waiting.
    window->framePending = false;
    const RECT insets = NonClientInsets(window->style);
    if (insets.top == 0 || !IsShownOnScreen(*window) || (window->style & WS_MINIMIZE) != 0)
        return;
    HDC hdc = FrameDc(hwnd, *window);
    if (hdc == nullptr)
        return;
    const RECT whole { 0, 0, window->Width(), window->Height() };
    FillSolid(hdc, whole, GetSysColor(COLOR_BTNFACE));
    DrawRaisedEdge(hdc, whole);
    DrawCaption(hdc, hwnd, *window, LayOutCaption(*window));
    ReleaseDC(hwnd, hdc);
}

// Runs its own message loop and returns when the press is over. The box's place, symbol and
// command are fixed at the start; the window record is not used once the loop runs, because a
// dispatched message may destroy it.
void TrackCaptionBox(HWND hwnd, LRESULT hit, POINT screenPoint)
{
    const Window* window = FindWindowRecord(hwnd);
    if (window == nullptr)
        return;
    const CaptionParts parts = LayOutCaption(*window);
    RECT area {};
    CaptionBox box = CaptionBox::Close;
    WPARAM command = SC_CLOSE;
    bool enabled = true;
    switch (hit) {
    case HTMINBUTTON:
        area = parts.minimise;
        box = CaptionBox::Minimise;
        command = SC_MINIMIZE;
        enabled = parts.minimiseEnabled;
        break;
    case HTMAXBUTTON:
        area = parts.maximise;
        box = (window->style & WS_MAXIMIZE) != 0 ? CaptionBox::Restore : CaptionBox::Maximise;
        command = (window->style & WS_MAXIMIZE) != 0 ? SC_RESTORE : SC_MAXIMIZE;
        enabled = parts.maximiseEnabled;
        break;
    case HTCLOSE:
        area = parts.close;
        enabled = parts.closeEnabled;
        break;
    // Hits such as HTCAPTION or HTSYSMENU leave here, before any capture is taken.
    default:
        return;
    }
    if (!enabled || IsEmptyRect(area))
        return;
    // Draws the box pressed or not; the window is found again, as anything dispatched meanwhile
    // may have moved or destroyed it.
    const auto show = [hwnd, area, box, enabled](bool pressed) {
        const Window* shown = FindWindowRecord(hwnd);
        if (shown == nullptr || !IsShownOnScreen(*shown))
            return;
        if (HDC hdc = FrameDc(hwnd, *shown)) {
            DrawCaptionBox(hdc, area, box, enabled, pressed);
            ReleaseDC(hwnd, hdc);
        }
    };
    // The window's origin is read afresh at each call, so the box is still found if the window
    // moves during the press. A window that is gone counts as not under the pointer.
    const auto over = [hwnd, area](POINT screen) {
        const Window* shown = FindWindowRecord(hwnd);
        if (shown == nullptr)
            return false;
        const POINT origin = WindowOriginOnScreen(*shown);
        return RectContains(area, POINT { screen.x - origin.x, screen.y - origin.y });
    };
    // Must come before the loop, whose condition ends it as soon as the capture is not this
    // window's.
    SetCapture(hwnd);
    bool pressed = over(screenPoint);
    show(pressed);
    bool released = false;
    POINT releasePoint = screenPoint;
    MSG msg {};
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        // Takes messages for every window, so painting, timers and keys go on while the button is
        // held. The result is 0 for WM_QUIT and -1 for an error; both end the press.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Input routed before the press took the capture comes as non-client messages: the
        // pointer's place on the screen counts whichever window the message names.
        const bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
        const bool release = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
        if (move || release) {
            // The release passes through this test too, so a button let go outside the box counts
            // as outside even if no move came before it.
            if (over(msg.pt) != pressed) {
                pressed = !pressed;
                show(pressed);
            }
            if (release) {
                released = true;
                releasePoint = msg.pt;
                break;
            }
            continue;
        }
        // The other buttons do nothing while the box is held.
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) || (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // If another window has taken the capture meanwhile, it keeps it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (pressed)
        show(false);
    // Comes last because the command may destroy the window. The point is packed as two 16-bit
    // words, so a negative coordinate such as -5 travels as 0xFFFB and the receiver must read it
    // as signed.
    if (released && pressed && IsWindow(hwnd))
        SendMessageA(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(static_cast<WORD>(releasePoint.x), static_cast<WORD>(releasePoint.y)));
}

}
