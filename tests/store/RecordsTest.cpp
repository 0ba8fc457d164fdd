/*
 * Writes the task catalogue, current task, day logs and time records through their save functions
 * or straight into the store, then checks what loading makes of them. The tests share a store that
 * the fixture provides, English message texts and a fake clock. That clock matters to nearly all
 * expected values, because missing or unusable date parts are filled from it, and it also decides
 * which day counts as today. Several tests run a table of rows against one store, so each row
 * first rewrites or deletes the record it uses.
 */
#include "store/Records.h"
#include "store/TestMessages.h"
#include "support/StoreFixture.h"
#include "support/TaskTitles.h"

namespace {

// The title also forms the id, so a record loaded back can be matched by either. The start is 0,
// which lets a test tell a start read from the store from one the catalogue already had.
Task UserTask(const std::string& title, int type = kTaskWork) {
    return Task(0, "id-" + title, title, "c", type, 0);
}

} // namespace

// Fixes the language and the moment for the tests below. Titles such as "Overtime" and "Ending of
// work" are compared as English text, and 14:20 is the time that turns up wherever a stored hour
// or minute is missing.
class RecordsTest : public StoreFixture {
protected:
    TestMessages m_messages{true};
    ScopedFakeClock m_clock{LocalTime(2010, 4, 15, 14, 20, 33)}; // a Thursday
};

TEST_F(RecordsTest, CatalogueStoresOnlyUserTasksInOrder) {
    // BuildCatalogue puts the six predefined tasks first, so A has index 6 and the second user
    // task index 7. The store numbers only the user tasks, which is why index 6 is saved as Task0.
    TaskList catalogue = BuildCatalogue({UserTask("A"), UserTask("Тест Ё", kTaskOutOfWorkplace)});
    SaveTaskList(catalogue, true);
    EXPECT_EQ(ListStoreKey("TaskList")->subKeys, (std::vector<std::string>{"Task0", "Task1"}));
    EXPECT_EQ(ReadStoreText("TaskList\\Task0", "Name", ""), "A");
    EXPECT_EQ(ReadStoreText("TaskList\\Task0", "Id", ""), "id-A");
    EXPECT_EQ(ReadStoreText("TaskList\\Task1", "Name", ""), "Тест Ё");
    EXPECT_EQ(ReadStoreNumber("TaskList\\Task1", "Type", -1), kTaskOutOfWorkplace);

    TaskList loaded;
    LoadTaskList(loaded);
    // Six predefined tasks are put back in front of the two stored ones. Their absence from the
    // store therefore loses nothing, and the user tasks return to indexes 6 and 7.
    ASSERT_EQ(loaded.size(), 8u);
    EXPECT_EQ(loaded[0].m_title, "Overtime");
    EXPECT_EQ(loaded[0].m_predefined, 1);
    EXPECT_EQ(loaded[7].m_title, "Тест Ё");
    EXPECT_EQ(loaded[7].m_id, "id-Тест Ё");
    EXPECT_EQ(loaded[7].m_comments, "c");
    EXPECT_EQ(loaded[7].m_type, kTaskOutOfWorkplace);
    EXPECT_EQ(loaded[7].m_predefined, 0);

    // Removing A rewrites the list whole.
    catalogue.erase(catalogue.begin() + 6);
    // The remaining task moves from Task1 to Task0. If the old Task1 stayed behind, the next load
    // would read the same task twice.
    SaveTaskList(catalogue, false);
    EXPECT_EQ(ListStoreKey("TaskList")->subKeys, std::vector<std::string>{"Task0"});
    EXPECT_EQ(ReadStoreText("TaskList\\Task0", "Name", ""), "Тест Ё");

    // With no user task to store, the whole key goes, including the Task0 left by the save before.
    SaveTaskList(GetPredefinedTasks(), true);
    EXPECT_FALSE(KeyExists("TaskList"));
}

