// Micons: the frame list of their record (refused whole when cut short), frames loaded from the
// library's directory whatever the panel's folder, the timer that steps them (tenths of a second,
// 100 ms for an interval of 0 or below), a click that holds the animation until its actions are
// over, the transparent micon's centred frames on a partial repaint, a later panel staying over the
// frames a tick draws, and pages that close while a micon's tick is due.
#include "engine/ZQCTemplateLibrary.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ZQCMicon.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/Memory.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tools/writers/PictureWriters.h"

#include <string>
#include <vector>

namespace zqtest {
namespace {

// Names 4 to 6 of the bench's store.
constexpr int kBud = 4, kWide = 5, kSmall = 6;

struct FrameSpec {
    int name, x, y;
};

// The hotspot record at (100, 100, 130, 130) (no highlight, message value 0), the interval, the
// stored frame count (the frames' number unless given) and the frames.
std::vector<std::uint8_t> MiconRecord(int interval, const std::vector<FrameSpec>& frames, std::optional<int> count = {})
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(100, 100, 130, 130) });
    record.Be16(0).Be16(0).Be16(interval).Be16(count.value_or(static_cast<int>(frames.size())));
    for (const FrameSpec& frame : frames)
        record.Be16(frame.name).Be16(frame.x).Be16(frame.y);
    return record.Get();
}

// A BMP of one colour.
std::string Bmp(int width, int height, BYTE colour)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    const zq::writers::Bytes file
        = zq::writers::BmpFile(PackedDib(width, height, BI_RGB, std::vector<BYTE>(stride * static_cast<std::size_t>(height), colour)).bytes);
    return std::string(file.begin(), file.end());
}

class Micons : public ObjectBench {
protected:
    std::vector<std::string> StoreNames() const override { return { "page", "missing", "absent", "bud", "wide", "small" }; }
    std::string Settings() const override { return "LogErrors=1\nUncompressedDibs=1\n"; }

    // Writes a picture into the library's directory.
    void WriteLibraryPicture(const char* name, const std::string& bytes)
    {
        m_Folder.WriteOnDriveC(std::string(m_Real->GetTemplateLibrary()->GetDirectory().GetText()) + "\\" + name + ".dib", bytes);
    }

    // A micon of the kind read from the record onto the page's panel and opened; null when the
    // record or Open fails.
    template <class Kind>
    Kind* Make(const std::vector<std::uint8_t>& record, ZQCTypeId kind)
    {
        auto* micon = new Kind;
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        if (!micon->ReadFromStore(reader, PanelOf(1), kind)) {
            delete micon;
            return nullptr;
        }
        Place(micon, kind);
        return micon->Open() ? micon : nullptr;
    }

