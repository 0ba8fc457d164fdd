// The task list editor's widgets: laid out in both languages, showing what
// its rules hold, handing the user's clicks and typing to them, what follows
// the window when it grows, its icon, and OK and Cancel.

#include "gui/TaskListDialog.h"
#include "model/MessageIds.h"

#include "gui/DialogTestSupport.h"
#include "gui/EditEntryDialog.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/ProgramIcons.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeTaskNameDialog.h"
#include "support/TaskTitles.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Positions in the catalogue that Request() builds: the predefined tasks take 0 to 5, dinner among
// them, and the three added ones follow at 6 to 8. They hold until a test adds or removes a task.
constexpr int kDinner = 1;
constexpr int kCoding = 6;
constexpr int kReview = 7;
constexpr int kTesting = 8;

// Gives each test its own English setting, message boxes and name dialog, since gtest creates a
// new fixture object per test. The dialogs are locals of the test bodies, so they are gone before
// the fakes they refer to.
class TaskListDialogTest : public ::testing::Test {
protected:
    // Built in the language of the test, like the program's catalogue.
    static TaskListRequest Request(int current = kCoding) {
        TaskListRequest request;
        // The three tasks differ on purpose: "Review" has a stored "\r\n" for the line break
        // checks, and "Testing" is out of the workplace, so its box starts ticked.
        request.catalogue = BuildCatalogue({Task(0, "", "Coding", "Code", kTaskWork, 0),
                                            Task(0, "", "Review", "Read\r\nnotes", kTaskWork, 0),
                                            Task(0, "", "Testing", "Lab", kTaskOutOfWorkplace, 0)});
        request.currentIndex = current;
        return request;
    }

    // Reads the texts from the widget, while Texts() converts those the rules hold; comparing the
    // two shows that the list displays what the rules say.
    static QStringList Items(const TaskListDialog& dialog) {
        QStringList texts;
        const auto* list = dialog.FindControl<QListWidget>(kIdcListTasks);
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }
    static QStringList Texts(const TaskListItems& items) {
        QStringList texts;
        for (const std::string& text : items.texts) {
            texts << QString::fromStdString(text);
        }
        return texts;
    }
    // Changing the row from code emits the list's change signals, so the dialog reacts without a
    // mouse. Selecting the row that is already current emits nothing.
    static void Select(TaskListDialog& dialog, int row) {
        dialog.FindControl<QListWidget>(kIdcListTasks)->setCurrentRow(row);
    }
    static QPlainTextEdit* CommentsEdit(const TaskListDialog& dialog) {
        return dialog.FindControl<QPlainTextEdit>(kIdcListComments);
    }
    // click() has no effect on a disabled button, so a step on a control that is wrongly disabled
    // shows up as an outcome that never came.
    static void Click(const TaskListDialog& dialog, int id) {
        dialog.FindControl<QAbstractButton>(id)->click();
    }

    const ScopedLanguage m_english{true};
    FakeMessageBoxes m_boxes;
    FakeTaskNameDialog m_names;
};

