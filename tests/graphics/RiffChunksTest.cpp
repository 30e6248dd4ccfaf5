// RIFF chunk reading and the segment cache: chunks found behind the position, sizes from the file
// checked before memory is asked for, short and oversized chunks refused, the close that always
// closes, the quadtree index, and which block a segment takes.
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/MemoryMmioFile.h"
#include "tools/writers/PictureWriters.h"

#include "graphics/RiffChunks.h"
#include "platform/win32/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace {

using zq::writers::Bytes;
using zq::writers::RiffChunk;
using zq::writers::RiffForm;

// The data of the block, unlocked again; empty for none.
Bytes BlockBytes(HGLOBAL block)
{
    if (block == nullptr)
        return {};
    const auto* data = static_cast<const BYTE*>(GlobalLock(block));
    // The bytes are copied while the block is locked. The block is not freed here, so it still
    // belongs to the caller.
    Bytes bytes(data, data + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

// Row bits go to the odd positions of the index and column bits to the even ones, each pair with
// the row bit above. Row 2, column 1 at two levels gives the pairs 10 and 01, which is binary 1001
// or 9.
TEST(Quadtree, IndicesInterleaveRowAboveColumn)
{
    struct Case {
        int row;
        int column;
        int levels;
        std::int32_t index;
    };
    // Only the lowest `levels` bits of each coordinate count. Row 5, column 6 at two levels
    // becomes row 1, column 2, which interleaves to 0110 or 6. The last case needs an index wider
    // than 16 signed bits, since 0xAAAA is 43690.
    const Case cases[] = { { 1, 0, 2, 2 }, { 0, 1, 2, 1 }, { 3, 3, 2, 15 }, { 2, 1, 2, 9 }, { 5, 6, 2, 6 }, { 255, 0, 8, 0xAAAA } };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeQuadtreeIndex(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.column), c.levels), c.index)
            << c.row << "," << c.column;
        // The masked coordinates are never negative, so starting both at -1 shows a split that
        // leaves one of them unwritten. The split takes the column before the row, the reverse of
        // MakeQuadtreeIndex.
        std::int16_t column = -1;
        std::int16_t row = -1;
        SplitQuadtreeIndex(column, row, c.index, c.levels);
        EXPECT_EQ(row, c.row & ((1 << c.levels) - 1));
        EXPECT_EQ(column, c.column & ((1 << c.levels) - 1));
    }
}

TEST(RiffChunks, ChunksBehindThePositionAreFoundInTheForm)
{
    zq::test::MemoryMmioFile file(RiffForm("SBMP", { RiffChunk("sbmh", Bytes { 1, 2, 3, 4 }), RiffChunk("indx", Bytes { 5, 6 }) }));
    MMCKINFO chunk {};
    ASSERT_TRUE(RiffFindChunk(file.Get(), "indx", chunk));
    EXPECT_EQ(chunk.cksize, 2u);
    ASSERT_TRUE(RiffFindChunk(file.Get(), "sbmh", chunk)) << "the second search starts from the form";
    BYTE buffer[8] {};
    // The result is the chunk's 4 bytes, not the 8 of the buffer.
    EXPECT_EQ(RiffReadChunk(file.Get(), buffer, sizeof buffer, chunk), 4);
    EXPECT_EQ(buffer[3], 4);
    // Chunk names are four characters, so a shorter name carries a trailing space. The failed
    // search must not spoil the file for the load that follows it.
    EXPECT_FALSE(RiffFindChunk(file.Get(), "bmi ", chunk));
    EXPECT_EQ(BlockBytes(RiffLoadChunk(file.Get(), "indx")), (Bytes { 5, 6 }));
}

