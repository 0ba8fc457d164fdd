/*
 * Feeds TickMonitors with invented times, idle milliseconds and window states, and checks which
 * actions each one-second tick asks for: saving, reminders, inactivity and the change of day. Tick
 * takes everything it needs as arguments and returns a TickResult, while counters and reminder
 * times stay in the monitors between calls, so the order of ticks matters. The second half covers
 * quiet spans, which let a caller skip ticks that would do nothing. There the skipped ticks must
 * be reported through PassQuietTicks before the next real Tick, or the counters fall behind.
 */
#include "presenter/TickMonitors.h"
#include "model/Task.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An ordinary state in which no task reminder is due: a current task that isn't marked predefined
// here, and a log with more than the end-of-work entry. Tests change single fields from this base.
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
std::vector<int> RunTicks(TickMonitors& monitors, TimeValue start, int count, const MonitorView& view,
                          Pick pick, int32_t idle = 0) {
    // Numbering starts at 1 on each call, but the monitors keep their counters, so a second call
    // continues where the first stopped.
    std::vector<int> hits;
    for (int i = 1; i <= count; ++i) {
        if (pick(monitors.Tick(start + i, idle, view))) {
            hits.push_back(i);
        }
    }
    return hits;
}

} // namespace

// The counter must reach the period before the following tick saves, and then it starts again from
// zero. With a period of 60, ticks 1 to 60 only count, tick 61 saves, and the next saves come at
// 122 and 183.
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
        TickMonitors monitors(start);
        monitors.ApplySaveTimeType(row.saveTimeType);
        // Each run is long enough for the expected saves and stops before the next one, which
        // would come at tick 7202, 1803 or 244.
        const int ticks = row.saveTimeType == 2 ? 3700 : (row.saveTimeType == 1 ? 1300 : 200);
        EXPECT_EQ(RunTicks(monitors, start, ticks, WorkingView(), [](const TickResult& r) { return r.save; }),
                  row.expected)
            << row.name;
    }
}

TEST(Monitors, DayChangeAtMidnightEndsTheTickBeforeAnythingElse) {
    const TimeValue start = LocalTime(2010, 3, 12, 23, 58, 59);
    TickMonitors monitors(start);
    MonitorView view = WorkingView();
    // 60 ticks bring the save counter to its edge, so the midnight tick would save.
    TickResult last;
    for (int i = 1; i <= 60; ++i) {
        last = monitors.Tick(start + i, 0, view);
        ASSERT_FALSE(last.dayChanged) << i;
    }
    // This is the 61st tick, so a save is due, and the idle time is at the threshold as well. The
    // day change must suppress both, and the idle flag must stay clear.
    const TickResult midnight =
        monitors.Tick(LocalTime(2010, 3, 13, 0, 0, 0), TickMonitors::kIdleThresholdMs, view);
    EXPECT_TRUE(midnight.dayChanged);
    EXPECT_FALSE(midnight.save);
    EXPECT_FALSE(midnight.inactivityDetected);
    EXPECT_FALSE(midnight.refreshTotals);
    EXPECT_FALSE(monitors.IdleFlag());
}

TEST(Monitors, DayChangeAcrossDaylightSavingUsesTheLocalDay) {
    // Europe/Berlin: 28 March 2010 02:00 -> 03:00. 23 hours after midnight is still the 28th.
    const TimeValue start = LocalTime(2010, 3, 28, 0, 30);
    TickMonitors monitors(start);
    // 22 hours 20 minutes after 0:30 would be 22:50 on a normal day, but the skipped hour makes it
    // 23:50. The next midnight comes only 22.5 hours after the start, so counting elapsed hours
    // would give the wrong day.
    EXPECT_FALSE(monitors.DayChangedSince(start + 22 * 3600 + 1200)); // 23:50 local
    EXPECT_TRUE(monitors.DayChangedSince(LocalTime(2010, 3, 29, 0, 0)));
}

