// The frame window procedure: window lifetime, painting, closing, system commands, keys, commands,
// palette messages, timers, wave-done notices and the engine's posted messages. The mouse lives in
// FrameMouse.cpp.
#include "shell/FrameWindow.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/EngineHooks.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/LowMemory.h"
#include "foundation/ProgramHandles.h"
#include "foundation/ZQCKeyMessage.h"
#include "pages/PageExport.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "shell/AboutDialog.h"
#include "shell/FrameMouse.h"
#include "shell/ZQCWindowClass.h"
#include "shell/ZQCWindowHandle.h"

namespace {

// Answer of a message the procedure has dealt with and does not pass to DefWindowProc.
constexpr LRESULT kHandled = 1;
// WM_COMPACTING reports low memory at most once in this many milliseconds.
constexpr DWORD kLowMemoryReportInterval = 30000;
// The last mouse message that the frame window's queue sweeps take (WM_MBUTTONDBLCLK).
constexpr UINT kLastSweptMouseMessage = 0x209;
// Key codes outside 0x30..0x60 go to the page holding the capture, without their code.
constexpr int kFirstCaptureKeptKey = 0x30;
constexpr int kLastCaptureKeptKey = 0x60;
constexpr LPARAM kAltDownBit = LPARAM { 1 } << 29;

bool IsFrameWindow(HWND window)
{
    return window != nullptr && window == GetMainWindow();
}

// Activation and focus go to the window object; a window without one takes the defaults.
ZQCBool RunActivation(HWND window, int kind, int state, LPARAM other)
{
    if (ZQCWindowHandle* object = GetWindowObject(window))
        return object->OnActivation(kind, state, other);
    return DefaultWindowActivation(window, kind, state, other);
}

LRESULT OnClose(ZQCEngine& engine, HWND window)
{
    ZQCPage* page = FindPageOfWindow(window);
    if (page == nullptr)
        return kHandled;
    page->ClearIndependent();
    zq::frame::CloseChildPagesOf(window, true);
    if (IsFrameWindow(window)) {
        if (ZQCPage* frame = FindPageOfWindow(window))
            frame->FireEvent(zq::evt::on_close, 0);
        page = FindPageOfWindow(window);
        if (page == nullptr)
            return kHandled;
        // A page in a transition keeps its window; the transition ends it.
        if (page->IsInTransition()) {
            page->SetInTransition(false);
            return kHandled;
        }
    }
    page = FindPageOfWindow(window);
    if (page == nullptr)
        return kHandled;
    if (ZQCPageContents* contents = page->GetPageContents())
        contents->GetPanels().Clear();
    (void)engine.RemoveOpenPage(page);
    return kHandled;
}

LRESULT OnSystemCommand(ZQCEngine* engine, HWND window, WPARAM wParam, LPARAM lParam)
{
    if (engine != nullptr && engine->GetCaptureObject() != nullptr)
        engine->ReleaseCaptureObject();
    if (wParam == kAboutCommand) {
        ShowAboutDialog(window);
        return kHandled;
    }
    switch (wParam & 0xFFF0) {
    case SC_MAXIMIZE:
    case SC_RESTORE:
        // The release of the click that maximised or restored the window is not a page click.
        if (engine != nullptr)
            engine->GetFrameInput().m_SwallowNextButtonUp = true;
        break;
    case SC_CLOSE: {
        // The quit page answers a request to close the program: the frame window's. Another page
        // window's close box closes only that window.
        if (engine == nullptr || !IsFrameWindow(window))
            break;
        ZQCListWalk walk(engine->GetOpenPages());
        while (ZQCPage* page = zq::AsPage(walk.Next<zq::PageWindowBase>()))
            page->ClearIndependent();
        ZQCTemplateLibrary* library = engine->GetTemplateLibrary();
        const std::int32_t quitPage = library != nullptr ? library->GetLimit() : -1;
        if (quitPage == -1)
            break;
        ZQCPage* first = zq::AsPage(engine->GetFirstOpenPage());
        if (first != nullptr && first->GetPageId() == quitPage)
            break;
        // The title has a page to show before it closes; the window stays.
        engine->GoToQuitPage(quitPage);
        return kHandled;
    }
    default:
        break;
    }
    return DefWindowProcA(window, WM_SYSCOMMAND, wParam, lParam);
}

// The track and maximised size: a window whose client area is the page less its frame (2 by 22)
// cannot be tracked larger than that.
LRESULT OnGetMinMaxInfo(HWND window, WPARAM wParam, LPARAM lParam)
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (library == nullptr || info == nullptr)
        return DefWindowProcA(window, WM_GETMINMAXINFO, wParam, lParam);
    RECT outer {};
    RECT client {};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const ZQCSize page = library->GetPageSize();
    const LONG width = (page.m_Width - 2) - (client.right - client.left) + (outer.right - outer.left);
    const LONG height = (page.m_Height - 22) - (client.bottom - client.top) + (outer.bottom - outer.top);
    info->ptMaxTrackSize = POINT { width, height };
    info->ptMaxSize = POINT { width, height };
    return kHandled;
}

