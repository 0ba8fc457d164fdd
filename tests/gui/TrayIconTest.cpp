/*
 * Tests the tray icon's menu and its reaction to clicks. TrayIcon::BuildMenu combines a menu
 * resource with a TrayMenuState of task titles and checked indexes, and the tests read the result
 * back through the command number stored in each action's data. Task items get commands from 32800
 * upwards, which TrayIcon::TaskIndex turns back into list positions. The TrayClicks tests work on
 * a TrayIcon object instead: Update supplies the tasks, a click opens the menu or runs its default
 * item, and chosen commands arrive at the handler set in SetUp.
 */
#include "gui/TrayIcon.h"
#include "i18n/Resources.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// An entry with command 0 and no text becomes a separator. The task items are expected in front of
// the 32772 entry, followed by a separator of their own.
const DlMenuItem kItems[] = {
    {32771, "Main window..."},
    {0, nullptr},
    {32772, "Generate Report..."},
    {0, nullptr},
    {33005, "Program Options..."},
    {0, nullptr},
    {32773, "Exit"},
};
const DlMenu kTrayMenu = {129, "Menu", kItems, static_cast<int>(std::size(kItems))};

// One line per action: "-" for a separator, else "<command> <text>" with
// "[x]" when checked and "(off)" when disabled.
std::vector<std::string> Describe(const QMenu& menu) {
    std::vector<std::string> lines;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines.push_back("-");
            continue;
        }
        // The text is taken as the action holds it, with ampersands still doubled, so a title
        // "R&D" is listed as "R&&D".
        std::string line = std::to_string(action->data().toInt()) + " " + action->text().toStdString();
        if (action->isChecked()) {
            line += " [x]";
        }
        if (!action->isEnabled()) {
            line += " (off)";
        }
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(TrayMenu, EmptyCatalogueAddsNoTaskItemsAndNoExtraSeparator) {
    const auto menu = TrayIcon::BuildMenu(&kTrayMenu, TrayMenuState{});
    EXPECT_EQ(Describe(*menu), (Lines{"32771 Main window...", "-", "32772 Generate Report...", "-",
                                      "33005 Program Options...", "-", "32773 Exit"}));
    EXPECT_EQ(menu->defaultAction(), menu->actions().first());
}

TEST(TrayMenu, TasksGoBeforeTheReportItemWithTheCurrentOneChecked) {
    TrayMenuState state;
    // Titles that differ only in case stay separate items. The ampersand in "R&D" must be doubled,
    // or QMenu would take it as the mark of a mnemonic and not show it.
    state.taskTitles = {"* Overhead", "Build server", "build server", "R&D"};
    // Positions in taskTitles, not commands: 1 checks the item with command 32801.
    state.checkedTasks = {1};
    const auto menu = TrayIcon::BuildMenu(&kTrayMenu, state);
    EXPECT_EQ(Describe(*menu),
              (Lines{"32771 Main window...", "-", "32800 * Overhead", "32801 Build server [x]",
                     "32802 build server", "32803 R&&D", "-", "32772 Generate Report...", "-",
                     "33005 Program Options...", "-", "32773 Exit"}));
    EXPECT_EQ(menu->defaultAction()->data().toInt(), 32771);
}

TEST(TrayMenu, NoCurrentTaskChecksNothing) {
    TrayMenuState state;
    state.taskTitles = {"a", "b"};
    const auto menu = TrayIcon::BuildMenu(&kTrayMenu, state);
    for (QAction* action : menu->actions()) {
        EXPECT_FALSE(action->isChecked());
    }
}

TEST(TrayMenu, EveryItemOfTheCurrentTitleIsChecked) {
    // A user task titled like a predefined one: both items name the current task.
    TrayMenuState state;
    state.taskTitles = {"* Dinner", "Docs", "Dinner"};
    // Positions 0 and 2 check commands 32800 and 32802, so more than one item may carry a check
    // mark at once.
    state.checkedTasks = {0, 2};
    const auto menu = TrayIcon::BuildMenu(&kTrayMenu, state);
    EXPECT_EQ(Describe(*menu),
              (Lines{"32771 Main window...", "-", "32800 * Dinner [x]", "32801 Docs", "32802 Dinner [x]", "-",
                     "32772 Generate Report...", "-", "33005 Program Options...", "-", "32773 Exit"}));
}

TEST(TrayMenu, NoMenuResourceGivesAnEmptyMenu) {
    EXPECT_TRUE(TrayIcon::BuildMenu(nullptr, TrayMenuState{})->actions().isEmpty());
}

