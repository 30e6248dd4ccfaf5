// The program driver's child process, its scratch folders and the driving end of the channel.
#include "tools/driver/ProgramDriver.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the program as a child process and drives it over a socket pair with lines of text. Start
// prepares the arguments and environment, forks, and waits for a greeting that carries the
// program's clock; after that a request is one line sent and one "ok" line read back, with counted
// lines following for lists. The public methods mostly format such a command and parse its answer.
// Failures pass through Fail, which keeps a message for the caller, while Reap and Kill end the
// child and record its exit code. Files live in a scratch folder that several drivers can share.
extern char** environ;

namespace zq::driver {

namespace fs = std::filesystem;

// A path fixed at build time wins over the environment variable. With neither, the result is
// empty, which Scratch records as a problem.
std::string DefaultTorvoBinary()
{
#ifdef ZQ_TORVO_BINARY
    return ZQ_TORVO_BINARY;
#else
    if (const char* fromEnvironment = std::getenv("ZQ_TORVO_BINARY"))
        return fromEnvironment;
    return {};
#endif
}

// Copies this process's environment except for the display, backend and runtime folder variables,
// then adds the lock folder as the runtime folder. The old entry is dropped first so that the name
// does not occur twice. The prefixes include the equals sign, so a variable such as DISPLAY_NUMBER
// would still be passed on.
std::vector<std::string> ProgramEnvironment(const std::string& lockFolder)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        if (variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=") || variable.starts_with("ZQ_BACKEND=")
            || variable.starts_with("XDG_RUNTIME_DIR="))
            continue;
        environment.emplace_back(variable);
    }
    environment.push_back("XDG_RUNTIME_DIR=" + lockFolder);
    return environment;
}

// root/program is drive C: with the binary as "torvo"; root/locks is the lock folder
// ($XDG_RUNTIME_DIR) of every copy started there; root/stderr-N.txt the copies' error output.
struct ProgramDriver::Scratch {
    std::string root;
    std::string program;
    // Empty while the folder is usable. The constructor has no other way to report trouble; Start
    // reads this and refuses to run.
    std::string problem;
    // Counts the drivers made on this folder; each takes the next number, which keeps their
    // output, script and picture files apart.
    int drivers = 0;

