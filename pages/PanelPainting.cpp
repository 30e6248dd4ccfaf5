// A panel's painting: its DC and slate in content coordinates, the paint of an update rectangle
// through an off-screen image of exactly that size, the background fill, and the drawing of the
// page windows beneath a panel that shows through.
#include "engine/DeferredFrees.h"
#include "engine/ZQCCaret.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCSlate.h"
#include "pages/PageTransitions.h"
#include "pages/PagesState.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "engine/ZQCTemplateLibrary.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <memory>

namespace {

// The message that shows its one argument as its whole text.

// Gives back a slate the paint borrowed from the panel's window, through the panel; a panel that
// closed meanwhile is still whole while the paint's dispatch lasts.
class BorrowedSlate {
public:
    BorrowedSlate(ZQCPanel& panel, ZQCSlate* slate, HPALETTE previous)
        : m_Panel(panel), m_Slate(slate), m_Previous(previous)
    {
    }
    ~BorrowedSlate()
    {
        if (m_Slate == nullptr)
            return;
        m_Slate->SetPalette(m_Previous, true);
        (void)m_Panel.ReleaseSlate(m_Slate);
    }
    BorrowedSlate(const BorrowedSlate&) = delete;
    BorrowedSlate& operator=(const BorrowedSlate&) = delete;

private:
    ZQCPanel& m_Panel;
    ZQCSlate* m_Slate;
    HPALETTE m_Previous;
};

// Hides the engine's caret for a paint that covers it and shows it again when the paint ends,
// whichever way the paint returns.
class CaretHiddenForPaint {
public:
    CaretHiddenForPaint(ZQCPanel& panel, const ZQCRect* update)
    {
        ZQCEngine* engine = GetEngine();
        ZQCPage* page = panel.GetWindow();
        m_Caret = engine != nullptr ? engine->GetCaret() : nullptr;
        if (m_Caret == nullptr || page == nullptr || page->GetHwnd() == nullptr)
            return;
        // The caret compares window client coordinates.
        ZQCRect area;
        if (update != nullptr) {
            area = *update;
            const ZQCRect place = panel.GetRect();
            const ZQCSize scroll = panel.GetScrollPosition();
            area.Offset(place.m_Left - scroll.m_Width, place.m_Top - scroll.m_Height + page->GetCaptionHeight());
        }
        m_Hid = static_cast<bool>(m_Caret->HideForPaint(page->GetHwnd(), update != nullptr ? &area : nullptr));
    }
    ~CaretHiddenForPaint()
    {
        if (m_Hid && m_Caret != nullptr)
            m_Caret->RestoreAfterPaint();
    }
    CaretHiddenForPaint(const CaretHiddenForPaint&) = delete;
    CaretHiddenForPaint& operator=(const CaretHiddenForPaint&) = delete;

private:
    ZQCCaret* m_Caret { nullptr };
    bool m_Hid { false };
};

}

HDC ZQCPanel::GetDC()
{
    if (m_PageWindow == nullptr || m_Closing)
        return nullptr;
    HDC dc = m_PageWindow->GetDC();
    if (dc == nullptr)
        return nullptr;
    POINT previous {};
    GetWindowOrgEx(dc, &previous);
    OffsetWindowOrgEx(dc, m_ScrollPosition.m_Width - m_Rect.m_Left, m_ScrollPosition.m_Height - m_Rect.m_Top, nullptr);
    // The clip takes device coordinates: the panel's rectangle as the window draws it.
    HRGN clip = CreateRectRgn(m_Rect.m_Left - previous.x, m_Rect.m_Top - previous.y, m_Rect.m_Right - previous.x, m_Rect.m_Bottom - previous.y);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    return dc;
}

ZQCBool ZQCPanel::ReleaseDC(HDC dc)
{
    return m_PageWindow != nullptr && m_PageWindow->ReleaseDC(dc);
}

ZQCSlate* ZQCPanel::CreateSlate()
{
    if (m_PageWindow == nullptr || m_Closing)
        return nullptr;
    ZQCSlate* slate = m_PageWindow->CreateSlate();
    if (slate == nullptr)
        return nullptr;
    (void)slate->OffsetOrigin(-m_Rect.m_Left, -m_Rect.m_Top);
    (void)slate->OffsetOrigin(m_ScrollPosition.m_Width, m_ScrollPosition.m_Height);
    return slate;
}

ZQCBool ZQCPanel::ReleaseSlate(ZQCSlate* slate)
{
    if (m_PageWindow != nullptr)
        return m_PageWindow->ReleaseSlate(slate);
    // The window that lent the slate has gone; the slate goes here.
    const std::unique_ptr<ZQCSlate> returned(slate);
    return true;
}

