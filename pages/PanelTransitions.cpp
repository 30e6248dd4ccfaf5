// The copy of a panel's finished image onto its window through a page transition: wipes, slides
// paced on the clock, the zoom, the close-in over white, the push and the unroll, the palette
// fades, the centre reveal and the pixel dissolve. Each effect draws in steps and the final copy
// always leaves the whole new picture on the window.
#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/SystemHelpers.h"
#include "graphics/DrawBackend.h"
#include "graphics/Palettes.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCSlate.h"
#include "pages/PageTransitions.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

namespace code = zq::transition;

constexpr int kWipeStrips = 64;
constexpr int kPushStrips = 16;
constexpr int kZoomSteps = 11;
constexpr int kZoomTotal = 78;
constexpr int kCloseInSteps = 24;
constexpr int kCloseInTotal = 300;
constexpr int kRevealStep = 10;
constexpr DWORD kUnrollPauseMs = 6;
constexpr int kFadeSpeed = 5;
constexpr int kFirstAnimated = 10;
constexpr int kAnimatedCount = 236;
constexpr int kDissolveBatches = 10;

// Copies the same rectangle of the image onto the slate, clipped to the area.
void CopyPart(ZQCSlate* slate, ZQCSlate* image, ZQCRect part, const ZQCRect& area)
{
    part.Intersect(area);
    if (!part.IsEmpty())
        (void)slate->CopyFrom(image, &part, &part, false);
}

// The clock once a timed effect of the duration over extent pixels has a whole pixel more to
// show than at last: it sleeps until duration / extent ms, rounded up, have passed since last.
DWORD WaitForNextPixel(DWORD last, std::int32_t duration, int extent)
{
    const std::uint64_t perPixel = (static_cast<std::uint64_t>(duration) + static_cast<std::uint64_t>(extent) - 1) / static_cast<std::uint64_t>(extent);
    return WaitUntilElapsed(last, static_cast<DWORD>(perPixel));
}

// Where the old and the new picture of a slide lie in its image, as offsets from rect's top-left.
struct SlideLayout {
    bool vertical;
    int oldOffset;
    int newOffset;
};

SlideLayout LayoutOf(std::int32_t slide, int width, int height)
{
    switch (slide) {
    case code::SlideLeft:
        return { false, 0, width };
    case code::SlideRight:
        return { false, width, 0 };
    case code::SlideUp:
        return { true, 0, height };
    default:
        return { true, height, 0 };
    }
}

// Whether the image holds the two pictures a slide of rect needs.
bool HoldsBothPictures(ZQCSlate* image, const ZQCRect& rect, bool vertical)
{
    const ZQCRect logical = image->GetLogicalRectCopy();
    return vertical ? logical.Width() >= rect.Width() && logical.Height() >= 2 * rect.Height()
                    : logical.Width() >= 2 * rect.Width() && logical.Height() >= rect.Height();
}

}

