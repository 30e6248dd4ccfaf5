// Dialog pages and RunDialogPage: the answers (the clicked button's index, Enter once for the
// default, 1 for a page closed otherwise, never opened, without a dialog panel or run inside a
// scheduler step), a WM_QUIT in its loop, handlers that close the dialog while it answers, the
// close of an answered dialog arriving while the next one is open, a release on an object that is
// no button forgetting the button chosen before, and the pointer catching up while the dialog waits.
#include "pages/ZQCDialogPanel.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/PageBench.h"
#include "tests/support/StepWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zqtest {
namespace {

constexpr int kHomeTemplate = 7;
constexpr int kDialogTemplate = 8;
constexpr int kPlainTemplate = 9;

enum PageId { Home, Dialog, Plain, SecondDialog, Unstored = 30 };

// The dialog panel's record: the panel base's, then the stored count, the seven ids (2 at index 0,
// 3 at index 4) and the default id 3. The buttons are probes placed once the page is open: on this
// floor the probes' stored kind is the display objects' own.
std::vector<std::uint8_t> DialogRecord()
{
    std::vector<std::uint8_t> record = PanelRecord(1, {});
    zq::writers::BigEndianBytes fields;
    fields.Be16(2).Be16(2).Be16(-1).Be16(-1).Be16(-1).Be16(3).Be16(-1).Be16(-1).Be16(3);
    const std::vector<std::uint8_t> tail = fields.Get();
    record.insert(record.end(), tail.begin(), tail.end());
    return record;
}

// Gives the dialog panel its three probe buttons and lets it find them again.
void Furnish(ZQCPage& dialog)
{
    ZQCPageContents* contents = dialog.GetPageContents();
    auto* panel = contents != nullptr ? dynamic_cast<ZQCDialogPanel*>(contents->GetPanels().First()) : nullptr;
    if (panel == nullptr)
        return;
    const ZQCRect places[] = { ZQCRect(0, 0, 40, 20), ZQCRect(50, 0, 90, 20), ZQCRect(0, 30, 40, 50) };
    for (int i = 0; i < 3; ++i) {
        ProbeSpec spec;
        spec.id = i + 2;
        spec.rect = places[i];
        auto* probe = new ProbeObject(spec);
        probe->Attach(panel, ProbeObject::Kind);
        (void)panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe));
    }
    (void)panel->LoadResources();
}

class DialogPages : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        const int popup = zq::page::POPUP_PAGE.Get();
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 640, .height = 480 } } },
            { .pageKind = popup, .id = kDialogTemplate, .width = 100, .height = 60, .captionHeight = 9,
                .panels = { { .kind = zq::panel::DialogPanel.Get(), .id = 1, .width = 100, .height = 60 } } },
            { .pageKind = popup, .id = kPlainTemplate, .width = 100, .height = 60,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 100, .height = 60 } } },
        };
        ASSERT_TRUE(Bring(library,
            { PageRecord(kHomeTemplate), PageRecord(kDialogTemplate, { { .kind = zq::panel::DialogPanel.Get(), .record = DialogRecord() } }),
                PageRecord(kPlainTemplate, { { .record = PanelRecord(1, {}) } }),
                PageRecord(kDialogTemplate, { { .kind = zq::panel::DialogPanel.Get(), .record = DialogRecord() } }) }))
            << Log();
        OpenFirstPage();
        m_Driver.emplace();
    }
    void TearDown() override
    {
        m_Driver.reset();
        PageBench::TearDown();
    }

    // Runs the dialog with the step driven from inside its loop once the dialog page is open.
    std::int32_t Run(PageId page, std::function<void(ZQCPage& dialog)> step)
    {
        m_Driver->Post([this, page, step] {
            ZQCPage* dialog = Page(page);
            if (dialog == nullptr)
                return false;
            Furnish(*dialog);
            step(*dialog);
            return true;
        });
        const std::int32_t answer = RunDialogPage(page, 0);
        m_Driver->Clear();
        return answer;
    }

    // A press and release at the content point of the dialog panel, as the window routes them.
    static void Click(ZQCPage& dialog, int x, int y)
    {
        const ZQCPoint point(x, y + dialog.GetCaptionHeight());
        (void)dialog.OnMouseDown(point);
        if (GetEngine()->ContainsPage(&dialog))
            (void)dialog.OnMouseUp(point);
    }

    // A probe's release fires its on_click, as a button's would: every probe's, or only the one
    // of the id.
    static void ReleasesClick(std::optional<std::int32_t> onlyId = std::nullopt)
    {
        ProbeObject::s_Hook = [onlyId](ProbeObject& object, const std::string& event) {
            if (event.rfind("up", 0) == 0 && (!onlyId || object.GetId() == *onlyId))
                object.FireEvent(zq::evt::on_click, static_cast<std::int16_t>(object.GetKind().Get()));
        };
    }

    // Runs the test's step inside RunDialogPage's loop, posted again until the dialog page is open.
    std::optional<StepWindow> m_Driver;
};

