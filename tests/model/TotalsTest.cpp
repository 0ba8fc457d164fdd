// Day totals line and period summary; the period reads its days from an
// in-memory day-log source standing in for the store.
#include "model/ModelTestSupport.h"

#include <map>

namespace {

// The English title serves in the Russian tests as well, because the totals do not depend on
// recognising it: the last entry merely ends the one before it.
const char kEnd[] = "Ending of work";

// Day logs keyed by date; remembers every day it was asked for.
class MemoryDayLogSource : public IDayLogSource {
public:
    void Add(int year, int month, int day, WorkLog log) {
        // The key comes from noon, a time that exists once on every day, including those on which
        // the clocks change. LoadDayLog builds its key with the same function, so any moment of a
        // day finds its log. Adding a day twice replaces the first log.
        m_days[GetSortableDateText(At(year, month, day, 12, 0))] = std::move(log);
    }
    // One entry of `type` from 09:00 for `hours`, then the end of work.
    void AddWorkDay(int year, int month, int day, int type, int hours) {
        // For 8 hours the entries start at 09:00 and 17:00. The type belongs to the first entry,
        // whose length is the gap between the two.
        Add(year, month, day,
            {MakeTask("T", type, At(year, month, day, 9, 0)),
             MakeTask(kEnd, kTaskNonWork, At(year, month, day, 9 + hours, 0), "", 1)});
    }
    WorkLog LoadDayLog(TimeValue day) const override {
        const std::string key = GetSortableDateText(day);
        // The request is noted before the lookup, so days without a log are listed too, in the
        // order asked and with repeats.
        m_requested.push_back(key);
        const auto found = m_days.find(key);
        // A day that was never added gives an empty log instead of an error.
        return found != m_days.end() ? found->second : WorkLog();
    }
    const std::vector<std::string>& Requested() const { return m_requested; }

private:
    std::map<std::string, WorkLog> m_days;
    // Mutable because LoadDayLog is const in the interface and still has to record the request.
    mutable std::vector<std::string> m_requested;
};

} // namespace

TEST(DayTotals, WorkedExampleOfAnEightAndAHalfHourDay) {
    ScopedLanguage english(true);
    const WorkLog log = {MakeTask("Coding", kTaskWork, At(2010, 3, 12, 9, 0)),
                         MakeTask(kEnd, kTaskNonWork, At(2010, 3, 12, 17, 30), "", 1)};
    EXPECT_EQ(GetDayTotalsText(log), "Work: 08 hr 30 min,  Non-work: 00 hr 00 min,  Overtime: 00 hr 00 min");
}

TEST(DayTotals, EachKindOfTimeByTheEarlierEntrysType) {
    const WorkLog log = {MakeTask("work", kTaskWork, At(2010, 3, 12, 9, 0)),
                         MakeTask("outside", kTaskOutOfWorkplace, At(2010, 3, 12, 10, 0)),
                         MakeTask("overhead", kTaskOverhead, At(2010, 3, 12, 10, 45)),
                         MakeTask("dinner", kTaskNonWork, At(2010, 3, 12, 11, 0)),
                         MakeTask("unknown type", 7, At(2010, 3, 12, 12, 0)),
                         MakeTask(kEnd, kTaskNonWork, At(2010, 3, 12, 13, 5), "", 1)};
    // Work is 60 + 45 = 105 minutes (6300 s), as time outside counts with it. Overhead is 10:45 to
    // 11:00 and non-work 11:00 to 12:00. The 65 minutes of type 7 are in none of the sums.
    const DayTotals totals = GetDayTotals(log);
    EXPECT_EQ(totals.work, 6300);
    EXPECT_EQ(totals.overhead, 900);
    EXPECT_EQ(totals.nonWork, 3600); // the unknown type counts nowhere in a day
    ScopedLanguage russian(false);
    // The third figure of the line is the overhead sum, 900 s or 15 minutes.
    EXPECT_EQ(GetDayTotalsText(log),
              "Рабочие: 01 ч 45 мин,  Нерабочие: 01 ч 00 мин,  Накладные: 00 ч 15 мин");
}

TEST(DayTotals, ShortLogsGiveZeroesAndWholeDaysWrap) {
    ScopedLanguage english(true);
    const char zero[] = "Work: 00 hr 00 min,  Non-work: 00 hr 00 min,  Overtime: 00 hr 00 min";
    EXPECT_EQ(GetDayTotalsText(WorkLog{}), zero);
    // A single entry has nothing after it to give it a length, so the result equals that of an
    // empty log.
    EXPECT_EQ(GetDayTotalsText(WorkLog{MakeTask(kEnd, kTaskNonWork, At(2010, 3, 12, 9, 0), "", 1)}), zero);
    // The gap is 26 hours 30 minutes, but the day pattern prints only the hours beyond whole days,
    // leaving 02 hr 30 min.
    const WorkLog long_ = {MakeTask("marathon", kTaskWork, At(2010, 3, 12, 9, 0)),
                           MakeTask(kEnd, kTaskNonWork, At(2010, 3, 13, 11, 30), "", 1)};
    EXPECT_EQ(GetDayTotalsText(long_),
              "Work: 02 hr 30 min,  Non-work: 00 hr 00 min,  Overtime: 00 hr 00 min");
}

