// Messages that arrive while a panel's transition plays: the animation steps it dispatches may
// close its page, take its panel away, destroy its window, post a quit or queue input and close
// requests, and the effect ends cleanly with the quit still waiting and the rest left queued for
// the main loop.
#include "graphics/ZQCOffscreenSlate.h"
#include "pages/PageTransitions.h"
#include "platform/win32/Multimedia.h"
#include "tests/support/HomeAndPopupBench.h"
#include "tests/support/WindowTestSupport.h"

#include <functional>
#include <memory>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace transition_reentrancy_tests {
namespace {

constexpr char kStepClass[] = "ZQStepProbe";

// What a step message does when it reaches the probe window.
using StepAction = std::function<void(HWND stepWindow)>;

LRESULT CALLBACK StepProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_WOM_DONE) {
        if (auto* action = reinterpret_cast<StepAction*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
            (*action)(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class TransitionReentrancy : public HomeAndPopupBench {
protected:
    void SetUp() override
    {
        HomeAndPopupBench::SetUp();
        RegisterProcedureClass(kStepClass, StepProc);
    }
};

TEST_F(TransitionReentrancy, StepsDispatchedDuringATransitionMayCloseWhatItDrawsOn)
{
    struct Case {
        const char* name;
        StepAction action;
        // What remains: the page, its panel; whether the step queued a quit and input.
        bool pageStays;
        bool panelStays;
        bool queues { false };
    };
    const Case cases[] = {
        { "the step closes the page",
            [this](HWND) {
                if (ZQCPage* page = Page(Popup)) {
                    EXPECT_TRUE(m_Real->RemoveOpenPage(page));
                }
            },
            false, false },
        { "the step takes the panel away",
            [this](HWND) {
                if (ZQCPage* page = Page(Popup))
                    page->GetPageContents()->GetPanels().Clear();
            },
            true, false },
        { "the step destroys the page's window",
            [this](HWND) {
                if (ZQCPage* page = Page(Popup); page != nullptr && IsWindow(page->GetHwnd()))
                    DestroyWindow(page->GetHwnd());
            },
            true, true },
        { "the step sends the window a close request",
            [this](HWND) {
                if (ZQCPage* page = Page(Popup); page != nullptr && IsWindow(page->GetHwnd()))
                    SendMessageA(page->GetHwnd(), WM_CLOSE, 0, 0);
            },
            true, true },
        { "the step posts a quit, input, a close request and its next step",
            [this](HWND step) {
                PostQuitMessage(7);
                ZQCPage* page = Page(Popup);
                PostMessageA(page->GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                PostMessageA(page->GetHwnd(), WM_CLOSE, 0, 0);
                SetWindowLongPtrA(step, GWLP_USERDATA, 0);
                PostMessageA(step, MM_WOM_DONE, 0, 0);
            },
            true, true, true },
    };
    const std::int32_t codes[] = { zq::transition::Zoom, zq::transition::CloseIn, zq::transition::SlideLeft, zq::transition::Dissolve };
    for (const Case& c : cases) {
        for (const std::int32_t code : codes) {
            SCOPED_TRACE(std::string(c.name) + ", code " + std::to_string(code));
            m_Real->SetCurrentPage(Page(Home));
            ASSERT_TRUE(m_Real->OpenPageById(Popup, 0, true)) << Log();
            ZQCPage* page = Page(Popup);
            ASSERT_NE(page, nullptr);
            const HWND window = page->GetHwnd();
            ZQCPanel* panel = page->FindPanel(1);
            const ZQCRect rect(0, 0, 120, 80);
            const bool slide = zq::IsSlideCode(code);
            ZQCOffscreenSlate image(rect.Width() * (slide ? 2 : 1), -rect.Height());
            std::unique_ptr<ZQCSlate> slate(panel->CreateSlate());
            ASSERT_NE(slate, nullptr);

            HWND step = CreateWindowExA(0, kStepClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(step, nullptr);
            StepAction action = c.action;
            SetWindowLongPtrA(step, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&action));
            PostMessageA(step, MM_WOM_DONE, 0, 0);
            (void)panel->PlayTransition(slate.get(), rect, &image, code, 0);
            slate.reset();

            MSG message;
            DestroyWindow(step);
            ZQCPage* left = Page(Popup);
            EXPECT_EQ(left != nullptr, c.pageStays);
            if (left != nullptr) {
                EXPECT_EQ(left->FindPanel(1) != nullptr, c.panelStays);
                EXPECT_FALSE(left->IsInTransition()) << "the window's transition mark went with the effect";
            }
            if (c.queues) {
                EXPECT_TRUE(PeekMessageA(&message, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) << "input waits for the main loop";
                EXPECT_TRUE(PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "so does the close request";
            }
            // A quit stays queued for the main loop, once.
            EXPECT_EQ(static_cast<bool>(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)), c.queues);
            if (c.queues) {
                EXPECT_EQ(message.wParam, 7u);
            }
            EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted once";
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                if (message.message != WM_CLOSE)
                    DispatchMessageA(&message);
            if (ZQCPage* rest = Page(Popup)) {
                EXPECT_TRUE(m_Real->RemoveOpenPage(rest));
            }
            EXPECT_EQ(m_Real->CountOpenPages(), 1);
        }
    }
}

}
}
}
