/*
 * Turns tasks, day logs and the saved times into values under store keys and back again. Lists are
 * numbered from 0 and read up to the first number without a usable name, so a full save deletes
 * the old key first and numbers without gaps. Transactions group the writes, and the combined
 * saves open one around the smaller savers they call. SavedRunningRecords links one save to the
 * next: the Remember functions fill it, and SaveRunningChanges compares against it to write only
 * what differs, falling back to a whole rewrite when the stored state is unknown.
 */
#include "store/Records.h"

#include "model/MessageIds.h"
#include "store/Store.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace {

const char* const kTaskListKey = "TaskList";
const char* const kCurTaskKey = "CurTask";
const char* const kCurTimeKey = "CurTime";
const char* const kReportTimeKey = "ReportTime";

// A fresh random text in the form of a GUID; no stored title can equal it,
// so it tells a missing "Name" from an empty one.
std::string MakeMissingMarker() {
    // Seeded once, on the first call; later markers continue the same sequence.
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 15);
    std::string marker = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    for (char& c : marker) {
        if (c == 'x') {
            c = "0123456789ABCDEF"[digit(generator)];
        }
    }
    return marker;
}

std::string TaskKeyPath(int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "TaskList\\Task%d", n);
    return buffer;
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() == 1 ? "0" + text : text;
}

// The day part comes from the entry's own start, not from the day being saved: a start on 5 March
// 2024 with n = 2 gives WorkDone\2024\03\05\Task2.
std::string EntryKeyPath(TimeValue start, int n) {
    return GetDayKeyPath(start) + "\\Task" + std::to_string(n);
}

// Reads a stored "From_" part; a value outside its range (only possible after
// editing the store by other means) counts as missing, like an absent one.
int ReadPart(const std::string& key, const char* name, int fallback, int low, int high) {
    // The fallback is also the store's default, so absent and out-of-range values end alike: a
    // stored hour of 24 with fallback 9 gives 9.
    int32_t value = ReadStoreNumber(key, name, fallback);
    return value >= low && value <= high ? value : fallback;
}

// `month` must be 1 to 12, as it indexes the table; ReadStart checks it first. 2024 and 2000 are
// leap years, 1900 is not, because a century year must divide by 400.
int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Start time from the stored "From_" values, missing parts taken from `fallback`.
TimeValue ReadStart(const std::string& key, TimeValue fallback) {
    CalendarFields now;
    GetLocalFields(fallback, now);
    int year = ReadPart(key, "From_Year", now.year, 1900, 9999);
    int month = ReadPart(key, "From_Month", now.month, 1, 12);
    // 31 passes here for every month; the check below needs the year and month already settled. A
    // stored 31 April fails it, as 31 > 30.
    int day = ReadPart(key, "From_Day", now.day, 1, 31);
    if (day > DaysInMonth(year, month)) {
        // 30 February would roll over into March: the date as a whole is
        // not a date, so all of it counts as missing.
        year = now.year;
        month = now.month;
        day = now.day;
    }
    // The time of day is judged apart from the date, so a valid hour and minute survive even when
    // the date was replaced.
    int hour = ReadPart(key, "From_Hour", now.hour, 0, 23);
    int minute = ReadPart(key, "From_Min", now.minute, 0, 59);
    return MakeTimeValue(year, month, day, hour, minute, 0);
}

// Seconds are not stored, and ReadStart sets them to 0, so a start that goes through the store
// comes back on a whole minute.
void WriteStart(const std::string& key, TimeValue start) {
    CalendarFields fields;
    GetLocalFields(start, fields);
    WriteStoreNumber(key, "From_Year", fields.year, false);
    WriteStoreNumber(key, "From_Month", fields.month, false);
    WriteStoreNumber(key, "From_Day", fields.day, false);
    WriteStoreNumber(key, "From_Hour", fields.hour, false);
    WriteStoreNumber(key, "From_Min", fields.minute, false);
}

