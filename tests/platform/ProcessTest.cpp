// The single-instance semaphore across processes, the module name and instance, semaphore
// counts, the end of the process and the exit hook.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/Platform.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Process.h"
#include "tests/support/TempDirectory.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* InstanceName = "LDNSRVWCDC";

// Gives each test a lock folder of its own, so a name held by another program on the machine
// cannot disturb the results. TearDown takes the folder away from the layer before m_Locks is
// destroyed.
class SemaphoreTest : public testing::Test {
protected:
    void SetUp() override { plat::SetLockDirectory(m_Locks.Path()); }
    void TearDown() override { plat::SetLockDirectory(""); }

    // Answers whether creating the named semaphore now finds it held, closing the handle again.
    bool HeldElsewhere(const char* name)
    {
        // Creation succeeds whether or not the name is taken; only the last error tells the two
        // apart, so it is read before CloseHandle can change it. A free name is held just until
        // that close.
        HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, name);
        EXPECT_NE(semaphore, nullptr);
        const bool exists = GetLastError() == ERROR_ALREADY_EXISTS;
        EXPECT_TRUE(CloseHandle(semaphore));
        return exists;
    }

    zq::test::TempDirectory m_Locks;
};

TEST_F(SemaphoreTest, AChildHoldingTheNameMakesItExistUntilTheChildDies)
{
    // Two pipes keep the processes in step: the child reports over "ready" once it has tried for
    // the semaphore, and "hold" keeps it alive afterwards.
    int ready[2];
    int hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // If the child kept its own copy of this write end, its read below could never see the end
        // of the pipe, and it would outlive a parent that died early.
        close(hold[1]);
        HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, InstanceName);
        char signal = semaphore && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
        // The child leaves through _exit, so the exit handlers and stream buffers it inherited
        // from the test process are not run or written a second time.
        if (write(ready[1], &signal, 1) != 1)
            _exit(2);
        char ignored;
        // Nothing is ever written to this pipe, so the read blocks until the parent's end closes
        // or the child is killed.
        while (read(hold[0], &ignored, 1) > 0) {
        }
        _exit(0);
    }
    // With the parent's copy closed, a child that dies before reporting makes the read below
    // return 0, which fails the test instead of hanging it.
    close(ready[1]);
    close(hold[0]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    EXPECT_EQ(signal, 'y') << "the child took the semaphore first";

    EXPECT_TRUE(HeldElsewhere(InstanceName)) << "a second copy sees ERROR_ALREADY_EXISTS";
    EXPECT_TRUE(HeldElsewhere(InstanceName)) << "and closing its own handle does not take the lock";

    // SIGKILL leaves the child no chance to clean up, so the name must come free through the
    // process's death alone. The waitpid makes sure that death is complete before the name is
    // tried again.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    close(hold[1]);
    EXPECT_FALSE(HeldElsewhere(InstanceName)) << "the lock ends with the holder";
}

TEST_F(SemaphoreTest, ASecondHandleInTheSameProcessFindsItToo)
{
    HANDLE first = CreateSemaphoreA(nullptr, 0, 1, InstanceName);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateSemaphoreA(nullptr, 0, 1, InstanceName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Two creations of one name give two separate handles to one object, and each has to be
    // closed.
    EXPECT_NE(first, second);
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(HeldElsewhere(InstanceName)) << "the object lives while a handle is open";
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_FALSE(HeldElsewhere(InstanceName));
    EXPECT_FALSE(CloseHandle(second)) << "closing twice";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SemaphoreTest, NamesCannotLeaveTheLockFolder)
{
    // The parent of the lock folder is where "../escaped" would land if the name were simply
    // appended to the path.
    const std::filesystem::path outside = std::filesystem::path(m_Locks.Path()).parent_path();
    for (const char* name : { "../escaped", "..", "a/../../escaped", "Global\\Name" }) {
        HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, name);
        ASSERT_NE(semaphore, nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << name;
        EXPECT_TRUE(CloseHandle(semaphore));
    }
    EXPECT_FALSE(std::filesystem::exists(outside / "escaped.lock"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_Locks.Path())) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        ++files;
    }
    // The files are counted after every handle was closed, so a lock file stays behind when its
    // semaphore goes, and the four names must map to four different files.
    EXPECT_EQ(files, 4) << "one lock file per name, all inside the folder";
}

TEST_F(SemaphoreTest, CountsAreKept)
{
    // The count starts at 0 with a maximum of 2. Releases take it to 1 and then 2, reporting the
    // values 0 and 1 from before; a third would exceed the maximum and is refused.
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 2, nullptr);
    ASSERT_NE(semaphore, nullptr);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_TRUE(CloseHandle(semaphore));
    EXPECT_EQ(CreateSemaphoreA(nullptr, 2, 1, nullptr), nullptr) << "initial count above the maximum";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A stale handle must fail rather than reach a newer object that happens to have the same value.
