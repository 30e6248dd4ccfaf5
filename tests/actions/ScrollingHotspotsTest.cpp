// The scrolling hotspot list on a page: the keys move the pick and the first line shown and keep
// that line inside the text, mouse picks follow the text as it scrolls and never pass the last
// action, the red frame stays inside the list, Enter runs the pick's action and the title
// remembers it for the next opening, and an action that closes the page leaves nothing behind.
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCKeyMessage.h"
#include "objects/ZQCScrollingHotspots.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ObjectBench.h"
#include "tools/writers/PictureWriters.h"
#include "tools/writers/ScrollableWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zqtest {
namespace {

constexpr int kTextName = 4;
constexpr int kPaper = 30;
// Lines of 10 rows through a list 40 high: four lines shown (the page step), and a text of 100
// rows gives first lines 0 to 6.
constexpr int kLine = 10;
constexpr int kLeft = 20, kTop = 20, kRight = 120, kBottom = 60;

std::string PaperFile(int width, int height)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    const zq::writers::Bytes file
        = zq::writers::BmpFile(PackedDib(width, height, BI_RGB, std::vector<BYTE>(stride * static_cast<std::size_t>(height), kPaper)).bytes);
    return std::string(file.begin(), file.end());
}

ZQCKeyMessage KeyDown(int key)
{
    return ZQCKeyMessage(WM_KEYDOWN, static_cast<std::uint16_t>(key), 0);
}

// Closes the bench's page when the action it is bound to starts.
class PageCloser : public ZQCEngineObject {
public:
    explicit PageCloser(ZQCEngine& engine) : m_Engine(engine) { }
    ~PageCloser() override { UnbindAll(this); }
    void PreNotify(ZQCBinding*, ZQCObject*) override
    {
        if (zq::PageWindowBase* page = m_Engine.FindOpenPage(0)) {
            EXPECT_TRUE(m_Engine.RemoveOpenPage(page));
        }
    }

private:
    ZQCEngine& m_Engine;
};

class ScrollingHotspotLists : public ObjectBench {
protected:
    std::string Settings() const override { return "LogErrors=1\nUncompressedDibs=1\n"; }
    std::vector<std::string> StoreNames() const override { return { "page", "missing", "absent", "text" }; }

    // A list of the actions (each a BE16 id and its parameters) read onto the page's panel and
    // opened as its page opens.
    ZQCScrollingHotspots& Make(const std::vector<std::vector<int>>& actions)
    {
        zq::writers::BigEndianBytes record;
        zq::writers::AppendScrollTextRecord(
            record, { .bitmap = { .scrollable = { .id = 8, .rect = { kLeft, kTop, kRight, kBottom } }, .pictureName = kTextName }, .lineHeight = kLine });
        record.Be16(static_cast<int>(actions.size()));
        for (const std::vector<int>& action : actions)
            for (const int word : action)
                record.Be16(word);
        auto* list = new ZQCScrollingHotspots;
        m_Folder.WriteOnDriveC(std::string(list->ResolveImageFileName(ZQCStringRef("text"), false).GetText()) + ".dib", PaperFile(100, 100));
        const std::vector<std::uint8_t> bytes = record.Get();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_TRUE(list->ReadFromStore(reader, PanelOf(1), zq::obj::ScrollingHotspots)) << Log();
        Place(list, zq::obj::ScrollingHotspots);
        EXPECT_TRUE(list->Open()) << Log();
        (void)list->OnPageOpened();
        return *list;
    }
    // Ten NULL actions.
    static std::vector<std::vector<int>> TenLines() { return std::vector<std::vector<int>>(10, { zq::act::NullAction.Get() }); }

    void Set(ZQCScrollingHotspots& list, int first, int pick)
    {
        list.SetPosition(first);
        // A click on the pick's line while it shows picks it; otherwise Home and Down walk to it.
        (void)list.OnKey(KeyDown(VK_HOME));
        for (int line = 0; line < pick; ++line)
            (void)list.OnKey(KeyDown(VK_DOWN));
        list.SetPosition(first);
    }
    ZQCTitleAppBase& Title() { return *m_Real->GetTitleObject(); }
};

TEST_F(ScrollingHotspotLists, KeysMoveThePickAndKeepTheFirstLineInsideTheText)
{
    struct Case {
        const char* name;
        int first, pick, key;
        int expectedFirst, expectedPick;
    };
    const Case cases[] = {
        { "End", 0, 0, VK_END, 6, 9 },
        { "Down at the last line", 6, 9, VK_DOWN, 6, 9 },
        { "Home", 6, 9, VK_HOME, 0, 0 },
        { "Page Down from a pick in view", 0, 2, VK_NEXT, 4, 6 },
        { "Page Up from a pick in view", 4, 6, VK_PRIOR, 0, 2 },
        { "Down off the last line shown", 0, 3, VK_DOWN, 1, 4 },
        { "Up off the first line shown", 3, 3, VK_UP, 2, 2 },
        { "Up to a pick above the first line", 5, 1, VK_UP, 0, 0 },
        { "Down to a pick below the text's end", 0, 9, VK_DOWN, 6, 9 },
        { "Page Down to a pick below the end", 0, 8, VK_NEXT, 6, 9 },
        { "Page Up to a pick far above", 6, 1, VK_PRIOR, 0, 0 },
    };
    ZQCScrollingHotspots& list = Make(TenLines());
    ASSERT_EQ(list.GetPageStep(), 4);
    for (const Case& c : cases) {
        Set(list, c.first, c.pick);
        ASSERT_EQ(list.GetSelectedLine(), c.pick) << c.name;
        EXPECT_TRUE(list.OnKey(KeyDown(c.key))) << c.name;
        EXPECT_EQ(list.GetPosition(), c.expectedFirst) << c.name;
        EXPECT_EQ(list.GetSelectedLine(), c.expectedPick) << c.name;
    }
    EXPECT_FALSE(list.OnKey(ZQCKeyMessage(WM_KEYUP, VK_DOWN, 0)));
}

