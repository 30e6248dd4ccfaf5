// The engine object: the page manager every subsystem finds through GetEngine. It is made of
// owned parts, each with its own file: the page lists, the page store's reader, the timer slots,
// the idle work, the refresh state, pointer, capture, focus and the modal object, and the palettes.
// The engine's own calls that take a part's work (AddTimer, GetOpenPages, SetModalObject, ...)
// forward to that part; everything else a part does is asked of the part itself, reached through
// the engine's part accessors (Pages(), Timers(), Idle(), ...).
#pragma once

#include "engine/DeferredFrees.h"
#include "engine/EnginePalettes.h"
#include "engine/FrameInput.h"
#include "engine/IdleWork.h"
#include "engine/PageBases.h"
#include "engine/PageLists.h"
#include "engine/PageStoreReader.h"
#include "engine/PointerFocus.h"
#include "engine/PrintProgress.h"
#include "engine/RefreshState.h"
#include "engine/TimerSlots.h"
#include "engine/ZQCCursorManager.h"
#include "engine/ZQCEventObject.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCDbfRecord.h"
#include "platform/win32/Printing.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

class ZQCAction;
class ZQCCaret;
class ZQCIdleScheduler;
class ZQCPackedResourceStore;
class ZQCPanelDefinition;
class ZQCTemplateDefinition;
class ZQCTemplateLibrary;
class ZQCTitleAppBase;

// The page manager: owns the open page windows, the stores, the template library, the timers,
// the idle handlers, the idle-time scheduler, the palettes and the developer tables. Exactly one
// exists; everything else finds it through GetEngine.
class ZQCEngine : public ZQCEventObject {
public:
    static constexpr int kTimerSlots = zq::TimerSlots::kCount;
    // The longest an idle pass goes on giving time to further handlers.
    static constexpr DWORD kIdleBudget = zq::IdleWork::kBudget;

    // Becomes the engine GetEngine answers, makes the scheduler and installs the hooks the
    // foundation and the drawing code call up through. One engine exists at a time.
    ZQCEngine();
    // Closes the developer tables, removes every open page while everything a page may use
    // still exists, then releases the scheduler, the title object, the stores and the palettes.
    ~ZQCEngine() override;

    // Brings the engine up: palette, DC pool, cursors, title object, main window, stores,
    // template library and the first page. False at the first step that fails, after its message.
    ZQCBool Initialise();
    // True once Initialise has succeeded.
    ZQCBool IsInitialised() const { return m_Initialised; }
    void DestroySplashWindow();

    // The frame window the engine works in (its timers, its posted messages) and the splash
    // window shown during start-up; null when there is none.
    HWND GetMainWindow() const { return m_MainWindow; }
    void SetMainWindow(HWND window) { m_MainWindow = window; }
    HWND GetSplashWindow() const { return m_SplashWindow; }
    // The text caret, made by Initialise; null before.
    ZQCCaret* GetCaret() const { return m_Caret.get(); }
    // The named cursors, built by Initialise.
    ZQCCursorManager& GetCursors() { return m_Cursors; }
    // The print set-up kept from one print command to the next.
    PRINTDLGA& GetPrintSetup() { return m_PrintSetup; }
    // The print in progress, one for the process.
    zq::PrintProgress& GetPrintProgress() { return m_PrintProgress; }

    // The parts, each of which says more of its own calls.
    zq::PageLists& Pages() { return m_Pages; }
    zq::PageStoreReader& Store() { return m_Store; }
    zq::TimerSlots& Timers() { return m_Timers; }
    zq::IdleWork& Idle() { return m_Idle; }
    zq::RefreshState& Refresh() { return m_Refresh; }
    zq::PointerFocus& Focus() { return m_Focus; }
    zq::EnginePalettes& Palettes() { return m_Palettes; }

    ZQCIdleScheduler* GetScheduler() const { return m_Scheduler.get(); }