TEST_F(TaskListDialogTest, OpensInEitherLanguageShowingWhatTheRulesHold) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        // Set before Request() is called, because the predefined titles are taken in the language
        // active at that moment. It overrides the fixture's English for one round of the loop.
        const ScopedRunLanguage language(english);
        TaskListDialog dialog(Request(), m_boxes, m_names);
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(GetDialogCaption(kTaskListDialogId)));
        EXPECT_EQ(dialog.FindControl<QLabel>(kIdcListTasksLabel)->buddy(), dialog.Control(kIdcListTasks));
        EXPECT_EQ(dialog.FindControl<QLabel>(kIdcListCommentsLabel)->buddy(),
                  dialog.Control(kIdcListComments));
        EXPECT_EQ(Items(dialog), Texts(dialog.Rules().ListItems()));
        // The arrow marks the current task and the selected row is a separate thing; on opening
        // both are on "Coding".
        EXPECT_EQ(Items(dialog)[kCoding], QStringLiteral("==> Coding"));
        EXPECT_EQ(dialog.FindControl<QListWidget>(kIdcListTasks)->currentRow(), kCoding);
        EXPECT_EQ(CommentsEdit(dialog)->toPlainText(), QStringLiteral("Code"));
        EXPECT_FALSE(dialog.FindControl<QCheckBox>(kIdcListOutOfWorkplace)->isChecked());
        EXPECT_TRUE(dialog.Control(kIdcListRename)->isEnabled());
        // The dialog has not been shown, so isVisible() would be false for every control.
        // isVisibleTo() asks whether the control would appear once the dialog does.
        EXPECT_TRUE(dialog.Control(kIdcListSelectCurrent)->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.Control(kIdcListTasks)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipTaskListCurrent))));
        EXPECT_EQ(dialog.Control(kIdOk)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipTaskListAccept))));
        SaveScreenshot(dialog,
                       english ? QStringLiteral("133-task-list-en") : QStringLiteral("133-task-list-ru"));

        // Opened without a current task, from the change current task dialog.
        TaskListRequest request = Request(-1);
        // Hiding the box also changes the list's tooltip, which is why kMsgTipTaskList is expected
        // below and not kMsgTipTaskListCurrent.
        request.hideSelectAsCurrent = true;
        TaskListDialog bare(request, m_boxes, m_names);
        EXPECT_EQ(bare.FindControl<QListWidget>(kIdcListTasks)->currentRow(), -1);
        EXPECT_FALSE(bare.Control(kIdcListSelectCurrent)->isVisibleTo(&bare));
        EXPECT_EQ(bare.Control(kIdcListTasks)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipTaskList))));
    }
}