TEST_F(ScrollingHotspotLists, AKeyMoveTellsTheScrollBar)
{
    ZQCScrollingHotspots& list = Make(TenLines());
    auto* bar = new ZQCScrollable;
    Place(bar, zq::obj::ScrollBar);
    bar->LinkTo(&list);
    (void)list.OnKey(KeyDown(VK_END));
    EXPECT_EQ(bar->GetPosition(), 6);
}

TEST_F(ScrollingHotspotLists, ClicksPickTheLineShownAndNeverPassTheLastAction)
{
    ZQCScrollingHotspots& list = Make({ { zq::act::NullAction.Get() }, { zq::act::NullAction.Get() }, { zq::act::NullAction.Get() }, { zq::act::NullAction.Get() },
        { zq::act::NullAction.Get() }, { zq::act::NullAction.Get() } });
    Click(ZQCPoint(50, kTop + 2 * kLine + 3));
    EXPECT_EQ(list.GetSelectedLine(), 2);
    list.SetPosition(3);
    Click(ZQCPoint(50, kTop + 1));
    EXPECT_EQ(list.GetSelectedLine(), 3) << "the first line shown is line 3";
    Click(ZQCPoint(50, kTop + 3 * kLine + 3));
    EXPECT_EQ(list.GetSelectedLine(), 3) << "line 6 has no action";
    EXPECT_FALSE(list.OnMouseUp(ZQCPoint(kRight + 5, kTop + 5), false));
}

TEST_F(ScrollingHotspotLists, TheRedFrameMarksThePickInsideTheListOnly)
{
    ZQCScrollingHotspots& list = Make(TenLines());
    const BYTE red = static_cast<BYTE>(GetNearestPaletteIndex(m_Real->Palettes().GetCurrent(), RGB(255, 0, 0)));
    const BYTE below = ShownAt(ZQCPoint(50, kBottom + 5));
    Set(list, 0, 1);
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    EXPECT_EQ(ShownAt(ZQCPoint(50, kTop + kLine + 2)), red) << "the top of the frame";
    EXPECT_EQ(ShownAt(ZQCPoint(kLeft + 5, kTop + kLine + 5)), red) << "its left side";
    EXPECT_EQ(ShownAt(ZQCPoint(50, kTop + 5)), kPaper);
    // The pick's line lies below the list: no frame there.
    Set(list, 0, 6);
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    for (int y = kBottom + 1; y < kBottom + 20; ++y)
        EXPECT_EQ(ShownAt(ZQCPoint(50, static_cast<std::int16_t>(y))), below) << y;
}

TEST_F(ScrollingHotspotLists, EnterRunsThePickAndTheNextOpeningPicksItAgain)
{
    ZQCScrollingHotspots& list = Make(TenLines());
    Title().SetListSelection(0);
    Set(list, 0, 3);
    (void)list.OnKey(KeyDown(VK_RETURN));
    EXPECT_EQ(Title().GetListSelection(), 3);

    // Six actions, a pick moved past them: nothing runs and the title keeps its line.
    ZQCScrollingHotspots& shorter = Make(std::vector<std::vector<int>>(6, { zq::act::NullAction.Get() }));
    EXPECT_EQ(shorter.GetSelectedLine(), 3) << "picked again as the page opens";
    EXPECT_EQ(shorter.GetPosition(), 3);
    (void)shorter.OnKey(KeyDown(VK_END));
    ASSERT_EQ(shorter.GetSelectedLine(), 9);
    (void)shorter.OnKey(KeyDown(VK_RETURN));
    EXPECT_EQ(Title().GetListSelection(), 3);
}

TEST_F(ScrollingHotspotLists, EnterOnALineThatClosesThePageLeavesNothingBehind)
{
    ZQCScrollingHotspots& list = Make({ { zq::act::NullAction.Get() } });
    // The line's action closes the list's page as it starts to run.
    PageCloser closer(*m_Real);
    ASSERT_TRUE(list.GetLineActions().GetAt(0)->AddPreBinding(&closer));
    EXPECT_TRUE(list.OnKey(KeyDown(VK_RETURN)));
    EXPECT_NE(Page(0), nullptr) << "the action is scheduled, not run at once";
    EXPECT_TRUE(PumpUntil(m_Frame, [&] {
        m_Real->RunScheduler();
        return Page(0) == nullptr;
    }));
    EXPECT_EQ(Title().GetListSelection(), 0);
}

}
}