    // Moves the clock on and hands the frame window's due timers to the engine; the ticks.
    int RunTimers(std::uint32_t milliseconds)
    {
        plat::AdvanceClock(milliseconds);
        int ticks = 0;
        MSG message;
        while (PeekMessageA(&message, m_Frame, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(Micons, ARecordCutShortIsRefusedWhole)
{
    const std::vector<std::uint8_t> whole = MiconRecord(5, { { kBud, 0, 0 }, { kBud, 10, 0 }, { kBud, 20, 0 } });
    ZQCMicon read;
    {
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(whole.size()));
        ASSERT_TRUE(read.ReadFromStore(reader, PanelOf(1), zq::obj::Micon));
    }
    EXPECT_EQ(read.GetFrameCount(), 3);
    EXPECT_EQ(read.GetFrameInterval(), 5);
    // Every cut after the hotspot's fields, down to the last byte of the last frame.
    const std::size_t frames = 3 * 6;
    for (std::size_t cut = whole.size() - frames - 4; cut < whole.size(); ++cut) {
        ZQCMicon shorter;
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(shorter.ReadFromStore(reader, PanelOf(1), zq::obj::Micon)) << "cut at " << cut;
    }
    for (const int count : { 0, -2 }) {
        const std::vector<std::uint8_t> none = MiconRecord(5, {}, count);
        ZQCMicon empty;
        ZQCBinaryReader reader(none.data(), static_cast<std::int32_t>(none.size()));
        EXPECT_TRUE(empty.ReadFromStore(reader, PanelOf(1), zq::obj::Micon)) << count;
        EXPECT_EQ(empty.GetFrameCount(), 0) << count;
        EXPECT_TRUE(empty.Open()) << "no frames to load";
    }
}

TEST_F(Micons, FramesComeFromTheLibrarysDirectoryWhateverThePanelsFolder)
{
    ASSERT_TRUE(PanelOf(1)->UsesPageFolder());
    // The page's folder is "page" below the library's directory.
    PanelOf(1)->GetPageContents()->SetName(ZQCStringRef("page"));
    WriteLibraryPicture("wide", Bmp(40, 30, 50));
    WriteLibraryPicture("small", Bmp(20, 10, 51));
    // A picture of the same name in the page's folder is not the frame.
    WriteLibraryPicture("page\\wide", Bmp(60, 60, 52));
    auto* micon = Make<ZQCTransparentMicon>(MiconRecord(5, { { kWide, 0, 0 }, { kSmall, 0, 0 } }), zq::obj::TransparentMicon);
    ASSERT_NE(micon, nullptr) << Log();
    EXPECT_EQ(micon->GetLargestSize().m_Width, 40);
    EXPECT_EQ(micon->GetLargestSize().m_Height, 30);
    EXPECT_TRUE(PanelOf(1)->UsesPageFolder()) << "the panel's folder is back";
    // A rectangle of 30 x 30 grows to the largest frame.
    EXPECT_EQ(micon->GetRect().Width(), 40);
    EXPECT_EQ(micon->GetRect().Height(), 30);
    // A second Open loads the frames afresh, letting the first ones go.
    EXPECT_TRUE(micon->Open());

    // A frame whose file is missing is reported by the open alone, and one that is there and is
    // no picture by the read error; Open goes on without it once the user does (the box nobody
    // answers takes Ignore). Only a frame whose memory cannot be had ends Open, told as low memory.
    ZQCMicon* missing = Make<ZQCMicon>(MiconRecord(5, { { kWide, 0, 0 }, { kBud, 0, 0 } }), zq::obj::Micon);
    ASSERT_NE(missing, nullptr) << Log();
    EXPECT_NE(Log().find("[1001]: Cannot find file"), std::string::npos) << Log();
    WriteLibraryPicture("bud", "not a picture");
    ZQCMicon* unreadable = Make<ZQCMicon>(MiconRecord(5, { { kWide, 0, 0 }, { kBud, 0, 0 } }), zq::obj::Micon);
    ASSERT_NE(unreadable, nullptr) << Log();
    EXPECT_NE(Log().find("[1003]: An error has occurred reading from file"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("[1094]"), std::string::npos) << Log();
    WriteLibraryPicture("bud", Bmp(20, 10, 51));
    plat::FailGlobalAllocations(1000);
    EXPECT_EQ(Make<ZQCMicon>(MiconRecord(5, { { kBud, 0, 0 } }), zq::obj::Micon), nullptr);
    plat::FailGlobalAllocations(0);
    EXPECT_NE(Log().find("[1094]: Unable to load a bitmap from file"), std::string::npos) << Log();
}

TEST_F(Micons, TheTransparentMiconCentresEachFrameAndKeepsToTheAreaRepainted)
{
    WriteLibraryPicture("wide", Bmp(40, 30, 50));
    WriteLibraryPicture("small", Bmp(20, 10, 51));
    auto* micon = Make<ZQCTransparentMicon>(MiconRecord(5, { { kWide, 0, 0 }, { kSmall, 0, 0 } }), zq::obj::TransparentMicon);
    ASSERT_NE(micon, nullptr) << Log();
    ZQCOffscreenSlate image(400, 300);
    // The larger frame fills the rectangle; the smaller sits 10 right and 10 down.
    ASSERT_TRUE(PanelOf(1)->Paint(&image, nullptr, false));
    const BYTE wide = Pixel(image, 100, 100);
    EXPECT_EQ(Pixel(image, 139, 129), wide);
    (void)micon->OnPageOpened();
    Tick(micon);
    ASSERT_EQ(micon->GetCurrentFrame(), 1);
    ASSERT_TRUE(PanelOf(1)->Paint(&image, nullptr, false));
    const BYTE small = Pixel(image, 110, 110);
    EXPECT_NE(small, wide);
    EXPECT_EQ(Pixel(image, 129, 119), small);
    EXPECT_NE(Pixel(image, 109, 110), small) << "the background left of the smaller frame";
    EXPECT_NE(Pixel(image, 130, 110), small);
    // A repaint of a part draws the frame where it stands, only inside that part.
    ZQCOffscreenSlate part(400, 300);
    const ZQCRect area(120, 100, 140, 115);
    ASSERT_TRUE(PanelOf(1)->Paint(&part, &area, false));
    EXPECT_EQ(Pixel(part, 120, 110), small);
    EXPECT_EQ(Pixel(part, 129, 114), small);
    EXPECT_NE(Pixel(part, 110, 110), small) << "outside the area";
    EXPECT_NE(Pixel(part, 125, 115), small) << "below the area";
}

TEST_F(Micons, FramesStepOnTheirIntervalInTenthsOfASecond)
{
    WriteLibraryPicture("bud", Bmp(30, 10, 50));
    struct Case {
        const char* name;
        int interval;
        std::uint32_t before, due;
    };
    const Case cases[] = {
        { "five tenths", 5, 450, 50 },
        { "0 steps every 100 ms", 0, 50, 50 },
        { "a negative interval steps every 100 ms", -3, 50, 50 },
    };
    for (const Case& c : cases) {
        ZQCMicon* micon = Make<ZQCMicon>(MiconRecord(c.interval, { { kBud, 0, 0 }, { kBud, 10, 0 }, { kBud, 20, 0 } }), zq::obj::Micon);
        ASSERT_NE(micon, nullptr) << Log();
        ASSERT_TRUE(micon->OnPageOpened());
        EXPECT_EQ(TimersOf(micon), 1) << c.name;
        EXPECT_EQ(RunTimers(c.before), 0) << c.name;
        EXPECT_EQ(RunTimers(c.due), 1) << c.name;
        EXPECT_EQ(micon->GetCurrentFrame(), 1) << c.name;
        Tick(micon);
        Tick(micon);
        EXPECT_EQ(micon->GetCurrentFrame(), 0) << c.name << ": back to the first after the last";
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(micon));
    }

    // One frame starts no timer; its click still fires on_click with the Micon kind.
    ZQCMicon* single = Make<ZQCMicon>(MiconRecord(5, { { kBud, 0, 0 } }), zq::obj::Micon);
    ASSERT_NE(single, nullptr);
    (void)single->OnPageOpened();
    EXPECT_EQ(TimersOf(single), 0);
    EventRecorder clicks;
    clicks.Watch(single, { zq::evt::on_click }, 12);
    Click(ZQCPoint(110, 110));
    EXPECT_EQ(clicks.Take(), std::vector<std::string> { "on_click" });
    EXPECT_TRUE(single->IsClicked());
}

// A page whose second panel, after the micons' panel, lies over the micons' rectangle.
class CoveredMicons : public Micons {
protected:
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 50, .height = 50, .x = 90, .y = 90 } };
    }
};

