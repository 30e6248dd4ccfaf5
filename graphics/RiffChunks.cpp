// Finding, reading and loading RIFF chunks, the quadtree helpers and the segment cache.
#include "graphics/RiffChunks.h"

#include "foundation/Allocation.h"
#include "foundation/FileAccess.h"
#include "platform/win32/Memory.h"

#include <algorithm>
#include <cstddef>

namespace {

// Where the chunk's data must end: the end of the file, or of the form at the file's start when
// the chunk lies in it, however the chunk was found. The position is kept; -1 when it cannot be
// told.
std::int64_t RoomFor(HMMIO file, const MMCKINFO& chunk)
{
    // The caller reads the chunk's data right after this check, so the position is noted before
    // the seeks and the descend move it.
    const LONG here = mmioSeek(file, 0, SEEK_CUR);
    const LONG end = mmioSeek(file, 0, SEEK_END);
    if (here < 0 || end < 0 || mmioSeek(file, 0, SEEK_SET) != 0)
        return -1;
    std::int64_t room = end;
    MMCKINFO form {};
    if (mmioDescend(file, &form, nullptr, 0) == MMSYSERR_NOERROR) {
        // The sum is made in 64 bits, so a huge cksize from the file can't wrap. A RIFF form at
        // offset 0 with cksize 100 has its data at 8 and ends at 108.
        const std::int64_t formEnd = std::int64_t { form.dwDataOffset } + form.cksize;
        // The comparison is strict because a chunk that is itself the first one has the same data
        // offset as form; it is bounded by the file's end alone.
        if (chunk.dwDataOffset > form.dwDataOffset && chunk.dwDataOffset <= formEnd)
            room = std::min(room, formEnd);
    }
    return mmioSeek(file, here, SEEK_SET) == here ? room : -1;
}

// Looks for the chunk from the position on, then inside the chunk at the file's start.
bool FindChunk(HMMIO file, const char* id, MMCKINFO& chunk)
{
    chunk = MMCKINFO {};
    chunk.ckid = mmioStringToFOURCCA(id, 0);
    // Without a parent the search steps over whole chunks, so one nested in a form ahead of the
    // position isn't seen here; the second search goes inside that form.
    if (mmioDescend(file, &chunk, nullptr, MMIO_FINDCHUNK) == MMSYSERR_NOERROR)
        return true;
    MMCKINFO form {};
    if (mmioSeek(file, 0, SEEK_SET) < 0 || mmioDescend(file, &form, nullptr, 0) != MMSYSERR_NOERROR)
        return false;
    // The failed search may have changed the structure, so it is set up afresh. With form as
    // parent, the search ends where the form does.
    chunk = MMCKINFO {};
    chunk.ckid = mmioStringToFOURCCA(id, 0);
    return mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK) == MMSYSERR_NOERROR;
}

}

HMMIO MmioOpen(const char* name, MMIOINFO* info, DWORD flags)
{
    // The cast only satisfies the API's signature. Flags that make it write the full name back,
    // such as MMIO_PARSE, need a name in writable memory.
    return mmioOpenA(const_cast<LPSTR>(name), info, flags);
}

HMMIO RiffOpenRead(const char* name, bool* noMemory)
{
    MMIOINFO opening {};
    HMMIO file = MmioOpen(name, &opening, MMIO_ALLOCBUF | MMIO_READ);
    if (noMemory != nullptr)
        *noMemory = file == nullptr && opening.wErrorRet == MMIOERR_OUTOFMEMORY;
    return file;
}

LONG RiffSeek(HMMIO file, LONG offset, int origin)
{
    return mmioSeek(file, offset, origin);
}

ZQCBool RiffFindChunk(HMMIO file, const char* id, MMCKINFO& chunk)
{
    return FindChunk(file, id, chunk);
}

LONG RiffReadChunk(HMMIO file, void* buffer, DWORD capacity, MMCKINFO& chunk)
{
    // The chunk must just have been descended into, since reading starts at the current position.
    // A size above 0x7FFFFFFF would turn negative as a LONG.
    if (buffer == nullptr || chunk.cksize > capacity || chunk.cksize > 0x7FFFFFFF)
        return 0;
    const LONG count = mmioRead(file, static_cast<HPSTR>(buffer), static_cast<LONG>(chunk.cksize));
    // Ascending leaves the file at the next chunk. If it fails the result is 0 even though the
    // buffer has been filled; an empty chunk gives 0 too.
    if (count != static_cast<LONG>(chunk.cksize) || mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR)
        return 0;
    return count;
}

