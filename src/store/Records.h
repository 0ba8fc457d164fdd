#pragma once
// Record families of the store: the user's catalogue, the current task, the
// work log of every day and the two saved times. Each family is written in
// one store transaction, so a reader sees the whole old list or the whole new one.

#include "model/Model.h"

#include <string>

// Catalogue: user tasks below TaskList\Task0, Task1, ... (predefined ones are
// rebuilt from the message table at every load).
void SaveTaskRecord(const Task& task, int n);
bool LoadTaskRecord(Task& task, int n);
void SaveTaskList(const TaskList& catalogue, bool flushEachWrite);
// The six predefined tasks of the active language, then the stored ones.
void LoadTaskList(TaskList& catalogue);

// Current task ("CurTask"): nothing is written when there is none.
void SaveCurrentTask(const Task* current, bool flushEachWrite);
// Step one of the load, before the catalogue: the stored title (kMsgOvertime by default).
std::string LoadCurrentTaskName();
// Steps two and three: the first catalogue entry titled `name` gets the stored
// start; its index, or -1 when the catalogue has no such task.
int LoadCurrentTask(TaskList& catalogue, const std::string& name);

// Day records below WorkDone\yyyy\mm\dd\TaskN.
std::string GetDayKeyPath(TimeValue day);
void SaveWorkLogEntry(const Task& entry, int n);
// `entry` must start on the wanted day.
bool LoadWorkLogEntry(Task& entry, int n);
void LoadDayLog(TimeValue day, WorkLog& list);
// Rewrites today's record; with refresh (and today shown) the end-of-work
// entry is moved to the present minute first. An empty log removes the day.
void SaveTodayLog(WorkLog& todayLog, bool refresh, bool showsToday, bool flushEachWrite);
// Rewrites the day of the log's first entry unless that is today or the log is empty.
void SaveViewedDayLog(const WorkLog& viewedLog, bool flushEachWrite);

// What the last landed write of today's log and of the current task put into
// the store: the periodic save writes only what differs from it. Unknown
// parts (at start, after a write that did not land) are written whole.
struct SavedRunningRecords {
    bool todayKnown = false;
    std::string dayKey;
    WorkLog todayLog;
    // Today's log as it was read (todayKnown false): the next periodic save
    // writes it value by value if the store still holds exactly that, and
    // whole otherwise (a read evens out what was stored by other means).
    bool todayRead = false;
    bool currentKnown = false;
    std::string currentTitle;
    TimeValue currentStart = 0;
};
// Today's log as just written (`landed`), or unknown from now on.
void RememberTodayLog(SavedRunningRecords& saved, const WorkLog& todayLog, bool landed);
// Today's log as just read from the store, before anything was changed in it.
void RememberReadTodayLog(SavedRunningRecords& saved, const WorkLog& todayLog);
void RememberCurrentTask(SavedRunningRecords& saved, const Task* current, bool landed);

// What a switch of the current task writes: today's log (brought up to date
// first when today is shown), the current task and the current time, in one
// transaction, so that a crash right after a switch restarts on the task
// switched to. False when the writes did not land; `saved` follows either way.
bool SaveRunningRecords(WorkLog& todayLog, bool showsToday, const Task* current, bool restarting,
                        bool flushEachWrite, SavedRunningRecords& saved);
// What a switch answered after midnight writes for the day it belongs to: the
// log of `day` and the current task, in one transaction. The current time is
// left as it was, so the next run still finds the day over and starts the new
// one as its first launch. False when the writes did not land.
bool SaveEndedDayRecords(const WorkLog& dayLog, TimeValue day, const Task* current, bool flushEachWrite,
                         SavedRunningRecords& saved);
// The periodic save: the current time always; today's log (brought up to date
// first when today is shown) and the current task only where they differ from
// `saved`, value by value while the day keeps its entries, whole otherwise. One
// transaction with at most one flush. `saved` is updated only when it landed,
// so a failed save is written by the next one.
bool SaveRunningChanges(WorkLog& todayLog, bool showsToday, const Task* current, bool restarting,
                        bool flushEachWrite, SavedRunningRecords& saved);

// The stored days as the period summary reads them.
class StoreDayLogSource : public IDayLogSource {
public:
    WorkLog LoadDayLog(TimeValue day) const override;
};

// "CurTime": skipped while the program ends for a day change.
void SaveCurTime(bool restarting, bool flushEachWrite);
// Leaves both outputs alone when the record is missing or invalid, except
// that firstLaunchToday always starts as true.
void LoadCurTime(TimeValue& lastRunTime, bool& firstLaunchToday);

// "ReportTime": always today's date.
void SaveReportTime(bool flushEachWrite);
// Reads the last report date and arms the weekly report reminder; a missing,
// invalid or future record is replaced by today's date.
void LoadReportTime(bool remindOnMonday, bool flushEachWrite, TimeValue& lastReportDate, bool& reminderArmed);