// A frame is drawn straight onto the window as the timer steps it; the later panel over the micon
// stays over it there, as a repaint of the page draws it.
TEST_F(CoveredMicons, AFrameSteppedUnderALaterPanelStaysBeneathIt)
{
    WriteLibraryPicture("bud", Bmp(30, 10, 50));
    ZQCMicon* micon = Make<ZQCMicon>(MiconRecord(1, { { kBud, 0, 0 }, { kBud, 10, 0 } }), zq::obj::Micon);
    ASSERT_NE(micon, nullptr) << Log();
    ASSERT_TRUE(micon->OnPageOpened());
    InvalidateRect(m_Frame, nullptr, FALSE);
    ASSERT_TRUE(Page(0)->Paint(nullptr));
    const BYTE cover = ShownAt(ZQCPoint(95, 95));
    for (int step = 1; step <= 2; ++step) {
        Tick(micon);
        ASSERT_EQ(micon->GetCurrentFrame(), step % 2);
        for (int y = 90; y < 140; ++y)
            for (int x = 90; x < 140; ++x)
                ASSERT_EQ(ShownAt(ZQCPoint(x, y)), cover) << "step " << step << " at " << x << "," << y;
    }
}

TEST_F(Micons, AClickHoldsTheAnimationUntilItsActionsAreOver)
{
    WriteLibraryPicture("bud", Bmp(30, 10, 50));
    ZQCMicon* micon = Make<ZQCMicon>(MiconRecord(5, { { kBud, 0, 0 }, { kBud, 10, 0 } }), zq::obj::Micon);
    ASSERT_NE(micon, nullptr) << Log();
    (void)micon->OnPageOpened();
    Click(ZQCPoint(110, 110));
    ASSERT_TRUE(micon->IsClicked());
    // No action of its on_click runs: the first tick ends the click, the next steps.
    Tick(micon);
    EXPECT_FALSE(micon->IsClicked());
    EXPECT_EQ(micon->GetCurrentFrame(), 0);
    Tick(micon);
    EXPECT_EQ(micon->GetCurrentFrame(), 1);
}

