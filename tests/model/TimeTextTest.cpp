// Time values and their texts; the test main runs in Europe/Berlin, where 2010
// turned to summer time on 28 March (02:00 -> 03:00) and back on 31 October.
#include "model/MessageIds.h"
#include "model/ModelTestSupport.h"

namespace {

// One moment with the texts expected for it: the time without and with spaces round the colon, the
// date day first, and the date year first.
struct TimeTextCase {
    const char* name;
    TimeValue time;
    const char* compact;
    const char* spaced;
    const char* date;
    const char* sortable;
};

} // namespace

TEST(TimeText, PartsArePaddedToTwoDigitsExceptTheYear) {
    // At takes local calendar fields with months counted from 1, so At(2010, 3, 12) prints as
    // 12.03.2010.
    const TimeTextCase cases[] = {
        {"morning", At(2010, 3, 12, 9, 5), "09:05", "09 : 05", "12.03.2010", "2010.03.12"},
        {"two digits unchanged", At(2010, 3, 12, 10, 30), "10:30", "10 : 30", "12.03.2010", "2010.03.12"},
        {"midnight", At(2010, 3, 12, 0, 0), "00:00", "00 : 00", "12.03.2010", "2010.03.12"},
        {"january", At(2011, 1, 2, 23, 59), "23:59", "23 : 59", "02.01.2011", "2011.01.02"},
        {"december", At(2009, 12, 31, 12, 0), "12:00", "12 : 00", "31.12.2009", "2009.12.31"},
        {"small year", At(1970, 1, 5, 1, 1), "01:01", "01 : 01", "05.01.1970", "1970.01.05"},
    };
    for (const TimeTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetTimeText(c.time, true), c.compact);
        EXPECT_EQ(GetTimeText(c.time, false), c.spaced);
        EXPECT_EQ(GetDateText(c.time), c.date);
        // With the year first and padded parts, comparing these texts as strings orders them by
        // date: "2009.12.31" comes before "2010.03.12".
        EXPECT_EQ(GetSortableDateText(c.time), c.sortable);
        EXPECT_EQ(GetCalendarDateText(c.time), c.date);
    }
}

TEST(TimeText, WeekdayNamesFollowTheActiveLanguage) {
    const TimeValue friday = At(2010, 3, 12, 9, 5);
    const TimeValue sunday = At(2010, 3, 14, 9, 5);
    {
        ScopedLanguage english(true);
        EXPECT_EQ(GetWeekdayName(friday, true), "Friday");
        EXPECT_EQ(GetWeekdayName(friday, false), "Fri");
        EXPECT_EQ(GetWeekdayName(sunday, true), "Sunday");
        // A plain int selects the weekday number, not a moment: 1 is Sunday, 2 Monday and 7
        // Saturday. Read as a time, 2 would be a Thursday in 1970.
        EXPECT_EQ(GetWeekdayName(2, true), "Monday");
        EXPECT_EQ(GetWeekdayName(7, false), "Sat");
        // Numbers outside 1 to 7 give an empty text.
        EXPECT_EQ(GetWeekdayName(0, true), "");
        EXPECT_EQ(GetWeekdayName(8, true), "");
        // The two combined forms differ in order and punctuation, and in both the flag chooses
        // between the full and the short name.
        EXPECT_EQ(GetWeekdayDateText(friday, true), "Friday, 12.03.2010");
        EXPECT_EQ(GetDateWeekdayText(friday, false), "12.03.2010 (Fri)");
    }
    {
        ScopedLanguage russian(false);
        EXPECT_EQ(GetWeekdayName(friday, true), "Пятница");
        EXPECT_EQ(GetWeekdayName(friday, false), "Пт");
        EXPECT_EQ(GetWeekdayName(sunday, true), "Воскресенье");
        EXPECT_EQ(GetWeekdayName(sunday, false), "Вс");
        EXPECT_EQ(GetWeekdayName(2, true), "Понедельник");
        EXPECT_EQ(GetWeekdayDateText(friday, false), "Пт, 12.03.2010");
        EXPECT_EQ(GetDateWeekdayText(friday, true), "12.03.2010 (Пятница)");
    }
}