LRESULT OnKey(ZQCEngine& engine, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    zq::FrameInput& input = engine.GetFrameInput();
    ZQCKeyMessage key(message, LOWORD(static_cast<DWORD_PTR>(wParam)), static_cast<std::uint32_t>(lParam));
    ZQCPage* capture = zq::AsPage(engine.GetCaptureObject());
    if (message == WM_KEYDOWN) {
        // The page holding the capture sees keys outside the letters and digits only as "a key".
        if ((key.m_KeyCode < kFirstCaptureKeptKey || key.m_KeyCode > kLastCaptureKeptKey) && capture != nullptr) {
            key.m_KeyCode = 0;
            (void)capture->OnKey(key);
        } else if (ZQCPage* page = FindPageOfWindow(window)) {
            (void)page->OnKey(key);
        }
        return kHandled;
    }
    key.m_AfterInterim = input.m_AfterInterim;
    input.m_AfterInterim = message == ZQCKeyMessage::kInterimCharacter;
    ZQCPage* target = capture != nullptr ? capture : FindPageOfWindow(window);
    if (target != nullptr)
        (void)target->OnKey(key);
    return kHandled;
}

LRESULT OnSystemKey(ZQCEngine& engine, HWND window, WPARAM wParam, LPARAM lParam)
{
    zq::FrameInput& input = engine.GetFrameInput();
    // The program closes once: a second Alt+F4 while it winds down does nothing.
    if (input.m_AltF4Latched)
        return kHandled;
    if (engine.GetCaptureObject() != nullptr)
        engine.ReleaseCaptureObject();
    if (static_cast<int>(wParam) == VK_F4 && (lParam & kAltDownBit) != 0) {
        // While Close is greyed (a page printing) Alt+F4 closes nothing, and the keys after it work.
        if ((GetClassLongA(GetMainWindow(), GCL_STYLE) & CS_NOCLOSE) != 0)
            return 0;
        input.m_AltF4Latched = true;
        if (!IsFrameWindow(window)) {
            SendMessageA(GetMainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
    }
    return DefWindowProcA(window, WM_SYSKEYDOWN, wParam, lParam);
}

LRESULT OnCommand(ZQCEngine* engine, WPARAM wParam)
{
    if (engine == nullptr)
        return kHandled;
    // The focus window is null while the program is inactive and before the first focus; only an
    // open page is printed or copied.
    ZQCPage* focus = zq::AsPage(engine->GetFocusWindow());
    const bool focusOpen = focus != nullptr && engine->IsPageOpen(focus);
    switch (wParam) {
    case kPrintPageCommand:
        if (focusOpen)
            (void)PrintCurrentPage(focus, ZQCStringRef(""));
        break;
    case kPrinterSetupCommand:
        (void)PrinterSetup();
        break;
    case kCopyPageCommand:
        if (focusOpen)
            (void)CopyPageToClipboard(focus);
        break;
    default:
        break;
    }
    return kHandled;
}

// Selects the default palette into the window's DC; when another palette comes back, realises it
// and repaints the whole window.
LRESULT RealizeDefaultPalette(HWND window, BOOL background)
{
    HPALETTE palette = GetDefaultPalette();
    if (palette == nullptr)
        return kHandled;
    HDC dc = GetDC(window);
    if (dc == nullptr)
        return kHandled;
    if (HPALETTE previous = SelectPalette(dc, palette, background)) {
        RealizePalette(dc);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        SelectPalette(dc, previous, TRUE);
    }
    ReleaseDC(window, dc);
    return kHandled;
}

LRESULT OnPaletteChanged(HWND window, WPARAM wParam)
{
    const auto changer = reinterpret_cast<HWND>(wParam);
    if (changer == window)
        return 0;
    if (changer != nullptr && reinterpret_cast<HWND>(GetWindowLongPtrA(changer, GWLP_HWNDPARENT)) == window) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return 0;
    }
    return RealizeDefaultPalette(window, TRUE);
}

void DiscardQueuedMouseInput()
{
    MSG waiting;
    while (PeekMessageA(&waiting, nullptr, WM_MOUSEFIRST, kLastSweptMouseMessage, PM_REMOVE)) {
        // The filtered peek hands out WM_QUIT too; it belongs to the main loop.
        if (waiting.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(waiting.wParam));
            return;
        }
    }
}