TEST_F(Micons, APageClosedAroundAMiconLeavesNothingToTick)
{
    WriteLibraryPicture("bud", Bmp(30, 10, 50));
    struct Case {
        const char* name;
        bool byClick;
        bool transparent;
    };
    const Case cases[] = {
        { "the page closes while the tick is due", false, false },
        { "the page closes while a transparent micon's tick is due", false, true },
        { "an on_click handler closes the page", true, false },
    };
    // The engine's timers run on a window of their own, as on the program's frame window, which
    // outlives its pages (the bench's page window is its main window).
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZqMiconTimers";
    RegisterClassA(&wc);
    HWND timers = CreateWindowExA(0, "ZqMiconTimers", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(timers, nullptr);
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        m_Real->SetMainWindow(timers);
        const std::vector<std::uint8_t> record = MiconRecord(1, { { kBud, 0, 0 }, { kBud, 10, 0 } });
        ZQCMicon* micon = c.transparent ? Make<ZQCTransparentMicon>(record, zq::obj::TransparentMicon) : Make<ZQCMicon>(record, zq::obj::Micon);
        ASSERT_NE(micon, nullptr) << c.name;
        (void)micon->OnPageOpened();
        int slot = -1;
        for (std::uint16_t each = 0; each < 15; ++each)
            slot = m_Real->Timers().OwnerOf(each) == micon ? each : slot;
        ASSERT_GE(slot, 0) << c.name;
        EventRecorder handler;
        if (c.byClick) {
            handler.Watch(micon, { zq::evt::on_click });
            handler.hook = [this] { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); };
            Click(ZQCPoint(110, 110));
        } else {
            plat::AdvanceClock(150);
            EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)));
        }
        EXPECT_EQ(Page(0), nullptr) << c.name;
        EXPECT_EQ(m_Real->Timers().OwnerOf(slot), nullptr) << c.name << ": its timer went with it";
        // The tick that was due reaches nothing.
        m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(slot), 0));
        plat::AdvanceClock(150);
        MSG message;
        EXPECT_FALSE(PeekMessageA(&message, timers, WM_TIMER, WM_TIMER, PM_REMOVE)) << c.name;
    }
    m_Real->SetMainWindow(IsWindow(m_Frame) ? m_Frame : nullptr);
    DestroyWindow(timers);
}

}
}
