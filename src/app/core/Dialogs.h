#pragma once
// The dialogs the main window's state opens, without widgets: one call per
// dialog takes a request value and gives a result value back, none when the
// dialog was cancelled. Dialogs work on the copies they are handed; the state
// decides what of a result is kept and stored. The Qt dialogs implement this
// interface, tests script it (tests/support/FakeDialogs.h).

#include "EditTaskRules.h"
#include "Model.h"
#include "OptionsRules.h"
#include "ReportDlgRules.h"
#include "StoredRect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class DialogKind { EditEntry, ChangeTask, TaskList, Options, Report };

// --- Editing one entry of a day log ---------------------------------------------
// EditTaskRequest and EditTaskResult (EditTaskRules.h): the entry with its
// neighbours in, the replacement and the dialog's rectangle back.

// --- Sharing out a gap between two tasks --------------------------------------------
// The caller tells the user about the gap (a message box) before it opens this.

struct ChangeTaskRequest {
    TimeValue gapStart = 0; // proposed beginning of the gap's task
    TaskList catalogue;
    WorkLog todayLog; // as it stands, its end-of-work entry already moved to now
    // Titles offered in the two lists; empty or unknown: nothing chosen.
    std::string gapTaskTitle;
    std::string nextTaskTitle; // the current task
    StoredRect editorRect;     // the task list editor's remembered rectangle
};

struct GapSplit {
    CTask gapTask;  // from the gap's beginning
    CTask nextTask; // from the gap's end on: the new current task
};

struct ChangeTaskResult {
    // The catalogue as "Tasks..." left it: kept even when the dialog is cancelled.
    std::optional<TaskList> catalogue;
    bool accepted = false;
    // On OK with a task chosen in both lists: appended to today's log in
    // place of its end-of-work entry.
    std::optional<GapSplit> split;
    StoredRect editorRect; // the editor's rectangle; kept only when accepted
};

// --- The task list editor -------------------------------------------------------

struct TaskListRequest {
    TaskList catalogue;
    std::string currentTitle; // the task being performed: marked, and kept from removal
    StoredRect rect;
    bool hideSelectAsCurrent = false;
};

struct TaskListResult {
    TaskList catalogue; // the edited list
    StoredRect rect;
    bool selectAsCurrent = false; // the selected task is to become the current one
    std::string selectedTitle;
};

// --- The options ------------------------------------------------------------------
// OptionsValues (OptionsRules.h), handed in and back whole. A radio group's
// value is the chosen button's position; one that names no button comes back
// unchanged.

// --- The weekly report -----------------------------------------------------------
// ReportDialogRequest and ReportDialogResult (ReportDlgRules.h): the command's
// values in, the name, folder, file name, period, plans, working copy and both
// rectangles back.

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // Whether this dialog can be opened at all; the window greys out the
    // commands of one that cannot.
    virtual bool IsAvailable(DialogKind kind) const = 0;

    virtual std::optional<EditTaskResult> EditEntry(const EditTaskRequest& request) = 0;
    virtual ChangeTaskResult ChangeTask(const ChangeTaskRequest& request) = 0;
    virtual std::optional<TaskListResult> EditTaskList(const TaskListRequest& request) = 0;
    virtual std::optional<OptionsValues> EditOptions(const OptionsValues& values) = 0;
    virtual std::optional<ReportDialogResult> PrepareReport(const ReportDialogRequest& request) = 0;
};
