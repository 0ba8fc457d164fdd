/*
 * Computes report periods by calendar dates and builds the texts that name them. A choice and the
 * picker's date go through GetReportPeriod, whose result feeds the item texts, the label, the
 * caption and the list of days. Steps between days go through ShiftDays, which works on local
 * calendar fields rather than on seconds.
 */
#include "report/ReportWeek.h"
#include "model/MessageIds.h"

namespace {

constexpr size_t kMaxReportDays = 7;

// Relies on MakeTimeValue to carry a day outside the month, such as 0 or 32, into the neighbouring
// month. Fixed 86400-second steps serve only when the time has no local fields.
TimeValue ShiftDays(TimeValue time, int days) {
    CalendarFields fields;
    if (!GetLocalFields(time, fields)) {
        return time + static_cast<TimeValue>(days) * 86400;
    }
    return MakeTimeValue(fields.year, fields.month, fields.day + days, fields.hour, fields.minute,
                         fields.second);
}

} // namespace

TimeValue GetDayBefore(TimeValue time) {
    return ShiftDays(time, -1);
}

TimeValue GetDayAfter(TimeValue time) {
    return ShiftDays(time, 1);
}

ReportPeriod GetReportPeriod(int choice, TimeValue pickerDate) {
    ReportPeriod period;
    period.end = choice == kWeekOther ? pickerDate : Now();
    period.start = GetMondayOf(period.end);
    // The choice's number is also the count of weeks to step back. With now on Wednesday 17 March
    // 2010, choice 0 gives the 15th to the 17th, choice 1 the 8th to the 14th and choice 2 the 1st
    // to the 7th.
    if (choice == kWeekPrevious || choice == kWeekBeforePrevious) {
        for (int step = 0; step < choice; ++step) {
            period.end = GetDayBefore(period.start);
            period.start = GetMondayOf(period.end);
        }
    }
    return period;
}

std::string GetWeekText(int choice, TimeValue pickerDate) {
    const ReportPeriod period = GetReportPeriod(choice, pickerDate);
    // The message number is the first one plus the choice, so the four week messages must stay
    // consecutive and in the order of the choices.
    return FormatText(LoadMessage(kMsgWeekCurrent + choice).c_str(),
                      GetCalendarDateText(period.start).c_str(), GetCalendarDateText(period.end).c_str());
}

std::array<std::string, kReportWeekChoices> GetWeekTexts(TimeValue pickerDate) {
    std::array<std::string, kReportWeekChoices> texts;
    for (int choice = 0; choice < kReportWeekChoices; ++choice) {
        texts[choice] = GetWeekText(choice, pickerDate);
    }
    return texts;
}

std::string GetPeriodLabel(const ReportPeriod& period) {
    return FormatText(LoadMessage(kMsgReportPeriod).c_str(), GetDateWeekdayText(period.start, true).c_str(),
                      GetDateWeekdayText(period.end, true).c_str());
}

std::string GetReportCaption(const ReportPeriod& period) {
    const TimeValue now = Now();
    // The end date decides, not the choice: the picker's week gets this caption too when its date
    // is today.
    if (IsSameDay(period.end, now)) {
        return FormatText(LoadMessage(kMsgReportCurrentWeekCaption).c_str(),
                          GetDateWeekdayText(now, false).c_str());
    }
    return FormatText(LoadMessage(kMsgReportPeriodCaption).c_str(), GetDateText(now).c_str(),
                      GetDateText(period.start).c_str(), GetDateText(period.end).c_str());
}

InitialReportWeek GetInitialReportWeek(TimeValue shownDay) {
    CalendarFields fields;
    GetLocalFields(shownDay, fields);
    if (fields.weekday != 2) {
        return {kWeekCurrent, shownDay};
    }
    // When today is Monday 15 March 2010 this gives choice 1 with the picker on the 14th, the last
    // day of the week that choice names.
    return {IsSameDay(shownDay, Now()) ? kWeekPrevious : kWeekCurrent, GetDayBefore(shownDay)};
}

std::vector<TimeValue> GetReportDays(const ReportPeriod& period) {
    std::vector<TimeValue> days;
    // The end's clock time plays no part, so its day is included even when the start has a later
    // clock time. An end date before the start gives an empty list.
    const int lastDate = LocalDateKey(period.end);
    // Counted by calendar dates, so a day of 23 or 25 hours is neither skipped nor taken twice.
    for (TimeValue day = period.start; LocalDateKey(day) <= lastDate && days.size() < kMaxReportDays;
         day = GetDayAfter(day)) {
        days.push_back(day);
    }
    return days;
}
