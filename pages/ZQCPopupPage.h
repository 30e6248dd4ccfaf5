// The pop-up page window: a top-level pop-up of its own, placed by its template over its owner or
// the main window, opened and closed with an effect, with an optional caption and close box it
// draws itself and a drop shadow painted from the windows beneath.
#pragma once

#include "pages/ZQCPage.h"

class ZQCTemplateDefinition;

// The page window of the pop-up and palette kinds, and the base of the other pop-up kinds.
// Client y 0 of its DC and slates is the first row below the caption.
class ZQCPopupPage : public ZQCPage {
public:
    // The window bit that makes a window a top-level pop-up.
    static constexpr DWORD kPopupStyle = 0x80000000u;
    // Placement flags of the template.
    static constexpr std::uint16_t kAnchorOnTemplate = 0x0001;
    static constexpr std::uint16_t kAnchorOnOwner = 0x0002;
    static constexpr std::uint16_t kAnchorOnPanel = 0x0100;
    static constexpr std::uint16_t kFollowOwner = 0x1000;
    static constexpr std::uint16_t kKeepInMainWindow = 0x2000;
    // The shadow strips PaintCaptionStrips paints.
    static constexpr int kRightStrip = 1;
    static constexpr int kBottomStrip = 2;

    ZQCPopupPage() = default;
    // Closes the child pages and those over the first panel, lowers the owner's busy count when
    // Create raised it, hands the focus back, closes the window with its effect and makes the
    // owner current while it is still open.
    ~ZQCPopupPage() override;
    void OnRetire() override;

    // Stores the contents and copies the template's window flags.
    ZQCBool Attach(zq::PageContentsBase* contents) override;
    // Loads the panels, makes the window with its open effect over the engine's current page,
    // takes over the windows waiting for a new pop-up, takes the focus and shows the window.
    // False when the panels fail or no window is made.
    ZQCBool Create() override;
    // on_preopen and on_open with the POPUP_PAGE kind around the panels' open.
    ZQCBool Open() override;
    ZQCBool TakesFocus() override { return !m_NoFocus; }
    // The window's DC with its origin moved up by the caption height.
    HDC GetDC() override;
    // The caption's rows: the template's caption height less one, 0 without a caption.
    std::int32_t GetCaptionHeight() override;
    // The caption band in the active or inactive colour, and the close box. True without a caption.
    ZQCBool DrawFrame() override;
    // The owner window (or the main window) moved, or this window moved.
    ZQCBool Resize(HWND window) override;
    // 1 client area, 2 caption, 3 close box (or the shadow of a window that closes when clicked
    // off); 0 without a template.
    int HitTestFrame(POINT screenPoint) override;
    // The panels, the caption and the shadow strips the update region meets; the first paint posts
    // the engine's start-up message and raises the window.
    ZQCBool Paint(ZQCSlate* slate) override;
    // The window's screen rectangle, and maybe the page position, from the template's placement.
    void ComputeWindowRect(const ZQCSize& size, ZQCRect& rect) override;

    // Does nothing in every kind; called before the window is made.
    virtual void AdjustWindowRect(ZQCRect& rect, ZQCPoint& position, ZQCSize& size);
    virtual COLORREF GetActiveCaptionColour();
    virtual COLORREF GetInactiveCaptionColour();
    // The engine's remembered pop-up position, (0, 0) for none.
    virtual ZQCPoint GetDefaultPosition();

    // Makes the window for the owner with the open effect; null when none is made.
    HWND CreateWindowFor(ZQCPage* owner);
    // Re-creates the window under the new owner at the old window's place, with no effect; the
    // old window goes without an on_close. False when no window is made.
    ZQCBool Reparent(ZQCPage* owner) override;
    // Draws the close box on the DC within the caption's rows, inverted when pressed; nothing for a
    // caption of no rows.
    void DrawCaption(HDC dc, ZQCBool pressed);
    // Repaints the right strip (1), the bottom strip (2) or both (3) from the windows beneath,
    // darkened, or grey where the window reaches past the main window. False without the shadow
    // colour map.
    ZQCBool PaintCaptionStrips(ZQCSlate* slate, int which);

    const ZQCPoint& GetEffectOrigin() const { return m_EffectOrigin; }
    std::int32_t GetCaptionSize() const { return m_CaptionSize; }
    std::int32_t GetCloseBoxSize() const { return m_CloseBoxSize; }
    // The template's shadow width, 0 when negative or without a template.
    std::int32_t GetShadowWidth();

protected:
    ZQCTemplateDefinition* FindOwnTemplate();

    ZQCBool m_NoFocus;
    ZQCPoint m_EffectOrigin;
    DWORD m_WindowStyle { kPopupStyle };
    std::int32_t m_CaptionSize { 0 };
    std::int32_t m_CloseBoxSize { 12 };
    // Set once Create has raised the owner's busy count, so that only then it is lowered.
    ZQCBool m_RaisedOwnerBusy;
};

namespace zq {

// A pop-up page's window with no effect: the window maker's, or, without one, a window of the main
// window's own class. Null on failure.
HWND OpenPlainPopupWindow(const ZQCStringRef& name, int x, int y, int width, int height, HWND parent, DWORD style);

}
