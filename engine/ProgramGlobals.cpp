// Program-wide values kept beside the engine.
#include "engine/ProgramGlobals.h"

namespace {
// Plain storage behind the setters and getters below: each handle is null until set, and nothing
// here creates, closes or checks one.
HINSTANCE g_Instance = nullptr;
HWND g_MainWindow = nullptr;
HWND g_SplashWindow = nullptr;
}

void SetInstanceHandle(HINSTANCE instance) { g_Instance = instance; }
HINSTANCE GetInstanceHandle() { return g_Instance; }
void SetMainWindow(HWND window) { g_MainWindow = window; }
HWND GetMainWindow() { return g_MainWindow; }
void SetSplashWindow(HWND window) { g_SplashWindow = window; }
HWND GetSplashWindow() { return g_SplashWindow; }
