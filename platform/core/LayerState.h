// The layer's whole state, one object owned by Initialise and Shutdown. Each part is defined and
// used in its own file; this header only lists the parts, in the order they are made (and, in
// reverse, destroyed), so that nothing of a run outlives it and a second run starts afresh.
#pragma once

#include <memory>

namespace plat {

class Backend;
struct ClockState;
struct DialogScriptState;
struct WindowTableState;
struct WindowClassState;
struct ActivationState;
struct MessageQueueState;
struct InputState;

// Destroys a part in the file that knows its type.
struct PartDeleter {
    void operator()(ClockState* state) const;
    void operator()(DialogScriptState* state) const;
    void operator()(WindowTableState* state) const;
    void operator()(WindowClassState* state) const;
    void operator()(ActivationState* state) const;
    void operator()(MessageQueueState* state) const;
    void operator()(InputState* state) const;
};

template<typename T>
using Part = std::unique_ptr<T, PartDeleter>;

// Each part's file makes it, fresh.
Part<ClockState> MakeClockState();
Part<DialogScriptState> MakeDialogScriptState();
Part<WindowTableState> MakeWindowTableState();
Part<WindowClassState> MakeWindowClassState();
Part<ActivationState> MakeActivationState();
Part<MessageQueueState> MakeMessageQueueState();
Part<InputState> MakeInputState();

struct LayerState {
    Part<ClockState> clock;
    Part<DialogScriptState> dialogScript;
    // Classes outlive the windows that point at them.
    Part<WindowClassState> windowClasses;
    Part<WindowTableState> windows;
    Part<ActivationState> activation;
    Part<MessageQueueState> messageQueue;
    Part<InputState> input;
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
