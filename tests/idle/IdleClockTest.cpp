#include "idle/IdleClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

struct IdleCase {
    const char* name;
    uint32_t lastActivity;
    uint32_t now;
    int32_t expected;
};

const IdleCase kIdleCases[] = {
    {"SameTick", 5000u, 5000u, 0},
    {"PlainDifference", 1000u, 1500u, 500},
    {"FifteenMinutes", 100u, 900100u, 900000},
    // The tick wrapped between the last input and the query.
    {"AcrossTheWrap", 4294967280u, 16u, 32},
    {"StampAtLastTickBeforeWrap", 0xFFFFFFFFu, 0u, 1},
    // Beyond about 24.8 days the caller sees a negative number, i.e. no inactivity.
    {"LongestPositive", 0u, 2147483647u, 2147483647},
    {"TurnsNegative", 0u, 2147483648u, INT32_MIN},
};

void PrintTo(const IdleCase& row, std::ostream* out) {
    *out << row.name;
}

class IdleTimeBetweenTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleTimeBetweenTest, GivesTheElapsedMillisecondsModuloTheTickRange) {
    const IdleCase& row = GetParam();
    EXPECT_EQ(IdleTimeBetween(row.lastActivity, row.now), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, IdleTimeBetweenTest, ::testing::ValuesIn(kIdleCases),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

TEST(ReadTickTest, FollowsTheMonotonicClockInMilliseconds) {
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const uint32_t tick = ReadTick();
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    const auto toTick = [](const timespec& t) {
        return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u + t.tv_nsec / 1000000);
    };
    // Compared in tick arithmetic so the check holds even if the tick wraps in between.
    EXPECT_LE(tick - toTick(before), toTick(after) - toTick(before));
}

} // namespace
