/*
 * Sums a week from its day logs. A WeekSummaryBuilder fixes the dates of seven days, AddDay files
 * each log under its date, and Finish derives the totals once the days are in. SummarizeWeek
 * chooses how far to read and passes the period to SummarizeReportPeriod, which drives the
 * builder. The target functions work separately, on a number of work seconds.
 */
#include "report/WeekSummary.h"

#include "model/MessageIds.h"

#include <algorithm>
#include <utility>

namespace {

TimeValue NoonOf(TimeValue time, int daysLater) {
    CalendarFields fields;
    GetLocalFields(time, fields);
    return MakeTimeValue(fields.year, fields.month, fields.day + daysLater, 12);
}

} // namespace

Duration GetTaskGroupTotal(const TaskGroup& group) {
    Duration total = 0;
    for (const TimedTask& element : group) {
        total += element.m_duration;
    }
    return total;
}

WeekSummaryBuilder::WeekSummaryBuilder(TimeValue firstDay) {
    // Each day is built from the first one's date, and its date key is kept so that AddDay can
    // match a time by date alone.
    for (int i = 0; i < kWeekDays; ++i) {
        m_week.days[i] = NoonOf(firstDay, i);
        m_dateKeys[i] = LocalDateKey(m_week.days[i]);
    }
}

void WeekSummaryBuilder::AddDay(TimeValue day, const WorkLog& log) {
    const int key = LocalDateKey(day);
    int index = 0;
    while (index < kWeekDays && m_dateKeys[index] != key) {
        ++index;
    }
    if (index == kWeekDays) {
        return;
    }
    // The highest position counts, so a day without entries still counts as read.
    m_week.readDays = std::max(m_week.readDays, index + 1);

    // The report's own grouping; whatever it appended to a group came from
    // this day. An entry counts on the day whose log holds it, where that
    // day's kinds count it too.
    std::vector<size_t> sizesBefore;
    // AddDayToGroups only appends, so the old sizes mark where this day's elements begin. If a
    // group grew from 3 to 5, elements 3 and 4 belong to this day; a new group counts from 0.
    sizesBefore.reserve(m_week.groups.size());
    for (const TaskGroup& group : m_week.groups) {
        sizesBefore.push_back(group.size());
    }
    AddDayToGroups(m_week.groups, log);
    for (size_t g = 0; g < m_week.groups.size(); ++g) {
        const TaskGroup& group = m_week.groups[g];
        // New groups stand at the end, so adding a row whenever g reaches the row count keeps
        // tasks[g] and groups[g] paired.
        if (g == m_week.tasks.size()) {
            m_week.tasks.push_back(WeekTask{group.front().m_title, {}, 0});
        }
        for (size_t k = g < sizesBefore.size() ? sizesBefore[g] : 0; k < group.size(); ++k) {
            m_week.tasks[g].days[index] += group[k].m_duration;
        }
    }

    // The kinds are counted from the log itself and not from the groups, which hold work entries
    // only.
    const DayTotals kinds = GetPeriodDayTotals(log);
    DayTotals& dayKinds = m_week.dayKinds[index];
    dayKinds.work += kinds.work;
    dayKinds.nonWork += kinds.nonWork;
    dayKinds.overhead += kinds.overhead;
}

// Day totals include non-work and overhead, so the task totals need not add up to weekTotal. The
// summary is moved out at the end, which is why a second call has nothing to give.
WeekSummary WeekSummaryBuilder::Finish() {
    m_week.weekKinds = DayTotals();
    m_week.weekTotal = 0;
    for (int i = 0; i < kWeekDays; ++i) {
        const DayTotals& kinds = m_week.dayKinds[i];
        m_week.weekKinds.work += kinds.work;
        m_week.weekKinds.nonWork += kinds.nonWork;
        m_week.weekKinds.overhead += kinds.overhead;
        m_week.dayTotals[i] = kinds.work + kinds.nonWork + kinds.overhead;
        m_week.weekTotal += m_week.dayTotals[i];
    }
    for (size_t g = 0; g < m_week.tasks.size(); ++g) {
        m_week.tasks[g].total = GetTaskGroupTotal(m_week.groups[g]);
    }
    return std::move(m_week);
}

WeekSummary SummarizeReportPeriod(const ReportPeriod& period, const IDayLogSource& source) {
    WeekSummaryBuilder builder(period.start);
    for (const TimeValue day : GetReportDays(period)) {
        builder.AddDay(day, source.LoadDayLog(day));
    }
    return builder.Finish();
}

TimeValue GetWeekMonday(TimeValue time) {
    return NoonOf(GetMondayOf(time), 0);
}

WeekSummary SummarizeWeek(TimeValue anyTimeOfWeek, const IDayLogSource& source) {
    const TimeValue monday = GetWeekMonday(anyTimeOfWeek);
    const TimeValue now = Now();
    // A week that begins after today is returned with its dates and zero sums, without asking the
    // source for a log.
    if (LocalDateKey(monday) > LocalDateKey(now)) {
        return WeekSummaryBuilder(monday).Finish();
    }
    const TimeValue sunday = NoonOf(monday, kWeekDays - 1);
    // A past week runs to its Sunday and the current one to now: on a Wednesday three days are
    // read, and the other four keep zeros.
    return SummarizeReportPeriod({monday, LocalDateKey(sunday) < LocalDateKey(now) ? sunday : now}, source);
}

std::string GetWeekSummaryText(const WeekSummary& week) {
    return GetPeriodTotalsText(week.weekKinds);
}

WeekTarget GetWeekTarget(Duration workSeconds, int32_t targetHours) {
    WeekTarget target;
    // The lower limit itself already means no target, while the upper one is still accepted.
    if (targetHours <= kMinWeekTargetHours || targetHours > kMaxWeekTargetHours) {
        return target;
    }
    target.shown = true;
    // With a target of 40 hours, 142200 seconds of work leave 1800. Work beyond the target makes
    // this negative, which counts as reached with 0 remaining.
    const Duration left = static_cast<Duration>(targetHours) * 3600 - workSeconds;
    target.reached = left <= 0;
    target.remaining = target.reached ? 0 : left;
    return target;
}

std::string GetWeekTargetText(const WeekTarget& target) {
    if (!target.shown) {
        return std::string();
    }
    if (target.reached) {
        return LoadMessage(kMsgWeekTargetReached);
    }
    // Adding 59 before the division rounds up without moving exact minutes: 60 stays 60, and 61
    // becomes 120.
    const Duration wholeMinutes = (target.remaining + 59) / 60 * 60;
    return FormatText(LoadMessage(kMsgWeekTargetToGo).c_str(), GetPeriodDurationText(wholeMinutes).c_str());
}
