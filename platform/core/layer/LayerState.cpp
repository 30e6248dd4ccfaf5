// Construction of the layer's state in part order.
#include "platform/core/layer/LayerState.h"

#include "platform/core/layer/Backend.h"

namespace plat {

// Builds a run's state by calling each part's Make function, and tears it down again. Members are
// initialised in the order the header declares them, whatever the order of this list, so a new
// part's place is decided there. If a maker throws, the parts already made are destroyed in
// reverse; backend starts out null.
LayerState::LayerState()
    : clock(MakeClockState())
    , dialogScript(MakeDialogScriptState())
    , fileSystem(MakeFileSystemState())
    , hostFile(MakeHostFileState())
    , profiles(MakeProfileState())
    , files(MakeFileState())
    , memory(MakeMemoryState())
    , screen(MakeScreenState())
    , fonts(MakeFontState())
    , gdi(MakeGdiState())
    , presentation(MakePresentationState())
    , process(MakeProcessState())
    , resources(MakeResourceState())
    , icons(MakeIconState())
    , kernelObjects(MakeKernelObjectState())
    , startup(MakeStartupState())
    , windowClasses(MakeWindowClassState())
    , windows(MakeWindowTableState())
    , activation(MakeActivationState())
    , messageQueue(MakeMessageQueueState())
    , input(MakeInputState())
    , caret(MakeCaretState())
    , cursor(MakeCursorState())
    , waveOut(MakeWaveOutState())
    , mmio(MakeMmioState())
    , menus(MakeMenuState())
    , modules(MakeModuleState())
    , dialogs(MakeDialogState())
    , systemParameters(MakeSystemParameterState())
    , commonDialogs(MakeCommonDialogState())
    , printer(MakePrinterState())
    , clipboard(MakeClipboardState())
    , shell(MakeShellState())
    , video(MakeVideoState())
{
}

// Once the body is done the members go in reverse order, from video back to clock.
LayerState::~LayerState()
{
    // The back end goes first: it may still call into the parts while it closes.
    backend.reset();
}

}
