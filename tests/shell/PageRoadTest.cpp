// The page road through the program's own frame window procedure, with input injected as the
// back end delivers it: a click reaches the right object of the page's panel, a click off the
// pages opened over the page closes them, and a handler that closes its page, or opens another in
// its place, on any message or event the page window gets leaves nothing dangling.
#include "engine/Factories.h"
#include "engine/WindowMaker.h"
#include "engine/ZQCBinding.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/user/WindowInput.h"
#include "tests/support/FrameTestSupport.h"
#include "tests/support/PageTestSupport.h"

#include <memory>

namespace zqtest {
namespace {

using Events = std::vector<std::string>;

constexpr int kHomeTemplate = 7;
constexpr int kPopupTemplate = 8;
enum PageId { Home, OtherHome, Popup };

class PageRoad : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The test's frame class stands in for the program's, which is not declared here: pop-up
        // windows are made of the main window's class, as without a window maker.
        m_Maker = zq::GetWindowMaker();
        zq::InstallWindowMaker(nullptr);
        g_ObjectEvents.clear();
        SetMainStarted();
        m_Folder.ReadSettings("LogErrors=1\n");
        zq::writers::PageStoreSpec spec = zq::test::CurrentStoreHead();
        spec.names = { "home" };
        zq::writers::TemplateLibrarySpec library;
        library.width = 300;
        library.height = 200;
        library.startPages = { Home };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 300, .height = 200 } } },
            // A small pop-up at a fixed place, away from the clicks on the home page.
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate, .width = 50, .height = 50, .position = std::pair { 200, 120 } },
        };
        spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
        spec.records = { PageRecord(kHomeTemplate), PageRecord(kHomeTemplate), PageRecord(kPopupTemplate) };
        const std::vector<std::uint8_t> bytes = zq::writers::WritePageStore(spec);
        m_Folder.Write("3D Vexalith.png", std::string(bytes.begin(), bytes.end()));
        m_Engine->Store().SetNamesFromStore(true);
        m_Engine->SetTitleObject(new TestTitle);
        ASSERT_TRUE(m_Engine->Initialise()) << m_Folder.Read("error.log");
        // The page's open message, which sweeps queued mouse input, goes first.
        Pump();
        ZQCPanel* panel = HomePanel();
        ASSERT_NE(panel, nullptr);
        // Two objects that overlap, the second on top.
        const std::vector<ProbeSpec> objects = { { .id = 1, .rect = ZQCRect(10, 10, 100, 100) },
            { .id = 2, .rect = ZQCRect(50, 50, 150, 150), .zOrder = 1 } };
        for (const ProbeSpec& spec : objects) {
            auto* object = new ProbeObject(spec);
            object->Attach(panel, ProbeObject::Kind);
            EXPECT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
        }
    }
    void TearDown() override
    {
        ProbeObject::s_Hook = nullptr;
        FrameTest::TearDown();
        zq::InstallWindowMaker(m_Maker);
    }

    zq::WindowMaker* m_Maker { nullptr };

    ZQCPanel* HomePanel()
    {
        ZQCPage* page = zq::AsPage(m_Engine->FindOpenPage(Home));
        return page != nullptr ? page->FindPanel(1) : nullptr;
    }

    // Injects a click at a client point of the frame window and lets the loop take it; a while
    // later, so that clicks in turn are no double click.
    void Click(int x, int y)
    {
        plat::AdvanceClock(1000);
        POINT at { x, y };
        ClientToScreen(m_Frame, &at);
        for (const auto kind : { plat::InputEvent::Kind::MouseMove, plat::InputEvent::Kind::ButtonDown, plat::InputEvent::Kind::ButtonUp })
            plat::InjectInput(plat::InputEvent { .kind = kind, .point = at });
        PumpAll();
    }
    // Dispatches everything waiting, a quit included (the base page's end posts one), then gives
    // the engine its idle pass, as the main loop does once the queue is empty.
    static void PumpAll()
    {
        MSG message;
        for (int limit = 0; limit < 200 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++limit) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (ZQCEngine* engine = GetEngine())
            (void)engine->RunIdleHandlers(0);
    }
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(g_ObjectEvents);
        return events;
    }

    zq::test::ProgramFolder m_Folder;
};

