// Pages of scene panels for the scene panels' tests: a base page and pop-ups over it, each holding
// one panel (id 1) of a kind the test chooses with its objects and its kind's own fields; a map
// picture half opaque and half see-through and sprite frames in the pages' folder; a title whose
// page positions the test gives; and a panel kind that notes the releases it is given, for the
// windows beneath an overlay.
#pragma once

#include "engine/KindRegistry.h"
#include "engine/ZQCKeyedPointTable.h"
#include "pages/PanelKinds.h"
#include "tests/support/SpriteScene.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {

inline constexpr int kSceneFirstTemplate = 20;
inline constexpr int kScenePanelId = 1;
// The names of the scene stores: the pages' folder, the map, the sprite frames.
inline constexpr int kSceneMapName = 2;

// A Display panel that tells the hook of every release it is given, at its window point.
class ReleaseProbePanel : public ZQCDisplay {
public:
    static constexpr ZQCTypeId Kind = zq::panel::HabitatPanel;

    ZQCBool OnMouseUp(const ZQCPoint& point) override
    {
        if (s_Hook)
            s_Hook(*this, point);
        return true;
    }

    static inline std::function<void(ReleaseProbePanel&, const ZQCPoint&)> s_Hook;
};

// A title that answers its page positions from the records given.
class PositionsTitle : public QuietTitle {
public:
    explicit PositionsTitle(const std::vector<zq::writers::TitlePositionSpec>& records)
    {
        zq::writers::BigEndianBytes table;
        table.Be16(static_cast<int>(records.size()));
        for (const zq::writers::TitlePositionSpec& record : records)
            table.Be32(record.page).Be16(record.first).Be16(record.second).Be16(record.x).Be16(record.y);
        const std::vector<std::uint8_t> bytes = table.Get();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        (void)m_Positions.Read(reader);
    }
    const ZQCKeyedPointTable* GetPositionTable() override { return &m_Positions; }
    ZQCBool IsAmbientPlaying() override { return m_AmbientPlaying; }

    bool m_AmbientPlaying { false };

private:
    ZQCKeyedPointTable m_Positions;
};

// One page of a scene: its template's page kind, its one panel's kind and size, a pop-up's fixed
// place over the main window and whether it stays open on a click off it, the panel's objects and
// the fields the panel's kind reads after the panel record. None: the page has no record.
struct ScenePage {
    int pageKind { zq::page::BASE_PAGE.Get() };
    int panelKind { zq::panel::Display.Get() };
    int width { 640 }, height { 480 };
    std::optional<std::pair<int, int>> place {};
    bool stays { false };
    std::vector<std::pair<int, std::vector<std::uint8_t>>> objects {};
    std::vector<std::uint8_t> fields {};
};

// A picture whose columns left of split show the colour and the rest the title's transparent
// colour (255).
inline std::string SplitBmp(int width, int height, int split, BYTE colour)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    std::vector<BYTE> bits(stride * static_cast<std::size_t>(height), 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < split && x < width; ++x)
            bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = colour;
    const PackedDib dib(width, height, BI_RGB, bits);
    const zq::writers::Bytes file = zq::writers::BmpFile(dib.bytes);
    return std::string(file.begin(), file.end());
}

// The backdrop record: the map picture at the panel's origin.
inline std::pair<int, std::vector<std::uint8_t>> MapBackdrop()
{
    return { zq::obj::Bitmap.Get(), BitmapRecord({ .id = 1, .rect = ZQCRect(0, 0, 1, 1) }, kSceneMapName) };
}

class ScenePages : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        if (zq::Kinds().FindPanel(ReleaseProbePanel::Kind) == nullptr) {
            ASSERT_TRUE(zq::Kinds().RegisterPanel(ReleaseProbePanel::Kind, zq::MakeKind<zq::PanelBase, ReleaseProbePanel>));
        }
    }
    void TearDown() override
    {
        ReleaseProbePanel::s_Hook = nullptr;
        PageBench::TearDown();
    }

    // Page i of the list has template kSceneFirstTemplate + i; page 0 is the start page, opened.
    // Once a test: the engine's base page takes the test's main window with it when it goes.
    // The pages' folder holds the map (200 x 150, its left 100 columns colour 20) and the sprite
    // frames bird0001 to bird0004 (10 x 10, colours 40 to 43).
    bool BringPages(const std::vector<ScenePage>& pages, const std::vector<zq::writers::TitlePositionSpec>& positions = {})
    {
        delete m_Real;
        m_Real = nullptr;
        m_Folder.Write("data/page/map.dib", SplitBmp(200, 150, 100, 20));
        for (int frame = 1; frame <= 4; ++frame)
            m_Folder.Write("data/page/bird000" + std::to_string(frame) + ".dib", SolidBmp(10, 10, static_cast<BYTE>(39 + frame)));
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        Records records;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const ScenePage& page = pages[i];
            const int templateId = kSceneFirstTemplate + static_cast<int>(i);
            zq::writers::TemplateSpec spec { .pageKind = page.pageKind, .id = templateId, .width = page.width, .height = page.height,
                .position = page.place,
                .panels = { { .kind = page.panelKind, .id = kScenePanelId, .width = page.width, .height = page.height } } };
            spec.windowFlags[1] = page.stays;
            library.templates.push_back(spec);
            zq::writers::BigEndianBytes record;
            record.Be16(page.pageKind).Be16(templateId).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
            record.Be16(page.panelKind).Bytes(PanelOfObjects(kScenePanelId, page.objects)).Bytes(page.fields);
            record.Be16(0).Be32(0).Be16(0);
            records.push_back(record.Get());
        }
        m_Title = new PositionsTitle(positions);
        if (!Bring(library, records, "LogErrors=1\nUncompressedDibs=1\nData=C:\\data\n", {}, { "page", "map" }, m_Title)) {
            ADD_FAILURE() << "the engine did not come up: " << Log();
            return false;
        }
        OpenFirstPage();
        return Page(0) != nullptr;
    }

    // Opens the page over the current page, and opens its panels as the program's frame window
    // does when the page asks it to; its window, or none.
    ZQCPage* OpenOver(int pageId)
    {
        EXPECT_TRUE(m_Real->OpenPageById(pageId, 0, true)) << pageId << Log();
        ZQCPage* page = Page(pageId);
        if (page != nullptr) {
            EXPECT_TRUE(page->Open()) << pageId << Log();
        }
        return Page(pageId);
    }
    // Closes the open pages other than the base page, the last first.
    void CloseOverPages()
    {
        while (m_Real->GetOpenPages().Last() != m_Real->GetFirstOpenPage())
            EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->GetOpenPages().Last()));
    }
    ZQCPanel* PanelOfPage(int pageId)
    {
        ZQCPage* page = Page(pageId);
        return page != nullptr ? page->FindPanel(kScenePanelId) : nullptr;
    }
    // Dispatches the engine's posted messages: the scheduled actions run.
    static void Settle()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
            DispatchMessageA(&message);
    }

    // Owned by the engine once it is up.
    PositionsTitle* m_Title { nullptr };
};

}
