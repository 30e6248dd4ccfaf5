// The packed resource store: finding items by name in any letter case, reading and seeking items
// through streams, names not in the index, no store at all, and streams that outlive the store.
#include "engine/ZQCPackedResourceStore.h"
#include "tests/support/ScratchDrive.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using zq::writers::ResourceItemSpec;

std::vector<std::uint8_t> Bytes(const std::string& text) { return { text.begin(), text.end() }; }

class ResourceStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sorted by name with A-Z folded, as the binary search needs.
        m_Drive.WriteFile("vexa.mng", zq::writers::WriteResourceStore({ { "anims\\Bird.ani", Bytes("BIRD-BYTES") },
            { "pics\\a.bmp", Bytes("0123456789abcdefghij") }, { "PICS\\b.bmp", Bytes("second") } }));
        m_Store = std::make_unique<ZQCPackedResourceStore>(m_Drive.WindowsPath("vexa.mng").c_str());
    }

    std::string ReadAll(std::int32_t id, std::int32_t count)
    {
        std::string text(static_cast<std::size_t>(count), '\0');
        text.resize(static_cast<std::size_t>(m_Store->Read(id, text.data(), count)));
        return text;
    }

    zq::test::ScratchDrive m_Drive;
    std::unique_ptr<ZQCPackedResourceStore> m_Store;
};

TEST_F(ResourceStore, ItemsAreFoundInAnyLetterCaseAndReadAsStreams)
{
    ASSERT_TRUE(m_Store->IsOpen());
    ASSERT_EQ(m_Store->GetItems().GetCount(), 3);
    for (const char* name : { "ANIMS\\bird.ANI", "pics\\B.BMP", "Pics\\A.bmp" })
        EXPECT_NE(m_Store->FindItem(name), nullptr) << name;
    EXPECT_EQ(m_Store->FindItem("pics\\c.bmp"), nullptr);

    const std::int32_t first = m_Store->Open("pics\\A.BMP");
    const std::int32_t second = m_Store->Open("pics\\b.bmp");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(ReadAll(first, 4), "0123");
    EXPECT_EQ(ReadAll(second, 3), "sec");
    EXPECT_EQ(ReadAll(first, 4), "4567") << "each stream keeps its own place in the shared file";
    EXPECT_EQ(ReadAll(second, 3), "ond");

    ZQCStoreItemStream* stream = m_Store->FindStream(first);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Seek(10, FILE_END), -1) << "past the item's end";
    EXPECT_EQ(m_Store->Seek(first, -1, FILE_BEGIN), -1) << "before the item's start";
    EXPECT_EQ(stream->GetPosition(), 8) << "a refused seek leaves the position";
    EXPECT_EQ(m_Store->Seek(first, 2, FILE_CURRENT), 10);
    EXPECT_EQ(m_Store->Seek(first, -10, FILE_END), 10);
    EXPECT_EQ(ReadAll(first, 100), "abcdefghij") << "a read past the end gives the bytes up to it";
    EXPECT_FALSE(stream->IsOk());
    EXPECT_EQ(stream->GetPosition(), 20);

    m_Store->Close(first);
    EXPECT_EQ(m_Store->FindStream(first), nullptr);
    EXPECT_EQ(m_Store->Read(first, nullptr, 1), 0);
    m_Store->Close(second);
}

TEST_F(ResourceStore, NamesOutsideTheIndexAndNoStoreFindNothing)
{
    EXPECT_EQ(m_Store->Open("pics\\none.bmp"), -1);
    ZQCFileItemStream orphan("pics\\a.bmp", nullptr);
    char byte = 0;
    EXPECT_FALSE(orphan.IsOk());
    EXPECT_EQ(orphan.Read(&byte, 1), 0);
    EXPECT_EQ(orphan.Seek(0, FILE_BEGIN), -1);
}