TEST(RiffChunks, SizesFromTheFileAreCheckedBeforeMemoryIsAskedFor)
{
    struct Case {
        const char* name;
        Bytes file;
        // A chunk read first, which leaves the file inside the form; none to start at the file's start.
        const char* readFirst;
        const char* load;
    };
    // The form holds "sbmh" and an "indx" claiming 40 bytes, with more than that after the form.
    Bytes beyondTheForm = RiffForm("SBMP", { RiffChunk("sbmh", Bytes { 1, 2 }), RiffChunk("indx", Bytes { 3, 4 }, 40) });
    // These 68 bytes, header included, make the file long enough for the 40 that "indx" claims. A
    // check against the end of the file alone would pass, so only the form's own size can refuse
    // the chunk.
    const Bytes after = RiffChunk("junk", Bytes(60, 9));
    beyondTheForm.insert(beyondTheForm.end(), after.begin(), after.end());
    // The last argument of RiffForm and RiffChunk is the size written in the header, whatever the
    // data holds. In the second case the form claims 14 bytes: 4 for its type, 8 for the chunk
    // header and 2 of the 12 data bytes. The third case has no form, so the file's end is the
    // limit.
    const Case cases[] = {
        { "a chunk claiming 0xFFFFFFF0 bytes", RiffForm("SBMP", { RiffChunk("sbmh", Bytes { 1, 2 }, 0xFFFFFFF0) }), nullptr, "sbmh" },
        { "a chunk claiming more than its form", RiffForm("SBMP", { RiffChunk("sbmh", Bytes(12, 1)) }, 14), nullptr, "sbmh" },
        { "a chunk claiming more than the file", RiffChunk("sbmh", Bytes(8, 1), 9), nullptr, "sbmh" },
        { "a chunk claiming more than its form, found from inside it", beyondTheForm, "sbmh", "indx" },
    };
    for (const Case& c : cases) {
        zq::test::MemoryMmioFile file(c.file);
        if (c.readFirst != nullptr) {
            MMCKINFO first {};
            BYTE buffer[16] {};
            ASSERT_TRUE(RiffFindChunk(file.Get(), c.readFirst, first)) << c.name;
            ASSERT_GT(RiffReadChunk(file.Get(), buffer, sizeof buffer, first), 0) << c.name;
        }
        // The loader would take this failure if it asked for memory.
        plat::FailGlobalAllocations(1);
        // Starting from true proves that the loader itself clears the flag when the file is at
        // fault.
        bool noMemory = true;
        EXPECT_EQ(RiffLoadChunk(file.Get(), c.load, &noMemory), nullptr) << c.name;
        EXPECT_FALSE(noMemory) << c.name << ": the file is at fault, not memory";
        // The armed failure hits the next allocation. If the loader asked for nothing, the failure
        // is still waiting and this probe takes it, so a null probe is the proof.
        HGLOBAL probe = GlobalAlloc(GMEM_FIXED, 1);
        EXPECT_EQ(probe, nullptr) << c.name << ": no memory was asked for";
        // Disarmed before the next case, whose own allocations must not fail.
        plat::FailGlobalAllocations(0);
        // A probe that succeeded means the loader used up the failure, and its byte has to be
        // given back.
        if (probe != nullptr)
            GlobalFree(probe);
    }

    // A sound chunk whose block cannot be had is told apart from the file's faults.
    zq::test::MemoryMmioFile sound(RiffForm("SBMP", { RiffChunk("sbmh", Bytes { 1, 2 }) }));
    plat::FailGlobalAllocations(1);
    // The opposite start from the loop above: here the loader has to set the flag.
    bool noMemory = false;
    EXPECT_EQ(RiffLoadChunk(sound.Get(), "sbmh", &noMemory), nullptr);
    plat::FailGlobalAllocations(0);
    EXPECT_TRUE(noMemory);
}

TEST(RiffChunks, OnlyWholeChunksThatFitTheBufferAreRead)
{
    // The header claims 10 bytes but only 6 follow. A 4-byte buffer is refused on the claimed size
    // alone, while a 16-byte one passes that check and then meets the end of the data.
    zq::test::MemoryMmioFile file(RiffChunk("seg ", Bytes { 1, 2, 3, 4, 5, 6 }, 10));
    MMCKINFO chunk {};
    // With no parent and no flags, the descent enters whatever chunk lies at the current position
    // and fills in its claimed size.
    ASSERT_EQ(mmioDescend(file.Get(), &chunk, nullptr, 0), MMSYSERR_NOERROR);
    BYTE small[4] { 0xEE, 0xEE, 0xEE, 0xEE };
    EXPECT_EQ(RiffReadChunk(file.Get(), small, sizeof small, chunk), 0) << "larger than the buffer";
    EXPECT_EQ(small[0], 0xEE) << "nothing is read";
    BYTE large[16] {};
    EXPECT_EQ(RiffReadChunk(file.Get(), large, sizeof large, chunk), 0) << "the data ends after 6 of 10 bytes";

    zq::test::MemoryMmioFile empty(RiffForm("SBMP", { RiffChunk("indx", Bytes {}) }));
    bool noMemory = true;
    EXPECT_EQ(RiffLoadChunk(empty.Get(), "indx", &noMemory), nullptr) << "a chunk of no bytes reads as a failure";
    EXPECT_FALSE(noMemory) << "of the file, not of memory";
}

