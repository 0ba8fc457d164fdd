// The report dialog: the controls show what the rules hold in either
// language, what the user changes reaches the rules, a refused day is told
// once, Browse and "Tasks..." go through their scripted stand-ins, OK puts
// the focus on the control to correct before its message, Cancel hands
// nothing back, and what follows a growing window.

#include "gui/ReportDialog.h"
#include "gui/DialogTestSupport.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/QtDialogs.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <span>

namespace {

TimeValue At(int day, int hour = 0, int minute = 0) {
    return LocalTime(2010, 3, day, hour, minute);
}

// The rules keep their texts as std::string and the controls as QString; fromStdString reads the
// bytes as UTF-8, which the Russian texts need.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// March 2010 as the store would hand it: two hours of work on Tuesday of the previous week.
class MemoryDays : public IDayLogSource {
public:
    // Compares by day, so the time of day in the argument does not matter. Review starts at 9:00
    // and the closing entry at 11:00, which gives the two hours the summary test expects; other
    // days come back empty and add nothing.
    WorkLog LoadDayLog(TimeValue day) const override {
        if (!IsSameDay(day, At(2))) {
            return {};
        }
        return {Task(0, "id-r", "Review", "", kTaskWork, At(2, 9, 0)),
                Task(1, "", "Ending of work", "", kTaskNonWork, At(2, 11, 0))};
    }
};

// "Tasks..." as the user works in the editor: each run hands back the next scripted answer.
class ScriptedTaskListEditor : public ITaskListEditor {
public:
    // The request is recorded before the script is consulted, so an unexpected run can still be
    // inspected. Without an answer left it reports a failure and acts as a cancelled editor, since
    // calling front() on an empty deque is undefined.
    std::optional<TaskListResult> Run(const TaskListRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "the task list editor opened without a scripted answer";
            return std::nullopt;
        }
        std::optional<TaskListResult> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Used from the front, one for each run; an empty optional stands for an editor that was
    // cancelled.
    std::deque<std::optional<TaskListResult>> answers;
    std::vector<TaskListRequest> requests;
};

// Remembers which control had the focus when each box came up.
class FocusRecordingBoxes : public FakeMessageBoxes {
public:
    // The focus is read before the call is passed on, so nothing that happens while the fake box
    // is up, such as a whileOpen hook moving the focus, can change what is recorded.
    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) override {
        focusAtBox.push_back(QApplication::focusWidget());
        return FakeMessageBoxes::Ask(text, buttons, icon);
    }
    // Holds one entry for each box, in the order shown. The pointers belong to the dialog, so they
    // may be compared only while it is alive.
    std::vector<QWidget*> focusAtBox;
};

class ReportDialogTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the language and the fake clock are
    // already in force when the catalogue is built. The order of the two tasks matters: Request
    // counts back from the end to find Coding.
    ReportDialogTest() {
        m_catalogue = BuildCatalogue({Task(0, "id-c", "Coding", "", kTaskWork, At(1, 8, 0)),
                                      Task(0, "id-r", "Review", "", kTaskWork, At(1, 8, 0))});
    }

    ReportDialogRequest Request(int weekChoice = kWeekCurrent, StoredRect rect = {}) const {
        ReportDialogRequest request;
        request.chosenDay = Now();
        request.weekChoice = weekChoice;
        request.catalogue = m_catalogue;
        // User tasks follow the predefined ones, so Coding is last but one however many predefined
        // entries there are. Another user task added to the fixture would shift this.
        request.currentTask = static_cast<int>(m_catalogue.size()) - 2; // Coding
        request.dialogRect = rect;
        // A recognisable value rather than a usable size: tests look for it in the editor's
        // request and, when the editor never ran, in the result.
        request.editorRect = StoredRect{1, 1, 2, 2};
        request.workerName = "Ivanov I.I.";
        request.folder = "/srv/reports";
        request.dayLogs = std::make_shared<MemoryDays>();
        return request;
    }

    // There is no check for a missing control, so the id must belong to a line edit.
    static QString Text(const ReportDialog& dialog, int id) {
        return dialog.FindControl<QLineEdit>(id)->text();
    }
    static QComboBox* Combo(const ReportDialog& dialog, int id) { return dialog.FindControl<QComboBox>(id); }
    static QDateEdit* Picker(const ReportDialog& dialog) {
        return dialog.FindControl<QDateEdit>(kIdcReportDayPicker);
    }
    static QPlainTextEdit* Plans(const ReportDialog& dialog) {
        return dialog.FindControl<QPlainTextEdit>(kIdcReportPlans);
    }
    // click() runs the connected slots before it returns, so the effects can be checked on the
    // next line. On a disabled button it does nothing.
    static void Click(const ReportDialog& dialog, int id) { dialog.FindControl<QPushButton>(id)->click(); }
    // Selects by text because the position depends on how many predefined tasks come first. The
    // assertion stops a missing text, index -1, from clearing the selection, but it leaves only
    // this helper and the calling test goes on.
    static void SelectItem(const ReportDialog& dialog, const QString& text) {
        QComboBox* tasks = Combo(dialog, kIdcReportTaskCombo);
        const int index = tasks->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        tasks->setCurrentIndex(index);
    }

    // Every control shows what the rules hold.
    static void ExpectControlsShowRules(const ReportDialog& dialog) {
        // Both sides are read from the same dialog, so this finds a control that was not
        // refreshed, not a wrong rule; the tests check the expected values themselves.
        const ReportDialogRules& rules = dialog.Rules();
        EXPECT_EQ(dialog.windowTitle(), Q(rules.Caption()));
        EXPECT_EQ(Text(dialog, kIdcReportWorker), Q(rules.WorkerName()));
        EXPECT_EQ(Text(dialog, kIdcReportFile), Q(rules.FileName()));
        EXPECT_EQ(Text(dialog, kIdcReportFolder), Q(rules.Folder()));
        EXPECT_EQ(Text(dialog, kIdcReportSummary), Q(rules.Summary()));
        EXPECT_EQ(dialog.FindControl<QLabel>(kIdcReportPeriodLabel)->text(), Q(rules.PeriodLabel()));
        QComboBox* weeks = Combo(dialog, kIdcReportWeek);
        // The count must agree before the loop, which uses the same index for the combo box and
        // the rules' texts.
        ASSERT_EQ(weeks->count(), kReportWeekChoices);
        for (int i = 0; i < kReportWeekChoices; ++i) {
            EXPECT_EQ(weeks->itemText(i), Q(rules.WeekTexts()[static_cast<size_t>(i)])) << i;
        }
        EXPECT_EQ(weeks->currentIndex(), rules.WeekChoice());
        CalendarFields picked;
        // The rules hold a point in time and the picker only a date, so the time is split into
        // local calendar fields first: 12 March 11:00 has to show as 12 March.
        ASSERT_TRUE(GetLocalFields(rules.PickerDate(), picked));
        EXPECT_EQ(Picker(dialog)->date(), QDate(picked.year, picked.month, picked.day));
        EXPECT_EQ(Picker(dialog)->isEnabled(), rules.IsPickerEnabled());
        QComboBox* tasks = Combo(dialog, kIdcReportTaskCombo);
        const TaskListItems& items = rules.TaskItems();
        // Guards the loop below in the same way: more items in the combo box than in the rules
        // would read past the end of texts.
        ASSERT_EQ(tasks->count(), static_cast<int>(items.texts.size()));
        for (int i = 0; i < tasks->count(); ++i) {
            EXPECT_EQ(tasks->itemText(i), Q(items.texts[static_cast<size_t>(i)])) << i;
        }
        EXPECT_EQ(tasks->currentIndex(), items.selected);
    }

    ScopedLanguage m_language{true};
    // Friday 12 March 2010: the current week runs from Monday the 8th.
    ScopedFakeClock m_clock{At(12, 11, 0)};
    TaskList m_catalogue;
    FocusRecordingBoxes m_boxes;
    ScriptedTaskListEditor m_editor;
};

