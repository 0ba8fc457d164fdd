/*
 * Runs the dialog that shares out a gap in today's log between two tasks. Open shows the notice,
 * sets both start times and preselects the tasks; the pickers, lists and comment fields then
 * change the two slots, and OnOk checks them and appends two entries. The work is done on the
 * copies of catalogue and log held in m_result, which the caller takes back at the end. A slot's
 * preselection is the task offered, its selection the one now chosen in the list, and the entries
 * are made from the selection.
 */
#include "presenter/ChangeTaskRules.h"

#include "i18n/ControlIds.h"
#include "model/MessageIds.h"
#include "model/MessageSource.h"
#include "model/TimeText.h"
#include "presenter/TickMonitors.h"

namespace {

// Null when the log has fewer than two entries. The pointer leads into the log's own storage, so
// it must not be used after entries are added or removed.
const Task* PrecedingEntry(const WorkLog& log) {
    return log.size() >= 2 ? &log[log.size() - 2] : nullptr;
}

} // namespace

ChangeTaskRules::ChangeTaskRules(const ChangeTaskRequest& request, IMessageBoxes& boxes,
                                 ITaskListEditor& editor)
    : m_boxes(boxes), m_editor(editor), m_noticeKind(request.noticeKind), m_gapStart(request.gapStart),
      m_runDay(request.runDay) {
    m_tasks[kTask1].preselection = request.task1Index;
    m_tasks[kTask2].preselection = request.task2Index;
    m_result.catalogue = request.catalogue;
    m_result.log = request.log;
    m_result.editorRect = request.editorRect;
}

bool ChangeTaskRules::Open() {
    const int notice = m_noticeKind;
    // Cleared before the box is shown, so the notice appears once even if Open is called again.
    m_noticeKind = ChangeTaskRequest::kNoNotice;
    if (notice == ChangeTaskRequest::kNoticeNotRunning || notice == ChangeTaskRequest::kNoticeInactivity) {
        const int id = notice == ChangeTaskRequest::kNoticeNotRunning ? kMsgGapNotRunning : kMsgGapInactivity;
        m_boxes.Show(FormatText(LoadMessage(id).c_str(), TickMonitors::kIdleMinutes,
                                GetStartText(m_gapStart).c_str()));
        if (notice == ChangeTaskRequest::kNoticeInactivity && !IsSameDay(m_runDay, Now())) {
            return false;
        }
    }

    // The notice may have stood for a while: the times are taken after it.
    const TimeValue now = Now();
    m_tasks[kTask1].start = m_gapStart;
    m_tasks[kTask2].start = now;
    WorkLog& log = m_result.log;
    m_precedingStartText = LoadMessage(kMsgNone);
    m_endOfWorkText = m_precedingStartText;
    if (!log.empty()) {
        Task& last = log.back();
        // Moved up to now so that task 2, which also starts now, passes the test in OnOk against
        // the last entry.
        if (last.IsEndOfWork()) {
            last.SetStart(now);
        }
        m_endOfWorkText = GetTimeText(last.GetStart(), false);
    }
    const Task* preceding = PrecedingEntry(log);
    if (preceding != nullptr) {
        m_precedingStartText = GetTimeText(preceding->GetStart(), false);
    }

    FillLists();
    if (const Task* task1 = GetTaskAt(m_result.catalogue, m_tasks[kTask1].preselection)) {
        m_tasks[kTask1].comments = task1->m_comments;
    }
    if (const Task* task2 = GetTaskAt(m_result.catalogue, m_tasks[kTask2].preselection)) {
        // The comments of the work before the gap go on with it.
        const bool keepPreceding = preceding != nullptr && !preceding->m_comments.empty();
        m_tasks[kTask2].comments = keepPreceding ? preceding->m_comments : task2->m_comments;
    }
    return true;
}

void ChangeTaskRules::SetStartTime(int slot, int hour, int minute) {
    CalendarFields fields;
    GetLocalFields(Start(slot), fields);
    // Date and seconds are carried over: 10:20:35 set to 9:15 gives 9:15:35 on the same day.
    SetStart(slot, MakeTimeValue(fields.year, fields.month, fields.day, hour, minute, fields.second));
}

TaskListItems ChangeTaskRules::Items(int slot) const {
    const TaskSlot& task = m_tasks.at(slot);
    TaskListItems items =
        GetTaskComboItems(&m_result.catalogue, GetTaskAt(m_result.catalogue, task.preselection), false);
    items.selected = task.selection;
    return items;
}

