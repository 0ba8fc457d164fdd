#include "gui/OptionsDialog.h"

#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include <QButtonGroup>
#include <QCheckBox>

namespace {

constexpr int kNoButton = -1;
constexpr int kCheckBoxIds[] = {kIdcOptionsRemindOnLaunch, kIdcOptionsRemindOnMonday, kIdcOptionsFlush};

} // namespace

OptionsDialog::OptionsDialog(const OptionsValues& values, QWidget* parent, const DlDialog* dialog)
    : ResourceDialog(parent), m_rules(values) {
    setWindowIcon(LoadWindowIcon(kMainIconId, kIdiSmallIcon));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kOptionsDialogId),
                           DialogBuilder::Sizing::Fixed)) {
        return;
    }
    FitButtonTexts();
    WriteControls();
    AddToolTips(m_rules.Tooltips());
    ApplyEnables();

    for (int firstId : {OptionsRules::kRemindButtonIds.front(), OptionsRules::kSaveButtonIds.front()}) {
        if (QButtonGroup* group = Template()->RadioGroup(firstId)) {
            connect(group, &QButtonGroup::buttonClicked, this, &OptionsDialog::OnControlsChanged);
        }
    }
    for (int id : kCheckBoxIds) {
        if (auto* box = FindControl<QCheckBox>(id)) {
            connect(box, &QCheckBox::clicked, this, &OptionsDialog::OnControlsChanged);
        }
    }
}

bool OptionsDialog::IsChecked(int id) const {
    const auto* box = FindControl<QCheckBox>(id);
    return box != nullptr && box->isChecked();
}

void OptionsDialog::SetChecked(int id, bool checked) {
    if (auto* box = FindControl<QCheckBox>(id)) {
        box->setChecked(checked);
    }
}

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
}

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
    m_rules.OnControlsChanged(ReadControls());
    ApplyEnables();
}

void OptionsDialog::accept() {
    m_rules.OnOk(ReadControls());
    ResourceDialog::accept();
}

void OptionsDialog::reject() {
    m_rules.OnCancel();
    ResourceDialog::reject();
}
