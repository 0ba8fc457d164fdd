#pragma once
// The program's dialogs behind IDialogs: each call runs its dialog modally
// over the given parent and hands back what the dialog's rules hold.

#include "presenter/Dialogs.h"

#include <QPointer>
#include <QWidget>

class QtDialogs : public IDialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    std::optional<EditEntryResult> EditEntry(const EditEntryRequest& request) override;
    ChangeTaskResult ChangeTask(const ChangeTaskRequest& request) override;
    std::optional<TaskListResult> EditTaskList(const TaskListRequest& request) override;
    std::optional<OptionsValues> EditOptions(const OptionsValues& values) override;
    std::optional<ReportDialogResult> PrepareReport(const ReportDialogRequest& request) override;

private:
    QPointer<QWidget> m_parent; // owner of the dialogs
};
