#pragma once
// The week overview's rules without widgets: the week on show and the moves
// between weeks, the table as the texts it shows, the heading, the target
// line and the copy as tab-separated text, and when the window must sum the
// week again. The sums are the weekly report's own (report/WeekSummary.h).

#include "report/WeekSummary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One row of the table: the title, a cell per day and the week's total.
struct WeekOverviewRow {
    std::string title;
    std::array<std::string, kWeekDays> days; // empty for a day not yet read (after today)
    std::string total;
    bool operator==(const WeekOverviewRow&) const = default;
};

constexpr int kWeekKindRows = 3; // work, non-work, overhead

struct WeekOverviewTable {
    // kMsgWeekColumnTask, the short day names Monday to Sunday, kMsgWeekColumnTotal.
    std::array<std::string, kWeekDays + 2> header;
    std::array<std::string, kWeekDays> dates; // "08.03.2010", for under the day names
    // One row per task with time in the week, in the report's order; a day
    // without time for the task is an empty cell.
    std::vector<WeekOverviewRow> tasks;
    // Work, non-work and overhead, then all three: "00 : 00" on a day read without such time.
    std::array<WeekOverviewRow, kWeekKindRows> kinds;
    WeekOverviewRow dayTotals;
    int todayColumn = -1; // the day that is today, 0 = Monday; -1 when it is not in the week
};

class WeekOverviewRules {
public:
    // Opens on this week, summed at once. `dayLogs` reads the days (for today
    // the running program's log, as the report reads it: ReportDayLogSource);
    // none reads every day as empty.
    WeekOverviewRules(std::shared_ptr<const IDayLogSource> dayLogs, int32_t targetHours);

    // Each move sums the newly shown week.
    void ShowPreviousWeek();
    // Never past this week: a later week has nothing to show yet.
    void ShowNextWeek();
    void ShowThisWeek();
    // The week of `date` (any time of it). A date of a later week than this
    // one shows this week and returns false (kMsgFutureDay is the program's
    // word for such a date).
    bool ShowWeekOf(TimeValue date);
    bool CanShowNextWeek() const;

    // Noon of the shown week's Monday and Sunday.
    TimeValue Monday() const { return m_monday; }
    TimeValue Sunday() const;
    // Today lies in the shown week, so its figures move with the clock.
    bool ShowsToday() const;
    // A change of `day`'s log (any time of it) concerns the shown week: two
    // date comparisons, nothing read.
    bool ShowsDay(TimeValue day) const;

    // Sums the shown week again.
    void Refresh();
    // Once a minute: sums again while today is in the week, and once more
    // after midnight took today out of it, so the day ends as it was closed.
    // True when it summed.
    bool OnMinute();
    // A switch, edit, split or removal changed the log of `day`: sums again
    // when the day is shown. True when it summed.
    bool OnDayLogChanged(TimeValue day);

    // The options changed.
    void SetTargetHours(int32_t hours) { m_targetHours = hours; }

    const WeekSummary& Summary() const { return m_summary; }
    WeekOverviewTable Table() const;
    // The window's caption in the tables (kWeekOverviewDialogId).
    std::string Caption() const;
    // kMsgWeekHeadingThisWeek or kMsgWeekHeading with the Monday's and the Sunday's dates.
    std::string Heading() const;
    WeekTarget Target() const;
    // kMsgWeekTargetLine: the week's work, the target and what remains; empty without a target.
    std::string TargetLine() const;
    // The table as tab-separated text, "\n" after each row: the header, the
    // tasks, the kinds and the day totals. Tabs and line breaks in a title
    // become spaces, so that each task stays one row of its own cells.
    std::string CopyText() const;

private:
    void ShowMonday(TimeValue monday);

    std::shared_ptr<const IDayLogSource> m_dayLogs;
    int32_t m_targetHours;
    TimeValue m_monday = 0;
    WeekSummary m_summary;
    // The last sum read today's log: the minute after midnight sums once more.
    bool m_summedToday = false;
};