ZQCBool ZQCPanel::PlayTransition(ZQCSlate* slate, const ZQCRect& rect, ZQCSlate* image, std::int32_t effect, std::int32_t duration)
{
    if (slate == nullptr || image == nullptr)
        return false;
    ZQCRect area = rect;
    area.Intersect(slate->GetLogicalRectCopy());
    const int width = area.Width();
    const int height = area.Height();
    if (duration < 0)
        duration = 1;
    ZQCEngine* engine = GetEngine();
    // A step dispatched meanwhile may close the page: the panel stays whole until the effect
    // returns, and the effect ends at once when the panel is dead.
    zq::DispatchScope dispatch;
    // Where the final copy reads the new picture: a slide's new half, rect itself otherwise.
    ZQCRect source = area;
    bool slideReady = false;
    if (zq::IsSlideCode(effect)) {
        const SlideLayout layout = LayoutOf(effect, rect.Width(), rect.Height());
        slideReady = HoldsBothPictures(image, rect, layout.vertical);
        if (slideReady)
            source.Offset(layout.vertical ? 0 : layout.newOffset, layout.vertical ? layout.newOffset : 0);
    }
    const bool effectsOn = engine == nullptr || !engine->AreTransitionsOff();
    // The effect's steps; a return inside ends the effect early, after which the panel may be gone.
    const auto play = [&] {
        const DWORD started = timeGetTime();
        switch (effect) {
        case code::Zoom:
        case code::CloseIn: {
            DispatchPendingStepMessages();
            if (IsDead())
                return;
            const int halfWidth = width / 2;
            const int halfHeight = height / 2;
            if (effect == code::CloseIn) {
                // The bands are filled through the slate's clip, as its primitives are.
                const ZQCClipSaver clip(slate);
                HDC dc = slate->GetDC();
                const ZQCRect device = slate->ToDevice(area);
                const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
                int remaining = kCloseInTotal;
                for (int k = kCloseInSteps; k >= 1; --k) {
                    remaining -= k;
                    const int dx = halfWidth - halfWidth * remaining / kCloseInTotal;
                    const int dy = halfHeight - halfHeight * remaining / kCloseInTotal;
                    const RECT bands[4] {
                        { device.m_Left, device.m_Top, device.m_Right, device.m_Top + dy },
                        { device.m_Left, device.m_Top, device.m_Left + dx, device.m_Bottom },
                        { device.m_Left + dx, device.m_Bottom - dy, device.m_Right, device.m_Bottom },
                        { device.m_Right - dx, device.m_Top, device.m_Right, device.m_Bottom },
                    };
                    for (const RECT& band : bands)
                        ::FillRect(dc, &band, white);
                    BusyWait(1);
                }
                // Odd sides leave the centre pixel between the bands: the area ends all white.
                RECT all {};
                device.GetRECT(all);
                ::FillRect(dc, &all, white);
            }
            int grown = 0;
            for (int k = 1; k <= kZoomSteps; ++k) {
                grown += k;
                const int dx = halfWidth - halfWidth * grown / kZoomTotal;
                const int dy = halfHeight - halfHeight * grown / kZoomTotal;
                CopyPart(slate, image, ZQCRect(area.m_Left + dx, area.m_Top + dy, area.m_Right - dx, area.m_Bottom - dy), area);
            }
            break;
        }
        case code::WipeUp:
        case code::WipeDown:
        case code::WipeLeft:
        case code::WipeRight: {
            const bool vertical = effect == code::WipeUp || effect == code::WipeDown;
            const int strip = SlideStepCount(width, height, kWipeStrips, vertical);
            const int extent = vertical ? height : width;
            for (int done = 0; done < extent; done += strip) {
                const int from = done;
                const int to = std::min(done + strip, extent);
                ZQCRect part = area;
                switch (effect) {
                case code::WipeUp:
                    part.m_Top = area.m_Bottom - to;
                    part.m_Bottom = area.m_Bottom - from;
                    break;
                case code::WipeDown:
                    part.m_Top = area.m_Top + from;
                    part.m_Bottom = area.m_Top + to;
                    break;
                case code::WipeLeft:
                    part.m_Left = area.m_Right - to;
                    part.m_Right = area.m_Right - from;
                    break;
                default:
                    part.m_Left = area.m_Left + from;
                    part.m_Right = area.m_Left + to;
                    break;
                }
                CopyPart(slate, image, part, area);
                BusyWait(1);
            }
            break;
        }
        case code::SlideUp:
        case code::SlideDown:
        case code::SlideLeft:
        case code::SlideRight: {
            const SlideLayout layout = LayoutOf(effect, rect.Width(), rect.Height());
            const int distance = layout.vertical ? rect.Height() : rect.Width();
            const std::uint32_t length = duration != 0 ? static_cast<std::uint32_t>(duration) : zq::kDefaultSlideMs;
            std::uint32_t rate = engine != nullptr ? engine->GetSlideRate() : zq::kFirstSlideRate;
            const int step = SlideStepSize(width, height, static_cast<std::uint32_t>(duration), rate, layout.vertical);
            const int direction = layout.newOffset > layout.oldOffset ? 1 : -1;
            const auto showAt = [&](int covered) {
                const int offset = layout.oldOffset + direction * covered;
                ZQCRect from = area;
                from.Offset(layout.vertical ? 0 : offset, layout.vertical ? offset : 0);
                (void)slate->CopyFrom(image, &from, &area, false);
            };
            DispatchPendingStepMessages();
            if (IsDead())
                return;
            showAt(0);
            DispatchPendingStepMessages();
            if (IsDead())
                return;
            const DWORD start = timeGetTime();
            DWORD stepStart = start;
            std::uint64_t total = 0;
            std::uint32_t steps = 0;
            int covered = 0;
            while (covered < distance) {
                // A step never falls behind the clock: the slide ends when its time is up.
                const std::uint64_t due = static_cast<std::uint64_t>(distance) * (stepStart - start) / length;
                covered = static_cast<int>(std::min<std::uint64_t>(distance, std::max<std::uint64_t>(covered + step, due)));
                showAt(covered);
                const DWORD drawn = timeGetTime();
                total += drawn - stepStart;
                rate = MeasuredSlideRate(total, ++steps, static_cast<std::int64_t>(width) * height, rate);
                stepStart = covered < distance
                    ? WaitUntilElapsed(start, static_cast<DWORD>(static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(covered) / distance))
                    : drawn;
            }
            if (engine != nullptr)
                engine->SetSlideRate(rate);
            DispatchPendingStepMessages();
            if (IsDead())
                return;
            break;
        }
        case code::Dissolve:
        case code::DissolveToo:
            DissolveReveal(slate, image, rect);
            if (IsDead())
                return;
            break;
        case code::PushUp: {
            ZQCRect moving = area;
            int strip = duration == 0 ? SlideStepCount(width, height, kPushStrips, true) : 1;
            DWORD last = started;
            for (int done = 0; done <= height;) {
                ZQCRect uncovered;
                if (moving.Height() > 0 && strip > 0 && slate->Scroll(0, -strip, moving, &uncovered))
                    CopyPart(slate, image, uncovered, area);
                const int moved = std::min(strip, height - done);
                moving.m_Bottom = static_cast<std::int16_t>(std::max<int>(moving.m_Top, moving.m_Bottom - moved));
                done += strip;
                if (duration == 0) {
                    BusyWait(1);
                    continue;
                }
                const DWORD now = done <= height ? WaitForNextPixel(last, duration, height) : timeGetTime();
                strip = static_cast<int>(static_cast<std::uint64_t>(now - last) * static_cast<std::uint64_t>(height) / static_cast<std::uint64_t>(duration));
                if (strip != 0)
                    last = now;
            }
            break;
        }
        case code::UnrollDown: {
            if (duration == 0) {
                const int strip = SlideStepCount(width, height, kPushStrips, true);
                for (int done = 0; done < height; done += strip) {
                    CopyPart(slate, image, ZQCRect(area.m_Left, area.m_Top + done, area.m_Right, area.m_Top + std::min(done + strip, height)), area);
                    BusyWait(kUnrollPauseMs);
                }
                break;
            }
            // The bottom of the new picture comes in at the top edge and slides down into view.
            int shown = 1;
            DWORD last = started;
            while (true) {
                const ZQCRect from(area.m_Left, area.m_Bottom - shown, area.m_Right, area.m_Bottom);
                const ZQCRect to(area.m_Left, area.m_Top, area.m_Right, area.m_Top + shown);
                (void)slate->CopyFrom(image, &from, &to, false);
                if (shown >= height)
                    break;
                const DWORD now = WaitForNextPixel(last, duration, height);
                const int grown = static_cast<int>(static_cast<std::uint64_t>(now - last) * static_cast<std::uint64_t>(height) / static_cast<std::uint64_t>(duration));
                if (grown != 0)
                    last = now;
                shown = std::min(height, shown + grown);
            }
            break;
        }
        case code::FadeWhite:
        case code::FadeBlack: {
            HDC dc = slate->GetDC();
            HPALETTE current = ::GetCurrentPalette();
            if (dc == nullptr || current == nullptr || (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) == 0)
                break;
            HPALETTE animated = CreateAnimatablePalette(dc, nullptr, kFirstAnimated, kAnimatedCount);
            if (animated == nullptr)
                break;
            const HPALETTE previous = slate->SetPalette(animated, false);
            RealizePalette(dc);
            const COLORREF colour = effect == code::FadeWhite ? RGB(255, 255, 255) : RGB(0, 0, 0);
            while (FadePaletteTowards(animated, nullptr, colour, kFadeSpeed, 2))
                BusyWait(1);
            CopyPaletteToDibColours(image->GetDC(), animated, kFirstAnimated, kAnimatedCount);
            (void)slate->CopyFrom(image, &area, &area, false);
            while (FadePaletteTowards(animated, current, 0, kFadeSpeed, 1))
                BusyWait(1);
            CopyPaletteToDibColours(image->GetDC(), animated, kFirstAnimated, kAnimatedCount);
            // The animated palette goes only once the DC holds another: the one the slate had, or
            // the current one when it had none.
            slate->SetPalette(previous != nullptr ? previous : current, false);
            RealizePalette(dc);
            DeleteObject(animated);
            break;
        }
        case code::CentreReveal: {
            ZQCRect part = area;
            part.m_Left = part.m_Right = static_cast<std::int16_t>(area.m_Left + width / 2);
            for (bool done = false; !done;) {
                const int left = part.m_Left - kRevealStep;
                const int right = part.m_Right + kRevealStep;
                done = left < area.m_Left || right > area.m_Right;
                part.m_Left = static_cast<std::int16_t>(done ? area.m_Left : left);
                part.m_Right = static_cast<std::int16_t>(done ? area.m_Right : right);
                CopyPart(slate, image, part, area);
                BusyWait(1);
            }
            break;
        }
        default:
            break;
        }
    };
    // An effect drawn straight onto the window, and its final copy, keep off the page's later
    // panels that show: what it draws there would show over them until they were painted again.
    std::optional<ZQCSlateStateSaver> clipped;
    const bool playing = effectsOn && width > 0 && height > 0 && effect != code::Copy && (!zq::IsSlideCode(effect) || slideReady);
    if (playing && slate->IsWindowSlate() && KeepOffLaterPanels(nullptr, area)) {
        clipped.emplace(slate);
        (void)KeepOffLaterPanels(slate, area);
    }
    if (playing) {
        ZQCPage* window = m_PageWindow;
        m_TransitionRunning = true;
        if (window != nullptr)
            window->SetInTransition(true);
        play();
        if (window != nullptr)
            window->SetInTransition(false);
        m_TransitionRunning = false;
        if (IsDead())
            return true;
    }
    // Whatever the effect selected or realised, the final copy goes through the current palette,
    // selected into the destination as the foreground palette and realised. The engine's current
    // palette is its default one as well and stays as it is.
    if (HPALETTE current = ::GetCurrentPalette(); current != nullptr) {
        slate->SetPalette(current, false);
        if (HDC dc = slate->GetDC(); dc != nullptr)
            RealizePalette(dc);
    }
    return slate->CopyFrom(image, &source, &area, false);
}

