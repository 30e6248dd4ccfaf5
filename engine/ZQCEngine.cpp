// The engine object's life (construction, initialisation, destruction), the hooks through which the
// foundation and the drawing code reach it, and what it does with more than one of its parts: the
// refresh state with the cursor and the pointer, the page road's lookups, forgetting a window.
#include "engine/ZQCEngine.h"

#include "engine/EngineState.h"
#include "engine/Factories.h"
#include "engine/PageStore.h"
#include "engine/WindowMaker.h"
#include "engine/ZQCCaret.h"
#include "engine/ZQCIdleScheduler.h"
#include "engine/ZQCPackedResourceStore.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/EngineHooks.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "graphics/BitmapResources.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCWindowSlate.h"
#include "platform/core/layer/Verify.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"

#include <utility>

namespace {

constexpr int kPaletteId = zq::ids::StartPalette;
constexpr int kDcPoolSize = 4;
constexpr std::uint32_t kResourceStoreNameId = 5403;

}

// What the foundation and the drawing code ask of the engine, answered from the engine's state.
class ZQCEngine::Hooks final : public zq::EngineHooks, public zq::GraphicsHost {
public:
    explicit Hooks(ZQCEngine& engine) : m_Engine(engine) { }

    void RequestRefresh() override { m_Engine.RequestRefresh(); }
    HWND GetMainWindow() override { return m_Engine.GetMainWindow(); }
    HPALETTE GetCurrentPalette() override { return m_Engine.Palettes().GetCurrent(); }
    void ForEachOpenPageWindow(void (*visit)(HWND window, void* context), void* context) override
    {
        // A visit may close pages; the walk goes on with the windows still open.
        ZQCListWalk walk(m_Engine.GetOpenPages());
        while (zq::PageWindowBase* page = walk.Next<zq::PageWindowBase>())
            visit(page->GetHwnd(), context);
    }
    HWND GetFirstOpenPageWindow() override
    {
        zq::PageWindowBase* page = m_Engine.GetFirstOpenPage();
        return page != nullptr ? page->GetHwnd() : nullptr;
    }
    void SetTemplateDirectory(const char* directory) override
    {
        if (m_Engine.GetTemplateLibrary() != nullptr)
            m_Engine.GetTemplateLibrary()->SetDirectory(ZQCString(directory));
    }
    BYTE GetTransparentIndex() override
    {
        return m_Engine.GetTemplateLibrary() != nullptr ? m_Engine.GetTemplateLibrary()->GetTransparentIndex() : 0;
    }
    ZQCBool GetWinGFlag() override { return m_Engine.m_VersionKnown; }
    ZQCStyleTable* GetStyleTable() override
    {
        return m_Engine.GetTitleObject() != nullptr ? m_Engine.GetTitleObject()->GetStyleTable() : nullptr;
    }
    std::unique_ptr<ZQCItemStreamBase> OpenStoreItem(const char* name) override
    {
        ZQCPackedResourceStore* store = m_Engine.GetResourceStore();
        if (store == nullptr || !store->IsOpen())
            return nullptr;
        auto stream = std::make_unique<ZQCFileItemStream>(name, store);
        if (!stream->IsFound())
            return nullptr;
        return stream;
    }

    bool m_EngineHooksInstalled { false };
    bool m_GraphicsHostInstalled { false };

private:
    ZQCEngine& m_Engine;
};

ZQCEngine::ZQCEngine()
{
    zq::EngineState& state = zq::EngineFloor();
    VERIFY(state.engine == nullptr);
    state.engine = this;
    // The scheduler exists from the start, so actions fired before Initialise still queue.
    m_Scheduler = std::make_unique<ZQCIdleScheduler>();
    // The version query of this layer always succeeds.
    m_VersionKnown = true;
    m_Hooks = std::make_unique<Hooks>(*this);
    // A host installed by someone else (a test's) stays in place.
    if (zq::GetEngineHooks() == nullptr) {
        zq::InstallEngineHooks(m_Hooks.get());
        m_Hooks->m_EngineHooksInstalled = true;
    }
    if (zq::GetGraphicsHost() == nullptr) {
        zq::InstallGraphicsHost(m_Hooks.get());
        m_Hooks->m_GraphicsHostInstalled = true;
    }
}

