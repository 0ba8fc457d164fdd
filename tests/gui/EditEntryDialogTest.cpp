// The edit-entry dialog: the controls show what the rules hold in either
// language, the picker commits only when it lets the focus go and keeps the
// entry's day, multi-line comments keep their stored line breaks, OK and
// Cancel hand back what the rules say, and what follows a growing window.

#include "gui/EditEntryDialog.h"
#include "gui/DialogTestSupport.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Gives a time on 12 March 2010, the day of the sample entries. The fake clock stands on the 15th,
// so a start that took today's date would not compare equal.
TimeValue At(int hour, int minute, int second = 0) {
    return LocalTime(2010, 3, 12, hour, minute, second);
}

// fromStdString reads the bytes as UTF-8, which the Russian texts need.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Passes the message through the same FormatToolTip step as the expected tip needs, since the raw
// message text is not what a widget shows.
QString TipOf(int message) {
    return FormatToolTip(Q(GetMessageText(message)));
}

// Opens the dialog on an entry of Day() against a catalogue of three tasks. Message boxes are
// recorded in m_boxes instead of stopping the test, so a refused OK can be examined afterwards.
class EditEntryDialogTest : public ::testing::Test {
protected:
    EditEntryDialogTest() {
        // The default comments differ from those of the entries in Day(), "a-default" against "a",
        // so a test can tell which of the two the dialog shows.
        m_catalogue = BuildCatalogue({Task(0, "id-a", "A", "a-default", kTaskWork, At(8, 0)),
                                      Task(0, "id-b", "B", "b-default", kTaskOverhead, At(8, 0)),
                                      Task(0, "id-c", "C", "c-default", kTaskWork, At(8, 0))});
    }

    // A, B, C from 09:00 every half hour, closed at 10:30; X is no longer in the catalogue.
    static WorkLog Day() {
        // Index 1, the entry most tests open, is B at 09:30 with neighbours at 09:00 and 09:50.
        // Index 2 is X, whose id has no match in m_catalogue.
        return {Task(0, "id-a", "A", "a", kTaskWork, At(9, 0)),
                Task(0, "id-b", "B", "b", kTaskOverhead, At(9, 30)),
                Task(0, "id-x", "X", "x", kTaskWork, At(9, 50)),
                Task(0, "id-c", "C", "c", kTaskWork, At(10, 0)),
                Task(1, "", "Ending of work", "", kTaskNonWork, At(10, 30))};
    }

    // k is an index into Day(). The default rect is an empty one, for tests that do not care about
    // the window's place.
    EditEntryRequest Request(int k, bool readOnly = false, StoredRect rect = {}) const {
        return EditEntryRequest::ForEntry(Day(), k, m_catalogue, readOnly, rect);
    }
    // Gives the position of a title in the catalogue, which the tests also use as the index in the
    // combo box. This holds as long as the combo lists the tasks in catalogue order.
    int IndexOf(const std::string& title) const {
        return FindTaskIndex(m_catalogue, FindTaskByTitle(m_catalogue, title));
    }

    // The id must belong to a line edit: FindControl gives null for another type, and the result
    // is used unchecked.
    static QString Text(const EditEntryDialog& dialog, int id) {
        return dialog.FindControl<QLineEdit>(id)->text();
    }
    static QTimeEdit* Picker(const EditEntryDialog& dialog) {
        return dialog.FindControl<QTimeEdit>(kIdcEditStartPicker);
    }
    static QComboBox* Tasks(const EditEntryDialog& dialog) {
        return dialog.FindControl<QComboBox>(kIdcEditTaskCombo);
    }
    static QPlainTextEdit* Comments(const EditEntryDialog& dialog) {
        return dialog.FindControl<QPlainTextEdit>(kIdcEditComments);
    }

    // English for tests that do not choose a language; those that run in both put a
    // ScopedRunLanguage on top.
    ScopedLanguage m_language{true};
    // Another day than the entries': the picker must keep the entry's own.
    ScopedFakeClock m_clock{LocalTime(2010, 3, 15, 12, 0, 20)};
    TaskList m_catalogue;
    // Handed to each dialog and read afterwards, so it has to outlive the dialog; as a member of
    // the fixture it does.
    FakeMessageBoxes m_boxes;
};