TEST_F(TaskListDialogTest, SelectionTypingAndBoxesReachTheRules) {
    TaskListDialog dialog(Request(), m_boxes, m_names);
    // The text is typed while "Coding" is selected. Moving to another row has to store it under
    // the row being left, which the working list confirms a few lines on.
    CommentsEdit(dialog)->setPlainText(QStringLiteral("Code, edited"));
    Select(dialog, kDinner);
    // A predefined task keeps its title and type.
    EXPECT_FALSE(dialog.Control(kIdcListRename)->isEnabled());
    EXPECT_FALSE(dialog.Control(kIdcListOutOfWorkplace)->isEnabled());
    EXPECT_EQ(dialog.Rules().WorkingList()[kCoding].m_comments, "Code, edited");

    Select(dialog, kTesting);
    EXPECT_EQ(CommentsEdit(dialog)->toPlainText(), QStringLiteral("Lab"));
    EXPECT_TRUE(dialog.FindControl<QCheckBox>(kIdcListOutOfWorkplace)->isChecked());
    EXPECT_TRUE(dialog.Control(kIdcListRename)->isEnabled());
    // The box was ticked for "Testing", so one click clears it and turns the type from
    // kTaskOutOfWorkplace into kTaskWork.
    Click(dialog, kIdcListOutOfWorkplace);
    EXPECT_EQ(dialog.Rules().WorkingList()[kTesting].m_type, kTaskWork);

    // No change of row follows this text, so OK itself has to take it over from the edit.
    CommentsEdit(dialog)->setPlainText(QStringLiteral("Lab 2"));
    Click(dialog, kIdcListSelectCurrent);
    Click(dialog, kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Result() is empty until OK is accepted, so this must hold before it is dereferenced.
    ASSERT_TRUE(dialog.Result());
    const TaskListResult& result = *dialog.Result();
    EXPECT_EQ(result.selectedTitle, "Testing");
    EXPECT_TRUE(result.selectAsCurrent);
    EXPECT_EQ(result.catalogue[kTesting].m_comments, "Lab 2");
    EXPECT_EQ(result.catalogue[kTesting].m_type, kTaskWork);
    EXPECT_EQ(result.catalogue[kCoding].m_comments, "Code, edited");
}

// The user's mouse on the list: the click lands, the rules follow it.
TEST_F(TaskListDialogTest, MouseClicksOnTheListSelectThroughTheRules) {
    TaskListDialog dialog(Request(), m_boxes, m_names);
    // Shown first so that the list is laid out and its rows have real rectangles to click.
    dialog.show();
    auto* list = dialog.FindControl<QListWidget>(kIdcListTasks);
    const auto clickRow = [list](int row) {
        // Scrolling comes before the rectangle is read, because visualItemRect() is in viewport
        // coordinates and changes with the scroll position.
        list->scrollToItem(list->item(row));
        const QPointF at = list->visualItemRect(list->item(row)).center();
        const QPointF global = list->viewport()->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event: the left button is down on the
            // press and no longer on the release, while the button that caused the event is the
            // left one both times.
            QMouseEvent event(type, at, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            // Item views receive the mouse through their viewport, so the event goes there and not
            // to the list. sendEvent() returns after delivery, and the expectations can follow
            // directly.
            QCoreApplication::sendEvent(list->viewport(), &event);
        }
    };
    clickRow(kReview);
    EXPECT_EQ(list->currentRow(), kReview);
    EXPECT_EQ(dialog.Rules().SelectedTitle(), "Review");
    // The comments show that the click went through the whole selection path and not just to the
    // highlighted row.
    EXPECT_EQ(CommentsEdit(dialog)->toPlainText(), QStringLiteral("Read\nnotes"));
    EXPECT_TRUE(dialog.Control(kIdcListRename)->isEnabled());
    clickRow(kDinner);
    EXPECT_EQ(list->currentRow(), kDinner);
    EXPECT_FALSE(dialog.Control(kIdcListRename)->isEnabled());
    // A second click replaces the selection instead of adding to it.
    EXPECT_EQ(list->selectedItems().size(), 1);
}

// Stored comments break their lines with "\r\n"; the edit shows plain lines.
TEST_F(TaskListDialogTest, CommentsKeepTheirStoredLineBreaks) {
    TaskListDialog dialog(Request(), m_boxes, m_names);
    // Typed with a plain "\n" and expected back as "\r\n" in the result, so the dialog converts in
    // both directions.
    CommentsEdit(dialog)->setPlainText(QStringLiteral("fix\nbuild"));
    Select(dialog, kReview);
    EXPECT_EQ(CommentsEdit(dialog)->toPlainText(), QStringLiteral("Read\nnotes"));
    Click(dialog, kIdOk);
    ASSERT_TRUE(dialog.Result());
    // "Review" was displayed but not edited; passing through the edit must not change its stored
    // form.
    EXPECT_EQ(dialog.Result()->catalogue[kReview].m_comments, "Read\r\nnotes");
    EXPECT_EQ(dialog.Result()->catalogue[kCoding].m_comments, "fix\r\nbuild");
}

TEST_F(TaskListDialogTest, AddRenameAndRemoveShowTheirOutcome) {
    TaskListDialog dialog(Request(), m_boxes, m_names);
    // The scripted name comes with the wish to make the task current, so the arrow moves from
    // "Coding" to the new task and the box is ticked.
    m_names.Script("Quarterly plan", true);
    Click(dialog, kIdcListAdd);
    EXPECT_EQ(Items(dialog).last(), QStringLiteral("==> Quarterly plan"));
    EXPECT_EQ(Items(dialog)[kCoding], QStringLiteral("Coding"));
    // The catalogue had nine tasks at 0 to 8, so the added one lands at 9 and is selected at once.
    EXPECT_EQ(dialog.FindControl<QListWidget>(kIdcListTasks)->currentRow(), 9);
    EXPECT_TRUE(dialog.FindControl<QCheckBox>(kIdcListSelectCurrent)->isChecked());

    Select(dialog, kReview);
    // Removing asks for confirmation; without a scripted Yes the task would not go.
    m_boxes.Script(MessageAnswer::Yes);
    Click(dialog, kIdcListRemove);
    EXPECT_FALSE(Items(dialog).contains(QStringLiteral("Review")));
    // The box follows the selected row: the task chosen as current is still "Quarterly plan", but
    // it is not the one selected now.
    EXPECT_FALSE(dialog.FindControl<QCheckBox>(kIdcListSelectCurrent)->isChecked());

    // "Review" at 7 is gone, so "Testing" has moved up from 8 to 7.
    const int testing = kTesting - 1;
    Select(dialog, testing);
    m_names.Script("Lab work");
    Click(dialog, kIdcListRename);
    EXPECT_EQ(Items(dialog)[testing], QStringLiteral("Lab work"));
    EXPECT_EQ(dialog.FindControl<QListWidget>(kIdcListTasks)->currentRow(), testing);
    EXPECT_EQ(CommentsEdit(dialog)->toPlainText(), QStringLiteral("Lab"));

    // A refused Remove leaves what the user typed where it was.
    Select(dialog, kCoding);
    CommentsEdit(dialog)->setPlainText(QStringLiteral("Typed, not stored yet"));
    // The confirmation for "Review" is already in the record, so the refusal is counted against
    // this number and not against zero.
    const size_t shown = m_boxes.ShownBoxes().size();
    // "Coding" is the current task of the request and is refused even though the arrow has since
    // gone to "Quarterly plan".
    Click(dialog, kIdcListRemove);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), shown + 1);
    EXPECT_EQ(m_boxes.ShownBoxes().back().text, GetMessageText(kMsgRemoveCurrentTask));
    EXPECT_EQ(CommentsEdit(dialog)->toPlainText(), QStringLiteral("Typed, not stored yet"));
    EXPECT_EQ(Items(dialog)[kCoding], QStringLiteral("Coding"));
    // Nothing may be left over: an unused answer would mean that a box or name dialog the test
    // counted on did not appear.
    EXPECT_EQ(m_boxes.UnusedAnswers(), 0u);
    EXPECT_EQ(m_names.UnusedScript(), 0u);
}

