/*
 * Turns the two watches into IdleState updates over a private session bus connection. Open
 * subscribes to the signals and then registers the watches; OpenGnomeSource hands out a source
 * only if all of that worked. From then on Prepare runs the bus callbacks, while PollRequest and
 * PollTimeoutMs tell the caller what to wait for and how long. The callbacks change m_state
 * directly, but report the end of observation only through m_gone, which Prepare checks once the
 * queue is drained.
 */
#include "idle/GnomeSource.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

constexpr char kService[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kInterface[] = "org.gnome.Mutter.IdleMonitor";
// Changes of that one name only: every program joining or leaving the bus would wake us otherwise.
constexpr char kOwnerRule[] = "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                              "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                              "arg0='org.gnome.Mutter.IdleMonitor'";
// A bus call that takes longer means the session is in trouble; the thread must not hang on it.
constexpr uint64_t kCallTimeoutUs = 5'000'000;

// Same clock and unit as the deadlines sd-bus reports, so PollTimeoutMs can subtract one from the
// other.
uint64_t MonotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

class GnomeSource : public ActivitySource {
public:
    explicit GnomeSource(IdleState& state) : m_state(state) {}
    // The slots go first: each holds a reference to the bus and carries `this` as callback data. A
    // source whose Open failed halfway passes through here too; the unref calls accept null.
    ~GnomeSource() override {
        sd_bus_slot_unref(m_ownerSlot);
        sd_bus_slot_unref(m_watchSlot);
        // Mutter drops a client's watches when it leaves the bus.
        sd_bus_flush_close_unref(m_bus);
    }
    GnomeSource(const GnomeSource&) = delete;
    GnomeSource& operator=(const GnomeSource&) = delete;

    bool Open() {
        if (sd_bus_open_user(&m_bus) < 0) {
            m_bus = nullptr;
            return false;
        }
        sd_bus_set_method_call_timeout(m_bus, kCallTimeoutUs);
        // Listen before the watches exist, so none of their signals can slip by.
        if (sd_bus_match_signal(m_bus, &m_watchSlot, kService, kPath, kInterface, "WatchFired", &OnWatchFired,
                                this) < 0 ||
            sd_bus_add_match(m_bus, &m_ownerSlot, kOwnerRule, &OnOwnerChanged, this) < 0) {
            return false;
        }
        return AddIdleWatch() && AddUserActiveWatch();
    }

    bool Prepare() override {
        int result = 0;
        // A positive result means that some work was done and more may be queued. Stopping earlier
        // could leave a message already read into memory waiting while poll sees a quiet socket.
        while ((result = sd_bus_process(m_bus, nullptr)) > 0) {
        }
        return result >= 0 && !m_gone;
    }

    pollfd PollRequest() const override {
        // The wanted events change with the connection's state, for example when output is still
        // queued, so they are asked for anew each time. An error code is negative and must not end
        // up as an event mask.
        const int events = sd_bus_get_events(m_bus);
        return {sd_bus_get_fd(m_bus), static_cast<short>(events > 0 ? events : POLLIN), 0};
    }

    int PollTimeoutMs() const override {
        uint64_t deadline = UINT64_MAX;
        if (sd_bus_get_timeout(m_bus, &deadline) < 0 || deadline == UINT64_MAX) {
            return -1;
        }
        const uint64_t now = MonotonicUs();
        // The deadline is absolute, in microseconds. Rounding up keeps poll from waking just
        // before it and spinning: 1500 us left gives (1500 + 999) / 1000 = 2 ms, and 1 us gives 1
        // ms rather than 0.
        return deadline <= now ? 0 : static_cast<int>((deadline - now + 999) / 1000);
    }

    bool Handle(short revents) override {
        // Nothing is read here; the next Prepare does that. A hang-up together with POLLIN still
        // passes, so the last messages are processed first.
        return (revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 || (revents & POLLIN) != 0;
    }

private:
    bool AddIdleWatch() {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        // The argument travels through varargs and "t" reads 64 bits, so the explicit uint64_t is
        // required.
        const int called = sd_bus_call_method(m_bus, kService, kPath, kInterface, "AddIdleWatch", &error,
                                              &reply, "t", uint64_t{kIdleNoticeMs});
        return TakeWatchId(called, error, reply, m_idleWatch);
    }

    bool AddUserActiveWatch() {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int called =
            sd_bus_call_method(m_bus, kService, kPath, kInterface, "AddUserActiveWatch", &error, &reply, "");
        return TakeWatchId(called, error, reply, m_activeWatch);
    }

    // Both watch calls answer the new watch's id; frees what the call left.
    static bool TakeWatchId(int called, sd_bus_error& error, sd_bus_message* reply, uint32_t& id) {
        // A failed call leaves no reply to read, hence the test of `called` first.
        const bool read = called >= 0 && sd_bus_message_read(reply, "u", &id) > 0;
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        return read;
    }

    static int OnWatchFired(sd_bus_message* message, void* self, sd_bus_error*) {
        auto* source = static_cast<GnomeSource*>(self);
        uint32_t id = 0;
        if (sd_bus_message_read(message, "u", &id) <= 0) {
            return 0;
        }
        // The idle watch stays registered and fires on each new pause. A nonzero m_activeWatch is
        // still armed, as it is right after Open, and is kept rather than doubled.
        if (id == source->m_idleWatch) {
            source->m_state.SetLastInput(ReadTick() - kIdleNoticeMs);
            // The user-active watch fires once; the next input needs a new one.
            if (source->m_activeWatch == 0 && !source->AddUserActiveWatch()) {
                source->m_gone = true;
            }
        } else if (id == source->m_activeWatch && id != 0) {
            // Zero marks that no user-active watch is armed, which makes the next idle signal
            // request one.
            source->m_activeWatch = 0;
            source->m_state.SetActive();
        }
        return 0;
    }

    // Mutter leaving the bus takes our watches with it: observation is over.
    static int OnOwnerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        // An empty new owner means the name was given up. The strings belong to the message and
        // are used only during this call.
        if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) > 0 &&
            std::strcmp(name, kService) == 0 && newOwner[0] == '\0') {
            static_cast<GnomeSource*>(self)->m_gone = true;
        }
        return 0;
    }

    IdleState& m_state;
    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_watchSlot = nullptr;
    sd_bus_slot* m_ownerSlot = nullptr;
    uint32_t m_idleWatch = 0;
    uint32_t m_activeWatch = 0;
    bool m_gone = false;
};

} // namespace

std::unique_ptr<ActivitySource> OpenGnomeSource(IdleState& state) {
    auto source = std::make_unique<GnomeSource>(state);
    if (!source->Open()) {
        return nullptr;
    }
    return source;
}
