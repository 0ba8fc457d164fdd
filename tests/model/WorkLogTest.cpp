// The day work log: the end-of-work entry, switching, the current task,
// split, remove, edit, the day view texts and the CSV text of a day.
#include "model/ModelTestSupport.h"
#include "support/TaskTitles.h"

#include <functional>

namespace {

// Title under which the closing entry is expected. The expected entries are built with this
// English text, so the fixture sets the language to English before a test body runs.
const char kEnd[] = "Ending of work";

// Starts each test at 12:00:20. The 20 seconds are there on purpose: a start that is cut to the
// minute reads 12:00, while one taken raw from the clock would not compare equal. A test that
// moves the clock affects nothing but itself, because the next test builds a new fixture.
class WorkLogTest : public ::testing::Test {
protected:
    WorkLogTest() : m_clock(At(2010, 3, 12, 12, 0, 20)), m_english(true) {}

    // Builds the closing entry in its standard form: non-work type, no comments, and 1 as the last
    // argument. Tests compare whole tasks with it, so a closing entry with the right title and
    // start but leftover comments does not match.
    Task End(TimeValue start) const { return MakeTask(kEnd, kTaskNonWork, start, "", 1); }

    // A, B, C, D from 09:00 every half hour, closed at 11:00.
    WorkLog FiveEntries() const {
        // The rows have different types, and each has its title in lower case as comments, so a
        // test can tell from which row a copy was made. The running task is D at index 3 and the
        // closing entry is at index 4. Each call builds a new log; refusal tests compare with a
        // second call to show that nothing changed.
        return {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0), "a"),
                MakeTask("B", kTaskOverhead, At(2010, 3, 12, 9, 30), "b"),
                MakeTask("C", kTaskNonWork, At(2010, 3, 12, 10, 0), "c"),
                MakeTask("D", kTaskOutOfWorkplace, At(2010, 3, 12, 10, 30), "d"),
                End(At(2010, 3, 12, 11, 0))};
    }

    ScopedFakeClock m_clock;
    ScopedLanguage m_english;
};

} // namespace

TEST_F(WorkLogTest, EnsureEndOfWorkAppendsOrResetsTheClosingEntry) {
    WorkLog log;
    // With an empty log the closing entry becomes the first and sole entry, and its start is the
    // present time 12:00:20 cut to 12:00.
    EnsureEndOfWork(log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], End(At(2010, 3, 12, 12, 0)));
    EXPECT_TRUE(log[0].IsEndOfWork());

    // The last entry has the closing title but another type, old comments and 0 as its last
    // argument. The size stays 2 after the call, so such an entry is still taken as the closing
    // one. It is brought back to the standard form and moved from 10:00 to 12:00 rather than
    // followed by a second one.
    log = {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0)),
           MakeTask(kEnd, kTaskWork, At(2010, 3, 12, 10, 0), "stale comments", 0)};
    EnsureEndOfWork(log);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], End(At(2010, 3, 12, 12, 0)));

    log = {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0))};
    EnsureEndOfWork(log);
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"A", kEnd}));
}

