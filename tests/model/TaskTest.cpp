// The task record: lifecycle, kinds of time, texts and CSV fields.
#include "model/ModelTestSupport.h"

// A Task built without arguments takes its start from the clock and drops the seconds, so 09:05:42
// is stored as 09:05. The fake clock has to exist before the Task does, because the constructor is
// what reads it.
TEST(Task, NewRecordStartsNowInWholeMinutes) {
    ScopedFakeClock clock(At(2010, 3, 12, 9, 5, 42));
    const Task task;
    EXPECT_EQ(task.m_predefined, 0);
    EXPECT_EQ(task.m_id, "");
    EXPECT_EQ(task.m_title, "");
    EXPECT_EQ(task.m_comments, "");
    EXPECT_EQ(task.m_type, kTaskWork);
    EXPECT_EQ(task.GetStart(), At(2010, 3, 12, 9, 5));
}

TEST(Task, EverySetterCutsTheStartToWholeMinutes) {
    ScopedFakeClock clock(At(2010, 3, 12, 9, 5, 42));
    Task task = MakeTask("A", kTaskWork, At(2010, 3, 12, 8, 0, 30));
    EXPECT_EQ(task.GetStart(), At(2010, 3, 12, 8, 0));
    task.SetStart(At(2010, 3, 12, 10, 15, 59));
    EXPECT_EQ(task.GetStart(), At(2010, 3, 12, 10, 15));
    // With no argument the setter falls back to the clock, and the same cut applies: 09:05:42
    // becomes 09:05.
    task.SetStart();
    EXPECT_EQ(task.GetStart(), At(2010, 3, 12, 9, 5));

    Task assigned;
    assigned = MakeTask("B", kTaskOverhead, At(2010, 3, 11, 7, 7, 7), "c", 1);
    // MakeTask is given no id, so the id is set afterwards and later compared by itself. The check
    // on it then holds whatever fields == looks at.
    assigned.m_id = "id-1";
    const Task copy(assigned);
    EXPECT_EQ(copy, assigned);
    EXPECT_EQ(copy.m_id, "id-1");
    EXPECT_EQ(copy.GetStart(), At(2010, 3, 11, 7, 7));

    // The hour that repeats in autumn (Europe/Berlin, 31 Oct 2010, 02:00-03:00
    // twice): copies and assignments keep the second 02:30, not the first.
    const TimeValue secondHalfPast = At(2010, 10, 31, 1, 30, 45) + 2 * 3600;
    // The start is reached from 01:30:45, which occurs once that night: one hour later it is
    // 02:30:45 summer time, two hours later 02:30:45 winter time. Giving 02:30 as calendar fields
    // would leave open which of the two is meant.
    const Task late = MakeTask("C", kTaskWork, secondHalfPast);
    Task lateAssigned;
    lateAssigned = late;
    // Exactly 45 seconds may go. A cut that went through local calendar fields could come out a
    // whole hour early.
    EXPECT_EQ(late.GetStart(), secondHalfPast - 45);
    EXPECT_EQ(Task(late).GetStart(), secondHalfPast - 45);
    EXPECT_EQ(lateAssigned.GetStart(), secondHalfPast - 45);
}

TEST(Task, CompareStartAndDayTests) {
    ScopedFakeClock clock(At(2010, 3, 12, 18, 0));
    const Task early = MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0));
    const Task late = MakeTask("B", kTaskWork, At(2010, 3, 12, 9, 1));
    // The order is by start alone and yields -1, 0 or 1; one minute is the smallest difference two
    // stored starts can have.
    EXPECT_EQ(early.CompareStart(late), -1);
    EXPECT_EQ(late.CompareStart(early), 1);
    EXPECT_EQ(early.CompareStart(early), 0);
    EXPECT_TRUE(early.IsToday());
    // 23:59 of the day before is only about 18 hours before the clock's 18:00, yet it is not
    // today: the calendar date decides, not the distance.
    EXPECT_FALSE(MakeTask("C", kTaskWork, At(2010, 3, 11, 23, 59)).IsToday());
    EXPECT_TRUE(early.IsSameDay(At(2010, 3, 12, 23, 59)));
}

