// Input through a page window and its panels: window points become content points, presses and
// releases go to the capture object or the topmost object under the point, moves roll objects on
// and off, keys prefer the focus object, and a release closes the pages over the window that
// close on a click off them, ending the click there; a press or release first paints what the
// window owes, and a Display panel that goes closes the pages over its window. Objects that remove
// themselves or their panel while they are told of input leave nothing dangling and no capture
// behind.
#include "engine/ZQCTemplateLibrary.h"
#include "tests/support/PageBench.h"

#include <memory>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace panel_input_tests {
namespace {

constexpr int kTemplate = 7;
constexpr int kPopupTemplate = 8;
constexpr int kTransparentTemplate = 9;
enum PageId { Home, Popup, Transparent };

using Events = std::vector<std::string>;

class PanelInput : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 320, .height = 480 },
                    { .kind = zq::panel::Display.Get(), .id = 2, .width = 200, .height = 100, .x = 320, .y = 240 } } },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate },
            // The transparent panel stands away from its window's corner: window and content
            // points differ.
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kTransparentTemplate,
                .panels = { { .kind = zq::panel::TransparentPanel.Get(), .id = 1, .width = 200, .height = 100, .x = 30, .y = 20 } } },
        };
        const std::vector<ProbeSpec> background = {
            { .id = 1, .rect = ZQCRect(10, 10, 100, 100) },
            { .id = 2, .rect = ZQCRect(50, 50, 150, 150), .zOrder = 1 },
            { .id = 3, .rect = ZQCRect(200, 10, 300, 60), .style = static_cast<int>(ZQCDisplayObject::OwnCapture) },
        };
        ASSERT_TRUE(Bring(library,
            { PageRecord(kTemplate,
                  { { .record = PanelRecord(1, background) }, { .record = PanelRecord(2, { { .id = 5, .rect = ZQCRect(0, 0, 50, 50) } }) } }),
                PageRecord(kPopupTemplate), PageRecord(kTransparentTemplate) }))
            << Log();
        m_Page = Page(Home);
        ASSERT_NE(m_Page, nullptr);
        TakeEvents();
    }

    // The second panel made again from its definition with its one object, o5 at (0, 0, 50, 50),
    // and shown in the page; the one it replaces goes.
    ZQCPanel& FreshSecondPanel()
    {
        ZQCPanelList& panels = m_Page->GetPageContents()->GetPanels();
        if (ZQCPanel* old = m_Page->FindPanel(2)) {
            EXPECT_TRUE(panels.Remove(old));
        }
        const ZQCPanelDefinition* definition = m_Real->GetTemplateLibrary()->FindPanelDefinition(kTemplate, 2, false);
        EXPECT_TRUE(m_Real->CreatePanelFromDefinition(*definition, panels, m_Page->GetPageContents()));
        ZQCPanel& panel = *m_Page->FindPanel(2);
        panel.SetWindow(m_Page);
        auto* object = new ProbeObject(ProbeSpec { .id = 5, .rect = ZQCRect(0, 0, 50, 50) });
        object->Attach(&panel, ProbeObject::Kind);
        EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
        return panel;
    }

    ZQCPage* m_Page { nullptr };
};

enum class Act { Down, Up, Move, DoubleClick, Leave };

struct Step {
    Act act;
    int x { 0 };
    int y { 0 };
};

void Steer(ZQCPage& page, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        const ZQCPoint point(step.x, step.y);
        switch (step.act) {
        case Act::Down: (void)page.OnMouseDown(point); break;
        case Act::Up: (void)page.OnMouseUp(point); break;
        case Act::Move: (void)page.OnMouseMove(point); break;
        case Act::DoubleClick: (void)page.OnMouseDoubleClick(point); break;
        case Act::Leave: (void)page.OnMouseLeave(); break;
        }
    }
}

