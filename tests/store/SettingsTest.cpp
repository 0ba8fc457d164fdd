/*
 * Loads and saves the settings together with the run state, and checks the defaults, the handling
 * of unusable values and the language choice. LoadSettings fills both objects from the store and
 * may itself write the time records; SaveSettings writes both back in full, and SaveOptions writes
 * the options alone. Bad option values are replaced in memory on loading and reach the store only
 * with a later save. Some fields keep what the caller put there when nothing is stored, so their
 * contents before the call matter.
 */
#include "store/Settings.h"
#include "store/Records.h"
#include "store/TestMessages.h"
#include "support/StoreFixture.h"

// Holds the clock but no message texts, because the defaults depend on the language and each test
// that needs texts picks its own.
class SettingsTest : public StoreFixture {
protected:
    ScopedFakeClock m_clock{LocalTime(2010, 4, 15, 14, 20, 33)}; // a Thursday
};

TEST_F(SettingsTest, EmptyStoreGivesTheDefaults) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "english run" : "russian run");
        // The store has to be closed before its file is removed, so that the second language
        // starts from an empty store and not from the time records written in the first pass.
        CloseStore();
        std::remove(m_storePath.c_str());
        TestMessages messages(english);
        Settings settings;
        // These preset values show which fields survive a load without records. The window
        // placement is kept, while the show value 3 becomes 9 and the stale folder gives way to
        // the default of the language.
        settings.windowRect = {10, 20, 610, 420}; // the window's own placement
        settings.windowShow = 3;
        settings.reportFolder = "stale";
        RunState state;
        state.lastRunTime = LocalTime(2010, 4, 15, 14, 0);
        LoadSettings(settings, state);

        EXPECT_EQ(settings.reportRemindType, 1);
        EXPECT_EQ(settings.saveTimeType, 0);
        EXPECT_TRUE(settings.flushEachWrite);
        EXPECT_FALSE(settings.remindOnLaunch);
        EXPECT_TRUE(settings.remindOnMonday);
        EXPECT_EQ(settings.weekTargetHours, 40);
        EXPECT_EQ(settings.workerName, "");
        EXPECT_EQ(settings.reportFolder, english ? "" : DAYLEDGER_RUSSIAN_REPORT_FOLDER);
        EXPECT_EQ(settings.columnWidths, (std::array<int32_t, 5>{20, 200, 80, 80, 500}));
        EXPECT_TRUE(settings.minimize);
        EXPECT_FALSE(settings.maximize);
        EXPECT_EQ(settings.windowRect, (StoredRect{10, 20, 610, 420}));
        EXPECT_EQ(settings.windowShow, 9);
        EXPECT_EQ(settings.changeTaskRect, StoredRect());
        EXPECT_EQ(settings.taskListRect, StoredRect());
        EXPECT_EQ(settings.editEntryRect, StoredRect());
        EXPECT_EQ(settings.reportDialogRect, StoredRect());
        EXPECT_FALSE(settings.allowEditAnyDay);
        // An empty store still yields the six predefined tasks, with the first one current and
        // started now, so a fresh run has a valid current task.
        ASSERT_EQ(state.catalogue.size(), 6u);
        EXPECT_EQ(state.currentTask, 0);
        EXPECT_EQ(state.catalogue[0].m_title, english ? "Overtime" : "Накладные");
        EXPECT_EQ(state.catalogue[0].GetStart(), LocalTime(2010, 4, 15, 14, 20));
        EXPECT_TRUE(state.firstLaunchToday);
        // There is no CurTime record to read, so the time set by the caller before loading stays.
        EXPECT_EQ(state.lastRunTime, LocalTime(2010, 4, 15, 14, 0));
        EXPECT_TRUE(state.reportReminderArmed);
        EXPECT_EQ(state.lastReportDate, Now() - 604800);
        // Only the two time records were written.
        EXPECT_EQ(ListStoreKey("")->subKeys, (std::vector<std::string>{"CurTime", "ReportTime"}));
    }
}

