/*
 * Converts time values to local calendar fields and back, and builds date, time, weekday and
 * duration texts from them. Nearly everything rests on GetLocalFields and MakeTimeValue, which
 * wrap localtime_r and mktime, so results follow the process's time zone. Steps between calendar
 * days go through the fields, because a local day may last 23 or 25 hours; plain 86400-second
 * arithmetic serves where elapsed time is enough. Weekday names and relative-day words follow the
 * active language.
 */
#include "model/TimeText.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr TimeValue kSecondsPerDay = 86400;

// Day names as the ru_RU and en_US locale data give them, indexed by tm_wday (0 = Sunday).
const char* const kRussianDays[7] = {"Воскресенье", "Понедельник", "Вторник", "Среда",
                                     "Четверг",     "Пятница",     "Суббота"};
const char* const kRussianShortDays[7] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
const char* const kEnglishDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char* const kEnglishShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// localtime_r fills the caller's struct instead of a shared static one, and returns null when the
// year does not fit.
bool ToLocalTm(TimeValue time, std::tm& fields) {
    const std::time_t value = static_cast<std::time_t>(time);
    return localtime_r(&value, &fields) != nullptr;
}

// "%d", or "0%d" when that is one character.
std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    if (text.size() == 1) {
        text.insert(0, "0");
    }
    return text;
}

struct DateParts {
    std::string year, month, day, hour, minute;
};

// The result of GetLocalFields is not looked at: after a failed conversion the fields are zero, so
// a date text made from them reads "00.00.0".
DateParts GetDateParts(TimeValue time) {
    CalendarFields fields;
    GetLocalFields(time, fields);
    return {std::to_string(fields.year), TwoDigits(fields.month), TwoDigits(fields.day),
            TwoDigits(fields.hour), TwoDigits(fields.minute)};
}

void AppendTwoDigits(std::string& out, long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld", value);
    out += buffer;
}

} // namespace

// Year, month and day take separate decimal places, so comparing keys compares dates: 12 March
// 2010 gives 20100000 + 300 + 12 = 20100312. A value that cannot be converted gives 0.
int LocalDateKey(TimeValue time) {
    CalendarFields fields;
    GetLocalFields(time, fields);
    return fields.year * 10000 + fields.month * 100 + fields.day;
}

bool GetLocalFields(TimeValue time, CalendarFields& fields) {
    std::tm local{};
    if (!ToLocalTm(time, local)) {
        // Callers that ignore the result rely on this reset; without it they would read whatever
        // the struct held before.
        fields = CalendarFields();
        return false;
    }
    fields.year = local.tm_year + 1900;
    fields.month = local.tm_mon + 1;
    fields.day = local.tm_mday;
    fields.hour = local.tm_hour;
    fields.minute = local.tm_min;
    fields.second = local.tm_sec;
    // tm_wday counts from 0 = Sunday. The shift leaves 0 free to mean "no weekday", which
    // GetWeekdayName answers with an empty string.
    fields.weekday = local.tm_wday + 1;
    return true;
}

TimeValue MakeTimeValue(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 has mktime work out daylight saving for that date. The 0 left by the initialiser would
    // claim standard time and put summer times an hour off.
    local.tm_isdst = -1;
    // mktime reports failure as -1, and that value is passed on unchanged.
    return static_cast<TimeValue>(std::mktime(&local));
}

TimeValue CutToMinute(TimeValue time) {
    // Subtracting the local seconds gives the same minute as rebuilding from the
    // fields, but stays on the right side of the hour that repeats in autumn,
    // where a rebuild with "DST unknown" may land an hour off.
    std::tm local{};
    if (!ToLocalTm(time, local)) {
        return time;
    }
    return time - local.tm_sec;
}

// A failed conversion makes the answer false; otherwise two unconvertible values would match
// through their zeroed fields.
bool IsSameDay(TimeValue a, TimeValue b) {
    CalendarFields first;
    CalendarFields second;
    if (!GetLocalFields(a, first) || !GetLocalFields(b, second)) {
        return false;
    }
    return first.year == second.year && first.month == second.month && first.day == second.day;
}

TimeValue GetLocalMidnight(TimeValue time) {
    CalendarFields fields;
    if (!GetLocalFields(time, fields)) {
        return time;
    }
    return MakeTimeValue(fields.year, fields.month, fields.day);
}

// Walks back in 24-hour steps until the weekday is 2, Monday. A Monday comes back unchanged and a
// Wednesday goes back two steps; a Sunday belongs to the week that began six days earlier. The
// result is not cut to midnight: it keeps the clock time of `time`, apart from a daylight-saving
// shift.
TimeValue GetMondayOf(TimeValue time) {
    CalendarFields fields;
    // Six steps, seven over an autumn day of 25 hours; the bound keeps a failing conversion from looping
    // forever.
    for (int step = 0; step < 8; ++step) {
        if (!GetLocalFields(time, fields) || fields.weekday == 2) {
            break;
        }
        time -= kSecondsPerDay;
    }
    return time;
}

