// What the layer hands a library of the program's own as it loads: a library that exports
// ZQ_AttachLayer is called with this table before LoadLibraryA returns, and draws, takes input and
// writes its files through it, never through the host directly. The 3D module uses it; tests script
// the module's answers and reports and read back the calls it made through the same table.
#pragma once

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"
#include "platform/win32/User.h"

#include <cstdint>

// The entry a library exports to be handed the table: void ZQ_AttachLayer(const ZQModuleLayer*).
inline constexpr const char* kModuleLayerEntry = "ZQ_AttachLayer";
inline constexpr std::uint32_t kModuleLayerVersion = 1;

struct ZQModuleLayer {
    std::uint32_t version;
    // Windows and painting.
    ATOM (*RegisterClassA)(const WNDCLASSA* wc);
    BOOL (*UnregisterClassA)(LPCSTR className, HINSTANCE instance);
    HWND (*CreateWindowExA)(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
        int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
    BOOL (*DestroyWindow)(HWND hwnd);
    LRESULT (*DefWindowProcA)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL (*InvalidateRect)(HWND hwnd, const RECT* rect, BOOL erase);
    BOOL (*UpdateWindow)(HWND hwnd);
    HDC (*BeginPaint)(HWND hwnd, PAINTSTRUCT* paint);
    BOOL (*EndPaint)(HWND hwnd, const PAINTSTRUCT* paint);
    HWND (*SetCapture)(HWND hwnd);
    BOOL (*ReleaseCapture)();
    HWND (*SetFocus)(HWND hwnd);
    HWND (*GetFocus)();
    HWND (*GetCapture)();
    int (*GetSystemMetrics)(int index);
    HBRUSH (*CreateSolidBrush)(COLORREF colour);
    BOOL (*DeleteObject)(HGDIOBJ object);
    int (*FillRect)(HDC hdc, const RECT* rc, HBRUSH brush);
    int (*SetBkMode)(HDC hdc, int mode);
    COLORREF (*SetTextColor)(HDC hdc, COLORREF colour);
    BOOL (*TextOutA)(HDC hdc, int x, int y, LPCSTR text, int count);
    // Time: the program's clock, and a pause on it.
    void (*Sleep)(DWORD milliseconds);
    // Writes the screen as a picture into the folder (a program path), made when missing, under
    // the first free name "grabNNNN.png"; FALSE when the folder or the file cannot be written.
    BOOL (*SaveScreenGrab)(LPCSTR folder);
    // A test's script of the 3D module: TRUE with the answer its start is to give, once; FALSE
    // when none is scripted.
    BOOL (*TakeScriptedStart)(int* result);
    // TRUE with the next scripted report (an event code and an object id) while a test has scripted
    // reports, an end report (code 1, id -1) once they have run out; FALSE when no test scripted
    // any, and the module reports what its own environment saw.
    BOOL (*TakeScriptedReport)(std::int32_t* code, std::int32_t* objectId);
    // Notes one call the module received, as a line a test reads back (Take3DModuleCalls).
    void (*NoteCall)(LPCSTR line);
};

namespace plat {

// One report of the 3D module, as TakeScriptedReport hands it over: an event code and an object id.
struct Module3DReport {
    std::int32_t code;
    std::int32_t objectId;
};

}
