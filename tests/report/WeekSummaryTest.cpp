// The sum of a week against the weekly report over the same days: the summary
// file the report writes is read back per task and per day and must tell the
// same figures, and the summary line must be the one the period summary gives.
#include "support/ReportFixture.h"

#include <numeric>
#include <set>

namespace {

// One group of a summary file as read back from its text.
struct FileGroup {
    std::string title;
    Duration total = 0;
    WeekDurations days{};
};

Duration ParseGroupTime(const std::string& text) {
    // "HH : MM", hours of any length.
    const size_t colon = text.find(" : ");
    return (std::stoll(text.substr(0, colon)) * 60 + std::stoll(text.substr(colon + 3))) * 60;
}

std::vector<std::string> SplitRows(const std::string& text) {
    std::vector<std::string> rows;
    size_t begin = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", begin)) {
        rows.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    EXPECT_EQ(begin, text.size()) << "every row ends with CR LF";
    return rows;
}

std::vector<std::string> SplitFields(const std::string& row) {
    std::vector<std::string> fields;
    size_t begin = 0;
    for (size_t end = row.find(';'); end != std::string::npos; end = row.find(';', begin)) {
        fields.push_back(row.substr(begin, end - begin));
        begin = end + 1;
    }
    fields.push_back(row.substr(begin));
    return fields;
}

// The groups of a summary file with each element line's time put on its day
// of `week` by its date text.
std::vector<FileGroup> ReadSummaryFile(const std::string& text, const WeekSummary& week) {
    std::vector<FileGroup> groups;
    const std::vector<std::string> rows = SplitRows(text);
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        if (row.empty()) {
            continue;
        }
        if (row[0] == '"') {
            // "title";;HH : MM; with the title's quotes doubled.
            const size_t close = row.rfind("\";;");
            std::string title;
            for (size_t i = 1; i < close; ++i) {
                title += row[i];
                if (row[i] == '"') {
                    ++i;
                }
            }
            groups.push_back({title, ParseGroupTime(SplitFields(row.substr(close + 1))[2]), {}});
            continue;
        }
        const std::vector<std::string> fields = SplitFields(row);
        EXPECT_FALSE(groups.empty()) << row;
        int day = 0;
        while (day < kWeekDays && GetDateText(week.days[day]) != fields[1]) {
            ++day;
        }
        EXPECT_LT(day, kWeekDays) << "an element outside the week: " << row;
        if (!groups.empty() && day < kWeekDays) {
            groups.back().days[day] += ParseGroupTime(fields[2]);
        }
    }
    return groups;
}

// What the report writes for the period, read back, against the week; the
// week's kinds against the period summary over the same days read the same way.
void ExpectSameAsReport(const WeekSummary& week, const ReportPeriod& period, const WorkLog& today,
                        bool showsToday) {
    WorkLog reported = today;
    const ReportMaterial material = GatherReportMaterial(period, "W.", "", reported, showsToday);
    const std::vector<FileGroup> file = ReadSummaryFile(GetSummaryFileText("S", material.groups), week);
    ASSERT_EQ(file.size(), week.tasks.size());
    for (size_t i = 0; i < file.size(); ++i) {
        SCOPED_TRACE(file[i].title);
        EXPECT_EQ(week.tasks[i].title, file[i].title) << "row " << i;
        EXPECT_EQ(week.tasks[i].total, file[i].total);
        EXPECT_EQ(week.tasks[i].days, file[i].days);
        EXPECT_EQ(std::accumulate(week.tasks[i].days.begin(), week.tasks[i].days.end(), Duration{0}),
                  week.tasks[i].total);
    }
    WorkLog summed = today;
    EXPECT_EQ(GetWeekSummaryText(week),
              GetPeriodSummaryText(period.start, period.end, ReportDayLogSource(summed, showsToday)));
    // The report dialog's line, read from the store and now summed by the week,
    // is the one the period summary gave it before.
    const StoreDayLogSource store;
    EXPECT_EQ(GetWeekSummaryText(SummarizeReportPeriod(period, store)),
              GetPeriodSummaryText(period.start, period.end, store));
}