TEST_F(EditEntryDialogTest, OpensInEitherLanguageShowingWhatTheRulesHold) {
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        // Stands before the dialog, so the texts are in place while it is built, and goes away
        // after it, since locals are destroyed in reverse order.
        const ScopedRunLanguage language(english);
        EditEntryDialog dialog(Request(1), m_boxes);
        EXPECT_EQ(dialog.windowTitle(), Q(GetDialogCaption(kEditEntryDialogId)));
        for (int id :
             {kIdcEditPrevStartLabel, kIdcEditNextStartLabel, kIdcEditStartLabel, kIdcEditDurationLabel,
              kIdcEditOldTitleLabel, kIdcEditNewTitleLabel, kIdcEditCommentsLabel}) {
            ASSERT_NE(dialog.FindControl<QLabel>(id), nullptr) << id;
            EXPECT_EQ(dialog.FindControl<QLabel>(id)->text(), Q(GetDialogText(kEditEntryDialogId, id))) << id;
        }
        // The standard buttons read as the tables of the run's language have them.
        EXPECT_EQ(dialog.FindControl<QPushButton>(kIdOk)->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.FindControl<QPushButton>(kIdCancel)->text(),
                  english ? QStringLiteral("Cancel") : QStringLiteral("Отмена"));
        EXPECT_FALSE(dialog.windowIcon().isNull());

        const EditEntryView& view = dialog.Rules().View();
        // B lies between A at 09:00 and X at 09:50, and these two starts are written out rather
        // than taken from the view, so a wrong neighbour in the rules shows up too.
        EXPECT_EQ(Text(dialog, kIdcEditPrevStart), QStringLiteral("09 : 00"));
        EXPECT_EQ(Text(dialog, kIdcEditNextStart), QStringLiteral("09 : 50"));
        EXPECT_EQ(Text(dialog, kIdcEditDuration), Q(view.duration));
        // Without this, an empty duration in both the view and the field would pass as a match.
        EXPECT_FALSE(view.duration.empty());
        EXPECT_EQ(Text(dialog, kIdcEditOldTitle), QStringLiteral("B"));
        EXPECT_EQ(Picker(dialog)->displayFormat(), QStringLiteral("HH : mm"));
        EXPECT_EQ(Picker(dialog)->time(), QTime(9, 30));
        EXPECT_EQ(Comments(dialog)->toPlainText(), QStringLiteral("b"));
        // Stops on a different count, because the loop below indexes the view's texts by combo
        // position.
        ASSERT_EQ(Tasks(dialog)->count(), static_cast<int>(view.tasks.texts.size()));
        for (int i = 0; i < Tasks(dialog)->count(); ++i) {
            EXPECT_EQ(Tasks(dialog)->itemText(i), Q(view.tasks.texts[static_cast<size_t>(i)]));
        }
        EXPECT_EQ(Tasks(dialog)->currentIndex(), IndexOf("B"));
        // The entry's own task carries a mark in front of its title, so the item's text is not the
        // bare title, and the tests select tasks by index.
        EXPECT_TRUE(Tasks(dialog)->currentText().startsWith(QStringLiteral("==> ")));
        EXPECT_TRUE(dialog.FindControl<QPushButton>(kIdOk)->isEnabled());

        EXPECT_EQ(Picker(dialog)->toolTip(), TipOf(kMsgTipEditStart));
        EXPECT_EQ(dialog.Control(kIdcEditComments)->toolTip(), TipOf(kMsgTipEditComments));
        EXPECT_EQ(dialog.Control(kIdCancel)->toolTip(), TipOf(kMsgTipEditReject));
    }
}

