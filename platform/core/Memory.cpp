// Global memory on the C heap and the memory status from the host. Every live block is in a
// table, so a handle or address the layer did not hand out is recognised without touching it.
#include "platform/win32/Memory.h"

#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/sysinfo.h>
#include <unordered_map>
#include <vector>

namespace {

// Gives out global memory blocks, each with a header just before its data, and fills in the memory
// status figures. Two maps tie handles to data addresses: GlobalAlloc enters a block in both,
// GlobalReAlloc keeps them in step when the data moves, and GlobalFree takes it out. The other
// block calls go through Lookup, except GlobalHandle, which searches by address, so an unknown
// value fails before a header is read. A fixed block's handle changes with its address, while a
// movable block's token stays the same wherever the heap puts the data.
constexpr DWORD BlockMagic = 0x47424C4B; // "GBLK"

// Sits in front of the bytes handed out; the data start is aligned as malloc aligns.
struct alignas(std::max_align_t) BlockHeader {
    // Set while the block is live and cleared by GlobalFree; Lookup refuses a block whose header
    // does not carry it.
    DWORD magic;
    UINT flags;
    SIZE_T size;     // what the caller asked for
    // Shrinking lowers size but leaves this alone, so later growth up to it needs no realloc.
    SIZE_T capacity; // what the heap holds for it
    // Counted for movable blocks only. Above zero, it keeps GlobalReAlloc from moving the data
    // unless that call passes GMEM_MOVEABLE.
    UINT lockCount;
    HGLOBAL handle;
};

// Handle to data address, and data address to handle. A fixed block's handle is its address.
std::unordered_map<HGLOBAL, BYTE*> g_Handles;
std::unordered_map<const void*, HGLOBAL> g_Addresses;
// Movable handles are tokens below any address the host hands out (between the lowest mappable
// page and the usual program image base), reused once freed.
constexpr std::uintptr_t FirstMovableToken = 0x10000;
// Tokens are 16 apart, so 0x10000 to 0x3FFFF0 allows 258048 movable blocks at once.
constexpr std::uintptr_t LastMovableToken = 0x3FFFF0;
std::uintptr_t g_NextMovable = FirstMovableToken;
std::vector<HGLOBAL> g_FreeMovable;
int g_FailuresToInject = 0;
DWORDLONG g_ReportedPhysicalMemory = 0;

BlockHeader* HeaderOf(BYTE* data) { return reinterpret_cast<BlockHeader*>(data) - 1; }

// The block of a handle the layer handed out, or null with ERROR_INVALID_HANDLE.
BlockHeader* Lookup(HGLOBAL memory)
{
    auto found = memory ? g_Handles.find(memory) : g_Handles.end();
    if (found == g_Handles.end() || HeaderOf(found->second)->magic != BlockMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return HeaderOf(found->second);
}

BYTE* DataOf(BlockHeader* header) { return reinterpret_cast<BYTE*>(header + 1); }

bool TakeInjectedFailure()
{
    if (g_FailuresToInject <= 0)
        return false;
    --g_FailuresToInject;
    return true;
}

}

namespace plat {
void FailGlobalAllocations(int count) { g_FailuresToInject = std::max(count, 0); }
void SetReportedPhysicalMemory(DWORDLONG bytes) { g_ReportedPhysicalMemory = bytes; }
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // The size check stops the header's addition from wrapping round to a tiny allocation. It
    // comes first, so an oversized request does not use up an injected failure.
    if (bytes > SIZE_MAX - sizeof(BlockHeader) || TakeInjectedFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool movable = flags & GMEM_MOVEABLE;
    // Tested before malloc, so running out of tokens leaves no block to give back.
    if (movable && g_FreeMovable.empty() && g_NextMovable > LastMovableToken) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (!header) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    *header = BlockHeader { BlockMagic, flags, bytes, bytes, 0, nullptr };
    BYTE* data = DataOf(header);
    if (flags & GMEM_ZEROINIT)
        std::memset(data, 0, bytes);
    // Freed tokens are used first, the latest freed before the others; a new one is taken only
    // when none is waiting.
    if (movable && !g_FreeMovable.empty()) {
        header->handle = g_FreeMovable.back();
        g_FreeMovable.pop_back();
    } else if (movable) {
        header->handle = reinterpret_cast<HGLOBAL>(g_NextMovable);
        g_NextMovable += 16;
    } else {
        header->handle = data;
    }
    g_Handles[header->handle] = data;
    g_Addresses[data] = header->handle;
    return header->handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return nullptr;
    if (flags & GMEM_MODIFY) {
        // Only the discardable attribute can change; a block keeps its kind.
        header->flags = (header->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
        return memory;
    }
    // GMEM_ZEROINIT given at allocation still counts here, so growth is zeroed even when this call
    // does not ask for it.
    const bool zero = (flags | header->flags) & GMEM_ZEROINIT;
    // A block of 100 bytes cut to 40 keeps capacity 100. Growing it to 80 stays in place and, when
    // zeroing, clears bytes 40 to 79, which may hold old data.
    if (bytes <= header->capacity) {
        if (zero && bytes > header->size)
            std::memset(DataOf(header) + header->size, 0, bytes - header->size);
        header->size = bytes;
        return memory;
    }
    const bool movable = header->flags & GMEM_MOVEABLE;
    // An unlocked movable block may move because its token stays valid. A fixed one needs
    // GMEM_MOVEABLE in the call, since its handle changes with its address.
    const bool mayMove = (flags & GMEM_MOVEABLE) || (movable && header->lockCount == 0);
    if (!mayMove || bytes > SIZE_MAX - sizeof(BlockHeader) || TakeInjectedFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Worked out before realloc, which may release the old block; it is the key to drop from
    // g_Addresses afterwards.
    BYTE* oldData = DataOf(header);
    auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
    // A failed realloc leaves the old block and both maps as they were, so the handle still works.
    if (!moved) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BYTE* data = DataOf(moved);
    if (zero)
        std::memset(data + moved->size, 0, bytes - moved->size);
    moved->size = bytes;
    moved->capacity = bytes;
    g_Addresses.erase(oldData);
    if (movable) {
        g_Handles[moved->handle] = data;
    } else {
        // The old address was also the handle, so the caller must go on with the returned one.
        g_Handles.erase(moved->handle);
        moved->handle = data;
        g_Handles[data] = data;
    }
    g_Addresses[data] = moved->handle;
    return moved->handle;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return nullptr;
    // The count stops at GMEM_LOCKCOUNT, which keeps it inside the bits where GlobalFlags reports
    // it.
    if ((header->flags & GMEM_MOVEABLE) && header->lockCount < GMEM_LOCKCOUNT)
        ++header->lockCount;
    return DataOf(header);
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return FALSE;
    if (!(header->flags & GMEM_MOVEABLE))
        return FALSE;
    if (header->lockCount == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--header->lockCount > 0)
        return TRUE;
    // FALSE here means the last lock is gone; the cleared error tells this apart from
    // ERROR_NOT_LOCKED.
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalHandle(LPCVOID memory)
{
    // Only the start of a block's data is a key, so an address further inside it is not found.
    auto found = memory ? g_Addresses.find(memory) : g_Addresses.end();
    if (found == g_Addresses.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    return header ? header->size : 0;
}

UINT GlobalFlags(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return GMEM_INVALID_HANDLE;
    return (header->flags & GMEM_DISCARDABLE) | header->lockCount;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return memory;
    // The map entries go while the header can still be read, since it holds the handle.
    g_Addresses.erase(DataOf(header));
    g_Handles.erase(header->handle);
    if (header->flags & GMEM_MOVEABLE)
        g_FreeMovable.push_back(header->handle);
    header->magic = 0;
    std::free(header);
    return nullptr;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer)
{
    if (!buffer || buffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    const DWORDLONG unit = info.mem_unit ? info.mem_unit : 1;
    DWORDLONG total = static_cast<DWORDLONG>(info.totalram) * unit;
    DWORDLONG available = (static_cast<DWORDLONG>(info.freeram) + info.bufferram) * unit;
    if (g_ReportedPhysicalMemory)
        total = g_ReportedPhysicalMemory;
    // A reported total may be below what the host has free. Without this limit the load below
    // would wrap under zero.
    available = std::min(available, total);
    const DWORDLONG swapTotal = static_cast<DWORDLONG>(info.totalswap) * unit;
    const DWORDLONG swapFree = static_cast<DWORDLONG>(info.freeswap) * unit;
    // With 8 GiB in total and 2 GiB available this is 100 - 25 = 75 percent.
    buffer->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
    buffer->ullTotalPhys = total;
    buffer->ullAvailPhys = available;
    buffer->ullTotalPageFile = total + swapTotal;
    buffer->ullAvailPageFile = available + swapFree;
    // The address space a 32-bit program would see.
    buffer->ullTotalVirtual = 0x7FFE0000ull;
    buffer->ullAvailVirtual = 0x7FFE0000ull;
    buffer->ullAvailExtendedVirtual = 0;
    return TRUE;
}

void GlobalMemoryStatus(LPMEMORYSTATUS buffer)
{
    if (!buffer)
        return;
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return;
    // The older structure is filled with 32-bit values: 16 GiB becomes 0xFFFFFFFF here, where a
    // plain cast would give 0.
    auto clamp = [](DWORDLONG value) { return static_cast<DWORD>(std::min<DWORDLONG>(value, 0xFFFFFFFFull)); };
    buffer->dwLength = sizeof(MEMORYSTATUS);
    buffer->dwMemoryLoad = status.dwMemoryLoad;
    buffer->dwTotalPhys = clamp(status.ullTotalPhys);
    buffer->dwAvailPhys = clamp(status.ullAvailPhys);
    buffer->dwTotalPageFile = clamp(status.ullTotalPageFile);
    buffer->dwAvailPageFile = clamp(status.ullAvailPageFile);
    buffer->dwTotalVirtual = clamp(status.ullTotalVirtual);
    buffer->dwAvailVirtual = clamp(status.ullAvailVirtual);
}