TEST_F(ReportDialogTest, OpensInEitherLanguageShowingWhatTheRulesHold) {
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        // Created before the dialog and destroyed after it, so the dialog lives wholly within one
        // language.
        const ScopedRunLanguage language(english);
        ReportDialog dialog(Request(), m_boxes, &m_editor);
        for (int id : {kIdcReportWorkerLabel, kIdcReportWeekLabel, kIdcReportFileLabel, kIdcReportFolderLabel,
                       kIdcReportPlansLabel}) {
            // Stops here if the label is missing, as the next line would dereference a null
            // pointer.
            ASSERT_NE(dialog.FindControl<QLabel>(id), nullptr) << id;
            EXPECT_EQ(dialog.FindControl<QLabel>(id)->text(), Q(GetDialogText(kReportDialogId, id))) << id;
        }
        // The buddy is the control that takes the focus when the label's mnemonic is pressed, so a
        // label tied to the wrong field would send the user there.
        EXPECT_EQ(dialog.FindControl<QLabel>(kIdcReportWorkerLabel)->buddy(),
                  dialog.Control(kIdcReportWorker));
        EXPECT_EQ(dialog.FindControl<QLabel>(kIdcReportWeekLabel)->buddy(), dialog.Control(kIdcReportWeek));
        EXPECT_EQ(dialog.FindControl<QPushButton>(kIdCancel)->text(),
                  english ? QStringLiteral("Cancel") : QStringLiteral("Отмена"));
        EXPECT_FALSE(dialog.windowIcon().isNull());
        ExpectControlsShowRules(dialog);
        // The caption and the period label are the period's, not the table's.
        EXPECT_NE(dialog.windowTitle(), Q(GetDialogCaption(kReportDialogId)));
        // The current week ends today and not on Sunday, so the name runs from Monday the 8th to
        // Friday the 12th.
        EXPECT_TRUE(
            Text(dialog, kIdcReportFile).startsWith(QStringLiteral("Ivanov I.I. 2010.03.08 - 2010.03.12")));
        EXPECT_EQ(Combo(dialog, kIdcReportTaskCombo)->currentText(), QStringLiteral("Coding"));
        EXPECT_TRUE(Plans(dialog)->toPlainText().isEmpty());
        EXPECT_TRUE(dialog.Control(kIdcReportTasks)->isEnabled());
        EXPECT_EQ(dialog.Control(kIdcReportTasks)->toolTip(),
                  FormatToolTip(Q(GetMessageText(kMsgTipTaskListButton))));
        EXPECT_EQ(dialog.Control(kIdcReportDayPicker)->toolTip(),
                  FormatToolTip(Q(GetMessageText(kMsgTipReportDay))));
    }
    // Without a task list editor "Tasks..." cannot be pressed.
    ReportDialog withoutEditor(Request(), m_boxes, nullptr);
    EXPECT_FALSE(withoutEditor.Control(kIdcReportTasks)->isEnabled());
}