TEST_F(WorkLogTest, RemoveAndRefreshTouchOnlyAClosingEndOfWorkEntry) {
    WorkLog log = {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0)), End(At(2010, 3, 12, 10, 0))};
    // The seconds are cut here as well: 12:34:56 gives a closing start of 12:34. The entry before
    // it keeps its 09:00, so the refresh makes the running task longer without moving it.
    m_clock.Set(At(2010, 3, 12, 12, 34, 56));
    RefreshEndOfWork(log);
    EXPECT_EQ(log[1].GetStart(), At(2010, 3, 12, 12, 34));
    EXPECT_EQ(log[0].GetStart(), At(2010, 3, 12, 9, 0));
    RemoveEndOfWork(log);
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"A"}));
    // The log now ends with A, an ordinary task. Both calls must look at what the last entry is
    // before they act, or the refresh would move A to 12:34 and the removal would delete it.
    RefreshEndOfWork(log);
    RemoveEndOfWork(log);
    EXPECT_EQ(log[0].GetStart(), At(2010, 3, 12, 9, 0));
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"A"}));
    // An empty log has no last entry to look at, so both calls have to test for that first.
    WorkLog empty;
    RemoveEndOfWork(empty);
    RefreshEndOfWork(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(WorkLogTest, CloseDayKeepsEveryStartWithinTheDay) {
    // The latest start the closed day may hold. Starts beyond it are pulled back to this minute
    // rather than dropped, so the number of tasks stays the same.
    const TimeValue lastMinute = At(2010, 3, 12, 23, 59);
    m_clock.Set(At(2010, 3, 13, 0, 10, 30));
    // Answered after midnight: the second task and the fresh end lie in the next day.
    WorkLog log = {MakeTask("A", kTaskWork, At(2010, 3, 12, 22, 0)),
                   MakeTask("B", kTaskNonWork, At(2010, 3, 12, 23, 30)),
                   MakeTask("C", kTaskWork, At(2010, 3, 13, 0, 5))};
    // The clock reads 00:10:30 on the next day. B at 23:30 lies within the day and stays, C at
    // 00:05 is pulled back to 23:59, and the new closing entry, which would start at 00:10, lands
    // on 23:59 too. C is therefore kept with a length of zero.
    CloseDay(log, At(2010, 3, 12, 22, 0));
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].GetStart(), At(2010, 3, 12, 23, 30));
    EXPECT_EQ(log[2].GetStart(), lastMinute);
    EXPECT_EQ(log[3], End(lastMinute));

    // A day closed before its end keeps its end where it is.
    m_clock.Set(At(2010, 3, 12, 18, 0));
    log = {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0)), End(At(2010, 3, 12, 17, 0))};
    // The clock still shows the same day, so the limit of 23:59 plays no part. The closing entry
    // is renewed as usual and moves from 17:00 to the present minute, 18:00.
    CloseDay(log, At(2010, 3, 12, 9, 0));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], End(At(2010, 3, 12, 18, 0)));
}

TEST_F(WorkLogTest, SwitchToAppendsACopyStartingNow) {
    WorkLog log;
    // The log already has a closing entry before the switch. The size of 2 afterwards shows that
    // the old one gave way to the new task and a fresh closing entry, instead of staying in the
    // middle.
    EnsureEndOfWork(log);
    Task task = MakeTask("Coding", kTaskOutOfWorkplace, At(2010, 3, 1, 8, 0), "default comments");
    task.m_id = "id-9";
    EXPECT_TRUE(SwitchTo(log, task));
    ASSERT_EQ(log.size(), 2u);
    // The expected entry differs from the given task in its start alone: type, comments and id
    // come over unchanged, and the task's own earlier date is replaced by 12:00 of the present
    // day.
    Task expected = task;
    expected.SetStart(At(2010, 3, 12, 12, 0));
    EXPECT_EQ(log[0], expected);
    EXPECT_EQ(log[1], End(At(2010, 3, 12, 12, 0)));
    // The current entry is the one before the closing entry, here index 0 of 2. It starts in the
    // same minute as the closing entry, hence a duration of 00 : 00.
    EXPECT_EQ(GetCurrentEntryIndex(log), 0);
    EXPECT_EQ(log[0].GetDurationText(&log[1]), "00 : 00");

    // A second switch in the same minute leaves a zero-length entry behind.
    m_clock.Advance(30);
    EXPECT_TRUE(SwitchTo(log, MakeTask("Review", kTaskWork, 0)));
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"Coding", "Review", kEnd}));
    EXPECT_EQ(log[0].GetStart(), log[1].GetStart());
    EXPECT_EQ(log[1].GetStart(), log[2].GetStart());
}

TEST_F(WorkLogTest, SwitchToAnEntryOfTheSameLogCopiesItsComments) {
    WorkLog log = FiveEntries();
    // The argument is an element of the very log that the call changes. Its values have to survive
    // the removal of the old closing entry and the growth of the log. The copy lands at index 4,
    // where the closing entry was, with the comments and type of B.
    EXPECT_TRUE(SwitchTo(log, log[1]));
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"A", "B", "C", "D", "B", kEnd}));
    EXPECT_EQ(log[4].m_comments, "b");
    EXPECT_EQ(log[4].m_type, kTaskOverhead);
    EXPECT_EQ(log[4].GetStart(), At(2010, 3, 12, 12, 0));
}

