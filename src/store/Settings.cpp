/*
 * Loads the program's settings and run state from the store and writes them back, replacing most
 * out-of-range options with defaults. LoadSettings works in a fixed order, because the report
 * reminder, the current task and the last run time each depend on something read before them.
 * SaveSettings gathers the windows, options, catalogue and today's records in one transaction,
 * using the savers of the record families. The remaining functions choose the interface language
 * from the stored pair of flags, or from the locale when nothing is stored.
 */
#include "store/Settings.h"

#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreBackup.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#ifndef DAYLEDGER_RUSSIAN_REPORT_FOLDER
// Applies only when the build has not defined the folder; LoadSettings uses it as the default
// while English is not active.
#define DAYLEDGER_RUSSIAN_REPORT_FOLDER ""
#endif

namespace {

std::string LanguageOf(const char* value) {
    std::string text(value);
    // Cuts territory, encoding and modifier: "ru_RU.UTF-8" becomes "ru", and a plain "ru" stays
    // whole.
    const size_t end = text.find_first_of("_.@");
    return end == std::string::npos ? text : text.substr(0, end);
}

// The values already in `rect` are the defaults for missing sides, so the caller must fill it
// first.
void LoadRect(const char* key, StoredRect& rect) {
    rect.left = ReadStoreNumber(key, "WndL", rect.left);
    rect.top = ReadStoreNumber(key, "WndT", rect.top);
    rect.right = ReadStoreNumber(key, "WndR", rect.right);
    rect.bottom = ReadStoreNumber(key, "WndB", rect.bottom);
}

void SaveRect(const char* key, const StoredRect& rect) {
    WriteStoreNumber(key, "WndL", rect.left, false);
    WriteStoreNumber(key, "WndT", rect.top, false);
    WriteStoreNumber(key, "WndR", rect.right, false);
    WriteStoreNumber(key, "WndB", rect.bottom, false);
}

bool ReadFlag(const char* key, const char* name, bool fallback) {
    return ReadStoreNumber(key, name, fallback ? 1 : 0) != 0;
}

} // namespace

int GetSavePeriod(int saveTimeType) {
    switch (saveTimeType) {
    case 1:
        return 600;
    case 2:
        return 3600;
    // Type 0 comes here, as does any number other than 1 and 2.
    default:
        return 60;
    }
}

int GetReportRemindInterval(int reportRemindType) {
    switch (reportRemindType) {
    case 0:
        // The largest 32-bit int stands for no repeat; LoadSettings also disarms the reminder for
        // type 0.
        return 2147483647;
    case 2:
        return 3600;
    case 3:
        return 1800;
    default:
        return 60;
    }
}

void LoadSettings(Settings& settings, RunState& state) {
    // The assignment resets the member and passes it on by reference, so sides missing from the
    // store get StoredRect's defaults instead of values from an earlier load.
    LoadRect("AdvTaskDialog", settings.changeTaskRect = StoredRect());
    LoadRect("NewTaskDialog", settings.taskListRect = StoredRect());
    LoadRect("EditTaskDialog", settings.editEntryRect = StoredRect());
    LoadRect("Report", settings.reportDialogRect = StoredRect());
    LoadRect("WeekOverview", settings.weekOverviewRect = StoredRect());

    settings.reportRemindType = ReadStoreNumber("Options", "ReportRemindType", 1);
    if (settings.reportRemindType < 0 || settings.reportRemindType > 3) {
        settings.reportRemindType = 1;
    }
    settings.remindOnLaunch = ReadFlag("Options", "RemindOnLaunch", false);
    settings.remindOnMonday = ReadFlag("Options", "RemindOnMonday", true);
    // A missing or invalid report time is replaced by today's date at once,
    // flushed as "FlushReg" says; that value is read here ahead of its turn
    // so the first write of a run already follows the user's choice.
    LoadReportTime(settings.remindOnMonday, ReadFlag("Options", "FlushReg", true), state.lastReportDate,
                   state.reportReminderArmed);
    settings.saveTimeType = ReadStoreNumber("Options", "SaveTimeType", 0);
    // A missing value and an invalid one end differently: absent gives 0 and so a period of 60,
    // while a stored 5 becomes 1 and gives 600.
    if (settings.saveTimeType < 0 || settings.saveTimeType > 2) {
        settings.saveTimeType = 1;
    }
    // Has to follow LoadReportTime, which sets the flag anew and knows nothing of the remind type.
    if (settings.reportRemindType == 0) {
        state.reportReminderArmed = false;
    }
    settings.flushEachWrite = ReadFlag("Options", "FlushReg", true);
    settings.weekTargetHours = ReadStoreNumber("Options", "WeekTargetHours", kDefaultWeekTargetHours);
    if (settings.weekTargetHours < kMinWeekTargetHours || settings.weekTargetHours > kMaxWeekTargetHours) {
        settings.weekTargetHours = kDefaultWeekTargetHours;
    }
    // Negative numbers become 0.
    settings.backupDays = std::max(ReadStoreNumber("Options", "BackupDays", kDefaultBackupDays), 0);

    settings.workerName = ReadStoreText("Report", "WorkerName", "");
    settings.reportFolder = ReadStoreText(
        "Report", "Folder", IsEnglishActive() ? std::string() : DAYLEDGER_RUSSIAN_REPORT_FOLDER);

    for (int i = 0; i < 5; ++i) {
        settings.columnWidths[i] =
            ReadStoreNumber("Window", ("CW" + std::to_string(i)).c_str(), kDefaultColumnWidths[i]);
    }
    settings.minimize = ReadFlag("Window", "Minimize", true);
    settings.maximize = ReadFlag("Window", "Maximize", false);
    // Not reset first, unlike the dialog rectangles: missing sides keep what the caller had in
    // windowRect.
    LoadRect("Window", settings.windowRect);
    settings.windowShow = ReadStoreNumber("Window", "ShowCmd", kWindowShowRestore);

    settings.allowEditAnyDay = ReadFlag("Special", "AllowEditAnyDay", false);

    std::string currentName = LoadCurrentTaskName();
    LoadTaskList(state.catalogue);
    // The index is valid only for the catalogue just loaded, and is -1 when no task has the stored
    // name.
    state.currentTask = LoadCurrentTask(state.catalogue, currentName);

    // Must come before SaveCurTime, which overwrites the same record. The other way round, the
    // load would read the time just written and no launch would look like the first of the day.
    LoadCurTime(state.lastRunTime, state.firstLaunchToday);
    SaveCurTime(state.restarting, settings.flushEachWrite);
}