TEST(Monitors, IdleOfExactlyFifteenMinutesIsInactivity) {
    const TimeValue start = LocalTime(2010, 3, 12, 12, 0);
    TickMonitors monitors(start);
    EXPECT_FALSE(
        monitors.Tick(start + 1, TickMonitors::kIdleThresholdMs - 1, WorkingView()).inactivityDetected);
    // A negative idle time must not count as an absence.
    EXPECT_FALSE(monitors.Tick(start + 2, -1, WorkingView()).inactivityDetected);

    const TickResult hit = monitors.Tick(start + 3, TickMonitors::kIdleThresholdMs, WorkingView());
    EXPECT_TRUE(hit.inactivityDetected);
    EXPECT_TRUE(hit.showMainWindow);
    EXPECT_TRUE(hit.refreshTotals); // the rest of the tick still runs
    EXPECT_TRUE(monitors.IdleFlag());
    EXPECT_EQ(monitors.IdleDetectedAt(), start + 3);
    // The last activity is the detection time less the idle time: 12:00:03 minus 900 seconds is
    // 11:45:03. The away task is chosen from that moment, not from the detection, which is already
    // past noon.
    EXPECT_EQ(monitors.LastActivityTime(), start + 3 - 900);
    EXPECT_EQ(AwayTaskMessageFor(monitors.LastActivityTime()), 2012); // 11:45: free time
}

TEST(Monitors, InactivityWhileADialogIsOpenPostsNothing) {
    const TimeValue start = LocalTime(2010, 3, 12, 12, 0);
    TickMonitors monitors(start);
    MonitorView view = WorkingView();
    view.modal = true;
    // The absence is recorded at once even though a dialog is open; only the request to show the
    // window is held back, and it comes on a later tick once the dialog has closed.
    const TickResult hit = monitors.Tick(start + 1, TickMonitors::kIdleThresholdMs + 5, view);
    EXPECT_TRUE(hit.inactivityDetected);
    EXPECT_FALSE(hit.showMainWindow);
    // A second detection while the flag is still set does not move the detection time.
    view.modal = false;
    const TickResult again = monitors.Tick(start + 2, TickMonitors::kIdleThresholdMs + 6, view);
    EXPECT_FALSE(again.inactivityDetected);
    EXPECT_TRUE(again.showMainWindow);
    EXPECT_EQ(monitors.IdleDetectedAt(), start + 1);
}

TEST(Monitors, NoTaskReminderAfterSixtyOneMinutesThenAgainSixtyOneLater) {
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    TickMonitors monitors(start);
    MonitorView view;
    view.todayLogSize = 1; // only the end-of-work entry
    view.selfEducationTitle = "Self-education";
    std::vector<int> reminders;
    for (int minute = 1; minute <= 130; ++minute) {
        // After 60 minutes nothing is due yet. The reminder at 61 restarts the interval, so the
        // next one comes at 122, and the loop ends before a third at 183.
        if (monitors.Tick(start + minute * 60, 0, view).taskReminder == TaskReminder::NoTask) {
            reminders.push_back(minute);
        }
    }
    EXPECT_EQ(reminders, (std::vector<int>{61, 122}));
}

// Two conditions must both hold: the task is predefined, and it is either of overhead type or
// carries the self-education title. A user's own task therefore never triggers the reminder here,
// even with the same title or type.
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
        // New monitors for each row, since a reminder given in one row would restart the interval
        // for the next.
        TickMonitors monitors(start);
        MonitorView view = WorkingView();
        view.currentPredefined = row.predefined;
        view.currentType = row.type;
        view.currentTitle = row.title;
        EXPECT_EQ(monitors.Tick(start + 60 * 60, 0, view).taskReminder, TaskReminder::None) << row.name;
        EXPECT_EQ(monitors.Tick(start + 61 * 60, 0, view).taskReminder,
                  row.reminded ? TaskReminder::LongTask : TaskReminder::None)
            << row.name;
    }
}

