// The low-memory guard: the start-up memory check, the emergency reserve and the new-handler
// that gives it back before asking the user whether to try a failed allocation again.
#include "foundation/LowMemory.h"

#include "foundation/ErrorReporting.h"
#include "foundation/FoundationState.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "platform/win32/Memory.h"
#include "platform/win32/MessageBox.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kReserveSize = 20480;

}

namespace zq {

struct LowMemoryState {
    void* reserve { nullptr };
    // The reserve is taken once per run and never again after it was released.
    bool reserveTaken { false };
    // True while ReportLowMemory's box is showing.
    bool lowMemoryBoxShowing { false };
    // True while OnOutOfMemory's box is showing; a failure inside it must not ask again.
    bool outOfMemoryBoxShowing { false };
    bool handlerInstalled { false };
    std::new_handler previousHandler { nullptr };

    // The run's handler and reserve end with the run.
    ~LowMemoryState()
    {
        if (handlerInstalled)
            std::set_new_handler(previousHandler);
        std::free(reserve);
    }
};

FoundationPart<LowMemoryState> MakeLowMemoryState()
{
    return FoundationPart<LowMemoryState>(new LowMemoryState);
}

void FoundationStateDeleter::operator()(LowMemoryState* state) const
{
    delete state;
}

}

namespace {

zq::LowMemoryState& State()
{
    return *zq::Foundation().lowMemory;
}

// Holds a box flag for the life of a box. A failed allocation inside the box may leave by
// bad_alloc; the flag must still drop, or every later report would stay silent.
class BoxShowing {
public:
    explicit BoxShowing(bool& flag)
        : m_Flag(flag)
    {
        m_Flag = true;
    }
    ~BoxShowing() { m_Flag = false; }
    BoxShowing(const BoxShowing&) = delete;
    BoxShowing& operator=(const BoxShowing&) = delete;

private:
    bool& m_Flag;
};

void ReleaseReserve()
{
    std::free(State().reserve);
    State().reserve = nullptr;
}

// operator new calls this when the heap refuses. Returning asks for another try; throwing
// bad_alloc makes the allocation fail (nothrow new then answers null).
void NewHandler()
{
    if (OnOutOfMemory(0) == 0)
        throw std::bad_alloc();
}

// Total physical memory in whole KiB, held to INT_MAX; -1 when it cannot be had.
std::int64_t TotalPhysicalKiB()
{
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return -1;
    const std::uint64_t kib = status.ullTotalPhys / 1024;
    return kib > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<std::int64_t>(kib);
}

}

void CheckMinimumMemory()
{
    for (;;) {
        const std::int64_t have = TotalPhysicalKiB();
        if (have < 0)
            return;
        const std::int32_t minimum = GetMinimumKRam();
        if (have >= minimum)
            return;
        if (ErrorBoxAbortRetryIgnore(zq::msg::kTooLittleMemory, static_cast<int>(have), static_cast<int>(minimum)) != IDRETRY)
            return;
    }
}

void InstallLowMemoryHandler()
{
    if (!State().reserveTaken) {
        State().reserveTaken = true;
        State().reserve = std::malloc(kReserveSize);
    }
    if (!State().handlerInstalled) {
        State().previousHandler = std::set_new_handler(NewHandler);
        State().handlerInstalled = true;
    }
}

int OnOutOfMemory(std::size_t)
{
    if (State().outOfMemoryBoxShowing)
        return 0;
    ReleaseReserve();
    const BoxShowing showing(State().outOfMemoryBoxShowing);
    return ErrorBoxRetryCancel(zq::msg::kLowMemoryOperationFailed) == IDRETRY ? 1 : 0;
}

int ReportLowMemory()
{
    ReleaseReserve();
    if (State().lowMemoryBoxShowing)
        return 0;
    const BoxShowing showing(State().lowMemoryBoxShowing);
    return ErrorBoxOk(zq::msg::kLowMemoryOperationFailed);
}

void FreeMemoryReserve()
{
    ReleaseReserve();
}

namespace zq {

bool HoldsMemoryReserve()
{
    return State().reserve != nullptr;
}

void RemoveLowMemoryHandler()
{
    if (!State().handlerInstalled)
        return;
    std::set_new_handler(State().previousHandler);
    State().previousHandler = nullptr;
    State().handlerInstalled = false;
}

}