TEST_F(WorkLogTest, SwitchingToTheRunningTaskIsConfirmed) {
    // The type differs from that of the D in the log, which is out of workplace. The question is
    // still asked, so the title alone decides whether a task is the running one.
    const Task d = MakeTask("D", kTaskWork, 0);
    {
        WorkLog log = FiveEntries();
        ScriptedConfirm no({false});
        EXPECT_FALSE(SwitchTo(log, d, &no));
        // After a No even the closing entry stays at 11:00, although the clock reads 12:00. The
        // question therefore has to come before the first change to the log.
        EXPECT_EQ(log, FiveEntries());
        ASSERT_EQ(no.Asked().size(), 1u);
        EXPECT_EQ(no.Asked()[0].first, 2008);
        EXPECT_EQ(no.Asked()[0].second, "This task is already selected as current one.\nDo you want to add "
                                        "it to the list of work tasks again?");
    }
    {
        WorkLog log = FiveEntries();
        ScriptedConfirm yes({true});
        EXPECT_TRUE(SwitchTo(log, d, &yes));
        // After a Yes the log holds D twice in a row; the earlier entry is neither merged nor
        // extended under one title.
        EXPECT_EQ(Titles(log), (std::vector<std::string>{"A", "B", "C", "D", "D", kEnd}));
    }
    {
        // Without a closing entry the last entry is the running one.
        WorkLog log = {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0))};
        // A match needs the same title, with upper and lower case kept apart; the type is not
        // compared. So the non-work A matches and the small a does not.
        EXPECT_TRUE(IsAlreadyCurrent(log, MakeTask("A", kTaskNonWork, 0)));
        EXPECT_FALSE(IsAlreadyCurrent(log, MakeTask("a", kTaskWork, 0)));
    }
    // Has no scripted answers. The check that nothing was asked covers both switches below: one
    // into an empty log, the other into a log that holds a closing entry alone.
    ScriptedConfirm silent;
    WorkLog empty;
    EXPECT_TRUE(SwitchTo(empty, d, &silent));
    WorkLog onlyEnd = {End(At(2010, 3, 12, 8, 0))};
    // The given title equals that of the closing entry, but a closing entry is never the running
    // task. With nothing before it there is no current task to repeat, so no question comes up.
    EXPECT_TRUE(SwitchTo(onlyEnd, MakeTask(kEnd, kTaskWork, 0), &silent));
    EXPECT_TRUE(silent.Asked().empty());
    EXPECT_EQ(Titles(empty), (std::vector<std::string>{"D", kEnd}));
}