// A position set from outside the item (the picture loader sets it directly) reads nothing:
// neither the bytes of the neighbouring item nor anything past the sum of start and position.
TEST_F(ResourceStore, ReadsAtAPositionOutsideTheItemGiveNothing)
{
    ZQCFileItemStream stream("pics\\b.bmp", m_Store.get());
    ASSERT_TRUE(stream.IsOk());
    struct Case { const char* name; std::int32_t position; };
    const Case cases[] = { { "just before the start", -1 }, { "the previous item's bytes", -20 },
        { "just past the end", 7 }, { "as far as a position goes", INT32_MAX } };
    for (const Case& c : cases) {
        char buffer[4] = {};
        stream.SetPosition(c.position);
        EXPECT_EQ(stream.Read(buffer, 4), 0) << c.name;
        EXPECT_FALSE(stream.IsOk()) << c.name;
    }
}

TEST_F(ResourceStore, StreamsOutlivingTheStoreAreDetached)
{
    auto stream = std::make_unique<ZQCFileItemStream>("anims\\bird.ani", m_Store.get());
    ASSERT_TRUE(stream->IsOk());
    m_Store.reset();
    char buffer[4];
    EXPECT_FALSE(stream->IsOk());
    EXPECT_EQ(stream->Read(buffer, 4), 0);
    EXPECT_EQ(stream->Seek(0, FILE_BEGIN), -1);
    stream.reset();
}

// Many streams opened and closed in any order: each open id finds its own stream and item, each
// closed one finds nothing, ids go on growing, and the store's end detaches the streams still open,
// every one of them.
TEST_F(ResourceStore, StreamsOpenedAndClosedInAnyOrderAreFoundByTheirIds)
{
    const char* names[] = { "anims\\bird.ani", "pics\\a.bmp", "pics\\b.bmp" };
    const char firstBytes[] = { 'B', '0', 's' };
    std::vector<std::int32_t> ids;
    std::vector<bool> open;
    const auto openStream = [&](std::size_t n) {
        const std::int32_t id = m_Store->Open(names[n % 3]);
        ASSERT_GT(id, ids.empty() ? 0 : ids.back()) << "ids only grow";
        ids.push_back(id);
        open.push_back(true);
    };
    // Enough closed that the table closes up its holes before it grows again.
    for (std::size_t n = 0; n < 64; ++n)
        openStream(n);
    for (std::size_t n = 0; n < 64; ++n) {
        if (n % 8 < 5) {
            m_Store->Close(ids[n]);
            open[n] = false;
        }
    }
    m_Store->Close(ids[0]);
    for (std::size_t n = 64; n < 100; ++n)
        openStream(n);
    for (std::size_t n = 0; n < ids.size(); ++n) {
        ZQCStoreItemStream* stream = m_Store->FindStream(ids[n]);
        ASSERT_EQ(stream != nullptr, open[n]) << "stream " << n;
        if (stream == nullptr)
            continue;
        EXPECT_EQ(stream->GetId(), ids[n]);
        char byte = 0;
        EXPECT_EQ(m_Store->Read(ids[n], &byte, 1), 1) << "stream " << n;
        EXPECT_EQ(byte, firstBytes[n % 3]) << "stream " << n;
    }
    for (std::size_t n = 0; n < ids.size(); ++n)
        if (open[n])
            m_Store->Close(ids[n]);

    std::vector<std::unique_ptr<ZQCFileItemStream>> outliving;
    for (const char* name : names)
        outliving.push_back(std::make_unique<ZQCFileItemStream>(name, m_Store.get()));
    m_Store.reset();
    for (const auto& stream : outliving)
        EXPECT_FALSE(stream->IsFound()) << stream->GetName().CStr();
}

TEST(ResourceStoreIndex, BrokenContainersLeaveAnEmptyOrPartialIndex)
{
    zq::test::ScratchDrive drive;
    const std::vector<std::uint8_t> good = zq::writers::WriteResourceStore({ { "a", Bytes("xy") }, { "b", Bytes("z") } });
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        drive.WriteFile("cut.mng", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        ZQCPackedResourceStore store(drive.WindowsPath("cut.mng").c_str());
        EXPECT_LE(store.GetItems().GetCount(), 2);
    }
    std::vector<std::uint8_t> outside = good;
    outside[outside.size() - 5] = 0x7F; // the second entry's start, far past the index
    drive.WriteFile("outside.mng", outside);
    ZQCPackedResourceStore store(drive.WindowsPath("outside.mng").c_str());
    EXPECT_EQ(store.GetItems().GetCount(), 1) << "an item outside the container is not kept";
}

}
