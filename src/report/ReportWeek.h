#pragma once
// Report weeks: the four week choices of the report dialog, the period each
// one gives, the texts that name them and the calendar days of a period.

#include "model/Model.h"

#include <array>
#include <string>
#include <vector>

enum ReportWeekChoice {
    kWeekCurrent = 0,
    kWeekPrevious = 1,
    kWeekBeforePrevious = 2,
    kWeekOther = 3 // the week of the picker's date
};
constexpr int kReportWeekChoices = 4;

struct ReportPeriod {
    TimeValue start = 0; // a Monday
    TimeValue end = 0;   // a day of the same week, not before start
    bool operator==(const ReportPeriod&) const = default;
};

// The same clock time on the calendar day before (or after): a plain
// 86400-second step lands on the wrong day next to a daylight saving change.
TimeValue GetDayBefore(TimeValue time);
TimeValue GetDayAfter(TimeValue time);

// The period of a week choice, counted from now; `pickerDate` serves choice 3.
ReportPeriod GetReportPeriod(int choice, TimeValue pickerDate);

// The item text of one week choice (kMsgWeekCurrent and the three after it), from now and `pickerDate`.
std::string GetWeekText(int choice, TimeValue pickerDate);
std::array<std::string, kReportWeekChoices> GetWeekTexts(TimeValue pickerDate);

// kMsgReportPeriod with both ends as dates with their full day names.
std::string GetPeriodLabel(const ReportPeriod& period);
// kMsgReportCurrentWeekCaption when the period ends today, else kMsgReportPeriodCaption.
std::string GetReportCaption(const ReportPeriod& period);

// The week the report opens on, from the day the main window shows: on a
// Monday the week that has just ended.
struct InitialReportWeek {
    int choice = kWeekCurrent;
    TimeValue pickerDate = 0;
    bool operator==(const InitialReportWeek&) const = default;
};
InitialReportWeek GetInitialReportWeek(TimeValue shownDay);

// One time value on each calendar day from the start's to the end's, in order
// (at most seven).
std::vector<TimeValue> GetReportDays(const ReportPeriod& period);
