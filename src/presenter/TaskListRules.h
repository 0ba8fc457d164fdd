#pragma once
// The task list editor's rules: a working copy of the list with its marked
// task, the task whose comments the lower controls show, what each button
// does and what OK hands back. The dialog only moves values between its
// controls and this class.

#include "model/Model.h"
#include "model/StoredRect.h"
#include "model/TaskList.h"
#include "presenter/MessageBoxes.h"
#include "presenter/TaskNameRules.h"

#include <optional>
#include <string>

struct TaskListRequest {
    TaskList catalogue;
    // The task being performed: marked when the editor opens and protected
    // from removal; -1 for none.
    int currentIndex = -1;
    bool hideSelectAsCurrent = false;
    StoredRect rect; // where to show the editor when it has a size
};

struct TaskListResult {
    TaskList catalogue;
    std::string selectedTitle; // the task selected at OK; empty when none is
    bool selectAsCurrent = false;
    StoredRect rect; // the editor's window at OK
};

// How a dialog runs the task list editor: widgets in the program, a script in tests.
class ITaskListEditor {
public:
    virtual ~ITaskListEditor() = default;
    // Nothing when cancelled.
    virtual std::optional<TaskListResult> Run(const TaskListRequest& request) = 0;
};

class TaskListRules {
public:
    TaskListRules(const TaskListRequest& request, IMessageBoxes& boxes, ITaskNameDialog& nameDialog);

    // The remembered rectangle when it has a size; otherwise the dialog opens at the
    // size its layout asks for, where the window manager puts it.
    std::optional<StoredRect> InitialRect() const;
    int ListTooltipId() const;

    const TaskList& WorkingList() const { return m_working; }
    // The list box: the marked task reads "==> ", `selected` is the selection.
    TaskListItems ListItems() const;
    int Selection() const { return m_selection; }
    const Task* MarkedTask() const;
    const std::string& PerformedTitle() const { return m_performedTitle; }
    const std::string& SelectedTitle() const { return m_selectedTitle; }
    bool IsEnabled(int controlId) const;
    bool IsVisible(int controlId) const;

    // The values of the other controls, read before every handler.
    const std::string& Comments() const { return m_comments; }
    void SetComments(const std::string& comments) { m_comments = comments; }
    bool OutOfWorkplace() const { return m_outOfWorkplace; }
    bool SelectAsCurrent() const { return m_selectAsCurrent; }
    void SetSelectAsCurrent(bool on) { m_selectAsCurrent = on; }

    // Handlers; the dialog writes every value back afterwards.
    void OnSelectionChanged(int index);
    void OnOutOfWorkplaceClicked(bool on);
    void OnAdd();
    void OnRename();
    void OnRemove();
    TaskListResult OnOk(const StoredRect& windowRect);

private:
    Task* SelectedEntry();
    void Show(int index);
    void StoreComments();
    void LoadMarked();
    void Refill();
    // Marks the task the name dialog named when its "Select as current" was on.
    void TakeNameDialogChoice(const TaskNameResult& result);

    IMessageBoxes& m_boxes;
    ITaskNameDialog& m_nameDialog;
    TaskList m_working;
    StoredRect m_rect;
    bool m_hideSelectAsCurrent;
    bool m_hasCurrent;
    int m_marked = -1;
    int m_selection = -1; // the list box's selection
    std::string m_performedTitle;
    std::string m_selectedTitle;
    // The entry the selected title names: where typed comments go and what
    // Remove removes. Kept by position so that a user task titled like a
    // predefined one never hands its comments to the other.
    int m_shown = -1;
    std::string m_comments;
    bool m_outOfWorkplace = false;
    bool m_selectAsCurrent = false;
};