TEST_F(WorkLogTest, AClockSetBackNeverPutsAnEntryBeforeTheLogsEnd) {
    // Worked on A, then B until 11:40; the clock is then set back to 08:30.
    const WorkLog closed = {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0)),
                            MakeTask("B", kTaskNonWork, At(2010, 3, 12, 11, 0)),
                            End(At(2010, 3, 12, 11, 40))};
    const WorkLog open = {closed[0], closed[1]};
    // Each row runs one operation on its own copy of a log, then compares the start of every entry
    // and the day's totals, which are in seconds.
    struct Row {
        const char* name;
        WorkLog log;
        std::function<void(WorkLog&)> operation;
        std::vector<TimeValue> starts;
        Duration work;
        Duration nonWork;
    };
    const TimeValue nine = At(2010, 3, 12, 9, 0);
    const TimeValue eleven = At(2010, 3, 12, 11, 0);
    const TimeValue end = At(2010, 3, 12, 11, 40);
    // The rule for every row: a new start is the later of the clock's minute and the log's last
    // start, so starts never go down. A lasts from 09:00 to 11:00, which is 7200 seconds. B lasts
    // to 11:40 in the closed log, which is 2400. In the open log B is closed at its own start of
    // 11:00 and counts 0.
    const Row rows[] = {
        {"a switch starts where the log ends",
         closed,
         [](WorkLog& log) { SwitchTo(log, MakeTask("C", kTaskWork, 0)); },
         {nine, eleven, end, end},
         7200,
         2400},
        {"the tick leaves the closing entry",
         closed,
         [](WorkLog& log) { RefreshEndOfWork(log); },
         {nine, eleven, end},
         7200,
         2400},
        {"closing again leaves it too",
         closed,
         [](WorkLog& log) { EnsureEndOfWork(log); },
         {nine, eleven, end},
         7200,
         2400},
        {"an open log is closed at its last start",
         open,
         [](WorkLog& log) { EnsureEndOfWork(log); },
         {nine, eleven, eleven},
         7200,
         0},
        {"a switch on an open log",
         open,
         [](WorkLog& log) { SwitchTo(log, MakeTask("C", kTaskWork, 0)); },
         {nine, eleven, eleven, eleven},
         7200,
         0},
    };
    for (const Row& row : rows) {
        // Lies before every start in both logs. Using the clock as it is would put 08:30 after
        // 11:00 or 11:40 and give a negative duration.
        m_clock.Set(At(2010, 3, 12, 8, 30, 15));
        WorkLog log = row.log;
        row.operation(log);
        std::vector<TimeValue> starts;
        for (const Task& entry : log) {
            starts.push_back(entry.GetStart());
        }
        EXPECT_EQ(starts, row.starts) << row.name;
        EXPECT_TRUE(log.back().IsEndOfWork()) << row.name;
        const DayTotals totals = GetDayTotals(log);
        EXPECT_EQ(totals.work, row.work) << row.name;
        EXPECT_EQ(totals.nonWork, row.nonWork) << row.name;
        EXPECT_EQ(totals.overhead, 0) << row.name;
    }

    // Once the clock has caught up, the entry started at the log's end grows again.
    WorkLog log = closed;
    // C is started while the clock shows 08:30 and so gets 11:40, the log's end. When the clock
    // reaches 12:10 the refresh moves the closing entry again, and C has lasted 30 minutes.
    m_clock.Set(At(2010, 3, 12, 8, 30));
    SwitchTo(log, MakeTask("C", kTaskWork, 0));
    m_clock.Set(At(2010, 3, 12, 12, 10));
    RefreshEndOfWork(log);
    EXPECT_EQ(log[2].GetDurationText(&log[3]), "00 : 30");
}

TEST_F(WorkLogTest, FindCurrentTaskMirrorsTheEntryBeforeTheLast) {
    TaskList catalogue = BuildCatalogue({MakeTask("D", kTaskWork, At(2010, 3, 1, 8, 0))});
    // A value that no call below is expected to produce. It shows that a log with a single entry
    // returns false and leaves the index as it was.
    int current = 3;

    EXPECT_FALSE(FindCurrentTask(WorkLog{End(At(2010, 3, 12, 9, 0))}, catalogue, current));
    EXPECT_EQ(current, 3);

    EXPECT_TRUE(FindCurrentTask(FiveEntries(), catalogue, current));
    // D is found by title at index 6 of the catalogue. Its catalogue record takes over start and
    // type from the log entry: 10:30 instead of the earlier date, and out of workplace instead of
    // work.
    EXPECT_EQ(current, 6);
    EXPECT_EQ(catalogue[6].GetStart(), At(2010, 3, 12, 10, 30));
    EXPECT_EQ(catalogue[6].m_type, kTaskOutOfWorkplace);

    WorkLog log = FiveEntries();
    log[3].m_title = "Not in the catalogue";
    // True means that the log has an entry before the last, not that the catalogue knows it. A
    // title without a match gives true together with index -1, so callers must test the index
    // before they use it.
    EXPECT_TRUE(FindCurrentTask(log, catalogue, current));
    EXPECT_EQ(current, -1);

    // The entry before the last counts even when the last is no end-of-work entry.
    log = {MakeTask("Dinner", kTaskNonWork, At(2010, 3, 12, 13, 0)),
           MakeTask("X", kTaskWork, At(2010, 3, 12, 14, 0))};
    EXPECT_TRUE(FindCurrentTask(log, catalogue, current));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(catalogue[1].GetStart(), At(2010, 3, 12, 13, 0));
}

