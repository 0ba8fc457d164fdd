#include "gui/QtDialogs.h"

#include "gui/ChangeTaskDialog.h"
#include "gui/EditEntryDialog.h"
#include "gui/OptionsDialog.h"
#include "gui/QtMessageBoxes.h"
#include "gui/ReportDialog.h"
#include "gui/TaskListDialog.h"

std::optional<EditEntryResult> QtDialogs::EditEntry(const EditEntryRequest& request) {
    QtMessageBoxes boxes;
    EditEntryDialog dialog(request, boxes, m_parent);
    // A refused start is explained over the dialog, not over the main window.
    boxes.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}

ChangeTaskResult QtDialogs::ChangeTask(const ChangeTaskRequest& request) {
    QtMessageBoxes boxes(m_parent);
    QtTaskListEditor editor;
    ChangeTaskDialog dialog(request, boxes, editor, m_parent);
    // The notice at opening comes before the dialog is on screen; the other
    // boxes and the editor stand over it.
    if (dialog.Open()) {
        boxes.SetParent(&dialog);
        editor.SetParent(&dialog);
        dialog.exec();
    }
    return dialog.Result();
}

std::optional<TaskListResult> QtDialogs::EditTaskList(const TaskListRequest& request) {
    return QtTaskListEditor(m_parent).Run(request);
}

std::optional<OptionsValues> QtDialogs::EditOptions(const OptionsValues& values) {
    OptionsDialog dialog(values, m_parent);
    dialog.exec();
    return dialog.Result();
}

std::optional<ReportDialogResult> QtDialogs::PrepareReport(const ReportDialogRequest& request) {
    QtMessageBoxes boxes;
    QtTaskListEditor editor;
    ReportDialog dialog(request, boxes, &editor, m_parent);
    // Refusals and the task list editor stand over the dialog, not over the main window.
    boxes.SetParent(&dialog);
    editor.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
