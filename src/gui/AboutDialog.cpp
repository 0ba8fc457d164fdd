/*
 * Lays out the about box in a three-column grid: icon, texts and a vertical button box. The
 * version label is filled from the caller's text, and each note is added only if the active
 * language has a text for it, so the number of rows depends on the language.
 */
#include "gui/AboutDialog.h"

#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kIconPixels = 32;

} // namespace

AboutDialog::AboutDialog(const std::string& versionText, QWidget* parent) : ProgramDialog(kDialogId, parent) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    setWindowTitle(windowTitle() + QStringLiteral(" (Unicode)"));

    auto* icon = new QLabel(this);
    icon->setPixmap(LoadProgramIcon(kProgramIconId).pixmap(kIconPixels, kIconPixels));
    auto* texts = new QVBoxLayout;
    QLabel* version = MakeLabel(kVersionLabelId);
    version->setText(QStringLiteral("Dayledger Version ") + QString::fromUtf8(versionText.c_str()));
    texts->addWidget(version);
    // The notes only the Russian set has stay out of the English box.
    for (int id : {kIdcAboutCopyright, kIdcAboutInstallerNote, kIdcAboutReportsNote}) {
        // Checked before MakeLabel, since an empty label would still take up a row and its
        // spacing.
        if (!Text(id).isEmpty()) {
            texts->addWidget(MakeLabel(id));
        }
    }
    texts->addStretch();
    QDialogButtonBox* buttons = MakeButtonBox(false);
    buttons->setOrientation(Qt::Vertical);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addLayout(texts, 0, 1);
    grid->addWidget(buttons, 0, 2, Qt::AlignTop);
    // Ties the window to the size its contents ask for: longer notes make it larger, and the user
    // cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