TEST(TimeText, StartTextShowsTheDateOnlyForOtherDays) {
    ScopedFakeClock clock(At(2010, 3, 12, 18, 0));
    EXPECT_EQ(GetStartText(At(2010, 3, 12, 9, 5)), "09 : 05");
    EXPECT_EQ(GetStartText(At(2010, 3, 12, 0, 0)), "00 : 00");
    EXPECT_EQ(GetStartText(At(2010, 3, 11, 23, 59)), "11.03.2010, 23 : 59");
    // A later day gets its date just as an earlier one does; only the clock's own date is left
    // out.
    EXPECT_EQ(GetStartText(At(2010, 3, 13, 9, 5)), "13.03.2010, 09 : 05");
}

TEST(TimeText, RelativeDayTextNamesTodayAndTheTwoDaysBefore) {
    // Half past midnight separates calendar days from elapsed time: 23:50 the evening before is 40
    // minutes ago and already counts as yesterday.
    ScopedFakeClock clock(At(2010, 3, 12, 0, 30));
    {
        ScopedLanguage english(true);
        EXPECT_EQ(GetRelativeDayText(At(2010, 3, 12, 0, 0)), "today");
        EXPECT_EQ(GetRelativeDayText(At(2010, 3, 11, 23, 50)), "yesterday (11.03.2010)");
        EXPECT_EQ(GetRelativeDayText(At(2010, 3, 10, 0, 0)), "the day before yesterday (10.03.2010)");
        // One minute before the start of 10 March the words run out and the bare date remains.
        EXPECT_EQ(GetRelativeDayText(At(2010, 3, 9, 23, 59)), "09.03.2010");
        // Days ahead have no word of their own, so tomorrow is shown as a date too.
        EXPECT_EQ(GetRelativeDayText(At(2010, 3, 13, 8, 0)), "13.03.2010");
    }
    ScopedLanguage russian(false);
    EXPECT_EQ(GetRelativeDayText(At(2010, 3, 12, 0, 0)), "сегодня");
    EXPECT_EQ(GetRelativeDayText(At(2010, 3, 11, 23, 50)), "вчера (11.03.2010)");
    EXPECT_EQ(GetRelativeDayText(At(2010, 3, 10, 12, 0)), "позавчера (10.03.2010)");
}

TEST(TimeText, RelativeDayTextStepsWholeDaysAcrossSummerTime) {
    // Monday 29 March 00:30 CEST minus 86400 s is Sunday 00:30 - still "yesterday".
    ScopedFakeClock clock(At(2010, 3, 29, 0, 30));
    ScopedLanguage english(true);
    EXPECT_EQ(GetRelativeDayText(At(2010, 3, 28, 1, 0)), "yesterday (28.03.2010)");
    // 27 March 23:00 lies only 24.5 hours before the clock, since the Sunday between has 23 hours,
    // but it is two dates back and takes the older name.
    EXPECT_EQ(GetRelativeDayText(At(2010, 3, 27, 23, 0)), "the day before yesterday (27.03.2010)");
}

TEST(TimeText, CutToMinuteDropsTheSeconds) {
    EXPECT_EQ(CutToMinute(At(2010, 3, 12, 9, 5, 59)), At(2010, 3, 12, 9, 5));
    EXPECT_EQ(CutToMinute(At(2010, 3, 12, 9, 5, 0)), At(2010, 3, 12, 9, 5));
    // One second after the spring jump the cut must stay at 03:00 and not fall back across the
    // missing hour.
    EXPECT_EQ(CutToMinute(At(2010, 3, 28, 3, 0, 1)), At(2010, 3, 28, 3, 0));
}

