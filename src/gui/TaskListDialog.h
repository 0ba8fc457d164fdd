#pragma once
// The task list editor: the list with its marked task, the default comments
// and type of the task selected, Add, Rename and Remove. Resizable; its rules
// keep the working copy, and OK hands the edited list back.

#include "gui/ProgramDialog.h"
#include "presenter/TaskListRules.h"

#include <optional>

class TaskListDialog : public ProgramDialog {
public:
    TaskListDialog(const TaskListRequest& request, IMessageBoxes& boxes, ITaskNameDialog& nameDialog,
                   QWidget* parent = nullptr);

    const TaskListRules& Rules() const { return m_rules; }
    // What OK handed back; nothing before OK or after Cancel.
    const std::optional<TaskListResult>& Result() const { return m_result; }

    void accept() override;

private:
    void BuildControls();
    // Every handler reads the controls into the rules, lets them act, and
    // shows what they hold afterwards.
    template <class Handler> void Handle(Handler handler);
    void ReadControls();
    void WriteControls();

    TaskListRules m_rules;
    std::optional<TaskListResult> m_result;
};

// Runs the task list editor, with the task name dialog on top of it.
class QtTaskListEditor : public ITaskListEditor {
public:
    explicit QtTaskListEditor(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    std::optional<TaskListResult> Run(const TaskListRequest& request) override;

private:
    QPointer<QWidget> m_parent;
};
