/*
 * Connects the task name controls to a rules object that holds the title and both flags. The
 * constructor copies the rules' values into the controls; accept copies the controls back, lets
 * the rules decide, and closes the dialog only when they agree. Run shows the dialog modally and
 * returns the stored result, which stays empty unless OK was accepted.
 */
#include "AddTaskDlg.h"

#include "ControlIds.h"
#include "ProgramIcons.h"
#include "QtMessageBoxes.h"
#include "Resources.h"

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

CAddTaskDlg::CAddTaskDlg(TaskList& list, const AddTaskRequest& request, IMessageBoxes& boxes, QWidget* parent,
                         const DlDialog* dialog)
    : CTemplateDialog(parent), m_rules(list, request, boxes) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kIddNewTask),
                           DialogTemplate::Sizing::Fixed)) {
        // When the build fails there are no controls to fill, so the caption, tips and starting
        // values are skipped.
        return;
    }
    setWindowTitle(QString::fromStdString(m_rules.Caption()));
    AddToolTips(kTips);
    if (QWidget* selectCurrent = Control(kIdcNameSelectCurrent)) {
        selectCurrent->setVisible(m_rules.IsVisible(kIdcNameSelectCurrent));
    }
    WriteControls();
}

void CAddTaskDlg::ReadControls() {
    // Each control is looked up on its own; one that is not found leaves the value in the rules as
    // it was.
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

void CAddTaskDlg::WriteControls() {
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

void CAddTaskDlg::accept() {
    ReadControls();
    // A refused title is shown as it was tested, focused, before the message opens.
    const bool accepted = m_rules.OnOk([this](int controlId) {
        WriteControls();
        if (QWidget* control = Control(controlId)) {
            control->setFocus();
        }
    });
    // A refusal returns before QDialog::accept, so the dialog stays open for another try and
    // m_result is not touched.
    if (!accepted) {
        return;
    }
    m_result = m_rules.Result();
    QDialog::accept();
}

std::optional<AddTaskResult> QtTaskNameDialog::Run(TaskList& list, const AddTaskRequest& request) {
    QtMessageBoxes boxes;
    CAddTaskDlg dialog(list, request, boxes, m_parent);
    // The dialog takes the boxes by reference when it is constructed, so they can be given it as
    // their parent only afterwards.
    boxes.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