    // Hand an action to the scheduler, at the back or at the front of its top queue; true when it
    // was queued, false for a null action, without a scheduler or when the scheduler does not
    // take it (ZQCIdleScheduler::Schedule). The caller keeps owning it.
    ZQCBool Schedule(ZQCAction* action);
    ZQCBool ScheduleFirst(ZQCAction* action);
    // Hand a copy over to the scheduler, at the back or at the front of its top queue; true when
    // it was queued. A copy that is not (no scheduler, no room) is freed here.
    ZQCBool Schedule(std::unique_ptr<ZQCAction> copy);
    ZQCBool ScheduleFirst(std::unique_ptr<ZQCAction> copy);
    // Asks for a scheduler step.
    void RunScheduler();
    // Ends every scheduled action (the object is not used); called when media stop. A quit page
    // still waiting to be shown is asked for again once the scheduler is idle.
    void NotifyScheduler(ZQCObject* object);

    // The page side of the event road: the current page window, whether it is open, the
    // contents it shows, the handlers of the contents' template and the library's global ones.
    virtual ZQCEventObject* GetCurrentPage();
    virtual ZQCBool IsPageOpen(ZQCEventObject* page);
    virtual ZQCEventObject* GetPageContents(ZQCEventObject* page);
    virtual ZQCHandlerList* GetTemplateHandlers(ZQCEventObject* contents);
    virtual ZQCHandlerList* GetGlobalHandlers();

    // Open pages, in the order they were opened; the page lists say more of each call.
    ZQCPageList& GetOpenPages() { return m_Pages.GetOpenPages(); }
    zq::PageWindowBase* GetFirstOpenPage() { return m_Pages.GetFirstOpenPage(); }
    std::int32_t CountOpenPages() const { return m_Pages.CountOpenPages(); }
    ZQCBool AddOpenPage(std::unique_ptr<zq::PageWindowBase>&& page) { return m_Pages.AddOpenPage(std::move(page)); }
    ZQCBool RemoveOpenPage(zq::PageWindowBase* page) { return m_Pages.RemoveOpenPage(page); }
    zq::PageWindowBase* FindOpenPage(std::int32_t pageId) { return m_Pages.FindOpenPage(pageId); }
    zq::PageWindowBase* FindOpenPageByWindow(HWND window) { return m_Pages.FindOpenPageByWindow(window); }
    zq::PageWindowBase* GetTopPage() { return m_Pages.GetTopPage(); }
    ZQCBool ContainsPage(const zq::PageWindowBase* page) const { return m_Pages.ContainsPage(page); }
    ZQCRefList& GetKeptPages() { return m_Pages.GetKeptPages(); }
    ZQCPendingPageList& GetPendingPages() { return m_Pages.GetPendingPages(); }
    zq::PageWindowBase* SetCurrentPage(zq::PageWindowBase* page) { return m_Pages.SetCurrentPage(page); }
    void SetPreviousPage(zq::PageWindowBase* page) { m_Pages.SetPreviousPage(page); }
    // Forgets a page window that is being removed wherever the engine names it: current,
    // previous, focus, saved focus and capture window.
    void ForgetPageWindow(const zq::PageWindowBase* page);

    std::int32_t GetChildCloseDepth() const { return m_Pages.GetChildCloseDepth(); }

    // Posts WM_USER+1 with lParam to the main window, first dispatching one such message that is
    // already waiting. False when posting fails.
    ZQCBool PostUserMessage(LPARAM lParam);
    // Takes a waiting WM_USER+1 from the queue and dispatches it; nothing when none waits.
    void DispatchWaitingUserMessage();

    // Page building. OpenPageById opens a page by its id unless it is open (refreshIfOpen) or its
    // single-open template already shows a page; ShowPage takes the loaded contents (freed on
    // failure), completes them with the template's panels and makes their page window, which
    // the open pages own and which opens later from the message loop; the raw form takes its
    // contents over the same way. GoToPage reaches a page the way a page action would.
    ZQCBool OpenPageById(const std::int32_t& pageId, std::int32_t openValue, ZQCBool refreshIfOpen);
    ZQCBool ShowPage(std::unique_ptr<zq::PageContentsBase> contents);
    ZQCBool ShowPage(zq::PageContentsBase* contents) { return ShowPage(std::unique_ptr<zq::PageContentsBase>(contents)); }
    // Makes the panel of the definition (from its record in the store, or from the definition
    // alone) and appends it to the panels; true, with nothing made, for a stored panel while names
    // do not come from the store. False after the panel's failure, with nothing appended.
    ZQCBool CreatePanelFromDefinition(const ZQCPanelDefinition& definition, ZQCList& panels, zq::PageContentsBase* contents);
    // Factory calls that report an unknown kind (messages 1048 and 1014).
    std::unique_ptr<zq::PanelBase> CreatePanelByKind(ZQCTypeId kind);
    std::unique_ptr<zq::PageWindowBase> CreatePageByKind(zq::PageContentsBase& contents);
    void GoToPage(const std::int32_t& pageId, std::int32_t value);
    // The close command's way to the quit page: the request is kept until that page is open, so a
    // flush that ends its page change before it ran does not lose the close.
    void GoToQuitPage(std::int32_t pageId);
    // Between steps: forgets the quit page's request once the page is open, and asks for the page
    // again when a flush ended the request's page change. A request whose page cannot be read or
    // whose change cannot be set off is forgotten: the failure was reported once.
    void ResumeQuitPage();

