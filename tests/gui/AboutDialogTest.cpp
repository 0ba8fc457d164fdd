/*
 * Builds the about dialog directly with a version string and inspects its widgets, without an
 * event loop. One test repeats its checks under each run language and looks controls up by id; the
 * other follows the OK button through to the dialog's result. In both, the language is set before
 * the dialog is built and outlives it.
 */
#include "gui/AboutDialog.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include "gui/DialogTestSupport.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The version filled in, the notes of the language (the English box has
// none), the icon, and a size that does not change.
TEST(AboutDialog, ShowsTheVersionAndTheNotesOfItsLanguage) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedRunLanguage language(english);
        AboutDialog about("1.2.3.0");
        EXPECT_EQ(about.windowTitle(), QString::fromStdString(GetDialogCaption(AboutDialog::kDialogId)) +
                                           QStringLiteral(" (Unicode)"));
        auto* version = about.FindControl<QLabel>(AboutDialog::kVersionLabelId);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), QStringLiteral("Dayledger Version 1.2.3.0"));
        ASSERT_NE(about.FindControl<QLabel>(kIdcAboutCopyright), nullptr);
        // A control the language's box lacks is looked up as null, so each note must exist in
        // Russian and be null in English.
        EXPECT_EQ(about.Control(kIdcAboutInstallerNote) != nullptr, !english);
        EXPECT_EQ(about.Control(kIdcAboutReportsNote) != nullptr, !english);

        bool hasIcon = false;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            hasIcon = hasIcon || !label->pixmap().isNull();
        }
        EXPECT_TRUE(hasIcon);
        about.show();
        // Equal minimum and maximum sizes are what keep the user from resizing the box.
        EXPECT_EQ(about.minimumSize(), about.maximumSize());
    }
}

TEST(AboutDialog, OkCloses) {
    const ScopedRunLanguage language(true);
    AboutDialog about("1.0.0.0");
    about.show();
    auto* ok = about.FindControl<QPushButton>(kIdOk);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // click() runs the button's handlers before it returns, so the result can be read at once.
    ok->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
