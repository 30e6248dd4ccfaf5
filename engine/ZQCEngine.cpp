// The engine's scheduler operations and the defaults of the page side of the event road.
#include "engine/ZQCEngine.h"

#include "engine/ZQCIdleScheduler.h"
#include "platform/core/Verify.h"

namespace {

ZQCEngine* g_Engine = nullptr;

}

ZQCEngine::ZQCEngine()
{
    VERIFY(g_Engine == nullptr);
    g_Engine = this;
    m_Scheduler = new ZQCIdleScheduler;
}

ZQCEngine::~ZQCEngine()
{
    // The scheduler goes while the engine is still found: the copies it deletes may ask for it.
    ZQCIdleScheduler* scheduler = m_Scheduler;
    m_Scheduler = nullptr;
    delete scheduler;
    g_Engine = nullptr;
}

void ZQCEngine::Schedule(ZQCAction* action)
{
    if (action != nullptr && m_Scheduler != nullptr)
        m_Scheduler->Schedule(action);
}

void ZQCEngine::ScheduleFirst(ZQCAction* action)
{
    if (action != nullptr && m_Scheduler != nullptr)
        m_Scheduler->ScheduleFirst(action);
}

void ZQCEngine::RunScheduler()
{
    if (m_Scheduler != nullptr)
        m_Scheduler->PostStep();
}

void ZQCEngine::NotifyScheduler(ZQCObject*)
{
    if (m_Scheduler != nullptr)
        m_Scheduler->Flush(nullptr);
}

ZQCEventObject* ZQCEngine::GetCurrentPage() { return nullptr; }
ZQCBool ZQCEngine::IsPageOpen(ZQCEventObject*) { return false; }
ZQCEventObject* ZQCEngine::GetPageContents(ZQCEventObject*) { return nullptr; }
ZQCHandlerList* ZQCEngine::GetTemplateHandlers(ZQCEventObject*) { return nullptr; }
ZQCHandlerList* ZQCEngine::GetGlobalHandlers() { return nullptr; }
void ZQCEngine::RequestRefresh() { }

ZQCEngine* GetEngine() { return g_Engine; }

void RunSchedulerMessage(LPARAM lParam)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetScheduler() == nullptr)
        return;
    if (lParam == reinterpret_cast<LPARAM>(engine->GetScheduler()))
        engine->GetScheduler()->RunStep();
}
