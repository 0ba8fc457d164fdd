/*
 * Now() answers from the innermost ScopedFakeClock, or from the system time when there is none.
 */
#include "model/Clock.h"

#include <ctime>

namespace {
ScopedFakeClock* g_fake = nullptr;
}

TimeValue Now() {
    if (g_fake != nullptr) {
        return g_fake->Get();
    }
    return static_cast<TimeValue>(std::time(nullptr));
}

// Fakes nest by remembering the previous one, so they must be destroyed in reverse order.
ScopedFakeClock::ScopedFakeClock(TimeValue now) : m_now(now), m_previous(g_fake) {
    g_fake = this;
}

ScopedFakeClock::~ScopedFakeClock() {
    g_fake = m_previous;
}
