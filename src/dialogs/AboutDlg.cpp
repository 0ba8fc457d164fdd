#include "AboutDlg.h"

#include "ProgramIcons.h"
#include "Resources.h"

#include <QLabel>

CAboutDlg::CAboutDlg(const std::string& versionText, QWidget* parent, const DlDialog* dialog)
    : QDialog(parent) {
    if (dialog == nullptr) {
        dialog = FindDialog(kDialogId);
    }
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    if (dialog == nullptr) {
        return;
    }
    m_template = std::make_unique<DialogTemplate>(*dialog, this);
    setWindowTitle(windowTitle() + QStringLiteral(" (Unicode)"));
    if (auto* label = m_template->FindControl<QLabel>(kVersionLabelId)) {
        label->setText(QStringLiteral("Dayledger Version ") + QString::fromUtf8(versionText.c_str()));
    }
}

CAboutDlg::~CAboutDlg() = default;
