#include "presenter/TickPulse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>

namespace {

using namespace std::chrono_literals;

std::atomic<TimeValue> g_now{1000000};
TimeValue TestNow() {
    return g_now.load();
}

// A pulse of 10 ms whose deliveries are kept for the test to run.
class TickPulseTest : public ::testing::Test {
protected:
    TickPulseTest()
        : pulse([this](uint64_t run) { Delivered(run); }, [this] { return idle.load(); }, &TestNow, 10ms) {
        g_now = 1000000;
    }

    void Delivered(uint64_t run) {
        std::lock_guard lock(mutex);
        runs.push_back(run);
        changed.notify_all();
    }
    // The next delivery, or 0 when none comes within `wait`.
    uint64_t NextDelivery(std::chrono::milliseconds wait = 5000ms) {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, wait, [this] { return !runs.empty(); })) {
            return 0;
        }
        const uint64_t run = runs.front();
        runs.pop_front();
        return run;
    }
    size_t Waiting() {
        std::lock_guard lock(mutex);
        return runs.size();
    }
    static QuietSpan Span(int ticks, IdleWatch watch = IdleWatch::UntilAway) {
        QuietSpan span;
        span.ticks = ticks;
        span.from = 0;
        span.until = std::numeric_limits<TimeValue>::max();
        span.idle = watch;
        return span;
    }

    std::atomic<int32_t> idle{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<uint64_t> runs;
    TickPulse pulse; // last: its thread stops before the rest goes
};

} // namespace

TEST_F(TickPulseTest, WithoutASpanEveryTickIsDeliveredAndASpanIsCountedExactly) {
    pulse.Start();
    uint64_t run = NextDelivery();
    ASSERT_NE(run, 0u);
    EXPECT_EQ(pulse.TakeTick(run), 0);
    run = NextDelivery();
    ASSERT_NE(run, 0u);
    EXPECT_EQ(pulse.TakeTick(run), 0);

    // Five ticks pass quietly; the sixth runs, carrying the five.
    pulse.Grant(Span(5));
    run = NextDelivery();
    ASSERT_NE(run, 0u);
    EXPECT_EQ(pulse.TakeTick(run), 5);
    // No span granted: the next one runs again.
    run = NextDelivery();
    ASSERT_NE(run, 0u);
    EXPECT_EQ(pulse.TakeTick(run), 0);
}

TEST_F(TickPulseTest, ASpanEndsWhenRevokedOrWhenTheClockOrTheIdleFigureLeaveIt) {
    struct Row {
        const char* name;
        IdleWatch watch;
        std::function<void(TickPulse&)> leave;
    };
    const Row rows[] = {
        {"revoked", IdleWatch::UntilAway, [](TickPulse& p) { p.Revoke(); }},
        {"the person went away", IdleWatch::UntilAway,
         [this](TickPulse&) { idle = TickMonitors::kIdleThresholdMs; }},
        {"the person came back", IdleWatch::UntilBack, [this](TickPulse&) { idle = 10; }},
        {"the clock reached the end", IdleWatch::UntilAway, [](TickPulse&) { g_now = 2000000; }},
        {"the clock went back", IdleWatch::UntilAway, [](TickPulse&) { g_now = 999999; }},
    };
    pulse.Start();
    for (const Row& row : rows) {
        g_now = 1000000;
        // Away for nearly the whole threshold, or back: watched every tick.
        idle = row.watch == IdleWatch::UntilBack ? TickMonitors::kIdleThresholdMs + 5000
                                                 : TickMonitors::kIdleThresholdMs - 2000;
        uint64_t run = NextDelivery();
        ASSERT_NE(run, 0u) << row.name;
        ASSERT_TRUE(pulse.TakeTick(run).has_value()) << row.name;
        // A span that ends with the next whole second: the clock is watched every tick.
        QuietSpan span = Span(1000000, row.watch);
        span.from = 1000000;
        span.until = 1000002;
        pulse.Grant(span);
        // Held: nothing comes while the span lasts.
        EXPECT_EQ(NextDelivery(100ms), 0u) << row.name;
        row.leave(pulse);
        run = NextDelivery();
        ASSERT_NE(run, 0u) << row.name << ": no tick after the span ended";
        const std::optional<int> quiet = pulse.TakeTick(run);
        ASSERT_TRUE(quiet.has_value()) << row.name;
        EXPECT_GE(*quiet, 1) << row.name; // the ticks held back were counted
    }
}

TEST_F(TickPulseTest, TicksThatTheSpanSettlesAreSleptThroughAndStillCounted) {
    std::atomic<int> looks{0};
    TickPulse counting([this](uint64_t run) { Delivered(run); },
                       [&] {
                           ++looks;
                           return idle.load();
                       },
                       &TestNow, 10ms);
    counting.Start();
    uint64_t run = NextDelivery();
    ASSERT_NE(run, 0u);
    ASSERT_TRUE(counting.TakeTick(run).has_value());
    // Far from every bound: a look at the first tick and at the one beyond
    // the span, none for the 199 between.
    counting.Grant(Span(200));
    run = NextDelivery();
    ASSERT_NE(run, 0u);
    EXPECT_EQ(counting.TakeTick(run), 200);
    EXPECT_EQ(looks.load(), 2);

    // Revoked in the middle of such a sleep: the next tick runs at once,
    // with the ticks that had come counted.
    looks = 0;
    counting.Grant(Span(100000));
    EXPECT_EQ(NextDelivery(300ms), 0u);
    counting.Revoke();
    run = NextDelivery(200ms);
    ASSERT_NE(run, 0u) << "the sleep did not end when the span was revoked";
    const std::optional<int> quiet = counting.TakeTick(run);
    ASSERT_TRUE(quiet.has_value());
    EXPECT_GE(*quiet, 10);
    EXPECT_LT(*quiet, 1000) << "the whole planned sleep was counted";
    EXPECT_EQ(looks.load(), 1);

    // Near the idle threshold every tick looks again.
    looks = 0;
    idle = TickMonitors::kIdleThresholdMs - 2000;
    counting.Grant(Span(30));
    run = NextDelivery();
    ASSERT_NE(run, 0u);
    EXPECT_EQ(counting.TakeTick(run), 30);
    EXPECT_EQ(looks.load(), 31);
}

TEST_F(TickPulseTest, LikeATimerATickOnItsWayIsDroppedByStopAndByTheNextTick) {
    pulse.Start();
    const uint64_t first = NextDelivery();
    ASSERT_NE(first, 0u);
    // While the window has not run it, later ticks are dropped, not queued.
    EXPECT_EQ(NextDelivery(100ms), 0u);
    EXPECT_EQ(pulse.TakeTick(first), 0) << "dropped ticks are not quiet ticks";

    const uint64_t second = NextDelivery();
    ASSERT_NE(second, 0u);
    pulse.Stop();
    EXPECT_FALSE(pulse.IsRunning());
    EXPECT_FALSE(pulse.TakeTick(second).has_value()) << "a tick sent before Stop must not run";
    EXPECT_EQ(NextDelivery(100ms), 0u) << "a stopped pulse sends nothing";

    pulse.Start();
    EXPECT_FALSE(pulse.TakeTick(second).has_value()) << "nor after the next Start";
    const uint64_t third = NextDelivery();
    ASSERT_NE(third, 0u);
    EXPECT_EQ(pulse.TakeTick(third), 0);
    // A span granted while stopped is not kept.
    pulse.Stop();
    pulse.Grant(Span(1000));
    pulse.Start();
    EXPECT_NE(NextDelivery(), 0u);
}