ZQCBool ZQCPanel::Paint(ZQCSlate* slate, const ZQCRect* update, ZQCBool offscreen)
{
    if (ForceScreenPaint() != 0)
        offscreen = false;
    const CaretHiddenForPaint caretHidden(*this, update);
    const ZQCRect visible = VisibleArea();
    ZQCRect rect = update != nullptr ? *update : visible;
    rect.Intersect(visible);
    if (rect.IsEmpty())
        return true;

    // An object's paint or a box shown meanwhile may close the page: the panel stays whole until
    // the paint returns, and paints no further once it is dead.
    zq::DispatchScope dispatch;
    if (slate != nullptr) {
        PaintThrough(slate, rect, offscreen, SlateOwner::Caller);
        return true;
    }
    ZQCSlate* borrowed = CreateSlate();
    if (borrowed == nullptr)
        return true;
    {
        const BorrowedSlate giveBack(*this, borrowed, borrowed->SetPalette(::GetCurrentPalette(), true));
        PaintThrough(borrowed, rect, offscreen, SlateOwner::Panel);
    }
    // What was drawn straight onto the window lies beneath the page's later panels.
    return IsDead() || PaintLaterPanelsOver(rect);
}

ZQCBool ZQCPanel::PaintLaterPanelsOver(const ZQCRect& area)
{
    if (m_PageWindow == nullptr || m_PageWindow->IsDead() || m_Closing)
        return true;
    ZQCRect client = area;
    client.Intersect(VisibleArea());
    if (client.IsEmpty())
        return true;
    client.Offset(m_Rect.m_Left - m_ScrollPosition.m_Width, m_Rect.m_Top - m_ScrollPosition.m_Height + m_PageWindow->GetCaptionHeight());
    return m_PageWindow->PaintPanelsAbove(*this, client);
}

ZQCBool ZQCPanel::PaintLaterPanelsInto(ZQCSlate* slate, const ZQCRect& area)
{
    if (slate == nullptr || m_PageWindow == nullptr || m_PageWindow->IsDead() || m_Closing)
        return true;
    ZQCRect part = area;
    part.Intersect(VisibleArea());
    if (part.IsEmpty())
        return true;
    return m_PageWindow->PaintPanelsAboveInto(*this, *slate, part);
}

void ZQCPanel::PaintThrough(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen, SlateOwner owner)
{
    ZQCEngine* engine = GetEngine();
    // A paint that arrives while a transition of this panel plays only copies its working image.
    if (m_TransitionRunning) {
        if (m_TransitionImage != nullptr)
            (void)slate->CopyFrom(m_TransitionImage, &rect, &rect, false);
        return;
    }

    std::int32_t code = m_Transition;
    if (m_PreviousPanel != nullptr)
        m_PreviousPanel->SetPageContents(m_PageContents);
    else if (code >= 6 && code <= 9)
        code = 0;

    ZQCSlate* target = slate;
    // The loan of the pages' kept image ends after the slate over it.
    zq::PanelPaintImage::Loan loan;
    std::unique_ptr<ZQCOffscreenSlate> image;
    const bool effectsOn = engine == nullptr || !engine->AreTransitionsOff();
    if (offscreen) {
        const int width = rect.Width();
        const int height = rect.Height();
        // A slide's image holds the outgoing panel's picture beside or above the new one.
        const bool slide = effectsOn && m_TransitionArmed && zq::IsSlideCode(code);
        const bool vertical = code == zq::transition::SlideUp || code == zq::transition::SlideDown;
        if (slide) {
            image = zq::MakeNoThrow<ZQCOffscreenSlate>(slate, vertical ? width : 2 * width, vertical ? 2 * height : height);
            if (image == nullptr || image->GetBitmap().m_Bitmap == nullptr || image->GetDC() == nullptr) {
                image.reset();
                ErrorBoxOk(zq::msg::kText, "Cannot Create Slate!");
                if (IsDead())
                    return;
            }
        }
        // A paint that plays no effect composes in the image the pages keep; an effect reads its
        // image as a section of the paint's own size.
        if (image == nullptr && (!(m_TransitionArmed && effectsOn) || code == zq::transition::Copy))
            image = zq::PagesFloor().panelPaintImage.Lend(width, height, loan);
        if (image == nullptr)
            image = zq::MakeNoThrow<ZQCOffscreenSlate>(slate, width, height);
        if (image != nullptr && image->GetBitmap().m_Bitmap != nullptr && image->GetDC() != nullptr) {
            // Content coordinates land in the image with rect's top-left at its first pixel.
            (void)image->OffsetOrigin(rect.m_Left, rect.m_Top);
            const ZQCRect logical = image->GetLogicalRectCopy();
            const bool doubled = logical.Width() > width || logical.Height() > height;
            if (doubled) {
                // The old picture goes where the slide starts: first for 8 and 6, second for 9 and 7.
                const bool oldFirst = code == zq::transition::SlideLeft || code == zq::transition::SlideUp;
                const int dx = vertical ? 0 : width;
                const int dy = vertical ? height : 0;
                if (!oldFirst)
                    (void)image->OffsetOrigin(-dx, -dy);
                (void)m_PreviousPanel->Paint(image.get(), &rect, false);
                if (IsDead())
                    return;
                image->SetLogicalRect(logical.m_Left, logical.m_Top, logical.m_Right, logical.m_Bottom);
                if (oldFirst)
                    (void)image->OffsetOrigin(-dx, -dy);
            }
            target = image.get();
        } else {
            // Without an image of the rectangle the paint goes straight onto the slate.
            offscreen = false;
        }
    }
    if (!offscreen && owner == SlateOwner::Panel)
        (void)slate->SetClipRect(rect);

    (void)PaintBackground(target, rect, offscreen);
    // A paint may remove objects or reorder the list; the rest still paint, each once.
    const ZQCDisplayObjectList::Snapshot objects(m_Objects);
    for (std::int32_t i = 0; i < objects.GetCount(); ++i) {
        ZQCDisplayObject* object = objects.At(i);
        if (object == nullptr)
            continue;
        ZQCRect part = object->GetRect();
        if (!part.Intersects(rect))
            continue;
        part.Intersect(rect);
        (void)object->Paint(target, part);
        if (IsDead())
            return;
    }
    (void)PaintOverlay(target, rect);
    if (IsDead())
        return;

    if (offscreen) {
        // The image is anchored at rect's top-left again, where the transition reads it.
        const ZQCRect logical = image->GetLogicalRectCopy();
        image->SetLogicalRect(rect.m_Left, rect.m_Top, rect.m_Left + logical.Width(), rect.m_Top + logical.Height());
        (void)PlayTransition(slate, rect, image.get(), m_TransitionArmed && effectsOn ? code : 0, 0);
        if (!IsDead())
            m_TransitionArmed = false;
    }
}