TEST_F(EditEntryDialogTest, NeighbourAndDurationFollowThePickerOnlyWhenItLosesTheFocus) {
    EditEntryDialog dialog(Request(1), m_boxes);
    dialog.show();
    // Keyboard focus is given to a widget in the active window, so the dialog is shown, activated
    // and its events handled first. The assertion on hasFocus() below confirms that this worked
    // before anything is concluded from it.
    dialog.activateWindow();
    QApplication::processEvents();
    const QString duration = Text(dialog, kIdcEditDuration);
    Picker(dialog)->setFocus();
    ASSERT_TRUE(Picker(dialog)->hasFocus());

    // Changes the value while the focus stays put, as typing in the picker would. The rules must
    // not take it over yet.
    Picker(dialog)->setTime(QTime(9, 40));
    QApplication::processEvents();
    EXPECT_EQ(Text(dialog, kIdcEditDuration), duration) << "no refresh while the picker has the focus";

    // Moving the focus away is the commit: 09:40 reaches the rules, and the duration field is
    // refreshed from them.
    Comments(dialog)->setFocus();
    ASSERT_FALSE(Picker(dialog)->hasFocus());
    EXPECT_EQ(dialog.Rules().View().start, At(9, 40));
    EXPECT_EQ(Text(dialog, kIdcEditDuration), Q(dialog.Rules().View().duration));
    // Together with the line above this shows that the rules' duration really moved on, not merely
    // that field and rules agree.
    EXPECT_NE(Text(dialog, kIdcEditDuration), duration);
}