    // Timers: 15 slots, each a main-window timer whose id is the slot index. AddTimer takes the
    // lowest free slot (an elapse of 0 or below runs every 100 ms); KillTimerOf with -1 stops every
    // slot of the owner and answers whether it stopped one; ids outside 0..14 are refused.
    ZQCBool AddTimer(ZQCEngineObject* owner, std::int32_t* slot, std::int32_t elapse)
    {
        return m_Timers.Add(m_MainWindow, owner, slot, elapse);
    }
    ZQCBool KillTimerOf(ZQCEngineObject* owner, std::int32_t slot) { return m_Timers.KillOf(m_MainWindow, owner, slot); }
    ZQCBool KillTimer(std::int32_t slot) { return m_Timers.Kill(m_MainWindow, slot); }
    // Hands a WM_TIMER record to the owner of the slot its wParam names; ignored for a free slot or
    // an id outside the table.
    void DispatchTimer(const ZQCMessageInfo& message)
    {
        zq::DispatchScope dispatch;
        m_Timers.Dispatch(message);
    }

    // Idle work: first the pointer update asked for since the last pass, then each handler in
    // order, until more than 500 ms have passed (checked after each). No handler runs while the
    // application is not active. True when some handler did work, or when the idle work asked for
    // a pointer update, which the next pass runs.
    ZQCBool RunIdleHandlers(long idleCount);
    // What was closed or removed during a dispatch, freed once the outermost has returned.
    zq::DeferredFrees& GetDeferredFrees() { return m_DeferredFrees; }
    ZQCBool AddIdleHandler(ZQCEngineObject* handler) { return m_Idle.Add(handler); }
    ZQCBool RemoveIdleHandler(ZQCEngineObject* handler) { return m_Idle.Remove(handler); }
    // After a pass that reported work: when the next pass is due (zq::IdleWork::GetNextPass); at
    // once while a pointer update waits for it.
    zq::NextIdlePass GetNextIdlePass(DWORD& tick) const
    {
        if (!m_PointerUpdatePending)
            return m_Idle.GetNextPass(tick);
        tick = 0;
        return zq::NextIdlePass::Now;
    }
    // What the frame window procedure and the activation handling keep between messages.
    zq::FrameInput& GetFrameInput() { return m_FrameInput; }

    // Refresh state: bit 0 is the suspension, each update level adds 2; busy while non-zero.
    // Becoming busy shows the watch cursor; becoming idle through RequestRefresh or EndUpdate
    // asks for a pointer update, through SetRefreshState it waits for the next mouse move.
    void SuspendRefresh();
    virtual void RequestRefresh();
    ZQCBool IsRefreshSuspended() const { return m_Refresh.IsBusy(); }
    std::uint32_t BeginUpdate();
    std::uint32_t EndUpdate();
    void SetRefreshState(std::uint32_t state);
    void ResumeRefresh() { SetRefreshState(0); }
    void ShowWatchCursor();
    // Nothing while busy.
    void SetCursorByName(const ZQCStringRef& name);
    // While idle, asks for the pointer update: the open page window under the screen cursor hears
    // that the mouse moved there at the next idle pass (or where a dialog page's loop is about to
    // wait), once the dispatch under way has unwound, never inside the call that asked (a report
    // made while a page changes or an object opens would otherwise move the mouse into the
    // half-built page). Requests before that pass are one update; one made while the update runs
    // is dropped, so the update never runs inside itself. Nothing while busy.
    void UpdatePointer();
    // Runs the pointer update asked for, unless the engine is busy by now; true when one was asked
    // for. Called where a message loop is about to wait, once the dispatch that asked has unwound:
    // the idle pass, and a nested loop that waits for input (a dialog page's), so that the pointer
    // catches up while such a loop waits rather than after it ends.
    ZQCBool RunPointerUpdate();
    ZQCPoint GetPointerPosition() { return zq::PointerFocus::GetPointerPosition(); }
    ZQCPoint GetLastMousePoint() const { return m_Focus.GetLastMousePoint(); }