ZQCEngine::~ZQCEngine()
{
    CloseCoverageTables();
    // What a dispatch left goes first, and what the engine's end removes is freed at once.
    m_DeferredFrees.End();
    // Pages go first: removing them runs page and panel code that still asks for the caret, the
    // title object, the scheduler, the palettes and the main window. The last opened goes first,
    // so the base page, and the main window that ends with it, go last: every other page's
    // objects stop their timers while the window is there.
    ZQCPageList& open = m_Pages.GetOpenPages();
    while (zq::PageWindowBase* last = open.Last()) {
        if (!m_Pages.RemoveOpenPage(last))
            break;
    }
    m_Pages.RemoveAll();
    m_Focus.Clear();
    // At exit the frame window is destroyed before the engine and its timers went with it, so a
    // timer that cannot be stopped here is no error.
    m_Timers.StopAll(GetMainWindow());

    // The scheduler goes while the engine is still found: the copies it deletes may ask for it.
    std::unique_ptr<ZQCIdleScheduler> scheduler = std::move(m_Scheduler);
    scheduler.reset();
    // The title object saves its state while the stores it read from still exist.
    m_TitleObject.reset();
    m_Caret.reset();
    m_ResourceStore.reset();
    m_TemplateLibrary.reset();
    m_Store.Close();
    m_Palettes.ReleaseCaptionColourMap();
    m_Palettes.Release();
    ReleasePrintSetup();
    zq::ResetProgramDirectory();

    if (m_Hooks->m_EngineHooksInstalled)
        zq::InstallEngineHooks(nullptr);
    if (m_Hooks->m_GraphicsHostInstalled)
        zq::InstallGraphicsHost(nullptr);
    zq::EngineFloor().engine = nullptr;
}

ZQCBool ZQCEngine::Initialise()
{
    // Any failing step below leaves the engine busy no longer.
    auto fail = [this] {
        RequestRefresh();
        return ZQCBool(false);
    };
    if (m_Scheduler == nullptr)
        m_Scheduler = std::make_unique<ZQCIdleScheduler>();
    ZQCString title;
    (void)title.LoadResourceString(zq::ids::ProgramTitle);
    (void)m_Refresh.Set(0);
    m_Refresh.SetResumeTime(GetTickCount());
    ReleasePrintSetup();
    m_PrintSetup.lStructSize = sizeof(PRINTDLGA);

    if (!m_Palettes.LoadStartPalette(kPaletteId))
        return false;
    zq::GetDCPool().Create(kDcPoolSize);
    m_Focus.Clear();
    m_Pages.SetCurrentPage(nullptr);
    m_Pages.SetClosingPages(false);
    m_VideoRunning = false;
    if (m_Cursors.IsEmpty())
        BuildCursorTable(m_Cursors);
    SuspendRefresh();
    m_Caret = std::make_unique<ZQCCaret>();

    if (m_TitleObject == nullptr || !m_TitleObject->Initialise())
        return fail();

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    zq::WindowMaker* windows = zq::GetWindowMaker();
    if (m_MainWindow == nullptr && windows != nullptr)
        m_MainWindow = windows->OpenMainWindow(title, screenWidth, screenHeight);
    CreateSplashWindow();

    if (IsResourceStoreEnabled() && !OpenResourceStore())
        return fail();
    if (!LoadPageStore())
        return fail();
    m_TemplateLibrary->SetStartIndex(m_StartPage);
    if (m_MainWindow == nullptr)
        return fail();
    SizeMainWindow();

    std::unique_ptr<zq::PageContentsBase> contents = NewPageContents();
    if (contents == nullptr)
        return fail();
    const std::int32_t startPage = m_TemplateLibrary->GetStartPage();
    if (!contents->Load(startPage))
        return fail();
    if (!ShowPage(std::move(contents)))
        return fail();
    m_TitleObject->FirstPageShown();

    RequestRefresh();
    OpenCoverageTables();
    m_Initialised = true;
    return true;
}

