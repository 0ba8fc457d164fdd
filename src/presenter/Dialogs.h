#pragma once
// The dialogs the main window's state opens, without widgets: one call per
// dialog takes a request value and gives a result value back, none when the
// dialog was cancelled. Dialogs work on the copies they are handed; the state
// decides what of a result is kept and stored. The Qt dialogs implement this
// interface, tests script it (tests/support/FakeDialogs.h).

#include "model/Model.h"
#include "model/StoredRect.h"
#include "presenter/ChangeTaskRules.h"
#include "presenter/EditEntryRules.h"
#include "presenter/OptionsRules.h"
#include "presenter/ReportDialogRules.h"
#include "presenter/TaskListRules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// --- Editing one entry of a day log ---------------------------------------------
// EditEntryRequest and EditEntryResult (EditEntryRules.h): the entry with its
// neighbours in, the replacement and the dialog's rectangle back.

// --- The options ------------------------------------------------------------------
// OptionsValues (OptionsRules.h), handed in and back whole. A radio group's
// value is the chosen button's position; one that names no button comes back
// unchanged.

// --- The weekly report -----------------------------------------------------------
// ReportDialogRequest and ReportDialogResult (ReportDialogRules.h): the command's
// values in, the name, folder, file name, period, plans, working copy and both
// rectangles back.

class IDialogs {
public:
    virtual ~IDialogs() = default;

    virtual std::optional<EditEntryResult> EditEntry(const EditEntryRequest& request) = 0;
    // Sharing out a gap between two tasks; the result comes back cancelled too,
    // since what "Tasks..." and the opening did to the catalogue and the log stays.
    virtual ChangeTaskResult ChangeTask(const ChangeTaskRequest& request) = 0;
    // The task list editor; nothing when cancelled.
    virtual std::optional<TaskListResult> EditTaskList(const TaskListRequest& request) = 0;
    virtual std::optional<OptionsValues> EditOptions(const OptionsValues& values) = 0;
    virtual std::optional<ReportDialogResult> PrepareReport(const ReportDialogRequest& request) = 0;
};
