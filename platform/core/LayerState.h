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
struct FileState;
struct MemoryState;
struct ScreenState;
struct FontState;
struct GdiState;
struct PresentationState;
struct KernelObjectState;
struct StartupState;
struct WindowTableState;
struct WindowClassState;
struct ActivationState;
struct MessageQueueState;
struct InputState;
struct CaretState;
struct CursorState;

// Destroys a part in the file that knows its type.
struct PartDeleter {
    void operator()(ClockState* state) const;
    void operator()(DialogScriptState* state) const;
    void operator()(FileSystemState* state) const;
    void operator()(HostFileState* state) const;
    void operator()(FileState* state) const;
    void operator()(MemoryState* state) const;
    void operator()(ScreenState* state) const;
    void operator()(FontState* state) const;
    void operator()(GdiState* state) const;
    void operator()(PresentationState* state) const;
    void operator()(KernelObjectState* state) const;
    void operator()(StartupState* state) const;
    void operator()(WindowTableState* state) const;
    void operator()(WindowClassState* state) const;
    void operator()(ActivationState* state) const;
    void operator()(MessageQueueState* state) const;
    void operator()(InputState* state) const;
    void operator()(CaretState* state) const;
    void operator()(CursorState* state) const;
};

template<typename T>
using Part = std::unique_ptr<T, PartDeleter>;

// Each part's file makes it, fresh.
Part<ClockState> MakeClockState();
Part<DialogScriptState> MakeDialogScriptState();
Part<FileSystemState> MakeFileSystemState();
Part<HostFileState> MakeHostFileState();
Part<FileState> MakeFileState();
Part<MemoryState> MakeMemoryState();
Part<ScreenState> MakeScreenState();
Part<FontState> MakeFontState();
Part<GdiState> MakeGdiState();
Part<PresentationState> MakePresentationState();
Part<KernelObjectState> MakeKernelObjectState();
Part<StartupState> MakeStartupState();
Part<WindowTableState> MakeWindowTableState();
Part<WindowClassState> MakeWindowClassState();
Part<ActivationState> MakeActivationState();
Part<MessageQueueState> MakeMessageQueueState();
Part<InputState> MakeInputState();
Part<CaretState> MakeCaretState();
Part<CursorState> MakeCursorState();

struct LayerState {
    Part<ClockState> clock;
    Part<DialogScriptState> dialogScript;
    Part<FileSystemState> fileSystem;
    Part<HostFileState> hostFile;
    Part<FileState> files;
    Part<MemoryState> memory;
    Part<ScreenState> screen;
    // Fonts outlive the GDI objects that point at them.
    Part<FontState> fonts;
    Part<GdiState> gdi;
    Part<PresentationState> presentation;
    Part<KernelObjectState> kernelObjects;
    Part<StartupState> startup;
    // Classes outlive the windows that point at them.
    Part<WindowClassState> windowClasses;
    Part<WindowTableState> windows;
    Part<ActivationState> activation;
    Part<MessageQueueState> messageQueue;
    Part<InputState> input;
    Part<CaretState> caret;
    Part<CursorState> cursor;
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
