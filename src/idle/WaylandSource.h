#pragma once
// Input of a Wayland seat through the compositor's idle notifications. The compositor counts
// every input, pointer motion included. A notification with a short timeout (kIdleNoticeMs)
// marks the moment of the last input: "idle" arrives one timeout after it, "resumed" with the
// next one.

#include "idle/ActivitySource.h"
#include "idle/IdleSourceChoice.h"
#include "idle/IdleState.h"

#include <cstdint>
#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

class WaylandSource : public ActivitySource {
public:
    // Connects to the compositor of WAYLAND_DISPLAY (libwayland's default name when unset) and
    // learns its globals. Null when nobody answers.
    static std::unique_ptr<WaylandSource> Connect(IdleState& state);
    ~WaylandSource() override;
    WaylandSource(const WaylandSource&) = delete;
    WaylandSource& operator=(const WaylandSource&) = delete;

    // Asks for a notification through `protocol` (ExtIdleNotify or KdeIdle); false when the
    // compositor lacks it or has no seat.
    bool Use(IdleSource protocol);

    bool Prepare() override;
    pollfd PollRequest() const override;
    bool Handle(short revents) override;

    // Protocol callbacks (plain functions in the .cpp forward here).
    void OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void OnIdle();
    void OnResumed();

private:
    WaylandSource(IdleState& state, wl_display* display) : m_state(state), m_display(display) {}

    IdleState& m_state;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_extNotifier = nullptr;
    ext_idle_notification_v1* m_extNotification = nullptr;
    org_kde_kwin_idle* m_kdeIdle = nullptr;
    org_kde_kwin_idle_timeout* m_kdeTimeout = nullptr;
    bool m_reading = false; // between wl_display_prepare_read and read/cancel
};
