// A scrolling sprite panel on a page the engine built from a store, for the tests of the scrolling
// sprite panels, their sprites and the action that scrolls them: a view 100 x 50 at the window's
// origin over a striped backdrop 250 x 40 (column x shows index 20 + x / 10), sprite frames of one
// colour, and a plain sprite panel beside it.
#pragma once

#include "objects/ZQCScrollingLoopingSpritePanel.h"
#include "objects/ZQCScrollingSpritePanel.h"
#include "objects/ZQCSpriteObject.h"
#include "tests/support/SpriteScene.h"

#include <string>
#include <utility>
#include <vector>

namespace zqtest {

inline constexpr int kScrollingPanel = 3;
inline constexpr int kPlainSpritePanel = 4;
inline constexpr int kViewWidth = 100;
inline constexpr int kViewHeight = 50;
inline constexpr int kContentWidth = 250;
inline constexpr int kContentHeight = 40;
inline constexpr BYTE kFrameIndex = 200;

// The backdrop's index at a content column.
inline BYTE StripeAt(int x) { return static_cast<BYTE>(20 + x / 10); }

class ScrollingSpriteScene : public SpriteScene {
protected:
    // The page of the scrolling panel of the kind, holding the objects given, and a plain sprite
    // panel beside it; the title given (owned by the engine from then on), or a quiet one.
    bool BringScrollingScene(ZQCTypeId kind, const std::vector<std::pair<int, std::vector<std::uint8_t>>>& objects,
        ZQCTitleAppBase* title = nullptr)
    {
        // A scene brought again replaces the engine of the one before.
        delete m_Real;
        m_Real = nullptr;
        const std::size_t stride = static_cast<std::size_t>((kContentWidth + 3) / 4 * 4);
        std::vector<BYTE> stripes(stride * kContentHeight, 0);
        for (int y = 0; y < kContentHeight; ++y)
            for (int x = 0; x < kContentWidth; ++x)
                stripes[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = StripeAt(x);
        const zq::writers::Bytes backdrop = zq::writers::BmpFile(PackedDib(kContentWidth, kContentHeight, BI_RGB, stripes).bytes);
        m_Folder.Write("data/page/back.dib", std::string(backdrop.begin(), backdrop.end()));
        m_Folder.Write("data/page/bird0001.dib", SolidBmp(10, 10, kFrameIndex));
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kSceneTemplate,
            .panels = { { .kind = kind.Get(), .id = kScrollingPanel, .width = kViewWidth, .height = kViewHeight, .x = 0, .y = 0 },
                { .kind = zq::panel::SpritePanel.Get(), .id = kPlainSpritePanel, .width = 100, .height = 50, .x = 200, .y = 0 } } } };
        std::vector<std::pair<int, std::vector<std::uint8_t>>> all = { Backdrop() };
        all.insert(all.end(), objects.begin(), objects.end());
        zq::writers::BigEndianBytes page;
        page.Be16(zq::page::BASE_PAGE.Get()).Be16(kSceneTemplate).Be16(0).Be16(0).Be16(1).Be16(0).Be16(2);
        page.Be16(kind.Get()).Bytes(PanelOfObjects(kScrollingPanel, all));
        page.Be16(zq::panel::SpritePanel.Get()).Bytes(PanelOfObjects(kPlainSpritePanel, {}));
        page.Be16(0).Be32(0).Be16(0);
        if (!Bring(library, { page.Get() }, "LogErrors=1\nUncompressedDibs=1\nData=C:\\data\n", {}, { "page", "back" }, title)) {
            ADD_FAILURE() << "the engine did not come up";
            return false;
        }
        OpenFirstPage();
        return Scrolling() != nullptr;
    }

    static std::pair<int, std::vector<std::uint8_t>> Backdrop()
    {
        return { zq::obj::Bitmap.Get(), BitmapRecord({ .id = 1, .rect = ZQCRect(0, 0, 1, 1) }, 2) };
    }

    // A still sprite of one 10 x 10 frame at (x, y), started as the page loads, of the kind; its
    // boundary and clip rectangle are the whole content.
    static std::pair<int, std::vector<std::uint8_t>> StillSprite(int id, int x, int y, ZQCTypeId kind = zq::obj::SpriteObject, int mode = 128 | 16,
        const std::vector<std::uint8_t>& tail = {})
    {
        const zq::writers::SpriteSpec sprite { .frameCount = 1, .fileName = "bird", .startX = x, .startY = y,
            .clipTo = { 0, 0, kContentWidth, kContentHeight }, .boundary = { 0, 0, kContentWidth, kContentHeight }, .mode = mode };
        std::vector<std::uint8_t> record = SpriteRecord({ .id = id, .style = 32, .zOrder = 1 }, sprite);
        record.insert(record.end(), tail.begin(), tail.end());
        return { kind.Get(), record };
    }

    ZQCScrollingSpritePanel* Scrolling() { return dynamic_cast<ZQCScrollingSpritePanel*>(PanelOf(kScrollingPanel)); }
    ZQCSpriteObject* SpriteOf(int id) { return dynamic_cast<ZQCSpriteObject*>(Scrolling()->FindObjectById(id)); }
    int ScrollX() { return Scrolling()->GetScrollPosition().m_Width; }
    int ScrollY() { return Scrolling()->GetScrollPosition().m_Height; }
};

}
