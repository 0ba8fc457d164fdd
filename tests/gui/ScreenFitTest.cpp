// Remembered rectangles fitted onto the screens: any 32-bit edges, sizes the
// screen cannot hold, and rectangles on screens that are no longer there.

#include "gui/ScreenFit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A primary screen of 1920 x 1040 (a panel below) and a second one to its right.
const std::vector<PixelRect> kScreens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};

// The expected values follow from the two screens. The rectangle at 3000, 900 is 400 x 300, so it
// moves back to 3200 - 400 = 2800 and 1024 - 300 = 724. The one across both has 120 columns on the
// first screen and 480 on the second, so it goes to the second.
TEST(ScreenFit, PutsEveryRectangleWhollyOnAScreen) {
    struct Case {
        const char* name;
        StoredRect stored;
        std::optional<PixelRect> expected;
    };
    // The edges at the limits catch arithmetic done in 32 bits: kMin - kMax would wrap round to 1
    // and pass for a positive width.
    const Case cases[] = {
        {"on the primary screen: unchanged", {100, 80, 740, 480}, PixelRect{100, 80, 640, 400}},
        {"on the second screen: unchanged", {2000, 10, 2600, 410}, PixelRect{2000, 10, 600, 400}},
        {"lowest corner: right - left fits no int",
         {kMin, kMin, kMin + 640, kMin + 400},
         PixelRect{0, 0, 640, 400}},
        {"highest corner", {kMax - 640, kMax - 400, kMax, kMax}, PixelRect{1280, 640, 640, 400}},
        {"the whole 32-bit plane: the screen it covers most, filled",
         {kMin, kMin, kMax, kMax},
         PixelRect{0, 0, 1920, 1040}},
        {"left of every screen", {-5000, 100, -4360, 500}, PixelRect{0, 100, 640, 400}},
        {"below every screen", {300, 9000, 940, 9400}, PixelRect{300, 640, 640, 400}},
        {"partly off the second screen's corner", {3000, 900, 3400, 1200}, PixelRect{2800, 724, 400, 300}},
        {"across both, mostly on the second", {1800, 100, 2400, 500}, PixelRect{1920, 100, 600, 400}},
        {"bigger than the screen it is on", {-100, -100, 4000, 3000}, PixelRect{0, 0, 1920, 1040}},
        {"negative width", {500, 100, 100, 400}, std::nullopt},
        {"negative height", {100, 500, 400, 100}, std::nullopt},
        {"zero size", {100, 100, 100, 100}, std::nullopt},
        {"most negative width", {kMax, 0, kMin, 400}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PixelRect> fitted = FitOntoScreens(c.stored, kScreens);
        // An assertion, so that a mismatch ends the test before *c.expected is read from an empty
        // optional.
        ASSERT_EQ(fitted.has_value(), c.expected.has_value());
        if (fitted) {
            EXPECT_EQ(*fitted, *c.expected)
                << fitted->x << "," << fitted->y << " " << fitted->width << "x" << fitted->height;
        }
    }
}

// Covers an empty screen list and an area of zero width; both give no rectangle instead of a
// guess.
TEST(ScreenFit, WithoutAUsableScreenNothingIsPlaced) {
    EXPECT_FALSE(FitOntoScreens({0, 0, 100, 100}, {}));
    // A height of 768 does not make an area usable when its width is 0.
    EXPECT_FALSE(FitOntoScreens({0, 0, 100, 100}, {{0, 0, 0, 768}}));
    // An unusable area is passed over, not chosen for its overlap.
    EXPECT_EQ(FitOntoScreens({-50, 0, 50, 100}, {{-100, 0, 0, 768}, {0, 0, 1024, 768}}),
              (PixelRect{0, 0, 100, 100}));
}

} // namespace
