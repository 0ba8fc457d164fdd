#pragma once
// The "Generate Report..." command without widgets: it opens the report
// dialog through a callback, writes the catalogue, both report files and the
// report time, shows its messages and returns what the main window keeps.

#include "presenter/ReportDialogRules.h"
#include "store/Settings.h"

#include "presenter/MessageBoxes.h"

#include <functional>
#include <optional>

// What the main window holds when the command starts.
struct ReportContext {
    TimeValue shownDay = 0; // a time on the day whose log the main window shows
    bool showsToday = true; // today is shown, directly or as the picked date
    Settings settings;
    TaskList catalogue;
    int currentTask = -1;
    WorkLog todayLog;
};

// What the main window keeps afterwards.
struct ReportOutcome {
    bool accepted = false;
    Settings settings;           // name, folder and both rectangles taken back when accepted
    TaskList catalogue;          // the dialog's working copy when accepted (already stored)
    int currentTask = -1;        // looked up again in that catalogue
    WorkLog todayLog;            // moved up to the present minute when it went into the report
    bool reportSaved = false;    // set the report-saved-in-this-run flag
    bool disarmReminder = false; // both files were written
};

// Shows the report dialog modally; nothing when it was cancelled.
using ReportDialogOpener = std::function<std::optional<ReportDialogResult>(const ReportDialogRequest&)>;

// `busy` (the main window's modal mark) is set for the whole command and restored afterwards.
ReportOutcome RunReportCommand(const ReportContext& context, const ReportDialogOpener& openDialog,
                               IMessageBoxes& boxes, bool& busy);