TEST_F(ReportDialogTest, WeekNameAndPickerChangesReachTheRules) {
    ReportDialog dialog(Request(), m_boxes, &m_editor);
    // Focus changes reach the controls only in an active window, and the name below is taken over
    // when its field loses the focus. Processing events lets the activation arrive.
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    // The previous week: its stored Tuesday shows in the summary.
    Combo(dialog, kIdcReportWeek)->setCurrentIndex(kWeekPrevious);
    EXPECT_EQ(dialog.Rules().WeekChoice(), kWeekPrevious);
    // Monday of the week before the 8th is the 1st; the 11:00 is the clock's time of day, which
    // the period's start keeps.
    EXPECT_EQ(dialog.Rules().Period().start, At(1, 11, 0));
    // The first 16 characters are exactly the work total; what follows in the summary is not
    // checked here.
    EXPECT_EQ(Text(dialog, kIdcReportSummary).left(16), QStringLiteral("Work: 2 hr 0 min"));
    ExpectControlsShowRules(dialog);

    // The name counts once its field lets the focus go.
    dialog.FindControl<QLineEdit>(kIdcReportWorker)->setFocus();
    dialog.FindControl<QLineEdit>(kIdcReportWorker)->setText(QStringLiteral("  Petrov  P.P."));
    Plans(dialog)->setFocus();
    // The file name drops the outer blanks and reduces the inner two to one. The previous week is
    // over, so its period runs the full seven days, from the 1st to the 7th.
    EXPECT_EQ(Text(dialog, kIdcReportFile), QStringLiteral("Petrov P.P. 2010.03.01 - 2010.03.07.txt"));
    EXPECT_EQ(Text(dialog, kIdcReportWorker), QStringLiteral("  Petrov  P.P."))
        << "typed text stays as typed";

    // Another week: the picker, typed plans survive the rewrite of the controls.
    Plans(dialog)->setPlainText(QStringLiteral("typed"));
    Combo(dialog, kIdcReportWeek)->setCurrentIndex(kWeekOther);
    EXPECT_TRUE(Picker(dialog)->isEnabled());
    EXPECT_EQ(Plans(dialog)->toPlainText(), QStringLiteral("typed"));
    Picker(dialog)->setDate(QDate(2010, 3, 2));
    // Setting the date from code does not emit editingFinished, so the test emits it in place of a
    // user leaving the field.
    emit Picker(dialog)->editingFinished();
    // The chosen day ends the period and the Monday of its week starts it: 2 March is a Tuesday,
    // so the file name covers the 1st and the 2nd.
    EXPECT_EQ(GetSortableDateText(dialog.Rules().Period().end), "2010.03.02");
    EXPECT_EQ(Text(dialog, kIdcReportFile), QStringLiteral("Petrov P.P. 2010.03.01 - 2010.03.02.txt"));
    ExpectControlsShowRules(dialog);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());

    // A day after today, chosen in the calendar: refused when the calendar closes, the picker goes back.
    QWidget* popup = Picker(dialog)->calendarWidget()->window();
    popup->show();
    Picker(dialog)->setDate(QDate(2010, 3, 13));
    popup->hide();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text, GetMessageText(kMsgFutureDay));
    EXPECT_EQ(Picker(dialog)->date(), QDate(2010, 3, 12));
    // An exact comparison works because the fake clock stands still; the refused 13th is replaced
    // by the present time, not by the 2nd chosen earlier.
    EXPECT_EQ(dialog.Rules().Period().end, Now());
    ExpectControlsShowRules(dialog);
}

TEST_F(ReportDialogTest, BrowseStartsAtTheFolderAndKeepsItWhenCancelled) {
    ReportDialog dialog(Request(), m_boxes, &m_editor);
    std::vector<std::pair<QString, QString>> asked;
    // An empty string is a cancelled choice, as with Qt's own folder dialog. There is one answer
    // for each of the two clicks below, and a third click would call front() on an empty deque.
    std::deque<QString> answers{QStringLiteral("/home/ivanov/Отчеты"), QString()};
    dialog.SetFolderChooser([&](QWidget* owner, const QString& title, const QString& start) {
        EXPECT_EQ(owner, &dialog);
        asked.emplace_back(title, start);
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    });
    Click(dialog, kIdcReportBrowse);
    EXPECT_EQ(Text(dialog, kIdcReportFolder), QStringLiteral("/home/ivanov/Отчеты"));
    Click(dialog, kIdcReportBrowse); // cancelled
    EXPECT_EQ(Text(dialog, kIdcReportFolder), QStringLiteral("/home/ivanov/Отчеты"));
    EXPECT_EQ(dialog.Rules().Folder(), "/home/ivanov/Отчеты");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, Q(GetMessageText(kMsgChooseReportFolder)));
    EXPECT_EQ(asked[0].second, QStringLiteral("/srv/reports"));
    // The second choice starts from the folder picked in the first, not from the one in the
    // request.
    EXPECT_EQ(asked[1].second, QStringLiteral("/home/ivanov/Отчеты"));
}

