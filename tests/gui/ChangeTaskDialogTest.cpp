// The change current task dialog's widgets: laid out in both languages with a
// fixed size and the Tab order it always had,
// the values its rules open with, pickers that change hour and minute only,
// lists and comments handed to the rules, the OK tests with the focus on the
// picker to correct, Escape and the close box as cancelled, "Tasks...", and
// centring on the primary screen whenever it opens.

#include "gui/ChangeTaskDialog.h"
#include "model/MessageIds.h"

#include "gui/DialogTestSupport.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "support/FakeMessageBoxes.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Positions in the list that BuildCatalogue returns, not ids. The user's two tasks come after six
// other entries, so a change to the entries before them shifts these numbers.
constexpr int kFreeTime = 2;
constexpr int kCoding = 6;
constexpr int kReview = 7;

// Times fall on 12 March 2010 unless a day is given; day 11 is used for a gap that began the
// evening before.
TimeValue At(int hour, int minute, int second = 0, int day = 12) {
    return LocalTime(2010, 3, day, hour, minute, second);
}

// The editor "Tasks..." opens: the test says what the user does to the list.
class ScriptedEditor : public ITaskListEditor {
public:
    // A test must set this before it presses "Tasks...": calling an empty std::function throws, so
    // an editor opened unexpectedly does not go unnoticed.
    std::function<std::optional<TaskListResult>(const TaskListRequest&)> run;
    std::optional<TaskListResult> Run(const TaskListRequest& request) override { return run(request); }
};

class ChangeTaskDialogTest : public ::testing::Test {
protected:
    // Coding, then Review since 14:00, closed at 17:40; the gap began at 16:30.
    static ChangeTaskRequest Request() {
        ChangeTaskRequest request;
        // The 20 seconds are there to show that the picker displays only 16 : 30.
        request.gapStart = At(16, 30, 20);
        request.runDay = At(8, 0);
        request.catalogue = BuildCatalogue(
            {Task(0, "", "Coding", "Code", kTaskWork, 0), Task(0, "", "Review", "Read", kTaskWork, 0)});
        // Three entries, the last closing the day. When OK adds the two tasks, the closing entry
        // gives way to them, so the log holds 4; when nothing is added it stays at 3. The tests
        // tell the outcomes apart by this size.
        request.log = {Task(0, "", "Coding", "fix", kTaskWork, At(9, 0)),
                       Task(0, "", "Review", "pr 12", kTaskWork, At(14, 0)),
                       Task(1, "", GetMessageText(kMsgEndOfWork), "", kTaskNonWork, At(17, 40))};
        request.task1Index = kFreeTime;
        request.task2Index = kReview;
        return request;
    }

    static QTimeEdit* Picker(const ChangeTaskDialog& dialog, int id) {
        return dialog.FindControl<QTimeEdit>(id);
    }
    static QComboBox* List(const ChangeTaskDialog& dialog, int id) {
        return dialog.FindControl<QComboBox>(id);
    }
    // Reads either kind of field: comments are multi-line edits, the read-only looking times are
    // line edits. The first lookup yields null for the wrong type, and the id must then belong to
    // a QLineEdit, as the second result is used directly.
    static QString Text(const ChangeTaskDialog& dialog, int id) {
        if (const auto* edit = dialog.FindControl<QPlainTextEdit>(id)) {
            return edit->toPlainText();
        }
        return dialog.FindControl<QLineEdit>(id)->text();
    }
    static QStringList Items(const QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->itemText(i);
        }
        return texts;
    }

    const ScopedLanguage m_english{true};
    // The dialog takes this as the present: the second task and the end of work show 18 : 05, with
    // the 30 seconds dropped.
    ScopedFakeClock m_clock{At(18, 5, 30)};
    FakeMessageBoxes m_boxes;
    ScriptedEditor m_editor;
};

