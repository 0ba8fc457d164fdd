#pragma once
// The dialogs the main window's state opens, without widgets: one call per
// dialog takes a request value and gives a result value back, none when the
// dialog was cancelled. Dialogs work on the copies they are handed; the state
// decides what of a result is kept and stored. The Qt dialogs implement this
// interface, tests script it (tests/support/FakeDialogs.h).

#include "AdvTaskRules.h"
#include "EditTaskRules.h"
#include "Model.h"
#include "NewTaskRules.h"
#include "OptionsRules.h"
#include "StoredRect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class DialogKind { EditEntry, ChangeTask, TaskList, Options, Report };

// --- Editing one entry of a day log ---------------------------------------------
// EditTaskRequest and EditTaskResult (EditTaskRules.h): the entry with its
// neighbours in, the replacement and the dialog's rectangle back.

// --- The options ------------------------------------------------------------------
// OptionsValues (OptionsRules.h), handed in and back whole. A radio group's
// value is the chosen button's position; one that names no button comes back
// unchanged.

// --- The weekly report -----------------------------------------------------------

// A week choice's period and the texts that name it, made by the report layer.
struct ReportPeriod {
    TimeValue start = 0;
    TimeValue end = 0;
    std::string label;   // the period label
    std::string caption; // the dialog's caption
    std::string summary; // the period's totals
};

struct ReportRequest {
    TimeValue chosenDay = 0; // the date picker's first date
    int weekChoice = 0;      // 0 this week, 1 the previous, 2 the one before, 3 the picked day's
    TaskList catalogue;
    std::string currentTitle;
    StoredRect rect;
    StoredRect editorRect;
    std::string workerName;
    std::string folder;
    // The period of a week choice; choice 3 takes `day`.
    std::function<ReportPeriod(int weekChoice, TimeValue day)> describePeriod;
};

struct ReportResult {
    std::string workerName; // spaces normalised
    std::string folder;
    std::string fileName;
    TimeValue periodStart = 0;
    TimeValue periodEnd = 0;
    std::string summary;
    std::string plans;
    TaskList catalogue; // the working copy, "Tasks..." changes included
    StoredRect rect;
    StoredRect editorRect;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // Whether this dialog can be opened at all; the window greys out the
    // commands of one that cannot.
    virtual bool IsAvailable(DialogKind kind) const = 0;

    virtual std::optional<EditTaskResult> EditEntry(const EditTaskRequest& request) = 0;
    // Sharing out a gap between two tasks; the result comes back cancelled too,
    // since what "Tasks..." and the opening did to the catalogue and the log stays.
    virtual AdvTaskResult ChangeTask(const AdvTaskRequest& request) = 0;
    // The task list editor; nothing when cancelled.
    virtual std::optional<NewTaskResult> EditTaskList(const NewTaskRequest& request) = 0;
    virtual std::optional<OptionsValues> EditOptions(const OptionsValues& values) = 0;
    virtual std::optional<ReportResult> PrepareReport(const ReportRequest& request) = 0;
};
