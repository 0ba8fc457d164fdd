// The options dialog on its template: the five values shown by position and
// check mark in either language, the reminder boxes greyed out but kept under
// "Don't remind at all", OK and Cancel; and QtDialogs running it.

#include "gui/OptionsDialog.h"
#include "gui/QtDialogs.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"
#include "support/OptionsTestValues.h"
#include "support/ScopedLanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

bool Checked(const OptionsDialog& dialog, int id) {
    return dialog.FindControl<QAbstractButton>(id)->isChecked();
}

bool Enabled(const OptionsDialog& dialog, int id) {
    return dialog.Control(id)->isEnabled();
}

void Click(const OptionsDialog& dialog, int id) {
    dialog.FindControl<QAbstractButton>(id)->click();
}

TEST(OptionsDialog, BuildsFromItsTemplateInEitherLanguage) {
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedLanguage language(english);
        const DlDialog* resource = FindDialog(kOptionsDialogId);
        ASSERT_NE(resource, nullptr);
        OptionsDialog dialog(Values(1, 0));
        ASSERT_NE(dialog.Template(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(resource->caption));
        // Not resizable.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        for (int i = 0; i < resource->controlCount; ++i) {
            const DlControl& control = resource->controls[i];
            if (control.id >= 0) {
                ASSERT_NE(dialog.Control(control.id), nullptr) << control.id;
                if (auto* button = dialog.FindControl<QAbstractButton>(control.id)) {
                    EXPECT_EQ(button->text(), QString::fromUtf8(control.text)) << control.id;
                    // Whatever font the machine has, no text is cut off.
                    EXPECT_GE(button->width(), button->sizeHint().width()) << control.id;
                    EXPECT_LE(button->geometry().right(), dialog.width()) << control.id;
                }
            }
        }
        EXPECT_EQ(dialog.FindControl<QPushButton>(kIdCancel)->text(),
                  english ? QStringLiteral("Cancel") : QStringLiteral("Отмена"));
        EXPECT_EQ(dialog.Control(kIdcOptionsRemindHourly)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipRemindType))));
        EXPECT_EQ(dialog.Control(kIdcOptionsRemindOnMonday)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipRemindOnMonday))));
        EXPECT_EQ(dialog.Control(kIdOk)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipAccept))));
    }
}

TEST(OptionsDialog, ControlsShowTheValuesTheRulesHold) {
    struct Case {
        const char* name;
        OptionsValues values;
        int remindChecked; // control id, 0 for none
        int saveChecked;
        bool boxesEnabled;
    };
    const Case cases[] = {
        {"no reminder", Values(0, 2, true, true, true), kIdcOptionsNoReminder, kIdcOptionsSaveEveryHour,
         false},
        {"daily", Values(1, 0, false, false, true), kIdcOptionsRemindDaily, kIdcOptionsSaveEveryMinute, true},
        {"half hourly", Values(3, 1, true, true, false), kIdcOptionsRemindHalfHourly,
         kIdcOptionsSaveEvery10Minutes, true},
        {"outside both groups", Values(4, -1, true, false, false), 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionsDialog dialog(c.values);
        for (int id : OptionsRules::kRemindButtonIds) {
            EXPECT_EQ(Checked(dialog, id), id == c.remindChecked) << id;
        }
        for (int id : OptionsRules::kSaveButtonIds) {
            EXPECT_EQ(Checked(dialog, id), id == c.saveChecked) << id;
        }
        EXPECT_EQ(Checked(dialog, kIdcOptionsRemindOnLaunch), c.values.remindOnLaunch);
        EXPECT_EQ(Checked(dialog, kIdcOptionsRemindOnMonday), c.values.remindOnMonday);
        EXPECT_EQ(Checked(dialog, kIdcOptionsFlush), c.values.flushEachWrite);
        EXPECT_EQ(Enabled(dialog, kIdcOptionsRemindOnLaunch), c.boxesEnabled);
        EXPECT_EQ(Enabled(dialog, kIdcOptionsRemindOnMonday), c.boxesEnabled);
        EXPECT_TRUE(Enabled(dialog, kIdcOptionsFlush));
    }
}

TEST(OptionsDialog, DontRemindGreysTheReminderBoxesAndOkHandsTheClicksBack) {
    OptionsDialog dialog(Values(1, 0, true, true, false));
    dialog.show();
    Click(dialog, kIdcOptionsNoReminder);
    EXPECT_FALSE(Enabled(dialog, kIdcOptionsRemindOnLaunch));
    EXPECT_FALSE(Enabled(dialog, kIdcOptionsRemindOnMonday));
    EXPECT_TRUE(Checked(dialog, kIdcOptionsRemindOnLaunch)) << "greyed out, not cleared";
    Click(dialog, kIdcOptionsRemindHourly);
    EXPECT_TRUE(Enabled(dialog, kIdcOptionsRemindOnLaunch));
    EXPECT_TRUE(Enabled(dialog, kIdcOptionsRemindOnMonday));

    Click(dialog, kIdcOptionsRemindOnMonday);
    Click(dialog, kIdcOptionsFlush);
    Click(dialog, kIdcOptionsSaveEvery10Minutes);
    Click(dialog, kIdOk);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), Values(2, 1, false, true, true));
}

TEST(OptionsDialog, ValueOfNoButtonComesBackWhenNoneIsChosen) {
    OptionsDialog dialog(Values(4, 7, false, false, true));
    dialog.show();
    Click(dialog, kIdcOptionsRemindOnLaunch);
    Click(dialog, kIdOk);
    EXPECT_EQ(dialog.Result(), Values(4, 7, false, true, true));
}

TEST(OptionsDialog, CancelAfterChangingEveryControlHandsNothingBack) {
    OptionsDialog dialog(Values(1, 0, false, false, false));
    dialog.show();
    for (int id : {kIdcOptionsRemindHalfHourly, kIdcOptionsSaveEveryHour, kIdcOptionsRemindOnLaunch,
                   kIdcOptionsRemindOnMonday, kIdcOptionsFlush}) {
        Click(dialog, id);
    }
    Click(dialog, kIdCancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Result());
}

// The modal run as the window's state will start it, answered by a click.
TEST(QtDialogs, RunsTheOptionsAndTheEntryEditor) {
    QtDialogs dialogs;

    auto clickWhenOpen = [](int buttonId, int clicks = 1) {
        QTimer::singleShot(0, [buttonId, clicks] {
            auto* dialog = dynamic_cast<ResourceDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < clicks; ++i) {
                dialog->FindControl<QAbstractButton>(buttonId)->click();
            }
        });
    };
    clickWhenOpen(kIdcOptionsSaveEvery10Minutes);
    clickWhenOpen(kIdOk);
    EXPECT_EQ(dialogs.EditOptions(Values(1, 0)), Values(1, 1));
    clickWhenOpen(kIdCancel);
    EXPECT_FALSE(dialogs.EditOptions(Values(1, 0)));

    const TaskList catalogue = BuildCatalogue({});
    WorkLog log{catalogue[0], catalogue[1]};
    clickWhenOpen(kIdOk);
    const std::optional<EditEntryResult> edited =
        dialogs.EditEntry(EditEntryRequest::ForEntry(log, 0, catalogue, false, StoredRect{}));
    ASSERT_TRUE(edited);
    ASSERT_TRUE(edited->entry);
    EXPECT_EQ(edited->entry->m_title, catalogue[0].m_title);
}

} // namespace