TEST_F(WorkLogTest, SplitTheCurrentEntryGivesAZeroLengthEntryAtTheEnd) {
    WorkLog log = FiveEntries();
    ScriptedConfirm yes({true});
    // D runs from 10:30 to 11:00. The second part starts where the next entry starts, at 11:00, so
    // the first part keeps its 30 minutes and the second has none until the closing entry moves.
    // Splitting does not move the closing entry to the present minute.
    EXPECT_TRUE(SplitEntry(log, 3, yes));
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"A", "B", "C", "D", "D", kEnd}));
    EXPECT_EQ(log[4].GetStart(), At(2010, 3, 12, 11, 0));
    EXPECT_EQ(log[4].m_comments, "d");
    EXPECT_EQ(log[4].m_type, kTaskOutOfWorkplace);
    EXPECT_EQ(log[3].GetDurationText(&log[4]), "00 : 30");
    EXPECT_EQ(log[4].GetDurationText(&log[5]), "00 : 00");
    EXPECT_EQ(GetCurrentEntryIndex(log), 4);
    ASSERT_EQ(yes.Asked().size(), 1u);
    EXPECT_EQ(yes.Asked()[0].first, 2006);
    // Finding the text at position 0 tests how the message begins; the words after it are left
    // open.
    EXPECT_EQ(yes.Asked()[0].second.rfind("Selected task 'D'\nwill be split into two parts", 0), 0u);
}

TEST_F(WorkLogTest, SplitIsRefusedWithoutANextEntryOrOnTheEndOfWork) {
    ScriptedConfirm silent;
    WorkLog log = FiveEntries();
    // The refusals down to the check of the empty question list must come before the user is
    // asked: a row that cannot be split should not cost an answer.
    EXPECT_FALSE(SplitEntry(log, 4, silent)); // end of work, and last
    EXPECT_FALSE(SplitEntry(log, 5, silent));
    EXPECT_FALSE(SplitEntry(log, -1, silent));
    // Here a closing entry stands in the middle with B after it. Row 1 does have a next entry, so
    // the refusal comes from the entry's kind; row 2 is refused because nothing follows it.
    WorkLog open = {MakeTask("A", kTaskWork, At(2010, 3, 12, 9, 0)), End(At(2010, 3, 12, 10, 0)),
                    MakeTask("B", kTaskWork, At(2010, 3, 12, 11, 0))};
    EXPECT_FALSE(SplitEntry(open, 1, silent)); // end of work in the middle
    EXPECT_FALSE(SplitEntry(open, 2, silent)); // no next entry
    EXPECT_TRUE(silent.Asked().empty());
    ScriptedConfirm no({false});
    EXPECT_FALSE(SplitEntry(log, 0, no));
    EXPECT_EQ(log, FiveEntries());
}

TEST_F(WorkLogTest, RemoveRowsOneAndThreeOfFive) {
    WorkLog log = FiveEntries();
    ScriptedConfirm yes({true});
    // The rows are given in falling order and mean positions in the log as it was before the call.
    // Removing A's follower B makes A last from 09:00 to 10:00, one hour instead of half an hour.
    EXPECT_TRUE(RemoveEntries(log, {3, 1}, true, false, yes));
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"A", "C", kEnd}));
    // The entry before a removed one now lasts until the next remaining entry.
    EXPECT_EQ(log[0].GetDurationText(&log[1]), "01 : 00");
    // Today's log is closed again at the present minute.
    EXPECT_EQ(log[2].GetStart(), At(2010, 3, 12, 12, 0));
    ASSERT_EQ(yes.Asked().size(), 1u);
    EXPECT_EQ(yes.Asked()[0].first, 2007);
}