void SaveOptions(const Settings& settings) {
    StoreTransaction transaction;
    WriteStoreNumber("Options", "ReportRemindType", settings.reportRemindType, false);
    WriteStoreNumber("Options", "SaveTimeType", settings.saveTimeType, false);
    WriteStoreNumber("Options", "FlushReg", settings.flushEachWrite ? 1 : 0, false);
    WriteStoreNumber("Options", "RemindOnLaunch", settings.remindOnLaunch ? 1 : 0, false);
    WriteStoreNumber("Options", "RemindOnMonday", settings.remindOnMonday ? 1 : 0, false);
    WriteStoreNumber("Options", "WeekTargetHours", settings.weekTargetHours, false);
    if (settings.flushEachWrite) {
        FlushStoreKey("Options");
    }
}

void SaveSettings(const Settings& settings, RunState& state) {
    StoreTransaction transaction;
    SaveRect("AdvTaskDialog", settings.changeTaskRect);
    SaveRect("NewTaskDialog", settings.taskListRect);
    SaveRect("EditTaskDialog", settings.editEntryRect);
    SaveRect("Report", settings.reportDialogRect);
    SaveRect("WeekOverview", settings.weekOverviewRect);

    SaveOptions(settings);

    WriteStoreText("Report", "WorkerName", settings.workerName, false);
    WriteStoreText("Report", "Folder", settings.reportFolder, false);

    for (int i = 0; i < 5; ++i) {
        WriteStoreNumber("Window", ("CW" + std::to_string(i)).c_str(), settings.columnWidths[i], false);
    }
    WriteStoreNumber("Window", "ShowCmd", settings.windowShow, false);
    WriteStoreNumber("Window", "Minimize", settings.minimize ? 1 : 0, false);
    WriteStoreNumber("Window", "Maximize", settings.maximize ? 1 : 0, false);
    SaveRect("Window", settings.windowRect);

    // LoadSettings reads AllowEditAnyDay from this key, so after a save the flag is back at its
    // default of false until it is put into the store again.
    DeleteStoreKey("Special");

    // An index of -1 or past the end gives null, and SaveCurrentTask then leaves the stored task
    // as it was.
    const Task* current =
        state.currentTask >= 0 && state.currentTask < static_cast<int>(state.catalogue.size())
            ? &state.catalogue[state.currentTask]
            : nullptr;
    SaveCurrentTask(current, settings.flushEachWrite);
    SaveTaskList(state.catalogue, settings.flushEachWrite);
    // With today shown this also moves the end-of-work entry in state.todayLog itself, which is
    // why `state` is not const.
    SaveTodayLog(state.todayLog, true, state.showsToday, settings.flushEachWrite);
    SaveCurTime(state.restarting, settings.flushEachWrite);
    // Asked for whatever flushEachWrite says.
    FlushStoreKey("");
}

bool LoadRussianInterface(bool russianDefault) {
    bool russian = ReadStoreNumber("Options", "Russian", russianDefault ? 1 : 0) != 0;
    // English wins when both flags are set; with neither stored, `russianDefault` decides.
    if (ReadStoreNumber("Options", "English", 0) != 0) {
        russian = false;
    }
    return russian;
}

// Both flags are written as opposites. Setting "Russian" alone would have no effect while an old
// "English" of 1 remained.
void SaveRussianInterface(bool russian) {
    WriteStoreNumber("Options", "Russian", russian ? 1 : 0, true);
    WriteStoreNumber("Options", "English", russian ? 0 : 1, true);
}

bool IsRussianLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first value that is set and not empty decides alone: "de_DE" in lcAll gives false even
    // when lang is "ru_RU".
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            return LanguageOf(value) == "ru";
        }
    }
    return false;
}

bool IsRussianLocale() {
    return IsRussianLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool ChooseRussianInterface(bool englishModule, bool localeRussian) {
    // Without the English module the stored choice is not even read.
    if (!englishModule) {
        return true;
    }
    return LoadRussianInterface(localeRussian);
}