TEST_F(PanelInput, PressesAndReleasesReachTheCaptureObjectOrTheTopmostObjectAtItsContentPoint)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Events expected;
    };
    const Case cases[] = {
        { "a click where two objects overlap goes to the upper one", { { Act::Down, 60, 60 }, { Act::Up, 60, 60 } },
            { "o2 down 60,60", "o2 up 60,60" } },
        { "a release outside the captured object runs no click", { { Act::Down, 20, 20 }, { Act::Up, 300, 300 } }, { "o1 down 20,20" } },
        { "the captured object gets the release wherever it moved over", { { Act::Down, 20, 20 }, { Act::Up, 99, 100 } },
            { "o1 down 20,20", "o1 up 99,100" } },
        { "a press on empty space reaches nothing", { { Act::Down, 500, 400 }, { Act::Up, 20, 20 } }, {} },
        { "an object that owns its capture is not captured by the panel", { { Act::Down, 210, 20 }, { Act::Up, 210, 20 } },
            { "o3 down 210,20" } },
        { "the second panel's objects see content points", { { Act::Down, 330, 250 }, { Act::Up, 330, 250 } },
            { "o5 down 10,10", "o5 up 10,10" } },
        { "a double click goes to the object under the point", { { Act::DoubleClick, 60, 60 } }, { "o2 dblclk 60,60" } },
    };
    for (const Case& c : cases) {
        Steer(*m_Page, c.steps);
        EXPECT_EQ(TakeEvents(), c.expected) << c.name;
        EXPECT_EQ(m_Real->GetCaptureObject(), nullptr) << c.name << ": the click ended the capture";
    }
}

TEST_F(PanelInput, APressCapturesTheObjectAndADisabledObjectTakesNothing)
{
    (void)m_Page->OnMouseDown(ZQCPoint(20, 20));
    EXPECT_EQ(m_Real->GetCaptureObject(), m_Page);
    ASSERT_NE(m_Page->GetCapturePanel(), nullptr);
    EXPECT_EQ(m_Page->GetCapturePanel()->GetCaptureObject()->GetId(), 1);
    EXPECT_EQ(GetCapture(), m_Frame);
    (void)m_Page->OnMouseMove(ZQCPoint(60, 60));
    EXPECT_EQ(TakeEvents(), (Events { "o1 down 20,20", "o1 move 60,60" })) << "no roll-over while an object holds the capture";
    (void)m_Page->OnMouseUp(ZQCPoint(20, 20));
    EXPECT_EQ(GetCapture(), nullptr);
    TakeEvents();

    PanelOf(1)->FindObjectById(1)->SetStateBits(ZQCDisplayObject::Disabled);
    Steer(*m_Page, { { Act::Down, 20, 20 }, { Act::Up, 20, 20 } });
    EXPECT_EQ(TakeEvents(), Events {});
}

TEST_F(PanelInput, MovesRollObjectsOnAndOffAndEmptySpaceKeepsTheLastOne)
{
    Steer(*m_Page, { { Act::Move, 20, 20 }, { Act::Move, 60, 60 }, { Act::Move, 500, 400 }, { Act::Move, 20, 20 } });
    EXPECT_EQ(TakeEvents(), (Events { "o1 rollon", "o1 move 20,20", "o1 rolloff", "o2 rollon", "o2 move 60,60", "o2 rolloff", "o1 rollon",
                                "o1 move 20,20" }));
    // Into the other panel: the first panel hears the mouse leave, its object rolls off. Off every
    // panel the last one keeps its object until the mouse leaves the window.
    Steer(*m_Page, { { Act::Move, 330, 250 }, { Act::Move, 600, 470 } });
    EXPECT_EQ(TakeEvents(), (Events { "o1 rolloff", "o5 rollon", "o5 move 10,10" }));
    Steer(*m_Page, { { Act::Leave } });
    EXPECT_EQ(TakeEvents(), Events { "o5 rolloff" });
}

// A roll-off that moves the mouse over the page again at the same point, as a pointer update run
// inside a report of the roll-off would: the object rolled off was forgotten first, so it hears its
// roll-off once and the next object rolls on once. (The hook goes three deep at most, so that a
// stale hover object shows as repeated roll-offs rather than a stack that runs out.)
TEST_F(PanelInput, AMoveMadeInsideARollOffRollsTheObjectOffOnce)
{
    Steer(*m_Page, { { Act::Move, 20, 20 } });
    TakeEvents();
    int depth = 0;
    ProbeObject::s_Hook = [&](ProbeObject&, const std::string& event) {
        if (event != "rolloff" || depth == 3)
            return;
        ++depth;
        (void)m_Page->OnMouseMove(ZQCPoint(60, 60));
        --depth;
    };
    Steer(*m_Page, { { Act::Move, 60, 60 } });
    ProbeObject::s_Hook = nullptr;
    EXPECT_EQ(TakeEvents(), (Events { "o1 rolloff", "o2 rollon", "o2 move 60,60" }));
    Steer(*m_Page, { { Act::Move, 20, 20 } });
    EXPECT_EQ(TakeEvents(), (Events { "o2 rolloff", "o1 rollon", "o1 move 20,20" })) << "the hover object is the one rolled onto";
}