void ChangeTaskRules::FillLists() {
    for (int slot : {kTask1, kTask2}) {
        const Task* preselected = GetTaskAt(m_result.catalogue, m_tasks[slot].preselection);
        m_tasks[slot].selection = FindTaskIndex(m_result.catalogue, preselected);
    }
}

void ChangeTaskRules::OnTaskSelected(int slot, int index) {
    TaskSlot& task = m_tasks.at(slot);
    const Task* entry = GetTaskAt(m_result.catalogue, index);
    task.selection = entry != nullptr ? index : -1;
    if (entry != nullptr) {
        // Choosing a task replaces comments typed before; clearing the choice keeps them.
        task.comments = entry->m_comments;
    }
}

void ChangeTaskRules::OnTasks() {
    TaskListRequest request;
    request.catalogue = m_result.catalogue;
    request.currentIndex = m_tasks[kTask2].preselection;
    request.hideSelectAsCurrent = true;
    request.rect = m_result.editorRect;
    const std::optional<TaskListResult> edited = m_editor.Run(request);
    if (!edited) {
        return;
    }
    m_result.editorRect = edited->rect;
    std::array<const Task*, 2> chosen{};
    std::array<std::string, 2> titles;
    for (int slot : {kTask1, kTask2}) {
        // The titles are copied before the catalogue is replaced, since the pointers lead into the
        // old list; afterwards they only tell whether there was a choice.
        chosen[slot] = GetTaskAt(m_result.catalogue, m_tasks[slot].selection);
        if (chosen[slot] != nullptr) {
            titles[slot] = chosen[slot]->m_title;
        }
    }
    m_result.catalogue = edited->catalogue;
    m_result.catalogueChanged = true;
    for (int slot : {kTask1, kTask2}) {
        const Task* found =
            chosen[slot] != nullptr ? FindTaskByTitle(m_result.catalogue, titles[slot]) : nullptr;
        // Positions may have shifted in the editor, so each choice is found again by title and
        // becomes the new preselection, from which FillLists sets the selection.
        m_tasks[slot].preselection = FindTaskIndex(m_result.catalogue, found);
    }
    FillLists();
}

bool ChangeTaskRules::Refuse(const DialogFocus& focus, int controlId, int messageId, TimeValue shown) {
    focus(controlId);
    m_boxes.Show(FormatText(LoadMessage(messageId).c_str(), GetTimeText(shown, false).c_str()),
                 MessageIcon::Exclamation);
    return false;
}

bool ChangeTaskRules::OnOk(const DialogFocus& focus) {
    // With a preceding entry at 9:00 and the end of work at 12:00, starts of 10:00 and 11:00 pass,
    // while 8:50 for task 1 or 12:10 for task 2 is refused. Equal times pass and give an entry of
    // zero length.
    const TimeValue t1 = CutToMinute(Start(kTask1));
    const TimeValue t2 = CutToMinute(Start(kTask2));
    WorkLog& log = m_result.log;
    if (const Task* preceding = PrecedingEntry(log); preceding != nullptr && t1 < preceding->GetStart()) {
        return Refuse(focus, kIdcChangeTaskStart1, kMsgGapStartBeforePrevious, preceding->GetStart());
    }
    // Tested with or without a preceding entry: task 1 starting after task 2
    // would leave the log out of time order, with a negative duration.
    if (t1 > t2) {
        return Refuse(focus, kIdcChangeTaskStart1, kMsgGapStartAfterSecond, t2);
    }
    if (!log.empty() && t2 > log.back().GetStart()) {
        return Refuse(focus, kIdcChangeTaskStart2, kMsgGapSecondAfterEnd, log.back().GetStart());
    }

    // Set before the choices are looked at, so OK closes the dialog as accepted even when no entry
    // is added.
    m_result.accepted = true;
    const std::optional<Task> first = ChosenEntry(kTask1, t1);
    const std::optional<Task> second = ChosenEntry(kTask2, t2);
    if (!first || !second) {
        return true; // a list without a choice: the log stays as it is
    }
    // The closing entry goes first, or the new entries would stand behind an end of work that may
    // start later than they do.
    RemoveEndOfWork(log);
    log.push_back(*first);
    log.push_back(*second);
    return true;
}

// The task is copied, so the start and the typed comments go into the log entry and leave the
// catalogue's task as it was.
std::optional<Task> ChangeTaskRules::ChosenEntry(int slot, TimeValue start) const {
    const Task* chosen = GetTaskAt(m_result.catalogue, m_tasks.at(slot).selection);
    if (chosen == nullptr) {
        return std::nullopt;
    }
    Task entry = *chosen;
    entry.SetStart(start);
    entry.m_comments = m_tasks.at(slot).comments;
    return entry;
}