TEST_F(WorkLogTest, RemoveRefusals) {
    struct Case {
        const char* name;
        std::vector<int> rows;
        bool isToday;
        bool allowAnyDay;
    } const cases[] = {
        {"no rows", {}, true, false},
        {"only rows that do not exist", {7, -1}, true, false},
        {"end of work among the rows", {0, 4}, true, false},
        {"end of work alone", {4}, true, false},
        {"another day without permission", {0}, false, false},
    };
    // Each case must end before the question and leave the log as it was. One closing entry among
    // the rows refuses the whole call: with rows 0 and 4, row 0 is not removed either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkLog log = FiveEntries();
        ScriptedConfirm silent;
        EXPECT_FALSE(RemoveEntries(log, c.rows, c.isToday, c.allowAnyDay, silent));
        EXPECT_EQ(log, FiveEntries());
        EXPECT_TRUE(silent.Asked().empty());
    }
    WorkLog empty;
    ScriptedConfirm silent;
    EXPECT_FALSE(RemoveEntries(empty, {0}, true, false, silent));

    WorkLog log = FiveEntries();
    ScriptedConfirm no({false});
    EXPECT_FALSE(RemoveEntries(log, {0}, true, false, no));
    EXPECT_EQ(log, FiveEntries());
}

TEST_F(WorkLogTest, RemoveOnAnotherDayWithPermissionLeavesItsClosingEntry) {
    WorkLog log = FiveEntries();
    ScriptedConfirm yes({true});
    // Row 0 is named twice but must go once. Erasing row by row would take A and then B, and row 2
    // would by then be the closing entry. The right result is the log without A and C.
    EXPECT_TRUE(RemoveEntries(log, {0, 0, 2}, false, true, yes));
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"B", "D", kEnd}));
    // The clock reads 12:00, yet the closing entry stays at 11:00: the present minute has no
    // meaning for another day.
    EXPECT_EQ(log[2].GetStart(), At(2010, 3, 12, 11, 0));
}