    explicit Scratch(const std::string& binary)
    {
        // In the temporary folder ($TMPDIR, else /tmp), where the one who runs the driver asks.
        std::error_code error;
        // mkdtemp replaces the six X characters in place, so afterwards the string holds the real
        // folder name.
        std::string pattern = (fs::temp_directory_path(error) / "zq-driver-XXXXXX").string();
        if (error || mkdtemp(pattern.data()) == nullptr) {
            problem = "cannot make a scratch folder";
            return;
        }
        // Set once the folder exists; while it is empty the destructor removes nothing.
        root = pattern;
        program = root + "/program";
        fs::create_directories(program, error);
        fs::create_directories(root + "/locks", error);
        fs::permissions(root + "/locks", fs::perms::owner_all, error);
        if (binary.empty()) {
            problem = "the build did not say where the torvo binary is";
            return;
        }
        // The program's drive C: is the folder of its real file, so the binary is a file of its
        // own here (a hard link when the file system allows one), never a symbolic link.
        const std::string copy = program + "/torvo";
        // link fails across file systems, for example, and then the bytes are copied instead. A
        // problem is noted when both fail.
        if (link(binary.c_str(), copy.c_str()) != 0 && !fs::copy_file(binary, copy, error))
            problem = "cannot copy " + binary + ": " + error.message();
        fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add, error);
        // The 3D module and the video module are parts of the program: they are loaded from the
        // program's own folder.
        for (const char* name : { "libzq3d.so", "libzq_video.so" }) {
            const fs::path module = fs::path(binary).parent_path() / name;
            const std::string moduleCopy = program + "/" + name;
            if (problem.empty() && fs::exists(module, error) && link(module.c_str(), moduleCopy.c_str()) != 0
                && !fs::copy_file(module, moduleCopy, error))
                problem = "cannot copy " + module.string() + ": " + error.message();
        }
    }
    // Runs when the last driver sharing the folder lets go of it. Each driver kills its child in
    // its own destructor before releasing its share, so the folder outlives the children.
    ~Scratch()
    {
        if (root.empty())
            return;
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

namespace {

// A missing file gives a marker text instead of an empty string, which lets Fail tell "no file"
// from "nothing written".
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Undoes the channel's escapes: a backslash followed by t, n or r becomes a tab, line feed or
// carriage return, and before another character the backslash is dropped, so two become one. A
// single backslash at the end of the text stays. Fields have to be split before this runs, since
// it can bring tabs back.
std::string Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Keeps empty fields, so two tabs in a row give an empty field between them and an empty line
// gives one empty field. The views point into the caller's line, which must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// Accepts a word only if the number uses up all of it: "12" reads, while "12x", " 12" and an empty
// word fail. The value may already have been written when the answer is false, as with "12x".
template<typename T>
bool ParseNumber(std::string_view word, T& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// A page point as the channel's screen point: "X Y".
std::string ScreenPoint(int x, int y) { return std::to_string(x + PageLeft) + " " + std::to_string(y + PageTop); }

// The screen less the frame band around the page; a screen too small for the band gives an empty
// picture.
IndexedImage PageOf(const IndexedImage& screen)
{
    // The band is PageLeft wide at the left, right and bottom, and PageTop high at the top. With 4
    // and 24, for example, a screen of 648 x 508 would give a page of 640 x 480. The palette is
    // copied whole, so indices keep their meaning.
    IndexedImage page;
    page.palette = screen.palette;
    page.width = std::max(0, screen.width - 2 * PageLeft);
    page.height = std::max(0, screen.height - PageTop - PageLeft);
    page.pixels.reserve(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    for (int y = 0; y < page.height; ++y) {
        const auto row = screen.pixels.begin() + static_cast<std::ptrdiff_t>(y + PageTop) * screen.width + PageLeft;
        page.pixels.insert(page.pixels.end(), row, row + page.width);
    }
    return page;
}

// Left leaves the switch and shares the final return, which also serves a value outside the
// enumeration.
const char* ButtonWord(MouseButton button)
{
    switch (button) {
    case MouseButton::Right: return "right";
    case MouseButton::Middle: return "middle";
    case MouseButton::Left: break;
    }
    return "left";
}

}

// The number comes from the new scratch folder. Members are initialised in the order the class
// declares them, so m_Scratch has to be declared before m_Number.
ProgramDriver::ProgramDriver(std::string binary)
    : m_Scratch(std::make_shared<Scratch>(binary))
    , m_Number(m_Scratch->drivers++)
{
}

// Shares the other driver's program and lock folders but takes its own number, so two copies of
// the program can run side by side on the same files.
ProgramDriver::ProgramDriver(SameFolderAs same)
    : m_Scratch(same.first.m_Scratch)
    , m_Number(m_Scratch->drivers++)
{
}

ProgramDriver::~ProgramDriver()
{
    Kill();
}

const std::string& ProgramDriver::Folder() const { return m_Scratch->program; }

std::string ProgramDriver::Host(const std::string& relative) const { return m_Scratch->program + "/" + relative; }

// The parent folders are made first because opening a stream does not create them. A file already
// there is replaced.
void ProgramDriver::Write(const std::string& relative, const std::string& text) const
{
    const fs::path path = Host(relative);
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream(path, std::ios::binary) << text;
}

std::string ProgramDriver::Read(const std::string& relative) const { return ReadFile(Host(relative)); }

bool ProgramDriver::CopyIn(const std::string& hostFolder)
{
    std::error_code error;
    fs::copy(hostFolder, m_Scratch->program, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    // Fail returns false, so this form gives true on success and otherwise records the message and
    // gives false. The methods below use it too.
    return !error || Fail("cannot copy " + hostFolder + ": " + error.message());
}

// The sample goes in first because it brings the nature folder that the settings name. The store
// and the settings then replace the sample's two files, so the order cannot be turned round.
bool ProgramDriver::InstallStore(const std::vector<std::uint8_t>& store)
{
    if (!InstallSample())
        return false;
    Write("3D Vexalith.png", std::string(store.begin(), store.end()));
    Write("3D Vexalith.ini", "[Directory]\r\nData=C:\\nature\r\nLogErrors=1\r\nLogFile=error.log\r\n");
    return true;
}

// Copies the title's two files and its data folder from the build, stopping at the first that
// fails with a message that names the build folder.
bool ProgramDriver::InstallSample()
{
#ifdef ZQ_SAMPLE_BUILD_DIR
    const std::string built = ZQ_SAMPLE_BUILD_DIR;
#else
    const std::string built = fs::path(DefaultTorvoBinary()).parent_path().string();
#endif
    std::error_code error;
    for (const char* file : { "3D Vexalith.png", "3D Vexalith.ini" }) {
        fs::copy_file(built + "/" + file, Host(file), fs::copy_options::overwrite_existing, error);
        if (error)
            return Fail("the sample title was not built into " + built + ": " + error.message());
    }
    fs::copy(built + "/nature", Host("nature"), fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return !error || Fail("the sample's data directory was not built into " + built + ": " + error.message());
}

// Start truncates this file in the new child, so it holds the output of this driver's latest run.
std::string ProgramDriver::StandardError() const
{
    return ReadFile(m_Scratch->root + "/stderr-" + std::to_string(m_Number) + ".txt");
}

bool ProgramDriver::Fail(const std::string& what)
{
    m_Error = what;
    // Error output is added once a child has been started; before that there is no such file for
    // this driver's number.
    const std::string err = m_Child >= 0 || m_Exited ? StandardError() : std::string();
    if (!err.empty() && err != "<missing>")
        m_Error += "\n--- standard error of the program ---\n" + err;
    return false;
}

bool ProgramDriver::Start(const std::vector<std::string>& arguments)
{
    // A failure while the scratch folder was made comes to light here, as the constructor does not
    // throw for it.
    if (!m_Scratch->problem.empty())
        return Fail(m_Scratch->problem);
    // One child at a time. After Reap has cleared m_Child the same driver can start the program
    // again.
    if (m_Child >= 0)
        return Fail("the program runs already");
    int ends[2];
    // The first end stays here and the second goes to the child. Both close on exec, so the new
    // program does not inherit this side's end, nor do other processes started from here hold the
    // channel open.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return Fail(std::string("socketpair: ") + std::strerror(errno));

    // Everything the child needs is made before fork: after it only async-signal-safe calls run.
    std::vector<std::string> environment = ProgramEnvironment(m_Scratch->root + "/locks");
    // A value inherited from the caller is dropped, so the printer folder comes only from
    // UsePrinter.
    std::erase_if(environment, [](const std::string& variable) { return variable.starts_with("ZQ_PRINTER_DIR="); });
    if (!m_PrinterFolder.empty())
        environment.push_back("ZQ_PRINTER_DIR=" + m_PrinterFolder);
    // These pointers refer into the strings of environment, which must not change from here on.
    // execve needs the null at the end.
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment)
        environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);

    const std::string binary = m_Scratch->program + "/torvo";
    // fork copies the descriptor table, so the number given here names the same socket in the
    // child.
    std::vector<std::string> argumentStrings { binary, "--driver-fd=" + std::to_string(ends[1]) };
    if (!m_StartScript.empty()) {
        // Beside the program folder, not in it: drive C: shows only the program's own files.
        const std::string scriptPath = m_Scratch->root + "/start-script-" + std::to_string(m_Number) + ".txt";
        std::ofstream script(scriptPath, std::ios::binary);
        for (const std::string& line : m_StartScript)
            script << line << '\n';
        // Flushed and checked before the fork, so the child finds a complete script. On failure
        // both ends are closed by hand, because m_Channel does not hold one yet.
        if (!script.flush()) {
            close(ends[0]);
            close(ends[1]);
            return Fail("cannot write " + scriptPath);
        }
        argumentStrings.push_back("--driver-script=" + scriptPath);
        // A script serves one start; without this the next Start would play it again.
        m_StartScript.clear();
    }
    // Zero stands for not set. Like the script, the value is used for one start.
    if (m_FirstRunMs != 0) {
        argumentStrings.push_back("--driver-first-run=" + std::to_string(m_FirstRunMs));
        m_FirstRunMs = 0;
    }
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    // Built after the last argument has been added, because growing the vector would move the
    // strings and leave the pointers dangling.
    std::vector<char*> argumentPointers;
    for (std::string& argument : argumentStrings)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    const std::string errPath = m_Scratch->root + "/stderr-" + std::to_string(m_Number) + ".txt";
    const std::string outPath = m_Scratch->root + "/stdout-" + std::to_string(m_Number) + ".txt";
    const std::string& folder = m_Scratch->program;

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The close-on-exec mark is taken off in the child alone, so the program keeps its end of
        // the channel while the parent's copy stays marked.
        const int flags = fcntl(ends[1], F_GETFD);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || flags < 0
            || fcntl(ends[1], F_SETFD, flags & ~FD_CLOEXEC) != 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        execve(binary.c_str(), argumentPointers.data(), environmentPointers.data());
        // Reached when execve fails. _exit skips the exit handlers and buffered output copied from
        // the parent. The parent then sees the channel close and reports that the program ended
        // with code 127.
        _exit(127);
    }
    // The parent must give up the child's end. If it kept it open, a read would not see the end of
    // the channel when the program dies.
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return Fail(std::string("fork: ") + std::strerror(errno));
    }
    m_Child = child;
    m_Channel = ends[0];
    m_Exited = false;
    m_ExitCode = -1;
    // Bytes left from an earlier run would otherwise be taken for this one's greeting.
    m_Buffer.clear();

    std::string line;
    if (!ReadLine(line))
        return false;
    if (!line.starts_with("ready "))
        return Fail("the program greeted with \"" + line + "\"");
    // The clock follows the six characters of "ready ", so "ready 1500" sets m_Clock to 1500.
    return ParseNumber(std::string_view(line).substr(6), m_Clock) || Fail("a greeting without a clock: " + line);
}

bool ProgramDriver::Send(const std::string& command)
{
    // After an exit m_Channel is -1 as well; m_Exited tells that apart from a program that was not
    // started.
    if (m_Channel < 0)
        return Fail(m_Exited ? "the program has ended" : "the program is not running");
    const std::string line = command + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        // send may take just part of the line, so the loop goes on from what has been sent.
        // MSG_NOSIGNAL turns a closed channel into an error here instead of a SIGPIPE that would
        // end this process.
        const ssize_t wrote = send(m_Channel, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // Reaped before Fail, so that the process is gone and its error output complete when
            // Fail reads it.
            Reap();
            return Fail("the program ended before it took \"" + command + "\"");
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool ProgramDriver::ReadLine(std::string& line)
{
    // One deadline for the whole line: bytes that trickle in do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + m_Timeout;
    for (;;) {
        // One read can bring several lines. What follows the first newline stays in m_Buffer for
        // the next call, which ListCommand relies on.
        const std::size_t end = m_Buffer.find('\n');
        if (end != std::string::npos) {
            line = m_Buffer.substr(0, end);
            m_Buffer.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // A late answer would be taken for the answer to the next command, so a program that
            // misses the deadline is killed.
            Kill();
            return Fail("the program did not answer within " + std::to_string(m_Timeout.count()) + " ms and was killed");
        }
        pollfd waiting { m_Channel, POLLIN, 0 };
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return Fail(std::string("poll: ") + std::strerror(errno));
        // A timeout or an interrupted poll goes round again, where the deadline is checked.
        if (ready <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(m_Channel, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            Reap();
            // Reap records a death by signal as 128 plus its number: 139 is reported as signal 11.
            if (m_Exited && m_ExitCode >= 128)
                return Fail("the program died with signal " + std::to_string(m_ExitCode - 128));
            return Fail("the program ended with code " + std::to_string(m_ExitCode));
        }
        m_Buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

// Sends one command and reads its one answer line. "ok 1500" puts "1500" into rest, and a bare
// "ok" leaves it empty. Any other answer is a failure that quotes both the command and the answer.
bool ProgramDriver::Command(const std::string& command, std::string* rest)
{
    std::string line;
    if (!Send(command) || !ReadLine(line))
        return false;
    if (line != "ok" && !line.starts_with("ok "))
        return Fail("\"" + command + "\" was answered \"" + line + "\"");
    if (rest)
        *rest = line.size() > 3 ? line.substr(3) : std::string();
    return true;
}

// The first answer carries a count, and that many lines follow it: after "ok 2" two more lines are
// read. They all have to be taken even if the caller has no use for them, or the next command
// would read them as its answer. When a read fails midway, lines holds those that arrived.
bool ProgramDriver::ListCommand(const std::string& command, std::vector<std::string>& lines)
{
    std::string count;
    std::size_t n = 0;
    if (!Command(command, &count))
        return false;
    if (!ParseNumber(std::string_view(count), n))
        return Fail("\"" + command + "\" gave no count");
    lines.clear();
    for (std::size_t i = 0; i < n; ++i) {
        std::string line;
        if (!ReadLine(line))
            return false;
        lines.push_back(std::move(line));
    }
    return true;
}

// For the commands that let the program's clock advance. They answer with the new clock, and
// m_Clock follows it.
bool ProgramDriver::RunCommand(const std::string& command)
{
    std::string clock;
    if (!Command(command, &clock))
        return false;
    return ParseNumber(std::string_view(clock), m_Clock) || Fail("a run answered without a clock: " + clock);
}

bool ProgramDriver::RunUntilIdle() { return RunCommand("idle"); }

bool ProgramDriver::Run(std::uint32_t milliseconds) { return RunCommand("run " + std::to_string(milliseconds)); }

// This and the other mouse methods take page coordinates, which ScreenPoint shifts by the frame
// band: page point 0, 0 is sent as PageLeft, PageTop.
bool ProgramDriver::MoveMouse(int x, int y) { return Command("move " + ScreenPoint(x, y)); }

bool ProgramDriver::MouseDown(int x, int y, MouseButton button) { return Command("down " + ScreenPoint(x, y) + " " + ButtonWord(button)); }

bool ProgramDriver::MouseUp(int x, int y, MouseButton button) { return Command("up " + ScreenPoint(x, y) + " " + ButtonWord(button)); }

bool ProgramDriver::Click(int x, int y, MouseButton button) { return Command("click " + ScreenPoint(x, y) + " " + ButtonWord(button)); }

bool ProgramDriver::DoubleClick(int x, int y) { return Command("dblclick " + ScreenPoint(x, y)); }

bool ProgramDriver::Key(int virtualKey) { return Command("key " + std::to_string(virtualKey)); }

bool ProgramDriver::KeyDown(int virtualKey) { return Command("keydown " + std::to_string(virtualKey)); }

bool ProgramDriver::KeyUp(int virtualKey) { return Command("keyup " + std::to_string(virtualKey)); }

bool ProgramDriver::RestoreHostWindow() { return Command("restore"); }

bool ProgramDriver::Repaint() { return Command("repaint"); }

// An empty result means that the question failed; a state of zero is a real answer.
std::optional<int> ProgramDriver::KeyState(int virtualKey)
{
    std::string rest;
    int state = 0;
    if (!Command("keystate " + std::to_string(virtualKey), &rest))
        return std::nullopt;
    if (!ParseNumber(std::string_view(rest), state)) {
        Fail("a key state that does not read: " + rest);
        return std::nullopt;
    }
    return state;
}

std::optional<std::pair<std::uintptr_t, std::uintptr_t>> ProgramDriver::Focus()
{
    std::string rest;
    if (!Command("focus", &rest))
        return std::nullopt;
    std::pair<std::uintptr_t, std::uintptr_t> windows;
    std::istringstream in(rest);
    // Both numbers must read; a single one is a failure.
    if (!(in >> windows.first >> windows.second)) {
        Fail("a focus answer that does not read: " + rest);
        return std::nullopt;
    }
    return windows;
}

// The answer's text is handed on as it came, so it may be an empty string, which differs from no
// answer.
std::optional<std::string> ProgramDriver::Cursor()
{
    std::string rest;
    if (!Command("cursor", &rest))
        return std::nullopt;
    return rest;
}

std::optional<DriverPixel> ProgramDriver::Pixel(int x, int y)
{
    std::string rest;
    if (!Command("pixel " + ScreenPoint(x, y), &rest))
        return std::nullopt;
    DriverPixel pixel;
    std::istringstream in(rest);
    // The members must be wider than a character type: reading into a byte-sized one would take a
    // single digit as a character instead of a number.
    if (!(in >> pixel.index >> pixel.red >> pixel.green >> pixel.blue)) {
        Fail("a pixel answer that does not read: " + rest);
        return std::nullopt;
    }
    return pixel;
}

// The child runs with the program folder as its working directory, so a relative path would not
// mean the same place there as in this process.
bool ProgramDriver::WritePng(const std::string& path) { return Command("png " + path); }

// The program writes the picture to a file in the scratch folder and this side reads it back. Each
// call reuses the file name, so the previous picture is overwritten.
std::optional<IndexedImage> ProgramDriver::WholeScreen()
{
    const std::string path = m_Scratch->root + "/screen-" + std::to_string(m_Number) + ".png";
    if (!WritePng(path))
        return std::nullopt;
    std::optional<IndexedImage> image = ReadIndexedPng(path);
    if (!image)
        Fail("the screen PNG does not read back");
    return image;
}

std::optional<IndexedImage> ProgramDriver::Screen()
{
    const std::optional<IndexedImage> image = WholeScreen();
    if (!image)
        return std::nullopt;
    // Cut to the page, so that a pixel at x, y here is the point that Click and Pixel address with
    // the same numbers.
    return PageOf(*image);
}

bool ProgramDriver::KeepFrames(unsigned limit) { return Command("keepframes " + std::to_string(limit)); }

std::optional<std::size_t> ProgramDriver::KeptFrameCount()
{
    std::string rest;
    if (!Command("frames", &rest))
        return std::nullopt;
    std::size_t count = 0;
    if (!ParseNumber(std::string_view(rest), count)) {
        Fail("the count of kept frames does not read: " + rest);
        return std::nullopt;
    }
    return count;
}

bool ProgramDriver::WriteKeptFrame(std::size_t index, const std::string& path)
{
    return Command("framepng " + std::to_string(index) + " " + path);
}

// Works like Screen but for a frame kept earlier, and it is cut to the page in the same way, so
// the two can be compared index by index. It has a file name of its own and leaves the screen's
// file alone.
std::optional<IndexedImage> ProgramDriver::KeptFrame(std::size_t index)
{
    const std::string path = m_Scratch->root + "/frame-" + std::to_string(m_Number) + ".png";
    if (!WriteKeptFrame(index, path))
        return std::nullopt;
    std::optional<IndexedImage> image = ReadIndexedPng(path);
    if (!image) {
        Fail("the kept frame's PNG does not read back");
        return std::nullopt;
    }
    return PageOf(*image);
}

// Puts the answers behind the command in the order given: 6 and 7 become "answer 6 7". An empty
// list sends the bare word.
bool ProgramDriver::AnswerBoxes(std::initializer_list<int> answers)
{
    std::string command = "answer";
    for (const int answer : answers)
        command.append(" ").append(std::to_string(answer));
    return Command(command);
}

bool ProgramDriver::ScriptDialog(const std::string& nameAndActions)
{
    return Command("dialog " + nameAndActions);
}

// A read fault with error 5 and skip 2 is sent as "fault read 5 2".
bool ProgramDriver::InjectFileFault(FileFault kind, int error, int skip)
{
    return Command(std::string("fault ") + (kind == FileFault::Read ? "read " : "write ") + std::to_string(error) + " " + std::to_string(skip));
}

std::optional<std::vector<DriverBox>> ProgramDriver::TakeBoxes()
{
    std::vector<std::string> lines;
    if (!ListCommand("boxes", lines))
        return std::nullopt;
    std::vector<DriverBox> boxes;
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitTabs(line);
        DriverBox box;
        // The count of fields is tested first, as the parses after it index into the list. Type
        // and answer come first, then caption and text.
        if (fields.size() != 4 || !ParseNumber(fields[0], box.type) || !ParseNumber(fields[1], box.answer)) {
            Fail("a box line that does not read: " + line);
            return std::nullopt;
        }
        // Unescaped after the split, so a tab or line break within the text cannot be mistaken for
        // a separator.
        box.caption = Unescaped(fields[2]);
        box.text = Unescaped(fields[3]);
        boxes.push_back(std::move(box));
    }
    return boxes;
}

std::optional<std::vector<DriverDialog>> ProgramDriver::TakeDialogs()
{
    std::vector<std::string> lines;
    if (!ListCommand("dialogs", lines))
        return std::nullopt;
    std::vector<DriverDialog> dialogs;
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitTabs(line);
        DriverDialog dialog;
        // Read as a number because from_chars does not parse bool; nonzero counts as true below.
        int scripted = 0;
        if (fields.size() != 4 || !ParseNumber(fields[2], dialog.result) || !ParseNumber(fields[3], scripted)) {
            Fail("a dialog line that does not read: " + line);
            return std::nullopt;
        }
        dialog.name = Unescaped(fields[0]);
        dialog.caption = Unescaped(fields[1]);
        dialog.scripted = scripted != 0;
        dialogs.push_back(std::move(dialog));
    }
    return dialogs;
}

std::optional<std::vector<std::vector<std::string>>> ProgramDriver::TakeLaunches()
{
    std::vector<std::string> lines;
    if (!ListCommand("launches", lines))
        return std::nullopt;
    std::vector<std::vector<std::string>> launches;
    for (const std::string& line : lines) {
        std::vector<std::string> arguments;
        // Each field is one argument, and an empty argument survives as an empty string. A launch
        // has at least one entry, since SplitTabs returns at least one field.
        for (const std::string_view field : SplitTabs(line))
            arguments.push_back(Unescaped(field));
        launches.push_back(std::move(arguments));
    }
    return launches;
}

// The 64-bit FNV-1a step: xor the byte in, then multiply, wrapping at 64 bits. From a hash of 0, a
// byte of 1 gives 0x100000001B3. Passing the previous result as hash continues it, so data hashed
// in pieces gives the same value as in one go; a count of zero returns hash unchanged.
std::uint64_t WaveBytesHash(const std::uint8_t* bytes, std::size_t count, std::uint64_t hash)
{
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

std::optional<std::vector<DriverSound>> ProgramDriver::Sounds()
{
    std::vector<std::string> lines;
    if (!ListCommand("sounds", lines))
        return std::nullopt;
    std::vector<DriverSound> sounds;
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitTabs(line);
        DriverSound sound;
        int open = 0;
        // The streams are built before the line is checked, so they are given empty text when the
        // fields are not five; indexing would otherwise run past the list.
        std::istringstream format(fields.size() == 5 ? std::string(fields[1]) : std::string());
        std::istringstream counts(fields.size() == 5 ? std::string(fields[2]) : std::string());
        std::istringstream hash(fields.size() == 5 ? std::string(fields[3]) : std::string());
        if (fields.size() != 5 || !ParseNumber(fields[0], sound.device) || !ParseNumber(fields[4], open)
            || !(format >> sound.formatTag >> sound.channels >> sound.rate >> sound.bits)
            || !(counts >> sound.buffersWritten >> sound.bytesWritten >> sound.buffersPlayed) || !(hash >> std::hex >> sound.hash)) {
            Fail("a sound line that does not read: " + line);
            return std::nullopt;
        }
        sound.open = open != 0;
        sounds.push_back(sound);
    }
    return sounds;
}

// Each line is a format number and its bytes as pairs of hexadecimal digits: "4869" becomes 0x48
// and 0x69. An odd number of digits makes the whole answer fail.
std::optional<std::map<unsigned, std::vector<std::uint8_t>>> ProgramDriver::Clipboard()
{
    std::vector<std::string> lines;
    if (!ListCommand("clipboard", lines))
        return std::nullopt;
    std::map<unsigned, std::vector<std::uint8_t>> held;
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitTabs(line);
        unsigned format = 0;
        if (fields.size() != 2 || !ParseNumber(fields[0], format) || fields[1].size() % 2 != 0) {
            Fail("a clipboard line that does not read: " + line.substr(0, 80));
            return std::nullopt;
        }
        // Creates the entry even when no digits follow, so a format held with no bytes still
        // appears in the map.
        std::vector<std::uint8_t>& bytes = held[format];
        for (std::size_t i = 0; i < fields[1].size(); i += 2) {
            std::uint8_t byte = 0;
            const auto [end, error] = std::from_chars(fields[1].data() + i, fields[1].data() + i + 2, byte, 16);
            // Both digits must be used: "4g" stops after the first and is refused.
            if (error != std::errc() || end != fields[1].data() + i + 2) {
                Fail("a clipboard line that does not read: " + line.substr(0, 80));
                return std::nullopt;
            }
            bytes.push_back(byte);
        }
    }
    return held;
}

// Just chooses the folder's name. It reaches the program through the environment, so it has to be
// called before Start; a program already running does not notice it.
std::string ProgramDriver::UsePrinter()
{
    m_PrinterFolder = m_Scratch->root + "/printer-" + std::to_string(m_Number);
    return m_PrinterFolder;
}

std::optional<std::vector<DriverWindow>> ProgramDriver::Windows()
{
    std::vector<std::string> lines;
    if (!ListCommand("windows", lines))
        return std::nullopt;
    std::vector<DriverWindow> windows;
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitTabs(line);
        DriverWindow window;
        int visible = 0;
        // As in Sounds, empty text stands in when the line does not have its six fields.
        std::istringstream rect(fields.size() == 6 ? std::string(fields[5]) : std::string());
        if (fields.size() != 6 || !ParseNumber(fields[0], window.hwnd) || !ParseNumber(fields[1], window.parent)
            || !ParseNumber(fields[4], visible) || !(rect >> window.left >> window.top >> window.right >> window.bottom)) {
            Fail("a window line that does not read: " + line);
            return std::nullopt;
        }
        // Changed to page coordinates, matching the mouse methods. A window at the screen's corner
        // gets -PageLeft and -PageTop, while widths and heights stay the same.
        window.left -= PageLeft;
        window.right -= PageLeft;
        window.top -= PageTop;
        window.bottom -= PageTop;
        window.className = Unescaped(fields[2]);
        window.caption = Unescaped(fields[3]);
        window.visible = visible != 0;
        windows.push_back(std::move(window));
    }
    return windows;
}

// Returns the first window in the program's list that has no parent and this class. An empty
// result can mean either a failed question or no such window; just the first case records an
// error.
std::optional<DriverWindow> ProgramDriver::FindTopLevel(const std::string& className)
{
    const std::optional<std::vector<DriverWindow>> windows = Windows();
    if (!windows)
        return std::nullopt;
    for (const DriverWindow& window : *windows)
        if (window.parent == 0 && window.className == className)
            return window;
    return std::nullopt;
}

// The numbers go out in decimal, and lParam keeps its sign: -1 is sent as "-1".
bool ProgramDriver::Post(std::uintptr_t hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return Command("post " + std::to_string(hwnd) + " " + std::to_string(message) + " " + std::to_string(wParam) + " "
        + std::to_string(lParam));
}

bool ProgramDriver::PostToFrame(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    const std::optional<DriverWindow> frame = FindTopLevel("ZQTorvo");
    if (!frame)
        return m_Error.empty() ? Fail("the program has no frame window") : false;
    return Post(frame->hwnd, message, wParam, lParam);
}

std::optional<int> ProgramDriver::WaitForExit(std::uint32_t budgetMs)
{
    // The program may have ended during an earlier command; Reap kept its code then.
    if (m_Exited)
        return m_ExitCode;
    if (m_Child < 0) {
        Fail("the program is not running");
        return std::nullopt;
    }
    // The program runs in steps of clock time until its channel closes.
    constexpr std::uint32_t StepMs = 1000;
    // The budget is in the program's clock, not real time, and is used in whole steps: 2500 makes
    // three runs, 3000 ms in all. A budget of zero runs nothing and goes straight to the kill.
    for (std::uint32_t ran = 0; ran < budgetMs; ran += StepMs) {
        if (!Run(StepMs)) {
            // Run fails once the channel closes, and ReadLine or Send has then reaped the child. A
            // code below 128 is an ordinary end; death by signal, including a kill after a missed
            // answer, gives no value and leaves the message already recorded.
            if (m_Exited && m_ExitCode < 128)
                return m_ExitCode;
            return std::nullopt;
        }
    }
    Kill();
    Fail("the program did not end within " + std::to_string(budgetMs) + " ms of its clock and was killed");
    return std::nullopt;
}

// Closes the channel, collects the child's status and leaves the driver ready for another Start.
// Calling it again changes nothing, because both members are -1 by then and the exit code is kept.
void ProgramDriver::Reap()
{
    if (m_Channel >= 0) {
        close(m_Channel);
        m_Channel = -1;
    }
    if (m_Child < 0)
        return;
    // The channel closes as the process ends; give it a moment to be gone.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + m_Timeout;
    pid_t done = 0;
    // Polls without blocking, every 2 ms, so that a child which closed its channel but does not
    // end cannot hold this process beyond m_Timeout.
    while ((done = waitpid(m_Child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Still running at the deadline: it is killed, and the blocking wait then collects it so that
    // no zombie stays behind.
    if (done == 0) {
        kill(m_Child, SIGKILL);
        waitpid(m_Child, &status, 0);
    }
    m_Child = -1;
    m_Exited = true;
    // An exit with 3 is stored as 3, and a death by SIGKILL, signal 9, as 137.
    m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Does nothing to a driver without a child, so the destructor can call it at any point. The signal
// goes out before Reap, which would otherwise wait up to m_Timeout for the program to end by
// itself.
void ProgramDriver::Kill()
{
    if (m_Child >= 0)
        kill(m_Child, SIGKILL);
    Reap();
}

}
