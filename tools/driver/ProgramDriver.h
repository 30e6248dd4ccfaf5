// The headless program driver: runs the real torvo binary as a child process, from its entry to
// its exit, in a scratch program folder (drive C:), on the headless back end and the virtual
// clock, and steers it through the driver channel (platform/backend/headless/HeadlessDriver.h):
// input, running the loop, the screen, box answers, the window list, posted messages, the exit.
// A child that crashes or hangs fails the call with its standard error instead of hanging.
// Free of any test framework, so benchmarks use it too.
#pragma once

#include "tools/driver/IndexedPng.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace zq::driver {

struct DriverWindow {
    std::uintptr_t hwnd = 0;
    // 0 for a top-level window.
    std::uintptr_t parent = 0;
    std::string className;
    std::string caption;
    bool visible = false;
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct DriverBox {
    unsigned type = 0;
    int answer = 0;
    std::string caption;
    std::string text;
};

struct DriverDialog {
    // "#3011" for a template by id, or the template's name.
    std::string name;
    std::string caption;
    std::int64_t result = 0;
    // True when the program's script answered it (the test's queued actions, or nobody's).
    bool scripted = false;
};

struct DriverPixel {
    int index = 0;
    int red = 0, green = 0, blue = 0;
};

// What the program handed to one wave device: its format, the buffers and bytes written (as
// written, before any decoding) with the FNV-1a hash of those bytes in order (WaveBytesHash), and
// the buffers played to their end.
struct DriverSound {
    std::uintptr_t device = 0;
    int formatTag = 0, channels = 0, rate = 0, bits = 0;
    std::uint32_t buffersWritten = 0;
    std::uint64_t bytesWritten = 0;
    std::uint32_t buffersPlayed = 0;
    std::uint64_t hash = 0;
    bool open = false;
};

// The hash a device record gives for these bytes written in order.
std::uint64_t WaveBytesHash(const std::uint8_t* bytes, std::size_t count, std::uint64_t hash = 0xCBF29CE484222325ull);

enum class MouseButton { Left, Right, Middle };

// The driver speaks in page coordinates: the screen's point (PageLeft, PageTop) is the page's
// (0, 0). The layer's screen is larger than the title's page by the frame window's 3-pixel frame
// on each side and its caption above, and the frame window is centred on it, so a point of the
// page lies at the same page coordinates whatever the screen's size; negative coordinates and
// those past the page reach the frame and caption.
constexpr int PageLeft = 3;
constexpr int PageTop = 22;

// The build's torvo binary, or "" when the build did not say.
std::string DefaultTorvoBinary();

// This process's environment for a program run that must not reach a display or a forced back
// end, with its lock folder ($XDG_RUNTIME_DIR) in lockFolder.
std::vector<std::string> ProgramEnvironment(const std::string& lockFolder);

class ProgramDriver {
public:
    // The program folder's files and the folders beside it; shared by the drivers of one folder.
    struct Scratch;

    // A fresh scratch program folder holding a copy of binary (the build's torvo by default).
    explicit ProgramDriver(std::string binary = DefaultTorvoBinary());
    // A second program in the folder of first: the same binary, settings, data and lock folder,
    // so it meets the first copy's single-instance lock.
    struct SameFolderAs {
        const ProgramDriver& first;
    };
    explicit ProgramDriver(SameFolderAs same);
    // Ends a child that still runs.
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    // The program folder on the host, and a file in it by a '/'-separated relative name.
    const std::string& Folder() const;
    std::string Host(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& text) const;
    // The file's bytes, or "<missing>".
    std::string Read(const std::string& relative) const;
    // Copies a host folder's contents into the program folder (the sample title's build output).
    bool CopyIn(const std::string& hostFolder);

    // Copies the sample title that the build made beside the program (the page store, the
    // settings file and the data directory) into the program folder.
    bool InstallSample();
    // The sample's data directory and 3D module with a page store the test made, and settings that
    // log every reported message to error.log (so a run that ends can still be read).
    bool InstallStore(const std::vector<std::uint8_t>& store);

    // Real time allowed for each answer of the program (30 s by default).
    void SetTimeout(std::chrono::milliseconds timeout) { m_Timeout = timeout; }

    // Queues a line for the start of the next Start: an "answer N..." or "dialog NAME ACTION..."
    // command of the channel, taken before the program's entry runs, so that the boxes and dialogs
    // of its start-up (which come before its first wait) have their answers.
    void ScriptBeforeStart(std::string line) { m_StartScript.push_back(std::move(line)); }
    // Makes the next Start's first run one of this many milliseconds of clock time from the
    // program's start, as Run would, instead of until its first wait: the start-up can then be
    // stopped in the middle of a pause (the start picture's).
    void FirstRunFor(std::uint32_t milliseconds) { m_FirstRunMs = milliseconds; }

    // Starts the program with these arguments and waits until it first waits for input (or its
    // first run has ended): true then; false when it ended before (Exited, ExitCode) or failed
    // (Error).
    bool Start(const std::vector<std::string>& arguments = {});
    // Runs the program until it waits for input, or until ms of clock time have passed and it
    // waits or sleeps past that moment (it then stops inside the sleep). False when it ended
    // meanwhile (Exited tells) or failed.
    bool RunUntilIdle();
    bool Run(std::uint32_t milliseconds);
    // The program's clock when it last stopped.
    std::uint32_t Clock() const { return m_Clock; }