TEST_F(DialogPages, TheDialogAnswersTheButtonEnterOnceOrOneForAnyOtherEnd)
{
    ReleasesClick();
    struct Case {
        const char* name;
        PageId page;
        std::function<void(ZQCPage&)> step;
        std::int32_t answer;
    };
    const Case cases[] = {
        { "the button at index 4", Dialog, [](ZQCPage& dialog) { Click(dialog, 60, 5); }, 4 },
        { "the button at index 0, clicked on its lower part", Dialog, [](ZQCPage& dialog) { Click(dialog, 5, 19); }, 0 },
        { "Enter's key-down does nothing and its character chooses the default",
            Dialog,
            [](ZQCPage& dialog) {
                (void)dialog.OnKey(ZQCKeyMessage(WM_KEYDOWN, 13, 0));
                EXPECT_EQ(zq::GetDialogResult(), ZQCDialogPanel::kOpen);
                (void)dialog.OnKey(ZQCKeyMessage(WM_CHAR, 13, 0));
            },
            4 },
        { "the page closed otherwise", Dialog, [](ZQCPage& dialog) { (void)GetEngine()->RemoveOpenPage(&dialog); }, 1 },
        { "a handler that closes the page on the button's click", Dialog,
            [](ZQCPage& dialog) {
                const std::int32_t id = dialog.GetPageId();
                ProbeObject::s_Hook = [id](ProbeObject& object, const std::string& event) {
                    if (event.rfind("up", 0) != 0)
                        return;
                    object.FireEvent(zq::evt::on_click, static_cast<std::int16_t>(object.GetKind().Get()));
                    if (zq::PageWindowBase* open = GetEngine()->FindOpenPage(id)) {
                        EXPECT_TRUE(GetEngine()->RemoveOpenPage(open));
                    }
                };
                Click(dialog, 60, 5);
            },
            4 },
        { "a page with no dialog panel", Plain, [](ZQCPage&) { }, 1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.page, c.step), c.answer) << c.name << Log();
        PumpSteps();
        if (ZQCPage* left = Page(c.page)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        EXPECT_EQ(m_Real->CountOpenPages(), 1) << c.name;
    }
}

TEST_F(DialogPages, APageThatNeverOpensOrAQuitInTheLoopAnswersOne)
{
    EXPECT_EQ(RunDialogPage(Unstored, 0), 1) << "no record for the page";
    m_Driver->Post([] {
        PostQuitMessage(3);
        return true;
    });
    EXPECT_EQ(RunDialogPage(Dialog, 0), 1);
    MSG message {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        DispatchMessageA(&message);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT)) << "the quit is posted again for the main loop";
    EXPECT_EQ(message.wParam, 3u);
    PumpSteps();
    if (ZQCPage* left = Page(Dialog)) {
        EXPECT_TRUE(m_Real->RemoveOpenPage(left));
    }
}


