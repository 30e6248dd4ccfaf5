// Global memory blocks: lock counts, handles back from addresses, refusal of foreign handles,
// discarded objects, blocks ending with their run, the allocation-failure injector, and the
// memory status figures.
#include "platform/core/layer/Handles.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Memory.h"
#include "tests/support/LayerRestart.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(GlobalMemory, MovableBlockRoundTrip)
{
    // GHND combines GMEM_MOVEABLE and GMEM_ZEROINIT, so the handle is distinct from the address
    // and the bytes start at zero.
    HGLOBAL memory = GlobalAlloc(GHND, 100);
    ASSERT_NE(memory, nullptr);
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void*>(bytes), memory) << "a movable handle is not the address";
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], 0) << "GMEM_ZEROINIT clears byte " << i;
    // GlobalHandle is the way back from a locked address to its handle, and it has to stop working
    // once the block is freed, as the last check shows.
    EXPECT_EQ(GlobalHandle(bytes), memory);
    EXPECT_EQ(GlobalSize(memory), 100u);
    EXPECT_EQ(GlobalLock(memory), bytes) << "a second lock answers the same address";
    // Two locks are now held. The first unlock leaves one and answers TRUE; the second reaches 0
    // and the third finds nothing to undo. Both of those answer FALSE, so only the last error
    // tells them apart.
    EXPECT_EQ(GlobalFlags(memory) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(GlobalUnlock(memory)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "unlocked now";
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_EQ(GlobalFree(memory), nullptr);
    EXPECT_EQ(GlobalSize(memory), 0u) << "a freed handle is refused";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalHandle(bytes), nullptr);
}

TEST(GlobalMemory, FixedBlockHandleIsItsAddress)
{
    HGLOBAL memory = GlobalAlloc(GPTR, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalLock(memory), memory);
    EXPECT_EQ(GlobalHandle(memory), memory);
    // The handle of a fixed block can be used as a pointer without locking. This reads the last of
    // its 16 zeroed bytes.
    EXPECT_EQ(static_cast<BYTE*>(memory)[15], 0);
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemory, RefusesHandlesItDidNotHandOut)
{
    int local = 0;
    // Eight bytes, so the address 4 bytes in, used below, belongs to the block but is not its
    // start. Only the exact start counts as a handle.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
    const struct {
        const char* name;
        HGLOBAL handle;
    } cases[] = {
        { "null", nullptr },
        { "a stack address", &local },
        { "inside a block", static_cast<BYTE*>(block) + 4 },
        { "a small number", reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(0x12345)) },
    };
    for (const auto& c : cases) {
        // Reset on each pass so that an error left by the previous case cannot satisfy the check
        // on GlobalLock.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GlobalLock(c.handle), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.name;
        EXPECT_EQ(GlobalSize(c.handle), 0u) << c.name;
        EXPECT_EQ(GlobalFlags(c.handle), GMEM_INVALID_HANDLE) << c.name;
        // GlobalFree reports failure by returning the handle it was given and success by returning
        // null. For the null case the two look the same.
        EXPECT_EQ(GlobalFree(c.handle), c.handle) << c.name;
        EXPECT_EQ(GlobalReAlloc(c.handle, 4, 0), nullptr) << c.name;
        EXPECT_EQ(GlobalHandle(c.handle), nullptr) << c.name;
    }
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block) << "freeing twice";
}

TEST(GlobalMemory, InjectedFailuresLookLikeAnExhaustedHeap)
{
    // One counter covers both kinds of block: the movable and the fixed request use up the two
    // failures, and the third allocation succeeds.
    plat::FailGlobalAllocations(2);
    EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(GlobalAlloc(GPTR, 10), nullptr);
    HGLOBAL memory = GlobalAlloc(GPTR, 10);
    EXPECT_NE(memory, nullptr) << "only the given number fail";
    GlobalFree(memory);
}

