// The activity library inside a real desktop session: a compositor started headless in a
// private runtime folder (PrivateSession.h), the library loaded by a small client running as
// the session's user, and real key presses injected into the compositor. NIMBREL_SESSION names
// the compositor: sway (org_kde_kwin_idle), kwin (ext-idle-notify-v1), mutter (GNOME's idle
// monitor on the session bus).
#include "PrivateSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct SessionInfo {
    SessionKind kind;
    const char* source; // what the library says it uses here when nothing is forced
};

SessionInfo CurrentSession() {
    const std::string name = getenv("NIMBREL_SESSION") != nullptr ? getenv("NIMBREL_SESSION") : "sway";
    if (name == "kwin") {
        return {SessionKind::Kwin, "wayland (ext-idle-notify-v1)"};
    }
    if (name == "mutter") {
        return {SessionKind::Mutter, "gnome (org.gnome.Mutter.IdleMonitor)"};
    }
    return {SessionKind::Sway, "wayland (org_kde_kwin_idle)"};
}

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// The library in a process of the session's user, asked one command at a time.
class SessionClient {
public:
    SessionClient(const PrivateSession& session, const std::map<std::string, std::string>& extra = {}) {
        const std::string client = session.Folder() + "/bin/nimbrel_session_client";
        m_errFile = session.Folder() + "/client-" + std::to_string(++s_count) + ".err";
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        const int err = open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        fchmod(err, 0666);
        m_pid = session.Spawn({client}, session.Environment(extra), in[0], out[1], err);
        close(in[0]);
        close(out[1]);
        close(err);
        m_in = in[1];
        m_out = out[0];
    }
    ~SessionClient() {
        close(m_in); // end of its input: it calls NimbrelExit and ends
        close(m_out);
        if (m_pid > 0) {
            const auto deadline = Clock::now() + std::chrono::seconds(5);
            while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
                if (Clock::now() > deadline) {
                    kill(m_pid, SIGKILL);
                    waitpid(m_pid, nullptr, 0);
                    break;
                }
                std::this_thread::sleep_for(milliseconds(10));
            }
        }
    }
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    // The export's answer; INT32_MIN when the client gave none.
    int32_t Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return INT32_MIN;
        }
        const std::string answer = ReadLine(m_out, 10000);
        return answer.empty() || answer.rfind("error", 0) == 0 ? INT32_MIN : std::stoi(answer);
    }
    int32_t Idle() { return Ask("idle"); }

    std::string Stderr() const {
        std::ifstream file(m_errFile);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    static inline int s_count = 0;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_errFile;
};

bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

class NimbrelSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_session = std::make_unique<PrivateSession>(CurrentSession().kind);
        s_started = s_session->Start();
        if (s_started) {
            s_session->Install("libNimbrel.so");
            s_session->Install("nimbrel_session_client");
            s_session->Install("nimbrel_inject");
        }
    }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override {
        if (!s_started && !s_session->MissingTool().empty()) {
            GTEST_SKIP() << s_session->Error();
        }
        ASSERT_TRUE(s_started) << s_session->Error();
    }

    // Lets the idle figure pass the compositor's one-second notice, so a reset is unmistakable.
    static void WaitForIdle(SessionClient& client, int32_t atLeast) {
        ASSERT_TRUE(WaitUntil([&] { return client.Idle() >= atLeast; }, milliseconds(10000)))
            << "idle time stuck at " << client.Idle();
    }

    // Presses a key; true once the figure reads 0. Only the compositor's "resumed" gives 0: its
    // next "idle" notice dates the last input a whole second back.
    static bool KeyResets(SessionClient& client) {
        if (s_session->PressKey() != 0) {
            ADD_FAILURE() << "the key injector failed; see " << s_session->Folder() << "/run.log";
            return false;
        }
        return WaitUntil([&] { return client.Idle() == 0; }, milliseconds(5000));
    }

    static inline std::unique_ptr<PrivateSession> s_session;
    static inline bool s_started = false;
};