LRESULT OnMove(ZQCEngine& engine, HWND window)
{
    if (IsFrameWindow(window)) {
        // A page that resizes may move or close windows of its own; the walk holds up under it.
        ZQCListWalk walk(engine.GetOpenPages());
        while (ZQCPage* page = zq::AsPage(walk.Next<zq::PageWindowBase>()))
            (void)page->Resize(window);
    } else if (ZQCPage* page = FindPageOfWindow(window)) {
        (void)page->Resize(window);
    }
    return kHandled;
}

LRESULT OnEnable(ZQCEngine& engine, HWND window, WPARAM wParam, LPARAM lParam)
{
    if (IsFrameWindow(window)) {
        ZQCListWalk walk(engine.GetOpenPages());
        while (ZQCPage* page = zq::AsPage(walk.Next<zq::PageWindowBase>())) {
            HWND pageWindow = page->GetHwnd();
            if (pageWindow == nullptr || pageWindow == window)
                continue;
            EnableWindow(pageWindow, static_cast<BOOL>(wParam));
            // The page is found again: its window's WM_ENABLE may have closed it.
            page = FindPageOfWindow(pageWindow);
            if (page != nullptr && page == engine.GetFocusWindow())
                (void)page->DrawFrame();
        }
    }
    return DefWindowProcA(window, WM_ENABLE, wParam, lParam);
}

LRESULT OnNonClientRelease(ZQCEngine& engine, HWND window, WPARAM wParam, LPARAM lParam)
{
    zq::FrameInput& input = engine.GetFrameInput();
    if (input.m_SwallowNextButtonUp) {
        input.m_SwallowNextButtonUp = false;
        return kHandled;
    }
    if (zq::frame::IsMouseInputBlocked(engine))
        return kHandled;
    if (IsFrameWindow(window))
        return DefWindowProcA(window, WM_NCLBUTTONUP, wParam, lParam);
    if (wParam == zq::frame::kCloseBoxHit)
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

LRESULT OnUserPageOpen(ZQCEngine& engine, LPARAM lParam)
{
    // Clicks made while the page was being built are not meant for it.
    DiscardQueuedMouseInput();
    engine.RequestRefresh();
    // Only a page window that is still open is opened; any other value is never dereferenced.
    auto* page = reinterpret_cast<ZQCPage*>(lParam);
    if (engine.ContainsPage(page))
        (void)page->Open();
    return kHandled;
}

// The frame window's update area that no panel of its page paints, filled with the class's
// background brush; the panels paint the rest themselves, unerased, so that they do not flicker.
// The frame window without a page is filled whole. Every other window of the class erases
// nothing: a pop-up page's window larger than its panels shows what lies beneath it there, and
// the splash window's picture is start-up's to draw. 1 when something was filled.
LRESULT EraseUncoveredBackground(HWND window, HDC dc)
{
    if (dc == nullptr || !IsFrameWindow(window))
        return 0;
    const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND));
    if (brush == nullptr)
        return 0;
    RECT client {};
    GetClientRect(window, &client);
    const int saved = SaveDC(dc);
    ZQCPage* page = FindPageOfWindow(window);
    if (ZQCPageContents* contents = page != nullptr ? page->GetPageContents() : nullptr) {
        // Panels stand below the page's caption rows, as its paint places them.
        const std::int32_t caption = page->GetCaptionHeight();
        ZQCPanelList& panels = contents->GetPanels();
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
            const ZQCRect area = panel->GetRect();
            ExcludeClipRect(dc, area.m_Left, area.m_Top + caption, area.m_Right, area.m_Bottom + caption);
        }
    }
    const int filled = FillRect(dc, &client, brush);
    RestoreDC(dc, saved);
    return filled != 0 ? 1 : 0;
}