TEST(TimeText, CutToMinuteKeepsBothPassesOfTheRepeatedAutumnHour) {
    // 31 Oct 2010: 02:30:45 local occurs at 00:30:45 UTC (CEST) and at 01:30:45 UTC (CET).
    const TimeValue firstPass = 1288485045; // 2010-10-31 00:30:45 UTC
    const TimeValue secondPass = firstPass + 3600;
    // Both moments print the same text, so nothing made from the clock face can tell them apart;
    // only the time value can.
    EXPECT_EQ(GetTimeText(firstPass, true), "02:30");
    EXPECT_EQ(GetTimeText(secondPass, true), "02:30");
    // The cut must remove 45 seconds from each pass. Rebuilding the moment from year, month, day,
    // hour and minute would have to pick one pass and would move the other by an hour.
    EXPECT_EQ(CutToMinute(firstPass), firstPass - 45);
    EXPECT_EQ(CutToMinute(secondPass), secondPass - 45);
}

TEST(TimeText, SameDayComparesLocalCalendarDates) {
    EXPECT_TRUE(IsSameDay(At(2010, 3, 12, 0, 0), At(2010, 3, 12, 23, 59, 59)));
    // One second apart but across midnight is a different day, while nearly 24 hours within one
    // date is the same day.
    EXPECT_FALSE(IsSameDay(At(2010, 3, 12, 23, 59, 59), At(2010, 3, 13, 0, 0)));
    // The year is compared as well: equal month and day are not enough.
    EXPECT_FALSE(IsSameDay(At(2010, 3, 12, 9, 0), At(2011, 3, 12, 9, 0)));
    // On this 25-hour day 23:30 is 24.5 hours after midnight. Subtracting the 23.5 hours on the
    // clock would end at 01:00, so midnight has to be found through the calendar.
    EXPECT_EQ(GetLocalMidnight(At(2010, 10, 31, 23, 30)), At(2010, 10, 31, 0, 0));
}

TEST(TimeText, DayStepsAcrossDaylightSavingShiftTheTimeOfDay) {
    // A day step is 86400 s, so the clock time moves by the size of the change.
    const TimeValue beforeSpring = At(2010, 3, 27, 12, 0);
    const TimeValue afterSpring = beforeSpring + 86400;
    // Starting from noon leaves enough room that a shift of one hour either way cannot push the
    // step onto another date.
    EXPECT_TRUE(IsSameDay(afterSpring, At(2010, 3, 28, 0, 0)));
    EXPECT_EQ(GetTimeText(afterSpring, false), "13 : 00");
    const TimeValue beforeAutumn = At(2010, 10, 30, 12, 0);
    const TimeValue afterAutumn = beforeAutumn + 86400;
    EXPECT_TRUE(IsSameDay(afterAutumn, At(2010, 10, 31, 0, 0)));
    EXPECT_EQ(GetTimeText(afterAutumn, false), "11 : 00");
    ScopedLanguage russian(false);
    EXPECT_EQ(GetWeekdayName(afterAutumn, true), "Воскресенье");
}

TEST(TimeText, DaysBetweenCountsWhole86400SecondSteps) {
    struct Case {
        const char* name;
        TimeValue a;
        TimeValue b;
        long long days;
    } const cases[] = {
        {"same moment", At(2010, 3, 8, 14, 35), At(2010, 3, 8, 14, 35), 0},
        {"monday to wednesday", At(2010, 3, 8, 14, 35), At(2010, 3, 10, 14, 35), 2},
        {"one minute short", At(2010, 3, 8, 14, 35), At(2010, 3, 10, 14, 34), 1},
        {"reversed", At(2010, 3, 10, 14, 35), At(2010, 3, 8, 14, 35), 2},
        {"over the short spring day", At(2010, 3, 27, 12, 0), At(2010, 3, 29, 12, 0), 1},
        {"over the long autumn day", At(2010, 10, 30, 12, 0), At(2010, 11, 1, 12, 0), 2},
    };
    // The gap is taken without its sign and divided by 86400, and the remainder is dropped. From
    // noon on 27 March to noon on 29 March is 47 hours and gives 1; over the autumn change the
    // same two dates' distance is 49 hours and gives 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetDaysBetween(c.a, c.b), c.days);
    }
}

