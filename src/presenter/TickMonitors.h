#pragma once
// The once-a-second monitors of the main window, free of widgets: each tick
// says what the window must do (save, remind, restart, ask about idle time),
// and the window does it. Tested with a fake clock and a fake idle figure.

#include "model/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the monitors need to know of the window's state at a tick.
struct MonitorView {
    bool modal = false;
    int todayLogSize = 0; // entries of today's log, end-of-work entry included
    bool hasCurrentTask = false;
    bool currentPredefined = false;
    int currentType = 0;
    // Views of the caller's texts for the one tick: nothing is copied.
    std::string_view currentTitle;
    std::string_view selfEducationTitle; // kMsgSelfEducation in the interface language
};

enum class TaskReminder { None, NoTask, LongTask };

// Which way the idle figure must not cross during a quiet span.
enum class IdleWatch {
    UntilAway, // the person is here: a figure at the threshold ends the span
    UntilBack, // an absence was dealt with: a figure below the threshold ends it
};

// The ticks after a tick that are sure to find nothing to do, as long as the
// clock and the idle figure stay within bounds and nothing else happens in
// the window. The tick pulse counts such ticks on its own thread instead of
// waking the window for each; the window passes them on with the next tick.
struct QuietSpan {
    int ticks = 0; // ticks in a row that need nothing; 0: the next tick runs
    TimeValue from = 0;
    TimeValue until = 0; // ... while the clock reads from..until-1
    IdleWatch idle = IdleWatch::UntilAway;

    // Tick number `tick` after the span was granted (1 for the first) needs nothing.
    bool Covers(int tick, TimeValue now, int32_t idleMs) const;
};

// What the window must do after a tick, in this order.
struct TickResult {
    bool dayChanged = false;         // run the day-change procedure; nothing else ran
    bool inactivityDetected = false; // the timer must stop now (idle flag set)
    bool showMainWindow = false;     // queue the show-main-window flow
    bool save = false;               // periodic save: current time, current task, today's log
    TaskReminder taskReminder = TaskReminder::None;
    bool reportReminder = false; // queue the report reminder box
    bool refreshTotals = false;  // refresh the totals line
};

class TickMonitors {
public:
    static constexpr int32_t kIdleThresholdMs = 900000;
    static constexpr int kIdleMinutes = 15;
    static constexpr int kReminderMinutes = 60;

    explicit TickMonitors(TimeValue startTime);

    // "SaveTimeType" 0/1/2 -> 60/600/3600 s; "ReportRemindType" 0..3 -> interval
    // (type 0 also disarms the reminder). Applied at load and after Options.
    void ApplySaveTimeType(int type);
    void ApplyReportRemindType(int type);
    int SavePeriod() const { return m_savePeriod; }
    int ReportRemindType() const { return m_reportRemindType; }

    void SetReportArmed(bool armed) { m_reportArmed = armed; }
    bool IsReportArmed() const { return m_reportArmed; }
    void DisarmReport() { m_reportArmed = false; }

    TickResult Tick(TimeValue now, int32_t idleMs, const MonitorView& view);
    // After the tick at `now`: the ticks that can only count. Bounded by the
    // next save, the next report reminder, the next whole minute (the day
    // view, and the day itself, change on one) and the next task reminder.
    QuietSpan QuietSpanAfter(TimeValue now, const MonitorView& view) const;
    // Ticks that a quiet span covered: counted as ticks that found nothing.
    void PassQuietTicks(int ticks);

    // The current task was switched (or a task reminder shown): the reminder
    // interval starts again.
    void ResetReminderClock(TimeValue now) { m_lastReminderTime = now; }
    TimeValue LastReminderTime() const { return m_lastReminderTime; }

    bool IdleFlag() const { return m_idleFlag; }
    TimeValue IdleDetectedAt() const { return m_idleDetectedAt; }
    // The idle time was dealt with: no new detection until the person has
    // been back (idle below the threshold), or the same absence would be
    // reported again on the next tick.
    void IdleHandled() {
        m_idleFlag = false;
        m_waitForActivity = true;
    }
    // The moment of the last input before the detected inactivity.
    TimeValue LastActivityTime() const { return m_idleDetectedAt - kIdleThresholdMs / 1000; }

    bool DayChangedSince(TimeValue now) const;
    TimeValue StartTime() const { return m_startTime; }

private:
    TimeValue m_startTime;
    int m_startDay;
    TimeValue m_lastReminderTime;
    bool m_idleFlag = false;
    bool m_waitForActivity = false;
    TimeValue m_idleDetectedAt = 0;
    int m_saveCounter = 0;
    int m_savePeriod = 60;
    bool m_reportArmed = false;
    int m_reportRemindType = 1;
    int m_reportInterval = 60;
    int m_reportCounter = 0;
};

// Start-up decisions.
// A gap: the program was not running for more than 15 whole minutes.
bool IsStartGap(TimeValue startTime, TimeValue lastRunTime);
// Title of the task offered for time away from the desk: dinner between 12 and
// 15 o'clock local time inclusive, free time otherwise.
int AwayTaskMessageFor(TimeValue lastActivity);
