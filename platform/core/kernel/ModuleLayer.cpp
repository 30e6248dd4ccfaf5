// The table the layer hands the program's own libraries, the screen grabs written through it, a
// test's script of the 3D module, and the built-in DirectDraw module of the DirectX 7 test.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/ModuleState.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/DeviceScripts.h"
#include "platform/win32/Files.h"
#include "platform/win32/Multimedia.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace plat {
namespace {

// The most grabs one folder takes; beyond it a grab fails rather than search for ever.
constexpr int kMostScreenGrabs = 10000;

// Takes the lowest number whose name is free, so an existing grab is never picked: with
// grab0000.png and grab0002.png present, the next is grab0001.png.
BOOL SaveScreenGrab(LPCSTR folder)
{
    if (folder == nullptr || *folder == '\0')
        return FALSE;
    std::string base = folder;
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(folder, nullptr)) {
        Log("SaveScreenGrab: the folder %s cannot be made", folder);
        return FALSE;
    }
    for (int number = 0; number < kMostScreenGrabs; ++number) {
        // The widest name, "grab9999.png", needs 13 bytes with its terminator; raising the limit
        // past 10000 lengthens it.
        char name[32];
        std::snprintf(name, sizeof name, "grab%04d.png", number);
        const std::string path = base + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        // The search above used the program's drive path; the PNG writer takes the host path it
        // maps to.
        const std::optional<std::string> host = ResolvePath(path, ResolveFor::Create);
        if (!host) {
            Log("SaveScreenGrab: %s is not a place a file can be written", path.c_str());
            return FALSE;
        }
        // The first free name decides the outcome: a failed write returns FALSE and no further
        // number is tried.
        return WriteScreenPng(host->c_str()) ? TRUE : FALSE;
    }
    Log("SaveScreenGrab: %s holds %d grabs already", folder, kMostScreenGrabs);
    return FALSE;
}

// Hands out the scripted result once; later calls return FALSE until Script3DModuleStart sets
// another. A null result pointer returns FALSE without using up the script.
BOOL TakeScriptedStart(int* result)
{
    ModuleState& modules = Modules();
    if (!modules.scriptedStart || result == nullptr)
        return FALSE;
    *result = *modules.scriptedStart;
    modules.scriptedStart.reset();
    return TRUE;
}

// Once scripting is on, this returns TRUE on every call. With two reports scripted, calls one and
// two get those, and the third and later get code 1 and object -1. A report is used up even when
// both pointers are null.
BOOL TakeScriptedReport(std::int32_t* code, std::int32_t* objectId)
{
    ModuleState& modules = Modules();
    if (!modules.reportsScripted)
        return FALSE;
    Module3DReport report { 1, -1 };
    if (modules.nextReport < modules.scriptedReports.size())
        report = modules.scriptedReports[modules.nextReport++];
    if (code != nullptr)
        *code = report.code;
    if (objectId != nullptr)
        *objectId = report.objectId;
    return TRUE;
}

void NoteCall(LPCSTR line)
{
    // A module that talks without end must not fill the memory: the oldest notes go first.
    constexpr std::size_t kMostNotes = 4096;
    std::vector<std::string>& calls = Modules().calls;
    // Dropping one note before adding one holds the list at 4096. A null line is kept as an empty
    // note, so the count of calls stays right.
    if (calls.size() >= kMostNotes)
        calls.erase(calls.begin());
    calls.emplace_back(line != nullptr ? line : "");
}