TEST_F(ReportDialogTest, TasksEditsTheWorkingCopyAndAddPutsTheChosenTaskIntoThePlans) {
    ReportDialog dialog(Request(), m_boxes, &m_editor);
    // A copy, so m_catalogue keeps its old size for the comparisons below; Design becomes the last
    // entry.
    TaskList edited = m_catalogue;
    edited.push_back(Task(0, "id-d", "Design", "", kTaskWork, Now()));
    m_editor.answers.push_back(
        TaskListResult{.catalogue = edited, .selectedTitle = "design", .rect = {5, 6, 7, 8}});
    m_editor.answers.push_back(std::nullopt);

    Click(dialog, kIdcReportTasks);
    ASSERT_EQ(m_editor.requests.size(), 1u);
    EXPECT_TRUE(m_editor.requests[0].hideSelectAsCurrent);
    EXPECT_EQ(m_editor.requests[0].currentIndex, static_cast<int>(m_catalogue.size()) - 2);
    EXPECT_EQ(m_editor.requests[0].rect, (StoredRect{1, 1, 2, 2}));
    // The editor answered "design" in lower case, and the combo box still has to find Design, so
    // titles are matched without regard to case.
    EXPECT_EQ(Combo(dialog, kIdcReportTaskCombo)->currentText(), QStringLiteral("Design"));
    ExpectControlsShowRules(dialog);
    Click(dialog, kIdcReportTasks); // cancelled: nothing changes
    // The second run receives what the first returned, one entry more than the fixture's catalogue
    // and the new rectangle. That shows the dialog passes on its working copy and not the original
    // request.
    EXPECT_EQ(m_editor.requests[1].catalogue.size(), edited.size());
    EXPECT_EQ(m_editor.requests[1].rect, (StoredRect{5, 6, 7, 8}));
    EXPECT_EQ(Combo(dialog, kIdcReportTaskCombo)->currentText(), QStringLiteral("Design"));

    // The extra blanks are there on purpose: adding a task also tidies what was typed, so "Write
    // the plan  " becomes "Write the plan" before Design goes on the next line.
    Plans(dialog)->setPlainText(QStringLiteral("Write   the plan  "));
    Click(dialog, kIdcReportAdd);
    SelectItem(dialog, QStringLiteral("Review"));
    Click(dialog, kIdcReportAdd);
    EXPECT_EQ(Plans(dialog)->toPlainText(), QStringLiteral("Write the plan\nDesign\nReview"));
    // The rules separate lines with \r\n while the edit control uses \n, so the same plans read
    // differently on the two sides.
    EXPECT_EQ(dialog.Rules().Plans(), "Write the plan\r\nDesign\r\nReview");
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());

    // Enter in the plans starts a new line; it does not press OK.
    dialog.show();
    // After the text is set the cursor stands at the start; without this move the new line would
    // go in front of the first plan.
    Plans(dialog)->moveCursor(QTextCursor::End);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Plans(dialog), &enter);
    EXPECT_EQ(Plans(dialog)->toPlainText(), QStringLiteral("Write the plan\nDesign\nReview\n"));
    EXPECT_TRUE(dialog.isVisible());
    // Removes the line break typed above, so the check after the refused task compares with a
    // known text.
    Plans(dialog)->setPlainText(QStringLiteral("Write the plan\nDesign\nReview"));

    Combo(dialog, kIdcReportTaskCombo)->setCurrentIndex(0); // a predefined task
    Click(dialog, kIdcReportAdd);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text, GetMessageText(kMsgPlansPredefined));
    EXPECT_EQ(Plans(dialog)->toPlainText(), QStringLiteral("Write the plan\nDesign\nReview"));
}

