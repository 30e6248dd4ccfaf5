// Bitmap resources compiled into the program: a packed DIB whose header claims more than the
// resource holds gives no bitmap, and an honest one converts.
#include "tests/support/GraphicsTestSupport.h"

#include "graphics/BitmapResources.h"
#include "graphics/Dib.h"
#include "platform/core/kernel/ResourceTable.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zqtest::GraphicsTest;
using zqtest::PackedDib;

constexpr std::uint16_t kBitmapId = 77;

// Serves one bitmap resource as the program's for the test's lifetime.
class OneBitmapResource {
public:
    // m_Entry points into m_Bytes and m_Table at m_Entry, and the platform is given the table's
    // address, so the object must stay where it was built and outlive each lookup.
    explicit OneBitmapResource(const std::vector<BYTE>& bytes)
        : m_Bytes(bytes)
    {
        m_Entry = plat::ResourceEntry { { 2, nullptr }, { kBitmapId, nullptr }, 0x409, m_Bytes.data(),
            static_cast<std::uint32_t>(m_Bytes.size()) };
        m_Table = plat::ResourceTable { &m_Entry, 1, nullptr, 0 };
        plat::SetModuleResources(&m_Table);
    }
    // Puts the program's own table back, so no pointer to this object's members stays registered.
    ~OneBitmapResource() { plat::SetModuleResources(&zq::ProgramResources()); }

private:
    std::vector<BYTE> m_Bytes;
    plat::ResourceEntry m_Entry {};
    plat::ResourceTable m_Table {};
};

using BitmapResource = GraphicsTest;

TEST_F(BitmapResource, HeadersThatClaimMoreThanTheResourceHoldsGiveNoBitmap)
{
    constexpr std::size_t kWidthOffset = 4;
    constexpr std::size_t kHeightOffset = 8;
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        bool converts;
    };
    // Cut to 16 bits, 0x10004 is 4, 0x10002 is 2 and -0x10002 becomes -2, so a loader that
    // narrowed the fields would see an ordinary picture. Three rows of 4 bytes need 12 where the
    // pixels have 8.
    const Case cases[] = {
        { "the honest 4 x 2 picture", kWidthOffset, 4, true },
        { "a width past 16 bits whose low half is the real width", kWidthOffset, 0x10004, false },
        { "a height past 16 bits whose low half is the real height", kHeightOffset, 0x10002, false },
        { "a top-down height past 16 bits", kHeightOffset, static_cast<std::uint32_t>(-0x10002), false },
        { "more rows than the pixels hold", kHeightOffset, 3, false },
        { "the largest width", kWidthOffset, 0x7FFFFFFF, false },
    };
    for (const Case& c : cases) {
        // Each case starts from a whole 4 x 2 picture and sets one field after it is built, so the
        // rest of the DIB stays honest.
        PackedDib dib(4, 2, BI_RGB, std::vector<BYTE>(8, 5));
        dib.Set32(c.offset, c.value);
        OneBitmapResource resource(dib.bytes);
        const ZQCDibBitmap bitmap = LoadBitmapResourceEx(kBitmapId, true);
        EXPECT_EQ(!bitmap.IsNull(), c.converts) << c.name;
        if (!bitmap.IsNull()) {
            EXPECT_EQ(GetBitmapWidth(bitmap), 4) << c.name;
            // The test deletes the bitmap itself after a successful load.
            DeleteObject(bitmap.m_Bitmap);
        }
    }
}

}
