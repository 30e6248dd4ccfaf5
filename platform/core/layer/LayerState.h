// The layer's whole state, one object owned by Initialise and Shutdown. Each part is defined and
// used in its own file; this header only lists the parts, in the order they are made (and, in
// reverse, destroyed), so that nothing of a run outlives it and a second run starts afresh.
#pragma once

#include <memory>

namespace plat {

class Backend;
struct ClockState;
struct DialogScriptState;
struct FileSystemState;
struct HostFileState;
struct ProfileState;
struct FileState;
struct MemoryState;
struct ScreenState;
struct FontState;
struct GdiState;
struct PresentationState;
struct ProcessState;
struct ResourceState;
struct IconState;
struct KernelObjectState;
struct StartupState;
struct WindowTableState;
struct WindowClassState;
struct ActivationState;
struct MessageQueueState;
struct InputState;
struct CaretState;
struct CursorState;
struct WaveOutState;
struct MmioState;
struct MenuState;
struct ModuleState;
struct DialogState;
struct SystemParameterState;
struct CommonDialogState;
struct PrinterState;
struct ClipboardState;
struct ShellState;
struct VideoState;

// Destroys a part in the file that knows its type.
struct StateDeleter {
    void operator()(ClockState* state) const;
    void operator()(DialogScriptState* state) const;
    void operator()(FileSystemState* state) const;
    void operator()(HostFileState* state) const;
    void operator()(ProfileState* state) const;
    void operator()(FileState* state) const;
    void operator()(MemoryState* state) const;
    void operator()(ScreenState* state) const;
    void operator()(FontState* state) const;
    void operator()(GdiState* state) const;
    void operator()(PresentationState* state) const;
    void operator()(ProcessState* state) const;
    void operator()(ResourceState* state) const;
    void operator()(IconState* state) const;
    void operator()(KernelObjectState* state) const;
    void operator()(StartupState* state) const;
    void operator()(WindowTableState* state) const;
    void operator()(WindowClassState* state) const;
    void operator()(ActivationState* state) const;
    void operator()(MessageQueueState* state) const;
    void operator()(InputState* state) const;
    void operator()(CaretState* state) const;
    void operator()(CursorState* state) const;
    void operator()(WaveOutState* state) const;
    void operator()(MmioState* state) const;
    void operator()(MenuState* state) const;
    void operator()(ModuleState* state) const;
    void operator()(DialogState* state) const;
    void operator()(SystemParameterState* state) const;
    void operator()(CommonDialogState* state) const;
    void operator()(PrinterState* state) const;
    void operator()(ClipboardState* state) const;
    void operator()(ShellState* state) const;
    void operator()(VideoState* state) const;
};

template<typename T>
using StatePtr = std::unique_ptr<T, StateDeleter>;

// Each part's file makes it, fresh.
StatePtr<ClockState> MakeClockState();
StatePtr<DialogScriptState> MakeDialogScriptState();
StatePtr<FileSystemState> MakeFileSystemState();
StatePtr<HostFileState> MakeHostFileState();
StatePtr<ProfileState> MakeProfileState();
StatePtr<FileState> MakeFileState();
StatePtr<MemoryState> MakeMemoryState();
StatePtr<ScreenState> MakeScreenState();
StatePtr<FontState> MakeFontState();
StatePtr<GdiState> MakeGdiState();
StatePtr<PresentationState> MakePresentationState();
StatePtr<ProcessState> MakeProcessState();
StatePtr<ResourceState> MakeResourceState();
StatePtr<IconState> MakeIconState();
StatePtr<KernelObjectState> MakeKernelObjectState();
StatePtr<StartupState> MakeStartupState();
StatePtr<WindowTableState> MakeWindowTableState();
StatePtr<WindowClassState> MakeWindowClassState();
StatePtr<ActivationState> MakeActivationState();
StatePtr<MessageQueueState> MakeMessageQueueState();
StatePtr<InputState> MakeInputState();
StatePtr<CaretState> MakeCaretState();
StatePtr<CursorState> MakeCursorState();
StatePtr<WaveOutState> MakeWaveOutState();
StatePtr<MmioState> MakeMmioState();
StatePtr<MenuState> MakeMenuState();
StatePtr<ModuleState> MakeModuleState();
StatePtr<DialogState> MakeDialogState();
StatePtr<SystemParameterState> MakeSystemParameterState();
StatePtr<CommonDialogState> MakeCommonDialogState();
StatePtr<PrinterState> MakePrinterState();
StatePtr<ClipboardState> MakeClipboardState();
StatePtr<ShellState> MakeShellState();
StatePtr<VideoState> MakeVideoState();

struct LayerState {
    StatePtr<ClockState> clock;
    StatePtr<DialogScriptState> dialogScript;
    StatePtr<FileSystemState> fileSystem;
    StatePtr<HostFileState> hostFile;
    // The settings files read in the run, kept while they stay as they were read.
    StatePtr<ProfileState> profiles;
    StatePtr<FileState> files;
    StatePtr<MemoryState> memory;
    StatePtr<ScreenState> screen;
    // Fonts outlive the GDI objects that point at them.
    StatePtr<FontState> fonts;
    StatePtr<GdiState> gdi;
    StatePtr<PresentationState> presentation;
    // What the program set of its process for the run: its module name, command line, lock folder
    // and exit hook.
    StatePtr<ProcessState> process;
    // The resource table the program instance serves, and the program icons and cursors loaded
    // from it; both outlive the window classes and cursors that hold their handles.
    StatePtr<ResourceState> resources;
    StatePtr<IconState> icons;
    StatePtr<KernelObjectState> kernelObjects;
    StatePtr<StartupState> startup;
    // Classes outlive the windows that point at them.
    StatePtr<WindowClassState> windowClasses;
    StatePtr<WindowTableState> windows;
    StatePtr<ActivationState> activation;
    StatePtr<MessageQueueState> messageQueue;
    StatePtr<InputState> input;
    StatePtr<CaretState> caret;
    StatePtr<CursorState> cursor;
    StatePtr<WaveOutState> waveOut;
    StatePtr<MmioState> mmio;
    StatePtr<MenuState> menus;
    // Libraries stay loaded until the run ends.
    StatePtr<ModuleState> modules;
    StatePtr<DialogState> dialogs;
    StatePtr<SystemParameterState> systemParameters;
    StatePtr<CommonDialogState> commonDialogs;
    StatePtr<PrinterState> printer;
    // The clipboard's memory blocks and palette go before the memory and GDI parts.
    StatePtr<ClipboardState> clipboard;
    // File handlers and the programs a run has launched.
    StatePtr<ShellState> shell;
    // Video devices hold wave devices and windows of their own.
    StatePtr<VideoState> video;
    std::unique_ptr<Backend> backend;

    LayerState();
    ~LayerState();
    LayerState(const LayerState&) = delete;
    LayerState& operator=(const LayerState&) = delete;
};

// The running layer's state. Using the layer outside Initialise/Shutdown is a fault of the caller
// and stops the run.
LayerState& Layer();

}