TEST_F(ReportDialogTest, OkFocusesTheControlToCorrectBeforeItsMessageOrHandsBackTheResult) {
    // Both focus and message are 0 for an accepted case, and the loop decides by focus alone which
    // half of its checks to run.
    struct Case {
        const char* name;
        QString typedName;
        QString folder; // chosen with Browse; empty keeps the request's
        int weekChoice;
        QString plans;
        int focus; // 0 when accepted
        int message;
    };
    // The blanks carry the point of several cases: "  Ivan   " is nine characters as typed but
    // four once trimmed, and plans of three blanks count as none. Such plans are refused for the
    // previous week, while two weeks back the report is accepted without plans.
    const Case cases[] = {
        {"ShortName",
         QStringLiteral("  Ivan   "),
         {},
         kWeekCurrent,
         QStringLiteral("Plan"),
         kIdcReportWorker,
         2031},
        {"ShortFolder", QStringLiteral("Ivanov I.I."), QStringLiteral("C:"), kWeekCurrent,
         QStringLiteral("Plan"), kIdcReportBrowse, 2032},
        {"NoPlansThisWeek",
         QStringLiteral("Ivanov I.I."),
         {},
         kWeekPrevious,
         QStringLiteral("   "),
         kIdcReportPlans,
         2033},
        {"NoPlansNeededTwoWeeksBack", QStringLiteral(" Ivanov  I.I. "), {}, kWeekBeforePrevious, {}, 0, 0},
        {"Accepted",
         QStringLiteral("Ivanov I.I."),
         {},
         kWeekCurrent,
         QStringLiteral("Plan A\nPlan B "),
         0,
         0},
    };
    // The opening rectangle is measured from the corner of the available area, so it does not
    // start under a panel at the screen's left or top edge. It is 750 wide, from 10 to 760, and
    // 500 high, from 20 to 520.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Roomier than the widest week text needs.
    const StoredRect opening{screen.left() + 10, screen.top() + 20, screen.left() + 760, screen.top() + 520};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        // Clear() belongs to the base class and does not know this list, so it is emptied
        // separately. Otherwise the counts would add up over the cases and the pointers would
        // refer to a destroyed dialog.
        m_boxes.focusAtBox.clear();
        ReportDialog dialog(Request(c.weekChoice, opening), m_boxes, &m_editor);
        // An empty folder works as a cancelled Browse, which leaves the request's /srv/reports in
        // place.
        dialog.SetFolderChooser([&c](QWidget*, const QString&, const QString&) { return c.folder; });
        dialog.show();
        dialog.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(dialog.ReadRect(), opening);
        Click(dialog, kIdcReportBrowse);
        // The text is set without any change of focus, so OK itself has to take the name from the
        // field before checking it.
        dialog.FindControl<QLineEdit>(kIdcReportWorker)->setText(c.typedName);
        Plans(dialog)->setPlainText(c.plans);
        Click(dialog, kIdOk);

        EXPECT_EQ(dialog.isVisible(), c.focus != 0);
        ASSERT_EQ(dialog.Result().has_value(), c.focus == 0);
        if (c.focus != 0) {
            ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
            EXPECT_EQ(m_boxes.ShownBoxes()[0].text, GetMessageText(c.message));
            ASSERT_EQ(m_boxes.focusAtBox.size(), 1u);
            // Compares the focus recorded on entry to Ask, since a check after the click could not
            // tell whether the focus moved before or after the message.
            EXPECT_EQ(m_boxes.focusAtBox[0], dialog.Control(c.focus)) << "focused before the box opened";
            // The refused name comes back normalised, with its file name.
            EXPECT_EQ(Text(dialog, kIdcReportWorker), Q(dialog.Rules().WorkerName()));
            EXPECT_EQ(Text(dialog, kIdcReportFile), Q(dialog.Rules().FileName()));
            continue;
        }
        EXPECT_TRUE(m_boxes.ShownBoxes().empty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const ReportDialogResult& result = *dialog.Result();
        EXPECT_EQ(result.workerName, "Ivanov I.I.");
        EXPECT_EQ(result.folder, "/srv/reports");
        EXPECT_EQ(result.fileName, Text(dialog, kIdcReportFile).toStdString());
        // The line break becomes \r\n and the blank after "Plan B" is dropped, so "Plan A\nPlan B
        // " comes out as "Plan A\r\nPlan B".
        EXPECT_EQ(result.plans, c.plans.isEmpty() ? "" : "Plan A\r\nPlan B");
        EXPECT_EQ(result.dialogRect, opening);
        // The editor was not opened in this test, so its rectangle is passed through unchanged.
        EXPECT_EQ(result.editorRect, (StoredRect{1, 1, 2, 2}));
        EXPECT_EQ(result.period, dialog.Rules().Period());
        EXPECT_EQ(result.catalogue.size(), m_catalogue.size());
    }
}

