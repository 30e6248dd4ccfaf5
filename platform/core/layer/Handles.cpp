// The handle counters. They belong to the process, not to one run of the layer, so a handle of
// an earlier run never comes back in a later one.
#include "platform/core/layer/Handles.h"

#include <atomic>

namespace plat {
namespace {

constexpr int KindCount = 8;
std::atomic<std::uint32_t> s_LastSerial[KindCount];

}

std::uintptr_t NewHandleValue(HandleKind kind)
{
    std::atomic<std::uint32_t>& last = s_LastSerial[static_cast<std::uint32_t>(kind)];
    std::uint32_t serial = last.load(std::memory_order_relaxed);
    do {
        if (serial == HandleSerialMask)
            return 0;
    } while (!last.compare_exchange_weak(serial, serial + 1, std::memory_order_relaxed));
    return (static_cast<std::uintptr_t>(kind) << HandleKindShift) | (serial + 1);
}

}
