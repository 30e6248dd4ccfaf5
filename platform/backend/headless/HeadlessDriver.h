// The control channel of a driven headless run: a test process holds the other end of a socket
// and steers the program through it, one text line a command and one answer per command. The
// program stops at its first idle moment and from then on runs only when told to, on the virtual
// clock; while it is stopped the test injects input, reads the screen and the windows, scripts
// box answers and posts messages.
#pragma once

#include "platform/core/layer/Backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Commands (arguments are decimal numbers unless said otherwise), each answered by "ok [values]"
// or "error <why>"; list answers are "ok N" followed by N lines whose text fields are escaped
// (\\ \t \n \r):
//   run MS             run until the clock has moved MS ms (at most 2^31 - 1) and the program
//                      waits, or sleeps past that moment (it then stops inside the sleep, the
//                      clock at that moment); "ok <clock>"
//   idle               run until the program waits for input (run 0); sleeps do not stop it
//   move X Y           the mouse moves to screen point (X, Y)
//   down X Y [B]       button B (left, right or middle; left by default) goes down at (X, Y)
//   up X Y [B]         it comes up
//   click X Y [B]      move, down and up
//   dblclick X Y       two left clicks at one moment, which the core makes a double click
//   keydown VK, keyup VK, key VK   a key by its virtual-key code
//   keystate VK        "ok <state>": GetKeyState as the program sees it now (the key's messages
//                      change it as the program's loop takes them)
//   focus              "ok <focus hwnd> <active hwnd>"
//   restore            the user brings the host window back from the icon the program sent it to
//                      (a click on its task-bar button); an error when it is not an icon
//   cursor             the pointer's shape: "ok stock <id>" (32512 the arrow), "ok resource
//                      <id or name>" or "ok none" while no cursor is set
//   pixel X Y          "ok <index> <red> <green> <blue>" of the screen
//   png PATH           writes the screen as a PNG (PATH is the rest of the line)
//   keepframes N       keeps a copy of each frame presented from now on, up to N of them (at
//                      most 4096), dropping those kept before; 0 stops keeping
//   frames             "ok <count>" of the frames kept
//   framepng I PATH    writes kept frame I (from 0) as a PNG through the palette it was shown in
//                      (PATH is the rest of the line)
//   answer N...        queues message-box answers
//   dialog NAME ACTION...   queues what the user does in the next dialog of the name ("#1010",
//                      a template name, or "*" for any): press:ID, select:ID:TEXT (the entry
//                      that starts with TEXT), pick:ID:INDEX, text:ID:TEXT; TEXT has no blanks
//   boxes              the boxes shown since the last call: "<type>\t<answer>\t<caption>\t<text>"
//   dialogs            the dialogs shown since the last call: "<name>\t<caption>\t<result>\t<scripted>"
//   repaint            the whole screen repaints when the program next runs, as
//                      InvalidateRect(NULL) asks: the desktop and every window that shows
//   windows            every window, parents before children:
//                      "<hwnd>\t<parent>\t<class>\t<caption>\t<visible>\t<left> <top> <right> <bottom>"
//   launches           the programs started since the last call, one argument vector a line,
//                      its arguments separated by tabs: "<program>\t<argument>..."
//   sounds             the wave devices opened in the run, oldest first (the last 256):
//                      "<device>\t<format tag> <channels> <rate> <bits>\t<buffers written> <bytes
//                      written> <buffers played>\t<FNV-1a hash of the bytes written, hex>\t<open>"
//   clipboard          what the clipboard holds: "<format>\t<hex bytes>" for CF_TEXT and CF_DIB
//                      (the global block whole) and CF_PALETTE (its PALETTEENTRY records)
//   fault KIND ERRNO [SKIP]   a host file read (KIND read) or write (KIND write) fails with the
//                      errno value once SKIP of its kind have gone through (0 by default), as a
//                      failing disk would; ERRNO 0 cancels
//   post HWND MSG WPARAM LPARAM   posts a message to a window (HWND 0: the thread)
//   clock              "ok <clock>"
// Input and posts take effect when the program next runs. The first answer, "ready <clock>", is
// sent unasked when the program first waits, or, with a first run set, as a run of that many
// milliseconds from the start would stop. Until then nobody on the channel can answer the
// program: a dialog that the script queued ahead of the start (RunDriverScript) does not answer
// ends the run as one nobody steers ends (see UnattendedRunHasEnded), with no greeting.
class HeadlessDriver {
public:
    // Takes over the descriptor of a connected stream socket; it is closed with the driver. The
    // first run lasts until the clock reaches firstRunMs, or until the first wait for 0.
    explicit HeadlessDriver(int descriptor, std::uint32_t firstRunMs = 0);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Hands over the input the test injected since the last call.
    void TakeInput(std::vector<InputEvent>& events);
    // The back end's DriveIdle: holds the program while it is stopped, answering commands.
    bool DriveIdle(const std::uint32_t* deadline);
    // The back end's DriveSleep: a timed run that ends before end stops the program inside the
    // sleep, with the clock at the run's end, until a command lets it run again.
    void DriveSleep(std::uint32_t end);
    // True once the program has stopped for the test (the "ready" greeting went out): from then on
    // the test can answer its boxes and dialogs.
    bool HasGreeted() const { return m_Greeted; }

private:
    // Reads one command line; false when the test has gone.
    bool ReadLine(std::string& line);
    void Send(const std::string& text);
    // Carries out one command while the program is stopped; answers true when the program must
    // run now.
    bool Execute(const std::string& line);
    // Stops the program: the clock moves on to the run's end when it is not there yet, the test
    // hears the stop, and commands are answered until one lets the program run.
    void StopAndHold();

    int m_Descriptor;
    std::string m_Buffer;
    bool m_Running = true;
    std::uint32_t m_RunUntil = 0;
    // A run of some time ("run MS" or the first run) rather than until the next wait.
    bool m_Timed = false;
    bool m_Greeted = false;
    std::vector<InputEvent> m_Input;
};

// Queues the box answers and dialog actions of a script file, one "answer" or "dialog" command a
// line as on the channel (blank lines and lines starting with '#' are skipped), so that the boxes
// and dialogs that come before a run's first wait have their answers. False, with a log line,
// when the file cannot be read or a line is not such a command.
[[nodiscard]] bool RunDriverScript(const std::string& path);

// Whether descriptor is open in this process, so that a channel named on the command line can be
// refused before the run starts instead of the run ending at its first stop.
[[nodiscard]] bool IsOpenDescriptor(int descriptor);

}
