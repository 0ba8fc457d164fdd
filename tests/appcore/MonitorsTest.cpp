/*
 * Drives CMonitors with invented times, so hours pass without waiting. A test builds the monitors
 * at a start time, feeds them Tick(now, idle milliseconds, view) and reads the TickResult; the
 * view describes the log, the current task and whether a dialog is open. Saves and report
 * reminders count ticks, so their tests go second by second through RunTicks, while task
 * reminders, idle detection and day changes compare times and may jump. The monitors carry their
 * counters and flags from tick to tick, so the order of calls within a test matters.
 */
#include "Monitors.h"
#include "Task.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A normal working day from which the tests change single fields. The log size is above 1 because
// a log with one entry holds just the end-of-work entry and brings the no-task reminder.
MonitorView WorkingView() {
    MonitorView view;
    view.todayLogSize = 3;
    view.hasCurrentTask = true;
    view.currentTitle = "Coding";
    view.selfEducationTitle = "Self-education";
    return view;
}

// Runs `count` ticks one second apart starting at `start`; returns the tick
// numbers (1-based) on which `pick` was true.
template <typename Pick>
std::vector<int> RunTicks(CMonitors& monitors, TimeValue start, int count, const MonitorView& view, Pick pick,
                          int32_t idle = 0) {
    std::vector<int> hits;
    for (int i = 1; i <= count; ++i) {
        // The first tick is at start + 1, so a hit number is also the seconds since `start`. A
        // second run on the same monitors counts from 1 again, while the monitors keep their
        // state.
        if (pick(monitors.Tick(start + i, idle, view))) {
            hits.push_back(i);
        }
    }
    return hits;
}

} // namespace

TEST(Monitors, PeriodicSaveComesOnTickPeriodPlusOne) {
    struct Row {
        const char* name;
        int saveTimeType;
        std::vector<int> expected;
    };
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    for (const Row& row :
         {Row{"once a minute", 0, {61, 122, 183}}, Row{"every ten minutes", 1, {601, 1202}},
          Row{"every hour", 2, {3601}}, Row{"out of range falls back to a minute", 7, {61, 122, 183}}}) {
        CMonitors monitors(start);
        monitors.ApplySaveTimeType(row.saveTimeType);
        // Enough ticks for the expected saves, but not for one more: 200 lies between 183 and 244,
        // 1300 between 1202 and 1803, and 3700 between 3601 and 7202. The save comes when the
        // counter has passed the period, hence 60 + 1 and then 61 more each time.
        const int ticks = row.saveTimeType == 2 ? 3700 : (row.saveTimeType == 1 ? 1300 : 200);
        EXPECT_EQ(RunTicks(monitors, start, ticks, WorkingView(), [](const TickResult& r) { return r.save; }),
                  row.expected)
            << row.name;
    }
}

TEST(Monitors, DayChangeAtMidnightEndsTheTickBeforeAnythingElse) {
    const TimeValue start = LocalTime(2010, 3, 12, 23, 58, 59);
    CMonitors monitors(start);
    MonitorView view = WorkingView();
    // 60 ticks bring the save counter to its edge, so the midnight tick would save.
    TickResult last;
    // Goes from 23:59:00 to 23:59:59. The midnight tick is the 61st and also carries an idle time
    // at the threshold, so both a save and an inactivity would be due on it; the day change must
    // hold back both.
    for (int i = 1; i <= 60; ++i) {
        last = monitors.Tick(start + i, 0, view);
        ASSERT_FALSE(last.dayChanged) << i;
    }
    const TickResult midnight =
        monitors.Tick(LocalTime(2010, 3, 13, 0, 0, 0), CMonitors::kIdleThresholdMs, view);
    EXPECT_TRUE(midnight.dayChanged);
    EXPECT_FALSE(midnight.save);
    EXPECT_FALSE(midnight.inactivityDetected);
    EXPECT_FALSE(midnight.refreshTotals);
    EXPECT_FALSE(monitors.IdleFlag());
}

TEST(Monitors, DayChangeAcrossDaylightSavingUsesTheLocalDay) {
    // Europe/Berlin: 28 March 2010 02:00 -> 03:00. 23 hours after midnight is still the 28th.
    const TimeValue start = LocalTime(2010, 3, 28, 0, 30);
    CMonitors monitors(start);
    // 22 h 20 min after 00:30 would be 22:50, and the skipped hour makes it 23:50 on the same day.
    // The next midnight comes after only 22 h 30 min, so a rule of 24 elapsed hours would miss it.
    EXPECT_FALSE(monitors.DayChangedSince(start + 22 * 3600 + 1200)); // 23:50 local
    EXPECT_TRUE(monitors.DayChangedSince(LocalTime(2010, 3, 29, 0, 0)));
}