HGLOBAL RiffLoadChunk(HMMIO file, const char* id, bool* noMemory)
{
    if (noMemory != nullptr)
        *noMemory = false;
    MMCKINFO chunk {};
    if (!FindChunk(file, id, chunk))
        return nullptr;
    // The size comes from the file: a chunk that claims more than is there is refused before any
    // memory is asked for, as is an empty one, which holds nothing to load.
    const std::int64_t room = RoomFor(file, chunk);
    // With room 108, a chunk at data offset 20 claiming 100 bytes would end at 120 and is refused.
    // noMemory stays false here, as the file is the cause.
    if (room < 0 || chunk.cksize == 0 || std::int64_t { chunk.dwDataOffset } + chunk.cksize > room)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, chunk.cksize);
    void* data = block != nullptr ? GlobalLock(block) : nullptr;
    if (data == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        if (noMemory != nullptr)
            *noMemory = true;
        return nullptr;
    }
    const bool read = RiffReadChunk(file, data, chunk.cksize, chunk) > 0;
    GlobalUnlock(block);
    if (!read) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

ZQCBool RiffClose(HMMIO file, MMCKINFO* form)
{
    if (file == nullptr)
        return false;
    // The file is closed even when ascending fails, so false never means the handle can still be
    // used.
    const bool ascended = form == nullptr || mmioAscend(file, form, 0) == MMSYSERR_NOERROR;
    mmioClose(file, 0);
    return ascended;
}

// Interleaves the low bits of both numbers, column in the even places and row in the odd ones. Row
// 2, column 3 at 2 levels: level 0 gives 1, level 1 gives 3 << 2 = 12, so the index is 13. Bits
// above levels are dropped.
std::int32_t MakeQuadtreeIndex(std::int16_t row, std::int16_t column, int levels)
{
    // Sixteen levels of two bits fill the 32-bit index; more would shift past its width.
    levels = std::clamp(levels, 0, 16);
    std::uint32_t index = 0;
    for (int i = 0; i < levels; ++i) {
        const std::uint32_t r = (static_cast<std::uint16_t>(row) >> i) & 1u;
        const std::uint32_t c = (static_cast<std::uint16_t>(column) >> i) & 1u;
        index |= (2 * r + c) << (2 * i);
    }
    return static_cast<std::int32_t>(index);
}

// Undoes MakeQuadtreeIndex, but takes column before row. Index 13 at 2 levels gives column 3 and
// row 2.
void SplitQuadtreeIndex(std::int16_t& column, std::int16_t& row, std::int32_t index, int levels)
{
    levels = std::clamp(levels, 0, 16);
    const auto bits = static_cast<std::uint32_t>(index);
    std::uint32_t c = 0;
    std::uint32_t r = 0;
    for (int i = 0; i < levels; ++i) {
        c |= ((bits >> (2 * i)) & 1u) << i;
        r |= ((bits >> (2 * i + 1)) & 1u) << i;
    }
    column = static_cast<std::int16_t>(c);
    row = static_cast<std::int16_t>(r);
}

ZQCSegmentCache::~ZQCSegmentCache()
{
    FreeAll();
}

ZQCBool ZQCSegmentCache::Init(std::int32_t count, std::int16_t budget, std::uint32_t blockSize, HMMIO file)
{
    FreeAll();
    m_Budget = budget;
    m_BlockSize = blockSize;
    m_File = file;
    if (count <= 0)
        return true;
    // The zeroed pointers matter: if the slot store can't be had, FreeAll walks m_Count entries
    // and skips the null ones.
    m_SlotsHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(count) * sizeof(ZQCSegmentSlot*));
    m_Slots = m_SlotsHandle != nullptr ? static_cast<ZQCSegmentSlot**>(GlobalLock(m_SlotsHandle)) : nullptr;
    if (m_Slots == nullptr) {
        if (m_SlotsHandle != nullptr)
            GlobalFree(m_SlotsHandle);
        m_SlotsHandle = nullptr;
        return false;
    }
    m_Count = count;
    m_SlotStore = zq::MakeArrayNoThrow<ZQCSegmentSlot>(static_cast<std::size_t>(count));
    if (m_SlotStore == nullptr) {
        FreeAll();
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i)
        m_Slots[i] = &m_SlotStore[i];
    return true;
}

ZQCSegmentSlot* ZQCSegmentCache::GetSlot(std::int32_t i) const
{
    return i >= 0 && i < m_Count ? m_Slots[i] : nullptr;
}

