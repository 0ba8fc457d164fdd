/*
 * Checks which days a report week covers and how the week is described in texts. The tests set the
 * clock or use the fixture's time, ask for a period by choice, and compare dates as text, so the
 * time of day within a result does not matter. Weeks run from Monday to Sunday; the current and
 * the other week stop at today or at the picked day, while the two earlier ones are complete.
 * Weeks with a clock change are included because their days are not all 24 hours long.
 */
#include "support/ReportFixture.h"

#include <vector>

namespace {

struct PeriodCase {
    const char* name;
    TimeValue now;
    int choice;
    // Matters for kWeekOther; the cases with another choice pass 0.
    TimeValue picker;
    const char* firstDay;
    const char* lastDay;
    // Both ends count: 8 to 10 March is 3 days.
    size_t days;
};

// The calendar dates of the days, which must follow each other without a gap or a repeat.
std::vector<std::string> Dates(const std::vector<TimeValue>& days) {
    std::vector<std::string> dates;
    for (const TimeValue day : days) {
        dates.push_back(GetSortableDateText(day));
    }
    return dates;
}

} // namespace

using ReportWeekTest = ReportFixture;

TEST_F(ReportWeekTest, PeriodsAndDaysOfEveryChoice) {
    // Steps of a fixed 24 hours would fail the clock-change cases. Going back 24 hours from Monday
    // 29 March 00:30 lands on Saturday 23:30 and skips the 23-hour Sunday; from Sunday 31 October
    // 23:30 it lands on the same Sunday at 00:30.
    const PeriodCase cases[] = {
        {"WednesdayCurrent", At(2010, 3, 10, 14, 35), kWeekCurrent, 0, "2010.03.08", "2010.03.10", 3},
        {"MondayCurrentIsOneDay", At(2010, 3, 8, 9, 0), kWeekCurrent, 0, "2010.03.08", "2010.03.08", 1},
        {"SundayCurrentIsSevenDays", At(2010, 3, 14, 20, 0), kWeekCurrent, 0, "2010.03.08", "2010.03.14", 7},
        {"MondayPrevious", At(2010, 3, 8, 9, 0), kWeekPrevious, 0, "2010.03.01", "2010.03.07", 7},
        {"SundayPrevious", At(2010, 3, 14, 23, 59), kWeekPrevious, 0, "2010.03.01", "2010.03.07", 7},
        {"BeforePreviousAcrossMonths", At(2010, 3, 10, 14, 35), kWeekBeforePrevious, 0, "2010.02.22",
         "2010.02.28", 7},
        {"OtherMondayIsOneDay", At(2010, 3, 10, 14, 35), kWeekOther, At(2010, 3, 1, 10, 0), "2010.03.01",
         "2010.03.01", 1},
        {"OtherSundayIsSevenDays", At(2010, 3, 10, 14, 35), kWeekOther, At(2010, 3, 7, 10, 0), "2010.03.01",
         "2010.03.07", 7},
        // Summer time began on Sunday 28 March 2010: one day of 23 hours.
        {"SpringWeekCurrent", At(2010, 3, 28, 10, 0), kWeekCurrent, 0, "2010.03.22", "2010.03.28", 7},
        {"SpringWeekPreviousJustAfterMidnight", At(2010, 3, 29, 0, 30), kWeekPrevious, 0, "2010.03.22",
         "2010.03.28", 7},
        // Winter time began on Sunday 31 October 2010: one day of 25 hours.
        {"AutumnWeekCurrentLateOnSunday", At(2010, 10, 31, 23, 30), kWeekCurrent, 0, "2010.10.25",
         "2010.10.31", 7},
        {"AutumnWeekOtherLateOnSunday", At(2010, 11, 3, 9, 0), kWeekOther, At(2010, 10, 31, 23, 30),
         "2010.10.25", "2010.10.31", 7},
        {"AutumnWeekPrevious", At(2010, 11, 1, 0, 30), kWeekPrevious, 0, "2010.10.25", "2010.10.31", 7},
    };
    for (const PeriodCase& c : cases) {
        // The clock must be set first, since the choices are relative to the present day.
        m_clock.Set(c.now);
        const ReportPeriod period = GetReportPeriod(c.choice, c.picker);
        EXPECT_EQ(GetSortableDateText(period.start), c.firstDay) << c.name;
        EXPECT_EQ(GetSortableDateText(period.end), c.lastDay) << c.name;
        const std::vector<std::string> dates = Dates(GetReportDays(period));
        EXPECT_EQ(dates.size(), c.days) << c.name;
        // front() and back() are undefined on an empty list; the size check above has already
        // reported the failure, and the other cases still run.
        if (dates.empty()) {
            continue;
        }
        EXPECT_EQ(dates.front(), c.firstDay) << c.name;
        EXPECT_EQ(dates.back(), c.lastDay) << c.name;
        // Strictly increasing between the right ends and of the right count: no day lost or repeated.
        for (size_t i = 1; i < dates.size(); ++i) {
            // Comparing strings works as comparing dates because the year comes first and month
            // and day are padded to two digits.
            EXPECT_LT(dates[i - 1], dates[i]) << c.name << " day " << i;
        }
    }
}