// The stored "From_" values are exactly those of `start`, none missing.
bool StoredStartIs(const std::string& key, TimeValue start) {
    CalendarFields fields;
    GetLocalFields(start, fields);
    // No calendar field can equal INT32_MIN, so an absent part makes the comparison fail instead
    // of passing by chance.
    constexpr int32_t kMissing = INT32_MIN;
    return ReadStoreNumber(key, "From_Year", kMissing) == fields.year &&
           ReadStoreNumber(key, "From_Month", kMissing) == fields.month &&
           ReadStoreNumber(key, "From_Day", kMissing) == fields.day &&
           ReadStoreNumber(key, "From_Hour", kMissing) == fields.hour &&
           ReadStoreNumber(key, "From_Min", kMissing) == fields.minute;
}

bool StoredTextIs(const std::string& key, const char* name, const std::string& value,
                  const std::string& marker) {
    // An absent value reads as the marker and therefore differs even from an empty `value`; with
    // an empty default the two would look the same.
    return ReadStoreText(key, name, marker) == value;
}

// The store holds each of `log`'s entries under `dayKey` exactly as writing
// the day would put it there: a log read from it that way needs no rewrite.
bool DayStoredAs(const std::string& dayKey, const WorkLog& log) {
    const std::string marker = MakeMissingMarker();
    for (size_t n = 0; n < log.size(); ++n) {
        const Task& entry = log[n];
        const std::string key = EntryKeyPath(entry.GetStart(), static_cast<int>(n));
        // rfind from position 0 tests for a prefix only. An entry that starts on another day has
        // its path outside `dayKey`, so the day does not count as stored.
        if (key.rfind(dayKey + "\\", 0) != 0 || !StoredTextIs(key, "Name", entry.m_title, marker) ||
            !StoredTextIs(key, "Id", entry.m_id, marker) ||
            ReadStoreNumber(key, "Type", INT32_MIN) != entry.m_type ||
            !StoredTextIs(key, "Remarks", entry.m_comments, marker) ||
            !StoredStartIs(key, entry.GetStart())) {
            return false;
        }
    }
    return true;
}

void WriteDay(const std::string& dayKey, const WorkLog& log, bool flushEachWrite) {
    StoreTransaction transaction;
    // Without the delete a shorter log would leave old entries behind: going from three entries to
    // two, the old Task2 would be read back as part of the day.
    DeleteStoreKey(dayKey);
    if (log.empty()) {
        return;
    }
    for (size_t n = 0; n < log.size(); ++n) {
        // SaveWorkLogEntry builds the key from the entry's start, so the entries have to start on
        // the day of `dayKey` to land below it.
        SaveWorkLogEntry(log[n], static_cast<int>(n));
    }
    if (flushEachWrite) {
        FlushStoreKey(dayKey);
    }
}

// Writes the values of today's entries that differ from `before`, the log as
// last written. False, with nothing written, when the day's entries are no
// longer the same ones (added, removed, or moved to another day's key).
bool WriteDayChanges(const WorkLog& log, const WorkLog& before) {
    if (log.size() != before.size()) {
        return false;
    }
    // All days are compared before the loop below writes anything. In a single loop, a mismatch at
    // a late entry would return false after earlier entries had already been changed.
    for (size_t n = 0; n < log.size(); ++n) {
        if (!IsSameDay(log[n].GetStart(), before[n].GetStart())) {
            return false;
        }
    }
    for (size_t n = 0; n < log.size(); ++n) {
        const Task& entry = log[n];
        const Task& old = before[n];
        // Same index and same day, so this is also the key `before[n]` was written under, and
        // values left out below are still right there.
        const std::string key = EntryKeyPath(entry.GetStart(), static_cast<int>(n));
        if (entry.m_title != old.m_title) {
            WriteStoreText(key, "Name", entry.m_title, false);
        }
        if (entry.m_id != old.m_id) {
            WriteStoreText(key, "Id", entry.m_id, false);
        }
        if (entry.m_type != old.m_type) {
            WriteStoreNumber(key, "Type", entry.m_type, false);
        }
        if (entry.m_comments != old.m_comments) {
            WriteStoreText(key, "Remarks", entry.m_comments, false);
        }
        // One changed minute is enough to write all five parts of the start again.
        if (entry.GetStart() != old.GetStart()) {
            WriteStart(key, entry.GetStart());
        }
    }
    return true;
}

} // namespace