// An object that goes while it holds the capture leaves its window capturing the mouse until the
// button comes up; that release gives the capture back, so the next click reaches the object
// under it, in whichever panel.
TEST_F(PanelInput, AReleaseAfterTheCapturedObjectWentGivesTheCaptureBack)
{
    struct Case {
        const char* name;
        void (*release)(ZQCPanel& panel, const ZQCPoint& point);
    };
    const Case cases[] = {
        { "the Display panel's release", [](ZQCPanel& panel, const ZQCPoint& point) { (void)panel.OnMouseUp(point); } },
        { "the panel base's release", [](ZQCPanel& panel, const ZQCPoint& point) { (void)panel.ZQCPanel::OnMouseUp(point); } },
    };
    for (const Case& c : cases) {
        ZQCPanel& panel = FreshSecondPanel();
        ProbeObject::s_Hook = [&panel](ProbeObject& object, const std::string& event) {
            if (event.rfind("down", 0) == 0) {
                EXPECT_TRUE(panel.GetObjects().Remove(&object));
            }
        };
        (void)m_Page->OnMouseDown(ZQCPoint(330, 250));
        ProbeObject::s_Hook = nullptr;
        EXPECT_EQ(GetCapture(), m_Frame) << c.name << ": the button is still down";
        c.release(panel, ZQCPoint(330, 250));
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        EXPECT_EQ(m_Real->GetCaptureObject(), nullptr) << c.name;
        EXPECT_EQ(m_Page->GetCapturePanel(), nullptr) << c.name;
        TakeEvents();
        Steer(*m_Page, { { Act::Down, 20, 20 }, { Act::Up, 20, 20 } });
        EXPECT_EQ(TakeEvents(), (Events { "o1 down 20,20", "o1 up 20,20" })) << c.name;
    }
}

TEST_F(PanelInput, AnObjectThatRemovesItselfOrItsPanelOnAnyNotificationLeavesNothingDangling)
{
    const char* const notifications[] = { "rollon", "move", "down", "up", "dblclk", "rolloff", "key", "paint", "losefocus" };
    enum class Deed { RemoveObject, RemovePanel };
    for (const Deed deed : { Deed::RemoveObject, Deed::RemovePanel }) {
        for (const char* notification : notifications) {
            const std::string name = std::string(notification) + (deed == Deed::RemoveObject ? ", removing the object" : ", removing the panel");
            ZQCPanel& panel = FreshSecondPanel();
            m_Page->SetFocusObject(panel.FindObjectById(5));
            bool acted = false;
            ProbeObject::s_Hook = [&, deed, notification](ProbeObject& object, const std::string& event) {
                if (acted || object.GetId() != 5 || event.rfind(notification, 0) != 0)
                    return;
                acted = true;
                if (deed == Deed::RemoveObject)
                    EXPECT_TRUE(panel.GetObjects().Remove(&object));
                else
                    EXPECT_TRUE(m_Page->GetPageContents()->GetPanels().Remove(&panel));
            };
            // Onto the object, a click with a move while the button is down, a double click, a
            // key, the focus going, a paint, and off into the other panel.
            Steer(*m_Page, { { Act::Move, 330, 250 }, { Act::Down, 330, 250 }, { Act::Move, 340, 260 }, { Act::Up, 330, 250 },
                               { Act::DoubleClick, 330, 250 } });
            (void)m_Page->OnKey(ZQCKeyMessage(WM_CHAR, 'a', 0));
            m_Page->SetFocusObject(nullptr);
            InvalidateRect(m_Frame, nullptr, FALSE);
            (void)m_Page->Paint(nullptr);
            Steer(*m_Page, { { Act::Move, 20, 20 } });
            ProbeObject::s_Hook = nullptr;
            EXPECT_TRUE(acted) << name;
            EXPECT_EQ(GetCapture(), nullptr) << name;
            EXPECT_EQ(m_Real->GetCaptureObject(), nullptr) << name;

            // The page goes on routing to what is left.
            TakeEvents();
            Steer(*m_Page, { { Act::Down, 20, 20 }, { Act::Up, 20, 20 } });
            (void)m_Page->OnKey(ZQCKeyMessage(WM_CHAR, 'b', 0));
            const Events events = TakeEvents();
            ASSERT_GE(events.size(), 5u) << name;
            EXPECT_EQ(Events(events.begin(), events.begin() + 5), (Events { "o1 down 20,20", "o1 up 20,20", "o1 key 98", "o3 key 98", "o2 key 98" }))
                << name;
        }
    }
}

