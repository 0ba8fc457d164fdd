#pragma once
// The one sum of a week: per task (grouped as the weekly report groups its
// work entries) and per kind of time, for each of seven days and for the
// whole. The report's summary file and line and the week overview both come
// from here, so they cannot tell different totals for the same days.

#include "report/ReportText.h"
#include "store/Settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kWeekDays = 7;
using WeekDurations = std::array<Duration, kWeekDays>;

// One group of the weekly report with its time on each day.
struct WeekTask {
    std::string title;
    WeekDurations days{};
    Duration total = 0; // GetTaskGroupTotal of its group
};

struct WeekSummary {
    // Noon of each of the seven days from the first (a Monday for every week
    // of the report and of the overview); noon exists on every day.
    std::array<TimeValue, kWeekDays> days{};
    // The days read, from the first on; the rest are empty (after today, or
    // after the end of a report period).
    int readDays = 0;
    // The weekly report's groups: every work entry that has a next entry, by
    // title in the order of first occurrence; tasks[i] is groups[i]'s row.
    TaskGroups groups;
    std::vector<WeekTask> tasks;
    // The three kinds as the period summary counts them (GetPeriodDayTotals).
    std::array<DayTotals, kWeekDays> dayKinds{};
    DayTotals weekKinds;
    // All three kinds together.
    WeekDurations dayTotals{};
    Duration weekTotal = 0;
};

// The sum of a group's entries: the total the summary file writes for it.
Duration GetTaskGroupTotal(const TaskGroup& group);

// Folds the days in one by one, so that a caller that needs each day's log
// for itself (the report's main text) reads every day once.
class WeekSummaryBuilder {
public:
    // `firstDay`: any time of the first of the seven days.
    explicit WeekSummaryBuilder(TimeValue firstDay);
    // The log of `day` (any time of it). Days come in calendar order, each
    // once; a day outside the seven is left out.
    void AddDay(TimeValue day, const WorkLog& log);
    // Once, after the last day: the week's totals, and the builder is spent.
    WeekSummary Finish();

private:
    WeekSummary m_week;
    std::array<int, kWeekDays> m_dateKeys{};
};

// The days of a report period (start a Monday, end within its week, as
// GetReportDays gives them), read from `source` in order.
WeekSummary SummarizeReportPeriod(const ReportPeriod& period, const IDayLogSource& source);

// The week of `anyTimeOfWeek` from its Monday to its Sunday; days after
// today are not read and stay empty.
WeekSummary SummarizeWeek(TimeValue anyTimeOfWeek, const IDayLogSource& source);

// Noon of the Monday of the week of `time`.
TimeValue GetWeekMonday(TimeValue time);

// The report's summary line (kMsgTotals with whole-hour texts) of the week's kinds.
std::string GetWeekSummaryText(const WeekSummary& week);

// The week's work against the target of the options (whole hours, 0: none).
struct WeekTarget {
    bool shown = false; // a target is set
    bool reached = false;
    Duration remaining = 0; // seconds still to work; 0 once reached
    bool operator==(const WeekTarget&) const = default;
};
// A target outside 1..kMaxWeekTargetHours is none.
WeekTarget GetWeekTarget(Duration workSeconds, int32_t targetHours);
// kMsgWeekTargetToGo with the remaining time as a kMsgPeriodDuration text,
// rounded up to a whole minute (30 seconds left is not "0 hr 0 min to go"),
// or kMsgWeekTargetReached; empty when no target is shown.
std::string GetWeekTargetText(const WeekTarget& target);
