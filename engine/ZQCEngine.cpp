// The engine's scheduler operations and the defaults of the page side of the event road.
#include "engine/ZQCEngine.h"

#include "engine/ZQCIdleScheduler.h"
#include "engine/ZQCPackedResourceStore.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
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
    CloseCoverageTables();
    // The title object saves its state while the stores it read from still exist.
    m_TitleObject.reset();
    // The scheduler goes while the engine is still found: the copies it deletes may ask for it.
    ZQCIdleScheduler* scheduler = m_Scheduler;
    m_Scheduler = nullptr;
    delete scheduler;
    m_ResourceStore.reset();
    m_TemplateLibrary.reset();
    m_ObjectReader.reset();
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
ZQCHandlerList* ZQCEngine::GetGlobalHandlers()
{
    return m_TemplateLibrary ? &m_TemplateLibrary->GetGlobalHandlers() : nullptr;
}
void ZQCEngine::RequestRefresh() { }

void ZQCEngine::SetTitleObject(ZQCTitleAppBase* title)
{
    m_TitleObject.reset(title);
}

void ZQCEngine::SetResourceStore(ZQCPackedResourceStore* store)
{
    m_ResourceStore.reset(store);
}

ZQCEngine* GetEngine() { return g_Engine; }

void RunSchedulerMessage(LPARAM lParam)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetScheduler() == nullptr)
        return;
    if (lParam == reinterpret_cast<LPARAM>(engine->GetScheduler()))
        engine->GetScheduler()->RunStep();
}