ZQCBool ZQCPanel::KeepOffLaterPanels(ZQCSlate* slate, const ZQCRect& area)
{
    ZQCPageContents* contents = m_PageWindow != nullptr ? m_PageWindow->GetPageContents() : nullptr;
    if (contents == nullptr)
        return false;
    ZQCPanelList& panels = contents->GetPanels();
    bool met = false;
    HRGN clip = slate != nullptr ? slate->GetState().m_ClipRegion.GetHandle() : nullptr;
    if (slate != nullptr)
        slate->GetState().m_ClipRegion.SetRect(slate->ToDevice(area));
    for (ZQCPanel* later = m_PageWindow->PanelAfter(*this); later != nullptr; later = panels.Next(later)) {
        // A panel not painted yet (still armed for its own effect, or held for a page change) and
        // a panel closing are drawn over.
        if (later->IsTransitionArmed() || later->IsHeldForChange() || later->IsClosing())
            continue;
        // The later panel in this panel's content coordinates.
        ZQCRect covered = later->GetRect();
        covered.Offset(m_ScrollPosition.m_Width - m_Rect.m_Left, m_ScrollPosition.m_Height - m_Rect.m_Top);
        covered.Intersect(area);
        if (covered.IsEmpty())
            continue;
        met = true;
        if (clip == nullptr)
            continue;
        const ZQCRect device = slate->ToDevice(covered);
        HRGN cut = CreateRectRgn(device.m_Left, device.m_Top, device.m_Right, device.m_Bottom);
        if (cut == nullptr)
            continue;
        (void)CombineRgn(clip, clip, cut, RGN_DIFF);
        DeleteObject(cut);
    }
    return met;
}

