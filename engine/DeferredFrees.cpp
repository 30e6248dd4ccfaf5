// Freeing what went away during a dispatch once the outermost dispatch has returned.
#include "engine/DeferredFrees.h"

#include "engine/ZQCEngine.h"

#include <utility>

namespace zq {

DeferredFrees::~DeferredFrees()
{
    End();
}

void DeferredFrees::Leave()
{
    if (m_Depth > 0 && --m_Depth == 0)
        FreePending();
}

void DeferredFrees::Free(std::unique_ptr<ZQCObject> object)
{
    if (object == nullptr)
        return;
    if (!IsDispatching()) {
        object.reset();
        return;
    }
    m_Pending.push_back(std::move(object));
}

void DeferredFrees::End()
{
    m_Ending = true;
    FreePending();
}

void DeferredFrees::FreePending()
{
    // Freeing one object may hand over more (a panel's objects): they are freed in turn.
    while (!m_Pending.empty()) {
        std::vector<std::unique_ptr<ZQCObject>> batch;
        batch.swap(m_Pending);
        for (std::unique_ptr<ZQCObject>& object : batch)
            object.reset();
    }
}

DispatchScope::DispatchScope()
    : m_Engine(GetEngine())
{
    if (m_Engine != nullptr)
        m_Engine->GetDeferredFrees().Enter();
}

DispatchScope::~DispatchScope()
{
    // A dispatch that ended the program has no engine left to tell.
    if (m_Engine != nullptr && GetEngine() == m_Engine)
        m_Engine->GetDeferredFrees().Leave();
}

void Dispose(std::unique_ptr<ZQCEventObject> object)
{
    ZQCEngine* engine = GetEngine();
    if (object == nullptr || engine == nullptr || !engine->GetDeferredFrees().IsDispatching())
        return;
    object->Retire();
    object->MarkDead();
    engine->GetDeferredFrees().Free(std::move(object));
}

}