TEST(Task, KindsOfTimeByType) {
    const TimeValue start = At(2010, 3, 12, 9, 0);
    // The next entry supplies the end of the measured one, here 5400 s (90 minutes) later. Its own
    // type plays no part in the result.
    const Task next = MakeTask("next", kTaskWork, start + 5400);
    struct Case {
        int type;
        bool work;
        Duration workTime, nonWorkTime, overheadTime;
    } const cases[] = {
        {kTaskWork, true, 5400, 0, 0},
        {kTaskNonWork, false, 0, 5400, 0},
        {kTaskOverhead, false, 0, 0, 5400},
        {kTaskOutOfWorkplace, true, 5400, 0, 0},
        {7, false, 0, 0, 0},
    };
    // Each type puts the whole gap into one kind of time and leaves the others at 0. Time out of
    // the workplace counts as work, and an unknown type such as 7 counts in none of the three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Task task = MakeTask("t", c.type, start);
        EXPECT_EQ(task.IsWork(), c.work);
        EXPECT_EQ(task.GetWorkDuration(&next), c.workTime);
        EXPECT_EQ(task.GetNonWorkDuration(&next), c.nonWorkTime);
        EXPECT_EQ(task.GetOverheadDuration(&next), c.overheadTime);
        // Without a next entry there is no end to measure to, so the three durations add up to 0.
        EXPECT_EQ(task.GetWorkDuration(nullptr) + task.GetNonWorkDuration(nullptr) +
                      task.GetOverheadDuration(nullptr),
                  0);
    }
    Task task = MakeTask("t", kTaskWork, start);
    task.SetOutOfWorkplace(true);
    EXPECT_EQ(task.m_type, kTaskOutOfWorkplace);
    EXPECT_TRUE(task.IsOutOfWorkplace());
    // The type field itself carries this state, so switching it off has no earlier type to return
    // to: the result is plain work.
    task.SetOutOfWorkplace(false);
    EXPECT_EQ(task.m_type, kTaskWork);
}

TEST(Task, EndOfWorkIsTheExactTitleOfTheActiveLanguage) {
    const Task english = MakeTask("Ending of work", kTaskNonWork, At(2010, 3, 12, 17, 0));
    const Task russian = MakeTask("Окончание работы", kTaskNonWork, At(2010, 3, 12, 17, 0));
    const Task lower = MakeTask("ending of work", kTaskNonWork, At(2010, 3, 12, 17, 0));
    {
        // The braces end the English setting before the Russian one is made, so the two never
        // overlap.
        ScopedLanguage language(true);
        EXPECT_TRUE(english.IsEndOfWork());
        EXPECT_FALSE(russian.IsEndOfWork());
        EXPECT_FALSE(lower.IsEndOfWork());
    }
    ScopedLanguage language(false);
    EXPECT_FALSE(english.IsEndOfWork());
    EXPECT_TRUE(russian.IsEndOfWork());
}

TEST(Task, NoMessageTextsMakeNoEndOfWorkEntry) {
    // The message source is shared by the whole process, so it is saved here and put back at the
    // end. The check between uses EXPECT, which carries on after a failure; an ASSERT would leave
    // the test before the restore.
    const IMessageSource* previous = GetMessageSource();
    SetMessageSource(nullptr);
    EXPECT_FALSE(MakeTask("", kTaskNonWork, 0).IsEndOfWork());
    SetMessageSource(previous);
}

TEST(Task, DisplayAndOneLineTexts) {
    const Task predefined = MakeTask("Dinner", kTaskNonWork, 0, "", 1);
    // In the one-line form each line feed becomes a space while carriage returns and tabs vanish:
    // "a\r\nb\tc\nd\re" gives "a bc de".
    const Task user = MakeTask("Coding", kTaskOutOfWorkplace, 0, "a\r\nb\tc\nd\re");
    EXPECT_EQ(predefined.GetDisplayTitle(), "* Dinner");
    EXPECT_EQ(user.GetDisplayTitle(), "Coding");
    EXPECT_EQ(user.GetTypeText(), "3");
    EXPECT_EQ(user.GetOneLineRemarks(), "a bc de");
}

