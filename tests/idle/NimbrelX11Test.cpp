// The activity library loaded with dlopen/dlsym by name, as the program loads it, and driven
// with real input through xdotool. Runs under `xvfb-run -a -s -noreset` (see CMakeLists.txt).
#include "idle/Nimbrel.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Builds the path from the folder of the running binary, so the working directory does not matter:
// "/build/tests/app" gives "/build/tests/libNimbrel.so". If the link cannot be read, the path is
// empty, `npos + 1` wraps to 0 and the bare file name is left.
std::string LibraryPath() {
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::string path(exe, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + "libNimbrel.so";
}

// Linux keeps one entry per thread in /proc/self/task, and the name test skips "." and "..". The
// calling thread is counted too, so the tests compare with a baseline instead of a fixed number.
// Returns -1 when the folder cannot be opened.
int CountThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return -1;
    }
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(tasks);
    return count;
}

// Polls instead of sleeping a fixed time, so a loaded machine only makes the test slower.
bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout = milliseconds(3000)) {
    // The condition is checked before the deadline, so it runs at least once, whatever the
    // timeout.
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// Returns the raw status of std::system, which is 0 only if xdotool ran and succeeded. The call
// blocks until xdotool has ended. The arguments pass through a shell, so they follow its quoting
// rules.
int RunXdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str());
}