TEST(Monitors, NoTaskReminderWinsAndRemindersWaitWhileModal) {
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0);
    TickMonitors monitors(start);
    // Both reminders would be due in this state: one entry in the log, and a predefined overhead
    // task as the current one.
    MonitorView view = WorkingView();
    view.todayLogSize = 1;
    view.currentPredefined = true;
    view.currentType = kTaskOverhead;
    view.modal = true;
    // The reminder is due but a dialog is open. It must not be used up, so the next tick without a
    // dialog, at 62 minutes, gives it.
    EXPECT_EQ(monitors.Tick(start + 61 * 60, 0, view).taskReminder, TaskReminder::None);
    view.modal = false;
    const TickResult result = monitors.Tick(start + 62 * 60, 0, view);
    EXPECT_EQ(result.taskReminder, TaskReminder::NoTask);
    EXPECT_EQ(monitors.LastReminderTime(), start + 62 * 60);
    // A switch restarts the interval.
    monitors.ResetReminderClock(start + 100 * 60);
    // 150 minutes is 88 after the last reminder but only 50 after the reset, so silence here
    // proves that the reset counts.
    EXPECT_EQ(monitors.Tick(start + 150 * 60, 0, view).taskReminder, TaskReminder::None);
}

// Like saving, the report reminder comes one tick after its period: 61, 3601 or 1801. The
// repeating types stay armed and fire again after the same number of ticks, while the once-a-day
// type disarms itself, so nothing comes at 122. The type for never ends disarmed although it was
// armed first.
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
        TickMonitors monitors(start);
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
    TickMonitors monitors(start);
    monitors.SetReportArmed(true);
    monitors.ApplyReportRemindType(1);
    MonitorView view = WorkingView();
    view.modal = true;
    EXPECT_TRUE(
        RunTicks(monitors, start, 100, view, [](const TickResult& r) { return r.reportReminder; }).empty());
    view.modal = false;
    // The 100 ticks under the dialog must not count. If they did, the reminder would come on the
    // first tick here instead of the 61st.
    EXPECT_EQ(RunTicks(monitors, start + 100, 70, view, [](const TickResult& r) { return r.reportReminder; }),
              (std::vector<int>{61}));
}

TEST(Monitors, StartGapAndAwayTask) {
    const TimeValue start = LocalTime(2010, 3, 12, 14, 0);
    // 15 minutes 59 seconds is not yet a gap; 16 full minutes is.
    EXPECT_FALSE(IsStartGap(start, start - 15 * 60 - 59));
    EXPECT_TRUE(IsStartGap(start, start - 16 * 60));
    // The afternoon range includes 12:00 and ends before 16:00; times on either side of it give
    // the other message.
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 12, 0)), 2014);
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 15, 59)), 2014);
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 11, 59)), 2012);
    EXPECT_EQ(AwayTaskMessageFor(LocalTime(2010, 3, 12, 16, 0)), 2012);
}

// Once an absence has been handled, continued idleness is ignored until one tick sees a short idle
// time. Here 20 ms at the third tick re-enables detection, so the fourth tick reports a new
// absence.
TEST(Monitors, AHandledAbsenceIsNotDetectedAgainUntilThePersonIsBack) {
    const TimeValue start = LocalTime(2010, 3, 12, 12, 0);
    TickMonitors monitors(start);
    const int32_t away = TickMonitors::kIdleThresholdMs;
    EXPECT_TRUE(monitors.Tick(start + 1, away, WorkingView()).inactivityDetected);
    monitors.IdleHandled();
    EXPECT_FALSE(monitors.Tick(start + 2, away + 1000, WorkingView()).showMainWindow);
    EXPECT_FALSE(monitors.IdleFlag());
    EXPECT_FALSE(monitors.Tick(start + 3, 20, WorkingView()).inactivityDetected);
    EXPECT_TRUE(monitors.Tick(start + 4, away, WorkingView()).inactivityDetected);
}

