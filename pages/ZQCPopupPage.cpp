// The pop-up page window: its making, placement, caption, close box, shadow, moving with its
// owner and closing. Making and closing the window run effects with message loops of their own,
// so the page and its owner are found again afterwards.
#include "pages/ZQCPopupPage.h"

#include "engine/DeferredFrees.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/WindowMaker.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/Allocation.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCWindowSlate.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// Create uses this as the least width of the close box's zone: a caption height of 8 gives
// m_CloseBoxSize 12, while a height of 18 gives 18.
constexpr int kCloseBoxMinimum = 12;

// Fills the rectangle with the colour through an opaque empty text, the caption's one fill.
void FillOpaque(HDC dc, const RECT& rect, COLORREF colour)
{
    // ETO_OPAQUE fills the rectangle with the background colour, so the colour is swapped in for
    // the one call and the caller's own put back afterwards.
    const COLORREF previous = SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
    SetBkColor(dc, previous);
}

// GetClientRect answers in the window's own coordinates, starting at 0, 0; the conversion makes
// rectangles of different windows comparable, which the placement and the move distances rely on.
ZQCRect ClientOnScreen(HWND window)
{
    RECT client {};
    GetClientRect(window, &client);
    ZQCRect rect(client.left, client.top, client.right, client.bottom);
    rect.ClientToScreen(window);
    return rect;
}


}

namespace zq {

// A registered WindowMaker decides alone, even when it returns null. Without one the window
// borrows the main window's class, and with it that class's window procedure, so there must be a
// main window whose class name can be read; otherwise the result is null.
HWND OpenPlainPopupWindow(const ZQCStringRef& name, int x, int y, int width, int height, HWND parent, DWORD style)
{
    if (WindowMaker* maker = GetWindowMaker())
        return maker->OpenPageWindow(name, x, y, width, height, style, parent);
    ZQCEngine* engine = GetEngine();
    HWND main = engine != nullptr ? engine->GetMainWindow() : nullptr;
    char className[64] {};
    if (main == nullptr || GetClassNameA(main, className, sizeof className) == 0)
        return nullptr;
    return CreateWindowExA(0, className, name.CStr(), style, x, y, width, height, parent, nullptr, nullptr, nullptr);
}

}

// Looks the template up afresh on each call and keeps no pointer. Null is an ordinary answer that
// callers must handle: the shadow is then 0 wide, the flags are left as they were and the
// placement stays on the main window.
ZQCTemplateDefinition* ZQCPopupPage::FindOwnTemplate()
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    // Contents whose template the library lacks were reported when they loaded.
    if (library == nullptr || m_Contents == nullptr || m_Contents->GetPageKind() == zq::page::NULL_PAGE)
        return nullptr;
    return library->FindTemplate(m_Contents->GetTemplateId());
}

// The template's frame width, with a negative one counted as none. CreateWindowFor adds it to both
// width and height, so the right and bottom strips of the client area belong to the shadow and not
// to the content.
std::int32_t ZQCPopupPage::GetShadowWidth()
{
    const ZQCTemplateDefinition* definition = FindOwnTemplate();
    return definition != nullptr ? std::max<std::int32_t>(definition->m_FrameWidth, 0) : 0;
}

// The flags are read only after the base has accepted the contents, since the template is found
// through m_Contents. Without a template they keep the values they had.
ZQCBool ZQCPopupPage::Attach(zq::PageContentsBase* contents)
{
    if (!ZQCPage::Attach(contents))
        return false;
    if (const ZQCTemplateDefinition* definition = FindOwnTemplate()) {
        m_NoFocus = definition->HasWindowFlag(TemplateWindowFlag::NoFocus);
        m_StaysOnClickOff = definition->HasWindowFlag(TemplateWindowFlag::StaysOnClickOff);
        m_Independent = definition->HasWindowFlag(TemplateWindowFlag::Independent);
        m_FollowsNewPopups = definition->HasWindowFlag(TemplateWindowFlag::FollowsNewPopups);
        // A page that follows new pop-ups also counts as independent, whatever its own flag says,
        // so Create does not mark its owner busy.
        if (m_FollowsNewPopups)
            m_Independent = true;
        m_OptionA = definition->HasWindowFlag(TemplateWindowFlag::OptionA);
        m_OptionB = definition->HasWindowFlag(TemplateWindowFlag::OptionB);
    }
    return true;
}