TEST_F(RecordsTest, CatalogueLoadStopsAtTheFirstGapAndKeepsTitlesAsStored) {
    // Task2 is absent, so reading ends there and Task3 is not reached. A blank name is no gap:
    // Task1 exists and loads as an empty title. This differs from day logs, where a blank name
    // ends the reading and spaces are tidied.
    WriteStoreText("TaskList\\Task0", "Name", "  spaced  title ", false);
    WriteStoreText("TaskList\\Task1", "Name", "", false);
    WriteStoreText("TaskList\\Task3", "Name", "after the gap", false);
    TaskList loaded;
    LoadTaskList(loaded);
    ASSERT_EQ(loaded.size(), 8u);
    EXPECT_EQ(loaded[6].m_title, "  spaced  title ");
    EXPECT_EQ(loaded[7].m_title, "");
    EXPECT_EQ(loaded[7].m_type, kTaskWork);
}

TEST_F(RecordsTest, CurrentTaskRoundTrip) {
    TaskList catalogue = BuildCatalogue({UserTask("A"), UserTask("B")});
    // No record yet: the first predefined task, started now.
    EXPECT_EQ(LoadCurrentTaskName(), "Overtime");

    // The start is set to another day than the clock's, so the value checked below cannot have
    // come from the current time.
    catalogue[7].SetStart(LocalTime(2010, 4, 2, 9, 30));
    SaveCurrentTask(&catalogue[7], true);
    SaveCurrentTask(nullptr, true); // no current task keeps the record
    EXPECT_EQ(ReadStoreText("CurTask", "Name", ""), "B");

    // These tasks start at 0 again, so the start found at index 7 must come from the CurTask
    // record. The record holds a title rather than an index, and loading looks that title up in
    // the catalogue it is given.
    TaskList fresh = BuildCatalogue({UserTask("A"), UserTask("B")});
    int index = LoadCurrentTask(fresh, LoadCurrentTaskName());
    ASSERT_EQ(index, 7);
    EXPECT_EQ(fresh[7].GetStart(), LocalTime(2010, 4, 2, 9, 30));

    TaskList without = BuildCatalogue({UserTask("A")});
    // B is still on record but not in this catalogue. The result is -1, not a fallback to the
    // first task, so a caller must check it before using it as an index.
    EXPECT_EQ(LoadCurrentTask(without, "B"), -1);
}

