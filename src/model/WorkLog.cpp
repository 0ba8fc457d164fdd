/*
 * Edits and presents the log of one day, a list of tasks in which each entry lasts until the next
 * one starts and an end-of-work entry closes the day. The entry before the closing one is the
 * current task. Switching tasks takes the closing entry off, appends the new task and closes the
 * log again, with start times held so that a clock set back does not break their order. Operations
 * that ask for confirmation do so before the first change, so a "no" leaves the log as it was.
 */
#include "model/WorkLog.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"
#include "model/TimeText.h"

#include <algorithm>
#include <limits>

namespace {

bool EndsWithEndOfWork(const WorkLog& log) {
    return !log.empty() && log.back().IsEndOfWork();
}

// Where the log has got to: the later start of its last two entries (the
// closing entry's, unless a log stored out of order says otherwise).
TimeValue LogEnd(const WorkLog& log) {
    // The lowest possible value lets an empty log set no limit on the next start.
    TimeValue end = std::numeric_limits<TimeValue>::min();
    for (size_t i = log.size() >= 2 ? log.size() - 2 : 0; i < log.size(); ++i) {
        end = std::max(end, log[i].GetStart());
    }
    return end;
}

// Starts `entry` now, but never before `end`: after the clock was set back,
// "now" lies before what the log already holds, and taking it would put the
// entry before its predecessor with a negative duration. The entry then
// starts where the log ends, with zero length until the clock catches up.
void StartNowNotBefore(Task& entry, TimeValue end) {
    entry.SetStart();
    if (entry.GetStart() < end) {
        entry.SetStart(end);
    }
}

} // namespace

Task MakeEndOfWorkEntry() {
    return Task(1, std::string(), LoadMessage(kMsgEndOfWork), std::string(), kTaskNonWork, Now());
}

void RemoveEndOfWork(WorkLog& log) {
    if (EndsWithEndOfWork(log)) {
        log.pop_back();
    }
}

// Leaves the log closed, whether or not it was before. A closing entry already there is reused:
// its type, predefined mark and comments are reset and its start moves up to now. `end` is
// measured first and includes that entry's old start, so the closing time never moves backwards.
void EnsureEndOfWork(WorkLog& log) {
    const TimeValue end = LogEnd(log);
    if (EndsWithEndOfWork(log)) {
        Task& last = log.back();
        last.m_type = kTaskNonWork;
        last.m_predefined = 1;
        last.m_comments.clear();
        StartNowNotBefore(last, end);
    } else {
        Task last = MakeEndOfWorkEntry();
        StartNowNotBefore(last, end);
        log.push_back(last);
    }
}

// Only moves a closing entry that exists; a log without one stays open. LogEnd is evaluated before
// the call, so it still sees the old start.
void RefreshEndOfWork(WorkLog& log) {
    if (EndsWithEndOfWork(log)) {
        StartNowNotBefore(log.back(), LogEnd(log));
    }
}

void CloseDay(WorkLog& log, TimeValue day) {
    CalendarFields fields;
    GetLocalFields(day, fields);
    const TimeValue lastMinute = MakeTimeValue(fields.year, fields.month, fields.day, 23, 59);
    // Stamps the closing entry with the present time, which for a past day lies after that day.
    // The loop below then pulls it back to 23:59.
    EnsureEndOfWork(log);
    // Capping all entries at the same limit keeps their order; those past it end up with equal
    // starts and zero length.
    for (Task& entry : log) {
        if (entry.GetStart() > lastMinute) {
            entry.SetStart(lastMinute);
        }
    }
}

// With four entries, the last one closing the day, the answer is 2. It is -1 when the log is not
// closed or holds nothing but the closing entry.
int GetCurrentEntryIndex(const WorkLog& log) {
    return EndsWithEndOfWork(log) && log.size() >= 2 ? static_cast<int>(log.size()) - 2 : -1;
}

// Looks at the last entry that is not the closing one and compares titles alone, so a task with
// the same title but other comments counts as current.
bool IsAlreadyCurrent(const WorkLog& log, const Task& task) {
    if (log.empty()) {
        return false;
    }
    const Task* last = &log.back();
    if (last->IsEndOfWork()) {
        if (log.size() < 2) {
            return false;
        }
        last = &log[log.size() - 2];
    }
    return last->m_title == task.m_title;
}

// A null `confirm` skips the question and makes the switch even when the task is already current.
bool SwitchTo(WorkLog& log, const Task& task, IConfirm* confirm) {
    if (confirm != nullptr && IsAlreadyCurrent(log, task) &&
        !confirm->AskYesNo(kMsgAlreadyCurrent, LoadMessage(kMsgAlreadyCurrent))) {
        return false;
    }
    // Copy first: the task may be an entry of this very log.
    Task entry(task);
    // Must come before the closing entry is removed: its start is part of the log's end, and the
    // new entry may not begin earlier than that.
    StartNowNotBefore(entry, LogEnd(log));
    RemoveEndOfWork(log);
    log.push_back(entry);
    EnsureEndOfWork(log);
    return true;
}

// Treats the last entry as the closing one and looks up the entry before it in the catalogue. True
// means that such an entry exists, not that the catalogue knows it: a negative currentIndex tells
// the caller there was no match. On a match the catalogue's task takes over the entry's start and
// type.
bool FindCurrentTask(const WorkLog& log, TaskList& catalogue, int& currentIndex) {
    if (log.size() < 2) {
        return false;
    }
    const Task& entry = log[log.size() - 2];
    currentIndex = FindTaskIndex(catalogue, &entry);
    if (currentIndex >= 0) {
        Task& task = catalogue[currentIndex];
        task.SetStart(entry.GetStart());
        task.m_type = entry.m_type;
    }
    return true;
}