TEST(TrayMenu, TaskCommandsNeverCollideBeyondThe201stTask) {
    TrayMenuState state;
    // Enough tasks to run past the fixed commands: counting straight on from 32800, task 203 would
    // get 33003 and task 205 would get 33005.
    for (int i = 0; i < 260; ++i) {
        state.taskTitles.push_back("task " + std::to_string(i));
    }
    const auto menu = TrayIcon::BuildMenu(&kTrayMenu, state);
    // Commands that do not belong to tasks. A task item that took one of them would be skipped by
    // the loop, which shows as a wrong TaskIndex on the next item or as a final count below 260.
    const std::set<int> others = {1, 2, 16, 32, 48, 32000, 32771, 32772, 32773, 33003, 33004, 33005};
    std::set<int> seen;
    int index = 0;
    for (QAction* action : menu->actions()) {
        const int command = action->data().toInt();
        if (action->isSeparator() || others.count(command) != 0) {
            continue;
        }
        EXPECT_TRUE(seen.insert(command).second) << "duplicate " << command;
        EXPECT_EQ(TrayIcon::TaskIndex(command), index) << command;
        // Tasks 0 to 200 take 32800 to 33000 in order. From task 201 on the commands must lie
        // above 33005, clear of the fixed ones.
        if (index <= 200) {
            EXPECT_EQ(command, 32800 + index);
        } else {
            EXPECT_GT(command, 33005);
        }
        ++index;
    }
    EXPECT_EQ(index, 260);
    // Fixed commands, the number just below the first task and 0 must all be told apart from task
    // 0, so the answer for them is -1.
    for (const int command : {32771, 32772, 32773, 33003, 33004, 33005, 32799, 0}) {
        EXPECT_EQ(TrayIcon::TaskIndex(command), -1) << command;
    }
    // 0 is also what an action without data reads as, and TaskIndex maps it back to -1.
    EXPECT_EQ(TrayIcon::TaskCommand(-1), 0);
}

TEST(TrayMenu, TheProgramsTrayMenuResourceHasTheExpectedCommands) {
    // The other menu tests use the small table above; this one looks up the program's own
    // resource, so a change to its entries shows up here.
    const DlMenu* resource = FindMenu(TrayIcon::kMenuId);
    ASSERT_NE(resource, nullptr);
    TrayMenuState state;
    state.taskTitles = {"x"};
    std::vector<int> commands;
    const auto menu = TrayIcon::BuildMenu(resource, state);
    for (QAction* action : menu->actions()) {
        commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    // A single task adds two entries, 32800 and the separator behind it, in front of 32772.
    // Separators are recorded as 0.
    EXPECT_EQ(commands, (std::vector<int>{32771, 0, 32800, 0, 32772, 33006, 0, 33005, 0, 32773}));
}

class TrayClicks : public ::testing::Test {
protected:
    void SetUp() override {
        tray.SetCommandHandler([this](int command) { commands.push_back(command); });
        // The query reads the member at the time of the click, so a test only has to change `busy`
        // between clicks.
        tray.SetBusyQuery([this] { return busy; });
    }
    TrayIcon tray;
    std::vector<int> commands;
    bool busy = false;
};

TEST_F(TrayClicks, LeftClickRunsTheDefaultItemUnlessBusy) {
    busy = true;
    // A refused click returns false and sends no command; it is not kept for later either, as the
    // single command after the second click shows.
    EXPECT_FALSE(tray.OnLeftClick());
    EXPECT_TRUE(commands.empty());
    busy = false;
    EXPECT_TRUE(tray.OnLeftClick());
    EXPECT_EQ(commands, std::vector<int>{32771});
}

TEST_F(TrayClicks, RightClickBuildsTheMenuAfreshAndRoutesItsCommands) {
    busy = true;
    EXPECT_FALSE(tray.OnRightClick());
    EXPECT_EQ(tray.OpenMenu(), nullptr);
    busy = false;

    tray.Update({"* Overhead", "Docs"}, {0});
    ASSERT_TRUE(tray.OnRightClick());
    ASSERT_NE(tray.OpenMenu(), nullptr);
    // The program's menu has ten entries with one task, as the resource test lists them, so two
    // tasks make eleven and three make twelve.
    EXPECT_EQ(tray.OpenMenu()->actions().size(), 11);
    tray.OpenMenu()->close();

    // The catalogue changed since: the next opening shows it.
    tray.Update({"* Overhead", "Docs", "Review"}, {2});
    ASSERT_TRUE(tray.OnRightClick());
    QMenu* menu = tray.OpenMenu();
    ASSERT_EQ(menu->actions().size(), 12);
    // Position 4 follows the main window item, a separator and the first two tasks, so this is the
    // third task, with command 32800 + 2.
    QAction* review = menu->actions().at(4);
    EXPECT_EQ(review->data().toInt(), 32802);
    EXPECT_TRUE(review->isChecked());
    // trigger() stands in for the user's choice; each one must reach the command handler once and
    // in this order.
    review->trigger();
    menu->actions().last()->trigger();
    EXPECT_EQ(commands, (std::vector<int>{32802, 32773}));
    menu->close();
}

TEST_F(TrayClicks, WithoutATrayHostTheIconIsNotAdded) {
    // Offscreen there is no tray host: creation reports failure and asking again does too.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(tray.Create(QStringLiteral("Dayledger"), QIcon()));
    EXPECT_FALSE(tray.IsAdded());
    EXPECT_FALSE(tray.AddAgain());
    EXPECT_FALSE(tray.CheckRegistration());
}

} // namespace
