// The week overview's flow in the running state: one window at a time,
// built on opening and gone on closing, told again when the shown week
// changes and each minute while today is in it, and nothing while closed.
#include "presenter/WeekOverviewFlow.h"
#include "MainPresenterFixture.h"

#include <gtest/gtest.h>

namespace {

// Records what the flow asks of its window.
class FakeWeekWindow : public IWeekOverviewWindow {
public:
    void OpenWeekOverview(const StoredRect& rect) override {
        ++opened;
        openedAt = rect;
    }
    void ShowWeekOverview(const WeekOverviewContent& content) override { shown.push_back(content); }
    void RaiseWeekOverview() override { ++raised; }
    StoredRect WeekOverviewRect() const override { return frame; }

    int opened = 0;
    int raised = 0;
    StoredRect openedAt;
    StoredRect frame{100, 120, 900, 620};
    std::vector<WeekOverviewContent> shown;
};

std::vector<std::string> TaskTitles(const WeekOverviewContent& content) {
    std::vector<std::string> titles;
    for (const WeekOverviewRow& row : content.table.tasks) {
        titles.push_back(row.title);
    }
    return titles;
}

class WeekOverviewFlowTest : public MainPresenterTest {
protected:
    // Friday morning: Coding from 8:00, a day of Reading on Monday.
    void StartTheWeek() {
        StoreDay({Entry("Reading", LocalTime(2010, 3, 8, 9, 0)),
                  Entry("Ending of work", LocalTime(2010, 3, 8, 12, 0), kTaskNonWork)});
        SaveTaskRecord(Entry("Coding", Morning()), 0);
        WriteStoreText("CurTask", "Name", "Coding", false);
        StartLater(
            {Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
        m_state->WeekOverview().SetWindow(&m_window);
    }
    WeekOverviewFlow& Flow() { return m_state->WeekOverview(); }

    FakeWeekWindow m_window;
};

TEST_F(WeekOverviewFlowTest, OpensOnceAndShowsThisWeek) {
    StartTheWeek();
    m_dialogs.options.Script(std::nullopt);
    m_state->OnOptions(); // nothing open: the options do not build a window
    EXPECT_EQ(m_window.opened, 0);

    Flow().Open();
    ASSERT_EQ(m_window.opened, 1);
    EXPECT_EQ(m_window.openedAt, StoredRect());
    ASSERT_EQ(m_window.shown.size(), 1u);
    const WeekOverviewContent& week = m_window.shown.back();
    EXPECT_EQ(week.caption, "Week Overview");
    EXPECT_EQ(TaskTitles(week), (std::vector<std::string>{"Reading", "Coding"}));
    EXPECT_EQ(week.weekWork, 3 * 3600 + 3600);
    EXPECT_EQ(week.target, 40 * 3600);
    EXPECT_FALSE(week.canShowNext);
    EXPECT_EQ(week.table.todayColumn, 4);

    // The second choice brings the open window to the front.
    Flow().Open();
    EXPECT_EQ(m_window.opened, 1);
    EXPECT_EQ(m_window.raised, 1);
}

TEST_F(WeekOverviewFlowTest, ASwitchInTheTrayShowsAtOnceAndTheMinuteOnlyOnItsTurn) {
    StartTheWeek();
    Flow().Open();
    const size_t before = m_window.shown.size();
    m_state->OnTrayTask(1); // Dinner
    ASSERT_GT(m_window.shown.size(), before);
    EXPECT_EQ(m_window.shown.back().table.dayTotals.days[4], "01 : 00"); // Coding's hour is closed now

    const size_t afterSwitch = m_window.shown.size();
    Tick(30); // within the minute: nothing new to show
    EXPECT_EQ(m_window.shown.size(), afterSwitch);
    Tick(60); // the next whole minute: today's figures move
    EXPECT_GT(m_window.shown.size(), afterSwitch);
}

TEST_F(WeekOverviewFlowTest, CopyNavigationAndClosing) {
    StartTheWeek();
    Flow().Open();
    Flow().OnCopy();
    EXPECT_EQ(m_view.clipboard.rfind("Task\tMon\t", 0), 0u) << m_view.clipboard;
    EXPECT_NE(m_view.clipboard.find("\nReading\t03 : 00\t"), std::string::npos) << m_view.clipboard;

    Flow().OnPreviousWeek();
    EXPECT_TRUE(m_window.shown.back().table.tasks.empty());
    EXPECT_TRUE(m_window.shown.back().canShowNext);
    Flow().OnWeekOf(LocalTime(2010, 3, 9, 15, 0));
    EXPECT_EQ(TaskTitles(m_window.shown.back()), (std::vector<std::string>{"Reading", "Coding"}));

    // Closed: nothing is left, nothing is told, and the frame is kept for the next time.
    Flow().OnClosed({50, 60, 850, 560});
    EXPECT_FALSE(Flow().IsOpen());
    const size_t shown = m_window.shown.size();
    m_state->OnTrayTask(1);
    Tick(120);
    EXPECT_EQ(m_window.shown.size(), shown);
    Flow().Open();
    EXPECT_EQ(m_window.openedAt, (StoredRect{50, 60, 850, 560}));
}

TEST_F(WeekOverviewFlowTest, AnOpenWindowsFrameIsSavedWithEverythingAtExit) {
    StartTheWeek();
    Flow().Open();
    m_state->OnExit();
    ASSERT_TRUE(m_view.ended);
    EXPECT_EQ(ReadStoreNumber("WeekOverview", "WndL", 0), 100);
    EXPECT_EQ(ReadStoreNumber("WeekOverview", "WndB", 0), 620);
}

} // namespace