// Inserts a copy of entry k that starts where the following entry starts. At first the copy has
// zero length and the original keeps its full duration; moving the copy's start earlier then
// divides the time between them.
bool SplitEntry(WorkLog& log, int k, IConfirm& confirm) {
    const Task* entry = GetTaskAt(log, k);
    const Task* next = GetTaskAt(log, k + 1);
    if (entry == nullptr || next == nullptr || entry->IsEndOfWork()) {
        return false;
    }
    if (!confirm.AskYesNo(kMsgSplitEntry,
                          FormatText(LoadMessage(kMsgSplitEntry).c_str(), entry->m_title.c_str()))) {
        return false;
    }
    Task second(*entry);
    second.SetStart(next->GetStart());
    return InsertTaskAfter(log, k, second);
}

bool RemoveEntries(WorkLog& log, const std::vector<int>& indices, bool isToday, bool allowEditAnyDay,
                   IConfirm& confirm) {
    if (log.empty() || (!isToday && !allowEditAnyDay)) {
        return false;
    }
    // Rows that no longer exist are no rows; each row counts once.
    std::vector<int> rows;
    for (const int index : indices) {
        if (GetTaskAt(log, index) != nullptr) {
            rows.push_back(index);
        }
    }
    // Sorting puts equal rows side by side, as std::unique needs, and makes rows.back() the
    // highest row for the check on the closing entry.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) {
        return false;
    }
    // A selection that includes the closing entry is refused as a whole, before the question is
    // asked.
    if (rows.back() == static_cast<int>(log.size()) - 1 && log.back().IsEndOfWork()) {
        return false;
    }
    if (!confirm.AskYesNo(kMsgRemoveEntries, LoadMessage(kMsgRemoveEntries))) {
        return false;
    }
    int removed = 0;
    for (const int row : rows) {
        // Each removal shifts later entries down by one: for rows 1 and 3, once row 1 is gone the
        // old row 3 sits at index 2.
        int index = row - removed;
        if (RemoveTaskAt(log, index)) {
            ++removed;
        }
    }
    // Only today's log is closed again, which also moves its end to now; an earlier day keeps its
    // recorded end.
    if (isToday) {
        EnsureEndOfWork(log);
    }
    return true;
}

// Limits the start to the span between the two neighbours, ends included: between 09:05 and 10:00
// both limits pass, and a start equal to a neighbour's gives a zero-length entry. A missing
// neighbour sets no limit.
EntryStartCheck CheckEntryStart(const WorkLog& log, int k, TimeValue newStart) {
    EntryStartCheck check;
    const TimeValue start = CutToMinute(newStart);
    const Task* previous = GetTaskAt(log, k - 1);
    const Task* next = GetTaskAt(log, k + 1);
    if (previous != nullptr && start < previous->GetStart()) {
        check.messageId = kMsgStartBeforePrevious;
        check.message =
            FormatText(LoadMessage(kMsgStartBeforePrevious).c_str(), previous->GetStartText().c_str());
    } else if (next != nullptr && start > next->GetStart()) {
        check.messageId = kMsgStartAfterNext;
        check.message = FormatText(LoadMessage(kMsgStartAfterNext).c_str(), next->GetStartText().c_str());
    }
    return check;
}

EntryStartCheck ReplaceEntry(WorkLog& log, int k, const Task& edited) {
    if (GetTaskAt(log, k) == nullptr) {
        EntryStartCheck refused;
        // -1 with no text stands for a row that does not exist, apart from the message ids used
        // for a start out of range.
        refused.messageId = -1;
        return refused;
    }
    EntryStartCheck check = CheckEntryStart(log, k, edited.GetStart());
    if (check.IsValid()) {
        SetTaskAt(log, k, edited);
    }
    return check;
}

WorkLogRow GetWorkLogRow(const WorkLog& log, int k, bool markCurrent) {
    WorkLogRow row;
    const Task* entry = GetTaskAt(log, k);
    if (entry == nullptr) {
        return row;
    }
    row[0] = std::to_string(k + 1);
    // The arrow goes only into the displayed text; the title in the log is unchanged.
    row[1] = markCurrent && k == GetCurrentEntryIndex(log) ? "==> " + entry->m_title : entry->m_title;
    row[2] = entry->GetTimeText(false);
    row[3] = entry->GetDurationText(GetTaskAt(log, k + 1));
    row[4] = entry->GetOneLineRemarks();
    return row;
}

std::vector<WorkLogRow> GetWorkLogRows(const WorkLog& log, bool markCurrent) {
    std::vector<WorkLogRow> rows;
    rows.reserve(log.size());
    for (size_t k = 0; k < log.size(); ++k) {
        rows.push_back(GetWorkLogRow(log, static_cast<int>(k), markCurrent));
    }
    return rows;
}

// Each row needs the next entry for its duration, so the last entry gets no row of its own. Line
// ends stand between rows, not after the last: three entries give two rows and one "\r\n".
std::string GetWorkLogCsvText(const std::string& prefix, const WorkLog& log) {
    std::string text;
    for (size_t k = 0; k + 1 < log.size(); ++k) {
        if (k > 0) {
            text += "\r\n";
        }
        text += log[k].GetCsvRow(prefix, &log[k + 1]);
    }
    return text;
}
