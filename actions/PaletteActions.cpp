// FadePaletteToColour, FadeColourToPalette and ChangePalette. The fades animate a copy of the
// system palette whose entries 10-245 are reserved, so the screen changes colour without a redraw.
#include "actions/PaletteActions.h"

#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Palettes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"

#include <vector>

namespace {

constexpr int kFirstAnimated = 10;
constexpr int kAnimatedCount = 236;
constexpr int kFadeSpeed = 5;
constexpr DWORD kFadePauseMs = 2;
// The bitmaps whose colours ChangePalette installs, by palette number.
constexpr unsigned kPaletteBitmaps[4] { zq::ids::StartPaletteBitmap, zq::ids::WarmPaletteBitmap, zq::ids::CoolPaletteBitmap,
    zq::ids::GreyPaletteBitmap };

// The current page window's DC, given back at the end; empty when there is no window or DC.
class PageDC {
public:
    explicit PageDC(ZQCEngine* engine) : m_Page(engine != nullptr ? engine->GetCurrentPage() : nullptr)
    {
        if (m_Page != nullptr)
            m_DC = m_Page->GetDC();
    }
    ~PageDC()
    {
        if (m_DC != nullptr)
            (void)m_Page->ReleaseDC(m_DC);
    }
    PageDC(const PageDC&) = delete;
    PageDC& operator=(const PageDC&) = delete;

    HDC Get() const { return m_DC; }

private:
    ZQCEventObject* m_Page;
    HDC m_DC { nullptr };
};

// What both fades start with: on a palette device, an animatable copy of the system palette,
// selected into the DC as the foreground palette and realised. Null when either fails.
HPALETTE StartFade(HDC dc, HPALETTE& previous)
{
    if (dc == nullptr || (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) == 0)
        return nullptr;
    HPALETTE animated = CreateAnimatablePalette(dc, nullptr, kFirstAnimated, kAnimatedCount);
    if (animated == nullptr)
        return nullptr;
    previous = SelectPalette(dc, animated, FALSE);
    RealizePalette(dc);
    return animated;
}

// Makes the palette the engine's current and default one and deletes those it replaces.
void InstallPalette(ZQCEngine& engine, HPALETTE palette)
{
    const HPALETTE oldCurrent = engine.Palettes().GetCurrent();
    const HPALETTE oldDefault = engine.Palettes().GetDefault();
    engine.Palettes().Select(palette, true);
    if (oldCurrent != nullptr && oldCurrent != palette)
        DeleteObject(oldCurrent);
    if (oldDefault != nullptr && oldDefault != palette && oldDefault != oldCurrent)
        DeleteObject(oldDefault);
}

// The title's standard palette, made anew: the program's "PALETTE" 1907, else bitmap 1907's
// colours. The palette start-up loaded may have been deleted by a fade since.
HPALETTE MakeStandardPalette()
{
    HPALETTE palette = ZQCEngine::LoadPalette(static_cast<int>(zq::ids::StartPalette));
    return palette != nullptr ? palette : CreatePaletteFromBitmapResource(static_cast<int>(zq::ids::StartPaletteBitmap));
}

}

ZQCBool ZQCFadePaletteToColourAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    if (!reader.ReadField([&] { reader.ReadColour(m_Colour); }))
        return false;
    SetOwner(owner);
    return true;
}

ZQCBool ZQCFadePaletteToColourAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    const PageDC dc(engine);
    HPALETTE previous = nullptr;
    HPALETTE animated = StartFade(dc.Get(), previous);
    if (animated == nullptr)
        return false;
    const COLORREF colour = m_Colour.ToPaletteRGB();
    while (FadePaletteTowards(animated, nullptr, RGB(GetRValue(colour), GetGValue(colour), GetBValue(colour)), kFadeSpeed, 2))
        BusyWait(kFadePauseMs);
    // The DC gives the faded palette up before it becomes the engine's, which may delete it.
    if (previous != nullptr)
        SelectPalette(dc.Get(), previous, TRUE);
    InstallPalette(*engine, animated);
    return true;
}

ZQCBool ZQCFadeColourToPaletteAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    const PageDC dc(engine);
    HPALETTE previous = nullptr;
    HPALETTE animated = StartFade(dc.Get(), previous);
    if (animated == nullptr)
        return false;
    HPALETTE target = MakeStandardPalette();
    if (target == nullptr) {
        if (previous != nullptr)
            SelectPalette(dc.Get(), previous, TRUE);
        DeleteObject(animated);
        OhNoItsAnError(zq::msg::kPaletteResourceMissing);
        return false;
    }
    while (FadePaletteTowards(animated, target, 0, kFadeSpeed, 1))
        BusyWait(kFadePauseMs);
    InstallPalette(*engine, target);
    // The target takes the screen's entries as a background palette; then the DC gets its own
    // palette back and only then is the animated copy deleted, no DC holding it any more.
    SelectPalette(dc.Get(), target, TRUE);
    RealizePalette(dc.Get());
    if (previous != nullptr)
        SelectPalette(dc.Get(), previous, TRUE);
    DeleteObject(animated);
    return true;
}

ZQCBool ZQCChangePaletteAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] { reader.ReadInt16(m_PaletteNumber); });
}

ZQCBool ZQCChangePaletteAction::SetParameters(std::int32_t paletteNumber)
{
    m_PaletteNumber = paletteNumber;
    return true;
}

ZQCBool ZQCChangePaletteAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    const PageDC dc(engine);
    if (dc.Get() == nullptr)
        return false;
    HPALETTE palette = m_PaletteNumber >= 0 && m_PaletteNumber < 4 ? CreatePaletteFromBitmapResource(static_cast<int>(kPaletteBitmaps[m_PaletteNumber])) : nullptr;
    if (palette == nullptr) {
        OhNoItsAnError(zq::msg::kPaletteResourceMissing);
        return false;
    }
    InstallPalette(*engine, palette);
    if (HPALETTE previous = SelectPalette(dc.Get(), palette, FALSE)) {
        RealizePalette(dc.Get());
        SelectPalette(dc.Get(), previous, TRUE);
    }
    // Every open page repaints in the new palette; the windows are found by handle, since an
    // invalidation sends no message.
    std::vector<HWND> windows;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page))
        if (page->GetHwnd() != nullptr)
            windows.push_back(page->GetHwnd());
    for (HWND window : windows)
        InvalidateRect(window, nullptr, FALSE);
    return true;
}
