// The engine object as far as the event road and the idle-time scheduler reach it: the one
// instance every subsystem finds through GetEngine, which owns the scheduler and answers for the
// current page and the template library.
#pragma once

#include "engine/ZQCEventObject.h"
#include "platform/win32/Types.h"

class ZQCAction;
class ZQCIdleScheduler;

class ZQCEngine : public ZQCEventObject {
public:
    // Becomes the engine GetEngine answers and makes the scheduler. One engine exists at a time.
    ZQCEngine();
    // Deletes the scheduler with the copies it holds and stops being the engine.
    ~ZQCEngine() override;

    ZQCIdleScheduler* GetScheduler() const { return m_Scheduler; }

    // Hand an action to the scheduler, at the back or at the front of its top queue; nothing for
    // a null action or without a scheduler.
    void Schedule(ZQCAction* action);
    void ScheduleFirst(ZQCAction* action);
    // Asks for a scheduler step.
    void RunScheduler();
    // Ends every scheduled action (the object is not used); called when media stop.
    void NotifyScheduler(ZQCObject* object);

    // The page side of the event road: the current page window, whether the engine still counts
    // it open, the page contents it shows, the handlers of the contents' template (the library
    // reports a missing one) and the library's global handlers. The page and template subsystems
    // answer these; the engine alone knows no page and no library.
    virtual ZQCEventObject* GetCurrentPage();
    virtual ZQCBool IsPageOpen(ZQCEventObject* page);
    virtual ZQCEventObject* GetPageContents(ZQCEventObject* page);
    virtual ZQCHandlerList* GetTemplateHandlers(ZQCEventObject* contents);
    virtual ZQCHandlerList* GetGlobalHandlers();
    // Brings the refresh state up to date; asked for when an action could not be scheduled.
    virtual void RequestRefresh();

private:
    ZQCIdleScheduler* m_Scheduler { nullptr };
};

// The engine, or null while none exists.
ZQCEngine* GetEngine();

// The frame window's WM_USER: one step of the engine's own scheduler. Any other lParam is not a
// scheduler of this engine and is ignored.
void RunSchedulerMessage(LPARAM lParam);