// Loads the panels, derives the caption, marks the owner busy, makes the window, adopts the
// waiting windows, takes the focus and shows the window, in that order. The caption must be known
// before CreateWindowFor, which adds its rows to the height, and each step that can run handlers
// is followed by a test for a dead page.
ZQCBool ZQCPopupPage::Create()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    // Loading, making the window, adopting and focusing send messages whose handlers may close
    // the page: it stays whole until Create returns, and stops at once when it is dead.
    zq::DispatchScope dispatch;
    m_Creating = true;
    if (!LoadPanels() || IsDead()) {
        m_Creating = false;
        return false;
    }
    const ZQCTemplateDefinition* definition = FindOwnTemplate();
    // A negative caption height counts as none.
    const std::int32_t captionHeight = definition != nullptr ? std::max<std::int32_t>(definition->m_CaptionHeight, 0) : 0;
    // A caption height of 18 gives m_CaptionSize 18, and GetCaptionHeight then reports 17 rows. A
    // height of 1 sets m_HasCaption but leaves 0 rows, so drawing and hit testing must ask for the
    // rows as well as the flag.
    if (captionHeight != 0) {
        m_HasCaption = true;
        m_CaptionSize = captionHeight;
        m_CloseBoxSize = std::max(captionHeight, kCloseBoxMinimum);
    }
    // Loading the panels may have run handlers that closed the owner, so the pointer is looked up
    // among the engine's pages before it is used.
    ZQCPage* owner = m_Owner != nullptr && engine->ContainsPage(m_Owner) ? m_Owner : nullptr;
    if (owner != nullptr && owner->GetHwnd() != nullptr && IsWindow(owner->GetHwnd()))
        m_OwnerRect = ClientOnScreen(owner->GetHwnd());
    // m_RaisedOwnerBusy records that this page raised the count, so that OnRetire releases it only
    // if it was raised here.
    if (!m_StaysOnClickOff && !m_Independent && owner != nullptr) {
        owner->AddBusy();
        m_RaisedOwnerBusy = true;
    }
    if (definition != nullptr && definition->m_HasCaption)
        m_HasCaption = true;

    // The window's parent comes from the current page, not from m_Owner, which serves for
    // placement and the busy count. CreateWindowFor falls back on the main window when that page
    // has no window.
    HWND made = CreateWindowFor(zq::AsPage(engine->Pages().GetCurrentPage()));
    if (IsDead()) {
        // The effect's loop closed the page: the window it made has nobody to show it.
        if (made != nullptr && IsWindow(made))
            DestroyWindow(made);
        return false;
    }
    // Until here the new window is known only to the local variable, so closing the page during
    // the effect could not have destroyed it through m_Hwnd.
    m_Hwnd = made;
    if (m_Hwnd == nullptr)
        return false;
    engine->SetCurrentPage(this);

    if (!FollowsNewPopups()) {
        // The waiting windows follow every new pop-up; they stay on the pending list. Each is
        // taken from a copy of the list: re-parenting makes windows, whose messages may close
        // pages.
        ZQCPendingPageList& pending = engine->GetPendingPages();
        std::vector<zq::PageWindowBase*> waiting;
        for (zq::PageWindowBase* window = pending.First(); window != nullptr; window = pending.Next(window))
            if (window != this)
                waiting.push_back(window);
        // A page closed while an earlier one was adopted is still in the copy, so each pointer is
        // checked against the live list before it is followed.
        for (zq::PageWindowBase* window : waiting) {
            if (!pending.Contains(window))
                continue;
            (void)AdoptWaitingWindow(zq::AsPage(window));
            if (IsDead())
                return false;
            // Set again after each adoption, because its messages may have made another page
            // current, and the next pop-up takes its parent from the current page.
            engine->SetCurrentPage(this);
        }
    }

    if (TakesFocus()) {
        // The engine's focus record changes before the old caption is invalidated: DrawFrame
        // compares against that record, so the repaint finds the other page inactive.
        zq::PageWindowBase* previous = engine->SetFocusWindow(this);
        ZQCPage* previousPage = zq::AsPage(previous);
        if (previousPage != nullptr && previousPage != this && engine->ContainsPage(previousPage) && previousPage->GetHwnd() != nullptr) {
            // The previous focus window repaints its caption inactive.
            const std::int32_t rows = previousPage->GetCaptionHeight();
            if (rows > 0) {
                // The width need only exceed that of the window, as Windows clips the strip to the
                // client area; the height limits the repaint to the caption rows.
                const RECT strip { 0, 0, 32000, rows };
                InvalidateRect(previousPage->GetHwnd(), &strip, FALSE);
            }
        }
        // SetFocus sends its messages before it returns, so a handler may have closed the page by
        // the next line.
        SetFocus(m_Hwnd);
        if (IsDead())
            return false;
    }
    ShowWindow(m_Hwnd, SW_SHOW);
    if (IsDead())
        return false;
    m_Creating = false;
    return true;
}

