#pragma once
// One connection to something that reports the user's input (the X server, a Wayland
// compositor, the session bus). The observer's thread owns it and drives it with poll(), so
// nothing runs unless the connection has something to say.

#include <cstdint>
#include <poll.h>

// How long without input before a compositor source hears "idle"; from that notice on the idle
// figure is exact. Short, because KWin's timers (Qt's coarse timers) may fire up to 5% of the
// interval early or late, and that 5% is the figure's error.
constexpr uint32_t kIdleNoticeMs = 500;

class ActivitySource {
public:
    virtual ~ActivitySource() = default;

    // Handles whatever already arrived and sends what is queued, just before the thread blocks.
    // False when the connection is gone.
    virtual bool Prepare() = 0;
    // Descriptor and events to wait for.
    virtual pollfd PollRequest() const = 0;
    // Longest wait in ms, -1 for none (a bus call waiting for its reply has a deadline).
    virtual int PollTimeoutMs() const { return -1; }
    // After every wake-up, with what poll() reported for the descriptor. False when gone.
    virtual bool Handle(short revents) = 0;
};