// Each day's work is what its task cells add up to; the totals add up the kinds.
void ExpectConsistent(const WeekSummary& week) {
    Duration weekTotal = 0;
    for (int day = 0; day < kWeekDays; ++day) {
        Duration tasks = 0;
        for (const WeekTask& task : week.tasks) {
            tasks += task.days[day];
        }
        const DayTotals& kinds = week.dayKinds[day];
        EXPECT_EQ(tasks, kinds.work) << "day " << day;
        EXPECT_EQ(week.dayTotals[day], kinds.work + kinds.nonWork + kinds.overhead) << "day " << day;
        weekTotal += week.dayTotals[day];
    }
    EXPECT_EQ(week.weekTotal, weekTotal);
    EXPECT_EQ(week.weekTotal, week.weekKinds.work + week.weekKinds.nonWork + week.weekKinds.overhead);
}

constexpr Duration kHour = 3600;
constexpr Duration kMinute = 60;

// Remembers every day asked for.
class CountingSource : public IDayLogSource {
public:
    explicit CountingSource(const IDayLogSource& source) : m_source(source) {}
    WorkLog LoadDayLog(TimeValue day) const override {
        m_asked.push_back(GetSortableDateText(day));
        return m_source.LoadDayLog(day);
    }
    mutable std::vector<std::string> m_asked;

private:
    const IDayLogSource& m_source;
};

} // namespace

using WeekSummaryTest = ReportFixture;