ZQCBool ZQCPanel::PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool)
{
    const ZQCPanelDefinition* definition = FindDefinition(false);
    if (definition == nullptr || slate == nullptr || slate->GetDC() == nullptr)
        return true;
    const ZQCColour& colour = definition->m_Colour;
    HBRUSH brush = CreateSolidBrush(PALETTERGB(colour.m_Red, colour.m_Green, colour.m_Blue));
    if (brush == nullptr)
        return false;
    ZQCRect device = rect;
    const ZQCPoint origin = slate->GetOrigin();
    device.Offset(-origin.m_X, -origin.m_Y);
    RECT area {};
    device.GetRECT(area);
    FillRect(slate->GetDC(), &area, brush);
    DeleteObject(brush);
    return true;
}

ZQCBool ZQCPanel::PaintOverlay(ZQCSlate*, const ZQCRect&)
{
    return true;
}

ZQCBool ZQCPanel::PaintOverlappingWindows(ZQCSlate* slate, const ZQCRect& rect)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || slate == nullptr || m_PageWindow == nullptr || m_PageWindow->GetHwnd() == nullptr)
        return true;
    ZQCPage* own = m_PageWindow;
    const ZQCRect saved = slate->GetLogicalRectCopy();
    // Content coordinates to the window's client coordinates: a pop-up's panels stand below its
    // caption.
    const int dx = m_Rect.m_Left - m_ScrollPosition.m_Width;
    const int dy = m_Rect.m_Top - m_ScrollPosition.m_Height + own->GetCaptionHeight();
    ZQCRect area = rect;
    area.Offset(dx, dy);
    ZQCRect bounds = saved;
    bounds.Offset(dx, dy);
    area.ClientToScreen(own->GetHwnd());
    bounds.ClientToScreen(own->GetHwnd());

    // A window beneath may close this one as it paints; both stay whole until the paint returns.
    zq::DispatchScope dispatch;
    ZQCPageList& pages = engine->GetOpenPages();
    zq::PageWindowBase* window = pages.First();
    while (window != nullptr && window != own) {
        ZQCPage* beneath = zq::AsPage(window);
        if (beneath->GetHwnd() != nullptr) {
            ZQCRect into = area;
            ZQCRect logical = bounds;
            into.ScreenToClient(beneath->GetHwnd());
            logical.ScreenToClient(beneath->GetHwnd());
            // PaintInto takes the window's caption off the rectangle, so that it stands in the
            // coordinates of the window's panels; the slate's rectangle goes the same way.
            logical.Offset(0, -beneath->GetCaptionHeight());
            slate->SetLogicalRect(logical.m_Left, logical.m_Top, logical.m_Right, logical.m_Bottom);
            (void)beneath->PaintInto(slate, into, false);
            if (IsDead() || own->IsDead())
                return true;
        }
        if (own->FollowsNewPopups()) {
            // The window on the own window's owner chain whose owner is the one just drawn.
            ZQCPage* next = own;
            for (ZQCPage* step = own; step != nullptr; step = step->GetOwner()) {
                if (step->GetOwner() == beneath) {
                    next = step;
                    break;
                }
            }
            window = next;
        } else {
            // A window closed while it painted is in the list no more: the walk ends there.
            window = pages.Next(window);
        }
    }
    slate->SetLogicalRect(saved.m_Left, saved.m_Top, saved.m_Right, saved.m_Bottom);
    return true;
}
