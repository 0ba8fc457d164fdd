#pragma once
// The main window's once-a-second timer: one tick a second on the window's thread, with
// the seconds that need nothing counted on the pulse's own thread instead
// (TickPulse). Every event of the program's thread ends a quiet span, so a
// tick always runs with what the window has done since the last one in view.

#include "presenter/TickPulse.h"

#include <QObject>

#include <cstdint>
#include <functional>

class TickTimer : public QObject {
public:
    // Runs one tick, the ticks counted quietly before it passed first, and
    // returns the ticks after it that need nothing.
    using Tick = std::function<QuietSpan(int quietTicks)>;

    // `idleQuery` must be safe to call from the pulse's thread. The pulse reads
    // the system clock and watches it for changes; a test's stand-in clock is
    // not made for threads, and under one the spans, made on its time, never
    // hold, so every tick runs in the window.
    TickTimer(Tick tick, TickPulse::IdleQuery idleQuery, QObject* parent = nullptr);

    void Start() { m_pulse.Start(); }
    void Stop() { m_pulse.Stop(); }
    bool IsActive() const { return m_pulse.IsRunning(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunTick(uint64_t run);

    Tick m_tick;
    uint64_t m_events = 0; // events of this thread seen so far
    TickPulse m_pulse;
};