TEST_F(WeekSummaryTest, WeeksOfBothClockChangesCountTheRealHours) {
    // Berlin 2010: summer time from Sunday 28 March (02:00 does not exist), winter time from
    // Sunday 31 October (02:00 to 03:00 comes twice).
    struct Case {
        const char* name;
        int month, monday;
        Duration nightShift; // Sunday 01:30 to 03:30 on the clock
    } const cases[] = {
        {"spring", 3, 22, 1 * kHour},
        {"autumn", 10, 25, 3 * kHour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int sunday = c.monday + 6;
        m_clock.Set(At(2010, c.month, sunday + 1, 9, 0));
        StoreDay(Day({Entry("Coding", kTaskWork, At(2010, c.month, c.monday, 9, 0))},
                     At(2010, c.month, c.monday, 17, 0)));
        StoreDay(Day({Entry("Night shift", kTaskWork, At(2010, c.month, sunday, 1, 30)),
                      Entry("Dinner", kTaskNonWork, At(2010, c.month, sunday, 3, 30)),
                      Entry("Coding", kTaskWork, At(2010, c.month, sunday, 4, 0))},
                     At(2010, c.month, sunday, 5, 0)));

        const WeekSummary week = SummarizeWeek(At(2010, c.month, sunday, 23, 30), StoreDayLogSource());
        std::vector<std::string> dates;
        for (const TimeValue day : week.days) {
            dates.push_back(GetSortableDateText(day));
        }
        const std::set<std::string> distinct(dates.begin(), dates.end());
        EXPECT_EQ(distinct.size(), 7u) << "no day read twice";
        EXPECT_EQ(dates.front(), GetSortableDateText(At(2010, c.month, c.monday)));
        EXPECT_EQ(dates.back(), GetSortableDateText(At(2010, c.month, sunday)));
        EXPECT_EQ(week.readDays, 7);

        ASSERT_EQ(week.tasks.size(), 2u);
        EXPECT_EQ(week.tasks[0].title, "Coding");
        EXPECT_EQ(week.tasks[0].days, (WeekDurations{8 * kHour, 0, 0, 0, 0, 0, 1 * kHour}));
        EXPECT_EQ(week.tasks[1].title, "Night shift");
        EXPECT_EQ(week.tasks[1].days[6], c.nightShift);
        EXPECT_EQ(week.dayKinds[6].nonWork, 30 * kMinute);
        EXPECT_EQ(week.weekKinds.work, 9 * kHour + c.nightShift);
        ExpectConsistent(week);
        ExpectSameAsReport(week, GetReportPeriod(kWeekPrevious, 0), {}, true);
    }
}

TEST_F(WeekSummaryTest, EmptyOddAndMixedDaysOfAPastWeek) {
    m_clock.Set(At(2010, 3, 15, 9, 0));
    // Monday: every kind, and one title twice (once out of the workplace).
    StoreDay(Day({Entry("Review", kTaskWork, At(2010, 3, 8, 9, 0)),
                  Entry("Dinner", kTaskNonWork, At(2010, 3, 8, 10, 0)),
                  Entry("Coding", kTaskWork, At(2010, 3, 8, 11, 0)),
                  Entry("Review", kTaskOutOfWorkplace, At(2010, 3, 8, 12, 0)),
                  Entry("Overtime", kTaskOverhead, At(2010, 3, 8, 13, 0))},
                 At(2010, 3, 8, 14, 0)));
    // Tuesday has nothing stored; Wednesday only its end of work; Thursday one
    // entry that nothing ends; Friday an unknown type, which a period counts as non-work.
    StoreDay(Day({}, At(2010, 3, 10, 17, 0)));
    StoreDay({Entry("Coding", kTaskWork, At(2010, 3, 11, 9, 0))});
    StoreDay(Day({Entry("Review", kTaskWork, At(2010, 3, 12, 9, 0)), Entry("Odd", 7, At(2010, 3, 12, 9, 45))},
                 At(2010, 3, 12, 10, 0)));

    const WeekSummary week = SummarizeWeek(At(2010, 3, 10, 12, 0), StoreDayLogSource());
    EXPECT_EQ(week.readDays, 7);
    ASSERT_EQ(week.tasks.size(), 2u);
    EXPECT_EQ(week.tasks[0].title, "Review");
    EXPECT_EQ(week.tasks[0].days, (WeekDurations{2 * kHour, 0, 0, 0, 45 * kMinute, 0, 0}));
    EXPECT_EQ(week.tasks[0].total, 2 * kHour + 45 * kMinute);
    EXPECT_EQ(week.tasks[1].title, "Coding");
    EXPECT_EQ(week.tasks[1].days, (WeekDurations{1 * kHour, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(week.dayKinds[0].work, 3 * kHour);
    EXPECT_EQ(week.dayKinds[0].nonWork, 1 * kHour);
    EXPECT_EQ(week.dayKinds[0].overhead, 1 * kHour);
    EXPECT_EQ(week.dayKinds[4].nonWork, 15 * kMinute);
    EXPECT_EQ(week.dayTotals, (WeekDurations{5 * kHour, 0, 0, 0, 1 * kHour, 0, 0}));
    EXPECT_EQ(week.weekTotal, 6 * kHour);
    ExpectConsistent(week);
    ExpectSameAsReport(week, GetReportPeriod(kWeekPrevious, 0), {}, true);
}

TEST_F(WeekSummaryTest, ATaskRenamedMidWeekIsTwoRowsAsInTheReport) {
    m_clock.Set(At(2010, 3, 15, 9, 0));
    const char* const titles[] = {"Login page", "Login page", "Login page (portal)", "login page",
                                  "Login page"};
    for (int day = 8; day <= 12; ++day) {
        StoreDay(Day({Entry(titles[day - 8], kTaskWork, At(2010, 3, day, 9, 0)),
                      Entry("Say \"hi\"; then\tgo", kTaskWork, At(2010, 3, day, 10, 0))},
                     At(2010, 3, day, 10, 30)));
    }
    const WeekSummary week = SummarizeWeek(At(2010, 3, 8, 0, 0), StoreDayLogSource());
    std::vector<std::string> rows;
    for (const WeekTask& task : week.tasks) {
        rows.push_back(task.title);
    }
    // Titles differing only in letter case are different tasks to the report.
    EXPECT_EQ(rows, (std::vector<std::string>{"Login page", "Say \"hi\"; then\tgo", "Login page (portal)",
                                              "login page"}));
    EXPECT_EQ(week.tasks[0].days, (WeekDurations{kHour, kHour, 0, 0, kHour, 0, 0}));
    EXPECT_EQ(week.tasks[1].total, 5 * 30 * kMinute);
    EXPECT_EQ(week.tasks[2].days, (WeekDurations{0, 0, kHour, 0, 0, 0, 0}));
    EXPECT_EQ(week.tasks[3].days, (WeekDurations{0, 0, 0, kHour, 0, 0, 0}));
    ExpectConsistent(week);
    ExpectSameAsReport(week, GetReportPeriod(kWeekPrevious, 0), {}, true);
}

TEST_F(WeekSummaryTest, TodayCountsAsTheReportCountsItAndLaterDaysStayEmpty) {
    m_clock.Set(At(2010, 3, 10, 15, 20) + 30);
    StoreDay(Day({Entry("Coding", kTaskWork, At(2010, 3, 8, 9, 0))}, At(2010, 3, 8, 17, 0)));
    StoreDay(Day(
        {Entry("Coding", kTaskWork, At(2010, 3, 9, 9, 0)), Entry("Review", kTaskWork, At(2010, 3, 9, 12, 0))},
        At(2010, 3, 9, 13, 0)));
    // A day after today in the store (the clock was set back once) is never read.
    StoreDay(Day({Entry("Future", kTaskWork, At(2010, 3, 11, 9, 0))}, At(2010, 3, 11, 10, 0)));
    // The store lags behind the log the program holds.
    WorkLog stale = Day({Entry("Stale", kTaskWork, At(2010, 3, 10, 8, 0))}, At(2010, 3, 10, 8, 30));
    SaveTodayLog(stale, false, false, false);
    const WorkLog today = Day({Entry("Coding", kTaskWork, At(2010, 3, 10, 9, 0)),
                               Entry("Review", kTaskWork, At(2010, 3, 10, 11, 0))},
                              At(2010, 3, 10, 12, 0));

    struct Case {
        const char* name;
        bool showsToday;
        Duration reviewToday;
    } const cases[] = {
        {"shown: up to the present minute", true, 4 * kHour + 20 * kMinute},
        {"not shown: as the log holds it", false, 1 * kHour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkLog held = today;
        const ReportDayLogSource running(held, c.showsToday);
        CountingSource counting(running);
        const WeekSummary week = SummarizeWeek(Now(), counting);
        EXPECT_EQ(counting.m_asked, (std::vector<std::string>{"2010.03.08", "2010.03.09", "2010.03.10"}));
        EXPECT_EQ(week.readDays, 3);
        ASSERT_EQ(week.tasks.size(), 2u);
        EXPECT_EQ(week.tasks[0].days, (WeekDurations{8 * kHour, 3 * kHour, 2 * kHour, 0, 0, 0, 0}));
        EXPECT_EQ(week.tasks[1].days, (WeekDurations{0, 1 * kHour, c.reviewToday, 0, 0, 0, 0}));
        EXPECT_EQ(week.dayTotals[3], 0);
        ExpectConsistent(week);
        // The report of the current week reads today from the same log in the same way.
        ExpectSameAsReport(week, GetReportPeriod(kWeekCurrent, 0), today, c.showsToday);
    }

    // A week after this one reads nothing at all.
    const StoreDayLogSource store;
    CountingSource counting(store);
    const WeekSummary next = SummarizeWeek(At(2010, 3, 15, 12, 0), counting);
    EXPECT_TRUE(counting.m_asked.empty());
    EXPECT_EQ(next.readDays, 0);
    EXPECT_TRUE(next.tasks.empty());
    EXPECT_EQ(next.weekTotal, 0);
    EXPECT_EQ(GetSortableDateText(next.days[0]), "2010.03.15");
}

TEST_F(WeekSummaryTest, TargetArithmeticAndTexts) {
    struct Case {
        const char* name;
        Duration work;
        int32_t hours;
        WeekTarget target;
        const char* english;
        const char* russian;
    } const cases[] = {
        {"no target", 10 * kHour, 0, {false, false, 0}, "", ""},
        {"negative target is none", 10 * kHour, -5, {false, false, 0}, "", ""},
        {"past the longest target", 10 * kHour, 169, {false, false, 0}, "", ""},
        {"nothing worked yet", 0, 40, {true, false, 40 * kHour}, "40 hr 0 min to go", "осталось 40 ч 0 мин"},
        {"below",
         35 * kHour + 30 * kMinute,
         40,
         {true, false, 4 * kHour + 30 * kMinute},
         "4 hr 30 min to go",
         "осталось 4 ч 30 мин"},
        {"exactly", 40 * kHour, 40, {true, true, 0}, "target reached", "цель достигнута"},
        {"above", 41 * kHour + 15 * kMinute, 40, {true, true, 0}, "target reached", "цель достигнута"},
        {"half a minute short is a minute to go",
         40 * kHour - 30,
         40,
         {true, false, 30},
         "0 hr 1 min to go",
         "осталось 0 ч 1 мин"},
        {"a second past a minute rounds up",
         35 * kHour + 29 * kMinute + 59,
         40,
         {true, false, 4 * kHour + 30 * kMinute + 1},
         "4 hr 31 min to go",
         "осталось 4 ч 31 мин"},
        {"the longest target",
         0,
         168,
         {true, false, 168 * kHour},
         "168 hr 0 min to go",
         "осталось 168 ч 0 мин"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WeekTarget target = GetWeekTarget(c.work, c.hours);
        EXPECT_EQ(target, c.target);
        {
            ScopedLanguage english(true);
            EXPECT_EQ(GetWeekTargetText(target), c.english);
        }
        ScopedLanguage russian(false);
        EXPECT_EQ(GetWeekTargetText(target), c.russian);
    }
}
