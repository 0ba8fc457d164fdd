/*
 * Opens the task list editor, stores the edited catalogue and, if asked, makes the selected task
 * current. Cancelling returns before anything is kept.
 */
#include "TaskListCommand.h"

#include "Records.h"

void CTaskListCommand::Run() {
    if (m_context.ended || !m_context.loaded) {
        return;
    }
    ModalScope modal(m_context);
    RunState& run = m_context.run;
    const CTask* current = m_context.CurrentTask();
    // Kept as text, since the catalogue is replaced below and `current` may not outlive that.
    const std::string currentTitle = current != nullptr ? current->m_title : std::string();

    NewTaskRequest request;
    request.catalogue = run.catalogue;
    request.currentIndex = run.currentTask;
    request.rect = m_context.settings.newTaskDialog;
    std::optional<NewTaskResult> result = m_context.dialogs.EditTaskList(request);
    if (!result) {
        return;
    }
    m_context.settings.newTaskDialog = result->rect;
    run.catalogue = std::move(result->catalogue);
    SaveTaskList(run.catalogue, m_context.settings.flushReg);
    m_context.notices.NoteSaveResult();
    // Positions can shift in the edit: with the current task at 2 and an entry above it removed,
    // its title is now found at 1.
    run.currentTask = FindTaskIndex(run.catalogue, FindTaskByTitle(run.catalogue, currentTitle));

    // Whatever day was shown, the selector now says today: the list follows it,
    // so that a switch below is seen where it lands.
    if (!m_dayView.ShowsToday()) {
        m_dayView.SetDayChoiceToToday();
    }
    // Choosing the task that is already current is skipped, as a switch would append another entry
    // to today's log.
    if (result->selectAsCurrent && !result->selectedTitle.empty() && result->selectedTitle != currentTitle) {
        if (const CTask* selected = FindTaskByTitle(run.catalogue, result->selectedTitle)) {
            const CTask task = *selected;
            m_switching.SwitchCurrentTask(task);
        }
    }
    m_dayView.FillWorkList();
    m_switching.FindCurrent();
}