// The window stands at the reference rectangle's corner plus the contents' position. With a corner
// of (100, 50), a position of (20, 30), content of 200 by 150, 17 caption rows and a shadow of 4,
// it is placed at (120, 80) and measures 204 by 171.
HWND ZQCPopupPage::CreateWindowFor(ZQCPage* owner)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || m_Contents == nullptr)
        return nullptr;
    ZQCSize size = ComputeSize();
    ZQCRect rect;
    ComputeWindowRect(size, rect);
    // Added only after ComputeWindowRect, which counts the caption itself when it centres; adding
    // it earlier would count it twice.
    size.m_Height += GetCaptionHeight();
    // Read after ComputeWindowRect, because that method delivers part of its result by setting the
    // contents' position.
    ZQCPoint position = m_Contents->GetPosition();
    AdjustWindowRect(rect, position, size);
    const std::int32_t shadow = GetShadowWidth();
    HWND parent = owner != nullptr && owner->GetHwnd() != nullptr ? owner->GetHwnd() : engine->GetMainWindow();
    const int x = rect.m_Left + position.m_X;
    const int y = rect.m_Top + position.m_Y;
    const int width = size.m_Width + shadow;
    const int height = size.m_Height + shadow;
    // A registered opener also receives the effect and its origin, and its answer is final: a null
    // from it is not followed by an attempt at a plain window.
    if (const zq::PopupWindowOpener open = zq::Kinds().GetPopupOpener())
        return open(ZQCStringRef(""), x, y, width, height, parent, m_Contents->GetOpenEffect(), m_EffectOrigin, m_WindowStyle);
    return zq::OpenPlainPopupWindow(ZQCStringRef(""), x, y, width, height, parent, m_WindowStyle);
}

// The three arguments are references, so a change made to them at this point would move or resize
// the window that CreateWindowFor is about to make. Here they stay as computed.
void ZQCPopupPage::AdjustWindowRect(ZQCRect&, ZQCPoint&, ZQCSize&) { }

COLORREF ZQCPopupPage::GetActiveCaptionColour() { return GetSysColor(COLOR_ACTIVECAPTION); }

COLORREF ZQCPopupPage::GetInactiveCaptionColour() { return GetSysColor(COLOR_INACTIVECAPTION); }

// ComputeWindowRect asks for this point only when the template neither fixes, centres nor insets
// the page, and takes (0, 0) to mean that there is no position to apply.
ZQCPoint ZQCPopupPage::GetDefaultPosition()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetSparePoint() : ZQCPoint();
}

// Delivers two things: a reference rectangle on the screen in rect, and the contents' position
// relative to its corner. The first rule that applies wins: a fixed position, then centring, which
// an inset also brings, then the default position. An anchor only changes the rectangle the last
// two work from.
void ZQCPopupPage::ComputeWindowRect(const ZQCSize& size, ZQCRect& rect)
{
    ZQCEngine* engine = GetEngine();
    rect.SetEmpty();
    if (engine == nullptr || m_Contents == nullptr)
        return;
    // The main window's client area is the starting reference, and it stays so when there is no
    // template or the chosen anchor has no window.
    if (HWND main = engine->GetMainWindow(); main != nullptr && IsWindow(main))
        rect = ClientOnScreen(main);
    const ZQCTemplateDefinition* definition = FindOwnTemplate();
    if (definition == nullptr)
        return;
    // A fixed position is measured from the main window, so this returns before an anchor could
    // replace the rectangle.
    if (definition->m_FixedPosition) {
        m_Contents->SetPosition(definition->m_Position);
        return;
    }
    const std::uint16_t placement = definition->m_PlacementFlags;
    // Only the low twelve bits ask for an anchor; a template with none of them set keeps the main
    // window as its reference.
    if ((placement & 0x0FFF) != 0) {
        ZQCPage* anchor = nullptr;
        const bool ownerOpen = m_Owner != nullptr && engine->ContainsPage(m_Owner);
        bool onAnchorTemplate = false;
        if ((placement & kAnchorOnTemplate) != 0) {
            // From the window below the topmost one downwards.
            ZQCPageList& pages = engine->GetOpenPages();
            zq::PageWindowBase* top = pages.Last();
            // The walk starts at the window before the last, so the topmost one is not considered,
            // and the first match is the one nearest the top.
            for (zq::PageWindowBase* window = top != nullptr ? pages.Prev(top) : nullptr; window != nullptr; window = pages.Prev(window)) {
                const zq::PageContentsBase* contents = window->GetPageContents();
                if (contents != nullptr && contents->GetTemplateId() == definition->m_AnchorTemplateId) {
                    anchor = zq::AsPage(window);
                    onAnchorTemplate = true;
                    break;
                }
            }
        }
        if (anchor == nullptr && ((placement & kAnchorOnOwner) != 0 || ((placement & kAnchorOnTemplate) != 0 && !ownerOpen)))
            anchor = m_Owner;
        // The last choice is the first open page, for example when no window of the wanted
        // template was found, the owner is open and kAnchorOnOwner is not set.
        if (anchor == nullptr)
            anchor = zq::AsPage(engine->GetFirstOpenPage());
        if (anchor != nullptr && anchor->GetHwnd() != nullptr && IsWindow(anchor->GetHwnd())) {
            rect = ClientOnScreen(anchor->GetHwnd());
            // Moves the top below the anchor's caption, so that positions count from its content.
            // The bottom stays: a client area 300 high with 17 caption rows leaves 283 rows to
            // centre in.
            rect.m_Top = static_cast<decltype(rect.m_Top)>(rect.m_Top + anchor->GetCaptionHeight());
            if ((placement & kAnchorOnPanel) != 0) {
                const zq::PageContentsBase* anchorContents = anchor->GetPageContents();
                // An anchor found by template has the template named in the definition, while one
                // reached by a fallback may have another, so the panel is then looked up in the
                // anchor's own template.
                const std::int32_t templateId = onAnchorTemplate || anchorContents == nullptr ? definition->m_AnchorTemplateId : anchorContents->GetTemplateId();
                ZQCTemplateLibrary* library = engine->GetTemplateLibrary();
                const ZQCPanelDefinition* panel = library != nullptr ? library->FindPanelDefinition(templateId, definition->m_AnchorPanelId, false) : nullptr;
                if (panel != nullptr) {
                    ZQCSize panelSize = panel->m_Size;
                    // A definition with a zero width or height does not tell the panel's extent,
                    // so the size of the panel as it stands on the anchor page is used instead.
                    if (panelSize.m_Width == 0 || panelSize.m_Height == 0) {
                        // Without such a panel the definition's size stays.
                        if (ZQCPanel* shown = anchor->FindPanel(definition->m_AnchorPanelId))
                            panelSize = ZQCSize(shown->GetRect().Width(), shown->GetRect().Height());
                    }
                    // The panel's place is relative to the content corner: with the corner at
                    // (100, 67), a panel at (10, 20) of 80 by 30 gives a rectangle from (110, 87)
                    // to (190, 117).
                    const int left = rect.m_Left + panel->m_Position.m_X;
                    const int top = rect.m_Top + panel->m_Position.m_Y;
                    rect = ZQCRect(left, top, left + panelSize.m_Width, top + panelSize.m_Height);
                }
            }
        }
    }
    if (definition->m_Centred || definition->m_HasInset) {
        if (definition->m_HasInset) {
            const ZQCRect& inset = definition->m_InsetRect;
            const int left = rect.m_Left;
            const int top = rect.m_Top;
            // All four inset values count from the top left corner; right and bottom are not
            // margins. With the left edge at 100, an inset from 10 to 210 gives 110 to 310, and
            // the page is then centred in those 200 columns.
            rect = ZQCRect(left + inset.m_Left, top + inset.m_Top, left + inset.m_Right, top + inset.m_Bottom);
        }
        // Halved with an arithmetic shift: a page larger than its anchor rounds towards minus
        // infinity.
        const std::int32_t x = (rect.Width() - size.m_Width) >> 1;
        // The caption is counted here because size does not yet hold it. A height of 300 with 150
        // rows of content and 17 of caption gives 133 >> 1 = 66; a height of 100 with 90 and 17
        // gives -7 >> 1 = -4.
        const std::int32_t y = (rect.Height() - (GetCaptionHeight() + size.m_Height)) >> 1;
        m_Contents->SetPosition(ZQCPoint(x, y));
        return;
    }
    const ZQCPoint remembered = GetDefaultPosition();
    if (remembered.m_X != 0 || remembered.m_Y != 0)
        m_Contents->SetPosition(remembered);
}

