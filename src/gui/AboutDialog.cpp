#include "gui/AboutDialog.h"

#include "gui/ProgramIcons.h"
#include "i18n/Resources.h"

#include <QLabel>

AboutDialog::AboutDialog(const std::string& versionText, QWidget* parent, const DlDialog* dialog)
    : ResourceDialog(parent) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kDialogId),
                           DialogBuilder::Sizing::Fixed)) {
        return;
    }
    setWindowTitle(windowTitle() + QStringLiteral(" (Unicode)"));
    if (auto* label = FindControl<QLabel>(kVersionLabelId)) {
        label->setText(QStringLiteral("Dayledger Version ") + QString::fromUtf8(versionText.c_str()));
    }
}
