// The week overview's rules: moving between weeks across a year end and both
// clock changes, the table's texts in both languages, the copy with awkward
// titles, the target line, and when the week is summed again.
#include "presenter/WeekOverviewRules.h"
#include "support/ReportFixture.h"

#include <functional>

namespace {

// Durations count whole seconds, so 58 * kMinute below stands for 3480.
constexpr Duration kHour = 3600;
constexpr Duration kMinute = 60;

} // namespace

// Each test puts past days in the store and the current day in m_today, moves the fixture's clock
// where it needs another time, and then calls Open.
class WeekOverviewRulesTest : public ReportFixture {
protected:
    // The days as the running program reads them: the store, and today from m_today.
    std::unique_ptr<WeekOverviewRules> Open(int32_t targetHours = 40, bool showsToday = true) {
        // showsToday decides how today's log is counted. With true the last entry runs on to the
        // clock's present minute, with false it stops at the end written in the log.
        return std::make_unique<WeekOverviewRules>(std::make_shared<ReportDayLogSource>(m_today, showsToday),
                                                   targetHours);
    }

    // Today's log, kept apart from the days written with StoreDay. Tests that need time today fill
    // it before Open; in the others it stays empty.
    WorkLog m_today;
};

TEST_F(WeekOverviewRulesTest, MovesBetweenWeeksAcrossTheYearEndAndClockChanges) {
    using Move = std::function<void(WeekOverviewRules&)>;
    const Move previous = [](WeekOverviewRules& r) { r.ShowPreviousWeek(); };
    const Move next = [](WeekOverviewRules& r) { r.ShowNextWeek(); };
    const Move thisWeek = [](WeekOverviewRules& r) { r.ShowThisWeek(); };
    // The date is captured by value because the returned Move runs long after this call has ended.
    // A reference to the parameter would dangle by then.
    const auto weekOf = [](TimeValue date) {
        return Move([date](WeekOverviewRules& r) { r.ShowWeekOf(date); });
    };
    // The moves run in order on newly opened rules, and the remaining fields describe the week
    // they end on.
    struct Case {
        const char* name;
        TimeValue now;
        std::vector<Move> moves;
        const char* monday;
        const char* sunday;
        bool showsToday;
        bool canShowNext;
    };
    // The times near midnight catch steps made of 7 * 24 hours. From Monday 29 March 00:30, such a
    // step back over the 23-hour Sunday lands on Sunday 21 March 23:30, and so in the week of the
    // 15th instead of the 22nd.
    const Case cases[] = {
        {"opens on this week", At(2010, 3, 12, 11, 0), {}, "2010.03.08", "2010.03.14", true, false},
        {"opens late on Sunday", At(2010, 3, 14, 23, 59), {}, "2010.03.08", "2010.03.14", true, false},
        {"back over the year end", At(2011, 1, 5, 9, 0), {previous}, "2010.12.27", "2011.01.02", false, true},
        {"twice back over the year end",
         At(2011, 1, 5, 9, 0),
         {previous, previous},
         "2010.12.20",
         "2010.12.26",
         false,
         true},
        {"forward over the year end",
         At(2011, 1, 5, 9, 0),
         {previous, previous, next},
         "2010.12.27",
         "2011.01.02",
         false,
         true},
        {"never past this week", At(2011, 1, 5, 9, 0), {next, next}, "2011.01.03", "2011.01.09", true, false},
        {"back and forth over the spring change",
         At(2010, 4, 1, 0, 30),
         {previous, previous, next},
         "2010.03.22",
         "2010.03.28",
         false,
         true},
        {"just after midnight behind the spring change",
         At(2010, 3, 29, 0, 30),
         {previous},
         "2010.03.22",
         "2010.03.28",
         false,
         true},
        {"late on the Sunday of 25 hours",
         At(2010, 10, 31, 23, 30),
         {},
         "2010.10.25",
         "2010.10.31",
         true,
         false},
        {"over the autumn change and back",
         At(2010, 11, 1, 0, 30),
         {previous, next},
         "2010.11.01",
         "2010.11.07",
         true,
         false},
        {"week of a date in the autumn week",
         At(2011, 1, 5, 9, 0),
         {weekOf(At(2010, 10, 31, 23, 30))},
         "2010.10.25",
         "2010.10.31",
         false,
         true},
        {"week of a date spanning the year end",
         At(2011, 1, 5, 9, 0),
         {weekOf(At(2010, 1, 1, 12, 0))},
         "2009.12.28",
         "2010.01.03",
         false,
         true},
        {"week of a later date is this week",
         At(2010, 3, 12, 11, 0),
         {previous, weekOf(At(2010, 3, 20, 12, 0))},
         "2010.03.08",
         "2010.03.14",
         true,
         false},
        {"this week again",
         At(2010, 3, 12, 11, 0),
         {previous, previous, thisWeek},
         "2010.03.08",
         "2010.03.14",
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.Set(c.now);
        // The clock must be set first, since the rules open on the week of the present time. A new
        // object for each case keeps earlier moves from leaking in.
        const auto rules = Open();
        for (const Move& move : c.moves) {
            move(*rules);
        }
        EXPECT_EQ(GetSortableDateText(rules->Monday()), c.monday);
        EXPECT_EQ(GetSortableDateText(rules->Sunday()), c.sunday);
        CalendarFields monday;
        GetLocalFields(rules->Monday(), monday);
        // Weekday 2 is Monday in these fields.
        EXPECT_EQ(monday.weekday, 2);
        // Noon leaves room on both sides: an hour gained or lost at a clock change gives 11:00 or
        // 13:00, still on the same date.
        EXPECT_EQ(monday.hour, 12) << "noon, which every day has";
        // A move that changed the dates but kept the old sum would fail here.
        EXPECT_EQ(GetSortableDateText(rules->Summary().days[0]), c.monday) << "the sum follows the move";
        EXPECT_EQ(rules->ShowsToday(), c.showsToday);
        // The two flags are opposites in every row: the next week can be shown exactly when the
        // shown week is an earlier one than today's.
        EXPECT_EQ(rules->CanShowNextWeek(), c.canShowNext);
    }

    m_clock.Set(At(2010, 3, 12, 11, 0));
    const auto rules = Open();
    // The result tells whether the week of the date is the one now shown. Sunday the 14th is still
    // to come on Friday the 12th, but it lies in this week.
    EXPECT_TRUE(rules->ShowWeekOf(At(2010, 3, 14, 23, 0))) << "a later day of this week is this week";
    // Midnight on the 15th already belongs to the next week, so the call returns false and this
    // week stays on show.
    EXPECT_FALSE(rules->ShowWeekOf(At(2010, 3, 15, 0, 0)));
    EXPECT_EQ(GetSortableDateText(rules->Monday()), "2010.03.08");
}

// The clock is not set here, so the figures rest on the fixture's own starting time, Friday 12
// March 2010, 11:00. Changing that default would change today's cells and the totals.
TEST_F(WeekOverviewRulesTest, TableShowsTheProgramsDurationTextsAndNothingForDaysToCome) {
    // Friday 11:00 of the week of 8 March.
    StoreDay(Day({Entry("Coding", kTaskWork, At(2010, 3, 8, 9, 0)),
                  Entry("Dinner", kTaskNonWork, At(2010, 3, 8, 13, 0)),
                  Entry("Review", kTaskWork, At(2010, 3, 8, 13, 30)),
                  Entry("Overtime", kTaskOverhead, At(2010, 3, 8, 17, 0))},
                 At(2010, 3, 8, 17, 45)));
    StoreDay(Day({Entry("Review", kTaskWork, At(2010, 3, 10, 9, 0))}, At(2010, 3, 10, 9, 5)));
    // The log ends at 10:00 but the clock says 11:00, so Coding must show 02 : 00 for today, not
    // 01 : 00.
    m_today = Day({Entry("Coding", kTaskWork, At(2010, 3, 12, 9, 0))}, At(2010, 3, 12, 10, 0));
    const auto rules = Open();
    const WeekOverviewTable table = rules->Table();

    using Days = std::array<std::string, kWeekDays>;
    // Nine cells: the title column, seven days and the total.
    EXPECT_EQ(table.header, (std::array<std::string, kWeekDays + 2>{"Task", "Mon", "Tue", "Wed", "Thu", "Fri",
                                                                    "Sat", "Sun", "Total"}));
    EXPECT_EQ(table.dates.front(), "08.03.2010");
    EXPECT_EQ(table.dates.back(), "14.03.2010");
    // Counted from Monday as 0 among the day cells. Friday is 4 here, although its place in the
    // header is 5.
    EXPECT_EQ(table.todayColumn, 4);
    // Only work gets rows of its own. Dinner and Overtime appear just in the sums by kind.
    ASSERT_EQ(table.tasks.size(), 2u);
    // Today up to the present minute, 11:00, as the main window counts it.
    EXPECT_EQ(table.tasks[0],
              (WeekOverviewRow{"Coding", Days{"04 : 00", "", "", "", "02 : 00", "", ""}, "06 : 00"}));
    // A task's cell without time is blank even on a past day, as on Tuesday here.
    EXPECT_EQ(table.tasks[1],
              (WeekOverviewRow{"Review", Days{"03 : 30", "", "00 : 05", "", "", "", ""}, "03 : 35"}));
    // The kind rows tell past from future: Tuesday and Thursday show 00 : 00, while Saturday and
    // Sunday are blank. The total is 7:30 + 0:05 + 2:00 = 9:35.
    EXPECT_EQ(table.kinds[0],
              (WeekOverviewRow{"Work", Days{"07 : 30", "00 : 00", "00 : 05", "00 : 00", "02 : 00", "", ""},
                               "09 : 35"}));
    EXPECT_EQ(
        table.kinds[1],
        (WeekOverviewRow{"Non-work", Days{"00 : 30", "00 : 00", "00 : 00", "00 : 00", "00 : 00", "", ""},
                         "00 : 30"}));
    EXPECT_EQ(
        table.kinds[2],
        (WeekOverviewRow{"Overhead", Days{"00 : 45", "00 : 00", "00 : 00", "00 : 00", "00 : 00", "", ""},
                         "00 : 45"}));
    // Each cell adds up the three kinds: Monday is 7:30 + 0:30 + 0:45 = 8:45, and the week is 9:35
    // + 0:30 + 0:45 = 10:50.
    EXPECT_EQ(
        table.dayTotals,
        (WeekOverviewRow{"Day total", Days{"08 : 45", "00 : 00", "00 : 05", "00 : 00", "02 : 00", "", ""},
                         "10 : 50"}));
    EXPECT_EQ(rules->Caption(), "Week Overview");
    EXPECT_EQ(rules->Heading(), "This week, from 08.03.2010 to 14.03.2010");
    // Only work counts towards the target, so 40:00 - 9:35 leaves 30:25, although 10:50 was logged
    // in all.
    EXPECT_EQ(rules->TargetLine(), "Work: 9 hr 35 min of 40 hr, 30 hr 25 min to go");

    // The same rules object answers in Russian from here to the end of the test, so its texts must
    // follow the language at the time of the call, not at opening.
    ScopedLanguage russian(false);
    const WeekOverviewTable ru = rules->Table();
    EXPECT_EQ(ru.header, (std::array<std::string, kWeekDays + 2>{"Задача", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб",
                                                                 "Вс", "Итого"}));
    EXPECT_EQ(ru.kinds[2].title, "Накладные");
    EXPECT_EQ(ru.dayTotals.title, "Итого за день");
    EXPECT_EQ(rules->Caption(), "Обзор недели");
    EXPECT_EQ(rules->Heading(), "Текущая неделя, с 08.03.2010 по 14.03.2010");
    EXPECT_EQ(rules->TargetLine(), "Рабочие: 9 ч 35 мин из 40 ч, осталось 30 ч 25 мин");
    rules->ShowPreviousWeek();
    EXPECT_EQ(rules->Heading(), "Неделя с 01.03.2010 по 07.03.2010");
    // With today outside the shown week there is no column to mark, which -1 stands for.
    EXPECT_EQ(rules->Table().todayColumn, -1);
}

TEST_F(WeekOverviewRulesTest, CopyIsOneRowOfCellsPerTaskWhateverTheTitleHolds) {
    m_clock.Set(At(2010, 3, 9, 18, 0));
    // These titles hold the characters that separate cells and rows in the copy: a tab, a CR LF
    // pair, a lone CR and a lone LF. Quotes and a formula sign are added to show that they pass
    // unchanged.
    StoreDay(Day({Entry("Tab\there", kTaskWork, At(2010, 3, 8, 9, 0)),
                  Entry("Two\r\nlines", kTaskWork, At(2010, 3, 8, 10, 0)),
                  Entry("Lone\rreturn and\nfeed", kTaskWork, At(2010, 3, 8, 11, 0)),
                  Entry("Say \"hi\"; =1+1", kTaskWork, At(2010, 3, 8, 11, 30))},
                 At(2010, 3, 8, 12, 0)));
    m_today = Day({Entry("Tab\there", kTaskWork, At(2010, 3, 9, 9, 0))}, At(2010, 3, 9, 9, 15));
    // With false, today's entry ends at its logged 9:15 and gives 00 : 15. Counted up to the
    // clock's 18:00 it would be nine hours.
    const auto rules = Open(40, false);
    // Each tab or line break becomes one space, and a CR LF pair also becomes just one. Days to
    // come are empty cells but keep their tabs, so every row has eight tabs and the totals stay in
    // the last column.
    EXPECT_EQ(rules->CopyText(), "Task\tMon\tTue\tWed\tThu\tFri\tSat\tSun\tTotal\n"
                                 "Tab here\t01 : 00\t00 : 15\t\t\t\t\t\t01 : 15\n"
                                 "Two lines\t01 : 00\t\t\t\t\t\t\t01 : 00\n"
                                 "Lone return and feed\t00 : 30\t\t\t\t\t\t\t00 : 30\n"
                                 "Say \"hi\"; =1+1\t00 : 30\t\t\t\t\t\t\t00 : 30\n"
                                 "Work\t03 : 00\t00 : 15\t\t\t\t\t\t03 : 15\n"
                                 "Non-work\t00 : 00\t00 : 00\t\t\t\t\t\t00 : 00\n"
                                 "Overhead\t00 : 00\t00 : 00\t\t\t\t\t\t00 : 00\n"
                                 "Day total\t03 : 00\t00 : 15\t\t\t\t\t\t03 : 15\n");
    // The table itself keeps the titles as they are.
    EXPECT_EQ(rules->Table().tasks[1].title, "Two\r\nlines");

    // An empty week still copies its header, kinds and totals.
    rules->ShowPreviousWeek();
    ScopedLanguage russian(false);
    // The week of 1 March is wholly past and has no entries, so no task rows appear and every cell
    // of the other rows is 00 : 00, none blank.
    EXPECT_EQ(rules->CopyText(),
              "Задача\tПн\tВт\tСр\tЧт\tПт\tСб\tВс\tИтого\n"
              "Рабочие\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\n"
              "Нерабочие\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\n"
              "Накладные\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\n"
              "Итого за день\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : 00\t00 : "
              "00\n");
}

TEST_F(WeekOverviewRulesTest, TargetLineFollowsTheOption) {
    m_clock.Set(At(2010, 3, 15, 9, 0));
    // Five days of 9:00 to 16:06 are 5 * 7 hr 6 min = 35 hr 30 min of work.
    for (int day = 8; day <= 12; ++day) {
        StoreDay(Day({Entry("Coding", kTaskWork, At(2010, 3, day, 9, 0))}, At(2010, 3, day, 16, 6)));
    }
    struct Case {
        const char* name;
        int32_t hours;
        bool shown, reached;
        const char* line;
    } const cases[] = {
        {"below", 40, true, false, "Work: 35 hr 30 min of 40 hr, 4 hr 30 min to go"},
        {"exactly", 35, true, true, "Work: 35 hr 30 min of 35 hr, target reached"},
        {"no target", 0, false, false, ""},
    };
    const auto rules = Open();
    rules->ShowPreviousWeek();
    // One object serves all the rows, so a new target must take effect without reopening or
    // moving. Work past the target gives no remainder, and 0 hours hides the line and leaves its
    // text empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules->SetTargetHours(c.hours);
        EXPECT_EQ(rules->Target().shown, c.shown);
        EXPECT_EQ(rules->Target().reached, c.reached);
        EXPECT_EQ(rules->TargetLine(), c.line);
    }
}

