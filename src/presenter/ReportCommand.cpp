/*
 * Runs the whole report command on copies of the main window's state: it opens the dialog through
 * the callback, stores the edited catalogue, gathers the report texts, then writes the main file
 * and the summary file. All results collect in one ReportOutcome that starts equal to the context,
 * so every early return hands back a complete state. The steps run in a fixed order, and a failed
 * write ends the command there while what was already stored stays stored.
 */
#include "presenter/ReportCommand.h"

#include "report/ReportFile.h"
#include "report/ReportText.h"

#include "model/MessageIds.h"
#include "store/Records.h"

namespace {

// Restores the value it found instead of false: when the mark was already true, it is still true
// after this command. The destructor covers each return path of the command.
class BusyMark {
public:
    explicit BusyMark(bool& busy) : m_busy(busy), m_previous(busy) { busy = true; }
    ~BusyMark() { m_busy = m_previous; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    bool& m_busy;
    bool m_previous;
};

// Writes one file; on failure tells the user (kMsgReportNotCreated or kMsgReportNotSaved with the path) and
// returns false.
bool WriteWithMessage(const std::string& path, const std::string& text, MessageIcon failureIcon,
                      IMessageBoxes& boxes) {
    const ReportWriteStatus status = WriteReportFile(path, EncodeReportText(text));
    if (status == ReportWriteStatus::kWritten) {
        return true;
    }
    // Any failure other than a file that could not be created is told as not saved.
    const int messageId =
        status == ReportWriteStatus::kCreateFailed ? kMsgReportNotCreated : kMsgReportNotSaved;
    boxes.Show(FormatText(LoadMessage(messageId).c_str(), path.c_str()), failureIcon);
    return false;
}

ReportDialogRequest MakeRequest(const ReportContext& context) {
    const InitialReportWeek initial = GetInitialReportWeek(context.shownDay);
    ReportDialogRequest request;
    request.chosenDay = initial.pickerDate;
    request.weekChoice = initial.choice;
    request.catalogue = context.catalogue;
    request.currentTask = context.currentTask;
    request.dialogRect = context.settings.reportDialogRect;
    request.editorRect = context.settings.taskListRect;
    request.workerName = context.settings.workerName;
    request.folder = context.settings.reportFolder;
    request.dayLogs = std::make_shared<StoreDayLogSource>();
    return request;
}

} // namespace

ReportOutcome RunReportCommand(const ReportContext& context, const ReportDialogOpener& openDialog,
                               IMessageBoxes& boxes, bool& busy) {
    BusyMark mark(busy);
    ReportOutcome outcome;
    outcome.settings = context.settings;
    outcome.catalogue = context.catalogue;
    outcome.currentTask = context.currentTask;
    outcome.todayLog = context.todayLog;

    const std::optional<ReportDialogResult> result = openDialog(MakeRequest(context));
    if (!result) {
        return outcome;
    }
    outcome.accepted = true;
    Settings& settings = outcome.settings;
    const bool flushEachWrite = settings.flushEachWrite;

    outcome.catalogue = result->catalogue;
    // Stored before any report file is written, so the user's task edits survive a failed report.
    SaveTaskList(outcome.catalogue, flushEachWrite);
    // The old index counts positions in the old catalogue; had the dialog removed item 0, index 2
    // would now name another task.
    FindCurrentTask(outcome.todayLog, outcome.catalogue, outcome.currentTask);

    settings.reportDialogRect = result->dialogRect;
    settings.taskListRect = result->editorRect;
    settings.workerName = result->workerName;
    settings.reportFolder = result->folder;

    // This call may change outcome.todayLog, and the caller gets that log back even when the
    // writes below fail.
    ReportMaterial material = GatherReportMaterial(result->period, result->workerName, result->plans,
                                                   outcome.todayLog, context.showsToday);
    const std::string mainPath = GetReportPath(result->folder, result->fileName);
    if (!WriteWithMessage(mainPath, material.mainText, MessageIcon::Error, boxes)) {
        return outcome;
    }
    SaveReportTime(flushEachWrite);
    outcome.reportSaved = true;
    boxes.Show(FormatText(LoadMessage(kMsgReportSaved).c_str(), mainPath.c_str()), MessageIcon::None);

    // The groups feed the summary text, so they may be cleared only after it is built.
    const std::string summaryText = GetSummaryFileText(result->summary, material.groups);
    material.groups.clear();
    // A failure here leaves reportSaved true and disarmReminder false: the main report exists, but
    // the reminder is not disarmed by this outcome.
    if (!WriteWithMessage(GetSummaryReportPath(result->folder, result->fileName), summaryText,
                          MessageIcon::None, boxes)) {
        return outcome;
    }
    SaveReportTime(flushEachWrite);
    outcome.disarmReminder = true;
    return outcome;
}