TEST_F(ReportDialogTest, CancelAfterTasksHandsNothingBack) {
    ReportDialog dialog(Request(), m_boxes, &m_editor);
    TaskList edited = m_catalogue;
    edited.push_back(Task(0, "id-d", "Design", "", kTaskWork, Now()));
    m_editor.answers.push_back(
        TaskListResult{.catalogue = edited, .selectedTitle = "Design", .rect = {5, 6, 7, 8}});
    dialog.show();
    // The editor's answer is accepted first, so the working copy really differs from the request
    // when Cancel is clicked. No box is expected either: Cancel neither checks the fields nor asks
    // about the changes.
    Click(dialog, kIdcReportTasks);
    dialog.FindControl<QLineEdit>(kIdcReportWorker)->setText(QStringLiteral("Petrov P.P."));
    Plans(dialog)->setPlainText(QStringLiteral("Plan"));
    Click(dialog, kIdCancel);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Result());
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

// The fields take the growth in width, the buttons beside them go with the
// right edge, the plans take the growth in height; the labels stay.
TEST_F(ReportDialogTest, ControlsFollowAGrowingWindowAndItCannotShrinkPastThem) {
    ReportDialog dialog(Request(), m_boxes, &m_editor);
    // The four numbers of a row are the left, top, right and bottom edges: 1 moves with the
    // window, 0 stays. With a growth of 170 by 110, OK moves 170 right and 110 down at the same
    // size, while the plans keep their top left corner and become 170 wider and 110 higher.
    ExpectLayoutFollowsAGrowth(dialog,
                               {{kIdcReportWorkerLabel, 0, 0, 0, 0},
                                {kIdcReportWeekLabel, 0, 0, 0, 0},
                                {kIdcReportPeriodLabel, 0, 0, 0, 0},
                                {kIdcReportFileLabel, 0, 0, 0, 0},
                                {kIdcReportFolderLabel, 0, 0, 0, 0},
                                {kIdcReportWorker, 0, 0, 1, 0},
                                {kIdcReportWeek, 0, 0, 1, 0},
                                {kIdcReportSummary, 0, 0, 1, 0},
                                {kIdcReportFile, 0, 0, 1, 0},
                                {kIdcReportFolder, 0, 0, 1, 0},
                                {kIdcReportPlansLabel, 0, 0, 1, 0},
                                {kIdcReportTaskCombo, 0, 0, 1, 0},
                                {kIdcReportDayPicker, 1, 0, 1, 0},
                                {kIdcReportBrowse, 1, 0, 1, 0},
                                {kIdcReportTasks, 1, 0, 1, 0},
                                {kIdcReportAdd, 1, 0, 1, 0},
                                {kIdOk, 1, 1, 1, 1},
                                {kIdCancel, 1, 1, 1, 1},
                                {kIdcReportPlans, 0, 0, 1, 1}},
                               170, 110);

    ExpectItCannotShrinkPastItsControls(dialog,
                                        {kIdcReportWorkerLabel, kIdcReportWeek, kIdcReportDayPicker,
                                         kIdcReportBrowse, kIdcReportTasks, kIdcReportAdd, kIdOk, kIdCancel},
                                        kIdcReportPlans);
}