    // Capture, focus and the modal object; the pointer-and-focus part says more of each call.
    void SetCaptureObject(zq::PageWindowBase* page) { m_Focus.SetCaptureWindow(page); }
    zq::PageWindowBase* GetCaptureObject() const { return m_Focus.GetCaptureWindow(); }
    void ReleaseCaptureObject() { m_Focus.ReleaseCapture(); }
    zq::PageWindowBase* SetFocusWindow(zq::PageWindowBase* page) { return m_Focus.SetFocusWindow(page); }
    zq::PageWindowBase* GetFocusWindow() const { return m_Focus.GetFocusWindow(); }
    zq::PageWindowBase* SetSavedFocusWindow(zq::PageWindowBase* page) { return m_Focus.SetSavedFocusWindow(page); }
    zq::PageWindowBase* GetSavedFocusWindow() const { return m_Focus.GetSavedFocusWindow(); }
    ZQCBool SetModalObject(ZQCEngineObject* object) { return m_Focus.SetModalObject(object); }
    ZQCBool ClearModalObject(ZQCEngineObject* object) { return m_Focus.ClearModalObject(object); }
    void ForwardToModalObject(const ZQCMessageInfo& message) { m_Focus.ForwardToModalObject(message); }
    ZQCBool IsModalStateActive() const { return m_Focus.IsModalStateActive(); }
    // Shows the watch cursor as well.
    void BeginModalState();
    void EndModalState() { m_Focus.SetModalState(false); }
    ZQCBool IsClosingPages() const { return m_Pages.IsClosingPages(); }
    void BeginClosingPages() { m_Pages.SetClosingPages(true); }
    void EndClosingPages() { m_Pages.SetClosingPages(false); }
    ZQCBool IsVideoRunning() const { return m_VideoRunning; }
    void SetVideoRunning() { m_VideoRunning = true; }
    void ClearVideoRunning() { m_VideoRunning = false; }
    ZQCBool AreTransitionsOff() const { return m_TransitionsOff; }
    void SetTransitionsOff() { m_TransitionsOff = true; }
    void SetTransitionsOn() { m_TransitionsOff = false; }
    // The slide rate the page transitions measure and pace their slides by, kept for the run:
    // milliseconds of one step scaled by 2^20 per pixel of the slide, 256 before the first slide.
    std::uint32_t GetSlideRate() const { return m_SlideRate; }
    void SetSlideRate(std::uint32_t rate) { m_SlideRate = rate; }
    // A flag no operation sets and a point no operation moves.
    ZQCBool GetSpareFlag() const { return m_SpareFlag; }
    ZQCPoint GetSparePoint() const { return m_SparePoint; }
    // Lets every panel of every open page decide again whether a click outside closes its page.
    void UpdatePanelCloseFlags() { m_Pages.UpdatePanelCloseFlags(); }

    // Palettes: the one the engine realises and the default one are the palettes part's
    // (Palettes()), which says more of each call.
    static HPALETTE LoadPalette(int id) { return zq::EnginePalettes::Load(id); }
    const std::uint16_t* BuildCaptionColourMap() { return m_Palettes.BuildCaptionColourMap(); }

    // The packed page store at GetPageStorePath, through the store reader, which says more of
    // each call: LoadPageStore reads the store's head, names, template library (the engine's from
    // then on, with the title data block after it handed to the title object) and offset table,
    // and is false, after its message, for a store that cannot be used. Names are views valid for
    // the engine's life.
    ZQCBool LoadPageStore();
    ZQCBool ReadNameTable(HFILE handle, std::int32_t size) { return m_Store.ReadNameTable(handle, size); }
    ZQCStringRef GetStoreName(std::int32_t index) const { return m_Store.GetName(index); }
    ZQCBinaryReader* GetObjectReader(std::int32_t index) { return m_Store.GetObjectReader(index); }
    ZQCStringRef InternName(const ZQCStringRef& name) { return m_Store.InternName(name); }

