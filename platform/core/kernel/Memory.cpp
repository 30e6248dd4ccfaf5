// Global memory on the C heap and the memory status from the host. Every live block is in a
// table, so a handle or address the layer did not hand out is recognised without touching it.
#include "platform/win32/Memory.h"

#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/sysinfo.h>
#include <unordered_map>

namespace {

constexpr DWORD BlockMagic = 0x47424C4B; // "GBLK"

// Sits in front of the bytes handed out; the data start is aligned as malloc aligns.
struct alignas(std::max_align_t) BlockHeader {
    DWORD magic;
    UINT flags;
    SIZE_T size;     // what the caller asked for
    SIZE_T capacity; // what the heap holds for it
    UINT lockCount;
    bool discarded;  // a movable block with no memory: it locks to null until reallocated
    HGLOBAL handle;
};

BlockHeader* HeaderOf(BYTE* data) { return reinterpret_cast<BlockHeader*>(data) - 1; }

}

namespace plat {

// The blocks of one run: handle to data address and data address to handle (a discarded block
// has no address), and the test knobs. A fixed block's handle is its address; a movable block's
// handle is a Memory handle, never reused.
struct MemoryState {
    std::unordered_map<HGLOBAL, BYTE*> handles;
    std::unordered_map<const void*, HGLOBAL> addresses;
    int failuresToInject = 0;
    int successesBeforeFailures = 0;
    DWORDLONG reportedPhysicalMemory = 0;
};

void StateDeleter::operator()(MemoryState* state) const
{
    // Blocks the program did not free end with the run that made them.
    for (auto& [handle, data] : state->handles)
        std::free(HeaderOf(data));
    delete state;
}

StatePtr<MemoryState> MakeMemoryState() { return StatePtr<MemoryState>(new MemoryState); }

}

namespace {

plat::MemoryState& State() { return *plat::Layer().memory; }

// The block of a handle the layer handed out, or null with ERROR_INVALID_HANDLE.
BlockHeader* Lookup(HGLOBAL memory)
{
    auto& handles = State().handles;
    auto found = memory ? handles.find(memory) : handles.end();
    if (found == handles.end() || HeaderOf(found->second)->magic != BlockMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return HeaderOf(found->second);
}

BYTE* DataOf(BlockHeader* header) { return reinterpret_cast<BYTE*>(header + 1); }

bool TakeInjectedFailure()
{
    plat::MemoryState& state = State();
    if (state.failuresToInject <= 0)
        return false;
    if (state.successesBeforeFailures > 0) {
        --state.successesBeforeFailures;
        return false;
    }
    --state.failuresToInject;
    return true;
}

}

namespace plat {
void FailGlobalAllocations(int count, int after)
{
    State().failuresToInject = std::max(count, 0);
    State().successesBeforeFailures = std::max(after, 0);
}
void SetReportedPhysicalMemory(DWORDLONG bytes) { State().reportedPhysicalMemory = bytes; }
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > SIZE_MAX - sizeof(BlockHeader) || TakeInjectedFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool movable = flags & GMEM_MOVEABLE;
    HGLOBAL handle = nullptr;
    if (movable) {
        handle = plat::NewHandle<HGLOBAL>(plat::HandleKind::Memory);
        if (!handle) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (!header) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A movable block of no bytes is born discarded: it has a handle but no memory.
    *header = BlockHeader { BlockMagic, flags, bytes, bytes, 0, movable && bytes == 0, handle };
    BYTE* data = DataOf(header);
    if (!movable)
        header->handle = data;
    plat::MemoryState& state = State();
    if (state.handles.count(header->handle)) {
        // A fixed block's address that equals a live movable handle cannot be told apart from it.
        std::free(header);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::memset(data, 0, bytes);
    state.handles[header->handle] = data;
    if (!header->discarded)
        state.addresses[data] = header->handle;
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
    plat::MemoryState& state = State();
    const bool zero = (flags | header->flags) & GMEM_ZEROINIT;
    if (header->discarded) {
        if (bytes == 0)
            return memory;
        // Memory for a discarded block: it comes back with the new size and fresh bytes.
        header->size = 0;
    }
    if (bytes <= header->capacity) {
        if (zero && bytes > header->size)
            std::memset(DataOf(header) + header->size, 0, bytes - header->size);
        header->size = bytes;
        if (header->discarded) {
            header->discarded = false;
            state.addresses[DataOf(header)] = header->handle;
        }
        return memory;
    }
    const bool movable = header->flags & GMEM_MOVEABLE;
    const bool mayMove = (flags & GMEM_MOVEABLE) || (movable && header->lockCount == 0);
    if (!mayMove || bytes > SIZE_MAX - sizeof(BlockHeader) || TakeInjectedFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The old address leaves the table before the block may move: its value means nothing after.
    BYTE* oldData = DataOf(header);
    state.addresses.erase(oldData);
    auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
    if (!moved) {
        state.addresses[oldData] = header->handle;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BYTE* data = DataOf(moved);
    if (zero)
        std::memset(data + moved->size, 0, bytes - moved->size);
    moved->size = bytes;
    moved->capacity = bytes;
    moved->discarded = false;
    if (movable) {
        state.handles[moved->handle] = data;
    } else {
        state.handles.erase(moved->handle);
        moved->handle = data;
        state.handles[data] = data;
    }
    state.addresses[data] = moved->handle;
    return moved->handle;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return nullptr;
    if (header->discarded) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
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
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalHandle(LPCVOID memory)
{
    auto& addresses = State().addresses;
    auto found = memory ? addresses.find(memory) : addresses.end();
    if (found == addresses.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    return header && !header->discarded ? header->size : 0;
}

UINT GlobalFlags(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return GMEM_INVALID_HANDLE;
    return (header->flags & GMEM_DISCARDABLE) | (header->discarded ? GMEM_DISCARDED : 0) | header->lockCount;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    BlockHeader* header = Lookup(memory);
    if (!header)
        return memory;
    plat::MemoryState& state = State();
    state.addresses.erase(DataOf(header));
    state.handles.erase(header->handle);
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
    if (const DWORDLONG reported = State().reportedPhysicalMemory)
        total = reported;
    available = std::min(available, total);
    const DWORDLONG swapTotal = static_cast<DWORDLONG>(info.totalswap) * unit;
    const DWORDLONG swapFree = static_cast<DWORDLONG>(info.freeswap) * unit;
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