TEST(RiffChunks, CloseClosesTheFileEvenWhenTheAscentFails)
{
    zq::test::MemoryMmioFile whole(RiffForm("SBMP", { RiffChunk("sbmh", Bytes { 1, 2 }) }));
    MMCKINFO form {};
    ASSERT_EQ(mmioDescend(whole.Get(), &form, nullptr, 0), MMSYSERR_NOERROR);
    // The raw handle is taken out of its holder because RiffClose is what closes it here.
    HMMIO file = whole.Release();
    EXPECT_TRUE(RiffClose(file, &form));
    // Reading zero bytes from an open file gives 0, so -1 shows that the handle is no longer
    // valid.
    EXPECT_EQ(mmioRead(file, nullptr, 0), -1) << "closed";

    zq::test::MemoryMmioFile truncated(RiffForm("SBMP", { RiffChunk("sbmh", Bytes { 1, 2 }) }, 400));
    ASSERT_EQ(mmioDescend(truncated.Get(), &form, nullptr, 0), MMSYSERR_NOERROR);
    file = truncated.Release();
    EXPECT_FALSE(RiffClose(file, &form)) << "the form claims more than the file holds";
    EXPECT_EQ(mmioRead(file, nullptr, 0), -1) << "closed all the same";
    EXPECT_FALSE(RiffClose(nullptr, &form));
}

// Segment chunks one after another; offsets[i] is where chunk i starts.
struct SegmentFile {
    Bytes bytes;
    std::vector<std::int32_t> offsets;

    explicit SegmentFile(const std::vector<Bytes>& segments)
    {
        for (const Bytes& data : segments) {
            // The offset is taken before the chunk is appended, so it points at the chunk's header
            // and not at its data. That is the position ReadSegment is given.
            offsets.push_back(static_cast<std::int32_t>(bytes.size()));
            const Bytes chunk = RiffChunk("sgmt", data);
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        }
    }
};

TEST(SegmentCache, BlocksGoToTheSegmentsNearestToBeingNeeded)
{
    // Each segment is filled with its own value, 10 to 13, so the first byte of a block tells
    // whose data it holds.
    SegmentFile segments({ Bytes(8, 10), Bytes(8, 11), Bytes(8, 12), Bytes(8, 13) });
    zq::test::MemoryMmioFile file(segments.bytes);
    ZQCSegmentCache cache;
    // Four slots share two blocks of 16 bytes. Once both are handed out, a further segment can be
    // loaded only into a block taken from another slot.
    ASSERT_TRUE(cache.Init(4, 2, 16, file.Get()));
    EXPECT_EQ(cache.AllocateBlock(0, 0), 0);
    EXPECT_EQ(cache.AllocateBlock(1, 3), 1);
    EXPECT_EQ(cache.AllocateBlock(2, 5), 2) << "no budget left: only the rank";
    EXPECT_EQ(cache.GetSlot(2)->GetState(), ZQCSegmentSlot::kEmpty);
    EXPECT_EQ(cache.ReadSegment(0, segments.offsets[0], 0), 8);
    EXPECT_EQ(cache.ReadSegment(1, segments.offsets[1], 3), 8);
    void* rankThree = cache.GetSlot(1)->GetBlock();

    // Two loaded blocks at ranks 0 and 3: a third segment at rank 0 takes the rank-3 block.
    EXPECT_EQ(cache.ReadSegment(2, segments.offsets[2], 0), 8);
    EXPECT_EQ(cache.GetSlot(2)->GetBlock(), rankThree);
    EXPECT_EQ(cache.GetSlot(1)->GetState(), ZQCSegmentSlot::kEmpty);
    // The block held segment 1 before, so 12 instead of 11 shows that the new data was read over
    // it.
    EXPECT_EQ(static_cast<const BYTE*>(cache.GetSlot(2)->GetBlock())[0], 12);

    // Every loaded slot is at rank 0, not above 5: the fallback takes the first of them.
    EXPECT_EQ(cache.ReadSegment(3, segments.offsets[3], 5), 8);
    EXPECT_EQ(cache.GetSlot(0)->GetState(), ZQCSegmentSlot::kEmpty);
    EXPECT_EQ(cache.GetSlot(3)->GetRank(), 5);

    // Nothing loaded is farther than rank 9: the fallback takes the block of the largest rank.
    EXPECT_EQ(cache.ReadSegment(1, segments.offsets[1], 9), 8);
    EXPECT_EQ(cache.GetSlot(3)->GetState(), ZQCSegmentSlot::kEmpty);
    cache.FreeAll();
    // A second call finds nothing left to free and must do no harm.
    cache.FreeAll();
    EXPECT_EQ(cache.GetSlot(0), nullptr);
}

