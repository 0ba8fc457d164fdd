/*
 * Checks how a child's rectangle is recomputed from its recorded place, two anchor values and the
 * dialog's old and new sizes. A table covers growth, and separate tests cover an unchanged size,
 * rounding, shrinking and a recorded size of zero. No widgets are involved, only numbers.
 */
#include "gui/AnchorGeometry.h"

#include <gtest/gtest.h>

namespace {

// The anchor values act as bits, by the table below: 2 keeps the near edge, 4 moves the far edge
// by the dialog's growth, 1 keeps the child's size. An edge that no bit settles is scaled. With 5
// the right edge goes 150 + 200 = 350 and the left follows at 350 - 50 = 300.
struct AnchorCase {
    const char* name;
    int horizontal;
    int vertical;
    AnchorRect expected;
};

// Dialog grows from 200 x 100 to 400 x 150: dW 200, dH 50, sx 2, sy 1.5.
// The child was recorded at left 100, top 20, right 150, bottom 40.
const AnchorCase kGrowCases[] = {
    {"KeepPlace_3_3", 3, 3, {100, 20, 150, 40}},
    {"FollowFarEdge_5_5", 5, 5, {300, 70, 350, 90}},
    {"Stretch_6_6", 6, 6, {100, 20, 350, 90}},
    {"Proportional_0_0", 0, 0, {200, 30, 300, 60}},
    {"KeepSizeOnly_1_1", 1, 1, {200, 30, 250, 50}},
    {"KeepNearOnly_2_2", 2, 2, {100, 20, 300, 60}},
    {"MoveFarOnly_4_4", 4, 4, {200, 30, 350, 90}},
    {"AllBits_7_7", 7, 7, {100, 20, 350, 90}},
    {"StretchWideFollowBottom_6_5", 6, 5, {100, 70, 350, 90}},
    {"FollowRightKeepTop_5_3", 5, 3, {300, 20, 350, 40}},
};

class AnchorGrowTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorGrowTest, MovesEdgesByAnchors) {
    const AnchorCase& c = GetParam();
    const AnchorRect got =
        ComputeAnchoredRect({100, 20, 150, 40}, c.horizontal, c.vertical, {200, 100}, {400, 150});
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.bottom, c.expected.bottom);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Anchors, AnchorGrowTest, ::testing::ValuesIn(kGrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnchorGeometry, UnchangedSizeLeavesEveryAnchorCombinationInPlace) {
    const AnchorRect recorded{13, 27, 91, 64};
    // 0 to 7 on both axes gives all 64 pairs; growth is 0 and the scale 1.
    for (int h = 0; h < 8; ++h) {
        for (int v = 0; v < 8; ++v) {
            EXPECT_EQ(ComputeAnchoredRect(recorded, h, v, {317, 233}, {317, 233}), recorded) << h << "/" << v;
        }
    }
}

TEST(AnchorGeometry, ProportionalProductsAreCutTowardZero) {
    // 300 -> 200 wide: sx = 2/3; 100 * 2/3 = 66.67 -> 66, 151 * 2/3 = 100.67 -> 100.
    // 90 -> 135 high: sy = 1.5; -7 * 1.5 = -10.5 -> -10 (toward zero, not down), 9 * 1.5 = 13.5 -> 13.
    const AnchorRect got = ComputeAnchoredRect({100, -7, 151, 9}, 0, 0, {300, 90}, {200, 135});
    EXPECT_EQ(got, (AnchorRect{66, -10, 100, 13}));
}

TEST(AnchorGeometry, ShrinkingMovesFarEdgesBack) {
    // The growth is negative here, -50 and -20: right 190 - 50 = 140, bottom 90 - 20 = 70.
    const AnchorRect got = ComputeAnchoredRect({10, 10, 190, 90}, 6, 6, {200, 100}, {150, 80});
    EXPECT_EQ(got, (AnchorRect{10, 10, 140, 70}));
    const AnchorRect button = ComputeAnchoredRect({140, 70, 190, 90}, 5, 5, {200, 100}, {150, 80});
    EXPECT_EQ(button, (AnchorRect{90, 50, 140, 70}));
}

TEST(AnchorGeometry, ZeroRecordedSizeDoesNotScaleToGarbage) {
    // A scale cannot be formed from a size of 0, so the recorded rectangle must come back
    // unchanged.
    const AnchorRect got = ComputeAnchoredRect({5, 5, 10, 10}, 0, 0, {0, 0}, {100, 100});
    EXPECT_EQ(got, (AnchorRect{5, 5, 10, 10}));
}

} // namespace