void ZQCPanel::DissolveReveal(ZQCSlate* slate, ZQCSlate* image, const ZQCRect& rect)
{
    auto* picture = dynamic_cast<ZQCOffscreenSlate*>(image);
    const int width = rect.Width();
    const int height = rect.Height();
    if (picture == nullptr || width <= 0 || height <= 0)
        return;
    std::unique_ptr<ZQCOffscreenSlate> working = zq::MakeNoThrow<ZQCOffscreenSlate>(slate, width, height);
    if (working == nullptr || working->GetBitmap().m_Bitmap == nullptr || working->GetDC() == nullptr)
        return;
    BITMAPINFOHEADER workingHeader {};
    BITMAPINFOHEADER pictureHeader {};
    auto* workingBits = static_cast<BYTE*>(GetDibSectionBits(working->GetBitmap(), &workingHeader));
    const auto* pictureBits = static_cast<const BYTE*>(GetDibSectionBits(picture->GetBitmap(), &pictureHeader));
    // The positions are byte offsets into both buffers: they must have one layout.
    if (workingBits == nullptr || pictureBits == nullptr || workingHeader.biWidth != pictureHeader.biWidth
        || workingHeader.biHeight != pictureHeader.biHeight || workingHeader.biBitCount != 8 || pictureHeader.biBitCount != 8)
        return;
    (void)working->OffsetOrigin(rect.m_Left, rect.m_Top);

    // A step dispatched meanwhile may close the page: the panel stays whole until the dissolve
    // returns, and no paint copies from the working image once it has gone.
    zq::DispatchScope dispatch;
    m_TransitionImage = working.get();
    struct Forget {
        ZQCOffscreenSlate*& image;
        ~Forget() { image = nullptr; }
    } const forget { m_TransitionImage };
    DispatchPendingStepMessages();
    if (IsDead())
        return;
    (void)working->CopyFrom(slate, &rect, &rect, false);

    // The whole padded rows take part, so no padding byte is left out of the picture.
    const std::int64_t stride = DibStride(workingHeader);
    const std::uint32_t limit = static_cast<std::uint32_t>(stride * height);
    const std::uint32_t mask = DissolveTapMask(HighestBitIndex(static_cast<std::uint32_t>(stride) + 1) + HighestBitIndex(static_cast<std::uint32_t>(height) + 1));
    if (mask == 0)
        return;
    const std::uint32_t batch = std::max<std::uint32_t>(limit / kDissolveBatches, 1);
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr)
        engine->SuspendRefresh();
    // No wait between tenths: the dissolve takes as long as its copies do. Each tenth is still
    // seen, since the look for step messages that starts the next one finds the queue empty and
    // so presents the screen.
    std::uint32_t shift = 1;
    do {
        DispatchPendingStepMessages();
        if (IsDead())
            break;
        shift = DissolvePixels(pictureBits, workingBits, limit, shift, mask, batch);
        (void)slate->CopyFrom(working.get(), &rect, &rect, false);
    } while (shift != 1);
    if (engine != nullptr)
        engine->RequestRefresh();
}