// The start is not part of a catalogue record; LoadTaskRecord leaves it untouched, and only the
// current task gets a stored one, through LoadCurrentTask.
void SaveTaskRecord(const Task& task, int n) {
    std::string key = TaskKeyPath(n);
    WriteStoreText(key, "Name", task.m_title, false);
    WriteStoreText(key, "Id", task.m_id, false);
    WriteStoreText(key, "Remarks", task.m_comments, false);
    WriteStoreNumber(key, "Type", task.m_type, false);
}

bool LoadTaskRecord(Task& task, int n) {
    std::string key = TaskKeyPath(n);
    std::string marker = MakeMissingMarker();
    std::string title = ReadStoreText(key, "Name", marker);
    // Only a missing name means "no such record". A task stored with an empty name still loads,
    // unlike a work log entry, where LoadWorkLogEntry rejects it.
    if (EqualsIgnoreCase(title, marker)) {
        return false;
    }
    task.m_title = title;
    task.m_id = ReadStoreText(key, "Id", "");
    task.m_comments = ReadStoreText(key, "Remarks", "");
    task.m_type = ReadStoreNumber(key, "Type", 0);
    return true;
}

void SaveTaskList(const TaskList& catalogue, bool flushEachWrite) {
    StoreTransaction transaction;
    DeleteStoreKey(kTaskListKey);
    if (catalogue.empty()) {
        return;
    }
    int n = 0;
    for (const Task& task : catalogue) {
        // `n` grows only for tasks that are written. With six predefined tasks followed by two of
        // the user's, those two become Task0 and Task1; numbering by catalogue position would
        // start at Task6, and LoadTaskList would stop at the missing Task0.
        if (task.m_predefined == 0) {
            SaveTaskRecord(task, n++);
        }
    }
    if (flushEachWrite) {
        FlushStoreKey(kTaskListKey);
    }
}

void LoadTaskList(TaskList& catalogue) {
    catalogue = GetPredefinedTasks();
    // One read transaction spans the whole loop, so the list cannot mix records from before and
    // after another process's save.
    StoreTransaction snapshot(StoreTransaction::kRead);
    // The number of tasks is not stored: the first number without a name ends the list, and
    // records after a gap would not be seen.
    for (int n = 0;; ++n) {
        Task task;
        if (!LoadTaskRecord(task, n)) {
            break;
        }
        catalogue.push_back(task);
    }
}

void SaveCurrentTask(const Task* current, bool flushEachWrite) {
    if (current == nullptr) {
        return;
    }
    StoreTransaction transaction;
    // The title is the link to the catalogue: the other task values are not repeated here, and
    // LoadCurrentTask finds the task again by this name.
    WriteStoreText(kCurTaskKey, "Name", current->m_title, false);
    WriteStart(kCurTaskKey, current->GetStart());
    if (flushEachWrite) {
        FlushStoreKey(kCurTaskKey);
    }
}

std::string LoadCurrentTaskName() {
    return ReadStoreText(kCurTaskKey, "Name", LoadMessage(kMsgOvertime));
}

int LoadCurrentTask(TaskList& catalogue, const std::string& name) {
    Task* task = FindTaskByTitle(catalogue, name);
    if (task == nullptr) {
        return -1;
    }
    // Start parts missing from the store keep the value the catalogue task already has.
    task->SetStart(ReadStart(kCurTaskKey, task->GetStart()));
    // FindTaskByTitle's result points into the catalogue's own array, so the distance from its
    // beginning is the index.
    return static_cast<int>(task - catalogue.data());
}

