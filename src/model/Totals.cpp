/*
 * Adds up work, non-work and overhead time for one day or a span of days and puts the sums into
 * message texts. An entry lasts until the next one starts, so the last entry only closes the one
 * before it, and a log with fewer than two entries totals zero. For a span, each calendar day's
 * log is loaded through the source, summed by entry type and added to the running totals.
 */
#include "model/Totals.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"
#include "model/TimeText.h"

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), independent of the zone.
long long GetDayNumber(int year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it out of the month formula.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    // Months run from March = 0 here, and (153 * m + 2) / 5 is the number of days before month m:
    // for April, 155 / 5 = 31.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 Gregorian years have 146097 days. The last term makes 1970-01-01 day 0: 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

// Leftover seconds are dropped, not rounded: 171000 seconds are 2850 minutes, shown as 47 hours
// and 30 minutes.
std::string GetPeriodDurationText(Duration total) {
    const long long minutes = total / 60;
    return FormatText(LoadMessage(kMsgPeriodDuration).c_str(), static_cast<int>(minutes / 60),
                      static_cast<int>(minutes % 60));
}

std::string GetPeriodTotalsText(const DayTotals& totals) {
    // The temporary strings live until the end of the whole expression, so their pointers stay
    // valid throughout the FormatText call.
    return FormatText(LoadMessage(kMsgTotals).c_str(), GetPeriodDurationText(totals.work).c_str(),
                      GetPeriodDurationText(totals.nonWork).c_str(),
                      GetPeriodDurationText(totals.overhead).c_str());
}

DayTotals GetDayTotals(const WorkLog& log) {
    DayTotals totals;
    // Written as k + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // log.
    for (size_t k = 0; k + 1 < log.size(); ++k) {
        const Task* next = &log[k + 1];
        totals.work += log[k].GetWorkDuration(next);
        totals.nonWork += log[k].GetNonWorkDuration(next);
        totals.overhead += log[k].GetOverheadDuration(next);
    }
    return totals;
}

std::string GetDayTotalsText(const WorkLog& log) {
    const DayTotals totals = GetDayTotals(log);
    const std::string pattern = LoadMessage(kMsgDayDurationPattern);
    return FormatText(LoadMessage(kMsgTotals).c_str(), FormatDuration(totals.work, pattern).c_str(),
                      FormatDuration(totals.nonWork, pattern).c_str(),
                      FormatDuration(totals.overhead, pattern).c_str());
}

DayTotals GetPeriodDayTotals(const WorkLog& log) {
    DayTotals totals;
    for (size_t k = 0; k + 1 < log.size(); ++k) {
        const Duration length = log[k + 1].GetStart() - log[k].GetStart();
        if (log[k].IsWork()) {
            totals.work += length;
        } else if (log[k].m_type == kTaskOverhead) {
            totals.overhead += length;
        } else {
            totals.nonWork += length;
        }
    }
    return totals;
}

DayTotals GetPeriodTotals(TimeValue first, TimeValue last, const IDayLogSource& source) {
    DayTotals totals;
    CalendarFields firstDay;
    CalendarFields lastDay;
    if (last < first || !GetLocalFields(first, firstDay) || !GetLocalFields(last, lastDay)) {
        return totals;
    }
    // Calendar days, not 86400-second steps from midnight: a 25-hour autumn day
    // would otherwise be read twice and the period's last day left out, and a
    // 23-hour spring day would cut the count short.
    const long long dayCount = GetDayNumber(lastDay.year, lastDay.month, lastDay.day) -
                               GetDayNumber(firstDay.year, firstDay.month, firstDay.day);
    // The bound is inclusive: when both times fall on one date, dayCount is 0 and that day is
    // still read.
    for (long long i = 0; i <= dayCount; ++i) {
        // Days past the end of the month are normalised: 30 January plus 3 is day 33, which
        // becomes 2 February.
        const TimeValue day =
            MakeTimeValue(firstDay.year, firstDay.month, firstDay.day + static_cast<int>(i));
        const DayTotals dayTotals = GetPeriodDayTotals(source.LoadDayLog(day));
        totals.work += dayTotals.work;
        totals.nonWork += dayTotals.nonWork;
        totals.overhead += dayTotals.overhead;
    }
    return totals;
}

std::string GetPeriodSummaryText(TimeValue first, TimeValue last, const IDayLogSource& source) {
    if (last < first) {
        return std::string();
    }
    return GetPeriodTotalsText(GetPeriodTotals(first, last, source));
}
