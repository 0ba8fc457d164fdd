#pragma once
// The task name dialog: a title for a new task or a new title for one, and
// its out-of-workplace flag. Its rules test the title and change the list.

#include "gui/ProgramDialog.h"
#include "presenter/TaskNameRules.h"

#include <optional>

class TaskNameDialog : public ProgramDialog {
public:
    // `list` is changed on OK.
    TaskNameDialog(TaskList& list, const TaskNameRequest& request, IMessageBoxes& boxes,
                   QWidget* parent = nullptr);

    const TaskNameRules& Rules() const { return m_rules; }
    // What OK handed back; nothing before OK.
    const std::optional<TaskNameResult>& Result() const { return m_result; }

    void accept() override;

private:
    void BuildControls();
    void ReadControls();
    void WriteControls();

    TaskNameRules m_rules;
    std::optional<TaskNameResult> m_result;
};

// Runs the task name dialog for the task list editor.
class QtTaskNameDialog : public ITaskNameDialog {
public:
    explicit QtTaskNameDialog(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    std::optional<TaskNameResult> Run(TaskList& list, const TaskNameRequest& request) override;

private:
    QPointer<QWidget> m_parent;
};
