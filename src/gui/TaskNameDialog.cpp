#include "gui/TaskNameDialog.h"

#include "gui/ProgramIcons.h"
#include "gui/QtMessageBoxes.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr ControlTip kTips[] = {
    {kIdcNameOutOfWorkplace, 2036},
    {kIdcNameTitle, 2037},
    {kIdcNameSelectCurrent, 2038},
    {kIdOk, 2039},
    {kIdCancel, 2040},
};

} // namespace

TaskNameDialog::TaskNameDialog(TaskList& list, const TaskNameRequest& request, IMessageBoxes& boxes,
                               QWidget* parent, const DlDialog* dialog)
    : ResourceDialog(parent), m_rules(list, request, boxes) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kTaskNameDialogId),
                           DialogBuilder::Sizing::Fixed)) {
        return;
    }
    setWindowTitle(QString::fromStdString(m_rules.Caption()));
    AddToolTips(kTips);
    if (QWidget* selectCurrent = Control(kIdcNameSelectCurrent)) {
        selectCurrent->setVisible(m_rules.IsVisible(kIdcNameSelectCurrent));
    }
    WriteControls();
}

void TaskNameDialog::ReadControls() {
    if (auto* title = FindControl<QLineEdit>(kIdcNameTitle)) {
        m_rules.SetTitle(title->text().toStdString());
    }
    if (auto* selectCurrent = FindControl<QCheckBox>(kIdcNameSelectCurrent)) {
        m_rules.SetSelectAsCurrent(selectCurrent->isChecked());
    }
    if (auto* outOfWorkplace = FindControl<QCheckBox>(kIdcNameOutOfWorkplace)) {
        m_rules.SetOutOfWorkplace(outOfWorkplace->isChecked());
    }
}

void TaskNameDialog::WriteControls() {
    if (auto* title = FindControl<QLineEdit>(kIdcNameTitle)) {
        title->setText(QString::fromStdString(m_rules.Title()));
    }
    if (auto* selectCurrent = FindControl<QCheckBox>(kIdcNameSelectCurrent)) {
        selectCurrent->setChecked(m_rules.SelectAsCurrent());
    }
    if (auto* outOfWorkplace = FindControl<QCheckBox>(kIdcNameOutOfWorkplace)) {
        outOfWorkplace->setChecked(m_rules.OutOfWorkplace());
    }
}

void TaskNameDialog::accept() {
    ReadControls();
    // A refused title is shown as it was tested, focused, before the message opens.
    const bool accepted = m_rules.OnOk([this](int controlId) {
        WriteControls();
        if (QWidget* control = Control(controlId)) {
            control->setFocus();
        }
    });
    if (!accepted) {
        return;
    }
    m_result = m_rules.Result();
    QDialog::accept();
}

std::optional<TaskNameResult> QtTaskNameDialog::Run(TaskList& list, const TaskNameRequest& request) {
    QtMessageBoxes boxes;
    TaskNameDialog dialog(list, request, boxes, m_parent);
    boxes.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
