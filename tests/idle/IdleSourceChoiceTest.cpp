#include "idle/IdleSourceChoice.h"
#include "idle/IdleState.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

namespace {

using S = IdleSource;

struct ChoiceCase {
    const char* name;
    const char* forced;         // DAYLEDGER_IDLE_SOURCE, null: unset
    const char* waylandDisplay; // WAYLAND_DISPLAY, null: unset
    std::set<IdleSource> reachable;
    IdleSource expected;
    std::vector<IdleSource> tried; // in this order, and nothing else
};

void PrintTo(const ChoiceCase& row, std::ostream* out) {
    *out << row.name;
}

const std::set<IdleSource> kEverything = {S::ExtIdleNotify, S::KdeIdle, S::GnomeIdleMonitor, S::X11};
const std::vector<IdleSource> kWaylandOrder = {S::ExtIdleNotify, S::KdeIdle, S::GnomeIdleMonitor, S::X11};

const ChoiceCase kChoices[] = {
    // Not a Wayland session: X11 alone, even where a bus or compositor would answer.
    {"X11Session", nullptr, nullptr, kEverything, S::X11, {S::X11}},
    {"EmptyWaylandDisplayIsNoWaylandSession", nullptr, "", kEverything, S::X11, {S::X11}},
    {"X11SessionWithoutServer", nullptr, nullptr, {S::GnomeIdleMonitor}, S::None, {S::X11}},
    // Wayland session: the compositor's protocols first, ext before KDE's.
    {"Plasma6", nullptr, "wayland-0", kEverything, S::ExtIdleNotify, {S::ExtIdleNotify}},
    {"Sway17", nullptr, "wayland-1", {S::KdeIdle, S::X11}, S::KdeIdle, {S::ExtIdleNotify, S::KdeIdle}},
    {"Gnome",
     nullptr,
     "wayland-0",
     {S::GnomeIdleMonitor, S::X11},
     S::GnomeIdleMonitor,
     {S::ExtIdleNotify, S::KdeIdle, S::GnomeIdleMonitor}},
    {"WaylandWithXWaylandOnly", nullptr, "wayland-0", {S::X11}, S::X11, kWaylandOrder},
    {"WaylandWithNothing", nullptr, "wayland-0", {}, S::None, kWaylandOrder},
    // Forced: that source only, whatever else answers.
    {"ForcedX11InWayland", "x11", "wayland-0", kEverything, S::X11, {S::X11}},
    {"ForcedX11Unreachable", "x11", "wayland-0", {S::ExtIdleNotify, S::GnomeIdleMonitor}, S::None, {S::X11}},
    {"ForcedWaylandWithoutWaylandDisplay",
     "wayland",
     nullptr,
     kEverything,
     S::ExtIdleNotify,
     {S::ExtIdleNotify}},
    {"ForcedWaylandFallsToKde",
     "wayland",
     "wayland-0",
     {S::KdeIdle, S::X11},
     S::KdeIdle,
     {S::ExtIdleNotify, S::KdeIdle}},
    {"ForcedWaylandOnGnome",
     "wayland",
     "wayland-0",
     {S::GnomeIdleMonitor, S::X11},
     S::None,
     {S::ExtIdleNotify, S::KdeIdle}},
    {"ForcedGnome", "gnome", "wayland-0", kEverything, S::GnomeIdleMonitor, {S::GnomeIdleMonitor}},
    {"ForcedGnomeOnX11", "gnome", nullptr, kEverything, S::GnomeIdleMonitor, {S::GnomeIdleMonitor}},
    {"ForcedGnomeUnreachable",
     "gnome",
     "wayland-0",
     {S::ExtIdleNotify, S::X11},
     S::None,
     {S::GnomeIdleMonitor}},
    // Anything else counts as unset (names are lower case, as documented).
    {"ForcedEmpty", "", "wayland-0", {S::KdeIdle}, S::KdeIdle, {S::ExtIdleNotify, S::KdeIdle}},
    {"ForcedUpperCase", "X11", "wayland-0", kEverything, S::ExtIdleNotify, {S::ExtIdleNotify}},
    {"ForcedUnknown", "kde", nullptr, kEverything, S::X11, {S::X11}},
};

class ChooseIdleSourceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseIdleSourceTest, TakesTheFirstReachableSourceOfTheOrderTheEnvironmentGives) {
    const ChoiceCase& row = GetParam();
    std::vector<IdleSource> tried;
    const IdleSource chosen = ChooseIdleSource(row.forced, row.waylandDisplay, [&](IdleSource source) {
        tried.push_back(source);
        return row.reachable.count(source) > 0;
    });
    EXPECT_EQ(chosen, row.expected) << IdleSourceName(chosen);
    EXPECT_EQ(tried, row.tried);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChooseIdleSourceTest, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST(IdleSourceNameTest, OnlyTheThreeDocumentedNamesAreKnown) {
    for (const char* known : {"x11", "wayland", "gnome"}) {
        EXPECT_TRUE(IsKnownIdleSourceName(known)) << known;
    }
    for (const char* unknown : {"", "X11", "kde", "wayland ", "ext"}) {
        EXPECT_FALSE(IsKnownIdleSourceName(unknown)) << unknown;
    }
}

// What the compositor sources write, read back the way the export reads it.
TEST(IdleStateTest, ActiveReadsZeroUntilTheNextIdleNoticeDatesTheLastInput) {
    IdleState state;
    state.Restart(10000);
    EXPECT_EQ(state.IdleTime(10400), 400);
    state.SetActive(); // "resumed": input is going on
    EXPECT_EQ(state.IdleTime(25000), 0);
    state.SetLastInput(26000); // "idle" at 27000 with a one-second notice
    EXPECT_EQ(state.IdleTime(27000), 1000);
    EXPECT_EQ(state.IdleTime(30000), 4000);
}

TEST(IdleStateTest, NothingLearntLaterDatesTheLastInputBeforeTheRestart) {
    IdleState state;
    state.Restart(50000);
    // The desktop had been idle long before init; init still counts from itself.
    state.SetLastInput(20000);
    EXPECT_EQ(state.IdleTime(51000), 1000);
    // Across the wrap of the tick the floor holds the same way.
    state.Restart(0xFFFFFF00u);
    state.SetLastInput(0xFFFFFE00u);
    EXPECT_EQ(state.IdleTime(0x100u), 0x200);
    state.SetLastInput(0x10u);
    EXPECT_EQ(state.IdleTime(0x100u), 0xF0);
}

} // namespace