TEST(Task, CsvRowOfTheWorkedExample) {
    const Task entry = MakeTask("Coding", kTaskWork, At(2010, 3, 12, 9, 5), "fix\r\nbuild");
    const Task next = MakeTask("Other", kTaskWork, At(2010, 3, 12, 10, 35));
    // The columns are prefix, date, title, start, duration to the next entry (09:05 to 10:35 is
    // 01:30), type number and remarks, each closed by a semicolon, the last one too.
    EXPECT_EQ(entry.GetCsvRow("W", &next), "W;2010.03.12;\"Coding\";09:05;01:30;0;\"fix build\";");
}

TEST(Task, CsvRowWithoutPrefixAndNextHasAnEmptyDuration) {
    const Task entry = MakeTask("Coding", kTaskOutOfWorkplace, At(2010, 3, 12, 9, 5));
    // An empty prefix takes its semicolon with it, whereas an unknown duration keeps its empty
    // column, so the type and remarks stay in place.
    EXPECT_EQ(entry.GetCsvRow("", nullptr), "2010.03.12;\"Coding\";09:05;;3;\"\";");
}

TEST(Task, CsvTextsDoubleQuotationMarks) {
    const Task entry = MakeTask("Say \"hi\"", kTaskWork, At(2010, 3, 12, 9, 5), "\"quoted\"\r\n\tnext");
    EXPECT_EQ(entry.GetCsvTitle(), "\"Say \"\"hi\"\"\"");
    // The remarks are flattened to one line first, then inner quotation marks are doubled and the
    // whole is wrapped in a pair of its own.
    EXPECT_EQ(entry.GetCsvRemarks(), "\"\"\"quoted\"\" next\"");
    EXPECT_EQ(MakeTask("", kTaskWork, 0).GetCsvTitle(), "\"\"");
    EXPECT_EQ(MakeTask("", kTaskWork, 0).GetCsvRemarks(), "\"\"");
}

TEST(Task, DurationTextToTheNextEntry) {
    const Task entry = MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 5));
    const Task next = MakeTask("B", kTaskWork, At(2010, 3, 12, 10, 35));
    EXPECT_EQ(entry.GetDurationText(&next), "01 : 30");
    // An entry measured against itself lasts "00 : 00", which stays distinct from the empty text
    // given when nothing follows.
    EXPECT_EQ(entry.GetDurationText(&entry), "00 : 00");
    EXPECT_EQ(entry.GetDurationText(nullptr), "");
}

TEST(Task, StartTextsOfTheRecord) {
    // The clock stands one day after the entry; that is why the start text includes the date and
    // the relative text says yesterday.
    ScopedFakeClock clock(At(2010, 3, 13, 8, 0));
    ScopedLanguage english(true);
    const Task entry = MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 5));
    EXPECT_EQ(entry.GetStartText(), "12.03.2010, 09 : 05");
    EXPECT_EQ(entry.GetRelativeDayText(), "yesterday (12.03.2010)");
    EXPECT_EQ(entry.GetWeekdayDateText(true), "Friday, 12.03.2010");
    EXPECT_EQ(entry.GetDateWeekdayText(false), "12.03.2010 (Fri)");
    EXPECT_EQ(entry.GetWeekdayName(false), "Fri");
    EXPECT_EQ(entry.GetSortableDateText(), "2010.03.12");
}

TEST(TaskEx, DurationRunsToTheFollowingEntry) {
    const Task entry = MakeTask("A", kTaskOverhead, At(2010, 3, 12, 9, 5), "c", 1);
    const Task next = MakeTask("B", kTaskWork, At(2010, 3, 12, 10, 35));
    const TimedTask withNext(entry, &next);
    // The duration is the plain gap to the next entry, whatever the type: this one is overhead and
    // still gets 5400.
    EXPECT_EQ(withNext.m_duration, 5400);
    // The cast compares only the Task part, showing that the entry's fields arrive unchanged
    // beside the added duration.
    EXPECT_EQ(static_cast<const Task&>(withNext), entry);
    EXPECT_EQ(TimedTask(entry, nullptr).m_duration, 0);
}
