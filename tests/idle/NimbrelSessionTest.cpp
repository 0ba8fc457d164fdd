// The activity library inside a real desktop session: a compositor started headless in a
// private runtime folder (PrivateSession.h), the library loaded by a small client running as
// the session's user, and real key presses injected into the compositor. NIMBREL_SESSION names
// the compositor: sway (org_kde_kwin_idle), kwin (ext-idle-notify-v1), mutter (GNOME's idle
// monitor on the session bus).
#include "idle/PrivateSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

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

    // Lets the idle figure pass the compositor's idle notice (half a second), so a reset is unmistakable.
    static void WaitForIdle(SessionClient& client, int32_t atLeast) {
        ASSERT_TRUE(WaitUntil([&] { return client.Idle() >= atLeast; }, milliseconds(10000)))
            << "idle time stuck at " << client.Idle();
    }

    // Presses a key; true once the figure reads 0. Only the compositor's "resumed" gives 0: its
    // next "idle" notice dates the last input half a second back.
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

    // Past the compositor's idle notice the figure keeps counting from init.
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
    ASSERT_EQ(client.Ask("exit"), 0); // nothing running yet; the client has the library loaded
    const int32_t baseThreads = CountThreads(client.Pid());
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    EXPECT_EQ(CountThreads(client.Pid()), baseThreads + 1);
    EXPECT_EQ(client.Ask("exit"), 1);
    EXPECT_EQ(client.Ask("exit"), 0);
    EXPECT_EQ(CountThreads(client.Pid()), baseThreads);

    // Still answering, and no longer reset by input.
    WaitForIdle(client, 1500);
    const auto pressed = Clock::now();
    ASSERT_EQ(s_session->PressKey(), 0);
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_GT(client.Idle(), MillisecondsSince(pressed) + 1000);

    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    EXPECT_EQ(CountThreads(client.Pid()), baseThreads + 1);
    EXPECT_LT(client.Idle(), 200);
    WaitForIdle(client, 1500);
    EXPECT_TRUE(KeyResets(client)) << "idle time still " << client.Idle();
}

TEST_F(NimbrelSessionTest, SecondInitRestartsTheClockAndKeepsObserving) {
    SessionClient client(*s_session);
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    const int32_t threads = CountThreads(client.Pid());
    WaitForIdle(client, 1500);
    EXPECT_EQ(client.Ask("init"), 1);
    EXPECT_LT(client.Idle(), 200);
    EXPECT_EQ(CountThreads(client.Pid()), threads); // nothing new started
    WaitForIdle(client, 1500);
    EXPECT_TRUE(KeyResets(client)) << "idle time still " << client.Idle();
}

// The library's thread sleeps while the user is quiet, however busy the rest of the session is:
// other programs joining and leaving the compositor and the bus, setting up and firing their own
// idle notices, must not wake it.
TEST_F(NimbrelSessionTest, NothingWakesTheLibraryWhileTheUserIsQuiet) {
    SessionClient client(*s_session);
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    WaitForIdle(client, 1000); // past our own idle notice
    const long before = ContextSwitches(client.Pid(), true);
    ASSERT_GE(before, 0);
    for (int round = 0; round < 2; ++round) {
        SessionClient other(*s_session);
        ASSERT_EQ(other.Ask("init"), 1) << other.Stderr();
        WaitForIdle(other, 1000); // its notice has fired
    }
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(ContextSwitches(client.Pid(), true), before);
    EXPECT_GE(client.Idle(), 2000);
}

// Unlike X11, the compositor counts a moving pointer as input, and the library takes its word.
TEST_F(NimbrelSessionTest, PointerMotionAloneIsActivity) {
    if (!s_session->CanMovePointer()) {
        GTEST_SKIP() << "no pointer injector for this compositor (wtype types keys only)";
    }
    SessionClient client(*s_session);
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    WaitForIdle(client, 1500);
    ASSERT_EQ(s_session->MovePointer(), 0) << "see " << s_session->Folder() << "/run.log";
    EXPECT_TRUE(WaitUntil([&] { return client.Idle() == 0; }, milliseconds(5000)))
        << "idle time still " << client.Idle();
}

// The desktop going away under the library (a compositor crash, the end of the session) ends
// its thread quietly; the program goes on and a later init finds nothing to observe.
TEST_F(NimbrelSessionTest, LosingTheDesktopEndsTheThreadButNotTheProgram) {
    auto doomed = std::make_unique<PrivateSession>(CurrentSession().kind);
    ASSERT_TRUE(doomed->Start()) << doomed->Error();
    ASSERT_FALSE(doomed->Install("libNimbrel.so").empty());
    ASSERT_FALSE(doomed->Install("nimbrel_session_client").empty());
    SessionClient client(*doomed);
    ASSERT_EQ(client.Ask("exit"), 0); // nothing running yet; the client has the library loaded
    const int32_t baseThreads = CountThreads(client.Pid());
    ASSERT_EQ(client.Ask("init"), 1) << client.Stderr();
    ASSERT_EQ(CountThreads(client.Pid()), baseThreads + 1);

    doomed.reset(); // stops the compositor (and its bus) and removes its folder
    EXPECT_TRUE(WaitUntil([&] { return CountThreads(client.Pid()) == baseThreads; }, milliseconds(10000)));
    EXPECT_GE(client.Idle(), 0);
    EXPECT_EQ(client.Ask("init"), 0); // nothing to reconnect to
    EXPECT_EQ(client.Ask("exit"), 0);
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
