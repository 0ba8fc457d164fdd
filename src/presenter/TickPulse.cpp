#include "presenter/TickPulse.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// An idle figure may jump ahead of the clock by the notice of a compositor's
// idle source (half a second), and it is read once a tick: the sleep ends
// this much before the figure could reach the threshold.
constexpr int32_t kIdleMarginMs = 2000;

int ReadyWithin(int fd, int timeoutMs, int wakeFd) {
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
    return poll(fds, 2, timeoutMs);
}

} // namespace

TickPulse::TickPulse(Deliver deliver, IdleQuery idleQuery, WallClock clock, std::chrono::milliseconds period)
    : m_deliver(std::move(deliver)), m_idleQuery(std::move(idleQuery)), m_clock(clock), m_period(period),
      m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_clockFd(clock == nullptr ? timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK) : -1) {}

TickPulse::~TickPulse() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    Wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (int fd : {m_wakeFd, m_clockFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void TickPulse::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

TimeValue TickPulse::WallNow() const {
    return m_clock != nullptr ? m_clock() : static_cast<TimeValue>(std::time(nullptr));
}

void TickPulse::Start() {
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        ++m_run;
        m_next = Clock::now() + m_period;
        m_sleepUntil = m_next;
        m_outstanding = false;
        m_quiet = 0;
        m_granted = false;
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Loop(); });
        }
    }
    Wake();
}

void TickPulse::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            return;
        }
        m_running = false;
        ++m_run;
        m_outstanding = false;
        m_quiet = 0;
        m_granted = false;
    }
    Wake();
}

bool TickPulse::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::optional<int> TickPulse::TakeTick(uint64_t run) {
    std::lock_guard lock(m_mutex);
    if (!m_running || run != m_run) {
        return std::nullopt;
    }
    m_outstanding = false;
    const int quiet = m_quiet;
    m_quiet = 0;
    return quiet;
}

void TickPulse::Grant(const QuietSpan& span) {
    std::lock_guard lock(m_mutex);
    if (!m_running) {
        return;
    }
    PassPlannedTicks(Clock::now(), true);
    m_span = span;
    m_sinceGrant = 0;
    ++m_grants;
    m_granted = span.ticks > 0;
}

void TickPulse::Revoke() {
    if (!m_granted.load(std::memory_order_relaxed)) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // The ticks of a sleep that have come so far were quiet; the next one runs.
        PassPlannedTicks(Clock::now(), true);
        m_granted = false;
    }
    Wake();
}

void TickPulse::PassPlannedTicks(Clock::time_point now, bool end) {
    if (m_sleepUntil > m_next && now >= m_next) {
        const auto planned = (m_sleepUntil - m_next) / m_period;
        const auto come = std::min<decltype(planned)>((now - m_next) / m_period + 1, planned);
        m_quiet += static_cast<int>(come);
        m_sinceGrant += static_cast<int>(come);
        m_next += come * m_period;
    }
    if (end || m_sleepUntil < m_next) {
        m_sleepUntil = m_next;
    }
}

int TickPulse::SettledTicks(int tick, TimeValue wallNow, int32_t idleMs) const {
    if (m_span.idle == IdleWatch::UntilBack) {
        return 0; // the person may come back any moment
    }
    const int64_t periodMs = m_period.count();
    int64_t settled = m_span.ticks - tick;
    // The tick k periods on reads at most wallNow + k * period + 1 second.
    const int64_t wallLeft = std::min<int64_t>(m_span.until - wallNow, 86400);
    settled = std::min(settled, (wallLeft - 2) * 1000 / periodMs);
    const int64_t idleLeftMs = TickMonitors::kIdleThresholdMs - std::max<int32_t>(idleMs, 0) - kIdleMarginMs;
    settled = std::min(settled, idleLeftMs / periodMs);
    return static_cast<int>(std::max<int64_t>(settled, 0));
}

void TickPulse::WatchClock() {
    if (m_clockFd < 0 || m_clockWatched) {
        return;
    }
    // Far ahead: what counts is the cancellation when the clock is changed.
    itimerspec alarm{};
    alarm.it_value.tv_sec = static_cast<time_t>(std::time(nullptr) + 86400);
    m_clockWatched =
        timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &alarm, nullptr) == 0;
}

void TickPulse::Loop() {
    pthread_setname_np(pthread_self(), "dayledger-tick");
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // The wait is relative, in whole milliseconds rounded up, as the
        // event loop's timers wait: a clock made to run faster or from
        // another moment (as tests do) speeds the pulse up alike.
        int timeoutMs = m_wakeFd >= 0 ? -1 : 100;
        if (m_running) {
            const auto left = std::max(m_next, m_sleepUntil) - Clock::now();
            timeoutMs = left.count() > 0
                            ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count())
                            : 0;
        }
        lock.unlock();
        bool clockChanged = false;
        if (timeoutMs != 0 && ReadyWithin(m_clockFd, timeoutMs, m_wakeFd) > 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t woken = read(m_wakeFd, &count, sizeof count);
            // Cancelled by a change of the clock (or a day passed): the sleep ends.
            if (m_clockFd >= 0) {
                clockChanged = read(m_clockFd, &count, sizeof count) > 0 || errno == ECANCELED;
            }
        }
        lock.lock();
        if (clockChanged) {
            m_clockWatched = false;
        }
        if (m_quit || !m_running) {
            continue;
        }
        const auto now = Clock::now();
        PassPlannedTicks(now, clockChanged);
        if (now < m_next) {
            continue; // started again, revoked, or the clock changed: look again
        }
        const uint64_t run = m_run;
        // A pulse held up (a busy machine) does not catch up: like a timer,
        // it goes on one period from now.
        m_next += m_period;
        if (m_next <= now) {
            m_next = now + m_period;
        }
        m_sleepUntil = m_next;
        if (m_granted) {
            const int tick = ++m_sinceGrant;
            const uint64_t grant = m_grants;
            lock.unlock();
            const TimeValue wallNow = WallNow();
            const int32_t idleMs = m_idleQuery ? m_idleQuery() : -1;
            lock.lock();
            if (m_run != run || m_quit) {
                continue;
            }
            if (m_granted && grant == m_grants && m_span.Covers(tick, wallNow, idleMs)) {
                ++m_quiet;
                if (const int settled = SettledTicks(tick, wallNow, idleMs); settled > 0) {
                    m_sleepUntil = m_next + settled * m_period;
                    WatchClock();
                }
                continue;
            }
            m_granted = false;
        }
        if (m_outstanding) {
            continue; // the window has not yet run the last one: this one is dropped
        }
        m_outstanding = true;
        lock.unlock();
        m_deliver(run);
        lock.lock();
    }
}