// Fires on_preopen before the base opens the page and on_open after it. Both carry the pop-up
// kind, and a page closed during any of the steps ends the method with false.
ZQCBool ZQCPopupPage::Open()
{
    // A handler of the opening events may close the page: it then opens no further.
    zq::DispatchScope dispatch;
    const auto kind = static_cast<std::int16_t>(zq::page::POPUP_PAGE.Get());
    FireEvent(zq::evt::on_preopen, kind);
    if (IsDead())
        return false;
    const ZQCBool opened = ZQCPage::Open();
    if (IsDead())
        return false;
    FireEvent(zq::evt::on_open, kind);
    return opened;
}

// Shifts the window origin up by the caption, so that logical row 0 falls on the first content
// row: with 17 caption rows, y 0 lands on device row 17. Code that draws the caption itself needs
// the unshifted ::GetDC.
HDC ZQCPopupPage::GetDC()
{
    HDC dc = ZQCPage::GetDC();
    if (dc != nullptr)
        OffsetWindowOrgEx(dc, 0, -GetCaptionHeight(), nullptr);
    return dc;
}

// One row fewer than m_CaptionSize and never negative: sizes 0 and 1 both give 0, and 18 gives 17.
// Placement, painting and hit testing share this figure, so they agree on where the content
// starts.
std::int32_t ZQCPopupPage::GetCaptionHeight()
{
    return m_CaptionSize < 1 ? 0 : m_CaptionSize - 1;
}

// Having nothing to draw counts as success; false means only that no device context could be had.
ZQCBool ZQCPopupPage::DrawFrame()
{
    // A caption of no rows has no band to draw: row 0 is content.
    if (!m_HasCaption || GetCaptionHeight() <= 0 || m_Hwnd == nullptr || !IsWindow(m_Hwnd))
        return true;
    HDC dc = ::GetDC(m_Hwnd);
    if (dc == nullptr)
        return false;
    ZQCEngine* engine = GetEngine();
    // A disabled window shows the inactive colour even while it is the engine's focus window.
    const bool active = engine != nullptr && engine->GetFocusWindow() == this && IsWindowEnabled(m_Hwnd);
    HBRUSH brush = CreateSolidBrush(active ? GetActiveCaptionColour() : GetInactiveCaptionColour());
    HGDIOBJ previous = SelectObject(dc, brush);
    RECT client {};
    GetClientRect(m_Hwnd, &client);
    // The band is exactly the caption's rows.
    const BOOL drawn = Rectangle(dc, m_CloseBoxSize - 1, 0, client.right - GetShadowWidth(), GetCaptionHeight());
    // The brush must be out of the device context before it is deleted, because GDI does not
    // delete an object that is still selected.
    SelectObject(dc, previous);
    DeleteObject(brush);
    // The close box goes on after the band because it covers the band's left end: with
    // m_CaptionSize 18 the band starts at column 17, while the box's frame reaches column 21.
    if (drawn)
        DrawCaption(dc, false);
    ::ReleaseDC(m_Hwnd, dc);
    return true;
}