TEST_F(ChangeTaskDialogTest, OpensInEitherLanguageShowingTheValuesItOpensWith) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedRunLanguage language(english);
        ChangeTaskDialog dialog(Request(), m_boxes, m_editor);
        ASSERT_TRUE(dialog.Open());
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(GetDialogCaption(kChangeTaskDialogId)));
        // There is no Cancel button, which leaves Escape and the close box as the ways to cancel.
        EXPECT_EQ(dialog.Control(kIdCancel), nullptr);
        for (int id : {kIdcChangeTaskStart1, kIdcChangeTaskStart2}) {
            EXPECT_EQ(Picker(dialog, id)->displayFormat(), QStringLiteral("HH : mm"));
        }
        EXPECT_EQ(Picker(dialog, kIdcChangeTaskStart1)->text(), QStringLiteral("16 : 30"));
        EXPECT_EQ(Picker(dialog, kIdcChangeTaskStart2)->text(), QStringLiteral("18 : 05"));
        // This is the start of Review, the last entry before the closing one.
        EXPECT_EQ(Text(dialog, kIdcChangeTaskPrevStart), QStringLiteral("14 : 00"));
        // The log closed at 17:40, but opening the dialog moves the end of work up to the clock's
        // time.
        EXPECT_EQ(Text(dialog, kIdcChangeTaskEndOfWork), QStringLiteral("18 : 05"));
        for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
            // The comparison with 0 relies on kTask1 being slot 0.
            const QComboBox* list = List(dialog, slot == 0 ? kIdcChangeTaskTask1 : kIdcChangeTaskTask2);
            const TaskListItems items = dialog.Rules().Items(slot);
            ASSERT_EQ(list->count(), static_cast<int>(items.texts.size()));
            EXPECT_EQ(list->itemText(kCoding), QStringLiteral("Coding"));
            EXPECT_EQ(list->currentIndex(), items.selected);
            EXPECT_EQ(list->currentText().toStdString(), items.texts.at(items.selected));
        }
        // The preselected task is shown with an arrow before its title, so its list text differs
        // from the title in the catalogue.
        EXPECT_EQ(List(dialog, kIdcChangeTaskTask2)->currentText(), QStringLiteral("==> Review"));
        // Task 2 goes on with the comments of the work before the gap.
        EXPECT_EQ(Text(dialog, kIdcChangeTaskComments2), QStringLiteral("pr 12"));
        EXPECT_EQ(dialog.Control(kIdcChangeTaskStart1)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipGapTaskStart))));
        SaveScreenshot(dialog,
                       english ? QStringLiteral("135-change-task-en") : QStringLiteral("135-change-task-ru"));
    }
}

TEST_F(ChangeTaskDialogTest, KeepsItsSizeAndItsTabOrder) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedRunLanguage language(english);
        ChangeTaskDialog dialog(Request(), m_boxes, m_editor);
        ASSERT_TRUE(dialog.Open());
        dialog.show();
        EXPECT_EQ(
            TabOrder(dialog),
            (std::vector<int>{kIdcChangeTaskStart1, kIdcChangeTaskPrevStart, kIdcChangeTaskTask1,
                              kIdcChangeTaskComments1, kIdcChangeTaskStart2, kIdcChangeTaskEndOfWork,
                              kIdcChangeTaskTask2, kIdcChangeTaskComments2, kIdcChangeTaskTasks, kIdOk}));
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        const QSize size = dialog.size();
        // With equal minimum and maximum sizes Qt clamps the request, so the size must not change.
        dialog.resize(size.width() + 60, size.height() + 40);
        EXPECT_EQ(dialog.size(), size);
        for (int label :
             {kIdcChangeTaskStart1Label, kIdcChangeTaskTask1Label, kIdcChangeTaskComments1Label,
              kIdcChangeTaskStart2Label, kIdcChangeTaskTask2Label, kIdcChangeTaskComments2Label}) {
            // A label's buddy is the widget its mnemonic key moves the focus to; without one the
            // key would do nothing.
            EXPECT_NE(dialog.FindControl<QLabel>(label)->buddy(), nullptr) << label;
        }
    }
}