// A missing type and an unusable one need not give the same result. With no save type the period
// is 60, but 7 or -1 gives 600. For the reminder type both cases end at 1, so a stored 4 gives the
// interval 60. Type 0 is a valid choice with the largest 32-bit interval, and it leaves the
// reminder unarmed.
TEST_F(SettingsTest, OutOfRangeTypesAreReplaced) {
    TestMessages messages(true);
    struct Row {
        const char* label;
        // An empty optional means the value is not written at all, which keeps "missing" apart
        // from a stored 0.
        std::optional<int32_t> saveType, remindType;
        int savePeriod, remindInterval, storedRemindType;
    };
    const Row rows[] = {
        {"missing", std::nullopt, std::nullopt, 60, 60, 1},
        {"save 7", 7, 2, 600, 3600, 2},
        {"save -1", -1, 3, 600, 1800, 3},
        {"save 2, remind 4", 2, 4, 3600, 60, 1},
        {"remind 0", 0, 0, 60, 2147483647, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row ends with a full save that fills Options, so the key must go before the next
        // row can leave a value out.
        DeleteStoreKey("Options");
        if (row.saveType) {
            WriteStoreNumber("Options", "SaveTimeType", *row.saveType, false);
        }
        if (row.remindType) {
            WriteStoreNumber("Options", "ReportRemindType", *row.remindType, false);
        }
        Settings settings;
        RunState state;
        LoadSettings(settings, state);
        EXPECT_EQ(GetSavePeriod(settings.saveTimeType), row.savePeriod);
        EXPECT_EQ(GetReportRemindInterval(settings.reportRemindType), row.remindInterval);
        // An empty optional does not equal 0, so the row with no stored type skips this check.
        if (row.remindType == 0) {
            EXPECT_FALSE(state.reportReminderArmed);
        }
        // Not corrected at once; the next full save writes the values in use.
        EXPECT_EQ(ReadStoreNumber("Options", "ReportRemindType", -9), row.remindType.value_or(-9));
        SaveSettings(settings, state);
        EXPECT_EQ(ReadStoreNumber("Options", "ReportRemindType", -9), row.storedRemindType);
    }
}

// Accepted values run from 0 to 168, the hours in seven days, with both ends included. 169 and -1
// become 40 instead of being cut to the nearest limit, and 0 stays as a real choice of no target.
TEST_F(SettingsTest, WeekTargetOutsideAWeekIsTheDefault) {
    TestMessages messages(true);
    struct Row {
        const char* label;
        std::optional<int32_t> stored;
        int32_t hours;
    };
    const Row rows[] = {
        {"missing", std::nullopt, 40}, {"no target", 0, 0},  {"every hour", 168, 168},
        {"one past", 169, 40},         {"negative", -1, 40}, {"ordinary", 37, 37},
        {"far outside", 100000, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        DeleteStoreKey("Options");
        if (row.stored) {
            WriteStoreNumber("Options", "WeekTargetHours", *row.stored, false);
        }
        Settings settings;
        RunState state;
        LoadSettings(settings, state);
        EXPECT_EQ(settings.weekTargetHours, row.hours);
        // The options' own write stores the value in use, under its name.
        SaveOptions(settings);
        // For the row that stored 169 this reads 40: the replacement made while loading is now in
        // the store as well.
        EXPECT_EQ(ReadStoreNumber("Options", "WeekTargetHours", -9), row.hours);
    }
}

// Gives the fields values that differ from their defaults, so a value dropped by the save or the
// load shows up as a default. The edit permission is the exception: it is read from the Special
// key, which a full save removes, so it holds for the current run and is off after the next load.
TEST_F(SettingsTest, FullSaveRoundTripAndHandSetPermission) {
    TestMessages messages(false);
    WriteStoreNumber("Special", "AllowEditAnyDay", 1, false);
    Settings settings;
    RunState state;
    LoadSettings(settings, state);
    EXPECT_TRUE(settings.allowEditAnyDay);

    settings.changeTaskRect = {1, 2, 3, 4};
    // Negative coordinates must keep their sign through the store; a window can lie left of or
    // above the origin.
    settings.taskListRect = {-1200, -5, 100, 300};
    settings.editEntryRect = {5, 6, 7, 8};
    settings.reportDialogRect = {9, 10, 11, 12};
    settings.reportRemindType = 3;
    settings.saveTimeType = 2;
    settings.flushEachWrite = false;
    settings.remindOnLaunch = true;
    settings.remindOnMonday = false;
    settings.weekTargetHours = 0;
    settings.workerName = "Иванов Иван";
    settings.reportFolder = "\\\\server\\Отчёты";
    settings.columnWidths = {30, 250, 90, 70, 400};
    settings.minimize = false;
    settings.maximize = true;
    settings.windowRect = {-8, -8, 1928, 1048};
    settings.windowShow = 3;
    // Six predefined tasks are already loaded, so the new one gets index 6, the value given to
    // currentTask next.
    state.catalogue.push_back(Task(0, "u", "Проект", "", kTaskWork, 0));
    state.currentTask = 6;
    state.catalogue[6].SetStart(LocalTime(2010, 4, 15, 9, 30));
    // The log starts with the current task at 9:30, and the closing entry added to it makes the
    // two entries expected from the day record at the end.
    state.todayLog = {state.catalogue[6]};
    EnsureEndOfWork(state.todayLog);
    SaveSettings(settings, state);
    EXPECT_FALSE(KeyExists("Special"));

    // New objects are loaded, so the values compared below can only come from the store or from
    // defaults.
    Settings again;
    RunState next;
    LoadSettings(again, next);
    EXPECT_EQ(again.changeTaskRect, settings.changeTaskRect);
    EXPECT_EQ(again.taskListRect, settings.taskListRect);
    EXPECT_EQ(again.editEntryRect, settings.editEntryRect);
    EXPECT_EQ(again.reportDialogRect, settings.reportDialogRect);
    EXPECT_EQ(again.reportRemindType, 3);
    EXPECT_EQ(again.saveTimeType, 2);
    EXPECT_FALSE(again.flushEachWrite);
    EXPECT_TRUE(again.remindOnLaunch);
    EXPECT_FALSE(again.remindOnMonday);
    EXPECT_EQ(again.weekTargetHours, 0) << "no target is a value of its own, not the default";
    EXPECT_EQ(again.workerName, settings.workerName);
    EXPECT_EQ(again.reportFolder, settings.reportFolder);
    EXPECT_EQ(again.columnWidths, settings.columnWidths);
    EXPECT_FALSE(again.minimize);
    EXPECT_TRUE(again.maximize);
    EXPECT_EQ(again.windowRect, settings.windowRect);
    EXPECT_EQ(again.windowShow, 3);
    EXPECT_FALSE(again.allowEditAnyDay);
    ASSERT_EQ(next.currentTask, 6);
    EXPECT_EQ(next.catalogue[6].m_title, "Проект");
    EXPECT_EQ(next.catalogue[6].GetStart(), LocalTime(2010, 4, 15, 9, 30));
    // The store now has a CurTime record dated the fake today, so this load no longer counts as
    // the first of the day.
    EXPECT_FALSE(next.firstLaunchToday);
    WorkLog today;
    LoadDayLog(Now(), today);
    EXPECT_EQ(today.size(), 2u);

    // A full save without a current task keeps the stored record.
    next.currentTask = -1;
    SaveSettings(again, next);
    EXPECT_EQ(ReadStoreText("CurTask", "Name", ""), "Проект");
}

// The argument is only the answer for a store without a choice. Once a choice is saved it no
// longer counts, as the last check shows by passing true and getting false.
TEST_F(SettingsTest, LanguageChoice) {
    EXPECT_TRUE(LoadRussianInterface(true));
    EXPECT_FALSE(LoadRussianInterface(false));
    WriteStoreNumber("Options", "Russian", 1, false);
    WriteStoreNumber("Options", "English", 1, false);
    EXPECT_FALSE(LoadRussianInterface(true)); // "English" wins
    // Both values are written, not just the chosen one. The English value of 1 from above would
    // otherwise still win and undo the choice of Russian.
    SaveRussianInterface(true);
    EXPECT_EQ(ReadStoreNumber("Options", "Russian", -1), 1);
    EXPECT_EQ(ReadStoreNumber("Options", "English", -1), 0);
    EXPECT_TRUE(LoadRussianInterface(false));
    SaveRussianInterface(false);
    EXPECT_FALSE(LoadRussianInterface(true));
}
