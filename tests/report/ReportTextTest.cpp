/*
 * Checks the text of the main report and of the summary, from stored days and today's log to the
 * finished rows. Most tests put days into the store, let GatherReportMaterial build the main text
 * and the task groups for a period, and pass the groups on to GetSummaryFileText. The others call
 * the plan, grouping and total helpers directly. An entry has no end time of its own: it lasts
 * until the next entry starts, so the last entry of a day only closes the one before it. Expected
 * texts are compared whole, line ends included.
 */
#include "support/ReportFixture.h"

namespace {

std::vector<std::string> GroupTitles(const TaskGroups& groups) {
    std::vector<std::string> titles;
    for (const TaskGroup& group : groups) {
        // A group needs at least one entry, since front() is undefined on an empty one. Three
        // entries titled Review give "Review x3".
        titles.push_back(group.front().m_title + " x" + std::to_string(group.size()));
    }
    return titles;
}

// Both ends of a period belong to it, so equal ends mean one day.
ReportPeriod OneDay(TimeValue day) {
    return {day, day};
}

} // namespace

using ReportTextTest = ReportFixture;

TEST_F(ReportTextTest, TheExampleOfOneDayWithTwoPlansByteForByte) {
    // With the clock on 15 March, the 12th is a past day and comes from the store; the empty log
    // passed for today adds nothing.
    m_clock.Set(At(2010, 3, 15, 9, 0));
    StoreDay(Day({Entry("Coding", kTaskWork, At(2010, 3, 12, 9, 5)),
                  Entry("Dinner", kTaskNonWork, At(2010, 3, 12, 10, 35))},
                 At(2010, 3, 12, 11, 0)));
    WorkLog today;
    const ReportMaterial material =
        GatherReportMaterial(OneDay(At(2010, 3, 12, 9, 0)), "W.", "Plan A\r\nPlan B", today, true);
    // Coding runs from 09:05 to Dinner at 10:35, so 01:30; Dinner runs to the closing entry at
    // 11:00, so 00:25. An empty line ends the day, and only the first plan row carries the name.
    EXPECT_EQ(material.mainText, "W.;2010.03.12;\"Coding\";09:05;01:30;0;\"\";\r\n"
                                 "W.;2010.03.12;\"Dinner\";10:35;00:25;1;\"\";\r\n"
                                 "\r\n"
                                 "\"W.\";;\"Plan A\"\r\n"
                                 ";;\"Plan B\"\r\n");
    // Dinner is kTaskNonWork and forms no group. The summary also writes its dates day first and
    // puts spaces around the colon of a duration.
    ASSERT_EQ(material.groups.size(), 1u);
    EXPECT_EQ(GetSummaryFileText("S", material.groups), ";;;S\r\n"
                                                        "\"Coding\";;01 : 30;\r\n"
                                                        ";12.03.2010;01 : 30;\"\";\r\n"
                                                        "\r\n");
}

TEST_F(ReportTextTest, TodayComesFromMemoryAndReachesThePresentMinuteOnlyWhenShown) {
    // The store still holds an older state of today, which the report must not use.
    WorkLog stored = Day({Entry("Stale", kTaskWork, At(2010, 3, 12, 8, 0))}, At(2010, 3, 12, 8, 30));
    SaveTodayLog(stored, false, false, false);
    // Its title differs from the stored one, so a row read from the store would be seen at once.
    const WorkLog inMemory = Day({Entry("Coding", kTaskWork, At(2010, 3, 12, 9, 0))}, At(2010, 3, 12, 10, 0));
    struct Case {
        bool showsToday;
        const char* row;
        TimeValue endOfWork;
    };
    const Case cases[] = {
        {true, "W.;2010.03.12;\"Coding\";09:00;02:00;0;\"\";\r\n\r\n", At(2010, 3, 12, 11, 0)},
        {false, "W.;2010.03.12;\"Coding\";09:00;01:00;0;\"\";\r\n\r\n", At(2010, 3, 12, 10, 0)},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh copy because the call may move the last entry of the log it is
        // given; otherwise the 11:00 of the first case would leak into the second.
        WorkLog today = inMemory;
        const ReportMaterial material = GatherReportMaterial(OneDay(Now()), "W.", "", today, c.showsToday);
        EXPECT_EQ(material.mainText, c.row) << c.showsToday;
        // When today is shown, the closing entry moves from 10:00 to 11:00 and Coding grows from
        // 01:00 to 02:00. Otherwise the log and the row stay as they were.
        EXPECT_EQ(today.back().GetStart(), c.endOfWork) << "the main window keeps the log it reported";
    }
}

