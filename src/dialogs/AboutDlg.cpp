/*
 * Builds the about box from a dialog template and puts the caller's version text into its version
 * label; a failed build leaves the window with little more than its icon.
 */
#include "AboutDlg.h"

#include "ProgramIcons.h"
#include "Resources.h"

#include <QLabel>

CAboutDlg::CAboutDlg(const std::string& versionText, QWidget* parent, const DlDialog* dialog)
    : CTemplateDialog(parent) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kDialogId),
                           DialogTemplate::Sizing::Fixed)) {
        return;
    }
    setWindowTitle(windowTitle() + QStringLiteral(" (Unicode)"));
    if (auto* label = FindControl<QLabel>(kVersionLabelId)) {
        label->setText(QStringLiteral("Dayledger Version ") + QString::fromUtf8(versionText.c_str()));
    }
}
