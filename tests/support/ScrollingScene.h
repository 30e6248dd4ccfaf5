// A scrolling panel on a page the engine built from a store, for the locator's and SCROLLPANEL's
// tests: the panel shows one large picture of the page's folder, and a panel beside it holds
// locators stated in a few fields.
#pragma once

#include "objects/ZQCLocator.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/SpriteScene.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {

inline constexpr int kScrollingTemplate = 7;
inline constexpr int kScrolling = 1;
inline constexpr int kHolder = 2;
// The holder panel's place in the window.
inline constexpr int kHolderLeft = 200;
// The store's names, indices from 1.
inline constexpr int kBigName = 2, kMapName = 3, kThinName = 4, kMissingName = 5;
inline constexpr int kOwnCapture = 2, kNoRefresh = 1024;

struct LocatorSpec {
    int id { 10 };
    int style { kOwnCapture };
    int picture { kMapName };
    int panelId { kScrolling };
};

inline std::vector<std::uint8_t> LocatorRecord(const LocatorSpec& spec)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = spec.id, .style = spec.style, .rect = ZQCRect(10, 10, 10, 10) });
    record.Be16(spec.picture).Be16(spec.panelId);
    return record.Get();
}

// A page of two panels: the scrolling panel (100 x 80 at the window's origin) shows a 400 x 320
// picture, the holder (200 x 150 at (200, 0)) holds the locators, whose map is 40 x 32 at (10, 10).
// With that measure the frame is 9 x 7 and a pixel of the map stands for 10 of the content.
class ScrollingScene : public PageBench {
protected:
    void BringPage(const std::vector<LocatorSpec>& locators, const ZQCRect& content = ZQCRect(0, 0, 400, 320))
    {
        m_Folder.Write("data/page/big.dib", SolidBmp(content.Width(), content.Height(), 30));
        m_Folder.Write("data/page/map.dib", SolidBmp(40, 32, 31));
        m_Folder.Write("data/page/thin.dib", SolidBmp(1, 32, 31));
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kScrollingTemplate,
            .panels = { { .kind = zq::panel::ScrollingPanel.Get(), .id = kScrolling, .width = 100, .height = 80 },
                { .kind = zq::panel::Display.Get(), .id = kHolder, .width = 200, .height = 150, .x = kHolderLeft } } } };
        std::vector<std::pair<int, std::vector<std::uint8_t>>> held;
        for (const LocatorSpec& spec : locators)
            held.emplace_back(zq::obj::Locator.Get(), LocatorRecord(spec));
        zq::writers::BigEndianBytes page;
        page.Be16(zq::page::BASE_PAGE.Get()).Be16(kScrollingTemplate).Be16(0).Be16(0).Be16(1).Be16(0).Be16(2);
        page.Be16(zq::panel::ScrollingPanel.Get())
            .Bytes(PanelOfObjects(kScrolling, { { zq::obj::Bitmap.Get(), BitmapRecord({ .id = 1 }, kBigName) } }));
        page.Be16(zq::panel::Display.Get()).Bytes(PanelOfObjects(kHolder, held));
        page.Be16(0).Be32(0).Be16(0);
        ASSERT_TRUE(Bring(library, { page.Get() }, "LogErrors=1\nUncompressedDibs=1\nData=C:\\data\n", {},
            { "page", "big", "map", "thin", "missing" }))
            << Log();
        OpenFirstPage();
        ASSERT_NE(Scrolling(), nullptr);
    }

    ZQCScrollingPanel* Scrolling() { return dynamic_cast<ZQCScrollingPanel*>(PanelOf(kScrolling)); }
    ZQCLocator* Locator(int id = 10)
    {
        ZQCPanel* holder = PanelOf(kHolder);
        return holder != nullptr ? dynamic_cast<ZQCLocator*>(holder->FindObjectById(id)) : nullptr;
    }
    std::array<int, 4> Box(int id = 10)
    {
        const ZQCRect box = Locator(id)->GetBox();
        return { box.m_Left, box.m_Top, box.m_Right, box.m_Bottom };
    }
    std::pair<int, int> Position()
    {
        const ZQCSize position = Scrolling()->GetScrollPosition();
        return { position.m_Width, position.m_Height };
    }
    // The window point of a point of the holder panel.
    ZQCPoint InWindow(const ZQCPoint& point) { return ZQCPoint(point.m_X + kHolderLeft, point.m_Y + Page(0)->GetCaptionHeight()); }
    void Press(const ZQCPoint& point) { (void)Page(0)->OnMouseDown(InWindow(point)); }
    void MoveTo(const ZQCPoint& point) { (void)Page(0)->OnMouseMove(InWindow(point)); }
    void Release(const ZQCPoint& point) { (void)Page(0)->OnMouseUp(InWindow(point)); }
    // The screen's index at a point of the holder panel.
    BYTE ShownAt(const ZQCPoint& point)
    {
        POINT at { point.m_X + kHolderLeft, point.m_Y + Page(0)->GetCaptionHeight() };
        ClientToScreen(m_Frame, &at);
        return plat::GetScreen().Row(at.y)[at.x];
    }
    BYTE Nearest(BYTE red, BYTE green, BYTE blue)
    {
        return static_cast<BYTE>(GetNearestPaletteIndex(m_Real->Palettes().GetCurrent(), RGB(red, green, blue)));
    }
};

}
