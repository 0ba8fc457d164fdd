#pragma once
// Watches keyboard and mouse buttons of the whole X display on a thread of its own and keeps
// the tick of the last such input. Pointer motion is deliberately not activity.

#include "IdleClock.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>

class ActivityObserver {
public:
    ActivityObserver() = default;
    ~ActivityObserver();
    ActivityObserver(const ActivityObserver&) = delete;
    ActivityObserver& operator=(const ActivityObserver&) = delete;

    // Starts the thread (and with it the X connection) unless it already runs.
    // True when observation runs afterwards.
    bool Start();
    // Stops the thread and closes the connection; true when there was something to stop.
    bool Stop();

    void Stamp() { m_lastActivity.store(ReadTick(), std::memory_order_relaxed); }
    uint32_t LastActivity() const { return m_lastActivity.load(std::memory_order_relaxed); }

private:
    void Run(std::promise<bool> ready);
    void StopLocked();

    std::mutex m_mutex; // guards the thread and the wake-up descriptor (init, exit, unload)
    std::thread m_thread;
    int m_wakeFd = -1;
    std::atomic<bool> m_connectionClosed{false};
    std::atomic<uint32_t> m_lastActivity{0};
};