void ZQCPopupPage::DrawCaption(HDC dc, ZQCBool pressed)
{
    const int h = GetCaptionHeight();
    if (h <= 0)
        return;
    // The close box keeps to the caption's rows: its frame's bottom line is the caption's last
    // row, and whatever a short caption's bar would draw below that is clipped away.
    const int saved = SaveDC(dc);
    RECT client {};
    GetClientRect(m_Hwnd, &client);
    IntersectClipRect(dc, 0, 0, client.right, h);
    // With h 17 the inside covers columns 1 to 20 and rows 1 to 15, as right and bottom are
    // exclusive. The frame lines lie one pixel outside it, the lowest on row 16, the caption's
    // last.
    const RECT box { 1, 1, h + 4, h - 1 };
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    FillOpaque(dc, RECT { box.left - 1, box.top - 1, box.right, box.top }, frame);
    FillOpaque(dc, RECT { box.left - 1, box.top - 1, box.left, box.bottom + 1 }, frame);
    FillOpaque(dc, RECT { box.right, box.top, box.right + 1, box.bottom }, frame);
    FillOpaque(dc, RECT { box.left, box.bottom, box.right, box.bottom + 1 }, frame);
    FillOpaque(dc, box, GetNearestColor(dc, RGB(192, 192, 192)));
    if (h > 4) {
        // Three fills make one raised bar. With h 17 the grey one spans rows 9 to 11; the black
        // one lies a pixel up and left of it, leaving a grey edge as its shadow; the white one is
        // a pixel smaller on each side, which leaves a single row.
        RECT bar { box.left + 3, box.top + (h - 1) / 2, box.right - 1, 0 };
        bar.bottom = bar.top + 3;
        FillOpaque(dc, bar, RGB(128, 128, 128));
        OffsetRect(&bar, -1, -1);
        FillOpaque(dc, bar, RGB(0, 0, 0));
        InflateRect(&bar, -1, -1);
        FillOpaque(dc, bar, RGB(255, 255, 255));
    }
    // Inverting comes after the other fills, so the whole inside including the bar changes while
    // the frame keeps its colour.
    if (pressed)
        InvertRect(dc, &box);
    // Also undoes the clipping, which would otherwise confine the caller's later drawing to the
    // caption rows.
    RestoreDC(dc, saved);
}