TEST_F(DialogPages, ADialogRunInsideASchedulerStepAnswersOneAtOnceAndOpensNothing)
{
    // Inside a step the page's open could never run: the dialog must not wait for it.
    bool waited = false;
    m_Driver->Post([&waited] {
        waited = true;
        PostQuitMessage(0);
        return true;
    });
    std::optional<std::int32_t> answer;
    TraceAction::s_OnExecute = [&answer](TraceAction&) { answer = RunDialogPage(Dialog, 0); };
    TraceAction step(1);
    ASSERT_TRUE(step.Queue(false));
    PumpSteps();
    m_Driver->Clear();
    ASSERT_TRUE(answer.has_value()) << "the step ran";
    EXPECT_EQ(*answer, 1);
    EXPECT_FALSE(waited) << "no message was dispatched while the step ran";
    PumpSteps();
    EXPECT_EQ(Page(Dialog), nullptr) << "nothing was left to open the page";
    MSG message {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The page's open made, and no node to be had for it in the scheduler's queue: it would never run,
// so the dialog answers one at once (the shortage told as low memory) instead of waiting for it.
TEST_F(DialogPages, ADialogWhoseOpenTheQueueCannotTakeAnswersOneAtOnce)
{
    bool waited = false;
    m_Driver->Post([&waited] {
        waited = true;
        PostQuitMessage(0);
        return true;
    });
    FailNothrowAllocationsAfter(1, 1);
    const std::int32_t answer = RunDialogPage(Dialog, 0);
    const bool queueRefused = NothrowFailuresLeft() == 0;
    FailNextNothrowAllocations(0);
    m_Driver->Clear();
    ASSERT_TRUE(queueRefused) << "the open was made and its node failed";
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(waited) << "no message was dispatched";
    EXPECT_NE(Log().find("low on memory"), std::string::npos) << Log();
    PumpSteps();
    EXPECT_EQ(Page(Dialog), nullptr);
    MSG message {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A dialog that answered closes its page from the scheduler, after the caller may have opened the
// next dialog: that close ends only its own dialog.
TEST_F(DialogPages, TheCloseOfADialogThatAnsweredDoesNotAnswerTheNextOne)
{
    ReleasesClick();
    struct Case {
        const char* name;
        std::function<void(ZQCPage&)> answerFirst;
        std::int32_t firstAnswer;
    };
    const Case cases[] = {
        { "the first answered by its button", [](ZQCPage& dialog) { Click(dialog, 60, 5); }, 4 },
        { "the first answered by Enter", [](ZQCPage& dialog) { (void)dialog.OnKey(ZQCKeyMessage(WM_CHAR, 13, 0)); }, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(Dialog, c.answerFirst), c.firstAnswer) << Log();
        ASSERT_NE(Page(Dialog), nullptr) << "the first page's close is still to run";
        EXPECT_EQ(Run(SecondDialog, [](ZQCPage& dialog) { Click(dialog, 5, 5); }), 0) << "the second answers its own button";
        EXPECT_EQ(Page(Dialog), nullptr) << "the first page's close ran while the second was open";
        PumpSteps();
        if (ZQCPage* left = Page(SecondDialog)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        EXPECT_EQ(m_Real->CountOpenPages(), 1);
    }
}

// The choice is the button of the last release: a release on an object that is no button leaves
// no button chosen, so its click closes the dialog without an answer.
TEST_F(DialogPages, AReleaseOnAnObjectThatIsNoButtonForgetsTheButtonChosenBefore)
{
    // Only the object that is no button (id 4) fires its click.
    ReleasesClick(4);
    const std::int32_t answer = Run(Dialog, [](ZQCPage& dialog) {
        Click(dialog, 60, 5);
        EXPECT_EQ(zq::GetDialogResult(), ZQCDialogPanel::kOpen) << "a release without a click answers nothing";
        Click(dialog, 5, 35);
    });
    EXPECT_EQ(answer, 1);
    PumpSteps();
    EXPECT_EQ(Page(Dialog), nullptr) << "the click closed the dialog";
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

// The refresh that ends the dialog page's open (or a report made while the dialog waits) asks for
// a pointer update; the dialog's loop runs it before it waits, as the main loop's idle pass does,
// so the object under the resting pointer rolls on, and the watch cursor of the open goes, while
// the dialog is shown rather than after it has answered.
TEST_F(DialogPages, APointerUpdateAskedForWhileTheDialogWaitsRunsBeforeTheDialogAnswers)
{
    ReleasesClick();
    const std::int32_t answer = Run(Dialog, [this](ZQCPage& dialog) {
        // The pointer rests on the button at index 4 (id 3, 50,0 to 90,20 of the panel).
        POINT at { 60, 5 + dialog.GetCaptionHeight() };
        ASSERT_TRUE(ClientToScreen(dialog.GetHwnd(), &at));
        ASSERT_TRUE(SetCursorPos(at.x, at.y));
        TakeEvents();
        // The program's frame ends the refresh suspension of the page's open when the page's
        // open message arrives; the bench's frame leaves that to the test.
        m_Real->RequestRefresh();
        ASSERT_FALSE(m_Real->IsRefreshSuspended());
        // The answer comes once the loop has waited.
        ASSERT_NE(SetTimer(nullptr, 0, 50,
                      [](HWND, UINT, UINT_PTR id, DWORD) {
                          KillTimer(nullptr, id);
                          if (ZQCPage* question = zq::AsPage(GetEngine()->FindOpenPage(Dialog)))
                              Click(*question, 60, 5);
                      }),
            0u);
    });
    EXPECT_EQ(answer, 4) << Log();
    const std::vector<std::string> expected { "o3 rollon", "o3 move 60,5", "o3 down 60,5", "o3 up 60,5" };
    EXPECT_EQ(TakeEvents(), expected);
    PumpSteps();
    if (ZQCPage* left = Page(Dialog)) {
        EXPECT_TRUE(m_Real->RemoveOpenPage(left));
    }
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

TEST_F(DialogPages, AHandlerThatClosesTheDialogAsItOpensAnswersOne)
{
    // Closes the dialog page whenever its event fires.
    class Closer : public ZQCEngineObject {
    public:
        void PostNotify(ZQCBinding*, ZQCObject*) override
        {
            if (zq::PageWindowBase* target = GetEngine()->FindOpenPage(Dialog)) {
                EXPECT_TRUE(GetEngine()->RemoveOpenPage(target));
            }
        }
    };
    const auto kind = static_cast<std::int16_t>(zq::page::POPUP_PAGE.Get());
    for (const ZQCTypeId event : { zq::evt::on_preopen, zq::evt::on_open }) {
        Closer closer;
        ZQCBinding* binding = BindEventPost(&closer, event, kind, nullptr);
        // The page opens as its window's first paint asks, from the frame's message.
        const std::int32_t answer = Run(Dialog, [this](ZQCPage& dialog) {
            PostMessageA(m_Frame, WM_USER + 1, 0, reinterpret_cast<LPARAM>(static_cast<zq::PageWindowBase*>(&dialog)));
        });
        EXPECT_EQ(answer, 1) << event.Get();
        Unbind(binding);
        PumpSteps();
        if (ZQCPage* left = Page(Dialog)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(left));
        }
        EXPECT_EQ(m_Real->CountOpenPages(), 1) << event.Get();
    }
}

}
}
