// The shell's part of the program state: the registered application object, the message loop's
// record and counter, the single-instance semaphore, the start-up marks, the declared window
// classes, the window being created, the drive dialog's choice and the engine's window maker, in
// one object that start-up makes and shutdown destroys. Each part is defined and used in its own
// file; this header lists them in the order they are made (and, in reverse, destroyed).
#pragma once

#include "foundation/RunningSlot.h"

#include <memory>

namespace zq {

struct AppState;
struct DriveDialogState;
struct StartupState;
struct WindowClassState;
struct WindowCreationState;

// Destroys a part in the file that knows its type.
struct ShellStateDeleter {
    void operator()(AppState* state) const;
    void operator()(StartupState* state) const;
    void operator()(WindowClassState* state) const;
    void operator()(WindowCreationState* state) const;
    void operator()(DriveDialogState* state) const;
};

template <typename T>
using ShellPart = std::unique_ptr<T, ShellStateDeleter>;

// Each part's file makes it, fresh.
ShellPart<AppState> MakeAppState();
ShellPart<StartupState> MakeStartupState();
ShellPart<WindowClassState> MakeWindowClassState();
ShellPart<WindowCreationState> MakeWindowCreationState();
ShellPart<DriveDialogState> MakeDriveDialogState();

class ShellState {
public:
    // Makes every part in order, installs the shell's window maker in the engine floor (which runs
    // already) and becomes the running shell state; one runs at a time.
    ShellState();
    // Takes the window maker out again and destroys the parts in reverse order.
    ~ShellState();
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;

    ShellPart<AppState> app;
    // Holds the window maker the engine is given.
    ShellPart<StartupState> startup;
    // Classes outlive the windows that are made through them.
    ShellPart<WindowClassState> windowClasses;
    ShellPart<WindowCreationState> windowCreation;
    ShellPart<DriveDialogState> driveDialog;

private:
    RunningSlot<ShellState> m_Running { this };
};

// The running shell state. Using the shell while none runs is a fault of the caller and stops the
// run.
ShellState& Shell();

}