    ZQCTemplateLibrary* GetTemplateLibrary() const { return m_TemplateLibrary.get(); }
    // The title application object; the engine owns it from SetTitleObject on.
    ZQCTitleAppBase* GetTitleObject() const { return m_TitleObject.get(); }
    void SetTitleObject(ZQCTitleAppBase* title);
    // The packed resource store, null unless the MungedSprites setting made one; owned.
    ZQCPackedResourceStore* GetResourceStore() const { return m_ResourceStore.get(); }
    void SetResourceStore(ZQCPackedResourceStore* store);
    std::int32_t GetStartPage() const { return m_StartPage; }
    void SetStartPage(std::int32_t page) { m_StartPage = page; }

    // The developer coverage tables beside the program, kept while the Coverage setting is on.
    // A table that does not open switches the setting off for the run, silently.
    void OpenCoverageTables();
    void CloseCoverageTables();
    // Adds 1 to the access count of the page whose store offset the Offsets table names; ids
    // without a record in the store count nothing.
    void RecordPageAccess(const std::int32_t& pageId);

private:
    // GoToPage's work: true when the page's change or opening was set off.
    bool SetOffPageChange(std::int32_t pageId, std::int32_t value);
    class Hooks;

    ZQCTemplateDefinition* FindTemplateOf(const zq::PageContentsBase& contents);
    ZQCBool OpenResourceStore();
    void CreateSplashWindow();
    void SizeMainWindow();
    void ReleasePrintSetup();

    HWND m_MainWindow { nullptr };
    HWND m_SplashWindow { nullptr };
    std::int32_t m_StartPage { 1 };
    zq::PageStoreReader m_Store;
    std::unique_ptr<ZQCTemplateLibrary> m_TemplateLibrary;
    std::unique_ptr<ZQCTitleAppBase> m_TitleObject;
    std::unique_ptr<ZQCPackedResourceStore> m_ResourceStore;
    PRINTDLGA m_PrintSetup {};
    zq::PrintProgress m_PrintProgress;
    zq::DeferredFrees m_DeferredFrees;
    zq::PageLists m_Pages;
    zq::PointerFocus m_Focus;
    zq::TimerSlots m_Timers;
    zq::IdleWork m_Idle;
    zq::RefreshState m_Refresh;
    // A pointer update is asked for; the update is running.
    bool m_PointerUpdatePending { false };
    bool m_UpdatingPointer { false };
    ZQCBool m_VideoRunning;
    ZQCBool m_TransitionsOff;
    std::uint32_t m_SlideRate { 256 };
    ZQCBool m_SpareFlag;
    ZQCPoint m_SparePoint;
    ZQCBool m_Initialised;
    ZQCBool m_VersionKnown;
    zq::FrameInput m_FrameInput;
    std::unique_ptr<ZQCCaret> m_Caret;
    ZQCCursorManager m_Cursors;
    zq::EnginePalettes m_Palettes;
    std::unique_ptr<ZQCIdleScheduler> m_Scheduler;
    ZQCDbfKeyedTable m_CoverageTable;
    ZQCDbfKeyedTable m_OffsetsTable;
    std::unique_ptr<Hooks> m_Hooks;
};

// The program's engine: the class the start-up creates.
class ZQCTorvoEngine : public ZQCEngine {
public:
    ~ZQCTorvoEngine() override = default;
};

// The engine, or null while none exists (also while no program state runs). The one pointer to
// it is set by its constructor and cleared by its destructor, so no copy of it can outlive the
// engine.
ZQCEngine* GetEngine();

// The engine's palettes; null while no engine exists.
HPALETTE GetCurrentPalette();
HPALETTE GetDefaultPalette();
// Makes the palette the engine's current one (and default one when asked) and answers the
// previous current palette; null and nothing done without an engine.
HPALETTE SelectCurrentPalette(HPALETTE palette, ZQCBool alsoDefault);

// The frame window's WM_USER: one step of the engine's own scheduler. Any other lParam is not a
// scheduler of this engine and is ignored.
void RunSchedulerMessage(LPARAM lParam);