ZQCBool ZQCEngine::OpenResourceStore()
{
    ZQCString name;
    (void)name.LoadResourceString(kResourceStoreNameId);
    ZQCString path = ZQCStringRef(GetProgramDirectory()) + name;
    if (!FileExists(path))
        path = GetDataDirectory() + "\\" + name;
    auto store = std::make_unique<ZQCPackedResourceStore>(path);
    if (!store->IsOpen())
        return false;
    m_ResourceStore = std::move(store);
    return true;
}

void ZQCEngine::SizeMainWindow()
{
    HWND window = m_MainWindow;
    RECT windowRect {};
    RECT clientRect {};
    if (!GetWindowRect(window, &windowRect) || !GetClientRect(window, &clientRect))
        return;
    const ZQCSize page = m_TemplateLibrary->GetPageSize();
    const int width = page.m_Width + (windowRect.right - windowRect.left) - (clientRect.right - clientRect.left) - 2;
    const int height = page.m_Height + (windowRect.bottom - windowRect.top) - (clientRect.bottom - clientRect.top) - 22;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height - 1) / 2;
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOREDRAW);
}

void ZQCEngine::CreateSplashWindow()
{
    // The splash shows only when the title starts at its first page, centred on the screen.
    const ZQCDibBitmap bitmap = LoadBitmapResourceEx(zq::ids::SplashBitmap, true);
    if (bitmap.IsNull())
        return;
    if (m_StartPage <= 1 && m_SplashWindow == nullptr) {
        const int width = GetBitmapWidth(bitmap);
        const int height = GetBitmapHeight(bitmap);
        if (zq::WindowMaker* windows = zq::GetWindowMaker())
            m_SplashWindow = windows->OpenSplashWindow((GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height);
        if (m_SplashWindow != nullptr) {
            ZQCWindowSlate window(m_SplashWindow, 0, 0);
            ZQCOffscreenSlate picture(bitmap);
            (void)window.CopyFrom(&picture, nullptr, nullptr, false);
        }
    }
    DeleteObject(bitmap.m_Bitmap);
}

void ZQCEngine::DestroySplashWindow()
{
    // The handle stays known while the window goes, so its end is recognised as the splash's.
    if (m_SplashWindow != nullptr)
        DestroyWindow(m_SplashWindow);
    m_SplashWindow = nullptr;
}

void ZQCEngine::ReleasePrintSetup()
{
    // The device-mode and device-names blocks belong to the record once the set-up dialog has
    // filled them in.
    if (m_PrintSetup.hDevMode != nullptr)
        GlobalFree(m_PrintSetup.hDevMode);
    if (m_PrintSetup.hDevNames != nullptr)
        GlobalFree(m_PrintSetup.hDevNames);
    m_PrintSetup = PRINTDLGA {};
}

ZQCBool ZQCEngine::Schedule(ZQCAction* action)
{
    return action != nullptr && m_Scheduler != nullptr && m_Scheduler->Schedule(action);
}

ZQCBool ZQCEngine::ScheduleFirst(ZQCAction* action)
{
    return action != nullptr && m_Scheduler != nullptr && m_Scheduler->ScheduleFirst(action);
}

ZQCBool ZQCEngine::Schedule(std::unique_ptr<ZQCAction> copy)
{
    return m_Scheduler != nullptr && m_Scheduler->Schedule(std::move(copy));
}

ZQCBool ZQCEngine::ScheduleFirst(std::unique_ptr<ZQCAction> copy)
{
    return m_Scheduler != nullptr && m_Scheduler->ScheduleFirst(std::move(copy));
}

void ZQCEngine::RunScheduler()
{
    if (m_Scheduler != nullptr)
        m_Scheduler->PostStep();
}

void ZQCEngine::NotifyScheduler(ZQCObject*)
{
    if (m_Scheduler == nullptr)
        return;
    m_Scheduler->Flush(nullptr);
    // The flush may have ended the quit page's change, or it is the very change that runs: the
    // step after it tells which.
    if (m_FrameInput.m_QuitPageAsked != -1) {
        m_FrameInput.m_QuitPageFlushed = true;
        m_Scheduler->PostStep();
    }
}

void ZQCEngine::GoToQuitPage(std::int32_t pageId)
{
    m_FrameInput.m_QuitPageAsked = pageId;
    m_FrameInput.m_QuitPageFlushed = false;
    if (!SetOffPageChange(pageId, 0))
        m_FrameInput.m_QuitPageAsked = -1;
}

void ZQCEngine::ResumeQuitPage()
{
    zq::FrameInput& input = m_FrameInput;
    // Inside a step (a step message taken by a modal loop) the change may still be running.
    if (input.m_QuitPageAsked == -1 || m_Scheduler == nullptr || m_Scheduler->IsRunningStep())
        return;
    const std::int32_t pageId = input.m_QuitPageAsked;
    if (FindOpenPage(pageId) != nullptr) {
        input.m_QuitPageAsked = -1;
        input.m_QuitPageFlushed = false;
        return;
    }
    if (!input.m_QuitPageFlushed)
        return;
    input.m_QuitPageFlushed = false;
    if (!SetOffPageChange(pageId, 0))
        input.m_QuitPageAsked = -1;
}

ZQCEventObject* ZQCEngine::GetCurrentPage()
{
    return m_Pages.GetCurrentPage();
}

ZQCBool ZQCEngine::IsPageOpen(ZQCEventObject* page)
{
    return m_Pages.FindOpenPageObject(page) != nullptr;
}

ZQCEventObject* ZQCEngine::GetPageContents(ZQCEventObject* page)
{
    zq::PageWindowBase* open = m_Pages.FindOpenPageObject(page);
    return open != nullptr ? open->GetPageContents() : nullptr;
}

ZQCHandlerList* ZQCEngine::GetTemplateHandlers(ZQCEventObject* contents)
{
    if (m_TemplateLibrary == nullptr)
        return nullptr;
    // Only the contents of an open window are looked at; the template is found by the id the
    // contents read from their record, and a template the library lacks is reported (1013).
    zq::PageContentsBase* shown = m_Pages.FindShownContents(contents);
    return shown != nullptr ? m_TemplateLibrary->GetTemplateHandlers(shown->GetTemplateId()) : nullptr;
}

ZQCHandlerList* ZQCEngine::GetGlobalHandlers()
{
    return m_TemplateLibrary ? &m_TemplateLibrary->GetGlobalHandlers() : nullptr;
}

void ZQCEngine::ForgetPageWindow(const zq::PageWindowBase* page)
{
    m_Pages.Forget(page);
    m_Focus.Forget(page);
}

void ZQCEngine::SuspendRefresh()
{
    ShowWatchCursor();
    m_Refresh.Suspend();
}

void ZQCEngine::RequestRefresh()
{
    if (m_Refresh.Resume())
        UpdatePointer();
}

std::uint32_t ZQCEngine::BeginUpdate()
{
    ShowWatchCursor();
    return m_Refresh.BeginUpdate();
}

std::uint32_t ZQCEngine::EndUpdate()
{
    const std::uint32_t state = m_Refresh.EndUpdate();
    if (state == 0)
        UpdatePointer();
    return state;
}

void ZQCEngine::SetRefreshState(std::uint32_t state)
{
    if (m_Refresh.Set(state))
        ShowWatchCursor();
}

void ZQCEngine::ShowWatchCursor()
{
    m_Cursors.ShowWatch();
}

void ZQCEngine::SetCursorByName(const ZQCStringRef& name)
{
    if (IsRefreshSuspended())
        return;
    m_Cursors.SetCursorByName(name);
}

void ZQCEngine::UpdatePointer()
{
    if (IsRefreshSuspended() || m_UpdatingPointer)
        return;
    m_PointerUpdatePending = true;
}

ZQCBool ZQCEngine::RunPointerUpdate()
{
    if (!m_PointerUpdatePending || m_UpdatingPointer)
        return false;
    m_PointerUpdatePending = false;
    if (IsRefreshSuspended())
        return true;
    HWND window = nullptr;
    POINT point {};
    if (!zq::PointerFocus::FindWindowUnderCursor(window, point))
        return true;
    zq::PageWindowBase* page = m_Pages.FindOpenPageByWindow(window);
    if (page == nullptr)
        return true;
    // What the move reports asks for no second move: the pointer has just been caught up with.
    m_UpdatingPointer = true;
    (void)page->OnMouseMove(ZQCPoint(point.x, point.y));
    m_UpdatingPointer = false;
    return true;
}

ZQCBool ZQCEngine::RunIdleHandlers(long idleCount)
{
    // Nothing of a page, a panel or a handler is on the stack here: the main loop calls this
    // between messages.
    zq::DispatchScope dispatch;
    (void)RunPointerUpdate();
    const ZQCBool worked = m_Idle.Run(idleCount);
    return worked || m_PointerUpdatePending;
}

void ZQCEngine::BeginModalState()
{
    m_Focus.SetModalState(true);
    ShowWatchCursor();
}

ZQCBool ZQCEngine::PostUserMessage(LPARAM lParam)
{
    DispatchWaitingUserMessage();
    return PostMessageA(m_MainWindow, WM_USER + 1, 0, lParam) != FALSE;
}

void ZQCEngine::DispatchWaitingUserMessage()
{
    MSG waiting;
    if (!PeekMessageA(&waiting, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE))
        return;
    // The filtered peek hands out WM_QUIT too; it belongs to the main loop.
    if (waiting.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(waiting.wParam));
        return;
    }
    TranslateMessage(&waiting);
    DispatchMessageA(&waiting);
}