namespace {

// What happens in the window during a simulated run, second by second.
struct WindowEvent {
    int second;       // the event comes just before this tick
    int todayLogSize; // the view from then on
    bool modal;
    int saveTimeType;    // applied as the Options dialog does
    bool resetReminders; // a task switch
};

// One simulated run. The absences are half-open, so {6000, 6030} means no input from second 6000
// to 6029, and events take effect before the tick of their second.
struct QuietRun {
    const char* name;
    TimeValue start;
    int seconds;
    int reportType;
    std::vector<std::pair<int, int>> absences; // [from, to) seconds without input
    std::vector<WindowEvent> events;
};

// refreshTotals is not looked at, so a tick that does nothing but refresh the totals counts as
// idle. RunWithQuietSpans makes up for this by checking that a covered tick never enters a new
// minute.
bool DoesSomething(const TickResult& r) {
    return r.dayChanged || r.inactivityDetected || r.showMainWindow || r.save ||
           r.taskReminder != TaskReminder::None || r.reportReminder;
}

// Ticks every second on one copy of the monitors, and on another only the
// ticks that the quiet spans do not cover, passing the covered ones on as the
// window does. Every tick the second copy runs must give what the first gives,
// and every covered tick must be one that did nothing within the same minute.
// Returns the ticks the second copy ran.
int RunWithQuietSpans(const QuietRun& run) {
    TickMonitors every(run.start);
    TickMonitors spans(run.start);
    for (TickMonitors* monitors : {&every, &spans}) {
        monitors->SetReportArmed(true);
        monitors->ApplyReportRemindType(run.reportType);
    }
    MonitorView view = WorkingView();
    view.currentPredefined = true;
    QuietSpan span;
    // sinceSpan counts ticks since the current span was computed, while quiet counts the skipped
    // ticks not yet passed on to the second copy.
    int sinceSpan = 0;
    int quiet = 0;
    int ran = 0;
    TimeValue lastRunMinute = run.start / 60;
    int lastInput = 0;
    for (int second = 1; second <= run.seconds; ++second) {
        const TimeValue now = run.start + second;
        for (const WindowEvent& event : run.events) {
            if (event.second != second) {
                continue;
            }
            view.todayLogSize = event.todayLogSize;
            view.modal = event.modal;
            for (TickMonitors* monitors : {&every, &spans}) {
                monitors->ApplySaveTimeType(event.saveTimeType);
                if (event.resetReminders) {
                    // The switch falls between the previous tick and this one, so the clock is set
                    // to the second before.
                    monitors->ResetReminderClock(now - 1);
                }
            }
            span = QuietSpan{}; // anything in the window ends the span
        }
        bool away = false;
        for (const auto& [from, to] : run.absences) {
            away = away || (second >= from && second < to);
        }
        if (!away) {
            lastInput = second;
        }
        // With input, the idle time stays at 250 ms. In an absence from second 3000 the last input
        // was at 2999, so the 15-minute threshold is reached at second 3899, when the value is
        // 900250.
        const int32_t idleMs = (second - lastInput) * 1000 + 250;

        const TickResult expected = every.Tick(now, idleMs, view);
        if (span.Covers(++sinceSpan, now, idleMs)) {
            EXPECT_FALSE(DoesSomething(expected)) << run.name << ": covered tick " << second << " had work";
            EXPECT_EQ(now / 60, lastRunMinute)
                << run.name << ": covered tick " << second << " is in a new minute";
            ++quiet;
            continue;
        }
        // The skipped ticks must be added before this Tick, or the save and report counters would
        // lag behind those of the first copy and fire late.
        spans.PassQuietTicks(quiet);
        quiet = 0;
        ++ran;
        lastRunMinute = now / 60;
        const TickResult got = spans.Tick(now, idleMs, view);
        EXPECT_EQ(DoesSomething(got), DoesSomething(expected)) << run.name << " at tick " << second;
        EXPECT_EQ(got.save, expected.save) << run.name << " at tick " << second;
        EXPECT_EQ(got.reportReminder, expected.reportReminder) << run.name << " at tick " << second;
        EXPECT_EQ(got.taskReminder, expected.taskReminder) << run.name << " at tick " << second;
        EXPECT_EQ(got.inactivityDetected, expected.inactivityDetected) << run.name << " at tick " << second;
        EXPECT_EQ(got.showMainWindow, expected.showMainWindow) << run.name << " at tick " << second;
        // A day change ends the comparison, because the tick stops there and the monitors still
        // hold the old start day.
        if (got.dayChanged || expected.dayChanged) {
            EXPECT_TRUE(got.dayChanged && expected.dayChanged) << run.name << " at tick " << second;
            break;
        }
        if (got.inactivityDetected) {
            // The inactivity flow runs and the timer starts again.
            every.IdleHandled();
            spans.IdleHandled();
            span = QuietSpan{};
            continue;
        }
        // The span must be computed after the tick, from the counters and reminder times that the
        // tick has just updated.
        span = spans.QuietSpanAfter(now, view);
        sinceSpan = 0;
    }
    return ran;
}

} // namespace

