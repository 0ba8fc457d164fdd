/*
 * Makes another task current, whether it was chosen in the combo box, the tray menu or a row of
 * the work list. The combo and tray choices pass through ChooseCatalogueTask, which asks before it
 * repeats the current task; a work list row goes straight to SwitchCurrentTask. There the log is
 * changed first, and the index, the views, the save and the reminder clock follow from it.
 */
#include "presenter/TaskSwitching.h"

#include "model/MessageIds.h"
#include "store/Records.h"

void TaskSwitching::SwitchCurrentTask(const Task& task) {
    RunState& run = m_context.run;
    SwitchTo(run.todayLog, task);
    m_dayView.FillWorkList();
    run.currentTask = FindTaskIndex(run.catalogue, &task);
    FindCurrent();
    // The current task is written with the log, not left to the next periodic
    // save: a copy killed in between would restart on the task before.
    SaveRunningRecords(run.todayLog, m_dayView.ShowsToday(), m_context.CurrentTask(), run.restarting,
                       m_context.settings.flushEachWrite, m_context.saved);
    m_context.notices.NoteSaveResult();
    m_dayView.UpdateTray();
    // Counted from now, so a long-task reminder for the new task comes no sooner than 61 minutes
    // after the switch.
    m_context.monitors.ResetReminderClock(Now());
}

void TaskSwitching::FindCurrent() {
    FindCurrentTask(m_context.run.todayLog, m_context.run.catalogue, m_context.run.currentTask);
    m_dayView.FillTaskCombo();
    m_dayView.UpdateTray();
}

SwitchOutcome TaskSwitching::ChooseCatalogueTask(int index, bool ctrl) {
    const Task* chosen = GetTaskAt(m_context.run.catalogue, index);
    if (chosen == nullptr) {
        return SwitchOutcome::Unchanged;
    }
    const Task task = *chosen; // the catalogue may change under the switch
    if (m_context.run.todayLog.empty()) {
        SwitchCurrentTask(task);
        return SwitchOutcome::Switched;
    }
    SwitchOutcome outcome = SwitchOutcome::Switched;
    // Repeating the current task needs a yes. An empty log has no entry to compare with, so it was
    // handled above.
    if (IsAlreadyCurrent(m_context.run.todayLog, task)) {
        ContextConfirm confirm(m_context);
        if (confirm.AskYesNo(kMsgAlreadyCurrent, LoadMessage(kMsgAlreadyCurrent))) {
            SwitchCurrentTask(task);
        } else {
            outcome = SwitchOutcome::Declined;
        }
    } else {
        SwitchCurrentTask(task);
    }
    if (ctrl) {
        m_showMainWindow();
    }
    return outcome;
}

void TaskSwitching::OnSelectButton(int comboIndex) {
    ChooseCatalogueTask(comboIndex, false);
}

SwitchOutcome TaskSwitching::OnTrayTask(int catalogueIndex, bool ctrl) {
    if (catalogueIndex == FindTaskIndex(m_context.run.catalogue, m_context.CurrentTask())) {
        return SwitchOutcome::Unchanged;
    }
    if (!m_dayView.ShowsToday()) {
        m_dayView.SetDayChoiceToToday();
    }
    return ChooseCatalogueTask(catalogueIndex, ctrl);
}

void TaskSwitching::OnSelectAsCurrent() {
    const std::vector<int> selected = m_context.display.SelectedRows();
    if (selected.empty()) {
        return;
    }
    const Task* entry = GetTaskAt(m_dayView.ViewedLog(), selected.front());
    if (entry == nullptr || entry->IsEndOfWork()) {
        return;
    }
    // The pointer leads into the viewed log, which the change to today or the new entry in today's
    // log can alter, so the task is copied first.
    const Task copy = *entry;
    if (!m_dayView.ShowsToday()) {
        m_dayView.SetDayChoiceToToday();
    }
    SwitchCurrentTask(copy);
}