TEST(SegmentCache, SlotsKeepTheirBlockWhenTheirSegmentCannotBeRead)
{
    SegmentFile segments({ Bytes(8, 10), Bytes(40, 11) });
    Bytes bytes = segments.bytes;
    // A third chunk that claims 8 bytes of which the file holds 3.
    const std::int32_t truncatedOffset = static_cast<std::int32_t>(bytes.size());
    const Bytes cut = RiffChunk("sgmt", Bytes { 1, 2, 3 }, 8);
    // Eleven bytes are the 8 of the header and 3 of data, so the file ends inside the chunk
    // whatever follows them in the full one.
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 11);
    zq::test::MemoryMmioFile file(bytes);
    ZQCSegmentCache cache;
    ASSERT_TRUE(cache.Init(3, 3, 16, file.Get()));
    struct Case {
        const char* name;
        std::int32_t offset;
        std::int32_t result;
    };
    // The results tell two kinds of failure apart: -1 when there is no chunk to read, 0 when a
    // chunk is there but its data cannot be taken whole.
    const Case cases[] = {
        { "no data for the segment", -1, -1 },
        { "a segment larger than the block", segments.offsets[1], 0 },
        { "a segment cut short by the end of the file", truncatedOffset, 0 },
        { "no chunk at the offset", static_cast<std::int32_t>(bytes.size()) + 100, -1 },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(cache.AllocateBlock(0, 1), 0);
        void* block = cache.GetSlot(0)->GetBlock();
        EXPECT_EQ(cache.ReadSegment(0, c.offset, 1), c.result) << c.name;
        // A failed read must not leave the slot marked as loaded, or its old bytes would pass for
        // the segment.
        EXPECT_EQ(cache.GetSlot(0)->GetState(), ZQCSegmentSlot::kBlockOnly) << c.name;
        EXPECT_EQ(cache.GetSlot(0)->GetBlock(), block) << c.name;
    }
    // Allocating for a slot that has its block again and again neither leaks nor spends budget.
    EXPECT_EQ(cache.GetBudget(), 2);
    // After four failed reads the same block still takes a segment that fits.
    EXPECT_EQ(cache.ReadSegment(0, segments.offsets[0], 1), 8);
    EXPECT_EQ(cache.GetSlot(0)->GetState(), ZQCSegmentSlot::kLoaded);
}

TEST(SegmentCache, UnderPressureEachBlockHasOneSlotAndLoadedSlotsHoldTheirOwnSegment)
{
    // Twenty segments, four blocks of 11 bytes; every third segment is 12 bytes and never fits.
    std::vector<Bytes> data;
    // Sizes cycle through 10, 11 and 12, and each segment is filled with its own number. Segment 4
    // has 11 bytes and fits exactly; segment 5 has 12 and does not.
    for (int i = 0; i < 20; ++i)
        data.push_back(Bytes(static_cast<std::size_t>(10 + i % 3), static_cast<BYTE>(i)));
    SegmentFile segments(data);
    zq::test::MemoryMmioFile file(segments.bytes);
    ZQCSegmentCache cache;
    ASSERT_TRUE(cache.Init(20, 4, 11, file.Get()));
    // Six requests meet a budget of four, so all blocks are handed out before the random reads
    // begin.
    for (int i = 0; i < 6; ++i)
        cache.AllocateBlock(i, static_cast<std::int16_t>(i));
    std::uint32_t seed = 7;
    for (int step = 0; step < 500; ++step) {
        // The fixed seed and the unsigned wrap-around give the same sequence on each run, so a
        // failing step can be repeated.
        seed = seed * 1103515245 + 12345;
        // The index comes from the upper bits, because the low bits of such a generator repeat
        // after short periods.
        const int i = static_cast<int>((seed >> 16) % 20);
        const std::int32_t read = cache.ReadSegment(i, segments.offsets[static_cast<std::size_t>(i)], static_cast<std::int16_t>((seed >> 8) % 9));
        EXPECT_EQ(read, i % 3 == 2 ? 0 : 10 + i % 3) << "segment " << i << ", step " << step;
        std::vector<void*> blocks;
        for (int s = 0; s < 20; ++s) {
            const ZQCSegmentSlot* slot = cache.GetSlot(s);
            if (slot->GetState() == ZQCSegmentSlot::kEmpty)
                continue;
            ASSERT_EQ(std::count(blocks.begin(), blocks.end(), slot->GetBlock()), 0) << "a block in two slots, step " << step;
            blocks.push_back(slot->GetBlock());
            if (slot->GetState() == ZQCSegmentSlot::kLoaded) {
                // The fill value is the segment's number, so a loaded slot must show its own
                // index.
                ASSERT_EQ(static_cast<const BYTE*>(slot->GetBlock())[0], s) << "slot " << s << ", step " << step;
            }
        }
        // Slots that have a block but no segment count too, so a read that fails for size must not
        // lose its block.
        ASSERT_EQ(blocks.size(), 4u) << "blocks are passed on, never lost or added, step " << step;
    }
}

}
