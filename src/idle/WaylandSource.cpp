/*
 * Keeps one Wayland connection and turns its idle and resumed events into IdleState updates.
 * Connect binds the seat and the notifiers while the registry answers, and Use then requests the
 * notification from one of them. After that, each successful Prepare announces a socket read that
 * the following Handle must finish or cancel, with the poll in between. The listener functions
 * recover the object from their data pointer, and they run only while events are dispatched, in a
 * roundtrip, Prepare or Handle.
 */
#include "idle/WaylandSource.h"

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <wayland-client.h>

namespace {

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    static_cast<WaylandSource*>(data)->OnGlobal(registry, name, interface, version);
}

// A seat or notifier going away later makes no difference: the notification we hold keeps
// working or the connection ends.
void GlobalRemove(void*, wl_registry*, uint32_t) {}

// libwayland keeps the pointer to a listener rather than a copy, so these tables need static
// lifetime. Their entries follow the order of the events in the protocol.
const wl_registry_listener kRegistryListener = {&Global, &GlobalRemove};

void ExtIdled(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandSource*>(data)->OnIdle();
}

void ExtResumed(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandSource*>(data)->OnResumed();
}

const ext_idle_notification_v1_listener kExtListener = {&ExtIdled, &ExtResumed};

void KdeIdled(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandSource*>(data)->OnIdle();
}

void KdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandSource*>(data)->OnResumed();
}

const org_kde_kwin_idle_timeout_listener kKdeListener = {&KdeIdled, &KdeResumed};

} // namespace

std::unique_ptr<WaylandSource> WaylandSource::Connect(IdleState& state) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<WaylandSource> source(new WaylandSource(state, display));
    source->m_registry = wl_display_get_registry(display);
    // The listener has to be in place before the roundtrip, which delivers the globals; OnGlobal
    // has therefore run for them when Connect returns.
    wl_registry_add_listener(source->m_registry, &kRegistryListener, source.get());
    if (wl_display_roundtrip(display) < 0) {
        return nullptr;
    }
    return source;
}

WaylandSource::~WaylandSource() {
    // An announced read is still open if the source is destroyed between Prepare and Handle; it
    // has to be withdrawn before the connection goes. The objects then go in reverse order of
    // dependence, notifications before their notifiers.
    if (m_reading) {
        wl_display_cancel_read(m_display);
    }
    if (m_extNotification != nullptr) {
        ext_idle_notification_v1_destroy(m_extNotification);
    }
    if (m_extNotifier != nullptr) {
        ext_idle_notifier_v1_destroy(m_extNotifier);
    }
    if (m_kdeTimeout != nullptr) {
        org_kde_kwin_idle_timeout_release(m_kdeTimeout);
    }
    if (m_kdeIdle != nullptr) {
        org_kde_kwin_idle_destroy(m_kdeIdle);
    }
    if (m_seat != nullptr) {
        wl_seat_destroy(m_seat);
    }
    if (m_registry != nullptr) {
        wl_registry_destroy(m_registry);
    }
    // Sends the destructors above before the socket closes, so the compositor drops our
    // notification at once rather than on noticing the hang-up.
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
}

// The null checks keep the first global of each kind. Binding version 1 works with whatever
// version the compositor advertises.
void WaylandSource::OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    // The first seat is the user's; a desktop with several seats is not this program's case.
    if (m_seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
        m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (m_extNotifier == nullptr && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        m_extNotifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (m_kdeIdle == nullptr && std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        m_kdeIdle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

bool WaylandSource::Use(IdleSource protocol) {
    if (m_seat == nullptr) {
        return false;
    }
    if (protocol == IdleSource::ExtIdleNotify && m_extNotifier != nullptr) {
        m_extNotification = ext_idle_notifier_v1_get_idle_notification(m_extNotifier, kIdleNoticeMs, m_seat);
        ext_idle_notification_v1_add_listener(m_extNotification, &kExtListener, this);
    } else if (protocol == IdleSource::KdeIdle && m_kdeIdle != nullptr) {
        m_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(m_kdeIdle, m_seat, kIdleNoticeMs);
        org_kde_kwin_idle_timeout_add_listener(m_kdeTimeout, &kKdeListener, this);
    } else {
        return false;
    }
    // The compositor has the request once this returns; a protocol error shows here too.
    return wl_display_roundtrip(m_display) >= 0;
}

void WaylandSource::OnIdle() {
    // The event comes one notice period after the last input. With a period of 1000 ms, an event
    // at tick 61000 would date the input to 60000; SetLastInput raises that to the restart tick if
    // it lies earlier.
    m_state.SetLastInput(ReadTick() - kIdleNoticeMs);
}

void WaylandSource::OnResumed() {
    m_state.SetActive();
}

bool WaylandSource::Prepare() {
    // libwayland's threading rule: announce the read, dispatch what is queued, flush, then poll.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            return false;
        }
    }
    m_reading = true;
    // EAGAIN means the socket is full for now; the unsent requests stay buffered for a later
    // flush. Other errors end the source, so the announced read is cancelled first.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_display);
        m_reading = false;
        return false;
    }
    return true;
}

pollfd WaylandSource::PollRequest() const {
    return {wl_display_get_fd(m_display), POLLIN, 0};
}

bool WaylandSource::Handle(short revents) {
    // Both branches below use up the announced read, even when reading fails, so the destructor
    // must not cancel it again.
    m_reading = false;
    if ((revents & POLLIN) != 0) {
        if (wl_display_read_events(m_display) < 0) {
            return false;
        }
    } else {
        // Also the path of a poll that timed out: with no event bits set the read is withdrawn and
        // the source carries on.
        wl_display_cancel_read(m_display);
        if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;
        }
    }
    // Reading only queues the events; this call runs their callbacks.
    return wl_display_dispatch_pending(m_display) >= 0;
}
