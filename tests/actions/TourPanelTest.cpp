// The tour panel kind: the title's tour panel from its making to its end, and the hiding page it
// steps aside for an animation and shows again on one idle step, once, and only while it is open.
#include "actions/ZQCTourPanel.h"
#include "pages/ZQCHidingPage.h"
#include "tests/support/TourBench.h"

#include <memory>

namespace zqtest {
namespace {

class TourPanelKind : public TourBench {
protected:
    ZQCTitleAppBase* Title() { return m_Real->GetTitleObject(); }
    HWND TourWindow()
    {
        zq::PageWindowBase* page = m_Real->FindOpenPage(kTourPage);
        return page != nullptr ? page->GetHwnd() : nullptr;
    }
};

TEST_F(TourPanelKind, ThePanelIsTheTitlesTourPanelUntilItGoes)
{
    EXPECT_EQ(Title()->m_ActiveTourPanel, Tour()) << "made with its page";
    Title()->m_ActiveTourPanel = nullptr;
    ChangeTo(20);
    EXPECT_EQ(Title()->m_ActiveTourPanel, Tour()) << "a page change registers it again";
    m_Real->RemoveOpenPage(m_Real->FindOpenPage(kTourPage));
    EXPECT_EQ(Title()->m_ActiveTourPanel, nullptr);
    ChangeTo(10);
    EXPECT_EQ(Title()->m_ActiveTourPanel, nullptr);
}

// The tour page is the bench's hiding page; a second tour panel, outside any page, hides it.
TEST_F(TourPanelKind, TheHidingPageComesBackOnOneIdleStep)
{
    ASSERT_NE(TourWindow(), nullptr);
    auto panel = std::make_unique<ZQCTourPanel>();
    EXPECT_FALSE(panel->IsNameHidden()) << "a panel without a Name object";
    panel->HideHidingPage();
    EXPECT_FALSE(IsWindowVisible(TourWindow()));
    // Every animation's end asks again; one idle registration serves them all.
    panel->RestoreHidingPage();
    panel->RestoreHidingPage();
    EXPECT_FALSE(IsWindowVisible(TourWindow())) << "not before the idle step";
    EXPECT_TRUE(m_Real->RunIdleHandlers(0));
    EXPECT_TRUE(IsWindowVisible(TourWindow()));
    EXPECT_FALSE(m_Real->RunIdleHandlers(0)) << "the panel left the idle list after its step";

    // Asked for with nothing hidden, the step finds nothing to show.
    panel->RestoreHidingPage();
    EXPECT_FALSE(m_Real->RunIdleHandlers(0));
}

TEST_F(TourPanelKind, AHiddenPageClosedBeforeTheIdleStepIsForgotten)
{
    auto panel = std::make_unique<ZQCTourPanel>();
    panel->HideHidingPage();
    panel->RestoreHidingPage();
    m_Real->RemoveOpenPage(m_Real->FindOpenPage(kTourPage));
    EXPECT_FALSE(m_Real->RunIdleHandlers(0) && TourWindow() != nullptr);
    EXPECT_FALSE(m_Real->RunIdleHandlers(0)) << "nothing is left to show";
}

TEST_F(TourPanelKind, APanelGoneBeforeItsIdleStepLeavesTheIdleList)
{
    auto panel = std::make_unique<ZQCTourPanel>();
    panel->HideHidingPage();
    panel->RestoreHidingPage();
    panel.reset();
    EXPECT_FALSE(m_Real->RunIdleHandlers(0));
    EXPECT_FALSE(IsWindowVisible(TourWindow())) << "nobody is left to show it";
}

}
}