// Sets or removes DISPLAY for one test and puts the old value back.
class ScopedDisplay {
public:
    explicit ScopedDisplay(const char* value) {
        // The old value is copied, because the pointer from getenv need not survive the setenv or
        // unsetenv below.
        if (const char* old = getenv("DISPLAY")) {
            m_old = old;
        }
        if (value == nullptr) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", value, 1);
        }
    }
    ~ScopedDisplay() {
        if (m_old) {
            setenv("DISPLAY", m_old->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    // Empty means DISPLAY was not set at all, which the destructor restores differently from a
    // DISPLAY set to an empty string.
    std::optional<std::string> m_old;
};

// A private X server the test can kill, started with -displayfd so no display number is guessed.
class PrivateXServer {
public:
    // Starts Xvfb and blocks until it has written its display number and a newline to the pipe. On
    // failure m_display stays empty, which the caller has to check.
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must drop its write end. Otherwise read() would never report end of file if
        // Xvfb ended without writing, and the loop below would hang.
        close(fds[1]);
        char buffer[32] = {};
        ssize_t got = 0;
        // The number may arrive in pieces, so reading goes on until the newline. "99\n" makes
        // `got` 3, and leaving out the newline gives ":99".
        while (m_pid > 0 && got < static_cast<ssize_t>(sizeof(buffer)) - 1) {
            const ssize_t n = read(fds[0], buffer + got, sizeof(buffer) - 1 - got);
            if (n <= 0) {
                break;
            }
            got += n;
            if (buffer[got - 1] == '\n') {
                break;
            }
        }
        close(fds[0]);
        if (got > 1) {
            m_display = ":" + std::string(buffer, static_cast<size_t>(got - 1));
        }
    }
    ~PrivateXServer() { Kill(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& Display() const { return m_display; }
    // waitpid returns only once the server is gone, so no zombie is left. Resetting m_pid makes a
    // second call, such as the destructor's after an explicit Kill, do nothing.
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

class NimbrelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "run this binary under xvfb-run";
        // Counted before the library is loaded, so a thread the library starts shows up as a
        // difference from this number.
        m_baseThreads = CountThreads();
        m_handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_init = reinterpret_cast<NimbrelInitFn>(dlsym(m_handle, "NimbrelInit"));
        m_exit = reinterpret_cast<NimbrelExitFn>(dlsym(m_handle, "NimbrelExit"));
        m_idle = reinterpret_cast<NimbrelGetIdleTimeFn>(dlsym(m_handle, "NimbrelGetIdleTime"));
        ASSERT_NE(m_init, nullptr);
        ASSERT_NE(m_exit, nullptr);
        ASSERT_NE(m_idle, nullptr);
    }

    void TearDown() override {
        // The handle is null if loading failed or the test has unloaded the library itself. The
        // function pointers must not be called then.
        if (m_handle != nullptr) {
            m_exit();
            dlclose(m_handle);
        }
    }

    // Lets the idle time build up so that a reset afterwards is unmistakable.
    void WaitForIdle(int32_t atLeast) {
        // A failed assertion here leaves only this helper, not the calling test. `atLeast` has to
        // be reachable within WaitUntil's default of 3000 ms.
        ASSERT_TRUE(WaitUntil([&] { return m_idle() >= atLeast; })) << "idle time stuck at " << m_idle();
    }

    // True once the idle figure says the last activity happened after `start`.
    bool ActivitySeenAfter(Clock::time_point start) {
        // Without activity both sides grow at the same pace, so the condition never becomes true
        // by waiting. With 300 ms of idle time before `start`, 20 ms later the figure is 320
        // against a limit of 70; a key press at 15 ms makes it about 5.
        return WaitUntil([&] { return m_idle() <= MillisecondsSince(start) + 50; });
    }

    int m_baseThreads = 0;
    void* m_handle = nullptr;
    NimbrelInitFn m_init = nullptr;
    NimbrelExitFn m_exit = nullptr;
    NimbrelGetIdleTimeFn m_idle = nullptr;
};

TEST_F(NimbrelTest, IdleTimeStartsNearZeroAtInitAndGrowsWhileNothingHappens) {
    ASSERT_EQ(m_init(), 1);
    const auto start = Clock::now();
    EXPECT_LT(m_idle(), 100);
    EXPECT_EQ(CountThreads(), m_baseThreads + 1);

    std::this_thread::sleep_for(milliseconds(250));
    const int32_t first = m_idle();
    // One less than the time slept, to leave room for rounding to whole milliseconds.
    EXPECT_GE(first, 249);
    // The upper limit uses the time really elapsed, so an overlong sleep does not fail the test.
    EXPECT_LE(first, MillisecondsSince(start) + 100);
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_GE(m_idle(), first + 99);
}

TEST_F(NimbrelTest, SecondInitRestartsTheClockAndStartsNothingNew) {
    ASSERT_EQ(m_init(), 1);
    WaitForIdle(300);
    EXPECT_EQ(m_init(), 1);
    EXPECT_LT(m_idle(), 100);
    EXPECT_EQ(CountThreads(), m_baseThreads + 1);
    // Inits are not counted: one exit ends the observation after two inits, and the next finds
    // nothing to stop.
    EXPECT_EQ(m_exit(), 1);
    EXPECT_EQ(m_exit(), 0);
}

struct InputCase {
    const char* name;
    const char* xdotool;
};

// GoogleTest finds this overload through the argument's type and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const InputCase& row, std::ostream* out) {
    *out << row.name;
}

// X reports the wheel as buttons: 4 is up, 5 is down and 7 is right.
const InputCase kActivity[] = {
    {"KeyPress", "key Shift_L"}, {"KeyDownOnly", "keydown Control_L"},
    {"LeftClick", "click 1"},    {"RightClick", "click 3"},
    {"WheelUp", "click 4"},      {"WheelDown", "click 5"},
    {"WheelRight", "click 7"},
};

class NimbrelActivityTest : public NimbrelTest, public ::testing::WithParamInterface<InputCase> {
protected:
    void TearDown() override {
        // KeyDownOnly leaves Control_L pressed, and the X server outlives the test, so the key is
        // released after every case.
        RunXdotool("keyup Control_L");
        NimbrelTest::TearDown();
    }
};

TEST_P(NimbrelActivityTest, InputBringsIdleTimeBackToZero) {
    ASSERT_EQ(m_init(), 1);
    WaitForIdle(300);
    const auto start = Clock::now();
    ASSERT_EQ(RunXdotool(GetParam().xdotool), 0);
    EXPECT_TRUE(ActivitySeenAfter(start)) << "idle time still " << m_idle() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Inputs, NimbrelActivityTest, ::testing::ValuesIn(kActivity),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

TEST_F(NimbrelTest, RelativePointerMotionIsNotActivity) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Asks the server for the pointer position relative to the root window, which shows when a
    // movement has really been carried out.
    const auto pointer = [display] {
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int winX = 0;
        int winY = 0;
        unsigned int buttons = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &winX, &winY, &buttons);
        return std::pair<int, int>(x, y);
    };
    // Puts the pointer at a known place before init, so this absolute move comes before the
    // observation starts.
    ASSERT_EQ(RunXdotool("mousemove 100 100"), 0);
    ASSERT_TRUE(WaitUntil([&] { return pointer() == std::pair<int, int>(100, 100); }));

    ASSERT_EQ(m_init(), 1);
    WaitForIdle(400);
    const auto start = Clock::now();
    // The two steps add up to 100 + 40 - 10 = 130 and 100 + 30 + 25 = 155. The "--" keeps -10 from
    // being read as an option.
    ASSERT_EQ(RunXdotool("mousemove_relative 40 30 mousemove_relative -- -10 25"), 0);
    // Once the server has moved the pointer, the raw motion events have gone out as well.
    ASSERT_TRUE(WaitUntil([&] { return pointer() == std::pair<int, int>(130, 155); }));
    // Gives the observer time to receive the motion events, so a wrong reset would show in the
    // check below.
    std::this_thread::sleep_for(milliseconds(150));
    // Untouched, the figure is at least 400 ms above the time since the motion began.
    EXPECT_GT(m_idle(), MillisecondsSince(start) + 200);

    // The observer does hear input at this moment, so the motion above was really ignored.
    const auto keyStart = Clock::now();
    ASSERT_EQ(RunXdotool("key Shift_L"), 0);
    EXPECT_TRUE(ActivitySeenAfter(keyStart));
    XCloseDisplay(display);
}