// The display object of the DirectX test: it only counts its references.
ULONG AddDisplayReference(IDirectDraw7*) { return static_cast<ULONG>(++Modules().directDrawObjects); }
// The count stops at zero, so an extra release cannot make it negative. Reaching zero destroys
// nothing, as the object is static.
ULONG ReleaseDisplayObject(IDirectDraw7*)
{
    int& held = Modules().directDrawObjects;
    if (held > 0)
        --held;
    return static_cast<ULONG>(held);
}
// Success adds a reference that the caller must release; an unknown interface nulls the output and
// leaves the count alone.
HRESULT QueryDisplayObject(IDirectDraw7* self, REFIID iid, void** object)
{
    if (object == nullptr)
        return DDERR_GENERIC;
    if (!(iid == IID_IDirectDraw7)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddDisplayReference(self);
    *object = self;
    return DD_OK;
}

// The initialiser is positional, so the order here must follow the members of IDirectDraw7Vtbl.
constexpr IDirectDraw7Vtbl kDisplayObjectCalls { QueryDisplayObject, AddDisplayReference, ReleaseDisplayObject };
// Never written: every object handed out is this one, and its count lives in the layer's state.
const IDirectDraw7 s_DisplayObject { &kDisplayObjectCalls };
// Only the address matters: it serves as the module handle, and the value is not read.
const char s_DirectDrawModule = 0;

// The output is nulled before the checks that can fail, so a failed call leaves no stale pointer.
// The scripted failure is tested before the interface id and therefore wins over E_NOINTERFACE.
HRESULT DirectDrawCreateEx(const GUID*, void** object, REFIID iid, void*)
{
    if (object == nullptr)
        return DDERR_GENERIC;
    *object = nullptr;
    if (!Modules().directDrawCreates)
        return DDERR_GENERIC;
    if (!(iid == IID_IDirectDraw7))
        return E_NOINTERFACE;
    auto* display = const_cast<IDirectDraw7*>(&s_DisplayObject);
    AddDisplayReference(display);
    *object = display;
    return DD_OK;
}

}

// Runs inside ModuleState's constructor, before the layer can point at that state, so it may take
// addresses but must not call Modules(). Value-initialising the table leaves any entry not set
// here null.
ZQModuleLayer MakeModuleLayer()
{
    ZQModuleLayer layer {};
    layer.version = kModuleLayerVersion;
    layer.RegisterClassA = &::RegisterClassA;
    layer.UnregisterClassA = &::UnregisterClassA;
    layer.CreateWindowExA = &::CreateWindowExA;
    layer.DestroyWindow = &::DestroyWindow;
    layer.DefWindowProcA = &::DefWindowProcA;
    layer.InvalidateRect = &::InvalidateRect;
    layer.UpdateWindow = &::UpdateWindow;
    layer.BeginPaint = &::BeginPaint;
    layer.EndPaint = &::EndPaint;
    layer.SetCapture = &::SetCapture;
    layer.ReleaseCapture = &::ReleaseCapture;
    layer.SetFocus = &::SetFocus;
    layer.GetFocus = &::GetFocus;
    layer.GetCapture = &::GetCapture;
    layer.GetSystemMetrics = &::GetSystemMetrics;
    layer.CreateSolidBrush = &::CreateSolidBrush;
    layer.DeleteObject = &::DeleteObject;
    layer.FillRect = &::FillRect;
    layer.SetBkMode = &::SetBkMode;
    layer.SetTextColor = &::SetTextColor;
    layer.TextOutA = &::TextOutA;
    layer.Sleep = &::Sleep;
    layer.SaveScreenGrab = &SaveScreenGrab;
    layer.TakeScriptedStart = &TakeScriptedStart;
    layer.TakeScriptedReport = &TakeScriptedReport;
    layer.NoteCall = &NoteCall;
    return layer;
}

HMODULE DirectDrawModule() { return reinterpret_cast<HMODULE>(const_cast<char*>(&s_DirectDrawModule)); }

// The name must not be null, as strcmp reads it; GetProcAddress filters out null and ordinal names
// first. The match is case-sensitive.
FARPROC DirectDrawModuleProc(LPCSTR name)
{
    if (std::strcmp(name, "DirectDrawCreateEx") == 0)
        return reinterpret_cast<FARPROC>(&DirectDrawCreateEx);
    return nullptr;
}

// Sets both flags each time, so a new probe fully replaces the last one. The count of held
// references is not reset.
void ScriptDirectDrawProbe(DirectDrawProbe probe)
{
    Modules().directDrawLoads = probe != DirectDrawProbe::NoLibrary;
    Modules().directDrawCreates = probe != DirectDrawProbe::CreateFails;
}

// Counts references, not distinct objects; zero means that creates and queries have been matched
// by releases.
int DirectDrawObjectsHeld() { return Modules().directDrawObjects; }

void Script3DModuleStart(int result) { Modules().scriptedStart = result; }

// An empty list still turns scripting on, and every report is then the fallback. A new script
// restarts from its first report.
void Script3DModuleReports(std::vector<Module3DReport> reports)
{
    ModuleState& modules = Modules();
    modules.reportsScripted = true;
    modules.scriptedReports = std::move(reports);
    modules.nextReport = 0;
}

// The swap empties the kept list, so each note is returned once.
std::vector<std::string> Take3DModuleCalls()
{
    std::vector<std::string> calls;
    calls.swap(Modules().calls);
    return calls;
}

}
