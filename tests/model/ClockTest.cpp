/*
 * Checks that fake clocks nest, each giving way to the one around it when its block ends, and that
 * formatted text comes back whole at any tested length.
 */
#include "model/Clock.h"
#include "model/MessageSource.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClocksNestAndRestore) {
    const TimeValue real = Now();
    {
        ScopedFakeClock outer(1000);
        EXPECT_EQ(Now(), 1000);
        {
            ScopedFakeClock inner(2000);
            inner.Advance(5);
            EXPECT_EQ(Now(), 2005);
        }
        EXPECT_EQ(Now(), 1000);
    }
    EXPECT_GE(Now(), real);
    EXPECT_LT(Now() - real, 60);
}

TEST(FormatText, FormatsLongTextsWithoutTruncation) {
    const std::string longText(5000, 'x');
    EXPECT_EQ(FormatText("%d-%s", 42, "ab"), "42-ab");
    // 5000 characters and two brackets make 5002.
    EXPECT_EQ(FormatText("[%s]", longText.c_str()).size(), 5002u);
    EXPECT_EQ(FormatText("%s", ""), "");
}
