#pragma once
// The program's settings as plain values, and the full load and save that run
// once per program run in a fixed order together with the other records.

#include "model/Model.h"
#include "model/StoredRect.h"

#include <array>
#include <cstdint>

// Widths of the work list's five columns when none are stored.
constexpr std::array<int32_t, 5> kDefaultColumnWidths{20, 200, 80, 80, 500};

// How the main window is shown, as its stored placement says ("ShowCmd").
constexpr int32_t kWindowShowNormal = 1;
constexpr int32_t kWindowShowMinimized = 2;
constexpr int32_t kWindowShowMaximized = 3;
constexpr int32_t kWindowShowRestore = 9; // none stored: as the window is

// Hours of work aimed at in a week ("Options", "WeekTargetHours"); 0: no target.
constexpr int32_t kDefaultWeekTargetHours = 40;
constexpr int32_t kMinWeekTargetHours = 0;
constexpr int32_t kMaxWeekTargetHours = 168; // every hour of a week

// A remembered screen rectangle; all zero means none.
struct Settings {
    StoredRect changeTaskRect;
    StoredRect taskListRect;
    StoredRect editEntryRect;
    StoredRect reportDialogRect;
    StoredRect weekOverviewRect;
    int32_t reportRemindType = 1; // 0..3
    int32_t saveTimeType = 0;     // 0..2
    bool flushEachWrite = true;
    bool remindOnLaunch = false;
    bool remindOnMonday = true;
    int32_t weekTargetHours = kDefaultWeekTargetHours; // kMinWeekTargetHours..kMaxWeekTargetHours
    std::string workerName;
    std::string reportFolder;
    std::array<int32_t, 5> columnWidths = kDefaultColumnWidths;
    bool minimize = true;
    bool maximize = false;
    // Main window placement: the caller puts the window's present one in before
    // the load (it is the default) and gets the stored one back.
    StoredRect windowRect;
    int32_t windowShow = kWindowShowRestore;
    bool allowEditAnyDay = false;
    // Daily copies of the store to keep ("Options", "BackupDays"; 0: none made).
    // Set by hand in the store; the program only reads it.
    int32_t backupDays = 7; // kDefaultBackupDays
};

// State besides the settings that the load fills and the save writes.
struct RunState {
    TimeValue lastReportDate = 0;
    bool reportReminderArmed = true;
    TaskList catalogue;
    int currentTask = -1; // index into catalogue, -1 for none
    WorkLog todayLog;
    bool showsToday = true;
    // Set by the caller to the moment the main window was created; kept when no valid record is stored.
    TimeValue lastRunTime = 0;
    bool firstLaunchToday = true;
    bool restarting = false;
};

// Periods of the once-a-second monitors for the two type settings.
int GetSavePeriod(int saveTimeType);
int GetReportRemindInterval(int reportRemindType);

// Reads every setting (defaults for missing ones), the report time, the
// catalogue, the current task and the last-run time; then stores the start
// of this run as "CurTime".
void LoadSettings(Settings& settings, RunState& state);
// Writes every setting, removes "Special", then the current task, the
// catalogue, today's log and the current time, and flushes the whole store.
void SaveSettings(const Settings& settings, RunState& state);

// Writes the six values the options dialog edits, together, flushed as
// "FlushReg" says; also part of SaveSettings.
void SaveOptions(const Settings& settings);

// The interface language of the last run: read before any window exists, with
// `russianDefault` from the user's locale; written and flushed at every end.
bool LoadRussianInterface(bool russianDefault);
void SaveRussianInterface(bool russian);

// The user's locale is Russian: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty names the language "ru".
bool IsRussianLocale(const char* lcAll, const char* lcMessages, const char* lang);
bool IsRussianLocale();
// The language of a run, the program's and the command-line client's alike:
// Russian without the English module, else the stored choice with the locale
// as its default.
bool ChooseRussianInterface(bool englishModule, bool localeRussian);
