#pragma once
// The task name dialog: a title for a new task or a new title for one, and
// its out-of-workplace flag. Its rules test the title and change the list.

#include "AddTaskRules.h"
#include "TemplateDialog.h"

#include <optional>

class CAddTaskDlg : public CTemplateDialog {
public:
    // `list` is changed on OK; `dialog` defaults to template 136 of the active language.
    CAddTaskDlg(TaskList& list, const AddTaskRequest& request, IMessageBoxes& boxes,
                QWidget* parent = nullptr, const DlDialog* dialog = nullptr);

    const CAddTaskRules& Rules() const { return m_rules; }
    // What OK handed back; nothing before OK.
    const std::optional<AddTaskResult>& Result() const { return m_result; }

    void accept() override;

private:
    void ReadControls();
    void WriteControls();

    CAddTaskRules m_rules;
    std::optional<AddTaskResult> m_result;
};

// Runs the task name dialog for the task list editor.
class QtTaskNameDialog : public ITaskNameDialog {
public:
    explicit QtTaskNameDialog(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    std::optional<AddTaskResult> Run(TaskList& list, const AddTaskRequest& request) override;

private:
    QPointer<QWidget> m_parent;
};
