#pragma once
// Watches the input of the whole desktop on a thread of its own and keeps what it learns in an
// IdleState. Where the input comes from is chosen when the thread starts (IdleSourceChoice.h).

#include "idle/IdleSourceChoice.h"
#include "idle/IdleState.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>

class ActivityObserver {
public:
    ActivityObserver() = default;
    ~ActivityObserver();
    ActivityObserver(const ActivityObserver&) = delete;
    ActivityObserver& operator=(const ActivityObserver&) = delete;

    // Starts the thread (and with it the connection) unless it already runs.
    // True when observation runs afterwards.
    bool Start();
    // Stops the thread and closes the connection; true when there was something to stop.
    bool Stop();

    // The idle clock counts from now.
    void Restart() { m_state.Restart(ReadTick()); }
    int32_t IdleTime() const { return m_state.IdleTime(ReadTick()); }
    // Where the input was heard from since the last Start(); None before it or when nothing opened.
    IdleSource Source() const { return m_source.load(); }

private:
    struct Environment {
        std::string forced;
        bool forcedSet = false;
        std::string waylandDisplay;
        bool waylandSet = false;
    };

    void Run(const Environment& environment, std::promise<bool> ready);
    void StopLocked();

    std::mutex m_mutex; // guards the thread and the wake-up descriptor (init, exit, unload)
    std::thread m_thread;
    int m_wakeFd = -1;
    std::atomic<bool> m_finished{false};
    std::atomic<IdleSource> m_source{IdleSource::None};
    IdleState m_state;
};
