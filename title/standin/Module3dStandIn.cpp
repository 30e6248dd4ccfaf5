// The 3D environment module's stand-in: a shared library with every entry the program resolves. It
// draws small environments of its own making full screen through the layer's table (a window over
// everything, with a few objects that carry ids), reports the object under the pointer, a click,
// the help key (F1) and the end key (Escape), shows the information screens the program asks for
// with their close rectangle, and writes a screen grab on F12 into the folder the program named.
// A test's script, kept by the layer, can choose the answer of its start and its reports.
#include "platform/win32/ModuleLayer.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kWindowClass = "ZQ3DEnvironment";
// The pause each report takes, so that a run of the program's loop keeps a steady pace.
constexpr DWORD kFrameMs = 20;
// Environments 1 to kEnvironmentCount exist.
constexpr std::int32_t kEnvironmentCount = 3;
// The frame a highlighted object is drawn with.
constexpr int kHighlightWidth = 4;
// The room kept for a name the program hands over (an information screen, the grab folder): the
// module keeps plain buffers, so that it needs no C++ runtime of its own.
constexpr std::size_t kNameBytes = 1024;

// An object of an environment: its id and its place on a 640 x 480 view, scaled to the screen.
struct SceneObject {
    std::int32_t id;
    RECT place;
    COLORREF colour;
};
constexpr SceneObject kObjects[] = {
    { 10, { 60, 260, 180, 400 }, RGB(40, 160, 40) },   // a fern
    { 11, { 180, 300, 240, 400 }, RGB(80, 200, 80) },  // its frond
    { 20, { 300, 320, 420, 400 }, RGB(128, 128, 128) }, // a rock
    { 30, { 480, 120, 580, 400 }, RGB(120, 72, 24) },   // a tree
};
constexpr COLORREF kSkies[kEnvironmentCount] = { RGB(96, 160, 224), RGB(224, 160, 96), RGB(64, 64, 128) };
constexpr COLORREF kGround = RGB(96, 80, 40);
constexpr COLORREF kHighlight = RGB(255, 255, 0);
constexpr COLORREF kInfoBackground = RGB(0, 0, 128);
constexpr COLORREF kCloseBox = RGB(255, 0, 0);

// What the module keeps between the program's calls; it lives as long as the library is loaded.
struct Module {
    const ZQModuleLayer* layer = nullptr;
    bool classRegistered = false;
    HWND window = nullptr;
    std::int32_t environment = 0;
    int width = 640;
    int height = 480;
    char grabFolder[kNameBytes] {};
    int pointerX = -1;
    int pointerY = -1;
    bool highlight = false;
    bool clickPending = false;
    bool helpPending = false;
    bool endPending = false;
    bool infoShown = false;
    char infoName[kNameBytes] {};
    RECT closeRect {};
};
Module s_Module;

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...)
{
    if (s_Module.layer == nullptr || s_Module.layer->NoteCall == nullptr)
        return;
    char line[600];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    s_Module.layer->NoteCall(line);
}

RECT ScaledPlace(const RECT& place)
{
    return { place.left * s_Module.width / 640, place.top * s_Module.height / 480, place.right * s_Module.width / 640,
        place.bottom * s_Module.height / 480 };
}

bool Inside(const RECT& rc, int x, int y) { return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom; }

// The id of the topmost object under the pointer; -1 for none or while an information screen shows.
std::int32_t ObjectUnderPointer()
{
    if (s_Module.infoShown)
        return -1;
    for (int i = static_cast<int>(sizeof kObjects / sizeof kObjects[0]) - 1; i >= 0; --i)
        if (Inside(ScaledPlace(kObjects[i].place), s_Module.pointerX, s_Module.pointerY))
            return kObjects[i].id;
    return -1;
}

void Redraw()
{
    if (s_Module.window != nullptr)
        s_Module.layer->InvalidateRect(s_Module.window, nullptr, FALSE);
}

void Fill(HDC hdc, const RECT& rc, COLORREF colour)
{
    HBRUSH brush = s_Module.layer->CreateSolidBrush(colour);
    s_Module.layer->FillRect(hdc, &rc, brush);
    s_Module.layer->DeleteObject(brush);
}

void Frame(HDC hdc, const RECT& rc, int width, COLORREF colour)
{
    Fill(hdc, { rc.left, rc.top, rc.right, rc.top + width }, colour);
    Fill(hdc, { rc.left, rc.bottom - width, rc.right, rc.bottom }, colour);
    Fill(hdc, { rc.left, rc.top, rc.left + width, rc.bottom }, colour);
    Fill(hdc, { rc.right - width, rc.top, rc.right, rc.bottom }, colour);
}

