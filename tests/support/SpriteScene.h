// A sprite panel on a page the engine built from a store, for the sprite tests: frame pictures of
// one colour each in the page's folder, sprite and clip-rectangle records in a few fields, and a
// probe procedure that runs a test's hook when its event fires.
#pragma once

#include "engine/DeferredFrees.h"
#include "engine/KindRegistry.h"
#include "engine/ProcedureBase.h"
#include "objects/ZQCSpriteObject.h"
#include "objects/ZQCSpritePanel.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/layer/Surface8.h"
#include "platform/win32/User.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"
#include "tools/writers/PictureWriters.h"
#include "tools/writers/SpriteWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {

inline constexpr int kSceneTemplate = 7;
inline constexpr int kScenePanel = 2;

// A BMP file of one colour.
inline std::string SolidBmp(int width, int height, BYTE colour)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    const PackedDib dib(width, height, BI_RGB, std::vector<BYTE>(stride * static_cast<std::size_t>(height), colour));
    const zq::writers::Bytes file = zq::writers::BmpFile(dib.bytes);
    return std::string(file.begin(), file.end());
}

inline std::vector<std::uint8_t> SpriteRecord(const BaseRecordSpec& base, const zq::writers::SpriteSpec& sprite)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, base);
    zq::writers::WriteSpriteFields(record, sprite);
    return record.Get();
}

inline std::vector<std::uint8_t> ClipRectRecord(const BaseRecordSpec& base, const zq::writers::ClipRectSpec& clip)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, base);
    zq::writers::WriteClipRectFields(record, clip);
    return record.Get();
}

// A procedure that runs the hook (when set) with the sprite it fires for.
class ProbeProcedure : public zq::ProcedureBase {
public:
    ProbeProcedure(std::int32_t event, std::function<void(ZQCEventObject*)> hook, std::int32_t trigger = 0, std::int32_t flags = 0)
        : m_Hook(std::move(hook))
    {
        m_EventId = event;
        m_TriggerValue = trigger;
        m_Flags = flags;
    }
    ZQCBool Read(ZQCBinaryReader&, ZQCEventObject*) override { return false; }
    ZQCBool Run(ZQCEventObject* context) override
    {
        ++m_Runs;
        if (m_Hook)
            m_Hook(context);
        return true;
    }
    void CopyFrom(const zq::ProcedureBase&) override { }
    ZQCBool HasCode() const override { return true; }

    int m_Runs { 0 };

private:
    std::function<void(ZQCEventObject*)> m_Hook;
};

// The page "page" of one sprite panel (200 x 150, at the window's origin unless m_PanelAt moves it)
// holding the objects given, and after it a display panel over part of it when a test asks for
// one; the page's folder holds the frames bird0001 to bird0004 (10 x 10, colours 40 to 43) and the
// backdrop back (200 x 150, colour 20); the data folder's birds folder holds the same frames for
// the title's collection, whose folder is the store's third name.
class SpriteScene : public PageBench {
protected:
    bool BringScene(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& objects, const std::string& settings = "LogErrors=1\nUncompressedDibs=1\nData=C:\\data\n")
    {
        delete m_Real;
        m_Real = nullptr;
        for (int frame = 1; frame <= 4; ++frame)
            m_Folder.Write("data/page/bird000" + std::to_string(frame) + ".dib", SolidBmp(10, 10, static_cast<BYTE>(39 + frame)));
        for (int frame = 1; frame <= 4; ++frame)
            m_Folder.Write("data/birds/bird000" + std::to_string(frame) + ".dib", SolidBmp(10, 10, static_cast<BYTE>(49 + frame)));
        m_Folder.Write("data/page/back.dib", SolidBmp(200, 150, 20));
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kSceneTemplate,
            .panels = { { .kind = zq::panel::SpritePanel.Get(), .id = kScenePanel, .width = 200, .height = 150, .x = m_PanelAt.first, .y = m_PanelAt.second } } } };
        if (m_Cover)
            library.templates[0].panels.push_back({ .kind = zq::panel::Display.Get(), .id = kCoverPanel, .colour = { 0xFF, 0xFF, 0xFF },
                .width = m_Cover->Width(), .height = m_Cover->Height(), .x = m_Cover->m_Left, .y = m_Cover->m_Top });
        zq::writers::BigEndianBytes page;
        page.Be16(zq::page::BASE_PAGE.Get()).Be16(kSceneTemplate).Be16(0).Be16(0).Be16(1).Be16(0).Be16(m_Cover ? 2 : 1);
        page.Be16(zq::panel::SpritePanel.Get()).Bytes(PanelOfObjects(kScenePanel, objects));
        if (m_Cover)
            page.Be16(zq::panel::Display.Get()).Bytes(PanelOfObjects(kCoverPanel, {}));
        page.Be16(0).Be32(0).Be16(0);
        if (!Bring(library, { page.Get() }, settings, {}, { "page", "back", "birds" })) {
            ADD_FAILURE() << "the engine did not come up";
            return false;
        }
        if (m_BeforeOpen)
            m_BeforeOpen();
        OpenFirstPage();
        return Scene() != nullptr;
    }

    ZQCSpritePanel* Scene() { return dynamic_cast<ZQCSpritePanel*>(PanelOf(kScenePanel)); }
    ZQCSpriteObject* Sprite(int id) { return static_cast<ZQCSpriteObject*>(Scene()->FindObjectById(id)); }
    // The screen's index at a point of the page window: a point of the view for a panel at the
    // window's origin.
    BYTE ViewPixel(int x, int y)
    {
        POINT point { x, y };
        ClientToScreen(Page(0)->GetHwnd(), &point);
        return plat::GetScreen().Row(point.y)[point.x];
    }

    // Runs after the engine is up and before the page opens (the title's collection is filled then).
    std::function<void()> m_BeforeOpen;
    // Where the sprite panel's top-left corner lies in the page window.
    std::pair<int, int> m_PanelAt { 0, 0 };
    // When set, the page has a white display panel of this rectangle after the scene's panel.
    std::optional<ZQCRect> m_Cover;
    static constexpr int kCoverPanel = kScenePanel + 1;

    // Advances the clock and runs one animation pass with a non-zero idle count.
    void Pass(std::uint32_t milliseconds)
    {
        plat::AdvanceClock(milliseconds);
        (void)Scene()->Animate(1);
    }
    // Advances the clock and gives the panel idle time as the engine's pass does: its animation,
    // then its word to the engine on when it next has work.
    void IdlePass(std::uint32_t milliseconds)
    {
        plat::AdvanceClock(milliseconds);
        // A pass of the engine's idle work, inside which what goes is freed after the pass.
        zq::DispatchScope dispatch;
        (void)Scene()->OnIdle(1);
    }
};

}
