/*
 * Shows the reminder, saving and week target options and lets the user change them. The widgets
 * hold no rules of their own: m_rules keeps the values, decides which boxes are enabled and judges
 * the input on OK. The constructor builds the controls first, because filling them and setting
 * their enables look them up by id. After that each click on a radio button or check box sends a
 * full reading to the rules and refreshes the enables. The dialog accepts only once the rules find
 * the reading valid.
 */
#include "gui/OptionsDialog.h"

#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "store/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kNoButton = -1;
// The check boxes whose clicks reach the rules at once. One left out would have no effect on the
// enables when clicked.
constexpr int kCheckBoxIds[] = {kIdcOptionsRemindOnLaunch, kIdcOptionsRemindOnMonday, kIdcOptionsFlush};

} // namespace

OptionsDialog::OptionsDialog(const OptionsValues& values, QWidget* parent)
    : ProgramDialog(kOptionsDialogId, parent), m_rules(values) {
    setWindowIcon(LoadWindowIcon(kMainIconId, kIdiSmallIcon));
    BuildControls();
    WriteControls();
    AddToolTips(m_rules.Tooltips());
    ApplyEnables();

    // QCheckBox::clicked comes from the user and not from setChecked, so filling the controls from
    // code never calls OnControlsChanged.
    for (int id : kCheckBoxIds) {
        connect(FindControl<QCheckBox>(id), &QCheckBox::clicked, this, &OptionsDialog::OnControlsChanged);
    }
}

void OptionsDialog::BuildControls() {
    // Made in the order the focus moves through them.
    QGroupBox* reminderGroup = MakeGroupBox(kIdcOptionsReminderGroup);
    QButtonGroup* reminders = MakeRadioGroup({kIdcOptionsNoReminder, kIdcOptionsRemindDaily,
                                              kIdcOptionsRemindHourly, kIdcOptionsRemindHalfHourly});
    auto* reminderColumn = new QVBoxLayout(reminderGroup);
    // QButtonGroup returns its buttons in the order they were added, so the column follows the id
    // list above.
    for (QAbstractButton* button : reminders->buttons()) {
        reminderColumn->addWidget(button);
    }
    reminderColumn->addWidget(MakeCheckBox(kIdcOptionsRemindOnLaunch));
    reminderColumn->addWidget(MakeCheckBox(kIdcOptionsRemindOnMonday));

    QGroupBox* saveGroup = MakeGroupBox(kIdcOptionsSaveGroup);
    QButtonGroup* saves =
        MakeRadioGroup({kIdcOptionsSaveEveryMinute, kIdcOptionsSaveEvery10Minutes, kIdcOptionsSaveEveryHour});
    auto* saveColumn = new QVBoxLayout(saveGroup);
    for (QAbstractButton* button : saves->buttons()) {
        saveColumn->addWidget(button);
    }
    saveColumn->addWidget(MakeCheckBox(kIdcOptionsFlush));

    // The week's target: a spin box holds only the hours the rules accept.
    auto* target = Keep(kIdcOptionsWeekTarget, new QSpinBox(this));
    // The spin box also clamps values set from code to this range. Its changes are not connected
    // to the rules; the hours are read in accept().
    target->setRange(kMinWeekTargetHours, kMaxWeekTargetHours);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(MakeLabel(kIdcOptionsWeekTargetLabel, target));
    targetRow->addWidget(target);
    targetRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->addWidget(reminderGroup);
    column->addWidget(saveGroup);
    column->addLayout(targetRow);
    column->addWidget(MakeButtonBox(true));
    // Ties the dialog to its layout's size hint, so the user can't resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    for (QButtonGroup* group : {reminders, saves}) {
        connect(group, &QButtonGroup::buttonClicked, this, &OptionsDialog::OnControlsChanged);
    }
}

// A box that isn't found counts as unchecked.
bool OptionsDialog::IsChecked(int id) const {
    const auto* box = FindControl<QCheckBox>(id);
    return box != nullptr && box->isChecked();
}

void OptionsDialog::SetChecked(int id, bool checked) {
    if (auto* box = FindControl<QCheckBox>(id)) {
        box->setChecked(checked);
    }
}

// Each radio group is looked up by the first id of its list. The week target is not part of this
// reading and travels separately as text.
OptionsControls OptionsDialog::ReadControls() const {
    OptionsControls controls;
    controls.remindButton = RadioPosition(OptionsRules::kRemindButtonIds.front(), kNoButton);
    controls.saveButton = RadioPosition(OptionsRules::kSaveButtonIds.front(), kNoButton);
    controls.remindOnLaunch = IsChecked(kIdcOptionsRemindOnLaunch);
    controls.remindOnMonday = IsChecked(kIdcOptionsRemindOnMonday);
    controls.flushEachWrite = IsChecked(kIdcOptionsFlush);
    return controls;
}

void OptionsDialog::WriteControls() {
    const OptionsControls controls = m_rules.Controls();
    SetRadioPosition(OptionsRules::kRemindButtonIds.front(), controls.remindButton);
    SetRadioPosition(OptionsRules::kSaveButtonIds.front(), controls.saveButton);
    SetChecked(kIdcOptionsRemindOnLaunch, controls.remindOnLaunch);
    SetChecked(kIdcOptionsRemindOnMonday, controls.remindOnMonday);
    SetChecked(kIdcOptionsFlush, controls.flushEachWrite);
    if (auto* target = FindControl<QSpinBox>(kIdcOptionsWeekTarget)) {
        // Text that doesn't parse as hours shows the default target instead.
        target->setValue(
            OptionsRules::ParseWeekTargetHours(m_rules.WeekTargetText()).value_or(kDefaultWeekTargetHours));
    }
}

// Disabling a box leaves its tick alone, so ReadControls still reports it.
void OptionsDialog::ApplyEnables() {
    const OptionsEnables enables = m_rules.Enables();
    if (QWidget* box = Control(kIdcOptionsRemindOnLaunch)) {
        box->setEnabled(enables.remindOnLaunch);
    }
    if (QWidget* box = Control(kIdcOptionsRemindOnMonday)) {
        box->setEnabled(enables.remindOnMonday);
    }
}

void OptionsDialog::OnControlsChanged() {
    // The rules must take the new reading first, since the enables are computed from them.
    m_rules.OnControlsChanged(ReadControls());
    ApplyEnables();
}

void OptionsDialog::accept() {
    const auto* target = FindControl<QSpinBox>(kIdcOptionsWeekTarget);
    // Without a spin box the rules get their own target text back.
    const OptionsCheck check = m_rules.OnOk(
        ReadControls(), target != nullptr ? std::to_string(target->value()) : m_rules.WeekTargetText());
    // The spin box keeps the hours in range; should the rules refuse them
    // anyway, the dialog stays open on the field to correct.
    if (!check.IsValid()) {
        if (QWidget* field = Control(check.focusControlId)) {
            field->setFocus();
        }
        return;
    }
    ProgramDialog::accept();
}

void OptionsDialog::reject() {
    // The rules hear of the cancel before the base class closes the dialog.
    m_rules.OnCancel();
    ProgramDialog::reject();
}
