#pragma once
// The work log of a day: entries in time order, each lasting until the next
// begins, today's closed by the end-of-work entry. Confirmations are asked
// through IConfirm; the model itself never shows anything.

#include "model/TaskList.h"

#include <array>
#include <string>
#include <vector>

using WorkLog = TaskList;

// Yes/no questions the caller answers (a message box in the program, a script in tests).
class IConfirm {
public:
    virtual ~IConfirm() = default;
    // `text` is message `messageId` already filled in. True for Yes.
    virtual bool AskYesNo(int messageId, const std::string& text) = 0;
};

// Predefined, type non-work, title of kMsgEndOfWork, start now.
Task MakeEndOfWorkEntry();
void RemoveEndOfWork(WorkLog& log);
// The operations below that start an entry "now" (a switch, the closing
// end-of-work entry) never start it before the log's last entry: with the
// clock set back they start it where the log ends, so the log stays in time
// order, no duration is negative and no recorded time is taken back.
void EnsureEndOfWork(WorkLog& log);
// Moves a closing end-of-work entry to the present minute (today's log only).
void RefreshEndOfWork(WorkLog& log);
// Closes the log of `day` (any time on it), which is over: an end-of-work
// entry at the end, and nothing starting after the day's last minute, since a
// stored day keeps only the time of day of its entries. Later starts are
// brought back to 23:59, which keeps the order.
void CloseDay(WorkLog& log, TimeValue day);

// Entry before the closing end-of-work entry, or -1.
int GetCurrentEntryIndex(const WorkLog& log);
// True when turning to `task` would add the task already running (kMsgAlreadyCurrent).
bool IsAlreadyCurrent(const WorkLog& log, const Task& task);
// Appends a copy of `task` starting now and closes the log again. With a
// confirm, turning to the running task is asked first (kMsgAlreadyCurrent); false on No.
bool SwitchTo(WorkLog& log, const Task& task, IConfirm* confirm = nullptr);

// Looks the current task up in the catalogue from the entry before the last
// one and copies that entry's start and type into it. Returns false, leaving
// `currentIndex` alone, when the log has fewer than two entries.
bool FindCurrentTask(const WorkLog& log, TaskList& catalogue, int& currentIndex);

// Splits entry k into two (the second of zero duration) after kMsgSplitEntry.
bool SplitEntry(WorkLog& log, int k, IConfirm& confirm);
// Removes the given rows after kMsgRemoveEntries. `isToday`: the log is today's
// (then it is closed again); other days need `allowEditAnyDay`.
bool RemoveEntries(WorkLog& log, const std::vector<int>& indices, bool isToday, bool allowEditAnyDay,
                   IConfirm& confirm);

// Start check of the edit dialog: messageId 0 when `newStart` fits between entry
// k - 1 and entry k + 1, else kMsgStartBeforePrevious / kMsgStartAfterNext with the filled-in text.
struct EntryStartCheck {
    int messageId = 0;
    std::string message;
    bool IsValid() const { return messageId == 0; }
};
EntryStartCheck CheckEntryStart(const WorkLog& log, int k, TimeValue newStart);
// Replaces entry k by `edited` when its start passes the check. An index
// outside the log is refused with messageId -1.
EntryStartCheck ReplaceEntry(WorkLog& log, int k, const Task& edited);

// Day view columns: number, title ("==> " marks the current entry when
// markCurrent), start, duration, one-line comments.
using WorkLogRow = std::array<std::string, 5>;
WorkLogRow GetWorkLogRow(const WorkLog& log, int k, bool markCurrent);
std::vector<WorkLogRow> GetWorkLogRows(const WorkLog& log, bool markCurrent);

// One CSV row per entry but the last, joined by "\r\n".
std::string GetWorkLogCsvText(const std::string& prefix, const WorkLog& log);
