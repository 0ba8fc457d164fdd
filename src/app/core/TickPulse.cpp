#include "TickPulse.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

CTickPulse::CTickPulse(Deliver deliver, IdleQuery idleQuery, WallClock clock,
                       std::chrono::milliseconds period)
    : m_deliver(std::move(deliver)), m_idleQuery(std::move(idleQuery)), m_clock(clock), m_period(period),
      m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CTickPulse::~CTickPulse() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    Wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
}

void CTickPulse::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

void CTickPulse::Start() {
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        ++m_run;
        m_next = std::chrono::steady_clock::now() + m_period;
        m_outstanding = false;
        m_quiet = 0;
        m_granted = false;
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Loop(); });
        }
    }
    Wake();
}

void CTickPulse::Stop() {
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

bool CTickPulse::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::optional<int> CTickPulse::TakeTick(uint64_t run) {
    std::lock_guard lock(m_mutex);
    if (!m_running || run != m_run) {
        return std::nullopt;
    }
    m_outstanding = false;
    const int quiet = m_quiet;
    m_quiet = 0;
    return quiet;
}

void CTickPulse::Grant(const QuietSpan& span) {
    std::lock_guard lock(m_mutex);
    if (!m_running) {
        return;
    }
    m_span = span;
    m_sinceGrant = 0;
    ++m_grants;
    m_granted = span.ticks > 0;
}

void CTickPulse::Revoke() {
    if (m_granted.load(std::memory_order_relaxed)) {
        std::lock_guard lock(m_mutex);
        m_granted = false;
    }
}

void CTickPulse::Loop() {
    pthread_setname_np(pthread_self(), "dayledger-tick");
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // The wait is relative, in whole milliseconds rounded up, as the
        // event loop's timers wait: a clock made to run faster or from
        // another moment (as tests do) speeds the pulse up alike.
        // Without its wake-up descriptor (none was left) a stopped pulse looks again now and then.
        int timeoutMs = m_wakeFd >= 0 ? -1 : 100;
        if (m_running) {
            const auto left = m_next - std::chrono::steady_clock::now();
            timeoutMs = left.count() > 0
                            ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count())
                            : 0;
        }
        lock.unlock();
        pollfd wake{m_wakeFd, POLLIN, 0};
        const int ready = timeoutMs == 0 ? 0 : poll(&wake, 1, timeoutMs);
        if (ready > 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(m_wakeFd, &count, sizeof count);
        }
        lock.lock();
        const auto now = std::chrono::steady_clock::now();
        if (m_quit || !m_running || now < m_next) {
            continue; // started, stopped or ending: look again
        }
        const uint64_t run = m_run;
        // A pulse held up (a busy machine) does not catch up: like a timer,
        // it goes on one period from now.
        m_next += m_period;
        if (m_next <= now) {
            m_next = now + m_period;
        }
        if (m_granted) {
            const int tick = ++m_sinceGrant;
            const uint64_t grant = m_grants;
            lock.unlock();
            const TimeValue wallNow = m_clock();
            const int32_t idleMs = m_idleQuery ? m_idleQuery() : -1;
            lock.lock();
            if (m_run != run || m_quit) {
                continue;
            }
            if (m_granted && grant == m_grants && m_span.Covers(tick, wallNow, idleMs)) {
                ++m_quiet;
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