// Counts elapsed time, not dates: from 23:00 to 01:00 the next day is 7200 seconds, which gives 0
// days. The order of the arguments does not matter.
long long GetDaysBetween(TimeValue a, TimeValue b) {
    const TimeValue difference = a > b ? a - b : b - a;
    return difference / kSecondsPerDay;
}

TimeValue GetYesterday() {
    return Now() - kSecondsPerDay;
}

TimeValue GetDayBeforeYesterday() {
    return Now() - 2 * kSecondsPerDay;
}

std::string GetTimeText(TimeValue time, bool compact) {
    const DateParts parts = GetDateParts(time);
    return parts.hour + (compact ? ":" : " : ") + parts.minute;
}

std::string GetDateText(TimeValue time) {
    const DateParts parts = GetDateParts(time);
    return parts.day + "." + parts.month + "." + parts.year;
}

std::string GetSortableDateText(TimeValue time) {
    const DateParts parts = GetDateParts(time);
    return parts.year + "." + parts.month + "." + parts.day;
}

// Weekday 0, which GetLocalFields leaves after a failure, falls under the range check, so the
// table is not read at index -1.
std::string GetWeekdayName(int weekday, bool full) {
    if (weekday < 1 || weekday > 7) {
        return std::string();
    }
    const bool english = IsEnglishActive();
    const char* const* table =
        english ? (full ? kEnglishDays : kEnglishShortDays) : (full ? kRussianDays : kRussianShortDays);
    return table[weekday - 1];
}

std::string GetWeekdayName(TimeValue time, bool full) {
    CalendarFields fields;
    if (!GetLocalFields(time, fields)) {
        return std::string();
    }
    return GetWeekdayName(fields.weekday, full);
}

std::string GetWeekdayDateText(TimeValue time, bool full) {
    return GetWeekdayName(time, full) + ", " + GetDateText(time);
}

std::string GetDateWeekdayText(TimeValue time, bool full) {
    return GetDateText(time) + " (" + GetWeekdayName(time, full) + ")";
}

// Compares calendar dates, so an entry from late yesterday evening shows its date even when it is
// only minutes old.
std::string GetStartText(TimeValue time) {
    if (IsSameDay(time, Now())) {
        return GetTimeText(time, false);
    }
    return GetDateText(time) + ", " + GetTimeText(time, false);
}

std::string GetRelativeDayText(TimeValue time) {
    const TimeValue now = Now();
    if (IsSameDay(time, now)) {
        return LoadMessage(kMsgTodayLower);
    }
    // The days before are calendar days: in the first hour after the spring
    // change, now - 86400 already lies two dates back.
    CalendarFields today;
    GetLocalFields(now, today);
    // Day 0 or below is normalised by mktime: on 1 March, day 0 is the last day of February. Noon
    // keeps the probe far from clock changes around midnight, which could otherwise move it to a
    // neighbouring date.
    if (IsSameDay(time, MakeTimeValue(today.year, today.month, today.day - 1, 12))) {
        return LoadMessage(kMsgYesterdayLower) + " (" + GetDateText(time) + ")";
    }
    if (IsSameDay(time, MakeTimeValue(today.year, today.month, today.day - 2, 12))) {
        return LoadMessage(kMsgDayBeforeYesterdayLower) + " (" + GetDateText(time) + ")";
    }
    return GetDateText(time);
}

std::string GetCalendarDateText(TimeValue time) {
    std::tm local{};
    if (!ToLocalTm(time, local)) {
        return std::string();
    }
    char buffer[128];
    // strftime returns the number of characters written, and 0 when the text does not fit, which
    // then gives an empty string.
    const size_t length = std::strftime(buffer, sizeof buffer, "%d.%m.%Y", &local);
    return std::string(buffer, length);
}

// Splits the duration by taking whole larger units off each smaller one. 93784 seconds are 1 day,
// 26 - 24 = 2 hours, 1563 - 1560 = 3 minutes and 4 seconds, so "%D %H:%M" gives "1 02:03". Hours
// restart at each day: a pattern without %D shows 26 hours as "02".
std::string FormatDuration(Duration duration, const std::string& pattern) {
    const long long days = duration / kSecondsPerDay;
    const long long hours = duration / 3600 - days * 24;
    const long long minutes = duration / 60 - (duration / 3600) * 60;
    const long long seconds = duration - (duration / 60) * 60;
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A percent sign at the very end has no code after it and is copied as text.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        // Moves past the code character as well, so the loop does not copy it again as plain text.
        const char code = pattern[++i];
        switch (code) {
        case '%':
            out += '%';
            break;
        case 'D':
            out += std::to_string(days);
            break;
        case 'H':
            AppendTwoDigits(out, hours);
            break;
        case 'M':
            AppendTwoDigits(out, minutes);
            break;
        case 'S':
            AppendTwoDigits(out, seconds);
            break;
        default:
            // Not a pattern of ours: keep it as written.
            out += '%';
            out += code;
            break;
        }
    }
    return out;
}
