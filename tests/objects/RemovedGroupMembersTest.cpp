// A group control removed while a dispatch runs takes its members with it: they are dead as the
// group is, so a member whose own click removed the group sees that it is gone and tells nothing
// more.
#include "engine/DeferredFrees.h"
#include "engine/ZQCEventHandler.h"
#include "objects/ZQCButton.h"
#include "objects/ZQCGroupControl.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/SectionPicture.h"
#include "tests/support/SpriteScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace removed_group_tests {
namespace {

enum Colour : BYTE { Off = 30, On = 31 };

constexpr int kGroupId = 9;

class RemovedGroup : public ObjectBench {
protected:
    void SetUp() override
    {
        ObjectBench::SetUp();
        m_Folder.Write("missing.dib", SolidBmp(20, 10, Off));
        m_Folder.Write("absent.dib", SolidBmp(20, 10, On));
    }

    ZQCGroupControl* PlaceGroup()
    {
        const ZQCRect at(20, 20, 20, 20);
        const std::vector<std::pair<int, std::vector<std::uint8_t>>> members = { { zq::obj::RadioButton.Get(),
            RadioRecord({ .base = { .id = 1, .rect = at }, .normalName = 2, .highlightName = 3, .groupName = "g", .value = kGroupId }) } };
        const std::vector<std::uint8_t> bytes = GroupRecord({ .id = kGroupId, .rect = ZQCRect(10, 10, 200, 60) }, members);
        auto* group = new ZQCGroupControl;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_TRUE(group->ReadFromStore(reader, PanelOf(1), zq::obj::GroupControl)) << Log();
        EXPECT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(group)));
        EXPECT_TRUE(group->Open()) << Log();
        return group;
    }
};

TEST_F(RemovedGroup, ItsMembersAreDeadWithIt)
{
    ZQCGroupControl* group = PlaceGroup();
    ZQCDisplayObject* member = group->GetMembers().First();
    ASSERT_NE(member, nullptr);
    EventRecorder events;
    events.Watch(member, { zq::evt::on_click });
    {
        zq::DispatchScope dispatch;
        ASSERT_TRUE(PanelOf(1)->GetObjects().Remove(group));
        EXPECT_TRUE(group->IsDead());
        EXPECT_TRUE(member->IsDead()) << "a member of a removed group is not dead";
        member->FireEvent(zq::evt::on_click, 0);
        EXPECT_EQ(events.Take(), std::vector<std::string> {}) << "a member of a removed group still tells its watchers";
    }
}

// A member whose click closes the page: the page's panel goes at once, so the member, which the
// panel's list does not hold, must find itself dead rather than reach back into the panel.
TEST_F(RemovedGroup, AMemberWhoseClickClosesItsPageReachesNothingFreed)
{
    ZQCGroupControl* group = PlaceGroup();
    ZQCDisplayObject* member = group->GetMembers().First();
    ASSERT_NE(member, nullptr);
    EventRecorder events;
    events.Watch(member, { zq::evt::on_click });
    bool memberDead = false;
    bool ownerKept = true;
    events.hook = [&] {
        EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)));
        memberDead = member->IsDead();
        ownerKept = member->GetOwner() != nullptr;
    };
    Click(ZQCPoint(25, 25));
    EXPECT_EQ(events.Take(), std::vector<std::string> { "on_click" });
    EXPECT_EQ(m_Real->FindOpenPage(0), nullptr);
    EXPECT_TRUE(memberDead) << "the member of a group on a closed page is not dead";
    EXPECT_FALSE(ownerKept) << "the member still names the panel that was freed";
}

// A toggling state button in a group whose click closes the page draws its new look after the
// click, through the panel it names: that panel went with the page.
TEST_F(RemovedGroup, AToggleMemberWhoseClickClosesItsPageDrawsOnNoFreedPanel)
{
    const std::vector<std::pair<int, std::vector<std::uint8_t>>> none;
    const std::vector<std::uint8_t> bytes = GroupRecord({ .id = kGroupId, .rect = ZQCRect(10, 10, 200, 60) }, none);
    auto* group = new ZQCGroupControl;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(group->ReadFromStore(reader, PanelOf(1), zq::obj::GroupControl)) << Log();
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(group)));
    struct Toggle : ZQCStateButton {
        Toggle()
        {
            m_Rect = ZQCRect(20, 20, 40, 30);
            m_NormalBitmap = SectionPicture(20, 10, Off).Release();
            m_HighlightBitmap = SectionPicture(20, 10, On).Release();
            SetBoolProperty(102, true);
        }
    };
    auto* toggle = new Toggle;
    toggle->Attach(PanelOf(1), zq::obj::StateButton);
    ASSERT_TRUE(group->GetMembers().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(toggle)));
    EventRecorder events;
    events.Watch(toggle, { zq::evt::on_click });
    events.hook = [&] { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); };
    Click(ZQCPoint(30, 25));
    EXPECT_EQ(events.Take(), std::vector<std::string> { "on_click" });
    EXPECT_EQ(m_Real->FindOpenPage(0), nullptr);
}

}
}
}