std::string GetDayKeyPath(TimeValue day) {
    // Local calendar fields decide the day, so entries change keys at local midnight.
    CalendarFields fields;
    GetLocalFields(day, fields);
    return "WorkDone\\" + std::to_string(fields.year) + "\\" + TwoDigits(fields.month) + "\\" +
           TwoDigits(fields.day);
}

void SaveWorkLogEntry(const Task& entry, int n) {
    std::string key = EntryKeyPath(entry.GetStart(), n);
    WriteStoreText(key, "Name", entry.m_title, false);
    WriteStoreText(key, "Id", entry.m_id, false);
    WriteStoreNumber(key, "Type", entry.m_type, false);
    WriteStoreText(key, "Remarks", entry.m_comments, false);
    WriteStart(key, entry.GetStart());
}

bool LoadWorkLogEntry(Task& entry, int n) {
    // The key has to be built first: the start passed in picks the day, and SetStart below
    // replaces it with the stored one.
    std::string key = EntryKeyPath(entry.GetStart(), n);
    std::string marker = MakeMissingMarker();
    std::string title = ReadStoreText(key, "Name", marker);
    if (EqualsIgnoreCase(title, marker)) {
        return false;
    }
    // A name that is blank once its spaces are normalized ends the day like a missing one, since
    // LoadDayLog stops at the first false.
    title = NormalizeSpaces(title);
    if (title.empty()) {
        return false;
    }
    entry.m_title = title;
    entry.m_id = ReadStoreText(key, "Id", "");
    entry.m_type = ReadStoreNumber(key, "Type", 0);
    entry.m_comments = ReadStoreText(key, "Remarks", "");
    entry.SetStart(ReadStart(key, CutToMinute(Now())));
    return true;
}

void LoadDayLog(TimeValue day, WorkLog& list) {
    list.clear();
    // One snapshot for the whole day: a save in another process lands wholly before or after.
    StoreTransaction snapshot(StoreTransaction::kRead);
    for (int n = 0;; ++n) {
        Task entry;
        // Every round needs a fresh entry set to `day`, because a successful load overwrites the
        // start that selects the key.
        entry.SetStart(day);
        if (!LoadWorkLogEntry(entry, n)) {
            break;
        }
        list.push_back(entry);
    }
}

void SaveTodayLog(WorkLog& todayLog, bool refresh, bool showsToday, bool flushEachWrite) {
    if (refresh && showsToday) {
        RefreshEndOfWork(todayLog);
    }
    // The key follows the clock at the moment of saving. For a day that has already ended,
    // SaveEndedDayRecords passes the day itself.
    WriteDay(GetDayKeyPath(Now()), todayLog, flushEachWrite);
}

void SaveViewedDayLog(const WorkLog& viewedLog, bool flushEachWrite) {
    // An empty log has no first entry to tell its day, and today's record belongs to SaveTodayLog.
    if (viewedLog.empty() || IsSameDay(viewedLog.front().GetStart(), Now())) {
        return;
    }
    WriteDay(GetDayKeyPath(viewedLog.front().GetStart()), viewedLog, flushEachWrite);
}

// After a write that did not land everything is cleared. Both flags are then false, so
// SaveRunningChanges treats the day as unknown and writes it whole.
void RememberTodayLog(SavedRunningRecords& saved, const WorkLog& todayLog, bool landed) {
    saved.todayRead = false;
    saved.todayKnown = landed;
    saved.dayKey = landed ? GetDayKeyPath(Now()) : std::string();
    saved.todayLog = landed ? todayLog : WorkLog();
}

void RememberReadTodayLog(SavedRunningRecords& saved, const WorkLog& todayLog) {
    // A log that was only read is not taken as known: SaveRunningChanges first has DayStoredAs
    // confirm that the store still holds it.
    saved.todayKnown = false;
    saved.todayRead = true;
    saved.dayKey = GetDayKeyPath(Now());
    saved.todayLog = todayLog;
}

