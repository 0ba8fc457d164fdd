/*
 * Asks for a task's title and flags and leaves the decision to the rules object, which works on
 * the caller's list. The constructor builds the controls and fills them from the rules; nothing
 * flows back until OK. Then the controls are read, the rules test the title, and the dialog either
 * stays open with the refused field focused or keeps the result and closes. The runner at the end
 * does this modally and returns an empty result when the user cancels.
 */
#include "gui/TaskNameDialog.h"

#include "gui/ProgramIcons.h"
#include "gui/QtMessageBoxes.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Room for a title of this many average characters before the edit scrolls.
constexpr int kTitleChars = 40;

constexpr ControlTip kTips[] = {
    {kIdcNameOutOfWorkplace, 2036},
    {kIdcNameTitle, 2037},
    {kIdcNameSelectCurrent, 2038},
    {kIdOk, 2039},
    {kIdCancel, 2040},
};

} // namespace

TaskNameDialog::TaskNameDialog(TaskList& list, const TaskNameRequest& request, IMessageBoxes& boxes,
                               QWidget* parent)
    : ProgramDialog(kTaskNameDialogId, parent), m_rules(list, request, boxes) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    // Adding and renaming share the dialog; the caption says which it is.
    setWindowTitle(QString::fromStdString(m_rules.Caption()));
    BuildControls();
    AddToolTips(kTips);
    // Control is used without a null check, so this has to follow BuildControls. Visibility is
    // settled once here; WriteControls sets only values.
    Control(kIdcNameSelectCurrent)->setVisible(m_rules.IsVisible(kIdcNameSelectCurrent));
    WriteControls();
}

void TaskNameDialog::BuildControls() {
    // Made in the order the focus moves through them.
    QLabel* titleLabel = MakeLabel(kIdcNameTitleLabel);
    auto* title = Keep(kIdcNameTitle, new QLineEdit(this));
    // The width follows the font: with an average character 8 pixels wide, the edit gets at least
    // 320.
    title->setMinimumWidth(kTitleChars * title->fontMetrics().averageCharWidth());
    titleLabel->setBuddy(title);
    QCheckBox* selectCurrent = MakeCheckBox(kIdcNameSelectCurrent);
    QDialogButtonBox* buttonBox = MakeButtonBox(true);
    QCheckBox* outOfWorkplace = MakeCheckBox(kIdcNameOutOfWorkplace);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(outOfWorkplace);
    bottomRow->addStretch();
    bottomRow->addWidget(buttonBox);

    auto* grid = new QGridLayout(this);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(title, 0, 1);
    grid->addWidget(selectCurrent, 1, 0, 1, 2);
    grid->addLayout(bottomRow, 2, 0, 1, 2);
    // Ties the dialog to the layout's size hint, so the user can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The button box may put Cancel first; the focus still goes OK, Cancel.
    setTabOrder(selectCurrent, Control(kIdOk));
    setTabOrder(Control(kIdOk), Control(kIdCancel));
    // The out-of-workplace box stands left of the buttons but comes last in the focus order:
    // title, select-current, OK, Cancel, then this box.
    setTabOrder(Control(kIdCancel), outOfWorkplace);
}

// Texts cross to the rules as UTF-8 and come back the same way in WriteControls.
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
    // On refusal the dialog stays open and the result stays empty, so a later Cancel still returns
    // nothing.
    if (!accepted) {
        return;
    }
    m_result = m_rules.Result();
    QDialog::accept();
}

std::optional<TaskNameResult> QtTaskNameDialog::Run(TaskList& list, const TaskNameRequest& request) {
    // The message boxes are created before the dialog, which keeps a reference to them, and get it
    // as their parent once it exists.
    QtMessageBoxes boxes;
    TaskNameDialog dialog(list, request, boxes, m_parent);
    boxes.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
