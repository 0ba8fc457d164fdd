/*
 * Decides at each tick what is due: a restart on a new day, idle detection, the periodic save, and
 * the task and report reminders. Tick advances the counters and the reminder time and returns
 * flags; it carries out nothing itself. QuietSpanAfter reads the same state to tell how many
 * following ticks can find nothing, and PassQuietTicks adds those to the counters. They must be
 * added before the next Tick, or saves and report reminders come late.
 */
#include "presenter/TickMonitors.h"

#include "model/MessageIds.h"
#include "store/Settings.h"

#include <algorithm>
#include <ctime>

namespace {

std::tm LocalFields(TimeValue t) {
    const time_t value = static_cast<time_t>(t);
    std::tm fields{};
    localtime_r(&value, &fields);
    return fields;
}

// Whole minutes between two time values, truncated as the reminders count them.
int64_t WholeMinutes(TimeValue from, TimeValue to) {
    return (to - from) / 60;
}

} // namespace

TickMonitors::TickMonitors(TimeValue startTime)
    : m_startTime(startTime), m_startDay(LocalFields(startTime).tm_mday), m_lastReminderTime(startTime) {}

// The running count is kept: with 500 ticks counted, a change from 600 to 60 makes the save due on
// the next tick.
void TickMonitors::ApplySaveTimeType(int type) {
    m_savePeriod = GetSavePeriod(type);
}

void TickMonitors::ApplyReportRemindType(int type) {
    m_reportRemindType = type;
    m_reportInterval = GetReportRemindInterval(type);
    // Types 1 to 3 leave the armed flag as it is; arming is a separate call.
    if (type < 1 || type > 3) {
        m_reportArmed = false;
    }
}

bool TickMonitors::DayChangedSince(TimeValue now) const {
    return LocalFields(now).tm_mday != m_startDay;
}

TickResult TickMonitors::Tick(TimeValue now, int32_t idleMs, const MonitorView& view) {
    TickResult result;

    if (DayChangedSince(now)) {
        result.dayChanged = true;
        return result;
    }

    if (m_waitForActivity && idleMs < kIdleThresholdMs) {
        m_waitForActivity = false;
    }
    if (idleMs >= kIdleThresholdMs && !m_waitForActivity) {
        if (!m_idleFlag) {
            m_idleFlag = true;
            m_idleDetectedAt = now;
            result.inactivityDetected = true;
        }
        if (!view.modal) {
            result.showMainWindow = true;
        }
    }

    ++m_saveCounter;
    // The test is strict: with a period of 60 the 61st tick saves, and the count starts again at
    // 0.
    if (m_saveCounter > m_savePeriod) {
        result.save = true;
        m_saveCounter = 0;
    }

    if (!view.modal) {
        if (view.todayLogSize < 2 && WholeMinutes(m_lastReminderTime, now) > kReminderMinutes) {
            // Moving the clock here also keeps the long-task test below from firing in the same
            // tick.
            m_lastReminderTime = now;
            result.taskReminder = TaskReminder::NoTask;
        }
        if (view.hasCurrentTask && view.currentPredefined &&
            WholeMinutes(m_lastReminderTime, now) > kReminderMinutes &&
            (view.currentType == kTaskOverhead || view.currentTitle == view.selfEducationTitle)) {
            m_lastReminderTime = now;
            result.taskReminder = TaskReminder::LongTask;
        }
        if (m_reportArmed && m_reportRemindType > 0) {
            ++m_reportCounter;
            if (m_reportCounter > m_reportInterval) {
                m_reportCounter = 0;
                if (m_reportRemindType == 1) {
                    result.reportReminder = true;
                    m_reportArmed = false;
                } else if (m_reportRemindType == 2 || m_reportRemindType == 3) {
                    result.reportReminder = true;
                } else {
                    m_reportArmed = false;
                }
            }
        }
    }

    result.refreshTotals = true;
    return result;
}

bool QuietSpan::Covers(int tick, TimeValue now, int32_t idleMs) const {
    if (tick < 1 || tick > ticks || now < from || now >= until) {
        return false;
    }
    const bool away = idleMs >= TickMonitors::kIdleThresholdMs;
    return idle == IdleWatch::UntilBack ? away : !away;
}

QuietSpan TickMonitors::QuietSpanAfter(TimeValue now, const MonitorView& view) const {
    QuietSpan span;
    // A box counts no report ticks; an absence stops the timer.
    if (view.modal || m_idleFlag) {
        return span;
    }
    // Ticks left before the counter passes its limit: at 45 of 60, 15 quiet ticks reach 60 and the
    // 16th saves.
    int ticks = m_savePeriod - m_saveCounter;
    if (m_reportArmed && m_reportRemindType > 0) {
        ticks = std::min(ticks, m_reportInterval - m_reportCounter);
    }
    if (ticks <= 0) {
        return span;
    }
    // Start of the next minute: 125 gives 125 - 5 + 60 = 180. The double remainder keeps this
    // right for negative times.
    const TimeValue nextMinute = now - ((now % 60) + 60) % 60 + 60;
    // Reminders come once the whole minutes since the last one exceed the limit.
    const TimeValue reminderDue = m_lastReminderTime + (kReminderMinutes + 1) * 60;
    span.ticks = ticks;
    span.from = now;
    // A reminder time already past means the tick just run found no cause to remind, so only the
    // minute bounds the span.
    span.until = reminderDue > now ? std::min(nextMinute, reminderDue) : nextMinute;
    span.idle = m_waitForActivity ? IdleWatch::UntilBack : IdleWatch::UntilAway;
    return span;
}

void TickMonitors::PassQuietTicks(int ticks) {
    m_saveCounter += ticks;
    if (m_reportArmed && m_reportRemindType > 0) {
        m_reportCounter += ticks;
    }
}

bool IsStartGap(TimeValue startTime, TimeValue lastRunTime) {
    // 959 seconds make 15 whole minutes and no gap; 960 make 16 and a gap.
    return (startTime - lastRunTime) / 60 > 15;
}

int AwayTaskMessageFor(TimeValue lastActivity) {
    const int hour = LocalFields(lastActivity).tm_hour;
    // The hour alone counts, so 15:59 is still dinner.
    return hour >= 12 && hour <= 15 ? kMsgDinner : kMsgFreeTime;
}