TEST(PeriodSummary, FiveEightHourDaysDoNotWrap) {
    ScopedLanguage english(true);
    MemoryDayLogSource source;
    for (int day = 8; day <= 12; ++day) {
        // One day in the middle is spent out of the workplace and must still be added to work: 5 *
        // 8 = 40 hours. The period prints total hours, without padding.
        source.AddWorkDay(2010, 3, day, day == 10 ? kTaskOutOfWorkplace : kTaskWork, 8);
    }
    EXPECT_EQ(GetPeriodSummaryText(At(2010, 3, 8, 0, 0), At(2010, 3, 12, 23, 59), source),
              "Work: 40 hr 0 min,  Non-work: 0 hr 0 min,  Overtime: 0 hr 0 min");
    EXPECT_EQ(source.Requested(), (std::vector<std::string>{"2010.03.08", "2010.03.09", "2010.03.10",
                                                            "2010.03.11", "2010.03.12"}));
}

TEST(PeriodSummary, KindsMinutesAndMissingDays) {
    ScopedLanguage russian(false);
    MemoryDayLogSource source;
    // 09:00 to 09:20 is overhead and 09:50 to 10:55 is work. The half hour of type 7 between them
    // appears as non-work here, unlike in the totals of a single day, which leave it out.
    source.Add(2010, 3, 9,
               {MakeTask("overhead", kTaskOverhead, At(2010, 3, 9, 9, 0)),
                MakeTask("unknown", 7, At(2010, 3, 9, 9, 20)),
                MakeTask("work", kTaskWork, At(2010, 3, 9, 9, 50, 0)),
                MakeTask(kEnd, kTaskNonWork, At(2010, 3, 9, 10, 55), "", 1)});
    // A lone entry has no end, so this day is read but adds nothing.
    source.Add(2010, 3, 10, {MakeTask("single", kTaskWork, At(2010, 3, 10, 9, 0))});
    // The days between the bounds count whole, whatever the times of day of first and last.
    EXPECT_EQ(GetPeriodSummaryText(At(2010, 3, 8, 18, 0), At(2010, 3, 10, 6, 0), source),
              "Рабочие: 1 ч 5 мин,  Нерабочие: 0 ч 30 мин,  Накладные: 0 ч 20 мин");
    // The three requests include 8 March, which has no log, and 10 March, although the last bound
    // has an earlier time of day than the first.
    EXPECT_EQ(source.Requested().size(), 3u);
}

TEST(PeriodSummary, LastBeforeFirstGivesAnEmptyText) {
    ScopedLanguage english(true);
    MemoryDayLogSource source;
    // The day is filled so that an empty text can come only from the reversed bounds, not from
    // missing data.
    source.AddWorkDay(2010, 3, 8, kTaskWork, 8);
    EXPECT_EQ(GetPeriodSummaryText(At(2010, 3, 9, 0, 0), At(2010, 3, 8, 23, 59), source), "");
    // Reversed bounds are noticed before anything is loaded.
    EXPECT_TRUE(source.Requested().empty());
    // Equal bounds still cover their whole day: the entry begins at 09:00, before the bound of
    // 10:00, and all 8 hours count.
    EXPECT_EQ(GetPeriodSummaryText(At(2010, 3, 8, 10, 0), At(2010, 3, 8, 10, 0), source),
              "Work: 8 hr 0 min,  Non-work: 0 hr 0 min,  Overtime: 0 hr 0 min");
}

TEST(PeriodSummary, EveryCalendarDayOnceAcrossDaylightSavingChanges) {
    ScopedLanguage english(true);
    struct Case {
        const char* name;
        int month;
        int firstDay;
        int lastDay;
    } const cases[] = {
        {"spring, 23-hour Sunday", 3, 26, 30},
        {"autumn, 25-hour Sunday", 10, 29, 31 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDayLogSource source;
        std::vector<std::string> expectedDays;
        for (int day = c.firstDay; day <= c.lastDay; ++day) {
            const TimeValue noon = At(2010, c.month, day, 12, 0); // mktime rolls day 32 into the next month
            CalendarFields fields;
            // ASSERT leaves the test at once, since the fields below would otherwise be used
            // without having been filled. Reading them back turns 32 October into 1 November.
            ASSERT_TRUE(GetLocalFields(noon, fields));
            source.AddWorkDay(fields.year, fields.month, fields.day, kTaskWork, 1);
            expectedDays.push_back(GetSortableDateText(noon));
        }
        // Starting at midnight makes the autumn case strict: steps of 86400 s from 31 October
        // 00:00 reach 23:00 of the same Sunday and would load it twice.
        const TimeValue first = At(2010, c.month, c.firstDay, 0, 0);
        const TimeValue last = At(2010, c.month, c.lastDay, 20, 0);
        EXPECT_EQ(GetPeriodSummaryText(first, last, source),
                  "Work: 5 hr 0 min,  Non-work: 0 hr 0 min,  Overtime: 0 hr 0 min");
        // Comparing the whole list shows a day that is skipped, repeated or out of order, which
        // the sum of hours alone might hide.
        EXPECT_EQ(source.Requested(), expectedDays);
    }
}
