// The display-object kinds that share a class, and the scrolling sprite panel's answer to whether
// it can scroll.
#include "engine/Factories.h"
#include "engine/TypeRegistry.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ObjectKinds.h"
#include "objects/SpritePanels.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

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
        std::unique_ptr<ZQCDisplayObject> first(CreateDisplayObject(c.first.Get()));
        std::unique_ptr<ZQCDisplayObject> second(CreateDisplayObject(c.second.Get()));
        const ZQCDisplayObject& firstObject = *first;
        const ZQCDisplayObject& secondObject = *second;
        EXPECT_EQ(typeid(firstObject), typeid(secondObject)) << ObjectKindKeyword(c.second);
        ZQCBinaryReader empty(nullptr, 0);
        first->ReadFromStore(empty, nullptr, c.first);
        second->ReadFromStore(empty, nullptr, c.second);
        EXPECT_EQ(first->GetKind(), c.first);
        EXPECT_EQ(second->GetKind(), c.second);
    }
}

}
