#pragma once
// The one clock of the program. Every "now" goes through Now(); tests replace
// it with a ScopedFakeClock so that days, minutes and midnight are theirs to set.

#include <cstdint>

using TimeValue = int64_t; // seconds since 1970-01-01 00:00:00 UTC
using Duration = int64_t;  // seconds

TimeValue Now();

// Replaces the clock for the lifetime of the object (not thread-safe; tests only).
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(TimeValue now);
    ~ScopedFakeClock();
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    void Set(TimeValue now) { m_now = now; }
    void Advance(Duration seconds) { m_now += seconds; }
    TimeValue Get() const { return m_now; }

private:
    TimeValue m_now;
    ScopedFakeClock* m_previous;
};