TEST_F(NimbrelSessionTest, InitTellsItsSourceAndTheIdleTimeGrowsFromThereWhileQuiet) {
    SessionClient client(*s_session);
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    const auto start = Clock::now();
    EXPECT_LT(client.Idle(), 200);
    EXPECT_NE(client.Stderr().find(std::string("idle source: ") + CurrentSession().source), std::string::npos)
        << client.Stderr();

    // Past the compositor's one-second notice the figure keeps counting from init.
    std::this_thread::sleep_for(milliseconds(1800));
    const int32_t first = client.Idle();
    EXPECT_GE(first, 1700);
    EXPECT_LE(first, MillisecondsSince(start) + 100);
    std::this_thread::sleep_for(milliseconds(400));
    EXPECT_GE(client.Idle(), first + 350);
}

TEST_F(NimbrelSessionTest, AKeyBringsTheIdleTimeToZeroAndItCountsFromTheKeyAfterwards) {
    SessionClient client(*s_session);
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    WaitForIdle(client, 1500);
    const auto pressed = Clock::now();
    ASSERT_TRUE(KeyResets(client)) << "idle time still " << client.Idle();
    const auto released = Clock::now();

    // Quiet again: the compositor's "idle" dates the last input back to the key.
    ASSERT_TRUE(WaitUntil([&] { return client.Idle() >= 1000; }, milliseconds(5000)));
    std::this_thread::sleep_for(milliseconds(500));
    const int32_t idle = client.Idle();
    EXPECT_LE(idle, MillisecondsSince(pressed) + 50);
    EXPECT_GE(idle, MillisecondsSince(released) - 400); // the notice may come late on a busy machine
}

TEST_F(NimbrelSessionTest, ExitStopsObservingOnceAndInitStartsItAgain) {
    SessionClient client(*s_session);
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    EXPECT_EQ(client.Ask("exit"), 1);
    EXPECT_EQ(client.Ask("exit"), 0);

    // Still answering, and no longer reset by input.
    WaitForIdle(client, 1500);
    const auto pressed = Clock::now();
    ASSERT_EQ(s_session->PressKey(), 0);
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_GT(client.Idle(), MillisecondsSince(pressed) + 1000);

    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    EXPECT_LT(client.Idle(), 200);
    WaitForIdle(client, 1500);
    EXPECT_TRUE(KeyResets(client)) << "idle time still " << client.Idle();
}

TEST_F(NimbrelSessionTest, SecondInitRestartsTheClockAndKeepsObserving) {
    SessionClient client(*s_session);
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    WaitForIdle(client, 1500);
    EXPECT_EQ(client.Ask("init"), 1);
    EXPECT_LT(client.Idle(), 200);
    WaitForIdle(client, 1500);
    EXPECT_TRUE(KeyResets(client)) << "idle time still " << client.Idle();
}

// DAYLEDGER_IDLE_SOURCE against what this session really offers. There is no X server at all,
// so x11 never opens; the other two open only where their interface exists.
struct ForcedCase {
    const char* name;
    const char* forced;
    bool opensOnSway;
    bool opensOnKwin;
    bool opensOnMutter;
};

void PrintTo(const ForcedCase& row, std::ostream* out) {
    *out << row.name;
}

const ForcedCase kForced[] = {
    {"X11", "x11", false, false, false},
    {"Wayland", "wayland", true, true, false},
    {"Gnome", "gnome", false, false, true},
    {"Misspelt", "wayland2", true, true, true}, // ignored: chosen as if unset
};

class NimbrelForcedSourceTest : public NimbrelSessionTest,
                                public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(NimbrelForcedSourceTest, InitOpensOnlyTheForcedSource) {
    const ForcedCase& row = GetParam();
    const SessionKind kind = CurrentSession().kind;
    const bool opens = kind == SessionKind::Sway   ? row.opensOnSway
                       : kind == SessionKind::Kwin ? row.opensOnKwin
                                                   : row.opensOnMutter;
    SessionClient client(*s_session, {{"DAYLEDGER_IDLE_SOURCE", row.forced}});
    EXPECT_EQ(client.Ask("init"), opens ? 1 : 0) << client.Stderr();
    EXPECT_LT(client.Idle(), 200); // init restarts the clock either way
    if (!opens) {
        EXPECT_NE(client.Stderr().find("idle source: none"), std::string::npos) << client.Stderr();
        EXPECT_EQ(client.Ask("exit"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, NimbrelForcedSourceTest, ::testing::ValuesIn(kForced),
                         [](const ::testing::TestParamInfo<ForcedCase>& info) { return info.param.name; });

} // namespace