TEST_F(NimbrelTest, ExitStopsObservationOnceAndInitStartsItAgain) {
    ASSERT_EQ(m_init(), 1);
    EXPECT_EQ(m_exit(), 1);
    EXPECT_EQ(m_exit(), 0);
    EXPECT_TRUE(WaitUntil([&] { return CountThreads() == m_baseThreads; }));

    // Still callable, and no longer reset by input.
    WaitForIdle(300);
    const auto start = Clock::now();
    ASSERT_EQ(RunXdotool("key Shift_L"), 0);
    std::this_thread::sleep_for(milliseconds(200));
    // The figure was at least 300 ms when `start` was taken, so without a reset it stays about
    // that far ahead; 200 leaves a margin.
    EXPECT_GT(m_idle(), MillisecondsSince(start) + 200);

    ASSERT_EQ(m_init(), 1);
    EXPECT_EQ(CountThreads(), m_baseThreads + 1);
    WaitForIdle(300);
    const auto again = Clock::now();
    ASSERT_EQ(RunXdotool("click 1"), 0);
    EXPECT_TRUE(ActivitySeenAfter(again));
}

TEST_F(NimbrelTest, UnloadingWhileRunningLeavesNoThreadBehind) {
    ASSERT_EQ(m_init(), 1);
    ASSERT_EQ(CountThreads(), m_baseThreads + 1);
    ASSERT_EQ(dlclose(m_handle), 0);
    // Keeps TearDown from calling m_exit in unmapped code and from closing the handle twice.
    m_handle = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return CountThreads() == m_baseThreads; }));
    // The library really left the process (nothing pins it in memory).
    EXPECT_EQ(dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

struct NoServerCase {
    const char* name;
    const char* display; // null: DISPLAY unset
};

void PrintTo(const NoServerCase& row, std::ostream* out) {
    *out << row.name;
}

const NoServerCase kNoServer[] = {
    {"DisplayUnset", nullptr},
    {"NobodyListening", ":4711"},
    {"UnknownHost", "no-such-host-name.invalid:0"},
};

class NimbrelNoServerTest : public NimbrelTest, public ::testing::WithParamInterface<NoServerCase> {};

TEST_P(NimbrelNoServerTest, InitReportsFailureAndTheIdleTimeStaysUsable) {
    // DISPLAY has to be changed before m_init runs, and the guard restores it for later tests.
    ScopedDisplay display(GetParam().display);
    EXPECT_EQ(m_init(), 0);
    EXPECT_EQ(CountThreads(), m_baseThreads);
    EXPECT_LT(m_idle(), 100); // init still restarted the clock
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_GE(m_idle(), 99);
    EXPECT_EQ(m_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, NimbrelNoServerTest, ::testing::ValuesIn(kNoServer),
                         [](const ::testing::TestParamInfo<NoServerCase>& info) { return info.param.name; });

TEST_F(NimbrelTest, LosingTheXServerEndsTheThreadButNotTheProgram) {
    // Declared before the DISPLAY guard, so DISPLAY is restored first and the server is destroyed
    // after it.
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "could not start a private Xvfb";
    ScopedDisplay display(server.Display().c_str());
    ASSERT_EQ(m_init(), 1);
    ASSERT_EQ(CountThreads(), m_baseThreads + 1);

    server.Kill();
    // Xlib's default would exit() the whole process here; the observer just ends.
    EXPECT_TRUE(WaitUntil([&] { return CountThreads() == m_baseThreads; }));
    EXPECT_GE(m_idle(), 0);
    // DISPLAY still names the killed server, so a new init has to fail.
    EXPECT_EQ(m_init(), 0); // nothing to reconnect to
    EXPECT_EQ(m_exit(), 0);
}

} // namespace
