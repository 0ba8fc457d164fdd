// The base of the program's dialogs: texts by control number from the tables
// of the active language, the standard buttons, radio groups exchanged by
// position, the remembered frame rectangle, and fields that widen for their text.

#include "gui/ProgramDialog.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include "gui/DialogTestSupport.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The options dialog's two radio groups, a label, a field, OK and Cancel.
class SampleDialog : public ProgramDialog {
public:
    SampleDialog() : ProgramDialog(kOptionsDialogId) {
        auto* column = new QVBoxLayout(this);
        column->addWidget(MakeLabel(kIdcOptionsReminderGroup));
        for (QButtonGroup* group : {MakeRadioGroup({kIdcOptionsNoReminder, kIdcOptionsRemindDaily,
                                                    kIdcOptionsRemindHourly, kIdcOptionsRemindHalfHourly}),
                                    MakeRadioGroup({kIdcOptionsSaveEveryMinute, kIdcOptionsSaveEvery10Minutes,
                                                    kIdcOptionsSaveEveryHour})}) {
            for (QAbstractButton* button : group->buttons()) {
                column->addWidget(button);
            }
        }
        m_field = MakeReadOnlyField(4242);
        column->addWidget(m_field);
        column->addWidget(MakeButtonBox(true));
    }
    QLineEdit* Field() const { return m_field; }

private:
    QLineEdit* m_field;
};

TEST(ProgramDialog, TakesItsTextsAndButtonsFromTheTablesOfTheLanguage) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedRunLanguage language(english);
        SampleDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(GetDialogCaption(kOptionsDialogId)));
        EXPECT_EQ(dialog.FindControl<QLabel>(kIdcOptionsReminderGroup)->text(),
                  QString::fromStdString(GetDialogText(kOptionsDialogId, kIdcOptionsReminderGroup)));
        EXPECT_EQ(dialog.FindControl<QRadioButton>(kIdcOptionsSaveEveryHour)->text(),
                  QString::fromStdString(GetDialogText(kOptionsDialogId, kIdcOptionsSaveEveryHour)));
        auto* ok = dialog.FindControl<QPushButton>(kIdOk);
        auto* cancel = dialog.FindControl<QPushButton>(kIdCancel);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(cancel->text(), english ? QStringLiteral("Cancel") : QStringLiteral("Отмена"));
        EXPECT_EQ(ControlId(cancel), kIdCancel);
        EXPECT_EQ(dialog.Control(999), nullptr);
        EXPECT_EQ(ControlId(&dialog), -1);

        dialog.show();
        cancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST(ProgramDialog, RadioGroupsAreExchangedByPosition) {
    const ScopedRunLanguage language(true);
    SampleDialog dialog;
    const int first[] = {kIdcOptionsNoReminder, kIdcOptionsRemindDaily, kIdcOptionsRemindHourly,
                         kIdcOptionsRemindHalfHourly};
    struct Case {
        const char* name;
        int32_t value;
        int checked; // index into `first`, -1 for none
    };
    const Case cases[] = {
        {"first", 0, 0},      {"third", 2, 2},
        {"last", 3, 3},       {"one past the group", 4, -1},
        {"negative", -1, -1}, {"far outside", std::numeric_limits<int32_t>::max(), -1},
    };
    dialog.SetRadioPosition(kIdcOptionsSaveEveryMinute, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SetRadioPosition(kIdcOptionsNoReminder, c.value);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(dialog.FindControl<QRadioButton>(first[i])->isChecked(), i == c.checked) << first[i];
        }
        EXPECT_EQ(dialog.RadioPosition(kIdcOptionsNoReminder, c.value), c.value);
        // The next group keeps its own positions and is left alone.
        EXPECT_TRUE(dialog.FindControl<QRadioButton>(kIdcOptionsSaveEvery10Minutes)->isChecked());
    }

    // After all were off, the user's click is read back by its position.
    dialog.SetRadioPosition(kIdcOptionsNoReminder, 7);
    dialog.FindControl<QRadioButton>(kIdcOptionsRemindHourly)->click();
    EXPECT_EQ(dialog.RadioPosition(kIdcOptionsNoReminder, 7), 2);
    EXPECT_EQ(dialog.RadioPosition(kIdcOptionsSaveEveryMinute, 7), 1);
    // A button that does not start a group names no group.
    EXPECT_EQ(dialog.RadioPosition(kIdcOptionsRemindDaily, 5), 5);
}

TEST(ProgramDialog, RememberedRectangleComesBackAsItWasStored) {
    const ScopedRunLanguage language(true);
    SampleDialog dialog;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const StoredRect stored{screen.left() + 40, screen.top() + 30, screen.left() + 540, screen.top() + 430};
    ASSERT_TRUE(dialog.RestoreRect(stored));
    dialog.show(); // as a dialog opens: restored first, then shown
    EXPECT_EQ(dialog.ReadRect(), stored);

    // Nothing remembered yet (all zero) or a rectangle turned inside out: the dialog stays.
    for (const StoredRect& none : {StoredRect{}, StoredRect{500, 400, 100, 100}}) {
        EXPECT_FALSE(dialog.RestoreRect(none));
        EXPECT_EQ(dialog.ReadRect(), stored);
    }

    // Edges at the 32-bit limits: the dialog still comes up whole on the screen.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    ASSERT_TRUE(dialog.RestoreRect(StoredRect{kMin, kMin, kMax, kMax}));
    EXPECT_TRUE(screen.contains(dialog.geometry()));
}

// A read-only field widens, even from a fixed width, until its text is whole,
// and never narrows again for a shorter one.
TEST(ProgramDialog, AFieldWidensForItsWholeText) {
    const ScopedRunLanguage language(true);
    SampleDialog dialog;
    QLineEdit& field = *dialog.Field();
    field.setFixedWidth(LineEditWidthFor(field, QStringLiteral("00 : 00")));
    const int narrow = field.width();
    const QString longText =
        QStringLiteral("Work: 10 hr 45 min,  Non-work: 1 hr 5 min,  Overtime: 0 hr 20 min");
    ShowWholeText(field, longText);
    dialog.show();
    EXPECT_EQ(field.text(), longText);
    EXPECT_GT(field.width(), narrow);
    EXPECT_GE(field.width(), LineEditWidthFor(field, longText));
    EXPECT_GT(LineEditWidthFor(field, longText), field.fontMetrics().horizontalAdvance(longText));
    const int wide = field.width();
    ShowWholeText(field, QStringLiteral("1"));
    EXPECT_EQ(field.text(), QStringLiteral("1"));
    EXPECT_EQ(field.minimumWidth(), wide);
}

} // namespace