TEST_F(ChangeTaskDialogTest, PickersChangeHourAndMinuteOnlyAndOkAppendsBothTasks) {
    // A gap that began before midnight: the first picker keeps yesterday's date.
    ChangeTaskRequest request = Request();
    // With no entries there is no preceding task, so the field shows the "none" text and no
    // earlier start limits the first picker.
    request.log.clear();
    request.gapStart = At(23, 50, 0, 11);
    ChangeTaskDialog dialog(request, m_boxes, m_editor);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(Text(dialog, kIdcChangeTaskPrevStart), QString::fromStdString(GetMessageText(kMsgNone)));
    dialog.show();
    // Only the time is set, and the date must stay 11 March. Were it taken from today, the start
    // would be 23:55 on the 12th, later than the second task at 18:05.
    Picker(dialog, kIdcChangeTaskStart1)->setTime(QTime(23, 55));
    List(dialog, kIdcChangeTaskTask1)->setCurrentIndex(kCoding);
    // Choosing a task puts its default comments in place of what was there.
    EXPECT_EQ(Text(dialog, kIdcChangeTaskComments1), QStringLiteral("Code"));
    dialog.FindControl<QPlainTextEdit>(kIdcChangeTaskComments2)
        ->setPlainText(QStringLiteral("after the break"));
    dialog.FindControl<QPushButton>(kIdOk)->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ChangeTaskResult& result = dialog.Result();
    EXPECT_TRUE(result.accepted);
    // The log was empty and had no closing entry to replace, so it now holds just the two tasks.
    ASSERT_EQ(result.log.size(), 2u);
    EXPECT_EQ(result.log[0].m_title, "Coding");
    EXPECT_EQ(result.log[0].GetStart(), At(23, 55, 0, 11));
    EXPECT_EQ(result.log[0].m_comments, "Code");
    EXPECT_EQ(result.log[1].m_title, "Review");
    EXPECT_EQ(result.log[1].GetStart(), At(18, 5)); // seconds play no part
    EXPECT_EQ(result.log[1].m_comments, "after the break");
}

// Stored comments break their lines with "\r\n"; the edit shows plain lines.
TEST_F(ChangeTaskDialogTest, CommentsKeepTheirStoredLineBreaks) {
    ChangeTaskRequest request = Request();
    // Entry 1 is Review, whose comments the second task takes over, so this text goes through the
    // edit without being typed.
    request.log[1].m_comments = "pr 12\r\nrebased";
    ChangeTaskDialog dialog(request, m_boxes, m_editor);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(Text(dialog, kIdcChangeTaskComments2), QStringLiteral("pr 12\nrebased"));
    dialog.FindControl<QPlainTextEdit>(kIdcChangeTaskComments1)->setPlainText(QStringLiteral("away\nlunch"));
    dialog.FindControl<QPushButton>(kIdOk)->click();
    ASSERT_TRUE(dialog.Result().accepted);
    ASSERT_EQ(dialog.Result().log.size(), 4u);
    // The edit returns "\n" alone, so the dialog has to turn it back into "\r\n" when it stores
    // the text.
    EXPECT_EQ(dialog.Result().log[2].m_comments, "away\r\nlunch");
    EXPECT_EQ(dialog.Result().log[3].m_comments, "pr 12\r\nrebased");
}

TEST_F(ChangeTaskDialogTest, ARefusedTimeFocusesItsPickerAndKeepsTheDialogOpen) {
    struct Row {
        const char* name;
        QTime start1;
        QTime start2;
        int message;
        int focused;
    };
    // Each row breaks one limit by a single minute: 13:59 against Review's start at 14:00, 17:01
    // against a second task at 17:00, and 18:06 against the end of work at 18:05.
    const Row rows[] = {
        {"BeforeThePrecedingTask", QTime(13, 59), QTime(18, 0), 2104, kIdcChangeTaskStart1},
        {"AfterTheSecondTask", QTime(17, 1), QTime(17, 0), 2105, kIdcChangeTaskStart1},
        {"AfterTheEndOfWork", QTime(16, 0), QTime(18, 6), 2106, kIdcChangeTaskStart2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh boxes for each row, so that the count of 1 below covers this refusal alone.
        FakeMessageBoxes boxes;
        ChangeTaskDialog dialog(Request(), boxes, m_editor);
        ASSERT_TRUE(dialog.Open());
        dialog.show();
        // The focus starts on OK, so finding it on a picker afterwards shows that the refusal
        // moved it.
        dialog.Control(kIdOk)->setFocus();
        Picker(dialog, kIdcChangeTaskStart1)->setTime(row.start1);
        Picker(dialog, kIdcChangeTaskStart2)->setTime(row.start2);
        dialog.FindControl<QPushButton>(kIdOk)->click();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        // Only the first 20 bytes are compared; a difference further on in the text does not fail
        // the test.
        EXPECT_EQ(boxes.ShownBoxes()[0].text.substr(0, 20), GetMessageText(row.message).substr(0, 20));
        EXPECT_EQ(dialog.focusWidget(), dialog.Control(row.focused));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.Result().accepted);
        EXPECT_EQ(dialog.Result().log.size(), 3u);
    }
}

