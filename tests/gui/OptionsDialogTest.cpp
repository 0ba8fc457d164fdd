// The options dialog: its two groups laid out in either language, the five
// values shown by position and check mark, the reminder boxes greyed out but kept under
// "Don't remind at all", OK and Cancel; and QtDialogs running it.

#include "gui/OptionsDialog.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/QtDialogs.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"
#include "support/OptionsTestValues.h"
#include "support/ScopedLanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

namespace {

// Looks the control up as QAbstractButton, which covers radio buttons and check boxes alike. The
// pointer is used unchecked, so the id must belong to a button of this dialog.
bool Checked(const OptionsDialog& dialog, int id) {
    return dialog.FindControl<QAbstractButton>(id)->isChecked();
}

bool Enabled(const OptionsDialog& dialog, int id) {
    return dialog.Control(id)->isEnabled();
}

// Goes through click(), so the dialog's own handlers run as they would for a user. Qt ignores
// click() on a disabled button, so a greyed box would keep its state.
void Click(const OptionsDialog& dialog, int id) {
    dialog.FindControl<QAbstractButton>(id)->click();
}

// Each radio button and check box in its own group box, with its text whole.
TEST(OptionsDialog, LaysOutBothGroupsInEitherLanguage) {
    const int reminderBoxes[] = {kIdcOptionsNoReminder,     kIdcOptionsRemindDaily,
                                 kIdcOptionsRemindHourly,   kIdcOptionsRemindHalfHourly,
                                 kIdcOptionsRemindOnLaunch, kIdcOptionsRemindOnMonday};
    const int saveBoxes[] = {kIdcOptionsSaveEveryMinute, kIdcOptionsSaveEvery10Minutes,
                             kIdcOptionsSaveEveryHour, kIdcOptionsFlush};
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        // Must be set before the dialog is built and outlive the comparisons, since the expected
        // texts below are looked up in the active language too.
        const ScopedLanguage language(english);
        OptionsDialog dialog(Values(1, 0));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(GetDialogCaption(kOptionsDialogId)));
        // Not resizable.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        // Equal limits alone would not show that the window really has that size, so the actual
        // size is compared as well.
        EXPECT_EQ(dialog.size(), dialog.minimumSize());

        // The two lists differ in length, six ids and four; spans let one loop walk both.
        const std::pair<int, std::span<const int>> groups[] = {{kIdcOptionsReminderGroup, reminderBoxes},
                                                               {kIdcOptionsSaveGroup, saveBoxes}};
        for (const auto& [groupId, ids] : groups) {
            const auto* group = dialog.FindControl<QGroupBox>(groupId);
            ASSERT_NE(group, nullptr) << groupId;
            EXPECT_EQ(group->title(), QString::fromStdString(GetDialogText(kOptionsDialogId, groupId)));
            EXPECT_GE(group->width(), group->minimumSizeHint().width()) << groupId;
            for (int id : ids) {
                const auto* button = dialog.FindControl<QAbstractButton>(id);
                ASSERT_NE(button, nullptr) << id;
                EXPECT_EQ(button->parentWidget(), group) << id;
                EXPECT_EQ(button->text(), QString::fromStdString(GetDialogText(kOptionsDialogId, id))) << id;
                // Whatever font the machine has, no text is cut off.
                EXPECT_GE(button->width(), button->sizeHint().width()) << id;
                EXPECT_GE(button->height(), button->sizeHint().height()) << id;
            }
        }
        // The Monday box says its two lines as the table breaks them.
        EXPECT_EQ(
            dialog.FindControl<QAbstractButton>(kIdcOptionsRemindOnMonday)->text().count(QLatin1Char('\n')),
            english ? 0 : 1);
        EXPECT_EQ(dialog.FindControl<QPushButton>(kIdCancel)->text(),
                  english ? QStringLiteral("Cancel") : QStringLiteral("Отмена"));
        EXPECT_TRUE(dialog.FindControl<QPushButton>(kIdOk)->isDefault());
        // The tab order runs down the reminder group, then the save group, and ends with OK and
        // Cancel. The week target sits between them and belongs to neither list above.
        EXPECT_EQ(TabOrder(dialog),
                  (std::vector<int>{kIdcOptionsNoReminder, kIdcOptionsRemindDaily, kIdcOptionsRemindHourly,
                                    kIdcOptionsRemindHalfHourly, kIdcOptionsRemindOnLaunch,
                                    kIdcOptionsRemindOnMonday, kIdcOptionsSaveEveryMinute,
                                    kIdcOptionsSaveEvery10Minutes, kIdcOptionsSaveEveryHour, kIdcOptionsFlush,
                                    kIdcOptionsWeekTarget, kIdOk, kIdCancel}));
        // The tables hold the raw tip, so the expected text goes through FormatToolTip before it
        // is compared.
        EXPECT_EQ(dialog.Control(kIdcOptionsRemindHourly)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipRemindType))));
        EXPECT_EQ(dialog.Control(kIdcOptionsRemindOnMonday)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipRemindOnMonday))));
        EXPECT_EQ(dialog.Control(kIdOk)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipAccept))));
    }
}

