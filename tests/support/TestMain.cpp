#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Every test binary runs in a zone with daylight saving unless a test says otherwise.
int main(int argc, char** argv) {
    SetTestTimeZone("Europe/Berlin");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