TEST(GlobalMemory, ReallocationKeepsContentsAndOnlyMovesWhatMayMove)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4);
    // This lock is left in place on purpose for the next step. The check after it locks again,
    // which is why two unlocks follow.
    std::memcpy(GlobalLock(memory), "abcd", 4);
    EXPECT_EQ(GlobalReAlloc(memory, 1 << 20, GMEM_ZEROINIT), nullptr) << "a locked block cannot move";
    EXPECT_EQ(std::memcmp(GlobalLock(memory), "abcd", 4), 0);
    GlobalUnlock(memory);
    GlobalUnlock(memory);
    EXPECT_EQ(GlobalReAlloc(memory, 1 << 20, GMEM_ZEROINIT), memory) << "an unlocked movable block keeps its handle";
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
    // GMEM_ZEROINIT clears what was added beyond the old 4 bytes; this is the last byte of the new
    // size.
    EXPECT_EQ(bytes[(1 << 20) - 1], 0);
    EXPECT_EQ(GlobalSize(memory), static_cast<SIZE_T>(1 << 20));
    EXPECT_EQ(GlobalHandle(bytes), memory);
    EXPECT_EQ(GlobalFree(memory), nullptr);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
    EXPECT_EQ(GlobalReAlloc(fixed, 2, 0), fixed) << "shrinking stays in place";
    // Growing back to 4 bytes still fits the original allocation, so the block need not move.
    EXPECT_EQ(GlobalReAlloc(fixed, 4, 0), fixed);
    // The refusal must leave the block untouched, because the next call reallocates the same
    // handle.
    EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, 0), nullptr) << "a fixed block moves only when allowed";
    // For a fixed block, GMEM_MOVEABLE here only permits a new address. The result is still fixed,
    // its handle being its address, and the old handle must not be used again.
    HGLOBAL moved = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GlobalLock(moved), moved);
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, AMovableBlockOfNoBytesIsDiscarded)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0);
    ASSERT_NE(memory, nullptr) << "the object exists";
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GlobalLock(memory), nullptr) << "a discarded object has no memory to lock";
    EXPECT_EQ(GetLastError(), ERROR_DISCARDED);
    EXPECT_EQ(GlobalSize(memory), 0u);
    // The whole value is compared, so the lock count in the low bits must be 0 as well: the failed
    // GlobalLock counted nothing.
    EXPECT_EQ(GlobalFlags(memory), GMEM_DISCARDED) << "discarded, lock count 0";
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    EXPECT_EQ(GlobalReAlloc(memory, 0, GMEM_MOVEABLE), memory) << "no bytes keep it discarded";
    EXPECT_EQ(GlobalLock(memory), nullptr);
    // The handle survives being discarded, so a holder can keep it and give it memory again later.
    ASSERT_EQ(GlobalReAlloc(memory, 8, GMEM_MOVEABLE | GMEM_ZEROINIT), memory) << "reallocating brings it back";
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(GlobalSize(memory), 8u);
    // The low bits hold the lock count, so exactly 1 also shows that the discarded flag is gone.
    EXPECT_EQ(GlobalFlags(memory), 1u) << "live and locked once";
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(GlobalHandle(bytes), memory);
    GlobalUnlock(memory);
    EXPECT_EQ(GlobalFree(memory), nullptr);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(fixed, nullptr) << "a fixed block of no bytes is a live block";
    EXPECT_EQ(GlobalFlags(fixed) & GMEM_DISCARDED, 0u);
    EXPECT_EQ(GlobalFree(fixed), nullptr);

    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_EQ(GlobalFree(freed), nullptr) << "a discarded object is freed like any other";
    EXPECT_EQ(GlobalFlags(freed), GMEM_INVALID_HANDLE);
}

// Movable handles carry the Memory kind, so none equals a handle of another kind, and a freed
// one is never given out again.
TEST(GlobalMemory, MovableHandlesAreNeverReused)
{
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(plat::IsHandleOfKind(first, plat::HandleKind::Memory));
    ASSERT_EQ(GlobalFree(first), nullptr);
    HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_NE(second, first);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GlobalLock(first), nullptr) << "the freed handle names nothing";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Real handle values of other kinds, not made-up numbers: the memory functions must refuse
    // them although the layer itself gave them out.
    const HGLOBAL otherKinds[] = {
        reinterpret_cast<HGLOBAL>(plat::NewHandleValue(plat::HandleKind::Gdi)),
        reinterpret_cast<HGLOBAL>(plat::NewHandleValue(plat::HandleKind::Kernel)),
        reinterpret_cast<HGLOBAL>(plat::NewHandleValue(plat::HandleKind::Window)),
    };
    for (HGLOBAL other : otherKinds) {
        EXPECT_EQ(GlobalLock(other), nullptr) << other;
        EXPECT_EQ(GlobalFree(other), other) << other;
    }
    EXPECT_EQ(GlobalFree(second), nullptr);
}

// Blocks belong to the run that made them: after a restart their handles name nothing, and the
// blocks a program left allocated are given back (the leak checker would see them otherwise).
TEST(GlobalMemory, NothingOfARunSurvivesARestart)
{
    // Left allocated on purpose, one movable and locked, one fixed, so that the restart has to
    // release both kinds whatever their lock count.
    HGLOBAL movable = GlobalAlloc(GHND, 64);
    HGLOBAL fixed = GlobalAlloc(GPTR, 64);
    void* locked = GlobalLock(movable);
    ASSERT_NE(locked, nullptr);
    // More failures than this test could use up, so if they outlived the restart the single
    // allocation after it would fail.
    plat::FailGlobalAllocations(3);
    plat::SetReportedPhysicalMemory(1024);

    ASSERT_TRUE(zq::test::RestartLayer());

    EXPECT_EQ(GlobalSize(movable), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalHandle(locked), nullptr);
    EXPECT_EQ(GlobalFlags(fixed), GMEM_INVALID_HANDLE);
    HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_NE(fresh, nullptr) << "no injected failure of the first run";
    EXPECT_NE(fresh, movable);
    GlobalFree(fresh);
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_NE(status.ullTotalPhys, 1024u) << "the machine's own figure again";
}

TEST(MemoryStatus, ReportsPhysicalMemoryAndClampsTheShortForm)
{
    MEMORYSTATUSEX status {};
    // The structure was zeroed, so dwLength is 0 and the call must refuse it.
    EXPECT_FALSE(GlobalMemoryStatusEx(&status)) << "dwLength must be set";
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);

    // Now 2,048,000 bytes, far less than a real machine has free, so the available figure has to
    // be held down to the reported total.
    plat::SetReportedPhysicalMemory(2000 * 1024);
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(status.ullTotalPhys, 2000u * 1024u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    MEMORYSTATUS shortForm {};
    GlobalMemoryStatus(&shortForm);
    EXPECT_EQ(shortForm.dwTotalPhys / 1024, 2000u);

    // 8 GiB is 2 to the power 33, whose low 32 bits are all 0, so a wrapped figure would read as
    // no memory at all.
    plat::SetReportedPhysicalMemory(8ull << 30);
    GlobalMemoryStatus(&shortForm);
    EXPECT_EQ(shortForm.dwTotalPhys, 0xFFFFFFFFu) << "figures past 32 bits are cut, not wrapped";
    // The figure is held by the layer and not by this test, so the 8 GiB would otherwise still be
    // reported to whatever runs next.
    plat::SetReportedPhysicalMemory(0);
}

}
