/*
 * Turns day logs into the two report texts. GatherReportMaterial reads each day once through
 * ReportDayLogSource, appends its rows to the main text and feeds the same log to a
 * WeekSummaryBuilder, which groups the entries with AddDayToGroups. The resulting groups then go
 * to GetSummaryFileText.
 */
#include "report/ReportText.h"

#include "report/WeekSummary.h"

#include "store/Records.h"

#include <cstdio>

void AddDayToGroups(TaskGroups& groups, const WorkLog& log) {
    // Writing k + 1 < size keeps an empty log from wrapping around below zero. The last entry has
    // no successor to end it and is never an element itself.
    for (size_t k = 0; k + 1 < log.size(); ++k) {
        const Task& entry = log[k];
        if (!entry.IsWork()) {
            continue;
        }
        TimedTask element(entry, &log[k + 1]);
        // Titles are compared exactly. Work entries A, B, A followed by an end entry give group A
        // with two elements and then group B with one.
        bool found = false;
        for (TaskGroup& group : groups) {
            if (group.front().m_title == entry.m_title) {
                group.push_back(std::move(element));
                found = true;
                break;
            }
        }
        if (!found) {
            groups.push_back(TaskGroup{std::move(element)});
        }
    }
}

WorkLog GetReportDayLog(TimeValue day, WorkLog& todayLog, bool showsToday) {
    if (IsSameDay(day, Now())) {
        if (showsToday) {
            // This changes the caller's log itself; the copy returned below then carries the new
            // end.
            RefreshEndOfWork(todayLog);
        }
        return todayLog;
    }
    WorkLog log;
    LoadDayLog(day, log);
    return log;
}

std::string GetPlansBlock(const std::string& workerName, const std::string& plans) {
    if (plans.empty()) {
        return {};
    }
    std::string block = "\"" + workerName + "\"";
    size_t begin = 0;
    // Either line-end character closes a line and empty pieces are skipped, so "a\r\nb" gives two
    // rows, not three. The first row continues the line that holds the name.
    while (begin <= plans.size()) {
        size_t end = plans.find_first_of("\r\n", begin);
        if (end == std::string::npos) {
            end = plans.size();
        }
        if (end > begin) {
            block += ";;\"" + plans.substr(begin, end - begin) + "\"\r\n";
        }
        begin = end + 1;
    }
    return block;
}

ReportMaterial GatherReportMaterial(const ReportPeriod& period, const std::string& workerName,
                                    const std::string& plans, WorkLog& todayLog, bool showsToday) {
    ReportMaterial material;
    const ReportDayLogSource source(todayLog, showsToday);
    WeekSummaryBuilder week(period.start);
    for (const TimeValue day : GetReportDays(period)) {
        const WorkLog log = source.LoadDayLog(day);
        material.mainText += GetWorkLogCsvText(workerName, log);
        material.mainText += "\r\n\r\n";
        week.AddDay(day, log);
    }
    // Finish empties the builder, so it comes after the last AddDay.
    material.groups = week.Finish().groups;
    material.mainText += GetPlansBlock(workerName, plans);
    return material;
}

// Seconds are dropped and hours do not wrap at 24: 144300 seconds are 2405 minutes, hence "40 :
// 05".
std::string GetGroupTotalText(Duration total) {
    const long long minutes = total / 60;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld : %02lld", minutes / 60, minutes % 60);
    return buffer;
}

std::string GetSummaryFileText(const std::string& summary, const TaskGroups& groups) {
    std::string text = ";;;" + summary + "\r\n";
    // front() needs a group with at least one element, which AddDayToGroups ensures by creating
    // each group with its first one. The header's total is summed in seconds before it is cut to
    // minutes.
    for (const TaskGroup& group : groups) {
        text += group.front().GetCsvTitle() + ";;" + GetGroupTotalText(GetTaskGroupTotal(group)) + ";\r\n";
        for (const TimedTask& element : group) {
            text += ";" + element.GetDateText() + ";" + FormatDuration(element.m_duration, "%H : %M") + ";" +
                    element.GetCsvRemarks() + ";\r\n";
        }
        text += "\r\n";
    }
    return text;
}