TEST_F(EditEntryDialogTest, ChosenTaskTakesOverTheCommentsOnlyWhileTheyAreUntouched) {
    // X was removed from the catalogue: nothing chosen, OK waits for a task.
    EditEntryDialog dialog(Request(2), m_boxes);
    auto* ok = dialog.FindControl<QPushButton>(kIdOk);
    // Entry 2 is X. No combo item matches it, so the index is -1 and OK stays disabled until a
    // task is chosen.
    EXPECT_EQ(Tasks(dialog)->currentIndex(), -1);
    EXPECT_FALSE(ok->isEnabled());

    Tasks(dialog)->setCurrentIndex(IndexOf("A"));
    EXPECT_TRUE(ok->isEnabled());
    // The entry's "x" was not edited, so choosing A replaces it with A's default.
    EXPECT_EQ(Comments(dialog)->toPlainText(), QStringLiteral("a-default"));

    // What the user types is read before the next choice and kept.
    Comments(dialog)->setPlainText(QStringLiteral("typed"));
    Tasks(dialog)->setCurrentIndex(IndexOf("C"));
    EXPECT_EQ(Comments(dialog)->toPlainText(), QStringLiteral("typed"));

    ok->click();
    ASSERT_TRUE(dialog.Result());
    ASSERT_TRUE(dialog.Result()->entry);
    // The title follows the last choice although the comments did not: task and comments are taken
    // over separately.
    EXPECT_EQ(dialog.Result()->entry->m_title, "C");
    EXPECT_EQ(dialog.Result()->entry->m_comments, "typed");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(EditEntryDialogTest, OkHandsBackTheRulesResultOrKeepsTheDialogOpenOnTheStart) {
    struct Case {
        const char* name;
        QTime time;
        bool accepted;
    };
    // B may start as late as its successor: 09:50 passes and 09:51 does not. On the other side
    // 08:59 lies one minute before A's 09:00.
    const Case cases[] = {
        {"between the neighbours", QTime(9, 45), true},
        {"equal to the next start", QTime(9, 50), true},
        {"after the next start", QTime(9, 51), false},
        {"before the previous start", QTime(8, 59), false},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // 600 wide and 440 high, counted from the corner of the usable screen area rather than from
    // 0,0, so the rectangle does not begin under a panel or off the primary screen.
    const StoredRect opening{screen.left() + 30, screen.top() + 20, screen.left() + 630, screen.top() + 460};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so boxes left from one would spoil the count in the
        // next.
        m_boxes.Clear();
        EditEntryDialog dialog(Request(1, false, opening), m_boxes);
        dialog.show();
        EXPECT_EQ(dialog.ReadRect(), opening);
        Comments(dialog)->setPlainText(QStringLiteral("done"));
        Picker(dialog)->setTime(c.time);
        // click() does not move the focus, so OK has to take the picker's new time itself instead
        // of relying on the commit at loss of focus.
        dialog.FindControl<QPushButton>(kIdOk)->click();

        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        // Stops on a mismatch, since the accepted branch reads through the result.
        ASSERT_EQ(dialog.Result().has_value(), c.accepted);
        if (c.accepted) {
            ASSERT_TRUE(dialog.Result()->entry);
            const Task& entry = *dialog.Result()->entry;
            // The entry's day, not today's, with the picker's time.
            EXPECT_EQ(entry.GetStart(), LocalTime(2010, 3, 12, c.time.hour(), c.time.minute()));
            EXPECT_EQ(entry.m_title, "B");
            EXPECT_EQ(entry.m_comments, "done");
            EXPECT_EQ(dialog.Result()->rect, opening);
            EXPECT_TRUE(m_boxes.ShownBoxes().empty());
        } else {
            ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
            // The box must name the limit that was broken. 09:30 merely separates the two refused
            // cases: 08:59 lies before it and expects "09 : 00", 09:51 lies after it and expects
            // "09 : 50".
            EXPECT_NE(m_boxes.ShownBoxes()[0].text.find(c.time < QTime(9, 30) ? "09 : 00" : "09 : 50"),
                      std::string::npos)
                << m_boxes.ShownBoxes()[0].text;
            // focusWidget() tells which child has or would get the focus, so this holds even if
            // the window is not the active one, unlike hasFocus().
            EXPECT_EQ(dialog.focusWidget(), Picker(dialog));
        }
    }
}

TEST_F(EditEntryDialogTest, CancelHandsNothingBack) {
    EditEntryDialog dialog(Request(1), m_boxes);
    dialog.show();
    // Time, task and comments are all changed to values OK would accept, so the empty result is
    // due to Cancel and not to a refusal.
    Picker(dialog)->setTime(QTime(9, 45));
    Tasks(dialog)->setCurrentIndex(IndexOf("C"));
    Comments(dialog)->setPlainText(QStringLiteral("changed"));
    dialog.FindControl<QPushButton>(kIdCancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Result());
}

TEST_F(EditEntryDialogTest, ReadOnlyOnlyShowsTheEntry) {
    EditEntryDialog dialog(Request(1, true), m_boxes);
    EXPECT_FALSE(Picker(dialog)->isEnabled());
    EXPECT_FALSE(Tasks(dialog)->isEnabled());
    // The comments stay enabled and are made read-only instead: a disabled edit could not be
    // scrolled or have its text selected.
    EXPECT_TRUE(Comments(dialog)->isEnabled());
    EXPECT_TRUE(Comments(dialog)->isReadOnly());
    EXPECT_FALSE(dialog.FindControl<QPushButton>(kIdOk)->isEnabled());
    // With nothing to discard, the Cancel button gets the tip for closing in place of the one for
    // rejecting.
    EXPECT_EQ(dialog.Control(kIdCancel)->toolTip(), TipOf(kMsgTipEditClose));
    // Enter reaches the default button even when it is greyed out: still nothing comes back.
    dialog.show();
    // accept() is called directly because click() on a disabled button does nothing and would
    // prove nothing.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Result());
}

// The title rows take the width, the comments the width and the height, the
// buttons go with the bottom-right corner; the rest stays where it is.
TEST_F(EditEntryDialogTest, ControlsFollowAGrowingWindowAndItCannotShrinkPastThem) {
    EditEntryDialog dialog(Request(1), m_boxes);
    // After the id, each row says whether the left, top, right and bottom edge moves with the
    // growth of 150 across and 90 down. The comments, 0 0 1 1, keep their top-left corner and get
    // 150 wider and 90 higher; OK, 1 1 1 1, moves by both and keeps its size.
    ExpectLayoutFollowsAGrowth(dialog,
                               {{kIdcEditPrevStartLabel, 0, 0, 0, 0},
                                {kIdcEditPrevStart, 0, 0, 0, 0},
                                {kIdcEditStartPicker, 0, 0, 0, 0},
                                {kIdcEditDuration, 0, 0, 0, 0},
                                {kIdcEditCommentsLabel, 0, 0, 0, 0},
                                {kIdcEditOldTitle, 0, 0, 1, 0},
                                {kIdcEditTaskCombo, 0, 0, 1, 0},
                                {kIdcEditComments, 0, 0, 1, 1},
                                {kIdOk, 1, 1, 1, 1},
                                {kIdCancel, 1, 1, 1, 1}},
                               150, 90);

    // The comments box is passed apart from the others: it is the one control above that gets
    // higher with the window.
    ExpectItCannotShrinkPastItsControls(dialog,
                                        {kIdcEditPrevStartLabel, kIdcEditOldTitleLabel, kIdcEditNewTitleLabel,
                                         kIdcEditStartPicker, kIdcEditTaskCombo, kIdOk, kIdCancel},
                                        kIdcEditComments);
}

TEST_F(EditEntryDialogTest, TabGoesThroughTheControlsInTheirOrder) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedRunLanguage language(english);
        EditEntryDialog dialog(Request(1), m_boxes);
        // The order is the same in both languages. Labels are no stops, while the line edits with
        // the neighbours' starts, the duration and the old title are.
        EXPECT_EQ(
            TabOrder(dialog),
            (std::vector<int>{kIdcEditPrevStart, kIdcEditNextStart, kIdcEditStartPicker, kIdcEditDuration,
                              kIdcEditOldTitle, kIdcEditTaskCombo, kIdcEditComments, kIdOk, kIdCancel}));
    }
}

