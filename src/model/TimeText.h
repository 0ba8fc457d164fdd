#pragma once
// Time values, the few calendar operations on them and every text the program
// makes from a time value or a duration. Calendar fields are always local time.

#include "model/Clock.h"

#include <string>

// Local calendar fields of a time value. Weekday 1 = Sunday, 2 = Monday ... 7 = Saturday.
struct CalendarFields {
    int year = 0;   // four digits
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..59 (60 on a leap second)
    int weekday = 0;
};

// False when the C library cannot convert the value (fields are left zero).
bool GetLocalFields(TimeValue time, CalendarFields& fields);
// Builds a time value from local fields; the library decides daylight saving.
// Out-of-range fields are normalised the way mktime does it (day 32 = next month).
TimeValue MakeTimeValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

TimeValue CutToMinute(TimeValue time);
// The local calendar date of `time` as one comparable number, yyyymmdd.
int LocalDateKey(TimeValue time);
bool IsSameDay(TimeValue a, TimeValue b);
// Local 00:00:00 of the calendar day of `time`.
TimeValue GetLocalMidnight(TimeValue time);
TimeValue GetMondayOf(TimeValue time);
// Whole 86400-second steps between a and b, never negative.
long long GetDaysBetween(TimeValue a, TimeValue b);
TimeValue GetYesterday();          // Now() - 86400
TimeValue GetDayBeforeYesterday(); // Now() - 172800

std::string GetTimeText(TimeValue time, bool compact); // "09:05" / "09 : 05"
std::string GetDateText(TimeValue time);               // "12.03.2010"
std::string GetSortableDateText(TimeValue time);       // "2010.03.12"
// Day name in the active language; weekday 1 = Sunday ... 7 = Saturday.
std::string GetWeekdayName(int weekday, bool full);
std::string GetWeekdayName(TimeValue time, bool full);
std::string GetWeekdayDateText(TimeValue time, bool full); // "Friday, 12.03.2010"
std::string GetDateWeekdayText(TimeValue time, bool full); // "12.03.2010 (Friday)"
std::string GetStartText(TimeValue time);                  // "09 : 05" today, else "12.03.2010, 09 : 05"
std::string GetRelativeDayText(TimeValue time);            // "today", "yesterday (11.03.2010)", ...
std::string GetCalendarDateText(TimeValue time);           // strftime "%d.%m.%Y"; empty on failure

// "%D" days, "%H" hours within the day, "%M" minutes, "%S" seconds, "%%" a percent sign.
std::string FormatDuration(Duration duration, const std::string& pattern);
