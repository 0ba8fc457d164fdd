#pragma once
// The entries of a period for other programs: JSON and CSV texts of every
// entry of the days first..last, with the period's totals, from any day-log
// source (the store; the running program adds today as it holds it). Also
// the date arguments such requests name their days with.

#include "model/Totals.h"

#include <optional>
#include <string>
#include <vector>

// One entry as exported. The closing end-of-work entry of a day is not one:
// it only ends the entry before it.
struct ExportedEntry {
    TimeValue day = 0; // the day whose log holds it
    TimeValue start = 0;
    bool hasEnd = false; // false for a day's last entry when no end-of-work entry closes the day
    TimeValue end = 0;
    Duration seconds = 0; // 0 without an end
    std::string title;
    std::string kind; // "work" (out of the workplace too), "non-work" or "overhead"
    bool outOfWorkplace = false;
    std::string comments;
};

struct PeriodEntries {
    std::vector<ExportedEntry> entries;
    DayTotals totals; // exactly GetPeriodTotals of the same days
};

// Reads each calendar day from first's to last's once. End-of-work entries
// are recognised by the active language's title, as everywhere.
PeriodEntries CollectPeriodEntries(TimeValue first, TimeValue last, const IDayLogSource& source);

// {"from":"YYYY-MM-DD","to":"YYYY-MM-DD","entries":[{"date","start","end","seconds","title",
// "kind","out_of_workplace","comments"}...],"totals":{"work","non_work","overhead"}}: always the
// same keys, start and end in local time with the offset of that moment, end null without one.
std::string GetPeriodJson(TimeValue first, TimeValue last, const IDayLogSource& source);
// UTF-8 CSV with "\n" line ends and the header date,start,end,seconds,kind,title,comments;
// times as local HH:MM, the end empty without one; RFC 4180 quoting.
std::string GetPeriodCsv(TimeValue first, TimeValue last, const IDayLogSource& source);

// "2010-03-28T03:15:00+02:00": local time and the zone's offset at that moment.
std::string GetIsoTimeText(TimeValue time);
// "2010-03-28", the local date.
std::string GetIsoDateText(TimeValue time);

// A day named on a command line or in a request: "YYYY-MM-DD" (exactly so,
// a real calendar day of the years 1900 to 9999), "today" or "yesterday".
// The day's local midnight; nullopt for anything else.
std::optional<TimeValue> ParseDateArgument(const std::string& text);

// The longest period a request may name, in days with both ends counted.
constexpr int kMaxPeriodDays = 3660;
enum class PeriodCheck { Ok, Reversed, TooLong };
// first and last are any time of their days.
PeriodCheck CheckPeriod(TimeValue first, TimeValue last);