ZQCBool ZQCEngine::LoadPageStore()
{
    return m_Store.Load(GetPageStorePath(), m_TemplateLibrary, m_TitleObject.get());
}

void ZQCEngine::SetTitleObject(ZQCTitleAppBase* title)
{
    m_TitleObject.reset(title);
}

void ZQCEngine::SetResourceStore(ZQCPackedResourceStore* store)
{
    m_ResourceStore.reset(store);
}

ZQCEngine* GetEngine()
{
    // No program state, no engine: a window the layer destroys as it stops finds none.
    const zq::EngineState* floor = zq::FindEngineFloor();
    return floor != nullptr ? floor->engine : nullptr;
}

HPALETTE GetCurrentPalette()
{
    return GetEngine() != nullptr ? GetEngine()->Palettes().GetCurrent() : nullptr;
}

HPALETTE GetDefaultPalette()
{
    return GetEngine() != nullptr ? GetEngine()->Palettes().GetDefault() : nullptr;
}

HPALETTE SelectCurrentPalette(HPALETTE palette, ZQCBool alsoDefault)
{
    return GetEngine() != nullptr ? GetEngine()->Palettes().Select(palette, alsoDefault) : nullptr;
}

void RunSchedulerMessage(LPARAM lParam)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetScheduler() == nullptr)
        return;
    if (lParam != reinterpret_cast<LPARAM>(engine->GetScheduler()))
        return;
    engine->GetScheduler()->RunStep();
    engine->ResumeQuitPage();
}