// The table adds handles of other kinds and null, which both calls must refuse alike.
TEST_F(SemaphoreTest, HandlesAreKernelHandlesNeverReused)
{
    HANDLE first = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(plat::IsHandleOfKind(first, plat::HandleKind::Kernel));
    ASSERT_TRUE(CloseHandle(first));
    HANDLE second = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a closed handle's value is not handed out again";

    HDC screen = GetDC(nullptr);
    struct Case { const char* name; HANDLE handle; };
    const Case cases[] = {
        { "closed", first },
        { "a device context", reinterpret_cast<HANDLE>(screen) },
        { "the program instance", reinterpret_cast<HANDLE>(plat::ProgramInstance()) },
        { "null", nullptr },
    };
    for (const Case& c : cases) {
        // The last error is cleared before each call, so the check cannot pass on a value left by
        // the previous one.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(ReleaseSemaphore(c.handle, 1, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.name;
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(CloseHandle(c.handle)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.name;
    }
    ReleaseDC(nullptr, screen);
    // The second semaphore still closes normally, so none of the refused calls above touched it.
    EXPECT_TRUE(CloseHandle(second));
}

TEST_F(SemaphoreTest, ARestartOfTheLayerLeavesNothingOfTheFirstRun)
{
    // This handle is deliberately left open across Shutdown; both the handle and the lock on its
    // name have to end with the first run.
    HANDLE held = CreateSemaphoreA(nullptr, 0, 1, InstanceName);
    ASSERT_NE(held, nullptr);
    plat::Shutdown();
    plat::Options options;
    options.backend = "headless";
    ASSERT_TRUE(plat::Initialise(options));
    // The restart forgot the test's own lock folder as it forgot everything else; the same folder
    // is named again, so that no copy of the program running on the machine holds the name.
    plat::SetLockDirectory(m_Locks.Path());
    EXPECT_FALSE(CloseHandle(held)) << "a handle of the first run names nothing";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(HeldElsewhere(InstanceName)) << "the first run's lock ended with it";
}

TEST(Module, AnswersTheProgramFileInWindowsForm)
{
    // Setting the module path also makes the program's folder the root of the given drive, so the
    // host path /opt/vexa/bin/VEXA.EXE reads as C:\\VEXA.EXE below.
    plat::SetModulePath("/opt/vexa/bin/VEXA.EXE", 'C');
    EXPECT_EQ(plat::DriveRoot('C'), "/opt/vexa/bin");
    HMODULE instance = GetModuleHandleA(nullptr);
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(instance, plat::ProgramInstance());
    EXPECT_EQ(GetModuleHandleA("OTHER.DLL"), nullptr);

    char name[MAX_PATH];
    // The answer counts characters without the terminator: three for the drive and root, eight for
    // VEXA.EXE.
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), 11u);
    EXPECT_STREQ(name, "C:\\VEXA.EXE");
    EXPECT_EQ(GetModuleFileNameA(instance, name, sizeof name), 11u);
    // Five bytes hold four characters and the terminator. The return value is the buffer size 5,
    // not the length 4, and the last error marks the cut.
    EXPECT_EQ(GetModuleFileNameA(instance, name, 5), 5u) << "a short buffer answers its size";
    EXPECT_STREQ(name, "C:\\V") << "and is still terminated";
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(current, "C:\\");
    plat::UnmapAllDrives();
}

// The process ends at the call, as Win32's does: an exit handler the program registered does not
// run (one that would end the process with another code), nor do static destructors. What the C
// library still holds in a stream's buffer is written first.
TEST(ExitProcessDeathTest, EndsTheProcessWithItsCodeRunningNoExitHandler)
{
    // In this style the death test runs its statement in a freshly started copy of the test
    // program, not in a bare fork, which would be unreliable if other threads were running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(9); });
            ExitProcess(5);
        },
        testing::ExitedWithCode(5), "");
    // Full buffering keeps the text in memory, so it reaches the parent only if ExitProcess
    // flushes the stream. The buffer is static because the stream goes on using it after setvbuf
    // returns.
    EXPECT_EXIT(
        {
            static char buffer[BUFSIZ];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::fputs("the last notice", stderr);
            ExitProcess(5);
        },
        testing::ExitedWithCode(5), "the last notice");
}

TEST(ExitProcess, GoesThroughTheHook)
{
    UINT seen = 0;
    // With a hook set, ExitProcess calls it and returns, so the test can carry on and look at the
    // code it was given.
    plat::SetExitHook([&](UINT code) { seen = code; });
    ExitProcess(7);
    EXPECT_EQ(seen, 7u);
    // The hook refers to the local variable "seen", so it has to be removed before the test
    // returns.
    plat::SetExitHook({});
}

}