// Values takes the reminder position, the save position, then the flags for Monday, launch and
// flush, in that order. Monday comes before launch, which is easy to swap by mistake.
TEST(OptionsDialog, ControlsShowTheValuesTheRulesHold) {
    struct Case {
        const char* name;
        OptionsValues values;
        int remindChecked; // control id, 0 for none
        int saveChecked;
        bool boxesEnabled;
    };
    // The last row uses positions that no button has: 4 is one past the four reminder buttons and
    // -1 lies before the first save button. Nothing is checked then, yet the reminder boxes stay
    // enabled, because only position 0 greys them.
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
        // Every button of the group is compared, not just the expected one, so a second checked
        // button would fail too. With 0 as the expected id, no button matches and all must be off.
        for (int id : OptionsRules::kRemindButtonIds) {
            EXPECT_EQ(Checked(dialog, id), id == c.remindChecked) << id;
        }
        for (int id : OptionsRules::kSaveButtonIds) {
            EXPECT_EQ(Checked(dialog, id), id == c.saveChecked) << id;
        }
        // Checked state and enabled state are tested apart: in the "no reminder" row both reminder
        // boxes are checked and disabled at once.
        EXPECT_EQ(Checked(dialog, kIdcOptionsRemindOnLaunch), c.values.remindOnLaunch);
        EXPECT_EQ(Checked(dialog, kIdcOptionsRemindOnMonday), c.values.remindOnMonday);
        EXPECT_EQ(Checked(dialog, kIdcOptionsFlush), c.values.flushEachWrite);
        EXPECT_EQ(Enabled(dialog, kIdcOptionsRemindOnLaunch), c.boxesEnabled);
        EXPECT_EQ(Enabled(dialog, kIdcOptionsRemindOnMonday), c.boxesEnabled);
        // The flush box belongs to saving, so no reminder choice may disable it.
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
    // Any position other than 0 brings the boxes back, and launch still has the check mark it had
    // before it was greyed.
    Click(dialog, kIdcOptionsRemindHourly);
    EXPECT_TRUE(Enabled(dialog, kIdcOptionsRemindOnLaunch));
    EXPECT_TRUE(Enabled(dialog, kIdcOptionsRemindOnMonday));

    // Monday can be clicked only because the hourly choice has just enabled it again. It goes from
    // on to off, flush from off to on, and the save position from 0 to 1.
    Click(dialog, kIdcOptionsRemindOnMonday);
    Click(dialog, kIdcOptionsFlush);
    Click(dialog, kIdcOptionsSaveEvery10Minutes);
    Click(dialog, kIdOk);
    EXPECT_FALSE(dialog.isVisible());
    // Two different calls: result() is QDialog's closing code, while Result() gives the edited
    // values.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The reminder position went 1, 0, 2 over the two clicks, and launch was never clicked, so its
    // flag stays true.
    EXPECT_EQ(dialog.Result(), Values(2, 1, false, true, true));
}

// With 4 and 7 no radio button is checked, so there is no position to read back. The numbers
// passed in must survive OK instead of turning into 0 or -1, while the launch click still gets
// through.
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
    // Half-hourly is position 3, which leaves the reminder boxes enabled, so the clicks on them
    // take effect and there really are changes to drop.
    for (int id : {kIdcOptionsRemindHalfHourly, kIdcOptionsSaveEveryHour, kIdcOptionsRemindOnLaunch,
                   kIdcOptionsRemindOnMonday, kIdcOptionsFlush}) {
        Click(dialog, id);
    }
    Click(dialog, kIdCancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // After Cancel the result is empty, not a copy of the starting values, so a caller can tell
    // the two apart.
    EXPECT_FALSE(dialog.Result());
}

// The modal run as the window's state will start it, answered by a click.
TEST(QtDialogs, RunsTheOptionsAndTheEntryEditor) {
    QtDialogs dialogs;

    // The button by its number, whichever kind of dialog holds it.
    auto clickWhenOpen = [](int buttonId, int clicks = 1) {
        // Queued for the event loop that the dialog starts, so it has to be called before the
        // dialog is opened.
        QTimer::singleShot(0, [buttonId, clicks] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            QAbstractButton* button = nullptr;
            // Searches all buttons below the dialog by control number, which lets the same helper
            // press OK in the options and in the entry editor.
            for (QAbstractButton* child : dialog->findChildren<QAbstractButton*>()) {
                if (ControlId(child) == buttonId) {
                    button = child;
                }
            }
            ASSERT_NE(button, nullptr) << buttonId;
            for (int i = 0; i < clicks; ++i) {
                button->click();
            }
        });
    };
    // Both clicks are queued up front and run in that order inside one modal loop: the first moves
    // the save position from 0 to 1, the second closes the dialog. Swapped, OK would close it
    // before the change was made.
    clickWhenOpen(kIdcOptionsSaveEvery10Minutes);
    clickWhenOpen(kIdOk);
    EXPECT_EQ(dialogs.EditOptions(Values(1, 0)), Values(1, 1));
    clickWhenOpen(kIdCancel);
    EXPECT_FALSE(dialogs.EditOptions(Values(1, 0)));

    const TaskList catalogue = BuildCatalogue({});
    // The log is filled from the first two catalogue tasks, so entry 0 must come back carrying the
    // title of catalogue[0] when OK is pressed with nothing edited.
    WorkLog log{catalogue[0], catalogue[1]};
    clickWhenOpen(kIdOk);
    const std::optional<EditEntryResult> edited =
        dialogs.EditEntry(EditEntryRequest::ForEntry(log, 0, catalogue, false, StoredRect{}));
    // The result and the entry inside it can each be missing, so both are asserted before the
    // title is read.
    ASSERT_TRUE(edited);
    ASSERT_TRUE(edited->entry);
    EXPECT_EQ(edited->entry->m_title, catalogue[0].m_title);
}

} // namespace
