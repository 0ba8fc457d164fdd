/*
 * Moves option values between the template's controls and a rules object, which owns the state and
 * the final result. The constructor fills the controls, then connects them, so each user click
 * sends a complete snapshot to the rules and refreshes which boxes are enabled. OK passes a last
 * snapshot to the rules and Cancel only notifies them; in both cases the dialog then closes.
 */
#include "OptionsDlg.h"

#include "ControlIds.h"
#include "ProgramIcons.h"
#include "Resources.h"

#include <QButtonGroup>
#include <QCheckBox>

namespace {

constexpr int kNoButton = -1;
constexpr int kCheckBoxIds[] = {kIdcOptionsRemindOnLaunch, kIdcOptionsRemindOnMonday, kIdcOptionsFlush};

} // namespace

COptionsDlg::COptionsDlg(const OptionsValues& values, QWidget* parent, const DlDialog* dialog)
    : CTemplateDialog(parent), m_rules(values) {
    setWindowIcon(LoadWindowIcon(kIdrMainIcon, kIdiSmallIcon));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kIddOptions),
                           DialogTemplate::Sizing::Fixed)) {
        return;
    }
    FitButtonTexts();
    WriteControls();
    AddToolTips(m_rules.Tooltips());
    // Needed once here because the click handler, the other caller, has not run yet; without it
    // the boxes would ignore the starting values until the first click.
    ApplyEnables();

    // A radio group is found by the id of its first button, the same key that reading and writing
    // its position use.
    for (int firstId : {COptionsRules::kRemindButtonIds.front(), COptionsRules::kSaveButtonIds.front()}) {
        if (QButtonGroup* group = Template()->RadioGroup(firstId)) {
            connect(group, &QButtonGroup::buttonClicked, this, &COptionsDlg::OnControlsChanged);
        }
    }
    // Qt emits clicked for the user's clicks and not for setChecked, so filling the boxes from
    // code does not call the handler.
    for (int id : kCheckBoxIds) {
        if (auto* box = FindControl<QCheckBox>(id)) {
            connect(box, &QCheckBox::clicked, this, &COptionsDlg::OnControlsChanged);
        }
    }
}

bool COptionsDlg::IsChecked(int id) const {
    // A box that is not found reads as unchecked.
    const auto* box = FindControl<QCheckBox>(id);
    return box != nullptr && box->isChecked();
}

void COptionsDlg::SetChecked(int id, bool checked) {
    if (auto* box = FindControl<QCheckBox>(id)) {
        box->setChecked(checked);
    }
}

OptionsControls COptionsDlg::ReadControls() const {
    OptionsControls controls;
    controls.remindButton = RadioPosition(COptionsRules::kRemindButtonIds.front(), kNoButton);
    controls.saveButton = RadioPosition(COptionsRules::kSaveButtonIds.front(), kNoButton);
    controls.remindOnLaunch = IsChecked(kIdcOptionsRemindOnLaunch);
    controls.remindOnMonday = IsChecked(kIdcOptionsRemindOnMonday);
    controls.flushReg = IsChecked(kIdcOptionsFlush);
    return controls;
}

void COptionsDlg::WriteControls() {
    const OptionsControls controls = m_rules.Controls();
    SetRadioPosition(COptionsRules::kRemindButtonIds.front(), controls.remindButton);
    SetRadioPosition(COptionsRules::kSaveButtonIds.front(), controls.saveButton);
    SetChecked(kIdcOptionsRemindOnLaunch, controls.remindOnLaunch);
    SetChecked(kIdcOptionsRemindOnMonday, controls.remindOnMonday);
    SetChecked(kIdcOptionsFlush, controls.flushReg);
}

// Only the two reminder boxes are switched here; the flush box keeps the state the template gave
// it.
void COptionsDlg::ApplyEnables() {
    const OptionsEnables enables = m_rules.Enables();
    if (QWidget* box = Control(kIdcOptionsRemindOnLaunch)) {
        box->setEnabled(enables.remindOnLaunch);
    }
    if (QWidget* box = Control(kIdcOptionsRemindOnMonday)) {
        box->setEnabled(enables.remindOnMonday);
    }
}

void COptionsDlg::OnControlsChanged() {
    m_rules.OnControlsChanged(ReadControls());
    ApplyEnables();
}

void COptionsDlg::accept() {
    // The rules must take the values before the dialog closes, because Result reads straight from
    // them once exec returns.
    m_rules.OnOk(ReadControls());
    CTemplateDialog::accept();
}

void COptionsDlg::reject() {
    // QDialog brings the Escape key here too, so the rules hear of that way out as well as of the
    // Cancel button.
    m_rules.OnCancel();
    CTemplateDialog::reject();
}