std::int32_t ZQCSegmentCache::AllocateBlock(std::int32_t i, std::int16_t rank)
{
    ZQCSegmentSlot* slot = GetSlot(i);
    if (slot == nullptr)
        return -1;
    // The rank is stored even when no block follows. With the budget used up the result is still
    // i, and the slot stays empty until ReadSegment finds it a block.
    slot->m_Rank = rank;
    // A slot that already has a block keeps it: a second block would be lost to the cache.
    if (slot->m_State != ZQCSegmentSlot::kEmpty || m_Budget <= 0)
        return i;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_BlockSize);
    void* data = block != nullptr ? GlobalLock(block) : nullptr;
    if (data == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        return -1;
    }
    // The block stays locked, so this pointer can pass from slot to slot.
    slot->m_Block = data;
    slot->m_State = ZQCSegmentSlot::kBlockOnly;
    --m_Budget;
    return i;
}

std::int16_t ZQCSegmentCache::SetRank(std::int32_t i, std::int16_t rank)
{
    ZQCSegmentSlot* slot = GetSlot(i);
    if (slot == nullptr)
        return 0;
    const std::int16_t previous = slot->m_Rank;
    slot->m_Rank = rank;
    return previous;
}

// Takes the block of the slot with the highest rank above the given one, the lowest index winning
// a tie: for ranks 2, 7, 7 and rank 3, the second slot gives its block up. The caller must put the
// block in a slot, or nothing will free it.
void* ZQCSegmentCache::StealBlock(std::int16_t rank)
{
    ZQCSegmentSlot* chosen = nullptr;
    for (std::int32_t i = 0; i < m_Count; ++i) {
        ZQCSegmentSlot* slot = m_Slots[i];
        if (slot->m_State >= ZQCSegmentSlot::kLoaded && slot->m_Rank > rank && (chosen == nullptr || slot->m_Rank > chosen->m_Rank))
            chosen = slot;
    }
    if (chosen == nullptr)
        return nullptr;
    void* block = chosen->m_Block;
    chosen->m_Block = nullptr;
    chosen->m_State = ZQCSegmentSlot::kEmpty;
    return block;
}

std::int32_t ZQCSegmentCache::ReadSegment(std::int32_t i, std::int32_t offset, std::int16_t rank)
{
    ZQCSegmentSlot* slot = GetSlot(i);
    if (slot == nullptr)
        return 0;
    if (slot->m_State != ZQCSegmentSlot::kLoaded && slot->m_State != ZQCSegmentSlot::kBlockOnly) {
        void* block = StealBlock(rank);
        // The second try accepts a victim of rank 0 or above, even one that ranks no higher than
        // this request; negative ranks are never robbed.
        if (block == nullptr)
            block = StealBlock(-1);
        if (block == nullptr)
            return 0;
        slot->m_Block = block;
        slot->m_State = ZQCSegmentSlot::kBlockOnly;
    }
    // An offset of -1 reads nothing, but the slot has its block by now.
    if (offset == -1)
        return -1;
    ++m_FileReads;
    MMCKINFO chunk {};
    // Only the chunk's header has been read so far, so the block and the slot's state are left as
    // they were.
    if (RiffSeek(m_File, offset, SEEK_SET) < 0 || mmioDescend(m_File, &chunk, nullptr, 0) != MMSYSERR_NOERROR)
        return -1;
    const LONG count = RiffReadChunk(m_File, slot->m_Block, m_BlockSize, chunk);
    if (count <= 0) {
        // The block may hold part of another segment's data now.
        slot->m_State = ZQCSegmentSlot::kBlockOnly;
        return 0;
    }
    slot->m_Rank = rank;
    slot->m_State = ZQCSegmentSlot::kLoaded;
    return count;
}

void ZQCSegmentCache::FreeAll()
{
    for (std::int32_t i = 0; i < m_Count; ++i) {
        ZQCSegmentSlot* slot = m_Slots[i];
        if (slot == nullptr)
            continue;
        // Blocks go first, while the slots that point to them still exist.
        if (slot->m_State != ZQCSegmentSlot::kEmpty && slot->m_State != 0)
            GlobalFreePointer(slot->m_Block);
    }
    m_SlotStore.reset();
    if (m_SlotsHandle != nullptr) {
        GlobalUnlock(m_SlotsHandle);
        GlobalFree(m_SlotsHandle);
    }
    m_Slots = nullptr;
    m_SlotsHandle = nullptr;
    m_Count = 0;
}