TEST_F(ReportTextTest, EmptyAndOneEntryDaysGiveOnlyTheirEmptyLines) {
    m_clock.Set(At(2010, 3, 15, 9, 0));
    // Tuesday holds only its end-of-work entry; Wednesday's second entry is missing
    // from the store, so only its first one is read.
    StoreDay(Day({}, At(2010, 3, 9, 17, 0)));
    StoreDay(Day({Entry("Coding", kTaskWork, At(2010, 3, 10, 9, 0)),
                  Entry("Review", kTaskWork, At(2010, 3, 10, 10, 0))},
                 At(2010, 3, 10, 11, 0)));
    // Reading stops at the gap although the closing entry is still stored, so Coding has no
    // following start, hence no duration and no row.
    DeleteStoreKey(GetDayKeyPath(At(2010, 3, 10)) + "\\Task1");
    WorkLog today;
    const ReportPeriod lastWeek = GetReportPeriod(kWeekPrevious, 0);
    ReportMaterial material = GatherReportMaterial(lastWeek, "W.", "", today, true);
    std::string sevenEmptyDays;
    // Seen from Monday 15 March, the previous week is the 8th to the 14th. A day without rows
    // still gives two line ends, so seven days give fourteen.
    for (int i = 0; i < 7; ++i) {
        sevenEmptyDays += "\r\n\r\n";
    }
    EXPECT_EQ(material.mainText, sevenEmptyDays);
    EXPECT_TRUE(material.groups.empty());
    EXPECT_EQ(GetSummaryFileText("S", material.groups), ";;;S\r\n");

    // The plans follow the days even when no day has a row.
    material = GatherReportMaterial(lastWeek, "W.", "Plan A", today, true);
    EXPECT_EQ(material.mainText, sevenEmptyDays + "\"W.\";;\"Plan A\"\r\n");
}

