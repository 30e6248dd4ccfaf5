// What closing a page or removing an object leaves to be freed. While a window message, an event,
// a timer or idle work is being dispatched, an object taken out of every list and table is marked
// dead and kept here; it is freed once the outermost dispatch has returned. Outside any dispatch
// it is freed at once.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ZQCEngine;

namespace zq {

class DeferredFrees {
public:
    DeferredFrees() = default;
    // Frees what is still pending.
    ~DeferredFrees();
    DeferredFrees(const DeferredFrees&) = delete;
    DeferredFrees& operator=(const DeferredFrees&) = delete;

    void Enter() { ++m_Depth; }
    // Ends one dispatch; the outermost frees what is pending, in the order it was handed over.
    void Leave();
    // True while a dispatch runs, so that an object going away must outlive it.
    bool IsDispatching() const { return m_Depth > 0 && !m_Ending; }
    // Frees the object now, or keeps it until the outermost dispatch returns.
    void Free(std::unique_ptr<ZQCObject> object);
    std::size_t GetPendingCount() const { return m_Pending.size(); }
    // Frees what is pending, and everything handed over from then on at once: the engine is ending.
    void End();

private:
    void FreePending();

    std::int32_t m_Depth { 0 };
    bool m_Ending { false };
    std::vector<std::unique_ptr<ZQCObject>> m_Pending;
};

// Marks one dispatch from its start to its end: what goes away meanwhile is freed after the
// outermost has ended. Nothing without an engine.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    ZQCEngine* m_Engine;
};

// How an owner lets go of a page window, page contents, panel or display object: outside a
// dispatch it is freed at once; while one runs it is retired, marked dead and freed once the
// outermost dispatch has returned. Nothing for null.
void Dispose(std::unique_ptr<ZQCEventObject> object);

}
