#include "idle/ActivityObserver.h"

#include "idle/ActivitySource.h"
#include "idle/GnomeSource.h"
#include "idle/WaylandSource.h"
#include "idle/X11Source.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const char* ValueOrNull(const std::string& value, bool set) {
    return set ? value.c_str() : nullptr;
}

// Tries the sources in the chosen order; the one that opens is returned with its name. The two
// Wayland protocols share one connection, so a compositor is asked only once for its globals.
std::unique_ptr<ActivitySource> OpenChosenSource(const char* forced, const char* waylandDisplay,
                                                 IdleState& state, IdleSource& chosen) {
    std::unique_ptr<WaylandSource> wayland;
    bool waylandTried = false;
    std::unique_ptr<ActivitySource> opened;
    chosen = ChooseIdleSource(forced, waylandDisplay, [&](IdleSource source) {
        switch (source) {
        case IdleSource::ExtIdleNotify:
        case IdleSource::KdeIdle:
            if (!waylandTried) {
                waylandTried = true;
                wayland = WaylandSource::Connect(state);
            }
            if (wayland != nullptr && wayland->Use(source)) {
                opened = std::move(wayland);
            }
            break;
        case IdleSource::GnomeIdleMonitor:
            opened = OpenGnomeSource(state);
            break;
        case IdleSource::X11:
            opened = OpenX11Source(state);
            break;
        case IdleSource::None:
            break;
        }
        return opened != nullptr;
    });
    return opened;
}

} // namespace

ActivityObserver::~ActivityObserver() {
    // Runs when the library is unloaded or the process ends: no thread may outlive the code.
    Stop();
}

bool ActivityObserver::Start() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable()) {
        if (!m_finished.load()) {
            return true;
        }
        StopLocked(); // the thread ended on its own (connection lost); begin afresh
    }
    // Read here, on the caller's thread: the program may change its environment later.
    Environment environment;
    if (const char* forced = getenv("DAYLEDGER_IDLE_SOURCE")) {
        environment.forced = forced;
        environment.forcedSet = true;
    }
    if (const char* display = getenv("WAYLAND_DISPLAY")) {
        environment.waylandDisplay = display;
        environment.waylandSet = true;
    }
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        return false;
    }
    m_finished.store(false);
    std::promise<bool> ready;
    std::future<bool> started = ready.get_future();

    // The thread takes no signals: they belong to the program's own threads.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        // The promise moves into the thread, so it outlives its own set_value() for certain.
        m_thread = std::thread(
            [this, environment, ready = std::move(ready)]() mutable { Run(environment, std::move(ready)); });
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        close(m_wakeFd);
        m_wakeFd = -1;
        return false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    if (!started.get()) {
        m_thread.join();
        close(m_wakeFd);
        m_wakeFd = -1;
        return false;
    }
    return true;
}

bool ActivityObserver::Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) {
        return false;
    }
    StopLocked();
    return true;
}

void ActivityObserver::StopLocked() {
    const uint64_t one = 1;
    // The descriptor is a fresh eventfd; a full counter is impossible, so the write cannot fail
    // in a way that matters, and the thread also ends on its own after a lost connection.
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof(one));
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach(); // only if the process ends from inside the thread itself
    } else {
        m_thread.join();
    }
    close(m_wakeFd);
    m_wakeFd = -1;
}

void ActivityObserver::Run(const Environment& environment, std::promise<bool> ready) {
    const char* forced = ValueOrNull(environment.forced, environment.forcedSet);
    if (forced != nullptr && !IsKnownIdleSourceName(forced)) {
        std::fprintf(stderr, "libNimbrel: DAYLEDGER_IDLE_SOURCE=%s is none of x11, wayland, gnome; ignored\n",
                     forced);
    }
    IdleSource chosen = IdleSource::None;
    std::unique_ptr<ActivitySource> source = OpenChosenSource(
        forced, ValueOrNull(environment.waylandDisplay, environment.waylandSet), m_state, chosen);
    // The program's diagnostic channel for the library: one line per start of observation.
    std::fprintf(stderr, "libNimbrel: idle source: %s\n", IdleSourceName(chosen));
    m_source.store(chosen); // before the promise, so the caller of Start() reads it
    if (source == nullptr) {
        m_finished.store(true);
        ready.set_value(false);
        return;
    }
    ready.set_value(true); // from here on the connection is this thread's alone

    while (source->Prepare()) {
        pollfd fds[2] = {source->PollRequest(), {m_wakeFd, POLLIN, 0}};
        const int woken = poll(fds, 2, source->PollTimeoutMs());
        if (woken < 0 && errno != EINTR) {
            break;
        }
        const bool alive = source->Handle(woken > 0 ? fds[0].revents : 0);
        if ((woken > 0 && fds[1].revents != 0) || !alive) {
            break;
        }
    }
    // However the loop ended, observation is over; a later Start() must begin afresh.
    m_finished.store(true);
    source.reset();
}