TEST_F(WeekOverviewRulesTest, SumsAgainWhileTodayIsShownAndWhenAShownDayChanges) {
    m_clock.Set(At(2010, 3, 14, 23, 58));
    StoreDay(Day({Entry("Review", kTaskWork, At(2010, 3, 8, 9, 0))}, At(2010, 3, 8, 10, 0)));
    m_today = Day({Entry("Coding", kTaskWork, At(2010, 3, 14, 23, 0))}, At(2010, 3, 14, 23, 30));
    const auto rules = Open();
    // Index 6 is Sunday. Its entry began at 23:00 and the clock says 23:58, so the 23:30 in the
    // log does not limit it.
    EXPECT_EQ(rules->Summary().dayKinds[6].work, 58 * kMinute) << "today up to the present minute";
    EXPECT_TRUE(rules->ShowsDay(Now()));

    m_clock.Advance(60);
    EXPECT_TRUE(rules->OnMinute());
    EXPECT_EQ(rules->Summary().dayKinds[6].work, 59 * kMinute);

    // A change to a shown past day is summed; one to a day of another week is not.
    StoreDay(Day({Entry("Review", kTaskWork, At(2010, 3, 8, 9, 0))}, At(2010, 3, 8, 11, 0)));
    // The 7th is the Sunday before the shown week. The store already holds two hours for Monday,
    // but the summary keeps its earlier one hour until a change to a shown day is reported.
    EXPECT_FALSE(rules->OnDayLogChanged(At(2010, 3, 7, 12, 0)));
    EXPECT_EQ(rules->Summary().dayKinds[0].work, 1 * kHour);
    // Midnight at the start of Monday, the earliest moment of the shown week, already counts as a
    // shown day.
    EXPECT_TRUE(rules->OnDayLogChanged(At(2010, 3, 8, 0, 0)));
    EXPECT_EQ(rules->Summary().dayKinds[0].work, 2 * kHour);

    // Midnight takes today out of the week: one more sum reads Sunday as the store closed it, then no more.
    m_clock.Set(At(2010, 3, 15, 0, 0) + 30);
    StoreDay(Day({Entry("Coding", kTaskWork, At(2010, 3, 14, 23, 0))}, At(2010, 3, 14, 23, 59)));
    m_today.clear();
    EXPECT_FALSE(rules->ShowsToday());
    // ShowsToday is already false, yet this call must still sum once, or Sunday would keep the
    // figure from its last minute before midnight.
    EXPECT_TRUE(rules->OnMinute());
    EXPECT_EQ(rules->Summary().dayKinds[6].work, 59 * kMinute);
    m_clock.Advance(60);
    EXPECT_FALSE(rules->OnMinute());
    // The week on show stays that of 8 March when a new one begins, so the present day, the 15th,
    // is no longer in it.
    EXPECT_FALSE(rules->ShowsDay(Now()));

    // A past week never needs the minute.
    rules->ShowPreviousWeek();
    EXPECT_FALSE(rules->OnMinute());
    EXPECT_FALSE(rules->OnDayLogChanged(Now()));
}
