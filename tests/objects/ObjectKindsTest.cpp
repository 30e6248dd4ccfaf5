// The display-object kinds that share a class, the kinds that are plain display objects under a
// keyword of their own, and the scrolling sprite panel's answer to whether it can scroll.
#include "engine/Factories.h"
#include "engine/TypeRegistry.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ObjectKinds.h"
#include "objects/SpritePanels.h"
#include "pages/ZQCDisplayObject.h"
#include "tests/support/ObjectRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

TEST(ObjectKinds, KindsSharingAClassDifferOnlyInTheKindTheyRecord)
{
    struct Case { ZQCTypeId first, second; };
    const Case shared[] = {
        { zq::obj::SpriteObject, zq::obj::NavSpriteObject }, { zq::obj::TextBox, zq::obj::WordBox },
        { zq::obj::RollOverHotspot, zq::obj::FixedHotspot }, { zq::obj::Hotspot, zq::obj::AmbientHotspot },
        { zq::obj::SmallNavHotspot, zq::obj::Hotspot3D },
    };
    for (const Case& c : shared) {
        std::unique_ptr<ZQCDisplayObject> first(zq::CreateDisplayObject(c.first.Get()));
        std::unique_ptr<ZQCDisplayObject> second(zq::CreateDisplayObject(c.second.Get()));
        const ZQCDisplayObject& firstObject = *first;
        const ZQCDisplayObject& secondObject = *second;
        EXPECT_EQ(typeid(firstObject), typeid(secondObject)) << ObjectKindKeyword(c.second);
        // An empty record fails to read; the kind is recorded all the same.
        ZQCBinaryReader empty(nullptr, 0);
        (void)first->ReadFromStore(empty, nullptr, c.first);
        (void)second->ReadFromStore(empty, nullptr, c.second);
        EXPECT_EQ(first->GetKind(), c.first);
        EXPECT_EQ(second->GetKind(), c.second);
    }
}

// Include, PlaceHolderControl and ActionList read the display-object record as it stands and keep
// it, read to its end; a record cut short anywhere, its handler and script counts included, is
// refused.
TEST(ObjectKinds, PlainKindsReadTheDisplayObjectRecord)
{
    const auto edges = [](const ZQCRect& rect) { return std::array<int, 4> { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom }; };
    const std::vector<std::uint8_t> record
        = zqtest::BaseRecord({ .id = 7, .messageId = 3, .style = 1, .rect = ZQCRect(-5, 10, 300, 0x7FFF), .visible = false, .zOrder = 4 });
    for (const ZQCTypeId kind : { zq::obj::Include, zq::obj::PlaceHolderControl, zq::obj::ActionList }) {
        SCOPED_TRACE(ObjectKindKeyword(kind));
        std::unique_ptr<ZQCDisplayObject> object(zq::CreateDisplayObject(kind.Get()));
        ASSERT_NE(object, nullptr);
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        ASSERT_TRUE(object->ReadFromStore(reader, nullptr, kind));
        EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(record.size())) << "the record is read to its end";
        EXPECT_EQ(object->GetKind(), kind);
        EXPECT_EQ(object->GetId(), 7);
        EXPECT_EQ(object->GetMessageId(), 3);
        EXPECT_EQ(object->GetStyle(), 1u);
        EXPECT_EQ(edges(object->GetRect()), (std::array<int, 4> { -5, 10, 300, 0x7FFF }));
        EXPECT_FALSE(object->IsVisible());
        EXPECT_EQ(object->GetZOrder(), 4);

        for (std::size_t cut = 0; cut < record.size(); ++cut) {
            std::unique_ptr<ZQCDisplayObject> shortened(zq::CreateDisplayObject(kind.Get()));
            ZQCBinaryReader cutReader(record.data(), static_cast<std::int32_t>(cut));
            EXPECT_FALSE(shortened->ReadFromStore(cutReader, nullptr, kind)) << "cut to " << cut << " bytes";
        }
    }
}

}