void RememberCurrentTask(SavedRunningRecords& saved, const Task* current, bool landed) {
    // Nothing is written without a current task: what is stored stays as it was.
    if (current == nullptr && landed) {
        return;
    }
    // `current` is dereferenced only when `landed` is true, and the return above has already dealt
    // with null in that case. A failed write clears the three fields, so a null task is fine
    // there.
    saved.currentKnown = landed;
    saved.currentTitle = landed ? current->m_title : std::string();
    saved.currentStart = landed ? current->GetStart() : 0;
}

bool SaveRunningRecords(WorkLog& todayLog, bool showsToday, const Task* current, bool restarting,
                        bool flushEachWrite, SavedRunningRecords& saved) {
    StoreTransaction transaction;
    SaveTodayLog(todayLog, true, showsToday, flushEachWrite);
    SaveCurrentTask(current, flushEachWrite);
    SaveCurTime(restarting, flushEachWrite);
    // The commit comes before both Remember calls, since `saved` must describe what the store
    // really holds; a failure turns both parts to unknown.
    const bool landed = transaction.Commit();
    RememberTodayLog(saved, todayLog, landed);
    RememberCurrentTask(saved, current, landed);
    return landed;
}

bool SaveEndedDayRecords(const WorkLog& dayLog, TimeValue day, const Task* current, bool flushEachWrite,
                         SavedRunningRecords& saved) {
    StoreTransaction transaction;
    // Uses `day` directly, because SaveTodayLog would take the key from the clock, which is
    // already past midnight.
    WriteDay(GetDayKeyPath(day), dayLog, flushEachWrite);
    SaveCurrentTask(current, flushEachWrite);
    const bool landed = transaction.Commit();
    // Nothing of the new day is stored: the next save writes it whole.
    RememberTodayLog(saved, dayLog, false);
    RememberCurrentTask(saved, current, landed);
    return landed;
}

bool SaveRunningChanges(WorkLog& todayLog, bool showsToday, const Task* current, bool restarting,
                        bool flushEachWrite, SavedRunningRecords& saved) {
    if (showsToday) {
        // Done before any comparison, so that a moved end-of-work entry is seen as a change and
        // written.
        RefreshEndOfWork(todayLog);
    }
    const std::string dayKey = GetDayKeyPath(Now());
    StoreTransaction transaction;
    // What was read is checked against the store within this transaction.
    const bool currentChanged =
        current != nullptr &&
        (saved.currentKnown
             ? saved.currentTitle != current->m_title || saved.currentStart != current->GetStart()
             : !StoredTextIs(kCurTaskKey, "Name", current->m_title, MakeMissingMarker()) ||
                   !StoredStartIs(kCurTaskKey, current->GetStart()));
    // A remembered log counts only for its own day. If it was saved under WorkDone\2024\03\05 and
    // the clock now gives 06, the keys differ and the new day is written whole. DayStoredAs reads
    // the store only when the log was read but not yet written.
    const bool dayKnown = saved.dayKey == dayKey &&
                          (saved.todayKnown || (saved.todayRead && DayStoredAs(dayKey, saved.todayLog)));
    // WriteDayChanges does its own writing and runs only for a known day. When it returns false it
    // has written nothing, so the full rewrite starts from an untouched day.
    if (!dayKnown || !WriteDayChanges(todayLog, saved.todayLog)) {
        WriteDay(dayKey, todayLog, false);
    }
    if (currentChanged) {
        SaveCurrentTask(current, false);
    }
    SaveCurTime(restarting, false);
    // The calls above pass false for flushing, which leaves this as the one flush of the save.
    if (flushEachWrite) {
        FlushStoreKey(kCurTimeKey);
    }
    // Leaving `saved` as it was keeps the differences visible, so the next periodic save tries
    // them again.
    if (!transaction.Commit()) {
        return false;
    }
    RememberTodayLog(saved, todayLog, true);
    RememberCurrentTask(saved, current, true);
    return true;
}

// The member hides the free function of the same name, so the call needs its leading `::`; without
// it the lookup would find this one-argument member.
WorkLog StoreDayLogSource::LoadDayLog(TimeValue day) const {
    WorkLog log;
    ::LoadDayLog(day, log);
    return log;
}