    // Input, taking effect when the program next runs; page coordinates.
    bool MoveMouse(int x, int y);
    bool MouseDown(int x, int y, MouseButton button = MouseButton::Left);
    bool MouseUp(int x, int y, MouseButton button = MouseButton::Left);
    bool Click(int x, int y, MouseButton button = MouseButton::Left);
    bool DoubleClick(int x, int y);
    bool Key(int virtualKey);
    bool KeyDown(int virtualKey);
    bool KeyUp(int virtualKey);

    // GetKeyState of the key as the program sees it now.
    std::optional<int> KeyState(int virtualKey);
    // The focus window and the active window.
    std::optional<std::pair<std::uintptr_t, std::uintptr_t>> Focus();
    // The user brings the program's host window back from its icon; false, with the error set,
    // when it is not an icon.
    bool RestoreHostWindow();
    // The pointer's shape as the channel names it: "stock 32512" for the arrow, "resource N" for a
    // cursor of the program's own, "none".
    std::optional<std::string> Cursor();

    // The whole screen repaints when the program next runs (the desktop, and every window that
    // shows), as InvalidateRect(NULL) asks: what a fresh paint of the program's state looks like.
    bool Repaint();

    std::optional<DriverPixel> Pixel(int x, int y);
    // Writes the whole screen, frame and caption included, to a PNG at the host path.
    bool WritePng(const std::string& path);
    // The screen less the frame window's frame and caption band (PageLeft and PageTop in from the
    // left and top, as far from the right and bottom edges as PageLeft), indexed in page
    // coordinates; and the whole screen.
    std::optional<IndexedImage> Screen();
    std::optional<IndexedImage> WholeScreen();
    // Keeps each frame the program presents from now on, up to limit of them, dropping those kept
    // before (0 stops keeping); the frames kept so far, and one of them (from 0) as an image.
    bool KeepFrames(unsigned limit);
    std::optional<std::size_t> KeptFrameCount();
    // Writes a kept frame to a PNG at the host path; reads it back.
    bool WriteKeptFrame(std::size_t index, const std::string& path);
    // A kept frame as Screen() gives the screen.
    std::optional<IndexedImage> KeptFrame(std::size_t index);

    // Answers for the next message boxes, in order; the boxes shown since the last call.
    bool AnswerBoxes(std::initializer_list<int> answers);
    // What the user does in the next dialog of the name: the channel's "dialog NAME ACTION..."
    // without its command word ("#3011 press:1").
    bool ScriptDialog(const std::string& nameAndActions);
    std::optional<std::vector<DriverBox>> TakeBoxes();
    // The dialogs shown since the last call, message boxes apart.
    std::optional<std::vector<DriverDialog>> TakeDialogs();

    // The argument vectors of the programs the program started since the last call (a headless
    // run only records them), oldest first.
    std::optional<std::vector<std::vector<std::string>>> TakeLaunches();
    // Makes a file read or write of the program fail with the errno value once skip operations
    // of that kind have gone through (the channel's "fault" command).
    enum class FileFault { Read, Write };
    bool InjectFileFault(FileFault kind, int error, int skip = 0);

    // The wave devices the program opened, oldest first (the last 256).
    std::optional<std::vector<DriverSound>> Sounds();

    // What the program's clipboard holds, by format: CF_TEXT (1) and CF_DIB (8) the global block's
    // bytes, CF_PALETTE (9) its PALETTEENTRY records.
    std::optional<std::map<unsigned, std::vector<std::uint8_t>>> Clipboard();
    // Gives the program of the next Start a printer that writes each printed page as an indexed
    // PNG ("print-DDD-page-PPP.png") into a folder beside the program folder, on a sheet of
    // 4800 x 6400 dots; answers the folder.
    std::string UsePrinter();

    // Window rectangles are in page coordinates.
    std::optional<std::vector<DriverWindow>> Windows();
    // The first top-level window of the class ("ZQTorvo": the frame window).
    std::optional<DriverWindow> FindTopLevel(const std::string& className);
    bool Post(std::uintptr_t hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // Posts to the frame window; false when there is none.
    bool PostToFrame(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    // Runs the program until it ends, for at most budget of clock time; its exit code, or none
    // when it did not end (it is then killed) or failed.
    std::optional<int> WaitForExit(std::uint32_t budgetMs = 60000);
    bool Exited() const { return m_Exited; }
    int ExitCode() const { return m_ExitCode; }
    // The process id of the running program; -1 when none runs.
    pid_t ProcessId() const { return m_Child; }

    // What went wrong last, with the program's standard error.
    const std::string& Error() const { return m_Error; }
    std::string StandardError() const;

private:
    bool Send(const std::string& command);
    // Reads one answer line; false (with Error set) on a timeout or the program's end.
    bool ReadLine(std::string& line);
    // Sends a command and reads its one-line answer, which must start with "ok"; the rest of it
    // in rest.
    bool Command(const std::string& command, std::string* rest = nullptr);
    bool ListCommand(const std::string& command, std::vector<std::string>& lines);
    bool RunCommand(const std::string& command);
    bool Fail(const std::string& what);
    // Reaps the child after its channel closed; kills it when it does not end in time.
    void Reap();
    void Kill();

    std::shared_ptr<Scratch> m_Scratch;
    std::vector<std::string> m_StartScript;
    std::uint32_t m_FirstRunMs = 0;
    // The printer folder the next Start hands over; none when empty.
    std::string m_PrinterFolder;
    int m_Number = 0;
    pid_t m_Child = -1;
    int m_Channel = -1;
    std::string m_Buffer;
    std::chrono::milliseconds m_Timeout { 30000 };
    std::uint32_t m_Clock = 0;
    bool m_Exited = false;
    int m_ExitCode = -1;
    std::string m_Error;
};

}
