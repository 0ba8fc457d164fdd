#pragma once
// The world of a report test: its own store, English texts, a fake clock on
// Friday 12 March 2010 11:00 in Europe/Berlin, and short ways to store days.

#include "presenter/ReportCommand.h"
#include "report/Report.h"
#include "support/ScopedLanguage.h"
#include "support/StoreFixture.h"

#include "store/Records.h"

#include <string>

inline TimeValue At(int year, int month, int day, int hour = 0, int minute = 0) {
    return static_cast<TimeValue>(LocalTime(year, month, day, hour, minute));
}

inline Task Entry(const std::string& title, int type, TimeValue start, const std::string& comments = "") {
    return Task(0, "", title, comments, type, start);
}

// Closes a day's entries with the end-of-work entry at `end`.
inline WorkLog Day(WorkLog entries, TimeValue end) {
    entries.push_back(Task(1, "", "Ending of work", "", kTaskNonWork, end));
    return entries;
}

class ReportFixture : public StoreFixture {
protected:
    static constexpr int kFriday = 12; // March 2010: Monday the 8th ... Sunday the 14th

    // A past day as the store keeps it.
    static void StoreDay(const WorkLog& log) { SaveViewedDayLog(log, false); }

    ScopedLanguage m_language{true};
    ScopedFakeClock m_clock{At(2010, 3, kFriday, 11, 0)};
};