TEST_F(PageRoad, AClickReachesTheTopmostObjectUnderItAtItsContentPoint)
{
    struct Case {
        const char* name;
        int x, y;
        Events expected;
    };
    const Case cases[] = {
        // The refresh the click asked for tells the object under the pointer once more, when the
        // queue is empty.
        { "where the objects overlap, the upper one", 60, 60, { "o2 rollon", "o2 move 60,60", "o2 down 60,60", "o2 up 60,60", "o2 move 60,60" } },
        { "the lower one where it shows", 20, 20,
            { "o2 rolloff", "o1 rollon", "o1 move 20,20", "o1 down 20,20", "o1 up 20,20", "o1 move 20,20" } },
        { "on neither, nothing", 250, 180, {} },
    };
    for (const Case& c : cases) {
        Click(c.x, c.y);
        EXPECT_EQ(TakeEvents(), c.expected) << c.name;
        EXPECT_EQ(m_Engine->GetCaptureObject(), nullptr) << c.name;
    }
}

TEST_F(PageRoad, AClickOffThePagesOpenedOverThePageClosesThemAndEndsThere)
{
    ASSERT_TRUE(m_Engine->OpenPageById(Popup, 0, true));
    ASSERT_NE(m_Engine->FindOpenPage(Popup), nullptr);
    Click(20, 20);
    EXPECT_EQ(m_Engine->FindOpenPage(Popup), nullptr);
    // The page repaints what the closed window covered; the click's own events are the point.
    Events heard = TakeEvents();
    std::erase_if(heard, [](const std::string& event) { return event.find(" paint ") != std::string::npos; });
    EXPECT_EQ(heard, (Events { "o1 rollon", "o1 move 20,20", "o1 down 20,20", "o1 move 20,20" }))
        << "the click that closed it is not the object's";
    Click(20, 20);
    EXPECT_EQ(TakeEvents(), (Events { "o1 move 20,20", "o1 down 20,20", "o1 up 20,20", "o1 move 20,20" }));
}

// Runs the hostile deed when it hears its event.
class HostileListener : public ZQCEngineObject {
public:
    void PostNotify(ZQCBinding*, ZQCObject*) override
    {
        if (m_Deed)
            m_Deed();
    }
    std::function<void()> m_Deed;
};

