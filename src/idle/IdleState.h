#pragma once
// What the observer knows about the user's last input, written by its thread and read by the
// program's: either "the last input was at tick T" (X11 stamps every key and button; the
// compositor sources learn T when their notification turns idle) or "input is going on right
// now" (a compositor said the user resumed and has not reported a pause since). Both halves
// live in one 64-bit atomic so a reader never pairs a flag with a stale tick.

#include "idle/IdleClock.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class IdleState {
public:
    // The idle clock counts from `now`; nothing learnt later may date the last input earlier.
    void Restart(uint32_t now) {
        std::lock_guard<std::mutex> lock(m_writer);
        m_floor = now;
        m_word.store(now, std::memory_order_relaxed);
    }
    // A compositor's "idle since" can reach back before the restart (the user was already away).
    void SetLastInput(uint32_t tick) {
        std::lock_guard<std::mutex> lock(m_writer);
        if (IdleTimeBetween(m_floor, tick) < 0) {
            tick = m_floor;
        }
        m_word.store(tick, std::memory_order_relaxed);
    }
    void SetActive() { m_word.store(kActiveBit, std::memory_order_relaxed); }

    int32_t IdleTime(uint32_t now) const {
        const uint64_t word = m_word.load(std::memory_order_relaxed);
        if ((word & kActiveBit) != 0) {
            return 0;
        }
        return IdleTimeBetween(static_cast<uint32_t>(word), now);
    }

private:
    static constexpr uint64_t kActiveBit = uint64_t{1} << 32;
    std::atomic<uint64_t> m_word{0};
    // Init on the program's thread and the observer's stamps must not interleave between reading
    // the floor and storing the tick; the reader never takes it.
    std::mutex m_writer;
    uint32_t m_floor = 0;
};
