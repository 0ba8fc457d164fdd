#include "QtDialogs.h"

#include "EditTaskDlg.h"
#include "OptionsDlg.h"
#include "QtMessageBoxes.h"
#include "ReportDlg.h"

bool QtDialogs::IsAvailable(DialogKind kind) const {
    return kind == DialogKind::EditEntry || kind == DialogKind::Options;
}

std::optional<EditTaskResult> QtDialogs::EditEntry(const EditTaskRequest& request) {
    QtMessageBoxes boxes;
    CEditTaskDlg dialog(request, boxes, m_parent);
    // A refused start is explained over the dialog, not over the main window.
    boxes.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}

ChangeTaskResult QtDialogs::ChangeTask(const ChangeTaskRequest& /*request*/) {
    return ChangeTaskResult{};
}

std::optional<TaskListResult> QtDialogs::EditTaskList(const TaskListRequest& /*request*/) {
    return std::nullopt;
}

std::optional<OptionsValues> QtDialogs::EditOptions(const OptionsValues& values) {
    COptionsDlg dialog(values, m_parent);
    dialog.exec();
    return dialog.Result();
}

std::optional<ReportDialogResult> QtDialogs::PrepareReport(const ReportDialogRequest& request) {
    QtMessageBoxes boxes;
    // No task list editor in this version yet: "Tasks..." stays greyed out.
    CReportDlg dialog(request, boxes, nullptr, m_parent);
    // Refusals are explained over the dialog, not over the main window.
    boxes.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