TEST(Monitors, QuietSpansSkipOnlyTicksThatWouldDoNothing) {
    // The starts lie inside a minute, at 17, 41 and 5 seconds, so minute changes and due counters
    // fall on different ticks. The last run reaches midnight at second 3535 and stops there.
    const QuietRun runs[] = {
        {"a working day: saves, hourly report reminders, long-task reminders, an absence",
         LocalTime(2010, 3, 12, 9, 0, 17),
         3 * 3600,
         2,
         {{3000, 4500}, {6000, 6030}},
         {}},
        {"no task chosen, a box open for a while, the save period changed, a switch",
         LocalTime(2010, 3, 12, 13, 20, 41),
         2 * 3600,
         3,
         {{1000, 2200}},
         {{500, 1, true, 0, false},
          {700, 1, false, 1, false},
          {2500, 3, false, 0, true},
          {4000, 1, false, 2, false}}},
        {"one report reminder, then across midnight",
         LocalTime(2010, 3, 12, 23, 1, 5),
         3600,
         1,
         {{100, 1100}},
         {}},
    };
    for (const QuietRun& run : runs) {
        const int ran = RunWithQuietSpans(run);
        // The spans must also do their job: far fewer ticks than seconds.
        EXPECT_LT(ran, run.seconds / 10) << run.name;
    }
}

TEST(Monitors, AQuietSpanEndsAtWhatTheNextTickMustSee) {
    const TimeValue start = LocalTime(2010, 3, 12, 9, 0, 0);
    const int32_t away = TickMonitors::kIdleThresholdMs;
    TickMonitors monitors(start);
    monitors.SetReportArmed(true);
    monitors.ApplyReportRemindType(1);
    for (int i = 1; i <= 10; ++i) {
        monitors.Tick(start + i, 0, WorkingView());
    }
    const TimeValue now = start + 10;
    QuietSpan span = monitors.QuietSpanAfter(now, WorkingView());
    // The save counter is at 10 of 60 and the report counter at 10 of 60.
    EXPECT_EQ(span.ticks, 50);
    EXPECT_TRUE(span.Covers(1, now + 1, away - 1));
    EXPECT_TRUE(span.Covers(49, now + 49, 0));
    // now is 9:00:10, so 50 seconds later it is 9:01:00. The minute limit ends the span here
    // although the counters would allow 50 ticks.
    EXPECT_FALSE(span.Covers(50, now + 50, 0)) << "the next minute begins";
    EXPECT_FALSE(span.Covers(1, now + 1, away)) << "the absence reaches the threshold";
    EXPECT_FALSE(span.Covers(1, now - 1, 0)) << "the clock went back";
    EXPECT_FALSE(span.Covers(0, now, 0));

    MonitorView modal = WorkingView();
    modal.modal = true;
    EXPECT_EQ(monitors.QuietSpanAfter(now, modal).ticks, 0) << "a box is open";

    // An absence dealt with: the span holds while the person stays away.
    EXPECT_TRUE(monitors.Tick(now + 1, away, WorkingView()).inactivityDetected);
    EXPECT_EQ(monitors.QuietSpanAfter(now + 1, WorkingView()).ticks, 0) << "the timer is stopped";
    // Before this call the raised flag keeps the span at zero; afterwards a long idle time no
    // longer ends it. A short one does, because the monitors must see the return to detect the
    // next absence.
    monitors.IdleHandled();
    span = monitors.QuietSpanAfter(now + 1, WorkingView());
    EXPECT_TRUE(span.Covers(1, now + 2, away + 1000));
    EXPECT_FALSE(span.Covers(1, now + 2, 300)) << "the person is back";

    // The task reminder falls due within the minute.
    TickMonitors reminders(start);
    // A reminder falls due 3660 seconds after its clock. Setting the clock to start minus 3635
    // makes it due at start plus 25, earlier than the minute change at start plus 60, so it
    // decides the end of the span.
    reminders.ResetReminderClock(start - 3660 + 25);
    EXPECT_EQ(reminders.QuietSpanAfter(start, WorkingView()).until, start + 25);
}