// Gives the shadow its see-through look: each strip chosen by the bits in which is built offscreen
// from the pages lying beneath, darkened through the engine's colour map and copied into place.
// Without a slate from the caller it draws straight to the window through one of its own.
ZQCBool ZQCPopupPage::PaintCaptionStrips(ZQCSlate* slate, int which)
{
    const std::int32_t shadow = GetShadowWidth();
    ZQCEngine* engine = GetEngine();
    if (shadow == 0 || (which & (kRightStrip | kBottomStrip)) == 0 || m_Hwnd == nullptr || !IsWindow(m_Hwnd))
        return true;
    if (engine == nullptr)
        return false;
    const std::uint16_t* map = engine->BuildCaptionColourMap();
    if (map == nullptr)
        return false;
    std::unique_ptr<ZQCWindowSlate> own;
    if (slate == nullptr) {
        own = zq::MakeNoThrow<ZQCWindowSlate>(m_Hwnd, 0, 0);
        if (own == nullptr)
            return false;
        slate = own.get();
    }
    RECT client {};
    GetClientRect(m_Hwnd, &client);
    const ZQCRect screen = ClientOnScreen(m_Hwnd);
    ZQCRect mainArea;
    if (HWND main = engine->GetMainWindow(); main != nullptr && IsWindow(main))
        mainArea = ClientOnScreen(main);
    // Beyond the main window's right or bottom edge there may be things that none of the engine's
    // pages can paint, so both strips then become plain grey instead of a darkened picture.
    const bool outside = screen.m_Right > mainArea.m_Right || screen.m_Bottom > mainArea.m_Bottom;
    const ZQCRect strips[2] = {
        ZQCRect(client.left, client.bottom - shadow, client.right, client.bottom),
        ZQCRect(client.right - shadow, client.top, client.right, client.bottom),
    };
    // Must keep the order of strips, since one index serves both arrays. The two strips overlap in
    // the bottom right corner.
    const int kinds[2] = { kBottomStrip, kRightStrip };
    for (int i = 0; i < 2; ++i) {
        if ((which & kinds[i]) == 0 || strips[i].IsEmpty())
            continue;
        const ZQCRect& strip = strips[i];
        ZQCOffscreenSlate image(strip.Width(), strip.Height());
        if (image.GetDC() == nullptr)
            continue;
        // What lies beneath: the open windows before this one that do not follow new pop-ups,
        // then the waiting ones, each the part under the strip in its own coordinates.
        auto paintBeneath = [&](ZQCPage& page) {
            HWND window = page.GetHwnd();
            if (window == nullptr || !IsWindow(window))
                return;
            // Takes the strip's corner by way of the screen into the other window's client
            // coordinates, so that the page paints exactly the part lying under the strip.
            POINT corner { strip.m_Left, strip.m_Top };
            ClientToScreen(m_Hwnd, &corner);
            ScreenToClient(window, &corner);
            const ZQCRect area(corner.x, corner.y, corner.x + strip.Width(), corner.y + strip.Height());
            // The origin is moved by its difference from the present one, so the shifts of pages
            // painted earlier do not add up. The caption is taken off because a page's content
            // coordinates start below it, while area counts from the client top.
            const ZQCPoint origin = image.GetOrigin();
            (void)image.OffsetOrigin(area.m_Left - origin.m_X, area.m_Top - page.GetCaptionHeight() - origin.m_Y);
            (void)page.PaintInto(&image, area, false);
        };
        ZQCPageList& pages = engine->GetOpenPages();
        // Goes from the lowest window upwards and stops at this page, so that higher pages paint
        // over lower ones and nothing above the shadow gets into it.
        for (zq::PageWindowBase* window = pages.First(); window != nullptr && window != this; window = pages.Next(window))
            if (!window->FollowsNewPopups())
                paintBeneath(*zq::AsPage(window));
        ZQCPendingPageList& pending = engine->GetPendingPages();
        for (zq::PageWindowBase* window = pending.First(); window != nullptr; window = pending.Next(window))
            if (window != this)
                paintBeneath(*zq::AsPage(window));
        // The pages left the origin in their own coordinates; it must return to 0, 0 before the
        // strip is filled or mapped as a whole.
        const ZQCPoint origin = image.GetOrigin();
        (void)image.OffsetOrigin(-origin.m_X, -origin.m_Y);
        const ZQCRect whole(0, 0, strip.Width(), strip.Height());
        if (outside) {
            image.FillRect(whole, ZQCColour(170, 170, 170));
            image.FrameRect(whole, ZQCColour(170, 170, 170));
        } else {
            (void)image.ApplyColourMap(whole, map);
        }
        // The slate stands below the caption: the strip goes to its client place.
        ZQCRect target = strip;
        target.Offset(slate->GetOrigin().m_X, slate->GetOrigin().m_Y);
        (void)slate->CopyFrom(&image, &whole, &target, false);
    }
    return true;
}