LRESULT OnWaveDone(ZQCEngine* engine, WPARAM wParam, LPARAM lParam)
{
    if (engine != nullptr && engine->Focus().GetModalObject() != nullptr)
        engine->ForwardToModalObject(ZQCMessageInfo(static_cast<std::uint16_t>(wParam), lParam));
    // One waiting mouse message is let through, so that a stream of wave-done notices does not
    // starve the mouse.
    MSG waiting;
    if (PeekMessageA(&waiting, nullptr, WM_MOUSEFIRST, kLastSweptMouseMessage, PM_REMOVE)) {
        if (waiting.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(waiting.wParam));
        else
            DispatchMessageA(&waiting);
    }
    return kHandled;
}

}

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ZQCEngine* engine = GetEngine();
    // What a message closes or removes is freed once the outermost message has been handled.
    zq::DispatchScope dispatch;
    switch (message) {
    case WM_CREATE:
        AttachWindowObjectFromCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        if (ZQCWindowHandle* object = GetWindowObject(window))
            object->OnCreate();
        return 0;
    case WM_DESTROY:
        DestroyWindowObject(window);
        return 0;
    case WM_MOVE:
        return engine != nullptr ? OnMove(*engine, window) : kHandled;
    case WM_ACTIVATE: {
        if (HIWORD(static_cast<DWORD_PTR>(wParam)) != 0)
            return kHandled;
        const int state = LOWORD(static_cast<DWORD_PTR>(wParam));
        if (engine != nullptr)
            engine->GetFrameInput().m_LastActivateState = state;
        (void)RunActivation(window, 2, state != WA_INACTIVE ? 1 : 0, lParam);
        return 0;
    }
    case WM_ACTIVATEAPP:
        (void)RunActivation(window, 0, wParam != 0 ? 1 : 0, LOWORD(static_cast<DWORD_PTR>(lParam)));
        return 0;
    case WM_NCACTIVATE:
        return RunActivation(window, 1, wParam != 0 ? 1 : 0, 0).Get();
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        (void)RunActivation(window, 3, message == WM_SETFOCUS ? 1 : 0, static_cast<LPARAM>(wParam));
        return 0;
    case WM_ENABLE:
        return engine != nullptr ? OnEnable(*engine, window, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT:
        if (ZQCPage* page = FindPageOfWindow(window)) {
            (void)page->Paint(nullptr);
        } else {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
        }
        return kHandled;
    case WM_CLOSE:
        // A window closes only with its page; without an engine no window has one, so it stays.
        return engine != nullptr ? OnClose(*engine, window) : kHandled;
    case WM_ERASEBKGND:
        return EraseUncoveredBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_GETMINMAXINFO:
        return OnGetMinMaxInfo(window, wParam, lParam);
    case WM_COMPACTING:
        if (engine != nullptr) {
            DWORD& last = engine->GetFrameInput().m_LastLowMemoryReport;
            const DWORD now = GetTickCount();
            if (now - last > kLowMemoryReportInterval) {
                ReportLowMemory();
                last = now;
            }
        }
        return 0;
    case WM_NCHITTEST:
        if (!IsFrameWindow(window)) {
            if (ZQCPage* page = FindPageOfWindow(window)) {
                const int code = page->HitTestFrame(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
                if (code != 0)
                    return code;
            }
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return engine != nullptr ? zq::frame::OnNonClientPress(*engine, window, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
    case WM_NCLBUTTONUP:
        return engine != nullptr ? OnNonClientRelease(*engine, window, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption does nothing, and its release is no page click. The one on
        // the system-menu box never comes here: its first press opened the system menu, whose loop
        // takes the second press and closes the program.
        if (engine != nullptr)
            engine->GetFrameInput().m_SwallowNextButtonUp = true;
        return kHandled;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_RBUTTONUP:
        if (engine != nullptr)
            engine->GetFrameInput().m_SwallowNextButtonUp = false;
        return kHandled;
    case WM_NCRBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        return kHandled;
    case WM_KEYDOWN:
    case WM_CHAR:
    case ZQCKeyMessage::kInterimCharacter:
        return engine != nullptr ? OnKey(*engine, window, message, wParam, lParam) : kHandled;
    case WM_KEYUP:
        return kHandled;
    case WM_SYSKEYDOWN:
        return engine != nullptr ? OnSystemKey(*engine, window, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(engine, wParam);
    case WM_SYSCOMMAND:
        return OnSystemCommand(engine, window, wParam, lParam);
    case WM_TIMER:
        // Engine timers are numbered by slot; an id past 16 bits is no slot, even where its low
        // word would name one.
        if (engine != nullptr && wParam <= 0xFFFF)
            engine->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(wParam), lParam));
        return kHandled;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return engine != nullptr ? zq::frame::OnClientMouse(*engine, window, message, wParam, lParam) : kHandled;
    case WM_RBUTTONDOWN:
        if (engine != nullptr)
            zq::frame::RecordRightPress(*engine, window, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_QUERYNEWPALETTE:
        return RealizeDefaultPalette(window, FALSE);
    case WM_PALETTECHANGED:
        return OnPaletteChanged(window, wParam);
    case MM_WOM_DONE:
        return OnWaveDone(engine, wParam, lParam);
    case WM_USER:
        // Only the engine's own scheduler is stepped; any other value is ignored.
        RunSchedulerMessage(lParam);
        return kHandled;
    case WM_USER + 1:
        return engine != nullptr ? OnUserPageOpen(*engine, lParam) : kHandled;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

ZQCWindowClass MakeProgramWindowClass(const char* name, WNDPROC procedure, ZQCWindowObjectFactory factory, int stockBrush)
{
    ZQCWindowClass descriptor;
    descriptor.m_Name = name;
    descriptor.m_Factory = factory;
    descriptor.m_WindowProc = procedure;
    descriptor.m_BackgroundStockObject = stockBrush;
    descriptor.m_IconId = zq::ids::ProgramIcon;
    descriptor.m_NoClose = false;
    descriptor.m_CursorId = IDC_ARROW;
    descriptor.m_DoubleClicks = true;
    return descriptor;
}

ZQCWindowClass MakeFrameWindowClass(WNDPROC procedure)
{
    return MakeProgramWindowClass(FrameWindowClassName, procedure, CreateMainWindowObject, WHITE_BRUSH);
}

ZQCPage* FindPageOfWindow(HWND window)
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? zq::AsPage(engine->FindOpenPageByWindow(window)) : nullptr;
}

void CenterOverFirstPage(HWND window)
{
    // Through the engine's hooks, so the About box centres the same way before the engine is up.
    HWND first = zq::GetFirstOpenPageWindow();
    RECT page {};
    RECT moved {};
    if (first == nullptr || !GetWindowRect(first, &page) || !GetWindowRect(window, &moved))
        return;
    const int width = moved.right - moved.left;
    const int height = moved.bottom - moved.top;
    const int left = page.left + ((page.right - page.left) - width) / 2;
    const int top = page.top + ((page.bottom - page.top) - height) / 2;
    MoveWindow(window, left, top, width, height, FALSE);
}

BOOL CALLBACK RemovePagesOfWindow(HWND window, LPARAM)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return TRUE;
    while (ZQCPage* page = zq::AsPage(engine->FindOpenPageByWindow(window))) {
        if (!engine->RemoveOpenPage(page))
            break;
    }
    return TRUE;
}
