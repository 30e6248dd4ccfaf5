// Global memory blocks and the memory status. Blocks come from the C heap with a small header;
// a handle the layer did not hand out is refused with the last error set, never dereferenced.
#pragma once

#include "platform/win32/Types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

// A fixed block's handle is its address; a movable block's handle is a Memory handle, never
// reused, that GlobalLock turns into the address. A movable block of 0 bytes is a discarded
// object: GlobalLock answers null (ERROR_DISCARDED), GlobalSize 0, GlobalFlags has
// GMEM_DISCARDED, and GlobalReAlloc to a non-zero size gives it memory. Blocks belong to the run
// of the layer that made them. Null with ERROR_NOT_ENOUGH_MEMORY when the heap refuses.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// A block moves only when it is movable and unlocked or GMEM_MOVEABLE is passed; otherwise it
// keeps its address and fails when it cannot. GMEM_ZEROINIT clears bytes that grow.
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
// Raises a movable block's lock count and answers its address.
LPVOID GlobalLock(HGLOBAL memory);
// Nonzero while the block stays locked; FALSE once unlocked (last error ERROR_SUCCESS) or when
// it was not locked (ERROR_NOT_LOCKED).
BOOL GlobalUnlock(HGLOBAL memory);
// The handle of the block whose address is given.
HGLOBAL GlobalHandle(LPCVOID memory);
// The size asked for, or 0 for a bad handle or a discarded block.
SIZE_T GlobalSize(HGLOBAL memory);
UINT GlobalFlags(HGLOBAL memory);
// Null on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL memory);

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;

// The 32-bit form: every figure is cut to 0xFFFFFFFF.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// FALSE with ERROR_INVALID_PARAMETER unless dwLength holds the structure's size.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer);
void GlobalMemoryStatus(LPMEMORYSTATUS buffer);

namespace plat {
// Makes count global allocations fail, as an exhausted heap would, once the next after ones have
// succeeded.
void FailGlobalAllocations(int count, int after = 0);
// The total physical memory the status calls report; 0 reports the machine's own.
void SetReportedPhysicalMemory(DWORDLONG bytes);
}
