#include "QtDialogs.h"

#include "AdvTaskDlg.h"
#include "EditTaskDlg.h"
#include "NewTaskDlg.h"
#include "OptionsDlg.h"
#include "QtMessageBoxes.h"
#include "ReportDlg.h"

bool QtDialogs::IsAvailable(DialogKind /*kind*/) const {
    return true; // every dialog of the interface is here
}

std::optional<EditTaskResult> QtDialogs::EditEntry(const EditTaskRequest& request) {
    QtMessageBoxes boxes;
    CEditTaskDlg dialog(request, boxes, m_parent);
    // A refused start is explained over the dialog, not over the main window.
    boxes.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}

AdvTaskResult QtDialogs::ChangeTask(const AdvTaskRequest& request) {
    QtMessageBoxes boxes(m_parent);
    QtTaskListEditor editor;
    CAdvTaskDlg dialog(request, boxes, editor, m_parent);
    // The notice at opening comes before the dialog is on screen; the other
    // boxes and the editor stand over it.
    if (dialog.Open()) {
        boxes.SetParent(&dialog);
        editor.SetParent(&dialog);
        dialog.exec();
    }
    return dialog.Result();
}

std::optional<NewTaskResult> QtDialogs::EditTaskList(const NewTaskRequest& request) {
    return QtTaskListEditor(m_parent).Run(request);
}

std::optional<OptionsValues> QtDialogs::EditOptions(const OptionsValues& values) {
    COptionsDlg dialog(values, m_parent);
    dialog.exec();
    return dialog.Result();
}

std::optional<ReportDialogResult> QtDialogs::PrepareReport(const ReportDialogRequest& request) {
    QtMessageBoxes boxes;
    QtTaskListEditor editor;
    CReportDlg dialog(request, boxes, &editor, m_parent);
    // Refusals and the task list editor stand over the dialog, not over the main window.
    boxes.SetParent(&dialog);
    editor.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