// \r\n and a lone \n both end a plan, and a line end after the last plan adds no row. Quotes
// inside a plan are not doubled, unlike those in a summary comment.
TEST_F(ReportTextTest, PlansBlockRows) {
    struct Case {
        const char* name;
        const char* plans;
        const char* block;
    };
    const Case cases[] = {
        {"NoPlansNoBlock", "", ""},
        {"OneLineWithoutLineBreak", "Plan A", "\"W.\";;\"Plan A\"\r\n"},
        {"EmptyLineBetweenIsSkipped", "Plan A\r\n\r\nPlan B", "\"W.\";;\"Plan A\"\r\n;;\"Plan B\"\r\n"},
        {"LineFeedsAlone", "Plan A\nPlan B\n", "\"W.\";;\"Plan A\"\r\n;;\"Plan B\"\r\n"},
        {"QuotesWrittenAsTyped", "Say \"hi\"", "\"W.\";;\"Say \"hi\"\"\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPlansBlock("W.", c.plans), c.block) << c.name;
    }
}

TEST_F(ReportTextTest, GroupsTakeWorkEntriesByTitleInFirstOccurrenceOrder) {
    // Review counts at 09:00 and again at 15:00 as kTaskOutOfWorkplace; the kTaskNonWork and
    // kTaskOverhead entries are left out.
    WorkLog monday = Day({Entry("Review", kTaskWork, At(2010, 3, 8, 9, 0)),
                          Entry("Dinner", kTaskNonWork, At(2010, 3, 8, 10, 0)),
                          Entry("Coding", kTaskWork, At(2010, 3, 8, 14, 0)),
                          Entry("Review", kTaskOutOfWorkplace, At(2010, 3, 8, 15, 0)),
                          Entry("Overtime", kTaskOverhead, At(2010, 3, 8, 16, 0))},
                         At(2010, 3, 8, 18, 0));
    WorkLog wednesday = Day({Entry("Review", kTaskWork, At(2010, 3, 10, 9, 0))}, At(2010, 3, 10, 9, 45));
    // The last entry is never grouped, whatever its type.
    WorkLog open = {Entry("Coding", kTaskWork, At(2010, 3, 11, 9, 0))};
    TaskGroups groups;
    // The groups grow from call to call, so the order of the calls decides the order of groups and
    // of entries within them.
    AddDayToGroups(groups, monday);
    AddDayToGroups(groups, wednesday);
    AddDayToGroups(groups, open);
    EXPECT_EQ(GroupTitles(groups), (std::vector<std::string>{"Review x3", "Coding x1"}));
    // An ASSERT, because the lines below index up to groups[0][2].
    ASSERT_EQ(groups[0].size(), 3u);
    EXPECT_EQ(groups[0][0].m_duration, 3600);
    EXPECT_EQ(groups[0][1].m_duration, 3600);
    // Entries of different types share a group when their titles match, and each keeps its own
    // type.
    EXPECT_EQ(groups[0][1].m_type, kTaskOutOfWorkplace);
    EXPECT_EQ(groups[0][2].m_duration, 45 * 60);
    EXPECT_EQ(groups[0][2].GetStart(), At(2010, 3, 10, 9, 0));
}

TEST_F(ReportTextTest, SummaryGroupTotalsRunPastADay) {
    m_clock.Set(At(2010, 3, 15, 9, 0));
    // Each day has Review from 09:00 to 17:00 and Coding to 18:30. Over five days that makes 40
    // hours and 7 hours 30 minutes.
    for (int day = 8; day <= 12; ++day) {
        StoreDay(Day({Entry("Review", kTaskWork, At(2010, 3, day, 9, 0), "line one\nline \"two\""),
                      Entry("Coding", kTaskWork, At(2010, 3, day, 17, 0))},
                     At(2010, 3, day, 18, 30)));
    }
    WorkLog today;
    const ReportMaterial material =
        GatherReportMaterial(GetReportPeriod(kWeekPrevious, 0), "W.", "", today, true);
    // The heading is copied as given, not worked out from the groups.
    const std::string text = GetSummaryFileText("Work: 47 hr 30 min", material.groups);
    std::string expected = ";;;Work: 47 hr 30 min\r\n\"Review\";;40 : 00;\r\n";
    for (int day = 8; day <= 12; ++day) {
        // A line break in the entry's comment becomes a space and its quotes are doubled, which
        // keeps each entry on one row.
        expected += ";" + GetDateText(At(2010, 3, day)) + ";08 : 00;\"line one line \"\"two\"\"\";\r\n";
    }
    expected += "\r\n\"Coding\";;07 : 30;\r\n";
    for (int day = 8; day <= 12; ++day) {
        expected += ";" + GetDateText(At(2010, 3, day)) + ";01 : 30;\"\";\r\n";
    }
    expected += "\r\n";
    EXPECT_EQ(text, expected);
}

TEST_F(ReportTextTest, GroupTotalText) {
    // Totals are in seconds and lose the part below a minute, so 59 gives "00 : 00". Hours do not
    // wrap at 24 and may take three digits.
    const std::pair<Duration, const char*> cases[] = {
        {0, "00 : 00"},
        {59, "00 : 00"},
        {7 * 3600 + 30 * 60, "07 : 30"},
        {40 * 3600 + 300, "40 : 05"},
        {100 * 3600, "100 : 00"},
    };
    for (const auto& [total, text] : cases) {
        EXPECT_EQ(GetGroupTotalText(total), text) << total;
    }
}