TEST(Monitors, IdleOfExactlyFifteenMinutesIsInactivity) {
    const TimeValue start = LocalTime(2010, 3, 12, 12, 0);
    CMonitors monitors(start);
    EXPECT_FALSE(monitors.Tick(start + 1, CMonitors::kIdleThresholdMs - 1, WorkingView()).inactivityDetected);
    // -1 is the idle library's answer when it cannot observe, and it must not count as an absence.
    EXPECT_FALSE(monitors.Tick(start + 2, -1, WorkingView()).inactivityDetected);

    const TickResult hit = monitors.Tick(start + 3, CMonitors::kIdleThresholdMs, WorkingView());
    EXPECT_TRUE(hit.inactivityDetected);
    EXPECT_TRUE(hit.showMainWindow);
    EXPECT_TRUE(hit.refreshTotals); // the rest of the tick still runs
    EXPECT_TRUE(monitors.IdleFlag());
    EXPECT_EQ(monitors.IdleDetectedAt(), start + 3);
    // The absence began when the idle time did: 12:00:03 less 900 seconds is 11:45:03. The choice
    // of away task goes by that moment and not by the time of detection.
    EXPECT_EQ(monitors.LastActivityTime(), start + 3 - 900);
    EXPECT_EQ(AwayTaskMessageFor(monitors.LastActivityTime()), 2012); // 11:45: free time
}

TEST(Monitors, InactivityWhileADialogIsOpenPostsNothing) {
    const TimeValue start = LocalTime(2010, 3, 12, 12, 0);
    CMonitors monitors(start);
    MonitorView view = WorkingView();
    view.modal = true;
    const TickResult hit = monitors.Tick(start + 1, CMonitors::kIdleThresholdMs + 5, view);
    EXPECT_TRUE(hit.inactivityDetected);
    EXPECT_FALSE(hit.showMainWindow);
    // A second detection while the flag is still set does not move the detection time.
    view.modal = false;
    // The flag is still set, so this is no new detection, but the window request held back by the
    // dialog is now made.
    const TickResult again = monitors.Tick(start + 2, CMonitors::kIdleThresholdMs + 6, view);
    EXPECT_FALSE(again.inactivityDetected);
    EXPECT_TRUE(again.showMainWindow);
    EXPECT_EQ(monitors.IdleDetectedAt(), start + 1);
}

TEST(Monitors, NoTaskReminderAfterSixtyOneMinutesThenAgainSixtyOneLater) {
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    CMonitors monitors(start);
    MonitorView view;
    view.todayLogSize = 1; // only the end-of-work entry
    view.selfEducationTitle = "Self-education";
    std::vector<int> reminders;
    // One tick a minute is enough, as this reminder compares times. It needs more than 60 minutes:
    // minute 60 is silent and 61 reminds. The clock then restarts, so 121 is silent again and 122
    // reminds.
    for (int minute = 1; minute <= 130; ++minute) {
        if (monitors.Tick(start + minute * 60, 0, view).taskReminder == TaskReminder::NoTask) {
            reminders.push_back(minute);
        }
    }
    EXPECT_EQ(reminders, (std::vector<int>{61, 122}));
}

TEST(Monitors, LongTaskReminderOnlyForPredefinedOverheadOrSelfEducation) {
    struct Row {
        const char* name;
        bool predefined;
        int type;
        const char* title;
        bool reminded;
    };
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    for (const Row& row :
         {Row{"self-education", true, kTaskWork, "Self-education", true},
          Row{"overtime", true, kTaskOverhead, "Overtime", true},
          Row{"technical support", true, kTaskWork, "Technical support", false},
          Row{"user task of overhead type", false, kTaskOverhead, "Meetings", false},
          Row{"user task named like self-education", false, kTaskWork, "Self-education", false}}) {
        // The rows show two conditions together: the task must be predefined, and it must be of
        // overhead type or bear the view's self-education title. A user's own task with the same
        // title or type does not qualify.
        CMonitors monitors(start);
        MonitorView view = WorkingView();
        view.currentPredefined = row.predefined;
        view.currentType = row.type;
        view.currentTitle = row.title;
        // Exactly 60 minutes is still too early, for the qualifying rows too.
        EXPECT_EQ(monitors.Tick(start + 60 * 60, 0, view).taskReminder, TaskReminder::None) << row.name;
        EXPECT_EQ(monitors.Tick(start + 61 * 60, 0, view).taskReminder,
                  row.reminded ? TaskReminder::LongTask : TaskReminder::None)
            << row.name;
    }
}