void SaveCurTime(bool restarting, bool flushEachWrite) {
    if (restarting) {
        return;
    }
    CalendarFields now;
    GetLocalFields(Now(), now);
    StoreTransaction transaction;
    WriteStoreNumber(kCurTimeKey, "Year", now.year, false);
    WriteStoreNumber(kCurTimeKey, "Month", now.month, false);
    WriteStoreNumber(kCurTimeKey, "Day", now.day, false);
    WriteStoreNumber(kCurTimeKey, "Hour", now.hour, false);
    WriteStoreNumber(kCurTimeKey, "Min", now.minute, false);
    // A leap second can show as 60. LoadCurTime rejects seconds above 59 and would drop the whole
    // record, so it is stored as 59.
    WriteStoreNumber(kCurTimeKey, "Sec", now.second > 59 ? 59 : now.second, false);
    if (flushEachWrite) {
        FlushStoreKey(kCurTimeKey);
    }
}

void LoadCurTime(TimeValue& lastRunTime, bool& firstLaunchToday) {
    // Set before the checks so that a return on a bad record still reports a first launch.
    firstLaunchToday = true;
    int year = ReadStoreNumber(kCurTimeKey, "Year", -1);
    int month = ReadStoreNumber(kCurTimeKey, "Month", -1);
    int day = ReadStoreNumber(kCurTimeKey, "Day", -1);
    int hour = ReadStoreNumber(kCurTimeKey, "Hour", -1);
    int minute = ReadStoreNumber(kCurTimeKey, "Min", -1);
    int second = ReadStoreNumber(kCurTimeKey, "Sec", -1);
    // The default of -1 fails every range here, so one missing part makes the whole record
    // invalid.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        return;
    }
    lastRunTime = MakeTimeValue(year, month, day, hour, minute, second);
    CalendarFields today;
    GetLocalFields(Now(), today);
    if (year == today.year && month == today.month && day == today.day) {
        firstLaunchToday = false;
    }
}

void SaveReportTime(bool flushEachWrite) {
    CalendarFields today;
    GetLocalFields(Now(), today);
    StoreTransaction transaction;
    WriteStoreNumber(kReportTimeKey, "Year", today.year, false);
    WriteStoreNumber(kReportTimeKey, "Month", today.month, false);
    WriteStoreNumber(kReportTimeKey, "Day", today.day, false);
    if (flushEachWrite) {
        FlushStoreKey(kReportTimeKey);
    }
}

void LoadReportTime(bool remindOnMonday, bool flushEachWrite, TimeValue& lastReportDate,
                    bool& reminderArmed) {
    reminderArmed = true;
    int year = ReadStoreNumber(kReportTimeKey, "Year", -1);
    int month = ReadStoreNumber(kReportTimeKey, "Month", -1);
    int day = ReadStoreNumber(kReportTimeKey, "Day", -1);
    TimeValue now = Now();
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) {
        // The caller gets a date 604800 seconds back, seven days of 86400, while the store gets
        // today's. The reminder stays armed for this run.
        lastReportDate = now - 604800;
        SaveReportTime(flushEachWrite);
        return;
    }
    lastReportDate = MakeTimeValue(year, month, day);
    // A future date would give a negative day count below; it is cut to the present, again with
    // the reminder left armed.
    if (lastReportDate > now) {
        lastReportDate = now;
        SaveReportTime(flushEachWrite);
        return;
    }
    // Whole days only: 6 days and 23 hours count as 6, which is not yet over 6.
    long long days = (now - lastReportDate) / 86400;
    CalendarFields today;
    GetLocalFields(now, today);
    bool mondayOrFirst = today.weekday == 2 || today.day == 1;
    // Three days after a report the reminder is armed only with remindOnMonday set and on a day
    // that passes the test above; from seven days on it is armed regardless. `days > 0` keeps it
    // quiet on the day of the report itself.
    reminderArmed = (days > 0 && remindOnMonday && mondayOrFirst) || days > 6;
}
