// The engine object: the page manager every subsystem finds through GetEngine, with its pages,
// stores, timers, idle work, refresh state, capture, focus and palettes.
#pragma once

#include "engine/FrameInput.h"
#include "engine/ZQCCursorManager.h"
#include "engine/ZQCEventObject.h"
#include "engine/PageBases.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCDbfRecord.h"
#include "foundation/ZQCTableString.h"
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
    static constexpr int kTimerSlots = 15;
    // The longest an idle pass goes on giving time to further handlers.
    static constexpr DWORD kIdleBudget = 500;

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

    ZQCIdleScheduler* GetScheduler() const { return m_Scheduler; }

    // Hand an action to the scheduler, at the back or at the front of its top queue; nothing for
    // a null action or without a scheduler.
    void Schedule(ZQCAction* action);
    void ScheduleFirst(ZQCAction* action);
    // Asks for a scheduler step.
    void RunScheduler();
    // Ends every scheduled action (the object is not used); called when media stop.
    void NotifyScheduler(ZQCObject* object);

    // The page side of the event road: the current page window, whether it is open, the
    // contents it shows, the handlers of the contents' template and the library's global ones.
    virtual ZQCEventObject* GetCurrentPage();
    virtual ZQCBool IsPageOpen(ZQCEventObject* page);
    virtual ZQCEventObject* GetPageContents(ZQCEventObject* page);
    virtual ZQCHandlerList* GetTemplateHandlers(ZQCEventObject* contents);
    virtual ZQCHandlerList* GetGlobalHandlers();

    // Open pages, in the order they were opened.
    ZQCPageList& GetOpenPages() { return m_OpenPages; }
    zq::PageWindowBase* GetFirstOpenPage() { return m_OpenPages.First(); }
    std::int32_t CountOpenPages() const { return m_OpenPages.GetCount(); }
    ZQCBool AddOpenPage(zq::PageWindowBase* page) { return m_OpenPages.Append(page); }
    // Takes the window out of the open pages by the page list's removal rules and deletes it.
    ZQCBool RemoveOpenPage(zq::PageWindowBase* page) { return m_OpenPages.Remove(page); }
    // The first open window showing the page id, or null.
    zq::PageWindowBase* FindOpenPage(std::int32_t pageId);
    // The first open window with the window handle, or null.
    zq::PageWindowBase* FindOpenPageByWindow(HWND window);
    // The open window that is the topmost child of the first open window's window, or the first
    // open window when it has no child; null when the top child is no open window.
    zq::PageWindowBase* GetTopPage();
    ZQCBool ContainsPage(const zq::PageWindowBase* page) const { return m_OpenPages.Contains(page); }
    ZQCList& GetKeptPages() { return m_KeptPages; }
    ZQCPendingPageList& GetPendingPages() { return m_PendingPages; }
    zq::PageWindowBase* GetCurrentPageWindow() const { return m_CurrentPage; }
    // Sets the current page window and answers the previous one.
    zq::PageWindowBase* SetCurrentPage(zq::PageWindowBase* page);
    void SetPreviousPage(zq::PageWindowBase* page) { m_PreviousPage = page; }
    zq::PageWindowBase* GetPreviousPage() const { return m_PreviousPage; }
    // Forgets a page window that is being removed wherever the engine names it: current,
    // previous, focus, saved focus and capture window.
    void ForgetPageWindow(const zq::PageWindowBase* page);

    std::int32_t GetChildCloseDepth() const { return m_ChildCloseDepth; }
    void RaiseChildCloseDepth() { ++m_ChildCloseDepth; }
    void LowerChildCloseDepth() { if (m_ChildCloseDepth > 0) --m_ChildCloseDepth; }

    // Posts WM_USER+1 with lParam to the main window, first dispatching one such message that is
    // already waiting. False when posting fails.
    ZQCBool PostUserMessage(LPARAM lParam);

    // Page building. OpenPageById opens a page by its id unless it is open (refreshIfOpen) or its
    // single-open template already shows a page; ShowPage takes the loaded contents over (freeing them
    // on failure) and makes their page window, which opens later from the message loop; GoToPage reaches a page the way a page action would.
    ZQCBool OpenPageById(const std::int32_t& pageId, std::int32_t openValue, ZQCBool refreshIfOpen);
    ZQCBool ShowPage(zq::PageContentsBase* contents);
    ZQCBool CreatePanelFromDefinition(const ZQCPanelDefinition& definition, ZQCList& panels, zq::PageContentsBase* contents);
    // Factory calls that report an unknown kind (messages 1048 and 1014).
    zq::PanelBase* CreatePanelByKind(ZQCTypeId kind);
    zq::PageWindowBase* CreatePageByKind(zq::PageContentsBase& contents);
    void GoToPage(const std::int32_t& pageId, std::int32_t value);

    // Timers: 15 slots, each a main-window timer whose id is the slot index. AddTimer takes the
    // lowest free slot (an elapse of 0 or below runs every 100 ms); KillTimerOf with -1 stops every
    // slot of the owner and answers whether it stopped one; ids outside 0..14 are refused.
    ZQCBool AddTimer(ZQCEngineObject* owner, std::int32_t* slot, std::int32_t elapse);
    ZQCBool KillTimerOf(ZQCEngineObject* owner, std::int32_t slot);
    ZQCBool KillTimer(std::int32_t slot);
    // Hands a WM_TIMER record to the owner of the slot its wParam names; ignored for a free slot or
    // an id outside the table.
    void DispatchTimer(const ZQCMessageInfo& message);

    // Idle work: each handler in order, until more than 500 ms have passed (checked after each).
    // Nothing while the application is not active. True when some handler did work.
    ZQCBool RunIdleHandlers(long idleCount);
    ZQCBool AddIdleHandler(ZQCEngineObject* handler) { return m_IdleHandlers.Append(handler); }
    ZQCBool RemoveIdleHandler(ZQCEngineObject* handler) { return m_IdleHandlers.Remove(handler); }
    void SetApplicationActive(ZQCBool active) { m_ApplicationActive = active; }
    ZQCBool IsApplicationActive() const { return m_ApplicationActive; }
    // What the frame window procedure and the activation handling keep between messages.
    zq::FrameInput& GetFrameInput() { return m_FrameInput; }

    // Refresh state: bit 0 is the suspension, each update level adds 2; busy while non-zero.
    void SuspendRefresh();
    virtual void RequestRefresh();
    ZQCBool IsRefreshSuspended() const { return m_RefreshState != 0; }
    std::uint32_t BeginUpdate();
    std::uint32_t EndUpdate();
    void SetRefreshState(std::uint32_t state);
    void ResumeRefresh() { SetRefreshState(0); }
    std::uint32_t GetRefreshState() const { return m_RefreshState; }
    DWORD GetResumeTime() const { return m_ResumeTime; }
    void SetResumeTime(DWORD time) { m_ResumeTime = time; }
    DWORD GetSuspendTime() const { return m_SuspendTime; }
    void SetSuspendTime(DWORD time) { m_SuspendTime = time; }
    void ShowWatchCursor();
    // Nothing while busy.
    void SetCursorByName(const ZQCStringRef& name);
    // While idle, tells the open page window under the screen cursor that the mouse moved there.
    void UpdatePointer();
    ZQCPoint GetPointerPosition();
    ZQCPoint GetLastMousePoint() const { return m_LastMousePoint; }
    void SetLastMousePoint(const ZQCPoint& point) { m_LastMousePoint = point; }

    // Capture, focus and the modal object.
    void SetCaptureObject(zq::PageWindowBase* page) { m_CaptureWindow = page; }
    zq::PageWindowBase* GetCaptureObject() const { return m_CaptureWindow; }
    void ReleaseCaptureObject();
    zq::PageWindowBase* SetFocusWindow(zq::PageWindowBase* page);
    zq::PageWindowBase* GetFocusWindow() const { return m_FocusWindow; }
    zq::PageWindowBase* SetSavedFocusWindow(zq::PageWindowBase* page);
    zq::PageWindowBase* GetSavedFocusWindow() const { return m_SavedFocusWindow; }
    ZQCBool SetModalObject(ZQCEngineObject* object);
    // Clears the modal object when given null or the modal object itself; false otherwise.
    ZQCBool ClearModalObject(ZQCEngineObject* object);
    ZQCEngineObject* GetModalObject() const { return m_ModalObject; }
    void ForwardToModalObject(const ZQCMessageInfo& message);
    ZQCBool IsModalStateActive() const { return m_ModalState; }
    void BeginModalState();
    void EndModalState() { m_ModalState = false; }
    ZQCBool IsClosingPages() const { return m_ClosingPages; }
    void BeginClosingPages() { m_ClosingPages = true; }
    void EndClosingPages() { m_ClosingPages = false; }
    ZQCBool IsVideoRunning() const { return m_VideoRunning; }
    void SetVideoRunning() { m_VideoRunning = true; }
    void ClearVideoRunning() { m_VideoRunning = false; }
    ZQCBool AreTransitionsOff() const { return m_TransitionsOff; }
    void SetTransitionsOff() { m_TransitionsOff = true; }
    void SetTransitionsOn() { m_TransitionsOff = false; }
    // A flag no operation sets and a point no operation moves.
    ZQCBool GetSpareFlag() const { return m_SpareFlag; }
    ZQCPoint GetSparePoint() const { return m_SparePoint; }
    // Lets every panel of every open page decide again whether a click outside closes its page.
    void UpdatePanelCloseFlags();

    // Palettes: the one the engine realises and the default one, both owned by the engine.
    // LoadPalette makes a palette from the "PALETTE" resource of the id, or null.
    static HPALETTE LoadPalette(int id);
    HPALETTE GetCurrentPalette() const { return m_CurrentPalette; }
    HPALETTE GetDefaultPalette() const { return m_DefaultPalette; }
    HPALETTE SelectCurrentPalette(HPALETTE palette, ZQCBool alsoDefault);
    // The pop-up caption colour map (256 entries), made on first use; null when it cannot be made.
    const std::uint16_t* BuildCaptionColourMap();
    const std::uint16_t* GetCaptionColourMap() const { return m_CaptionColourMap.get(); }

    // The packed page store. LoadPageStore reads the version record (checked against the
    // program), the name table, the template library with the title data block after it, and
    // the offset table, then keeps a reader on the store for the records. Every count, length
    // and offset is checked against the file; a store that does not hold together is refused
    // with message 1134 (1019 when memory runs out). True when the store is usable.
    ZQCBool LoadPageStore();
    // Reads the name table of size bytes from the handle's position and lays it out with a zero
    // byte after every name. False when the table is short or an entry runs past its end.
    ZQCBool ReadNameTable(HFILE handle, std::int32_t size);
    // The name at a 0-based index as a view valid for the engine's life; empty outside the table.
    ZQCStringRef GetStoreName(std::int32_t index) const;
    // The store's reader standing on the record of the index; null for an index without a record
    // (offset -1), outside the offset table or whose offset lies outside the object data. A
    // reader left in error by an earlier record is opened afresh.
    ZQCBinaryReader* GetObjectReader(std::int32_t index);
    // The pool entry equal to the name (exact bytes), added when missing. Only used while names
    // do not come from the store.
    ZQCStringRef InternName(const ZQCStringRef& name);
    void SetNamesFromStore(ZQCBool fromStore);
    ZQCBool IsNamesFromStore() const { return m_NamesFromStore; }
    ZQCTableString& GetStringPool() { return m_StringPool; }
    // The number of entries of the offset table, and the offset of one (relative to the object
    // data); -1 outside the table.
    std::int32_t GetObjectCount() const { return m_ObjectCount; }
    std::int32_t GetObjectOffset(std::int32_t index) const;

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
    class Hooks;
    struct TimerSlot {
        ZQCEngineObject* owner { nullptr };
        ZQCBool inUse;
        ZQCBool active;
    };

    static bool IsTimerSlot(std::int32_t slot) { return slot >= 0 && slot < kTimerSlots; }
    // The handler's place in the idle-handler list, -1 when it is not there.
    std::int32_t IdleHandlerIndex(const ZQCEngineObject* handler) const;
    ZQCTemplateDefinition* FindTemplateOf(const zq::PageContentsBase& contents);
    ZQCBool LoadStartPalette();
    ZQCBool OpenResourceStore();
    void CreateSplashWindow();
    void SizeMainWindow();
    void ReleasePalettes();
    void ReleasePrintSetup();

    // Reports a store that cannot be used: message 1134 with the path and the program title.
    void ReportUnusableStore(const ZQCString& path);

    HWND m_MainWindow { nullptr };
    HWND m_SplashWindow { nullptr };
    std::unique_ptr<std::uint16_t[]> m_CaptionColourMap;
    ZQCBool m_NamesFromStore;
    ZQCTableString m_StringPool;
    std::int32_t m_StartPage { 1 };
    // The name table laid out with a zero byte after every name, and one view per name into it.
    std::unique_ptr<char[]> m_NameTable;
    std::unique_ptr<ZQCStringRef[]> m_NameRecords;
    std::int32_t m_NameCount { 0 };
    std::unique_ptr<std::int32_t[]> m_ObjectOffsets;
    std::int32_t m_ObjectCount { 0 };
    std::int32_t m_ObjectBase { 0 };
    // The bytes of object data after the object base; record offsets must lie inside them.
    std::int64_t m_ObjectDataSize { 0 };
    ZQCString m_StorePath;
    std::unique_ptr<ZQCBinaryReader> m_ObjectReader;
    std::unique_ptr<ZQCTemplateLibrary> m_TemplateLibrary;
    std::unique_ptr<ZQCTitleAppBase> m_TitleObject;
    std::unique_ptr<ZQCPackedResourceStore> m_ResourceStore;
    PRINTDLGA m_PrintSetup {};
    ZQCPageList m_OpenPages;
    ZQCList m_KeptPages;
    ZQCPendingPageList m_PendingPages;
    zq::PageWindowBase* m_CaptureWindow { nullptr };
    zq::PageWindowBase* m_CurrentPage { nullptr };
    zq::PageWindowBase* m_PreviousPage { nullptr };
    zq::PageWindowBase* m_FocusWindow { nullptr };
    zq::PageWindowBase* m_SavedFocusWindow { nullptr };
    TimerSlot m_Timers[kTimerSlots] {};
    ZQCIdleHandlerList m_IdleHandlers;
    ZQCEngineObject* m_ModalObject { nullptr };
    ZQCPoint m_LastMousePoint;
    ZQCBool m_ClosingPages;
    ZQCBool m_ModalState;
    DWORD m_ResumeTime { 0 };
    DWORD m_SuspendTime { 0 };
    std::uint32_t m_RefreshState { 0 };
    ZQCBool m_VideoRunning;
    ZQCBool m_TransitionsOff;
    ZQCBool m_SpareFlag;
    ZQCPoint m_SparePoint;
    ZQCBool m_Initialised;
    ZQCBool m_VersionKnown;
    // The application-active flag; the activation handling keeps it.
    ZQCBool m_ApplicationActive { true };
    zq::FrameInput m_FrameInput;
    std::unique_ptr<ZQCCaret> m_Caret;
    ZQCCursorManager m_Cursors;
    std::int32_t m_ChildCloseDepth { 0 };
    HPALETTE m_CurrentPalette { nullptr };
    HPALETTE m_DefaultPalette { nullptr };
    ZQCIdleScheduler* m_Scheduler { nullptr };
    ZQCDbfKeyedTable m_CoverageTable;
    ZQCDbfKeyedTable m_OffsetsTable;
    std::unique_ptr<Hooks> m_Hooks;
};

// The program's engine: the class the start-up creates.
class ZQCTorvoEngine : public ZQCEngine {
public:
    ~ZQCTorvoEngine() override = default;
};

// The engine, or null while none exists. The one pointer to it is set by its constructor and
// cleared by its destructor, so no copy of it can outlive the engine.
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