TEST_F(ReportDialogTest, TabGoesThroughTheControlsInTheirOrder) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        const ScopedRunLanguage language(english);
        ReportDialog dialog(Request(), m_boxes, &m_editor);
        // The whole sequence is compared, so a control added to the tab chain, or moved within it,
        // needs the same change here in both languages.
        EXPECT_EQ(TabOrder(dialog),
                  (std::vector<int>{kIdcReportWorker, kIdcReportWeek, kIdcReportDayPicker, kIdcReportSummary,
                                    kIdcReportFile, kIdcReportFolder, kIdcReportBrowse, kIdcReportTasks,
                                    kIdcReportTaskCombo, kIdcReportAdd, kIdcReportPlans, kIdOk, kIdCancel}));
    }
}

// The box that refuses a day after today takes the focus from the picker,
// which ends its editing once more: that must not bring a second box.
TEST_F(ReportDialogTest, ADayAfterTodayIsRefusedOnceAndThePickerGoesBackToToday) {
    // Opens with the other week chosen, so that the picker is enabled and can take the focus.
    ReportDialog dialog(Request(kWeekOther), m_boxes, &m_editor);
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(Picker(dialog)->isEnabled());
    Picker(dialog)->setFocus();
    // The test depends on this: if the picker did not have the focus, moving it away below would
    // not end its editing a second time, and a single box would prove nothing.
    ASSERT_TRUE(Picker(dialog)->hasFocus());
    // Moving the focus makes the picker emit editingFinished again while the first emission is
    // still being handled, with the box up.
    m_boxes.whileOpen = [&](const std::string&) {
        // The box is up: the picker has lost the focus to it.
        dialog.FindControl<QLineEdit>(kIdcReportWorker)->setFocus();
    };
    Picker(dialog)->setDate(QDate(2010, 3, 20));
    emit Picker(dialog)->editingFinished();
    // The hook refers to the local dialog and would move the focus again at any later box, so it
    // is removed once the refusal is over.
    m_boxes.whileOpen = nullptr;

    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text, GetMessageText(kMsgFutureDay));
    EXPECT_EQ(m_boxes.ShownBoxes()[0].icon, MessageIcon::None);
    EXPECT_EQ(Picker(dialog)->date(), QDate(2010, 3, 12));
    EXPECT_EQ(dialog.Rules().Period().end, Now());

    // Leaving the picker later, on today, asks nothing.
    Picker(dialog)->setFocus();
    Plans(dialog)->setFocus();
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
}

TEST_F(ReportDialogTest, TheProgramsDialogsRunItModallyAndHandBackItsResult) {
    QtDialogs dialogs;
    struct Case {
        const char* name;
        int button;
        bool accepted;
    };
    for (const Case& c : {Case{"Cancel", kIdCancel, false}, Case{"OK", kIdOk, true}}) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        // PrepareReport blocks in its own event loop, so the timer has to be started first and
        // fires inside that loop. The captured locals are still alive then, because this function
        // is waiting.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<ReportDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // The button is enabled only when the dialog was given a task list editor, so this
            // shows that QtDialogs passes one.
            EXPECT_TRUE(dialog->Control(kIdcReportTasks)->isEnabled()) << "the program's task list editor";
            // Plans are typed in both cases, so the button alone decides whether a result comes
            // back.
            Plans(*dialog)->setPlainText(QStringLiteral("Plan"));
            Click(*dialog, c.button);
        });
        const std::optional<ReportDialogResult> result = dialogs.PrepareReport(Request());
        // A failed assertion in the timer's function leaves only that function, so this flag
        // confirms that it got as far as the dialog.
        EXPECT_TRUE(seen);
        ASSERT_EQ(result.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(result->plans, "Plan");
            EXPECT_EQ(result->workerName, "Ivanov I.I.");
        }
    }
}

} // namespace
