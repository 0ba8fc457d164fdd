/*
 * Hands the editor a copy of the catalogue and carries an accepted result back into the run:
 * window rectangle, list, save, current task, then the day view. A cancelled editor changes
 * nothing here.
 */
#include "presenter/TaskListCommand.h"

#include "store/Records.h"

void TaskListCommand::Run() {
    if (m_context.ended || !m_context.loaded) {
        return;
    }
    ModalScope modal(m_context);
    RunState& run = m_context.run;
    const Task* current = m_context.CurrentTask();
    // Copied as text, since replacing the catalogue below leaves `current` dangling.
    const std::string currentTitle = current != nullptr ? current->m_title : std::string();

    TaskListRequest request;
    request.catalogue = run.catalogue;
    request.currentIndex = run.currentTask;
    request.rect = m_context.settings.taskListRect;
    std::optional<TaskListResult> result = m_context.dialogs.EditTaskList(request);
    if (!result) {
        return;
    }
    m_context.settings.taskListRect = result->rect;
    run.catalogue = std::move(result->catalogue);
    SaveTaskList(run.catalogue, m_context.settings.flushEachWrite);
    m_context.notices.NoteSaveResult();
    // The edited list may have shifted positions: with A, B, C and C current at 2, removing A puts
    // C at 1.
    run.currentTask = FindTaskIndex(run.catalogue, FindTaskByTitle(run.catalogue, currentTitle));

    // Whatever day was shown, the selector now says today: the list follows it,
    // so that a switch below is seen where it lands.
    if (!m_dayView.ShowsToday()) {
        m_dayView.SetDayChoiceToToday();
    }
    if (result->selectAsCurrent && !result->selectedTitle.empty() && result->selectedTitle != currentTitle) {
        if (const Task* selected = FindTaskByTitle(run.catalogue, result->selectedTitle)) {
            // A copy stays good even if the catalogue's storage changes during the switch.
            const Task task = *selected;
            m_switching.SwitchCurrentTask(task);
        }
    }
    m_dayView.FillWorkList();
    m_switching.FindCurrent();
}