// Stored comments keep "\r\n" between their lines, as the default comments
// of the predefined tasks have them; the edit shows "\n". Compared as the
// edit gives them, multi-line defaults never matched, so another task kept
// them, and OK with nothing changed took the line breaks from the edit.
TEST_F(EditEntryDialogTest, MultiLineCommentsKeepTheirStoredLineBreaks) {
    // The entry's comments equal its task's defaults, line break included. That equality marks
    // them as untouched, so they may be replaced when another task is chosen.
    const std::string freeDefaults = "Rest over 15 minutes,\r\ngo out for personal affairs";
    const TaskList catalogue = BuildCatalogue({Task(0, "id-f", "Free", freeDefaults, kTaskNonWork, At(8, 0)),
                                               Task(0, "id-d", "Docs", "one\r\ntwo", kTaskWork, At(8, 0))});
    // One entry and the closing one at 10:00, so index 0 is the entry being edited in the three
    // blocks below.
    const WorkLog day{Task(0, "id-f", "Free", freeDefaults, kTaskNonWork, At(9, 0)),
                      Task(1, "", "Ending of work", "", kTaskNonWork, At(10, 0))};
    const int docs = FindTaskIndex(catalogue, FindTaskByTitle(catalogue, "Docs"));

    {
        EditEntryDialog dialog(EditEntryRequest::ForEntry(day, 0, catalogue, false, StoredRect{}), m_boxes);
        EXPECT_EQ(Comments(dialog)->toPlainText(),
                  QStringLiteral("Rest over 15 minutes,\ngo out for personal affairs"));
        // The edit holds "\n" where the stored text has "\r\n", so the comments count as untouched
        // only if the line breaks are made alike before comparing.
        Tasks(dialog)->setCurrentIndex(docs);
        EXPECT_EQ(Comments(dialog)->toPlainText(), QStringLiteral("one\ntwo")) << "the defaults give way";
        dialog.FindControl<QPushButton>(kIdOk)->click();
        // Checks both the result and the entry in it, because the lines below read through the
        // two.
        ASSERT_TRUE(dialog.Result() && dialog.Result()->entry);
        EXPECT_EQ(dialog.Result()->entry->m_title, "Docs");
        EXPECT_EQ(dialog.Result()->entry->m_comments, "one\r\ntwo");
    }
    {
        // A new dialog on the same entry, so the task chosen in the block above has no part in
        // this one.
        EditEntryDialog dialog(EditEntryRequest::ForEntry(day, 0, catalogue, false, StoredRect{}), m_boxes);
        dialog.FindControl<QPushButton>(kIdOk)->click();
        ASSERT_TRUE(dialog.Result() && dialog.Result()->entry);
        EXPECT_EQ(dialog.Result()->entry->m_comments, freeDefaults) << "nothing changed, nothing rewritten";
    }
    {
        // Lines typed in the edit are stored as the rest are.
        EditEntryDialog dialog(EditEntryRequest::ForEntry(day, 0, catalogue, false, StoredRect{}), m_boxes);
        // setPlainText() leaves the edit with a bare "\n", as pressing Enter would; the stored
        // text must come back with "\r\n".
        Comments(dialog)->setPlainText(QStringLiteral("first\nsecond"));
        dialog.FindControl<QPushButton>(kIdOk)->click();
        ASSERT_TRUE(dialog.Result() && dialog.Result()->entry);
        EXPECT_EQ(dialog.Result()->entry->m_comments, "first\r\nsecond");
    }
}

} // namespace
