#include "gui/AboutDialog.h"
#include "i18n/Resources.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(AboutDialog, ShowsTheVersionUnderTheActiveTemplate) {
    const DlDialog* resource = FindDialog(AboutDialog::kDialogId);
    ASSERT_NE(resource, nullptr);
    AboutDialog about("1.2.3.0");
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8(resource->caption) + QStringLiteral(" (Unicode)"));
    ASSERT_NE(about.Template(), nullptr);
    auto* version = about.Template()->FindControl<QLabel>(AboutDialog::kVersionLabelId);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Dayledger Version 1.2.3.0"));
    EXPECT_EQ(about.size(), about.Template()->DialogSize());

    bool hasIcon = false;
    for (QLabel* label : about.findChildren<QLabel*>()) {
        hasIcon = hasIcon || !label->pixmap().isNull();
    }
    EXPECT_TRUE(hasIcon);
}

TEST(AboutDialog, OkCloses) {
    const DlControl controls[] = {
        {1000, DL_LABEL, "Dayledger Version 1.0", 40, 10, 119, 8, DL_STYLE_NONE},
        {1, DL_DEFAULT_BUTTON, "OK", 178, 7, 50, 14, DL_STYLE_NONE},
    };
    const DlDialog english = {100, "About Dayledger", 235, 45, controls, 2};
    AboutDialog about("1.0.0.0", nullptr, &english);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Dayledger (Unicode)"));
    about.show();
    about.Template()->FindControl<QPushButton>(1)->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