ZQCBool ZQCPopupPage::Paint(ZQCSlate* slate)
{
    // The open and the panels' paint may close the page: it then draws no more.
    zq::DispatchScope dispatch;
    // The first paint shows the page opened.
    const ZQCBool firstShowing = m_FirstShow;
    if (!OpenOnFirstShowing(Opening::AtOnce))
        return false;
    // A page closed while it opened has nothing left to paint, which is not reported as a failure.
    if (IsDead())
        return true;
    RECT update {};
    // Asked before the base paints, since painting can validate the window, and then no update
    // rectangle would be left to compare with the shadow strips.
    const bool hadUpdate = m_Hwnd != nullptr && GetUpdateRect(m_Hwnd, &update, FALSE);
    if (!ZQCPage::Paint(slate))
        return false;
    if (IsDead())
        return true;
    if (!DrawFrame())
        return false;
    const std::int32_t shadow = GetShadowWidth();
    // Only strips touched by the update are built again, as each one repaints the pages beneath.
    // With a client width of 204 and a shadow of 4, an update ending at column 150 leaves the
    // right strip alone.
    if (hadUpdate && shadow != 0 && m_Hwnd != nullptr) {
        RECT client {};
        GetClientRect(m_Hwnd, &client);
        const ZQCRect changed(update.left, update.top, update.right, update.bottom);
        int which = 0;
        if (changed.Intersects(ZQCRect(client.right - shadow, client.top, client.right, client.bottom)))
            which |= kRightStrip;
        if (changed.Intersects(ZQCRect(client.left, client.bottom - shadow, client.right, client.bottom)))
            which |= kBottomStrip;
        if (which != 0)
            (void)PaintCaptionStrips(nullptr, which);
    }
    // Brings the window to the top on its first showing only, so that later repaints do not change
    // the stacking order.
    if (firstShowing && !IsDead() && m_Hwnd != nullptr)
        SetWindowPos(m_Hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    return true;
}

// Expects screen coordinates. Answers 0 without a template or window, 1 for content, 2 for the
// caption, and 3 for the close box and also for the shadow of a page that closes when clicked off.
// The shadow is tested first, so it wins where it meets the caption's right end; on other pages it
// falls through to 2 or 1.
int ZQCPopupPage::HitTestFrame(POINT point)
{
    if (FindOwnTemplate() == nullptr || m_Hwnd == nullptr)
        return 0;
    RECT window {};
    GetWindowRect(m_Hwnd, &window);
    const std::int32_t shadow = GetShadowWidth();
    if (shadow > 0 && point.x <= window.right && point.y <= window.bottom && (point.x >= window.right - shadow || point.y >= window.bottom - shadow)
        && ClosesWhenClickedOff())
        return 3;
    const std::int32_t caption = GetCaptionHeight();
    // The caption is rows 0 to caption - 1; the row below it is content.
    if (m_HasCaption && caption > 0 && point.x >= window.left && point.y >= window.top && point.y < window.top + caption)
        return point.x < window.left + m_CloseBoxSize ? 3 : 2;
    return 1;
}

// Serves two cases: when the main window moved, this page keeps its place in it or follows it as
// its owner; otherwise this page itself moved and carries along the children that follow their
// owner. Both compare the owner's present place with the one remembered in m_OwnerRect.
ZQCBool ZQCPopupPage::Resize(HWND moved)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || m_Hwnd == nullptr || !IsWindow(m_Hwnd))
        return true;
    const ZQCTemplateDefinition* definition = FindOwnTemplate();
    const std::uint16_t placement = definition != nullptr ? definition->m_PlacementFlags : 0;
    HWND main = engine->GetMainWindow();
    // Moving windows sends messages that may close the page: it then moves nothing more.
    zq::DispatchScope dispatch;
    // The null test keeps a null argument from passing for the main window when the engine has
    // none.
    if (moved == main && moved != nullptr) {
        RECT window {};
        GetWindowRect(m_Hwnd, &window);
        bool keptInMain = false;
        if ((placement & kKeepInMainWindow) != 0 && m_Contents != nullptr) {
            const ZQCRect area = ClientOnScreen(main);
            const ZQCPoint position = m_Contents->GetPosition();
            SetWindowPos(m_Hwnd, nullptr, area.m_Left + position.m_X, area.m_Top + position.m_Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            keptInMain = true;
        }
        if (IsDead())
            return true;
        const bool ownedByMain = m_Owner != nullptr && !m_Owner->IsDead() && m_Owner->GetHwnd() == main;
        if (ownedByMain && (placement & kFollowOwner) != 0) {
            // The page moves as far as its owner did: if the remembered left edge was 100 and is
            // now 130, a page at 250 goes to 280. The page's own rectangle was read before any
            // move, so the distance is applied to its old place.
            const ZQCRect owner = ClientOnScreen(main);
            // The window moved once already when it keeps its place in the main window.
            if (!keptInMain)
                SetWindowPos(m_Hwnd, nullptr, window.left + owner.m_Left - m_OwnerRect.m_Left, window.top + owner.m_Top - m_OwnerRect.m_Top, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER);
            if (IsDead())
                return true;
            // Without this the next call would measure from the old place again and repeat the
            // distance already moved.
            m_OwnerRect = owner;
            InvalidateRect(m_Hwnd, nullptr, FALSE);
        }
        return true;
    }
    // This window moved: the children that follow it move with it, each found again after the
    // move of the one before.
    const ZQCRect corner = ClientOnScreen(m_Hwnd);
    bool haveDelta = false;
    int dx = 0;
    int dy = 0;
    // The count is read on each round because moving a child sends messages that may change the
    // list.
    for (std::int32_t index = 0;; ++index) {
        if (index >= m_ChildWindows.GetCount())
            break;
        auto* child = dynamic_cast<ZQCPopupPage*>(static_cast<ZQCPage*>(m_ChildWindows.GetAt(index)));
        if (child == nullptr || child->m_Hwnd == nullptr)
            continue;
        const ZQCTemplateDefinition* childTemplate = child->FindOwnTemplate();
        if (childTemplate == nullptr || (childTemplate->m_PlacementFlags & kFollowOwner) == 0)
            continue;
        // The distance is measured once, from the first child that follows, and used for the
        // others as well.
        if (!haveDelta) {
            dx = corner.m_Left - child->m_OwnerRect.m_Left;
            dy = corner.m_Top - child->m_OwnerRect.m_Top;
            haveDelta = true;
        }
        RECT childWindow {};
        GetWindowRect(child->m_Hwnd, &childWindow);
        // Stored before the move, because the messages it sends may lead back here, and a stale
        // place would add the same distance again.
        child->m_OwnerRect = corner;
        SetWindowPos(child->m_Hwnd, nullptr, childWindow.left + dx, childWindow.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (IsDead())
            return true;
    }
    // This page's own move also changes where it stands relative to its owner, so the owner's
    // present place is recorded as the start for the next distance.
    if (m_Owner != nullptr && !m_Owner->IsDead() && m_Owner->GetHwnd() != main && m_Owner->GetHwnd() != nullptr)
        m_OwnerRect = ClientOnScreen(m_Owner->GetHwnd());
    // The shadow holds a picture of what lay beneath it at the old place, so it must be built
    // again after the move.
    if (GetShadowWidth() != 0)
        (void)PaintCaptionStrips(nullptr, kRightStrip | kBottomStrip);
    if (IsDead())
        return true;
    if (ZQCPage* focus = zq::AsPage(engine->GetFocusWindow()); focus != nullptr && focus->GetHwnd() != nullptr)
        SetFocus(focus->GetHwnd());
    return true;
}

// Gives the page a new window under another parent, because CreateWindowFor fixes the parent when
// the window is made. If making it fails, the old window stays in use, though the new owner is
// already set.
ZQCBool ZQCPopupPage::Reparent(ZQCPage* owner)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    SetOwner(owner);
    // The state is remembered so that transitions come back on only if they were on before; the
    // replacement window should not play the opening effect.
    const bool wereOff = static_cast<bool>(engine->AreTransitionsOff());
    engine->SetTransitionsOff();
    // Making the window sends messages that may close the page: the window made then goes again.
    zq::DispatchScope dispatch;
    HWND made = CreateWindowFor(owner);
    if (!wereOff)
        engine->SetTransitionsOn();
    if (IsDead()) {
        if (made != nullptr && IsWindow(made))
            DestroyWindow(made);
        return false;
    }
    if (made == nullptr)
        return false;
    HWND old = m_Hwnd;
    // m_Hwnd changes over before the old window is destroyed, so the messages of its end find the
    // page already at its new window.
    m_Hwnd = made;
    RECT place {};
    // CreateWindowFor placed the new window by the template's rules; this puts it where the old
    // one stood, which may differ if it has been moved since.
    if (old != nullptr && IsWindow(old) && GetWindowRect(old, &place))
        MoveWindow(made, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    ShowWindow(made, SW_SHOW);
    // The old window no longer names the page; its end tells nobody that a page closed.
    if (old != nullptr && IsWindow(old)) {
        // An on_close that was already blocked must stay blocked, so it is allowed again only if
        // this method suppressed it.
        const bool wasBlocked = static_cast<bool>(IsEventBlocked(zq::evt::on_close));
        SuppressEvent(zq::evt::on_close.Get());
        DestroyWindow(old);
        if (!wasBlocked)
            AllowEvent(zq::evt::on_close.Get());
    }
    return true;
}

// Retiring has to happen in this destructor: once the base's runs, a virtual call no longer
// reaches this class's OnRetire.
ZQCPopupPage::~ZQCPopupPage()
{
    Retire();
}

// Closes the child pages first, then frees the owner and hands it the focus, then ends the window,
// and runs the base's part last, since the earlier steps still read m_Contents and m_Owner.
void ZQCPopupPage::OnRetire()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr) {
        if (m_Hwnd != nullptr && IsWindow(m_Hwnd))
            DestroyWindow(m_Hwnd);
        ZQCPage::OnRetire();
        return;
    }
    CloseChildPagesOfKindChild(true);
    if (m_Contents != nullptr) {
        if (ZQCPanel* first = m_Contents->GetPanels().First()) {
            // The closing state may already be set by an outer close; it is ended here only if it
            // was begun here, so the outer one keeps it.
            const bool wasClosing = static_cast<bool>(engine->IsClosingPages());
            engine->BeginClosingPages();
            ZQCBool closed;
            (void)first->CloseChildPages(closed, true);
            if (!wasClosing)
                engine->EndClosingPages();
        }
    }
    ZQCPage* owner = m_Owner != nullptr && engine->ContainsPage(m_Owner) ? m_Owner : nullptr;
    if (owner != nullptr) {
        if (m_RaisedOwnerBusy)
            owner->ReleaseBusy();
        if (TakesFocus()) {
            engine->SetFocusWindow(owner);
            if (owner->GetHwnd() != nullptr)
                SetFocus(owner->GetHwnd());
        }
    }
    HWND window = m_Hwnd;
    // Cleared before the window ends, so that messages sent by the closing effect or by
    // DestroyWindow no longer find it through the page.
    m_Hwnd = nullptr;
    if (window != nullptr && IsWindow(window)) {
        ZQCTemplateLibrary* library = engine->GetTemplateLibrary();
        // While pages are being closed together, the library can ask for pop-ups to go at once;
        // the closer and its effect are then passed over.
        const bool quick = engine->IsClosingPages() && library != nullptr && library->GetDestroyPopups();
        const zq::PopupWindowCloser close = zq::Kinds().GetPopupCloser();
        // A closer that returns true has dealt with the window. After a false one the window is
        // tested again, because it may have gone during the attempt.
        if (quick || close == nullptr || !close(window, m_Contents != nullptr ? m_Contents->GetOpenEffect() : 0, m_EffectOrigin))
            if (IsWindow(window))
                DestroyWindow(window);
    }
    // The owner is looked at again: the closing effect's loop may have closed it.
    if (m_Owner != nullptr && engine->ContainsPage(m_Owner))
        engine->SetCurrentPage(m_Owner);
    ZQCPage::OnRetire();
}