// The buttons go with the right edge, the list takes the growth both ways,
// the comments edit only the width; it goes down with the bottom edge.
TEST_F(TaskListDialogTest, ControlsFollowAGrowingWindowAndItCannotShrinkPastThem) {
    TaskListDialog dialog(Request(), m_boxes, m_names);
    // The four numbers after an id stand for its left, top, right and bottom edges, 1 where the
    // edge moves with the window. The comments edit has 0, 1, 1, 1: its left edge stays and the
    // other three move, so it gets wider but keeps its height.
    ExpectLayoutFollowsAGrowth(dialog,
                               {{kIdcListTasksLabel, 0, 0, 0, 0},
                                {kIdcListAdd, 1, 0, 1, 0},
                                {kIdcListRename, 1, 0, 1, 0},
                                {kIdcListRemove, 1, 0, 1, 0},
                                {kIdcListTasks, 0, 0, 1, 1},
                                {kIdcListCommentsLabel, 0, 1, 0, 1},
                                {kIdcListOutOfWorkplace, 1, 1, 1, 1},
                                {kIdcListComments, 0, 1, 1, 1},
                                {kIdcListSelectCurrent, 0, 1, 0, 1},
                                {kIdOk, 1, 1, 1, 1},
                                {kIdCancel, 1, 1, 1, 1}},
                               120, 70);

    ExpectItCannotShrinkPastItsControls(dialog,
                                        {kIdcListTasksLabel, kIdcListAdd, kIdcListRename, kIdcListRemove,
                                         kIdcListCommentsLabel, kIdcListOutOfWorkplace, kIdcListSelectCurrent,
                                         kIdOk, kIdCancel},
                                        kIdcListTasks);
}

TEST_F(TaskListDialogTest, TabGoesThroughTheControlsInTheirOrder) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedRunLanguage language(english);
        TaskListDialog dialog(Request(), m_boxes, m_names);
        // The order is that of use, not of position: the out-of-workplace box comes before the
        // comments edit.
        EXPECT_EQ(TabOrder(dialog), (std::vector<int>{kIdcListAdd, kIdcListRename, kIdcListRemove,
                                                      kIdcListTasks, kIdcListOutOfWorkplace, kIdcListComments,
                                                      kIdcListSelectCurrent, kIdOk, kIdCancel}));

        TaskListRequest request = Request(-1);
        // A hidden box must drop out of the tab chain, which leaves eight stops instead of nine.
        request.hideSelectAsCurrent = true;
        TaskListDialog bare(request, m_boxes, m_names);
        EXPECT_EQ(TabOrder(bare),
                  (std::vector<int>{kIdcListAdd, kIdcListRename, kIdcListRemove, kIdcListTasks,
                                    kIdcListOutOfWorkplace, kIdcListComments, kIdOk, kIdCancel}));
    }
}

