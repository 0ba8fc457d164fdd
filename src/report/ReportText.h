#pragma once
// The report's material and texts: the log of each day of the period, the
// per-task groups of work entries, the main text with the plans and the
// summary text, as UTF-8 with "\r\n" line ends.

#include "report/ReportWeek.h"

#include <string>
#include <vector>

// Work entries of one title, in the order of the days and of the logs.
using TaskGroup = std::vector<TimedTask>;
// Groups in the order in which their titles first occur.
using TaskGroups = std::vector<TaskGroup>;

// Adds every work entry that has a next entry to the group of its title.
void AddDayToGroups(TaskGroups& groups, const WorkLog& log);

// The log of one day of the period. Today's is the one in memory, moved up to
// the present minute first when the main window shows today; any other day's
// is read from the store up to its first missing entry.
WorkLog GetReportDayLog(TimeValue day, WorkLog& todayLog, bool showsToday);

// GetReportDayLog as a day-log source, so that a week summed for the report or
// for the week overview reads today just as the report does. `todayLog` is
// moved up like GetReportDayLog's and must outlive the source.
class ReportDayLogSource : public IDayLogSource {
public:
    ReportDayLogSource(WorkLog& todayLog, bool showsToday) : m_todayLog(todayLog), m_showsToday(showsToday) {}
    WorkLog LoadDayLog(TimeValue day) const override {
        return GetReportDayLog(day, m_todayLog, m_showsToday);
    }

private:
    WorkLog& m_todayLog;
    bool m_showsToday;
};

// The plans block: the quoted name, then one ";;\"line\"\r\n" row per
// non-empty line. Empty when there are no plans.
std::string GetPlansBlock(const std::string& workerName, const std::string& plans);

struct ReportMaterial {
    std::string mainText;
    TaskGroups groups;
};
// Every day's CSV rows (name as prefix) each followed by "\r\n\r\n", then the plans block;
// the groups are those of the period's WeekSummary, from the same reading of each day.
ReportMaterial GatherReportMaterial(const ReportPeriod& period, const std::string& workerName,
                                    const std::string& plans, WorkLog& todayLog, bool showsToday);

// Whole hours (at least two digits), " : ", minutes: "40 : 05", "07 : 30".
std::string GetGroupTotalText(Duration total);
// ";;;" and the period summary, then a header with GetTaskGroupTotal, the element lines and an
// empty line per group.
std::string GetSummaryFileText(const std::string& summary, const TaskGroups& groups);
