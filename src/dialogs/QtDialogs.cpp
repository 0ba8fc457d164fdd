#include "QtDialogs.h"

#include "AdvTaskDlg.h"
#include "NewTaskDlg.h"
#include "QtMessageBoxes.h"

bool QtDialogs::IsAvailable(DialogKind kind) const {
    return kind == DialogKind::ChangeTask || kind == DialogKind::TaskList;
}

std::optional<EditEntryResult> QtDialogs::EditEntry(const EditEntryRequest& /*request*/) {
    return std::nullopt;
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

std::optional<OptionValues> QtDialogs::EditOptions(const OptionValues& /*values*/) {
    return std::nullopt;
}

std::optional<ReportResult> QtDialogs::PrepareReport(const ReportRequest& /*request*/) {
    return std::nullopt;
}
