// Handle values of the layer. Every kind of handle has its own range and values are never reused
// while the process runs, so a stale handle or one of the wrong kind names nothing. As on 64-bit
// Win32 only the low 32 bits are significant: the kind sits in bits 28-30, a serial number in bits
// 0-27, and bit 31 stays clear so a handle survives a round trip through a signed 32-bit value.
#pragma once

#include <cstdint>

namespace plat {

enum class HandleKind : std::uint32_t {
    Window = 1,
    Gdi = 2,        // GDI objects and DCs share one table
    Memory = 3,     // movable global memory
    Kernel = 4,     // files, semaphores and other kernel objects
    Search = 5,     // _findfirst searches
    User = 6,       // resources, cursors, icons, menus
    Multimedia = 7, // wave devices, MCI devices
};

constexpr int HandleKindShift = 28;
constexpr std::uint32_t HandleSerialMask = (1u << HandleKindShift) - 1;

// A fresh value of that kind; 0 once the kind's 2^28 - 1 serials are used up (callers fail as
// Win32 does when it runs out of handles).
std::uintptr_t NewHandleValue(HandleKind kind);

template<typename Handle>
Handle NewHandle(HandleKind kind)
{
    if constexpr (sizeof(Handle) < sizeof(std::uintptr_t))
        return static_cast<Handle>(NewHandleValue(kind));
    else
        return reinterpret_cast<Handle>(NewHandleValue(kind));
}

// True when the value lies in that kind's range (it may still name nothing live).
constexpr bool IsHandleOfKind(std::uintptr_t value, HandleKind kind)
{
    return value != 0 && (value >> HandleKindShift) == static_cast<std::uint32_t>(kind);
}

inline bool IsHandleOfKind(const void* handle, HandleKind kind)
{
    return IsHandleOfKind(reinterpret_cast<std::uintptr_t>(handle), kind);
}

}
