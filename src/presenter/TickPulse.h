#pragma once
// The once-a-second timer of the main window, kept on a thread of its own so
// that a second which needs nothing costs no wake-up of the window's thread.
// After each tick the window grants the span of ticks that, by the monitors,
// can only be counted (QuietSpan); the pulse counts those itself and wakes
// the window for the first tick outside the span. Anything else that happens
// in the window revokes the span, so from then on every tick runs there
// again, until the next tick grants a new one.
//
// Within a span the pulse does not even wake every second: it sleeps through
// the ticks that the span's bounds already settle (the tick count, the end
// of the minute, and the idle figure, which can grow no faster than the
// clock), and looks at the clock and the idle figure only near those bounds.
// A change of the system clock (set by hand, by time sync, or a resume from
// suspend) ends such a sleep at once.
//
// Like a timer: a tick that comes while the window has not yet run the last
// one it was given is dropped, and stopping or starting again drops a tick
// on its way.

#include "presenter/TickMonitors.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TickPulse {
public:
    // Called on the pulse's thread: run a tick of `run` on the window's thread.
    using Deliver = std::function<void(uint64_t run)>;
    // Called on the pulse's thread while a span is granted.
    using IdleQuery = std::function<int32_t()>;
    // A stand-in for the system clock (tests); none: the system clock, whose
    // changes are watched.
    using WallClock = TimeValue (*)();

    TickPulse(Deliver deliver, IdleQuery idleQuery, WallClock clock = nullptr,
              std::chrono::milliseconds period = std::chrono::milliseconds(1000));
    ~TickPulse();
    TickPulse(const TickPulse&) = delete;
    TickPulse& operator=(const TickPulse&) = delete;

    // (Re)starts the ticks: the first comes one period from now.
    void Start();
    void Stop();
    bool IsRunning() const;

    // The window runs a delivered tick: the ticks counted quietly since the
    // last one it ran, or nothing when the pulse was stopped or started
    // again since the tick was delivered (the tick must not run).
    std::optional<int> TakeTick(uint64_t run);
    // After a tick: the ticks that need nothing (none when span.ticks is 0).
    void Grant(const QuietSpan& span);
    // Something happened in the window: the next tick runs there.
    void Revoke();

private:
    using Clock = std::chrono::steady_clock;

    void Loop();
    void Wake();
    TimeValue WallNow() const;
    // Counts the planned quiet ticks that have come by `now`; with `end`,
    // the plan ends there.
    void PassPlannedTicks(Clock::time_point now, bool end);
    // After a covered tick: how many more the span settles without a look.
    int SettledTicks(int tick, TimeValue wallNow, int32_t idleMs) const;
    // Arms the watch for changes of the system clock unless it is armed.
    void WatchClock();

    const Deliver m_deliver;
    const IdleQuery m_idleQuery;
    const WallClock m_clock;
    const std::chrono::milliseconds m_period;
    const int m_wakeFd;  // written when the pulse is started, stopped, revoked or ended
    const int m_clockFd; // readable when the system clock was changed
    bool m_clockWatched = false;

    mutable std::mutex m_mutex;
    std::thread m_thread;
    bool m_quit = false;
    bool m_running = false;
    uint64_t m_run = 0;             // a new one with every start and stop
    Clock::time_point m_next;       // the next tick
    Clock::time_point m_sleepUntil; // ticks from m_next up to this one are settled quiet
    bool m_outstanding = false;     // a tick was delivered and has not yet run
    int m_quiet = 0;                // ticks counted within spans since the last tick ran
    QuietSpan m_span;
    int m_sinceGrant = 0;
    uint64_t m_grants = 0;
    // Written under the mutex; read without it by Revoke on the window's
    // thread, which alone sets it.
    std::atomic<bool> m_granted{false};
};