void Paint(HDC hdc)
{
    const RECT all { 0, 0, s_Module.width, s_Module.height };
    if (s_Module.infoShown) {
        Fill(hdc, all, kInfoBackground);
        Fill(hdc, s_Module.closeRect, kCloseBox);
        s_Module.layer->SetBkMode(hdc, TRANSPARENT);
        s_Module.layer->SetTextColor(hdc, RGB(255, 255, 255));
        s_Module.layer->TextOutA(hdc, 40, 40, s_Module.infoName, static_cast<int>(std::strlen(s_Module.infoName)));
        return;
    }
    const int horizon = s_Module.height * 5 / 8;
    Fill(hdc, { 0, 0, s_Module.width, horizon }, kSkies[(s_Module.environment - 1) % kEnvironmentCount]);
    Fill(hdc, { 0, horizon, s_Module.width, s_Module.height }, kGround);
    const std::int32_t under = ObjectUnderPointer();
    for (const SceneObject& object : kObjects) {
        const RECT place = ScaledPlace(object.place);
        Fill(hdc, place, object.colour);
        if (s_Module.highlight && object.id == under)
            Frame(hdc, place, kHighlightWidth, kHighlight);
    }
}

void SaveGrab()
{
    const BOOL saved = s_Module.grabFolder[0] != '\0' && s_Module.layer->SaveScreenGrab(s_Module.grabFolder);
    Note("grab %s", saved ? "saved" : "failed");
}

LRESULT EnvironmentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC hdc = s_Module.layer->BeginPaint(hwnd, &paint);
        if (hdc != nullptr)
            Paint(hdc);
        s_Module.layer->EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE: {
        const std::int32_t before = ObjectUnderPointer();
        s_Module.pointerX = GET_X_LPARAM(lParam);
        s_Module.pointerY = GET_Y_LPARAM(lParam);
        if (ObjectUnderPointer() != before)
            Redraw();
        return 0;
    }
    case WM_LBUTTONDOWN:
        s_Module.pointerX = GET_X_LPARAM(lParam);
        s_Module.pointerY = GET_Y_LPARAM(lParam);
        if (s_Module.infoShown) {
            if (Inside(s_Module.closeRect, s_Module.pointerX, s_Module.pointerY)) {
                s_Module.infoShown = false;
                Note("info closed");
                Redraw();
            }
        } else {
            s_Module.clickPending = true;
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_ESCAPE))
            s_Module.endPending = true;
        else if (wParam == static_cast<WPARAM>(VK_F1))
            s_Module.helpPending = true;
        else if (wParam == static_cast<WPARAM>(VK_F12))
            SaveGrab();
        return 0;
    case WM_DESTROY:
        // A view closed from outside (Alt+F4 reaches it while it has the focus) ends the walk:
        // the next report finds no view and says so.
        if (hwnd == s_Module.window)
            s_Module.window = nullptr;
        return 0;
    default:
        return s_Module.layer->DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void CloseWindow()
{
    if (s_Module.window == nullptr)
        return;
    HWND window = s_Module.window;
    s_Module.window = nullptr;
    s_Module.layer->ReleaseCapture();
    s_Module.layer->DestroyWindow(window);
}

}

#define VEXA_EXPORT extern "C" __attribute__((visibility("default")))

VEXA_EXPORT void ZQ_AttachLayer(const ZQModuleLayer* layer)
{
    if (layer != nullptr && layer->version >= kModuleLayerVersion)
        s_Module.layer = layer;
}

VEXA_EXPORT int VEXA_Initialise(void*)
{
    if (s_Module.layer == nullptr)
        return 1;
    int result = 0;
    if (!s_Module.layer->TakeScriptedStart(&result))
        result = 0;
    Note("VEXA_Initialise %d", result);
    if (result != 0 && result != 2)
        return result;
    if (!s_Module.classRegistered) {
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = EnvironmentProc;
        windowClass.lpszClassName = kWindowClass;
        s_Module.classRegistered = s_Module.layer->RegisterClassA(&windowClass) != 0;
    }
    return s_Module.classRegistered ? result : 1;
}

VEXA_EXPORT void VEXA_Close()
{
    Note("VEXA_Close");
    if (s_Module.layer == nullptr)
        return;
    CloseWindow();
    if (s_Module.classRegistered)
        s_Module.layer->UnregisterClassA(kWindowClass, nullptr);
    s_Module.classRegistered = false;
}

VEXA_EXPORT void VEXA_SelectFullScreenMode(std::int32_t right, std::int32_t bottom)
{
    Note("VEXA_SelectFullScreenMode %d %d", right, bottom);
    if (s_Module.layer == nullptr)
        return;
    // The size asked for is the display mode a full-screen environment switches to, which shows it
    // over the whole display; here the view is scaled to the screen instead, so that nothing of the
    // program's windows beneath stays in sight around it.
    s_Module.width = s_Module.layer->GetSystemMetrics(SM_CXSCREEN);
    s_Module.height = s_Module.layer->GetSystemMetrics(SM_CYSCREEN);
}