// Each date or time part is judged alone, and a bad one is replaced by the same part of the
// current time while the others stay. Month 13 in 2010-03-03 09:05 becomes April and gives
// 2010-04-03 09:05; hour 24 becomes 14 and gives 14:05 on 3 March.
TEST_F(RecordsTest, OutOfRangeStartPartsCountAsMissing) {
    struct Row {
        const char* label;
        const char* name;
        int32_t value;
        TimeValue expected; // now is 2010-04-15 14:20
    };
    const Row rows[] = {
        {"month 13", "From_Month", 13, LocalTime(2010, 4, 3, 9, 5)},
        {"month 0", "From_Month", 0, LocalTime(2010, 4, 3, 9, 5)},
        {"day 32", "From_Day", 32, LocalTime(2010, 3, 15, 9, 5)},
        {"hour 24", "From_Hour", 24, LocalTime(2010, 3, 3, 14, 5)},
        {"minute -1", "From_Min", -1, LocalTime(2010, 3, 3, 9, 20)},
        {"year 0", "From_Year", 0, LocalTime(2010, 3, 3, 9, 5)},
        {"in range", "From_Min", 59, LocalTime(2010, 3, 3, 9, 59)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::string key = "WorkDone\\2010\\04\\15\\Task0";
        // Creates a complete record, including the From_Year of 2010 that the writes below leave
        // alone. The key follows the entry's start date, 15 April, and keeps that place even after
        // the From_ values are changed to March.
        SaveWorkLogEntry(Task(0, "", "Entry", "", kTaskWork, LocalTime(2010, 4, 15, 0, 0)), 0);
        WriteStoreNumber(key, "From_Month", 3, false);
        WriteStoreNumber(key, "From_Day", 3, false);
        WriteStoreNumber(key, "From_Hour", 9, false);
        WriteStoreNumber(key, "From_Min", 5, false);
        // Must come after the valid parts, since it overwrites one of them under the same name.
        WriteStoreNumber(key, row.name, row.value, false);
        Task entry;
        ASSERT_TRUE(LoadWorkLogEntry(entry, 0));
        EXPECT_EQ(entry.GetStart(), row.expected);

        // The current-task record follows the same rule.
        WriteStoreText("CurTask", "Name", "Entry", false);
        // Copies the parts as stored, the bad one included, so both loaders are given the same
        // input and must agree on the result.
        for (const char* part : {"From_Year", "From_Month", "From_Day", "From_Hour", "From_Min"}) {
            WriteStoreNumber("CurTask", part, ReadStoreNumber(key, part, -1), false);
        }
        TaskList catalogue{Task(0, "", "Entry", "", kTaskWork, Now())};
        ASSERT_EQ(LoadCurrentTask(catalogue, "Entry"), 0);
        EXPECT_EQ(catalogue[0].GetStart(), row.expected);
    }
}

// A day the month does not have would roll over into the next month (and a
// later save of that day would then rewrite the wrong day): the stored date
// counts as missing as a whole.
TEST_F(RecordsTest, DayBeyondTheMonthCountsAsMissingDate) {
    struct Row {
        const char* label;
        int32_t year, month, day;
        TimeValue expected; // now is 2010-04-15 14:20
    };
    // Only the date falls back, not the time: 30 February at 09:05 becomes 15 April 2010 at 09:05.
    // Here the parts pass one by one and fail together, so year, month and day are all replaced,
    // unlike month 13, which costs only the month.
    const Row rows[] = {
        {"30 February", 2010, 2, 30, LocalTime(2010, 4, 15, 9, 5)},
        {"29 February of a common year", 2010, 2, 29, LocalTime(2010, 4, 15, 9, 5)},
        {"31 April", 2010, 4, 31, LocalTime(2010, 4, 15, 9, 5)},
        {"29 February of a leap year", 2012, 2, 29, LocalTime(2012, 2, 29, 9, 5)},
        {"31 December", 2009, 12, 31, LocalTime(2009, 12, 31, 9, 5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string key = "WorkDone\\2010\\04\\15\\Task0";
        SaveWorkLogEntry(Task(0, "", "Entry", "", kTaskWork, LocalTime(2010, 4, 15, 0, 0)), 0);
        WriteStoreNumber(key, "From_Year", row.year, false);
        WriteStoreNumber(key, "From_Month", row.month, false);
        WriteStoreNumber(key, "From_Day", row.day, false);
        WriteStoreNumber(key, "From_Hour", 9, false);
        WriteStoreNumber(key, "From_Min", 5, false);
        Task entry;
        ASSERT_TRUE(LoadWorkLogEntry(entry, 0));
        EXPECT_EQ(entry.GetStart(), row.expected);
    }
}

TEST_F(RecordsTest, DayRecordLayoutAndRewrite) {
    // Covers a line break inside the remarks, a Cyrillic title and a predefined closing entry. The
    // date lies before the fake today, which SaveViewedDayLog needs in order to write anything.
    WorkLog day{Task(0, "x1", "Coding", "line 1\r\nline 2", kTaskWork, LocalTime(2010, 3, 5, 9, 5)),
                Task(0, "", "Обед", "", kTaskNonWork, LocalTime(2010, 3, 5, 13, 0)),
                Task(1, "", "Ending of work", "", kTaskNonWork, LocalTime(2010, 3, 5, 18, 0))};
    SaveViewedDayLog(day, true);
    const std::string key = "WorkDone\\2010\\03\\05\\Task0";
    // The vectors are compared in order, so the sequence of the values is part of the layout and
    // not just their names.
    EXPECT_EQ(Names(ListStoreKey(key)->values),
              (std::vector<std::string>{"Name", "Id", "Type", "Remarks", "From_Year", "From_Month",
                                        "From_Day", "From_Hour", "From_Min"}));
    EXPECT_EQ(ReadStoreNumber(key, "From_Year", 0), 2010);
    EXPECT_EQ(ReadStoreNumber(key, "From_Month", 0), 3);
    EXPECT_EQ(ReadStoreNumber(key, "From_Day", 0), 5);
    EXPECT_EQ(ReadStoreNumber(key, "From_Hour", 0), 9);
    EXPECT_EQ(ReadStoreNumber(key, "From_Min", 0), 5);

    WorkLog loaded;
    // Only the date picks the day: 23:59 finds the same record as any other time on 5 March.
    LoadDayLog(LocalTime(2010, 3, 5, 23, 59), loaded);
    ASSERT_EQ(loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded[i].m_title, day[i].m_title);
        EXPECT_EQ(loaded[i].m_id, day[i].m_id);
        EXPECT_EQ(loaded[i].m_comments, day[i].m_comments);
        EXPECT_EQ(loaded[i].m_type, day[i].m_type);
        EXPECT_EQ(loaded[i].GetStart(), day[i].GetStart());
        // The predefined mark is not among the nine stored values, so even the closing entry,
        // saved with 1, comes back as 0.
        EXPECT_EQ(loaded[i].m_predefined, 0);
    }

    day.pop_back();
    // The shorter log must also remove Task2; otherwise the deleted closing entry would reappear
    // at the next load.
    SaveViewedDayLog(day, false);
    EXPECT_EQ(ListStoreKey("WorkDone\\2010\\03\\05")->subKeys, (std::vector<std::string>{"Task0", "Task1"}));

    // An empty log names no day, and today's log is not written by the viewed-day save.
    SaveViewedDayLog(WorkLog{}, true);
    SaveViewedDayLog(WorkLog{Task(0, "", "Today", "", kTaskWork, Now())}, true);
    EXPECT_EQ(ListStoreKey("WorkDone\\2010\\03\\05")->subKeys.size(), 2u);
    EXPECT_FALSE(KeyExists(GetDayKeyPath(Now())));
}

TEST_F(RecordsTest, DayReadingStopsAtMissingOrBlankEntries) {
    const std::string day = "WorkDone\\2010\\04\\15\\";
    WriteStoreText(day + "Task0", "Name", "  two  leading   and trailing ", false);
    WriteStoreText(day + "Task1", "Name", "second", false);
    WriteStoreText(day + "Task3", "Name", "after the gap", false);
    // A title that looks like a marker in other letter case is still a title.
    WriteStoreText("WorkDone\\2010\\04\\16\\Task0", "Name", "0f8fad5b-d9cb-469f-a165-70867728950e", false);
    WriteStoreText("WorkDone\\2010\\04\\17\\Task0", "Name", "kept", false);
    WriteStoreText("WorkDone\\2010\\04\\17\\Task1", "Name", "   ", false);
    WriteStoreText("WorkDone\\2010\\04\\17\\Task2", "Name", "lost", false);

    WorkLog log;
    LoadDayLog(LocalTime(2010, 4, 15, 1, 0), log);
    ASSERT_EQ(log.size(), 2u);
    // Day titles lose their outer spaces and inner runs shrink to one space, while the catalogue
    // keeps its titles exactly as stored.
    EXPECT_EQ(log[0].m_title, "two leading and trailing");
    // Missing "From_" values come from the moment of reading.
    EXPECT_EQ(log[0].GetStart(), LocalTime(2010, 4, 15, 14, 20));
    LoadDayLog(LocalTime(2010, 4, 16, 1, 0), log);
    EXPECT_EQ(Titles(log), std::vector<std::string>{"0f8fad5b-d9cb-469f-a165-70867728950e"});
    LoadDayLog(LocalTime(2010, 4, 17, 1, 0), log);
    // A name of spaces alone is blank once tidied and ends the day, so Task2 is not read although
    // the numbering has no gap.
    EXPECT_EQ(Titles(log), std::vector<std::string>{"kept"});
    // The log still holds "kept" from the previous call, so this also shows that loading replaces
    // the old contents instead of adding to them.
    LoadDayLog(LocalTime(2010, 4, 18, 1, 0), log);
    EXPECT_TRUE(log.empty());
}

TEST_F(RecordsTest, TodaySaveRefreshesEndOfWorkAndEmptyLogRemovesTheDay) {
    WorkLog today{Task(0, "", "Coding", "", kTaskWork, LocalTime(2010, 4, 15, 9, 0))};
    // Appends the closing entry that the saves below move. The clock is then advanced, so a
    // refreshed start can be told from the first one.
    EnsureEndOfWork(today);
    m_clock.Set(LocalTime(2010, 4, 15, 16, 45, 10));
    // The refresh changes the caller's log as well as the record, with the seconds dropped:
    // 16:45:10 becomes 16:45 in both.
    SaveTodayLog(today, true, true, true);
    EXPECT_EQ(today.back().GetStart(), LocalTime(2010, 4, 15, 16, 45));
    EXPECT_EQ(ReadStoreNumber("WorkDone\\2010\\04\\15\\Task1", "From_Hour", 0), 16);
    EXPECT_EQ(ReadStoreText("WorkDone\\2010\\04\\15\\Task1", "Name", ""), "Ending of work");

    m_clock.Set(LocalTime(2010, 4, 15, 17, 0));
    SaveTodayLog(today, true, false, true); // another day shown: no refresh
    EXPECT_EQ(ReadStoreNumber("WorkDone\\2010\\04\\15\\Task1", "From_Hour", 0), 16);

    WorkLog empty;
    // An empty log gets no closing entry of its own; the day's key is deleted, so no day without
    // entries stays in the store.
    SaveTodayLog(empty, true, true, true);
    EXPECT_FALSE(KeyExists("WorkDone\\2010\\04\\15"));
}

// An entry lasts until the next one starts, and the closing entry ends the last. Each day gives 9
// to 12 as work and 12 to 13 as non-work, so three days make 32400 and 10800 seconds. The period
// runs to the 18th, and its days without a record add nothing.
TEST_F(RecordsTest, PeriodSummaryReadsStoredDays) {
    for (int day = 12; day <= 14; ++day) {
        SaveViewedDayLog({Task(0, "", "Work", "", kTaskWork, LocalTime(2010, 4, day, 9, 0)),
                          Task(0, "", "Dinner", "", kTaskNonWork, LocalTime(2010, 4, day, 12, 0)),
                          Task(1, "", "Ending of work", "", kTaskNonWork, LocalTime(2010, 4, day, 13, 0))},
                         false);
    }
    StoreDayLogSource source;
    DayTotals totals = GetPeriodTotals(LocalTime(2010, 4, 12), LocalTime(2010, 4, 18), source);
    EXPECT_EQ(totals.work, 3 * 3 * 3600);
    EXPECT_EQ(totals.nonWork, 3 * 3600);
}

// This record is taken whole or not at all: hour 24 or a missing second leaves the caller's last
// run time as it was and counts as a first launch. A valid record from yesterday is also a first
// launch, but its time is taken over.
TEST_F(RecordsTest, CurTimeRecord) {
    struct Row {
        const char* label;
        std::vector<std::pair<const char*, int32_t>> values;
        bool firstLaunch;
        TimeValue lastRun;
    };
    const TimeValue created = LocalTime(2010, 4, 15, 14, 0);
    const Row rows[] = {
        {"missing", {}, true, created},
        {"today 08:00",
         {{"Year", 2010}, {"Month", 4}, {"Day", 15}, {"Hour", 8}, {"Min", 0}, {"Sec", 0}},
         false,
         LocalTime(2010, 4, 15, 8)},
        {"yesterday",
         {{"Year", 2010}, {"Month", 4}, {"Day", 14}, {"Hour", 23}, {"Min", 59}, {"Sec", 58}},
         true,
         LocalTime(2010, 4, 14, 23, 59, 58)},
        {"hour 24",
         {{"Year", 2010}, {"Month", 4}, {"Day", 15}, {"Hour", 24}, {"Min", 0}, {"Sec", 0}},
         true,
         created},
        {"second missing",
         {{"Year", 2010}, {"Month", 4}, {"Day", 15}, {"Hour", 8}, {"Min", 0}},
         true,
         created},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Without this the "second missing" row would find the Sec value of the row before it and
        // count as complete.
        DeleteStoreKey("CurTime");
        for (const auto& [name, value] : row.values) {
            WriteStoreNumber("CurTime", name, value, false);
        }
        TimeValue lastRun = created;
        bool firstLaunch = false;
        LoadCurTime(lastRun, firstLaunch);
        EXPECT_EQ(firstLaunch, row.firstLaunch);
        EXPECT_EQ(lastRun, row.lastRun);
    }

    // The store still holds the last row's record, so hour 8 shows that nothing was written. The
    // next call, with false, stores the clock's 14:20:33.
    SaveCurTime(true, true); // ending for a day change: yesterday's record stays
    EXPECT_EQ(ReadStoreNumber("CurTime", "Hour", -1), 8);
    SaveCurTime(false, true);
    EXPECT_EQ(ReadStoreNumber("CurTime", "Hour", -1), 14);
    EXPECT_EQ(ReadStoreNumber("CurTime", "Min", -1), 20);
    EXPECT_EQ(ReadStoreNumber("CurTime", "Sec", -1), 33);
}

// A report date that is missing or invalid is taken as seven days ago (604800 seconds), which arms
// the reminder at once; a date in the future is taken as now and arms it too. Both are replaced in
// the store by today. A valid date is left alone and arms the reminder after seven days, or
// earlier on a Monday with the option set or on the first of a month.
TEST_F(RecordsTest, ReportTimeArmsTheReminder) {
    struct Row {
        const char* label;
        TimeValue now;
        int year, month, day; // 0: no record
        bool remindOnMonday;
        bool armed;
        TimeValue lastReport;
        bool rewritten;
    };
    const TimeValue thursday = LocalTime(2010, 4, 15, 14, 20, 33);
    const TimeValue monday = LocalTime(2010, 4, 19, 10, 0);
    const TimeValue firstOfMonth = LocalTime(2010, 5, 1, 10, 0); // a Saturday
    const Row rows[] = {
        {"missing", thursday, 0, 0, 0, true, true, thursday - 604800, true},
        {"invalid month", thursday, 2010, 13, 1, true, true, thursday - 604800, true},
        {"next year", thursday, 2011, 4, 15, true, true, thursday, true},
        {"yesterday", thursday, 2010, 4, 14, true, false, LocalTime(2010, 4, 14), false},
        {"six days", thursday, 2010, 4, 9, true, false, LocalTime(2010, 4, 9), false},
        {"seven days", thursday, 2010, 4, 8, false, true, LocalTime(2010, 4, 8), false},
        {"monday", monday, 2010, 4, 16, true, true, LocalTime(2010, 4, 16), false},
        {"monday without the option", monday, 2010, 4, 16, false, false, LocalTime(2010, 4, 16), false},
        {"monday, saved today", monday, 2010, 4, 19, true, false, LocalTime(2010, 4, 19), false},
        {"first of month", firstOfMonth, 2010, 4, 30, true, true, LocalTime(2010, 4, 30), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        m_clock.Set(row.now);
        DeleteStoreKey("ReportTime");
        if (row.year != 0) {
            WriteStoreNumber("ReportTime", "Year", row.year, false);
            WriteStoreNumber("ReportTime", "Month", row.month, false);
            WriteStoreNumber("ReportTime", "Day", row.day, false);
        }
        TimeValue lastReport = 0;
        // Starts as the opposite of the expected answer, so a loader that leaves it untouched
        // fails in every row.
        bool armed = !row.armed;
        LoadReportTime(row.remindOnMonday, true, lastReport, armed);
        EXPECT_EQ(armed, row.armed);
        EXPECT_EQ(lastReport, row.lastReport);
        CalendarFields today;
        GetLocalFields(row.now, today);
        int storedDay = ReadStoreNumber("ReportTime", "Day", -1);
        // A rewritten record carries the day of the row's clock, such as 15 in place of the
        // invalid record's 1; otherwise the day written above must still be there.
        EXPECT_EQ(storedDay, row.rewritten ? today.day : row.day);
    }
}