// The editor shows the program's large icon where a large one is asked for
// (task switchers, docks), as the entry editor does, not the small one blown up.
TEST_F(TaskListDialogTest, CarriesTheLargeProgramIconBesideTheSmallOne) {
    TaskListDialog dialog(Request(), m_boxes, m_names);
    // The icon is compared with one loaded from the same two ids; the small one alone is loaded to
    // prove that the comparison can fail.
    const QIcon expected = LoadWindowIcon(kMainIconId, kIdiSmallIcon);
    const QIcon small = LoadProgramIcon(kSmallIconId);
    ASSERT_FALSE(expected.isNull());
    const QIcon icon = dialog.windowIcon();
    EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
    for (int pixels : {16, 48, 64}) {
        SCOPED_TRACE(pixels);
        const QSize size(pixels, pixels);
        // Compared as images because QPixmap has no comparison of its pixels.
        EXPECT_EQ(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
    }
    // At 64 pixels the large icon and the small one differ, so the check tells them apart.
    ASSERT_NE(small.pixmap(QSize(64, 64)).toImage(), expected.pixmap(QSize(64, 64)).toImage());

    // With no tasks of the user's the catalogue still has the predefined ones, so catalogue[0]
    // exists and gives the entry editor a log of one entry.
    const TaskList catalogue = BuildCatalogue({});
    const WorkLog log{catalogue[0]};
    const EditEntryDialog entry(EditEntryRequest::ForEntry(log, 0, catalogue, false, StoredRect{}), m_boxes);
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).toImage(), entry.windowIcon().pixmap(QSize(64, 64)).toImage());
}

TEST_F(TaskListDialogTest, OpensAtTheRememberedRectangleAndHandsItBackOnOk) {
    // Nothing remembered: the size its layout asks for. Cancel hands nothing back.
    TaskListDialog fresh(Request(), m_boxes, m_names);
    fresh.show();
    EXPECT_EQ(fresh.size(), fresh.sizeHint());
    // Read after show(), when the layout has placed the list; it is the base for the growth
    // expected further down.
    const QRect freshList = fresh.Control(kIdcListTasks)->geometry();
    // A changed selection gives Cancel something to discard.
    Select(fresh, kReview);
    Click(fresh, kIdCancel);
    EXPECT_EQ(fresh.result(), QDialog::Rejected);
    EXPECT_FALSE(fresh.Result());

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TaskListRequest request = Request();
    // The edges lie 630 - 30 = 600 and 420 - 20 = 400 apart. The list should therefore grow by 600
    // less the fresh frame's width and by 400 less its height.
    request.rect = StoredRect{screen.left() + 30, screen.top() + 20, screen.left() + 630, screen.top() + 420};
    TaskListDialog dialog(request, m_boxes, m_names);
    dialog.show();
    EXPECT_EQ(dialog.ReadRect(), request.rect);
    // Laid out for the restored size: the list took the difference.
    EXPECT_EQ(
        dialog.Control(kIdcListTasks)->geometry(),
        freshList.adjusted(0, 0, 600 - fresh.frameGeometry().width(), 400 - fresh.frameGeometry().height()))
        << "the remembered rectangle is the frame's";
    // Moves the window away from the remembered size, so that handing back the request's rectangle
    // unchanged would fail the last check.
    dialog.resize(dialog.width() + 10, dialog.height() + 10);
    Click(dialog, kIdOk);
    ASSERT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.Result()->rect, dialog.ReadRect());
    EXPECT_NE(dialog.Result()->rect, request.rect);
}

} // namespace