TEST_F(PanelInput, AClickThatOpensAPageOverItsWindowLeavesItOpenUntilTheNextClickOffIt)
{
    ProbeObject::s_Hook = [this](ProbeObject&, const std::string& event) {
        if (event.rfind("up", 0) == 0 && m_Real->FindOpenPage(Popup) == nullptr) {
            EXPECT_TRUE(m_Real->OpenPageById(Popup, 0, true));
        }
    };
    Steer(*m_Page, { { Act::Down, 330, 250 }, { Act::Up, 330, 250 } });
    EXPECT_NE(m_Real->FindOpenPage(Popup), nullptr) << "the click that opened it does not close it";
    EXPECT_TRUE(PanelOf(2)->GetPageCloseIfClicked());
    EXPECT_EQ(TakeEvents(), (Events { "o5 down 10,10", "o5 up 10,10" }));

    ProbeObject::s_Hook = nullptr;
    Steer(*m_Page, { { Act::Down, 20, 20 }, { Act::Up, 20, 20 } });
    EXPECT_EQ(m_Real->FindOpenPage(Popup), nullptr);
    EXPECT_EQ(TakeEvents(), Events { "o1 down 20,20" }) << "the click that closed it is not the object's";
    EXPECT_EQ(m_Real->GetCaptureObject(), nullptr);
}

TEST_F(PanelInput, KeysGoToTheFocusObjectBeforeTheCaptureObjectAndElseToEveryObject)
{
    const ZQCKeyMessage key(WM_CHAR, 'a', 0);
    (void)m_Page->OnKey(key);
    EXPECT_EQ(TakeEvents(), (Events { "o1 key 97", "o3 key 97", "o2 key 97", "o5 key 97" })) << "every panel, every object in layer order";
    (void)m_Page->OnMouseDown(ZQCPoint(20, 20));
    TakeEvents();
    (void)m_Page->OnKey(key);
    EXPECT_EQ(TakeEvents(), Events { "o1 key 97" }) << "the capture object";
    m_Page->SetFocusObject(PanelOf(1)->FindObjectById(2));
    (void)m_Page->OnKey(key);
    EXPECT_EQ(TakeEvents(), Events { "o2 key 97" }) << "the focus object, though another holds the capture";
    m_Page->SetFocusObject(PanelOf(2)->FindObjectById(5));
    EXPECT_EQ(TakeEvents(), Events { "o2 losefocus" });
    (void)m_Page->OnKey(key);
    EXPECT_EQ(TakeEvents(), Events { "o5 key 97" }) << "the focus panel is the focus object's";
}

TEST_F(PanelInput, AReleaseClosesThePagesOverTheWindowThatCloseOnAClickOffAndEndsTheClickThere)
{
    struct Case {
        const char* name;
        bool popupOpen;
        std::vector<Step> steps;
        Events expected;
    };
    const Case cases[] = {
        { "the click on an object closes the pop-up and runs no click", true, { { Act::Down, 20, 20 }, { Act::Up, 20, 20 } },
            { "o1 down 20,20" } },
        { "a click on empty space closes it too", true, { { Act::Down, 20, 400 }, { Act::Up, 20, 400 } }, {} },
        { "with nothing to close the click runs", false, { { Act::Down, 20, 20 }, { Act::Up, 20, 20 } },
            { "o1 down 20,20", "o1 up 20,20" } },
    };
    for (const Case& c : cases) {
        if (c.popupOpen) {
            ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true)) << c.name;
            EXPECT_TRUE(PanelOf(1)->GetPageCloseIfClicked()) << c.name << ": the panels know a click closes the pop-up";
        }
        Steer(*m_Page, c.steps);
        EXPECT_EQ(TakeEvents(), c.expected) << c.name;
        EXPECT_EQ(m_Real->FindOpenPage(Popup), nullptr) << c.name;
        EXPECT_FALSE(PanelOf(1)->GetPageCloseIfClicked()) << c.name;
        EXPECT_FALSE(m_Real->IsRefreshSuspended()) << c.name;
    }
}

// The frame window's paint message as the program's frame window procedure has it: the page of
// the window paints.
LRESULT CALLBACK PaintingFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ZQCEngine* engine = GetEngine();
        if (zq::PageWindowBase* page = engine != nullptr ? engine->FindOpenPageByWindow(window) : nullptr) {
            (void)zq::AsPage(page)->Paint(nullptr);
            return 0;
        }
    }
    return EngineFrameProc(window, message, wParam, lParam);
}