VEXA_EXPORT void VEXA_SelectWindowedMode() { Note("VEXA_SelectWindowedMode"); }

VEXA_EXPORT void VEXA_EnableDevelopmentMode() { Note("VEXA_EnableDevelopmentMode"); }

VEXA_EXPORT int VEXA_LoadEnvironment(std::int32_t environment, const char* dataFolder)
{
    Note("VEXA_LoadEnvironment %d %s", environment, dataFolder != nullptr ? dataFolder : "");
    if (s_Module.layer == nullptr || !s_Module.classRegistered || environment < 1 || environment > kEnvironmentCount)
        return 0;
    CloseWindow();
    s_Module.environment = environment;
    s_Module.pointerX = s_Module.pointerY = -1;
    s_Module.highlight = s_Module.clickPending = s_Module.helpPending = s_Module.endPending = s_Module.infoShown = false;
    s_Module.window = s_Module.layer->CreateWindowExA(WS_EX_TOPMOST, kWindowClass, "3D", WS_POPUP | WS_VISIBLE, 0, 0,
        s_Module.width, s_Module.height, nullptr, nullptr, nullptr, nullptr);
    if (s_Module.window == nullptr)
        return 0;
    s_Module.layer->SetCapture(s_Module.window);
    s_Module.layer->SetFocus(s_Module.window);
    s_Module.layer->UpdateWindow(s_Module.window);
    return 1;
}

VEXA_EXPORT std::int32_t VEXA_ProcessEnvironment(std::int32_t* first, std::int32_t* objectId)
{
    if (first != nullptr)
        *first = 0;
    if (objectId != nullptr)
        *objectId = -1;
    if (s_Module.layer == nullptr || s_Module.window == nullptr)
        return 1;
    s_Module.layer->Sleep(kFrameMs);
    // The environment takes every key and click while it runs, also after a window of the program
    // took the focus or the mouse (a page that closed, say).
    if (s_Module.layer->GetFocus() != s_Module.window)
        s_Module.layer->SetFocus(s_Module.window);
    if (s_Module.layer->GetCapture() != s_Module.window)
        s_Module.layer->SetCapture(s_Module.window);
    std::int32_t code = 0;
    std::int32_t id = -1;
    if (!s_Module.layer->TakeScriptedReport(&code, &id)) {
        id = ObjectUnderPointer();
        if (s_Module.endPending)
            code = 1;
        else if (s_Module.helpPending)
            code = 4;
        else if (s_Module.clickPending)
            code = 2;
        s_Module.endPending = s_Module.helpPending = s_Module.clickPending = false;
    }
    if (objectId != nullptr)
        *objectId = id;
    return code;
}

VEXA_EXPORT void VEXA_UnloadEnvironment()
{
    Note("VEXA_UnloadEnvironment");
    if (s_Module.layer != nullptr)
        CloseWindow();
    s_Module.environment = 0;
}

// Only a change of the cursor is noted and redrawn: the program says it at every report.
VEXA_EXPORT void VEXA_HighlightCursor()
{
    if (s_Module.highlight)
        return;
    Note("VEXA_HighlightCursor");
    s_Module.highlight = true;
    Redraw();
}

VEXA_EXPORT void VEXA_NormalCursor()
{
    if (!s_Module.highlight)
        return;
    Note("VEXA_NormalCursor");
    s_Module.highlight = false;
    Redraw();
}

VEXA_EXPORT void VEXA_SetCloseRect(RECT closeRect)
{
    Note("VEXA_SetCloseRect %d %d %d %d", closeRect.left, closeRect.top, closeRect.right, closeRect.bottom);
    s_Module.closeRect = closeRect;
}

VEXA_EXPORT void VEXA_LoadInfoScreen(const char* name)
{
    Note("VEXA_LoadInfoScreen %s", name != nullptr ? name : "");
    std::snprintf(s_Module.infoName, sizeof s_Module.infoName, "%s", name != nullptr ? name : "");
    s_Module.infoShown = true;
    Redraw();
}

VEXA_EXPORT void VEXA_SetScreenGrabPath(const char* folder)
{
    Note("VEXA_SetScreenGrabPath %s", folder != nullptr ? folder : "");
    std::snprintf(s_Module.grabFolder, sizeof s_Module.grabFolder, "%s", folder != nullptr ? folder : "");
}

VEXA_EXPORT void VEXA_SetMouseHotspot(std::int32_t x, std::int32_t y) { Note("VEXA_SetMouseHotspot %d %d", x, y); }

VEXA_EXPORT void VEXA_InitialiseTracker() { Note("VEXA_InitialiseTracker"); }

VEXA_EXPORT void VEXA_SelectVexaView() { Note("VEXA_SelectVexaView"); }