TEST(TimeText, MondayOfStepsBackWholeDays) {
    const TimeValue monday = At(2010, 3, 8, 14, 35);
    // A Monday is its own answer, with the time of day untouched. The result is not moved to
    // midnight, so callers that need the start of the day must do that themselves.
    EXPECT_EQ(GetMondayOf(monday), monday);
    // The week ends on Sunday: 14 March goes six days back to the 8th, not one day forward to the
    // 15th.
    EXPECT_EQ(GetMondayOf(At(2010, 3, 14, 10, 0)), At(2010, 3, 8, 10, 0));
    EXPECT_EQ(GetMondayOf(At(2010, 3, 12, 0, 0)), At(2010, 3, 8, 0, 0));
    // From Sunday 31 Oct 23:30 CET the first step lands on Sunday 00:30 CEST:
    // seven steps, and the Monday found is 25 Oct at 00:30.
    const TimeValue lateSunday = At(2010, 10, 31, 23, 30);
    EXPECT_EQ(GetMondayOf(lateSunday), At(2010, 10, 25, 0, 30));
    // The fixed distance pins down the number of steps, which the calendar result alone would not
    // show.
    EXPECT_EQ(GetMondayOf(lateSunday), lateSunday - 7 * 86400);
    // Over the spring change the time of day moves the other way.
    EXPECT_EQ(GetMondayOf(At(2010, 3, 28, 12, 0)), At(2010, 3, 22, 11, 0));
}

TEST(TimeText, YesterdayAndTheDayBeforeAreWholeDaysBeforeNow) {
    ScopedFakeClock clock(At(2010, 3, 12, 9, 5, 30));
    // Both moments keep the seconds and the time of day of the clock. They are plain subtractions,
    // so across a time change the hour on the clock can differ.
    EXPECT_EQ(GetYesterday(), Now() - 86400);
    EXPECT_EQ(GetDayBeforeYesterday(), Now() - 172800);
}

TEST(FormatDuration, PatternsTable) {
    struct Case {
        const char* name;
        Duration duration;
        const char* pattern;
        const char* text;
    } const cases[] = {
        {"zero", 0, "%H : %M", "00 : 00"},
        {"seconds only", 59, "%H : %M", "00 : 00"},
        {"hour and a half spaced", 5400, "%H : %M", "01 : 30"},
        {"hour and a half compact", 5400, "%H:%M", "01:30"},
        {"day is not part of hours", 86400 + 3600, "%H : %M", "01 : 00"},
        {"all fields", 2 * 86400 + 3661, "%D d %H:%M:%S", "2 d 01:01:01"},
        {"many days", 12 * 86400, "%D", "12"},
        {"percent", 60, "%M%%", "01%"},
        {"unknown code kept", 60, "%Q %M", "%Q 01"},
        {"trailing percent kept", 60, "%M%", "01%"},
        {"no codes", 60, "plain", "plain"},
    };
    // %H holds the hours left after whole days are taken out, so 90000 s prints as "01 : 00";
    // without %D beside it the day disappears. Hours, minutes and seconds are padded to two digits
    // and %D is not. An unknown code stays in the text with its percent sign, as does a lone
    // percent sign at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDuration(c.duration, c.pattern), c.text);
    }
}

TEST(FormatDuration, DayTotalPatternsOfBothLanguages) {
    {
        ScopedLanguage english(true);
        // The pattern itself comes from the messages of the active language, so it must be loaded
        // after the language is set.
        EXPECT_EQ(FormatDuration(5400, LoadMessage(kMsgDayDurationPattern)), "01 hr 30 min");
    }
    ScopedLanguage russian(false);
    EXPECT_EQ(FormatDuration(5400, LoadMessage(kMsgDayDurationPattern)), "01 ч 30 мин");
}