TEST_F(PanelInput, APressOrReleaseFirstPaintsWhatTheWindowOwesUnlessAPanelHoldsTheCapture)
{
    SetWindowLongPtrA(m_Frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintingFrameProc));
    RECT object { 10, 10, 40, 40 };
    InvalidateRect(m_Frame, &object, FALSE);
    (void)m_Page->OnMouseDown(ZQCPoint(20, 20));
    EXPECT_EQ(TakeEvents(), (Events { "o1 paint 10,10,40,40", "o1 down 20,20" }));
    InvalidateRect(m_Frame, &object, FALSE);
    (void)m_Page->OnMouseUp(ZQCPoint(20, 20));
    EXPECT_EQ(TakeEvents(), Events { "o1 up 20,20" }) << "the capture panel takes the release at once";
    (void)m_Page->OnMouseUp(ZQCPoint(20, 20));
    EXPECT_EQ(TakeEvents(), Events { "o1 paint 10,10,40,40" }) << "a release that nothing captured ends no click";
    SetWindowLongPtrA(m_Frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EngineFrameProc));
}

TEST_F(PanelInput, ADisplayPanelThatGoesClosesThePagesOverItsWindow)
{
    ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true));
    EXPECT_TRUE(m_Page->GetPageContents()->GetPanels().Remove(PanelOf(2)));
    EXPECT_EQ(m_Real->FindOpenPage(Popup), nullptr);
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

TEST_F(PanelInput, TheCursorPointIsInThePanelsOwnWindowAndContent)
{
    POINT origin {};
    ClientToScreen(m_Frame, &origin);
    SetCursorPos(origin.x + 340, origin.y + 255);
    const ZQCPoint point = PanelOf(2)->GetCursorPoint();
    EXPECT_EQ(point.m_X, 20);
    EXPECT_EQ(point.m_Y, 15);
}

// A page of its own window at a place of the screen the test chooses, as the pop-up kinds have.
class WindowedPage : public ZQCPage {
public:
    explicit WindowedPage(HWND window) { m_Hwnd = window; }
    ZQCBool Create() override { return LoadPanels(); }
};

TEST_F(PanelInput, ATransparentPanelPassesAReleaseToTheWindowBeneathAtItsOwnPoint)
{
    POINT home {};
    ClientToScreen(m_Frame, &home);
    HWND window = CreateWindowExA(0, FrameClass, "", WS_POPUP | WS_VISIBLE, home.x + 100, home.y + 50, 200, 100, nullptr, nullptr,
        nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    auto* contents = new ZQCPageContents;
    ASSERT_TRUE(contents->Load(Transparent));
    const ZQCPanelDefinition* definition = m_Real->GetTemplateLibrary()->FindPanelDefinition(kTransparentTemplate, 1, false);
    ASSERT_TRUE(m_Real->CreatePanelFromDefinition(*definition, contents->GetPanels(), contents));
    auto* upper = new WindowedPage(window);
    ASSERT_TRUE(upper->Attach(contents));
    ASSERT_TRUE(m_Real->AddOpenPage(std::unique_ptr<zq::PageWindowBase>(upper)));
    ASSERT_TRUE(upper->LoadPanels());
    auto& transparent = dynamic_cast<ZQCTransparentPanel&>(*upper->FindPanel(1));

    // The press on the page beneath captured its object; the release over the transparent panel
    // reaches it at the point of the page beneath.
    (void)m_Page->OnMouseDown(ZQCPoint(120, 60));
    EXPECT_TRUE(transparent.PassReleaseBeneath(ZQCPoint(20, 10)));
    EXPECT_EQ(TakeEvents(), (Events { "o2 down 120,60", "o2 up 120,60" }));

    // An object of the panel's own that keeps its capture takes the release at its content point,
    // as every object does.
    auto* own = new ProbeObject(ProbeSpec { .id = 9, .rect = ZQCRect(0, 0, 50, 50), .style = static_cast<int>(ZQCDisplayObject::OwnCapture) });
    own->Attach(&transparent, ProbeObject::Kind);
    EXPECT_TRUE(transparent.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(own)));
    transparent.SetCaptureObject(own);
    EXPECT_TRUE(transparent.PassReleaseBeneath(ZQCPoint(40, 25)));
    EXPECT_EQ(TakeEvents(), Events { "o9 up 10,5" });
    transparent.ClearCaptureObject();
    m_Real->ReleaseCaptureObject();

    // The first page has no window beneath it.
    auto* first = new ZQCTransparentPanel;
    first->SetWindow(m_Page);
    EXPECT_FALSE(first->PassReleaseBeneath(ZQCPoint(20, 10)));
    delete first;
    EXPECT_TRUE(m_Real->RemoveOpenPage(upper));
    DestroyWindow(window);
}

}
}
}
