#pragma once
// The task name dialog's rules: its caption, the title tests in their order
// and the add or rename they allow on the list the task list editor hands in.

#include "model/TaskList.h"
#include "presenter/DialogFocus.h"
#include "presenter/MessageBoxes.h"

#include <optional>
#include <string>

struct TaskNameRequest {
    bool rename = false; // false: add a task; true: rename the task at `index`
    bool hideSelectAsCurrent = false;
    std::string title; // the present title when renaming
    bool outOfWorkplace = false;
    // The task to rename. A list may hold two tasks of one title (a user task
    // named like a predefined one in the other language), so the position
    // decides; without one the first task titled `title` is renamed.
    int index = -1;
};

struct TaskNameResult {
    std::string title; // normalised, as it now stands in the list
    bool selectAsCurrent = false;
    bool outOfWorkplace = false;
};

// How the task list editor runs the task name dialog: widgets in the program,
// a script in tests.
class ITaskNameDialog {
public:
    virtual ~ITaskNameDialog() = default;
    // On OK `list` has already been changed; nothing when cancelled.
    virtual std::optional<TaskNameResult> Run(TaskList& list, const TaskNameRequest& request) = 0;
};

class TaskNameRules {
public:
    TaskNameRules(TaskList& list, const TaskNameRequest& request, IMessageBoxes& boxes);

    std::string Caption() const;
    bool IsVisible(int controlId) const;

    // The values of the controls, read before OK and written back after it.
    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    bool SelectAsCurrent() const { return m_selectAsCurrent; }
    void SetSelectAsCurrent(bool on) { m_selectAsCurrent = on; }
    bool OutOfWorkplace() const { return m_outOfWorkplace; }
    void SetOutOfWorkplace(bool on) { m_outOfWorkplace = on; }

    // Tests the typed title; when it passes, adds or renames in the list and
    // returns true. Otherwise the title field gets the focus, the message is
    // shown and the dialog stays open.
    bool OnOk(const DialogFocus& focus);
    TaskNameResult Result() const;

private:
    TitleCheck Rename();

    TaskList& m_list;
    IMessageBoxes& m_boxes;
    bool m_rename;
    bool m_hideSelectAsCurrent;
    int m_renameIndex;
    std::string m_titleAtOpening;
    std::string m_title;
    bool m_selectAsCurrent = false;
    bool m_outOfWorkplace;
};