TEST_F(PageRoad, HandlersThatCloseTheirPageOrReplaceItOnAnyMessageOrEventLeaveNothingDangling)
{
    enum class Trigger { Press, Release, Move, DoubleClick, KeyDown, Character, Paint, Open, OnOpen, OnClose };
    struct Row {
        const char* name;
        Trigger trigger;
        const char* objectEvent;
    };
    const Row rows[] = {
        { "press", Trigger::Press, "down" },
        { "release", Trigger::Release, "up" },
        { "move", Trigger::Move, "move" },
        { "roll-on", Trigger::Move, "rollon" },
        { "double click", Trigger::DoubleClick, "dblclk" },
        { "key down", Trigger::KeyDown, "key" },
        { "character", Trigger::Character, "key" },
        { "paint", Trigger::Paint, "paint" },
        { "open message", Trigger::Open, "opened" },
        { "on_open", Trigger::OnOpen, nullptr },
        { "on_close", Trigger::OnClose, nullptr },
    };
    enum class Deed { CloseOwnPage, OpenAnotherInItsPlace };
    for (const Deed deed : { Deed::CloseOwnPage, Deed::OpenAnotherInItsPlace }) {
        for (const Row& row : rows) {
            const std::string name = std::string(row.name) + (deed == Deed::CloseOwnPage ? ", closing" : ", replacing");
            // Each row on a fresh home page in a fresh frame window.
            while (zq::PageWindowBase* open = m_Engine->GetFirstOpenPage())
                EXPECT_TRUE(m_Engine->RemoveOpenPage(open));
            PumpAll();
            HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
            m_Windows.push_back(frame);
            m_Engine->SetMainWindow(frame);
            // Active already, so that the click is not the one that brings the program back, and the
            // pointer off the object until the row moves it there.
            SetActiveWindow(frame);
            PumpAll();
            m_Engine->GetFrameInput().m_SwallowAfterActivation = false;
            SetCursorPos(250, 180);
            plat::AdvanceClock(1000);
            auto* contents = NewPageContents().release();
            ASSERT_TRUE(contents->Load(Home)) << name;
            ASSERT_TRUE(m_Engine->ShowPage(contents)) << name;
            ZQCPanel* panel = HomePanel();
            ASSERT_NE(panel, nullptr) << name;
            auto* object = new ProbeObject(ProbeSpec { .id = 1, .rect = ZQCRect(10, 10, 100, 100) });
            object->Attach(panel, ProbeObject::Kind);
            EXPECT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
            // The page opens from its posted message, which also sweeps the mouse input queued
            // with it; the rows about opening let it open with their handlers in place.
            if (row.trigger != Trigger::Open && row.trigger != Trigger::OnOpen)
                PumpAll();

            const auto act = [this, deed] {
                ZQCEngine* engine = GetEngine();
                zq::PageWindowBase* page = engine->FindOpenPage(Home);
                if (page == nullptr)
                    return;
                EXPECT_TRUE(engine->RemoveOpenPage(page));
                if (deed == Deed::OpenAnotherInItsPlace) {
                    HWND fresh = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
                    m_Windows.push_back(fresh);
                    engine->SetMainWindow(fresh);
                    auto* other = NewPageContents().release();
                    if (other->Load(OtherHome))
                        (void)engine->ShowPage(other);
                    else
                        delete other;
                }
            };
            bool acted = false;
            ProbeObject::s_Hook = [&](ProbeObject&, const std::string& event) {
                if (row.objectEvent != nullptr && !acted && event.rfind(row.objectEvent, 0) == 0) {
                    acted = true;
                    act();
                }
            };
            HostileListener listener;
            listener.m_Deed = [&] {
                if (!acted) {
                    acted = true;
                    act();
                }
            };
            if (row.trigger == Trigger::OnOpen)
                BindEventPost(&listener, zq::evt::on_open, 0, nullptr);
            if (row.trigger == Trigger::OnClose)
                BindEventPost(&listener, zq::evt::on_close, 0, nullptr);

            POINT at { 20, 20 };
            ClientToScreen(frame, &at);
            using Kind = plat::InputEvent::Kind;
            switch (row.trigger) {
            case Trigger::Press:
            case Trigger::Release:
            case Trigger::Move:
                for (const Kind kind : { Kind::MouseMove, Kind::ButtonDown, Kind::ButtonUp })
                    plat::InjectInput(plat::InputEvent { .kind = kind, .point = at });
                break;
            case Trigger::DoubleClick:
                for (const Kind kind : { Kind::ButtonDown, Kind::ButtonUp, Kind::ButtonDown, Kind::ButtonUp })
                    plat::InjectInput(plat::InputEvent { .kind = kind, .point = at });
                break;
            case Trigger::KeyDown:
                SendMessageA(frame, WM_KEYDOWN, 'A', 0);
                break;
            case Trigger::Character:
                SendMessageA(frame, WM_CHAR, 'a', 0);
                break;
            case Trigger::Paint:
                InvalidateRect(frame, nullptr, FALSE);
                break;
            case Trigger::Open:
            case Trigger::OnOpen:
                break;
            case Trigger::OnClose:
                SendMessageA(frame, WM_CLOSE, 0, 0);
                break;
            }
            PumpAll();
            UnbindAll(&listener);
            ProbeObject::s_Hook = nullptr;
            EXPECT_TRUE(acted) << name << ": the handler ran";
            EXPECT_EQ(m_Engine->FindOpenPage(Home), nullptr) << name;
            EXPECT_EQ(m_Engine->FindOpenPage(OtherHome) != nullptr, deed == Deed::OpenAnotherInItsPlace) << name;
            EXPECT_FALSE(m_Engine->IsRefreshSuspended()) << name;
            g_ObjectEvents.clear();
        }
    }
}

}
}
