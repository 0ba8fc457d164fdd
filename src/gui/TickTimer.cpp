#include "gui/TickTimer.h"

#include <QCoreApplication>

TickTimer::TickTimer(Tick tick, TickPulse::IdleQuery idleQuery, QObject* parent)
    : QObject(parent), m_tick(std::move(tick)),
      m_pulse(
          [this](uint64_t run) {
              QMetaObject::invokeMethod(
                  this, [this, run] { RunTick(run); }, Qt::QueuedConnection);
          },
          std::move(idleQuery)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool TickTimer::eventFilter(QObject* watched, QEvent* event) {
    ++m_events;
    m_pulse.Revoke();
    return QObject::eventFilter(watched, event);
}

void TickTimer::RunTick(uint64_t run) {
    const std::optional<int> quiet = m_pulse.TakeTick(run);
    if (!quiet) {
        return; // stopped or started again since it was sent
    }
    const uint64_t events = m_events;
    const QuietSpan span = m_tick(*quiet);
    // Something happened during the tick (a box was shown, say): the next
    // tick runs and looks again.
    if (m_events == events) {
        m_pulse.Grant(span);
    }
}
