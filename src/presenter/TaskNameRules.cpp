/*
 * Checks the typed title and, on OK, adds or renames the task directly in the caller's list. A
 * refused title keeps the dialog open with a message and the focus back in the field; an accepted
 * one is kept in its checked form for Result to hand out.
 */
#include "presenter/TaskNameRules.h"

#include "i18n/ControlIds.h"
#include "model/MessageIds.h"
#include "model/MessageSource.h"

TaskNameRules::TaskNameRules(TaskList& list, const TaskNameRequest& request, IMessageBoxes& boxes)
    : m_list(list), m_boxes(boxes), m_rename(request.rename),
      m_hideSelectAsCurrent(request.hideSelectAsCurrent), m_renameIndex(request.index),
      m_titleAtOpening(request.title), m_title(request.title), m_outOfWorkplace(request.outOfWorkplace) {}

std::string TaskNameRules::Caption() const {
    return LoadMessage(m_rename ? kMsgRenameTask : kMsgAddTask);
}

bool TaskNameRules::IsVisible(int controlId) const {
    return controlId != kIdcNameSelectCurrent || !m_hideSelectAsCurrent;
}

bool TaskNameRules::OnOk(const DialogFocus& focus) {
    const TitleCheck check = m_rename ? Rename() : AddUserTask(m_list, m_title, m_outOfWorkplace);
    if (check.IsValid()) {
        m_title = check.title;
        return true;
    }
    // An empty or taken title goes back into the field as it was tested.
    if (check.messageId == kMsgTitleEmpty || check.messageId == kMsgTitleExists) {
        m_title = check.title;
    }
    focus(kIdcNameTitle);
    m_boxes.Show(check.message, MessageIcon::Exclamation);
    return false;
}

TitleCheck TaskNameRules::Rename() {
    const TitleCheck check = CheckUserTaskTitle(m_title, m_list);
    const Task* task = GetTaskAt(m_list, m_renameIndex);
    if (task == nullptr) {
        // The search uses the title from the opening, since m_title may already hold the new one.
        task = FindTaskByTitle(m_list, m_titleAtOpening);
    }
    if (check.IsValid() && task != nullptr) {
        // Position, identifier, comments, predefined flag and start stay.
        Task renamed = *task;
        renamed.m_title = check.title;
        renamed.SetOutOfWorkplace(m_outOfWorkplace);
        // `task` points into the list's own storage, so the subtraction gives its position
        // whichever lookup found it: the third task gives 2.
        SetTaskAt(m_list, static_cast<int>(task - m_list.data()), renamed);
    }
    return check;
}

TaskNameResult TaskNameRules::Result() const {
    return TaskNameResult{m_title, m_selectAsCurrent && !m_hideSelectAsCurrent, m_outOfWorkplace};
}