TEST_F(WorkLogTest, EditedStartMustStayBetweenItsNeighbours) {
    const WorkLog original = FiveEntries();
    // A message id of 0 means that the start is accepted, and the text is then empty.
    struct Case {
        const char* name;
        int k;
        TimeValue start;
        int messageId;
        const char* message;
    } const cases[] = {
        {"equal to preceding", 2, At(2010, 3, 12, 9, 30), 0, ""},
        {"equal to following", 2, At(2010, 3, 12, 10, 30), 0, ""},
        {"seconds are cut first", 2, At(2010, 3, 12, 10, 30, 40), 0, ""},
        {"one minute early", 2, At(2010, 3, 12, 9, 29), 2026,
         "Beginning time of current task can't be earlier than beginning time of preceding one (09 : 30)."},
        {"one minute late", 2, At(2010, 3, 12, 10, 31), 2027,
         "Beginning time of current task can't be later than beginning time of the following one (10 : 30)."},
        {"first entry has no lower bound", 0, At(2010, 3, 11, 0, 0), 0, ""},
        {"no limit by hour of day", 4, At(2010, 3, 12, 23, 59), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkLog log = original;
        Task edited = log[c.k];
        // The changed title makes the edited entry differ from the old one even where the start
        // would be equal, so the checks below can tell a replacement from a log left alone.
        edited.m_title = "Edited";
        // The raw start goes in here, seconds included. For C the bounds are 09:30 and 10:30, both
        // allowed; 10:30:40 passes because it is cut to 10:30 before the comparison. The first
        // entry has no lower bound and the last no upper one.
        const EntryStartCheck check = CheckEntryStart(log, c.k, c.start);
        EXPECT_EQ(check.messageId, c.messageId);
        EXPECT_EQ(check.message, c.message);
        // The record's own setter cuts the start, like the dialog's does.
        edited.SetStart(c.start);
        const EntryStartCheck replaced = ReplaceEntry(log, c.k, edited);
        EXPECT_EQ(replaced.messageId, c.messageId);
        if (c.messageId == 0) {
            EXPECT_EQ(log[c.k], edited);
        } else {
            EXPECT_EQ(log, original);
        }
    }
}

TEST_F(WorkLogTest, EditedStartNamesAPrecedingEntryOfAnotherDayWithItsDate) {
    WorkLog log = {MakeTask("Late", kTaskWork, At(2010, 3, 11, 23, 50)),
                   MakeTask("A", kTaskWork, At(2010, 3, 12, 0, 10)), End(At(2010, 3, 12, 1, 0))};
    Task edited = log[1];
    edited.SetStart(At(2010, 3, 11, 23, 49));
    // The preceding entry started on the day before, so a bare 23 : 50 would look later than the
    // entry's own 00 : 10. The message puts the date in front of it.
    const EntryStartCheck check = ReplaceEntry(log, 1, edited);
    EXPECT_EQ(check.messageId, 2026);
    EXPECT_NE(check.message.find("(11.03.2010, 23 : 50)"), std::string::npos) << check.message;
    // With three entries, 3 and -1 are not positions in the log. They give -1, which differs from
    // both the accepted 0 and the ids of the two messages.
    EXPECT_EQ(ReplaceEntry(log, 3, edited).messageId, -1);
    EXPECT_EQ(ReplaceEntry(log, -1, edited).messageId, -1);
}

TEST_F(WorkLogTest, DayViewRows) {
    WorkLog log = FiveEntries();
    // In the row the line break becomes one space and the tab disappears, so the comments fit on a
    // single line.
    log[0].m_comments = "line one\r\nline\ttwo";
    log[1].m_predefined = 1;
    const std::vector<WorkLogRow> today = GetWorkLogRows(log, true);
    ASSERT_EQ(today.size(), 5u);
    EXPECT_EQ(today[0], (WorkLogRow{"1", "A", "09 : 00", "00 : 30", "line one linetwo"}));
    EXPECT_EQ(today[1], (WorkLogRow{"2", "B", "09 : 30", "00 : 30", "b"}));
    // The arrow marks the entry before the closing one, and only when the log is shown as today's.
    // The closing entry in the next row has neither a duration nor comments.
    EXPECT_EQ(today[3], (WorkLogRow{"4", "==> D", "10 : 30", "00 : 30", "d"}));
    EXPECT_EQ(today[4], (WorkLogRow{"5", kEnd, "11 : 00", "", ""}));

    const std::vector<WorkLogRow> pastDay = GetWorkLogRows(log, false);
    EXPECT_EQ(pastDay[3][1], "D");

    // No closing entry: there is no current entry to mark.
    log.pop_back();
    // C now stands before the last entry, the place of a current task in a closed log. D is no
    // closing entry, so C gets no arrow. A row number past the end gives an empty row.
    EXPECT_EQ(GetWorkLogRow(log, 2, true)[1], "C");
    EXPECT_EQ(GetWorkLogRow(log, 9, true), WorkLogRow{});
}

TEST_F(WorkLogTest, CsvTextOfADay) {
    EXPECT_EQ(GetWorkLogCsvText("W", WorkLog{}), "");
    // A closing entry has no line of its own, so a day holding nothing else gives the same empty
    // text as an empty log.
    EXPECT_EQ(GetWorkLogCsvText("W", WorkLog{End(At(2010, 3, 12, 9, 0))}), "");
    WorkLog log = {MakeTask("Coding", kTaskWork, At(2010, 3, 12, 9, 5), "fix\r\nbuild"),
                   MakeTask("Dinner", kTaskNonWork, At(2010, 3, 12, 10, 35), "", 1),
                   End(At(2010, 3, 12, 11, 0))};
    // Durations run to the next entry: 09:05 to 10:35 is 01:30, and 10:35 to the closing entry at
    // 11:00 is 00:25. Lines are parted by CRLF with none after the last, and a line break inside
    // the comments becomes a space so that it cannot split a record.
    EXPECT_EQ(GetWorkLogCsvText("W", log), "W;2010.03.12;\"Coding\";09:05;01:30;0;\"fix build\";\r\n"
                                           "W;2010.03.12;\"Dinner\";10:35;00:25;1;\"\";");
    // With an empty first argument the leading column is left out together with its semicolon,
    // instead of staying as an empty field.
    EXPECT_EQ(
        GetWorkLogCsvText("", log),
        "2010.03.12;\"Coding\";09:05;01:30;0;\"fix build\";\r\n2010.03.12;\"Dinner\";10:35;00:25;1;\"\";");
}