TEST_F(ChangeTaskDialogTest, EscapeAndTheCloseBoxCancelButTheMovedEndOfWorkStays) {
    const std::function<void(ChangeTaskDialog&)> ways[] = {
        [](ChangeTaskDialog& dialog) {
            // The key goes straight to the dialog, so the test does not depend on which child has
            // the focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &escape);
        },
        [](ChangeTaskDialog& dialog) { dialog.close(); },
    };
    for (const auto& way : ways) {
        ChangeTaskDialog dialog(Request(), m_boxes, m_editor);
        ASSERT_TRUE(dialog.Open());
        dialog.show();
        way(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.Result().accepted);
        ASSERT_EQ(dialog.Result().log.size(), 3u);
        // The closing entry went from 17:40 to 18:05 although the dialog was cancelled, so a
        // rejected result can still carry a changed log.
        EXPECT_EQ(dialog.Result().log[2].GetStart(), At(18, 5));
    }
}

TEST_F(ChangeTaskDialogTest, TasksButtonEditsTheCatalogueAndRefillsBothLists) {
    m_editor.run = [](const TaskListRequest& request) {
        EXPECT_TRUE(request.hideSelectAsCurrent);
        EXPECT_EQ(request.currentIndex, kReview);
        TaskListResult result;
        result.catalogue = request.catalogue;
        // One entry goes and one is added, so the catalogue keeps its length and index 7 stays
        // valid but names another task. A list that kept the bare number would silently select
        // that one.
        result.catalogue.erase(result.catalogue.begin() + kReview);
        result.catalogue.push_back(Task(0, "", "Planning", "Plan", kTaskWork, 0));
        // Four different values, so that a mixed-up coordinate would show in the comparison below.
        result.rect = StoredRect{1, 2, 301, 202};
        return std::optional<TaskListResult>(result);
    };
    ChangeTaskDialog dialog(Request(), m_boxes, m_editor);
    ASSERT_TRUE(dialog.Open());
    dialog.FindControl<QPlainTextEdit>(kIdcChangeTaskComments1)->setPlainText(QStringLiteral("typed"));
    dialog.FindControl<QPushButton>(kIdcChangeTaskTasks)->click();

    EXPECT_TRUE(dialog.Result().catalogueChanged);
    EXPECT_EQ(dialog.Result().editorRect, (StoredRect{1, 2, 301, 202}));
    const QStringList second = Items(List(dialog, kIdcChangeTaskTask2));
    EXPECT_FALSE(second.contains(QStringLiteral("Review")));
    EXPECT_EQ(second.last(), QStringLiteral("Planning"));
    // The removed preselection leaves its list without a choice; the other keeps its own.
    EXPECT_EQ(List(dialog, kIdcChangeTaskTask2)->currentIndex(), -1);
    EXPECT_EQ(List(dialog, kIdcChangeTaskTask1)->currentIndex(), kFreeTime);
    // Choosing a task overwrites the comments with its defaults, so refilling the list must not
    // count as a choice, or the typed text would be lost.
    EXPECT_EQ(Text(dialog, kIdcChangeTaskComments1), QStringLiteral("typed"));
    // OK then leaves the log alone.
    dialog.FindControl<QPushButton>(kIdOk)->click();
    // Accepted does not mean that tasks were added: the second list has no choice, so the log
    // keeps its three entries.
    EXPECT_TRUE(dialog.Result().accepted);
    EXPECT_EQ(dialog.Result().log.size(), 3u);
}

TEST_F(ChangeTaskDialogTest, OpensCentredOnThePrimaryScreenEveryTime) {
    ChangeTaskDialog dialog(Request(), m_boxes, m_editor);
    ASSERT_TRUE(dialog.Open());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (int opening = 0; opening < 2; ++opening) {
        dialog.show();
        EXPECT_EQ(dialog.frameGeometry().topLeft(), CentredPosition(screen, dialog.frameGeometry().size()));
        // The dialog is moved away before it is hidden, so the second opening passes only if it is
        // centred again.
        dialog.move(screen.topLeft());
        dialog.hide();
    }
    // Odd differences are cut down: (1001 - 300) / 2 gives 350, plus the screen's left of 100
    // makes 450, and (800 - 201) / 2 gives 299.
    EXPECT_EQ(CentredPosition(QRect(100, 0, 1001, 800), QSize(300, 201)), QPoint(450, 299));
}

} // namespace
