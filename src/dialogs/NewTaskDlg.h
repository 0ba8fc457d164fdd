#pragma once
// The task list editor: the list with its marked task, the default comments
// and type of the task selected, Add, Rename and Remove. Resizable; its rules
// keep the working copy, and OK hands the edited list back.

#include "NewTaskRules.h"
#include "TemplateDialog.h"

#include <optional>

class CNewTaskDlg : public CTemplateDialog {
public:
    // `dialog` defaults to template 133 of the active language.
    CNewTaskDlg(const NewTaskRequest& request, IMessageBoxes& boxes, ITaskNameDialog& nameDialog,
                QWidget* parent = nullptr, const DlDialog* dialog = nullptr);

    const CNewTaskRules& Rules() const { return m_rules; }
    // What OK handed back; nothing before OK or after Cancel.
    const std::optional<NewTaskResult>& Result() const { return m_result; }

    void accept() override;

private:
    // Every handler reads the controls into the rules, lets them act, and
    // shows what they hold afterwards.
    template <class Handler> void Handle(Handler handler);
    void ReadControls();
    void WriteControls();

    CNewTaskRules m_rules;
    std::optional<NewTaskResult> m_result;
};

// Runs the task list editor, with the task name dialog on top of it.
class QtTaskListEditor : public ITaskListEditor {
public:
    explicit QtTaskListEditor(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    std::optional<NewTaskResult> Run(const NewTaskRequest& request) override;

private:
    QPointer<QWidget> m_parent;
};
