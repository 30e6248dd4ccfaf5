// The action a hotspot makes to replay a click on itself: the action kinds supply it, it carries
// the hotspot's message, and running it clicks the hotspot without the mouse.
#include "actions/MessageActions.h"
#include "objects/ZQCNormalHotspot.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace zqtest {
namespace {

using HotspotReplay = ObjectBench;

TEST_F(HotspotReplay, TheReplayActionSendsTheHotspotsMessageAndClicksIt)
{
    // Message id 7, no highlight, message value 5.
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .messageId = 7, .rect = ZQCRect(20, 20, 40, 30) });
    record.Be16(0).Be16(5);
    const std::vector<std::uint8_t> bytes = record.Get();
    auto* hotspot = new ZQCNormalHotspot;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(hotspot->ReadFromStore(reader, PanelOf(1), zq::obj::NormalHotspot));
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(hotspot)));
    EventRecorder events;
    events.Watch(hotspot, { zq::evt::on_click });

    std::unique_ptr<ZQCAction> replay(hotspot->CreateReplayAction());
    auto* message = dynamic_cast<ZQCObjectMessageAction*>(replay.get());
    ASSERT_NE(message, nullptr) << "the action kinds install the maker";
    EXPECT_EQ(message->GetId(), zq::act::sendmessage);
    EXPECT_EQ(message->m_MessageId, 7);
    EXPECT_EQ(message->m_Value, 5);
    EXPECT_EQ(message->GetOwner(), nullptr) << "it finds the hotspot in the open pages";

    EXPECT_TRUE(message->Execute());
    EXPECT_EQ(events.Take(), std::vector<std::string>({ "on_click" }));
}

}
}
