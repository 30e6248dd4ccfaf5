// The zoom box: its visibility, Z Order and members' icons following the member count, and its
// release.
#include "objects/ZQCZoomBox.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/SectionPicture.h"

#include <gtest/gtest.h>

#include <array>

namespace zqtest {
namespace {

// A globe site as the zoom box sees it: its icon.
class Site : public ZQCZoomBoxMember {
public:
    ZQCSiteIcon* GetZoomBoxIcon() override { return &m_Icon; }
    ZQCSiteIcon m_Icon;
};

class ZoomBoxes : public ObjectBench {
protected:
    void SetUp() override
    {
        ObjectBench::SetUp();
        // The icon class, not the single icon, holds these two pictures, so they are set before a
        // test builds its sites. The grouped picture comes first, the single one second.
        ZQCSiteIcon::SetSharedBitmaps(m_Grouped.Get(), m_Single.Get());
    }
    void TearDown() override
    {
        // The setting is shared by all icons and would outlast this fixture, so it is emptied
        // while the two member pictures still exist.
        ZQCSiteIcon::SetSharedBitmaps(ZQCDibBitmap(), ZQCDibBitmap());
        ObjectBench::TearDown();
    }
    EventRecorder m_Events;
    // The widths differ on purpose: an icon 7 wide shows the grouped picture, one 5 wide the
    // single picture.
    SectionPicture m_Grouped { 7, 6, 40 };
    SectionPicture m_Single { 5, 5, 41 };
};

TEST_F(ZoomBoxes, TheSecondMemberShowsTheBoxAndGroupsTheIconsAndFallingBackToOneUndoesIt)
{
    auto* box = new ZQCZoomBox;
    box->SetRect(ZQCRect(10, 10, 30, 30));
    Place(box, zq::obj::ZoomBox);
    // As the panel opens it when it loads: no picture name, and the Z Order of no members.
    EXPECT_TRUE(box->Open());
    Site sites[3];
    struct Step {
        const char* name;
        bool add;
        int site;
        bool answer;
        bool visible;
        int zOrder;
        std::array<int, 3> iconWidths;
        // Whether the call filled in an update rectangle. The table expects that only where the
        // box appears or hides, not when a third member joins or leaves.
        bool updated;
    };
    // The rows share one box and build on each other, so their order matters. The member count
    // after each runs 1, 1, 2, 3, 2, 1, 1, 0, and the box is expected visible at Z Order 10 from
    // two members up, else hidden at -10.
    const Step steps[] = {
        { "the first member keeps its normal icon", true, 0, true, false, -10, { 5, 5, 5 }, false },
        { "the same member again is refused", true, 0, false, false, -10, { 5, 5, 5 }, false },
        { "the second shows the box and groups both icons", true, 1, true, true, 10, { 7, 7, 5 }, true },
        { "a third groups only its own", true, 2, true, true, 10, { 7, 7, 7 }, false },
        { "leaving two: the leaver's icon goes back", false, 2, true, true, 10, { 7, 7, 5 }, false },
        { "one left: the box hides and the last icon goes back", false, 1, true, false, -10, { 5, 5, 5 }, true },
        { "a member that is not there is refused", false, 1, false, false, -10, { 5, 5, 5 }, false },
        { "the last member leaves with its normal icon", false, 0, true, false, -10, { 5, 5, 5 }, false },
    };
    for (const Step& s : steps) {
        // A fresh rectangle for each step, so that one left by an earlier step cannot pass for
        // this step's answer.
        ZQCRect update;
        const ZQCBool answer = s.add ? box->AddMember(&sites[s.site], update) : box->RemoveMember(&sites[s.site], update);
        EXPECT_EQ(static_cast<bool>(answer), s.answer) << s.name;
        EXPECT_EQ(static_cast<bool>(box->IsVisible()), s.visible) << s.name;
        EXPECT_EQ(box->GetZOrder(), s.zOrder) << s.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sites[i].m_Icon.GetRect().Width(), s.iconWidths[static_cast<std::size_t>(i)]) << s.name << ": icon " << i;
        EXPECT_EQ(!update.IsEmpty(), s.updated) << s.name;
    }
}

TEST_F(ZoomBoxes, AReleaseInsideAVisibleEnabledBoxFiresOnClick)
{
    auto* box = new ZQCZoomBox;
    box->SetRect(ZQCRect(10, 10, 30, 30));
    Place(box, zq::obj::ZoomBox);
    m_Events.Watch(box, { zq::evt::on_click });
    (void)box->OnMouseUp(ZQCPoint(20, 20), false);
    EXPECT_TRUE(m_Events.Take().empty()) << "hidden";
    // Shown directly, without members, so only the release itself is under test.
    box->SetVisible(true);
    (void)box->OnMouseUp(ZQCPoint(30, 30), false);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string> { "on_click" }) << "the edge counts as inside";
    (void)box->OnMouseUp(ZQCPoint(31, 20), false);
    // The next release is at (20, 20), well inside the box, so only the Disabled state can refuse
    // it.
    box->SetStateBits(ZQCDisplayObject::Disabled);
    (void)box->OnMouseUp(ZQCPoint(20, 20), false);
    // One check covers both releases: x = 31 lies one past the right edge at 30.
    EXPECT_TRUE(m_Events.Take().empty()) << "outside, then disabled";
}

}
}