// A shown Monday puts the picker on the Sunday before it, and any other shown day in the table is
// kept. When that Monday is also today, the choice becomes the previous week; with 1 March shown
// on Wednesday the 10th it stays the current one.
TEST_F(ReportWeekTest, InitialChoiceAndPickerFollowTheShownDay) {
    struct InitialCase {
        const char* name;
        TimeValue now;
        TimeValue shown;
        int choice;
        const char* pickerDate;
    };
    const InitialCase cases[] = {
        {"WednesdayToday", At(2010, 3, 10, 14, 35), At(2010, 3, 10, 14, 35), kWeekCurrent, "2010.03.10"},
        {"MondayTodayOpensTheWeekJustEnded", At(2010, 3, 8, 9, 0), At(2010, 3, 8, 9, 0), kWeekPrevious,
         "2010.03.07"},
        {"AnEarlierMondayShown", At(2010, 3, 10, 14, 35), At(2010, 3, 1, 14, 35), kWeekCurrent, "2010.02.28"},
        {"YesterdayShown", At(2010, 3, 10, 14, 35), At(2010, 3, 9, 14, 35), kWeekCurrent, "2010.03.09"},
        {"MondayAfterSpringChange", At(2010, 3, 29, 0, 30), At(2010, 3, 29, 0, 30), kWeekPrevious,
         "2010.03.28"},
    };
    for (const InitialCase& c : cases) {
        m_clock.Set(c.now);
        // In the spring case the day before Monday 29 March 00:30 must be the 28th, although 24
        // hours earlier is still the 27th.
        const InitialReportWeek initial = GetInitialReportWeek(c.shown);
        EXPECT_EQ(initial.choice, c.choice) << c.name;
        EXPECT_EQ(GetSortableDateText(initial.pickerDate), c.pickerDate) << c.name;
    }
}

TEST_F(ReportWeekTest, WeekTextsLabelAndCaption) {
    // Now is Friday 12 March 2010.
    const auto texts = GetWeekTexts(At(2010, 3, 3, 10, 0));
    EXPECT_EQ(texts[0], "Current (from 08.03.2010 to 12.03.2010)");
    EXPECT_EQ(texts[1], "Previous (from 01.03.2010 to 07.03.2010)");
    EXPECT_EQ(texts[2], "The week before previous (from 22.02.2010 to 28.02.2010)");
    EXPECT_EQ(texts[3], "Other (from 01.03.2010 to 03.03.2010)");

    const ReportPeriod current = GetReportPeriod(kWeekCurrent, 0);
    EXPECT_EQ(GetPeriodLabel(current), "Report from 08.03.2010 (Monday) to 12.03.2010 (Friday)");
    // The caption for the current week names the weekday and no dates of the period; for another
    // week it drops the weekday and gives both dates.
    EXPECT_EQ(GetReportCaption(current), "Today is 12.03.2010 (Fri), report for current week");
    const ReportPeriod previous = GetReportPeriod(kWeekPrevious, 0);
    EXPECT_EQ(GetReportCaption(previous), "Today is 12.03.2010, report from 01.03.2010 to 07.03.2010");
}

TEST_F(ReportWeekTest, RussianWeekTextsKeepTheirTwoSpaces) {
    // Has to come before the texts are asked for, as they are built in the language set at that
    // moment.
    ScopedLanguage russian(false);
    const auto texts = GetWeekTexts(Now());
    EXPECT_EQ(texts[0], "Текущая (с 08.03.2010 по 12.03.2010)");
    // Two spaces stand before this bracket but one in the text above, so the spacing belongs to
    // the single text and must not be evened out.
    EXPECT_EQ(texts[1], "Предыдущая  (с 01.03.2010 по 07.03.2010)");
    EXPECT_EQ(GetPeriodLabel(GetReportPeriod(kWeekCurrent, 0)),
              "Отчет с 08.03.2010 (Понедельник) по 12.03.2010 (Пятница)");
}
