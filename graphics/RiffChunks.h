// RIFF chunk files: the thin layer over the multimedia file calls that finds and reads chunks,
// the helpers between a segment's column and row and its quadtree index, and the cache that keeps
// a bounded number of segments of a segmented picture in memory. Nothing here reports to the user:
// failures are results (null, false, 0 or -1).
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Mmio.h"

#include <cstdint>
#include <memory>

// mmioOpen.
HMMIO MmioOpen(const char* name, MMIOINFO* info, DWORD flags);
// The named file opened for buffered reading; null when it does not open, with noMemory (when
// given) set when that was for want of memory.
HMMIO RiffOpenRead(const char* name, bool* noMemory = nullptr);
// mmioSeek: the new position or -1.
LONG RiffSeek(HMMIO file, LONG offset, int origin);

// Looks for the chunk of the four-letter id from the position on; when that fails, from the start
// inside the chunk there (the RIFF form). True when found, the file standing at the chunk's data.
ZQCBool RiffFindChunk(HMMIO file, const char* id, MMCKINFO& chunk);
// Reads the chunk's data into the buffer of capacity bytes and ascends out of the chunk. The byte
// count when all cksize bytes came and the ascent succeeded; 0 otherwise, and 0 without reading
// anything for a chunk larger than the buffer.
LONG RiffReadChunk(HMMIO file, void* buffer, DWORD capacity, MMCKINFO& chunk);
// The chunk of the id read whole into a new movable block (unlocked, the caller's); null when it is
// not found, is empty, claims more bytes than are left of the file or of the form it lies in
// (refused before anything is allocated), does not read whole, or its block cannot be had, which
// alone sets noMemory (when given; it is cleared otherwise).
HGLOBAL RiffLoadChunk(HMMIO file, const char* id, bool* noMemory = nullptr);
// Ascends out of the form (when one is given) and closes the file. False when there is no file or
// the ascent failed; the file is closed all the same.
ZQCBool RiffClose(HMMIO file, MMCKINFO* form);

// The quadtree index of the segment at (row, column) with that many levels (0 to 16): the bit
// pairs of row and column, row bit above column bit, from the least significant pair up.
std::int32_t MakeQuadtreeIndex(std::int16_t row, std::int16_t column, int levels);
// The inverse of MakeQuadtreeIndex.
void SplitQuadtreeIndex(std::int16_t& column, std::int16_t& row, std::int32_t index, int levels);

// One segment's place in the cache.
class ZQCSegmentSlot : public ZQCObject {
public:
    // The slot's block, null while the state is -1.
    void* GetBlock() const { return m_State == kEmpty ? nullptr : m_Block; }
    // -1 no block, 2 a block without this segment's data, 1 the segment's data.
    std::int16_t GetState() const { return m_State; }
    std::int16_t GetRank() const { return m_Rank; }

    static constexpr std::int16_t kEmpty = -1;
    static constexpr std::int16_t kLoaded = 1;
    static constexpr std::int16_t kBlockOnly = 2;

private:
    friend class ZQCSegmentCache;
    void* m_Block { nullptr };
    std::int16_t m_Rank { 255 };
    std::int16_t m_State { kEmpty };
};

// Blocks are allocated up to the budget and then taken from the loaded segment farthest from
// being needed. A fresh cache has no slots, no file and no budget.
class ZQCSegmentCache : public ZQCObject {
public:
    ZQCSegmentCache() = default;
    ZQCSegmentCache(const ZQCSegmentCache&) = delete;
    ZQCSegmentCache& operator=(const ZQCSegmentCache&) = delete;
    // Frees the slots and their blocks.
    ~ZQCSegmentCache() override;

    // Keeps the values and makes count empty slots of rank 255; false when the slot array cannot
    // be had. The file stays the caller's.
    ZQCBool Init(std::int32_t count, std::int16_t budget, std::uint32_t blockSize, HMMIO file);
    // Slot i, or null outside the slots.
    ZQCSegmentSlot* GetSlot(std::int32_t i) const;
    // Sets slot i's rank; a slot without a block gets a new one while the budget lasts. i, or -1
    // when the block cannot be had (only the rank changed). A slot that has a block keeps it.
    std::int32_t AllocateBlock(std::int32_t i, std::int16_t rank);
    // The previous rank.
    std::int16_t SetRank(std::int32_t i, std::int16_t rank);
    // Reads the segment chunk at the file offset into slot i's block (taking one from another slot
    // when it has none): the byte count, with the slot loaded at the rank; 0 when no block can be
    // had or the chunk does not read whole (the slot keeps its block without data); -1 for the
    // offset -1 (no data) or no chunk at the offset.
    std::int32_t ReadSegment(std::int32_t i, std::int32_t offset, std::int16_t rank);
    // Frees every slot and block; the cache then has no slots.
    void FreeAll();

    std::int16_t GetBudget() const { return m_Budget; }
    std::int32_t GetCount() const { return m_Count; }
    // How many times a segment was looked for in the file since the cache was made.
    std::uint32_t GetFileReads() const { return m_FileReads; }

private:
    // Empties the loaded slot of the largest rank above rank (the first of equals) and hands over
    // its block; null when none qualifies.
    void* StealBlock(std::int16_t rank);

    std::int16_t m_Budget { 0 };
    HMMIO m_File { nullptr };
    std::int32_t m_Count { 0 };
    // The slot table, a locked global block of m_Count pointers, and the slots it points to,
    // owned here.
    ZQCSegmentSlot** m_Slots { nullptr };
    HGLOBAL m_SlotsHandle { nullptr };
    std::unique_ptr<ZQCSegmentSlot[]> m_SlotStore;
    std::uint32_t m_BlockSize { 0 };
    std::uint32_t m_FileReads { 0 };
};
