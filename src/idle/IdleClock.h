#pragma once
// The library's tick: CLOCK_MONOTONIC in milliseconds truncated to 32 bits. It wraps every
// 2^32 ms (about 49.7 days), so an idle time is a difference taken modulo 2^32.

#include <cstdint>
#include <ctime>

inline uint32_t ReadTick() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

// Idle time as the export hands it out: unsigned difference, then reinterpreted as signed,
// so a stamp from before a wrap of the tick still gives the right figure.
inline int32_t IdleTimeBetween(uint32_t lastActivity, uint32_t now) {
    const uint32_t elapsed = now - lastActivity;
    return static_cast<int32_t>(elapsed);
}