TEST(Monitors, NoTaskReminderWinsAndRemindersWaitWhileModal) {
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    CMonitors monitors(start);
    MonitorView view = WorkingView();
    view.todayLogSize = 1;
    view.currentPredefined = true;
    view.currentType = kTaskOverhead;
    view.modal = true;
    // The reminder is due but a dialog is open. The clock is not restarted by this, so the
    // reminder comes on the next tick after the dialog closes. The view meets both reminder
    // conditions, and NoTask wins.
    EXPECT_EQ(monitors.Tick(start + 61 * 60, 0, view).taskReminder, TaskReminder::None);
    view.modal = false;
    const TickResult result = monitors.Tick(start + 62 * 60, 0, view);
    EXPECT_EQ(result.taskReminder, TaskReminder::NoTask);
    EXPECT_EQ(monitors.LastReminderTime(), start + 62 * 60);
    // A switch restarts the interval.
    monitors.ResetReminderClock(start + 100 * 60);
    // 50 minutes after the reset, so nothing is due; counted from the last reminder at minute 62
    // it would be 88 minutes and overdue.
    EXPECT_EQ(monitors.Tick(start + 150 * 60, 0, view).taskReminder, TaskReminder::None);
}

TEST(Monitors, ReportReminderByType) {
    struct Row {
        const char* name;
        int type;
        int ticks;
        std::vector<int> expected;
        bool armedAfter;
    };
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    for (const Row& row : {Row{"never", 0, 200, {}, false}, Row{"once a day", 1, 200, {61}, false},
                           Row{"every hour", 2, 7300, {3601, 7202}, true},
                           Row{"every half hour", 3, 3700, {1801, 3602}, true}}) {
        CMonitors monitors(start);
        // Armed before the type is applied. Type 0 must disarm it, type 1 disarms after its single
        // reminder, and types 2 and 3 stay armed and repeat after 3601 and 1801 ticks.
        monitors.SetReportArmed(true);
        monitors.ApplyReportRemindType(row.type);
        EXPECT_EQ(RunTicks(monitors, start, row.ticks, WorkingView(),
                           [](const TickResult& r) { return r.reportReminder; }),
                  row.expected)
            << row.name;
        EXPECT_EQ(monitors.IsReportArmed(), row.armedAfter) << row.name;
    }
}

TEST(Monitors, ReportCounterStandsStillWhileModal) {
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    CMonitors monitors(start);
    monitors.SetReportArmed(true);
    monitors.ApplyReportRemindType(1);
    MonitorView view = WorkingView();
    view.modal = true;
    EXPECT_TRUE(
        RunTicks(monitors, start, 100, view, [](const TickResult& r) { return r.reportReminder; }).empty());
    view.modal = false;
    // The 100 ticks under the dialog were not counted, so the reminder still needs its full 61.
    // Had the counter gone on, it would have come during the first run or at the very start of
    // this one.
    EXPECT_EQ(RunTicks(monitors, start + 100, 70, view, [](const TickResult& r) { return r.reportReminder; }),
              (std::vector<int>{61}));
}

TEST(Monitors, StartGapAndAwayTask) {
    const TimeValue start = LocalTime(2010, 3, 12, 14, 0);
    // 15 min 59 s is no gap yet and 16 min is one, so the limit works on whole minutes above 15.
    EXPECT_FALSE(IsStartGap(start, start - 15 * 60 - 59));
    EXPECT_TRUE(IsStartGap(start, start - 16 * 60));
    // From 12:00 up to but not including 16:00 the answer is 2014; the minutes on either side,
    // 11:59 and 16:00, give 2012.
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 12, 0)), 2014);
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 15, 59)), 2014);
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 11, 59)), 2012);
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 16, 0)), 2012);
}

TEST(Monitors, AHandledAbsenceIsNotDetectedAgainUntilThePersonIsBack) {
    const TimeValue start = LocalTime(2010, 3, 12, 12, 0);
    CMonitors monitors(start);
    const int32_t away = CMonitors::kIdleThresholdMs;
    EXPECT_TRUE(monitors.Tick(start + 1, away, WorkingView()).inactivityDetected);
    // Clears the flag but remembers that this absence has been dealt with. A still growing idle
    // time therefore brings nothing, and only a tick below the threshold, here 20 ms, makes the
    // next absence count as new.
    monitors.IdleHandled();
    EXPECT_FALSE(monitors.Tick(start + 2, away + 1000, WorkingView()).showMainWindow);
    EXPECT_FALSE(monitors.IdleFlag());
    EXPECT_FALSE(monitors.Tick(start + 3, 20, WorkingView()).inactivityDetected);
    EXPECT_TRUE(monitors.Tick(start + 4, away, WorkingView()).inactivityDetected);
}
