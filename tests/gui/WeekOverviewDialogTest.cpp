// The week overview's window as a person sees it: the seeded week in its
// table and chart, the week buttons, and a layout that gives a wider window to
// the table and the chart.
#include "gui/WeekOverviewDialog.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/SampleWindows.h"
#include "gui/WeekChart.h"
#include "i18n/ControlIds.h"
#include "support/ScopedLanguage.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Searches the sample windows by name and builds only the matching one. Without a match it returns
// null, which the tests catch after their cast.
std::unique_ptr<QWidget> BuildWeekOverview(const SampleWindows& samples) {
    for (const SampleWindow& sample : samples.Windows()) {
        if (sample.name == "week-overview") {
            return sample.build();
        }
    }
    return nullptr;
}

// QTableWidget returns a null item for a cell that was never filled. Such a cell reads as an empty
// string here, the same as an item holding empty text.
QString CellText(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace

TEST(WeekOverviewDialog, ShowsTheSeededWeekAndMovesBetweenWeeks) {
    ScopedLanguage english(true);
    SampleWindows samples;
    std::unique_ptr<QWidget> window = BuildWeekOverview(samples);
    // A dynamic_cast of a null pointer gives null, so a missing sample and a window of another
    // type both stop at the assertion below.
    auto* dialog = dynamic_cast<WeekOverviewDialog*>(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Week Overview"));

    // The reference is kept across the button clicks further down, so the later row counts are
    // read from this same widget.
    const QTableWidget& table = *dialog->Table();
    ASSERT_EQ(table.columnCount(), 9);
    ASSERT_EQ(table.rowCount(), 2 + 4); // two tasks, the three kinds, the day totals
    // Column 0 holds the row's name and column 1 is Monday, so Friday is column 5, Saturday column
    // 6 and the week's sum column 8.
    EXPECT_EQ(table.horizontalHeaderItem(5)->text(), QStringLiteral("Fri\n12.03.2010"));
    EXPECT_EQ(CellText(table, 0, 0), QStringLiteral("Customer portal: login page"));
    EXPECT_EQ(CellText(table, 0, 1), QStringLiteral("09 : 00"));
    EXPECT_EQ(CellText(table, 0, 6), QString()); // Saturday is still to come
    EXPECT_EQ(CellText(table, 5, 0), QStringLiteral("Day total"));
    EXPECT_EQ(CellText(table, 5, 8), QStringLiteral("41 : 30"));
    // The chart paints the same days: Friday's work up to 13:30 is 4 h 45 min.
    EXPECT_EQ(dialog->Chart()->Figures().seconds[4][0], 4 * 3600 + 45 * 60);
    // Figures are in seconds: the target is 144000, while the 41 : 30 in the table would be
    // 149400.
    EXPECT_EQ(dialog->Chart()->Figures().target, 40 * 3600);

    auto* next = dialog->FindControl<QPushButton>(kIdcWeekNext);
    auto* heading = dialog->FindControl<QLabel>(kIdcWeekHeading);
    // The dialog opens on the current week, where there is no later one to go to. Stepping back
    // once must enable the button.
    EXPECT_FALSE(next->isEnabled());
    dialog->FindControl<QPushButton>(kIdcWeekPrevious)->click();
    EXPECT_EQ(heading->text(), QStringLiteral("Week from 01.03.2010 to 07.03.2010"));
    // Four rows are what remains of the six when no task has a row: the three kinds and the day
    // totals.
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_TRUE(next->isEnabled());
    dialog->FindControl<QPushButton>(kIdcWeekThis)->click();
    EXPECT_EQ(table.rowCount(), 6);
}

TEST(WeekOverviewDialog, AWiderWindowGoesToTheTableAndTheChart) {
    ScopedLanguage russian(false);
    SampleWindows samples;
    std::unique_ptr<QWidget> window = BuildWeekOverview(samples);
    auto* dialog = dynamic_cast<WeekOverviewDialog*>(window.get());
    ASSERT_NE(dialog, nullptr);
    // The window grows by 120 in width and by nothing in height.
    ExpectLayoutFollowsAGrowth(*dialog,
                               {{kIdcWeekTable, 0, 0, 1, 0},
                                {kIdcWeekChart, 0, 0, 1, 0},
                                {kIdcWeekPrevious, 0, 0, 0, 0},
                                {kIdcWeekPicker, 1, 0, 1, 0},
                                {kIdcWeekCopy, 0, 0, 0, 0},
                                {kIdCancel, 1, 0, 1, 0}},
                               120, 0);
    // Vectors compare element by element, so this checks the sequence of the controls as well as
    // their presence.
    EXPECT_EQ(TabOrder(*dialog), (std::vector<int>{kIdcWeekPrevious, kIdcWeekThis, kIdcWeekNext,
                                                   kIdcWeekPicker, kIdcWeekTable, kIdcWeekCopy, kIdCancel}));
    ExpectItCannotShrinkPastItsControls(*dialog, {kIdcWeekPrevious, kIdcWeekNext, kIdcWeekCopy, kIdCancel},
                                        kIdcWeekTable);
}
