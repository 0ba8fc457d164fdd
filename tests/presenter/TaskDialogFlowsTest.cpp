// The flows that open the task list editor and the change-current-task
// dialog: "Task:", the absence noticed by the timer and the gap at start,
// with the dialogs scripted and the store in a temporary file.

#include "presenter/MainPresenter.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "support/FakeDialogs.h"
#include "support/FakeMainView.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The scripted dialogs hand this rectangle back, and the tests look for it in the settings or in
// the next request. It differs from a default StoredRect, so a rectangle that was never remembered
// can't pass for it.
const StoredRect kEditorRect{40, 50, 640, 450};

// The start is 0 because a catalogue task is only a title and a type here; Entry below gives the
// same fields a real start for use in a log.
Task UserTask(const std::string& title, int type = kTaskWork) {
    return Task(0, "", title, "", type, 0);
}

Task Entry(const std::string& title, TimeValue start, int type = kTaskWork) {
    return Task(0, "", title, "", type, start);
}

class TaskDialogFlowsTest : public ::testing::Test {
protected:
    // The store is closed before the variable changes, so a connection left open by earlier code
    // isn't carried over to this test's file.
    void SetUp() override {
        CloseStore();
        setenv("DAYLEDGER_STORE", m_dir.File("store.sqlite3").c_str(), 1);
    }
    // An answer still waiting means that a dialog the test expected never opened, so leftovers
    // fail the test. The store is closed here, before the members are destroyed and the temporary
    // folder with them.
    void TearDown() override {
        EXPECT_EQ(m_dialogs.UnusedAnswers(), 0u);
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }

    // A start at `now` after a run that last saved its time at `lastRun` (the
    // same day), with the user tasks, today's log and the current task stored.
    void Start(TimeValue now, TimeValue lastRun, const TaskList& userTasks, const WorkLog& today,
               const std::string& current) {
        // The clock has to stand at the last run while these saves are made, because the time
        // SaveCurTime records is what the start later measures the gap from. Moving the clock to
        // `now` any earlier would leave no gap at all.
        m_clock.Set(lastRun);
        SaveCurTime(false, false);
        SaveTaskList(userTasks, false);
        // The log is saved from a copy, so the caller's log, often the shared kCodingDay, stays as
        // it was.
        WorkLog stored = today;
        SaveTodayLog(stored, false, true, false);
        const Task currentTask = UserTask(current);
        // An empty title stands for no current task and is passed as null. The task is a local of
        // its own because the call takes a pointer to it.
        SaveCurrentTask(current.empty() ? nullptr : &currentTask, false);
        // Reports are up to date: no reminder gets in the way.
        WriteStoreNumber("ReportTime", "Year", 2010, false);
        // Together with the year and day this is 11 March 2010, the day before the one At() builds
        // its times on.
        WriteStoreNumber("ReportTime", "Month", 3, false);
        WriteStoreNumber("ReportTime", "Day", 11, false);
        m_clock.Set(now);

        // The gap dialog can open inside this call, so a test that expects it must script the
        // answer before calling Start.
        StartState(m_state, m_view, m_boxes, m_dialogs, now);
    }
    // A start five minutes after the last run: no gap, no question.
    void StartWorking(const TaskList& userTasks, const WorkLog& today, const std::string& current) {
        // Five minutes is well within the fifteen that StartGapTest shows to pass without a
        // question, so no change dialog needs scripting.
        Start(At(10, 0), At(9, 55), userTasks, today, current);
    }
    // Away since `lastActivity`: the timer notices it, the tray opens the window.
    void ComeBackAfterAbsence(TimeValue lastActivity) {
        // The clock is moved on by exactly the idle time reported to OnTick, in seconds instead of
        // milliseconds. Now minus idle time is therefore `lastActivity`, the gap start that the
        // requests are checked against.
        m_clock.Set(lastActivity + TickMonitors::kIdleThresholdMs / 1000);
        m_state->OnTick(TickMonitors::kIdleThresholdMs);
        // The tick only notices the absence and stops the timer. The change dialog opens in the
        // OnShowMainWindow call that follows, so its answer must be scripted by then.
        EXPECT_FALSE(m_view.timerRunning);
        m_state->OnShowMainWindow();
    }

    static TimeValue At(int hour, int minute) { return LocalTime(2010, 3, 12, hour, minute); }
    const TaskList& Catalogue() const { return m_state->GetRunState().catalogue; }
    // Positions are looked up by title each time, since edits to the catalogue can move a task.
    // The tests compare the result with tray check marks and combo selection as well, as all of
    // them share the catalogue's order.
    int IndexOf(const std::string& title) const {
        return FindTaskIndex(Catalogue(), FindTaskByTitle(Catalogue(), title));
    }
    std::string CurrentTitle() const {
        return m_state->CurrentTask() != nullptr ? m_state->CurrentTask()->m_title : "";
    }
    // Reads the day the fake clock shows at the moment of the call, from the store and not from
    // the presenter's memory. Once a test has moved the clock past midnight this is the new day,
    // so such tests call LoadDayLog with a time of their own.
    WorkLog StoredToday() const {
        WorkLog log;
        LoadDayLog(m_clock.Get(), log);
        return log;
    }
    // The user's tasks as the store holds them (the load puts the predefined ones first).
    TaskList StoredUserTasks() const {
        TaskList catalogue;
        LoadTaskList(catalogue);
        TaskList user;
        for (const Task& task : catalogue) {
            // Predefined tasks carry a nonzero mark, so what is left is the user's own tasks in
            // stored order.
            if (task.m_predefined == 0) {
                user.push_back(task);
            }
        }
        return user;
    }
    // Leaves `accepted` at its default and hands back the log it was given, as a dialog closed
    // without any edits would.
    static ChangeTaskResult Cancelled(const WorkLog& log) {
        ChangeTaskResult result;
        result.log = log;
        return result;
    }
    // What the change dialog hands back on OK: `first` from the gap start and
    // `second` from now in place of the end-of-work entry.
    ChangeTaskResult SharedGap(const ChangeTaskRequest& request, const std::string& first,
                               const std::string& second, TimeValue secondStart) const {
        ChangeTaskResult result;
        result.accepted = true;
        result.log = request.log;
        // The end-of-work entry must be the last one, and the log must not be empty. With Coding
        // 8:00 and an end at 9:55, a gap from 12:30 and a return at 12:45, the result is Coding
        // 8:00, `first` 12:30, `second` 12:45. It has no closing entry; the tests check that the
        // presenter appends one.
        result.log.pop_back();
        result.log.push_back(Entry(first, request.gapStart, kTaskNonWork));
        result.log.push_back(Entry(second, secondStart));
        result.editorRect = kEditorRect;
        return result;
    }
    TaskListResult EditedList(const std::string& added, bool selectAsCurrent) const {
        TaskListResult result;
        // Starts from the running presenter's catalogue, so it can be called only after Start or
        // StartWorking has filled m_state.
        result.catalogue = Catalogue();
        AddUserTask(result.catalogue, added, false);
        result.selectedTitle = added;
        result.selectAsCurrent = selectAsCurrent;
        result.rect = kEditorRect;
        return result;
    }

    ScopedLanguage m_language{true};
    TempDir m_dir;
    ScopedFakeClock m_clock{LocalTime(2010, 3, 12, 9, 0)};
    FakeMainView m_view;
    FakeMessageBoxes m_boxes;
    FakeDialogs m_dialogs;
    // Declared last and so destroyed first, while the view, boxes and dialogs it was started with
    // still exist.
    std::unique_ptr<MainPresenter> m_state;
};

// The end of work at 9:55 is the same moment StartWorking uses as the last run.
const WorkLog kCodingDay = {Entry("Coding", LocalTime(2010, 3, 12, 8, 0)),
                            Entry("Ending of work", LocalTime(2010, 3, 12, 9, 55), kTaskNonWork)};

// --- "Task:" ---------------------------------------------------------------------------

TEST_F(TaskDialogFlowsTest, TaskListWithSelectAsCurrentSwitchesToTheNewTask) {
    StartWorking({UserTask("Coding")}, kCodingDay, "Coding");
    // The script goes in after the start, because EditedList copies the live catalogue, and before
    // OnTaskList, which runs the dialog at once.
    m_dialogs.taskList.Script(EditedList("Quarterly plan", true));
    m_state->OnTaskList();

    ASSERT_EQ(m_dialogs.taskList.Requests().size(), 1u);
    const TaskListRequest& request = m_dialogs.taskList.Requests()[0];
    // IndexOf looks in the catalogue as it is after the edit. The comparison still holds because
    // the new task was added at the end, behind Coding.
    EXPECT_EQ(request.currentIndex, IndexOf("Coding"));
    EXPECT_FALSE(request.hideSelectAsCurrent);
    // Predefined tasks come first, so the only user task is the last title the editor was given.
    EXPECT_EQ(Titles(request.catalogue).back(), "Coding");
    EXPECT_FALSE(m_state->IsModal());

    EXPECT_EQ(Titles(StoredUserTasks()), (std::vector<std::string>{"Coding", "Quarterly plan"}));
    EXPECT_EQ(CurrentTitle(), "Quarterly plan");
    EXPECT_EQ(ReadStoreText("CurTask", "Name", "-"), "Quarterly plan");
    // The switch is put in before the closing entry, not after it, so the stored day still
    // finishes with the end of work.
    EXPECT_EQ(Titles(StoredToday()),
              (std::vector<std::string>{"Coding", "Quarterly plan", "Ending of work"}));
    // Row 0 is Coding and row 1 the new entry; the arrow marks the current task in the title
    // column.
    EXPECT_EQ(m_view.rows.at(1)[1], "==> Quarterly plan");
    EXPECT_EQ(m_view.trayTitles.back(), "Quarterly plan");
    EXPECT_EQ(m_view.trayChecked, (std::set<int>{IndexOf("Quarterly plan")}));
    EXPECT_EQ(m_view.combo.selected, IndexOf("Quarterly plan"));

    // The editor opens where it was left.
    m_dialogs.taskList.Script(std::nullopt);
    // Scripting no value stands for Cancel. The request is recorded all the same, and it carries
    // the rectangle from the first, accepted run.
    m_state->OnTaskList();
    EXPECT_EQ(m_dialogs.taskList.Requests().at(1).rect, kEditorRect);
}

struct NoSwitchCase {
    // Used as the suffix of the generated test name, so it must be unique within the suite and
    // hold no spaces or punctuation.
    const char* name;
    bool selectAsCurrent;
    // Replaces the title EditedList puts in, so the selection can differ from the task just added.
    const char* selected;
};

class TaskListNoSwitchTest : public TaskDialogFlowsTest,
                             public ::testing::WithParamInterface<NoSwitchCase> {};

TEST_P(TaskListNoSwitchTest, KeepsTheCurrentTaskAndTheLog) {
    const NoSwitchCase& c = GetParam();
    StartWorking({UserTask("Coding")}, kCodingDay, "Coding");
    TaskListResult result = EditedList("Quarterly plan", c.selectAsCurrent);
    // The new task is in the returned catalogue in each case; only the selection and the option
    // vary. That separates saving the edited list from switching tasks.
    result.selectedTitle = c.selected;
    m_dialogs.taskList.Script(result);
    m_state->OnTaskList();

    EXPECT_EQ(Titles(StoredUserTasks()), (std::vector<std::string>{"Coding", "Quarterly plan"}));
    EXPECT_EQ(CurrentTitle(), "Coding");
    // Both the log in memory and the stored one are checked, since a stray switch could reach one
    // without the other.
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Coding", "Ending of work"}));
    EXPECT_EQ(Titles(StoredToday()), (std::vector<std::string>{"Coding", "Ending of work"}));
    // The tray gets the new title even without a switch, while the check mark stays with Coding.
    EXPECT_EQ(m_view.trayTitles.back(), "Quarterly plan");
    EXPECT_EQ(m_view.trayChecked, (std::set<int>{IndexOf("Coding")}));
}

// One case for each condition that blocks a switch: the option is off, the selected task is
// already current, or the option is on with an empty title.
INSTANTIATE_TEST_SUITE_P(Choices, TaskListNoSwitchTest,
                         ::testing::Values(NoSwitchCase{"OptionOff", false, "Quarterly plan"},
                                           NoSwitchCase{"CurrentTaskSelected", true, "Coding"},
                                           NoSwitchCase{"NothingSelected", true, ""}),
                         [](const ::testing::TestParamInfo<NoSwitchCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TaskDialogFlowsTest, CancelledTaskListChangesNothing) {
    StartWorking({UserTask("Coding")}, kCodingDay, "Coding");
    const TaskList before = Catalogue();
    // Copied, not referenced, because the view's own list would change along with any refill and
    // the comparison would prove nothing.
    const std::vector<std::string> trayBefore = m_view.trayTitles;
    m_dialogs.taskList.Script(std::nullopt);
    m_state->OnTaskList();
    EXPECT_EQ(Titles(Catalogue()), Titles(before));
    EXPECT_EQ(Titles(StoredUserTasks()), (std::vector<std::string>{"Coding"}));
    EXPECT_EQ(m_view.trayTitles, trayBefore);
    // The settings still hold a default rectangle: a cancelled editor leaves nothing to remember.
    EXPECT_EQ(m_state->GetSettings().taskListRect, StoredRect{});
    EXPECT_EQ(CurrentTitle(), "Coding");
}

TEST_F(TaskDialogFlowsTest, TaskListSwitchWhileYesterdayIsShownLandsInTodaysList) {
    StartWorking({UserTask("Coding")}, kCodingDay, "Coding");
    // Choice 1 takes the view off today; choice 0, expected further down, is today.
    m_state->OnDaySelected(1);
    ASSERT_FALSE(m_state->ShowsToday());
    m_dialogs.taskList.Script(EditedList("Quarterly plan", true));
    m_state->OnTaskList();
    EXPECT_TRUE(m_state->ShowsToday());
    EXPECT_EQ(m_view.dayChoice, 0);
    // Coding, the new task and the end of work make three rows. Today's log must be back on show
    // for the switch to be visible in row 1.
    ASSERT_EQ(m_view.rows.size(), 3u);
    EXPECT_EQ(m_view.rows[1][1], "==> Quarterly plan");
}

// --- The tray's check marks -------------------------------------------------------------

TEST_F(TaskDialogFlowsTest, EveryTaskTitledExactlyLikeTheCurrentOneIsChecked) {
    // The user's own "Dinner" beside the predefined one, and one that differs in case.
    StartWorking({UserTask("Dinner", kTaskNonWork), UserTask("dinner", kTaskNonWork)},
                 {Entry("Dinner", At(9, 0), kTaskNonWork), Entry("Ending of work", At(9, 55), kTaskNonWork)},
                 "Dinner");
    // Six predefined tasks at 0 to 5, then the two user tasks at 6 and 7.
    ASSERT_EQ(m_view.trayTitles.size(), 8u);
    EXPECT_EQ(m_view.trayTitles[1], "* Dinner");
    EXPECT_EQ(m_view.trayTitles[6], "Dinner");
    EXPECT_EQ(m_view.trayTitles[7], "dinner");
    // Titles are compared without the "* " prefix and with case: positions 1 and 6 both match
    // "Dinner", while "dinner" at 7 does not.
    EXPECT_EQ(m_view.trayChecked, (std::set<int>{1, 6}));
}

// --- The absence noticed by the timer ---------------------------------------------------

struct GapHourCase {
    const char* name;
    int hour;
    int minute;
    const char* offered;
};

class GapHourTest : public TaskDialogFlowsTest, public ::testing::WithParamInterface<GapHourCase> {};

TEST_P(GapHourTest, OffersDinnerAtMiddayAndFreeTimeOtherwise) {
    const GapHourCase& c = GetParam();
    const TimeValue lastActivity = At(c.hour, c.minute);
    // The start comes one minute after the last run, too short for the gap question, so the only
    // request recorded is the one for the absence. For 11:59 the last run is 11:57 and the start
    // 11:58.
    Start(lastActivity - 60, lastActivity - 120, {UserTask("Coding")},
          {Entry("Coding", lastActivity - 3600), Entry("Ending of work", lastActivity - 120, kTaskNonWork)},
          "Coding");
    m_dialogs.changeTask.Script(Cancelled(m_state->GetRunState().todayLog));
    ComeBackAfterAbsence(lastActivity);

    ASSERT_EQ(m_dialogs.changeTask.Requests().size(), 1u);
    const ChangeTaskRequest& request = m_dialogs.changeTask.Requests()[0];
    EXPECT_EQ(request.noticeKind, ChangeTaskRequest::kNoticeInactivity);
    EXPECT_EQ(request.gapStart, lastActivity);
    // The offer follows the hour at which the absence began, although the clock has moved on by
    // the idle threshold when the dialog opens.
    EXPECT_EQ(request.task1Index, IndexOf(c.offered));
    EXPECT_EQ(request.task2Index, IndexOf("Coding"));
}

// The cases stand on both sides of the two limits: 11:59 and 16:00 offer free time, 12:00 and
// 15:59 offer dinner.
INSTANTIATE_TEST_SUITE_P(LocalHour, GapHourTest,
                         ::testing::Values(GapHourCase{"Morning", 11, 59, "Free time (not working)"},
                                           GapHourCase{"Noon", 12, 0, "Dinner"},
                                           GapHourCase{"Afternoon", 15, 59, "Dinner"},
                                           GapHourCase{"Evening", 16, 0, "Free time (not working)"}),
                         [](const ::testing::TestParamInfo<GapHourCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TaskDialogFlowsTest, AcceptedAbsenceAppendsBothEntriesAndAFreshEnd) {
    StartWorking({UserTask("Coding"), UserTask("Review")}, kCodingDay, "Coding");
    const TimeValue lastActivity = At(12, 30);
    const TimeValue back = lastActivity + 15 * 60;
    // The answer must be scripted before the real request exists, so the two fields SharedGap
    // reads are filled in by hand. The checks on the recorded request below confirm that its log
    // really had these titles.
    ChangeTaskRequest expected;
    expected.gapStart = lastActivity;
    expected.log = kCodingDay;
    m_dialogs.changeTask.Script(SharedGap(expected, "Dinner", "Review", back));
    ComeBackAfterAbsence(lastActivity);

    ASSERT_EQ(m_dialogs.changeTask.Requests().size(), 1u);
    const ChangeTaskRequest& request = m_dialogs.changeTask.Requests()[0];
    EXPECT_EQ(Titles(request.log), (std::vector<std::string>{"Coding", "Ending of work"}));
    // No editor rectangle has been remembered yet, so the request carries the default one. The one
    // the dialog returns is saved after OK.
    EXPECT_EQ(request.editorRect, StoredRect{});
    EXPECT_TRUE(IsSameDay(request.runDay, back));

    const std::vector<std::string> day{"Coding", "Dinner", "Review", "Ending of work"};
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog), day);
    const WorkLog stored = StoredToday();
    EXPECT_EQ(Titles(stored), day);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1].GetStart(), lastActivity);
    EXPECT_EQ(stored[2].GetStart(), back);
    // The closing entry gets the same start as Review, 12:45, which replaces the old end at 9:55
    // and gives the new task no time yet.
    EXPECT_EQ(stored[3].GetStart(), back);
    EXPECT_EQ(CurrentTitle(), "Review");
    EXPECT_EQ(m_view.trayChecked, (std::set<int>{IndexOf("Review")}));
    EXPECT_EQ(m_view.rows.size(), 4u);
    EXPECT_EQ(m_state->GetSettings().taskListRect, kEditorRect);
    // With the flag cleared and the timer running again, a later absence can be noticed in the
    // same way.
    EXPECT_FALSE(m_state->Monitors().IdleFlag());
    EXPECT_FALSE(m_state->IsModal());
    EXPECT_TRUE(m_view.timerRunning);
    EXPECT_GT(m_view.restored, 0);
}

TEST_F(TaskDialogFlowsTest, CancelledAbsenceKeepsTheEditedCatalogueAndTheMovedEnd) {
    StartWorking({UserTask("Coding")}, kCodingDay, "Coding");
    const TimeValue lastActivity = At(11, 0);
    const TimeValue back = lastActivity + 15 * 60;
    ChangeTaskResult cancelled;
    cancelled.catalogue = Catalogue();
    // "Tasks..." put a task before the current one: its position moves.
    int before = IndexOf("Coding") - 1;
    // Coding is at 6, so `before` is 5: Alpha goes in at 6 and pushes Coding to 7. The presenter
    // has to find its current task again, or the old index would point at Alpha.
    InsertTaskAfter(cancelled.catalogue, before, UserTask("Alpha"));
    // Edits made through the dialog's own task editor are kept even though the dialog itself is
    // cancelled, and this flag tells the presenter about them.
    cancelled.catalogueChanged = true;
    cancelled.log = kCodingDay;
    cancelled.log.back().SetStart(back);
    cancelled.editorRect = kEditorRect;
    m_dialogs.changeTask.Script(cancelled);
    ComeBackAfterAbsence(lastActivity);

    EXPECT_EQ(Titles(StoredUserTasks()), (std::vector<std::string>{"Alpha", "Coding"}));
    EXPECT_EQ(CurrentTitle(), "Coding");
    EXPECT_EQ(m_state->GetRunState().currentTask, IndexOf("Alpha") + 1);
    EXPECT_EQ(m_view.trayChecked, (std::set<int>{IndexOf("Coding")}));
    const WorkLog& today = m_state->GetRunState().todayLog;
    EXPECT_EQ(Titles(today), (std::vector<std::string>{"Coding", "Ending of work"}));
    EXPECT_EQ(today.back().GetStart(), back);
    // The returned rectangle is dropped on Cancel, unlike the edited catalogue and the log.
    EXPECT_EQ(m_state->GetSettings().taskListRect, StoredRect{});
    EXPECT_TRUE(m_view.timerRunning);
}

TEST_F(TaskDialogFlowsTest, AbsenceOverMidnightEndsInTheDayChange) {
    Start(At(23, 30), At(23, 25), {UserTask("Coding")},
          {Entry("Coding", At(22, 0)), Entry("Ending of work", At(23, 25), kTaskNonWork)}, "Coding");
    // ComeBackAfterAbsence isn't used here because midnight has to pass between the tick that
    // notices the absence and the opening of the window.
    m_clock.Set(At(23, 59));
    m_state->OnTick(TickMonitors::kIdleThresholdMs);
    // The user comes back after midnight; behind the notice the dialog ends cancelled.
    m_clock.Set(LocalTime(2010, 3, 13, 0, 5));
    m_dialogs.changeTask.Script(Cancelled(m_state->GetRunState().todayLog));
    m_state->OnShowMainWindow();

    ASSERT_EQ(m_dialogs.changeTask.Requests().size(), 1u);
    // The request still belongs to 12 March, the day the run began, although the clock already
    // shows the 13th. At(10, 0) is just a time on that day.
    EXPECT_TRUE(IsSameDay(m_dialogs.changeTask.Requests()[0].runDay, At(10, 0)));
    ASSERT_FALSE(m_boxes.ShownBoxes().empty());
    // rfind with position 0 can match only at the very beginning, so this tests that the text
    // starts with the notice.
    EXPECT_EQ(m_boxes.ShownBoxes().back().text.rfind("Current day is changed.", 0), 0u);
    EXPECT_TRUE(m_view.ended);
    EXPECT_TRUE(m_state->RestartRequested());
}

// OK in the change dialog after midnight, whichever way it was opened: the
// answer lands in the day it belongs to, closed at its last minute, and the
// current time stays on that day, so the restarted copy begins the new one.
struct OkAfterMidnightCase {
    const char* name;
    bool atStart; // the gap at start; otherwise an absence noticed by the timer
};

class OkAfterMidnightTest : public TaskDialogFlowsTest,
                            public ::testing::WithParamInterface<OkAfterMidnightCase> {};

TEST_P(OkAfterMidnightTest, StoresTheAnswerUnderTheDayItBelongsToAndRestarts) {
    const TimeValue afterMidnight = LocalTime(2010, 3, 13, 0, 10);
    const WorkLog stored{Entry("Coding", At(21, 0)), Entry("Ending of work", At(22, 0), kTaskNonWork)};
    // At start the gap runs from the last run at 22:00, where the stored log ends. In the timer
    // case the presenter is already running and the gap begins at the last activity, 23:20.
    const TimeValue gapStart = GetParam().atStart ? At(22, 0) : At(23, 20);
    const TimeValue opened = At(23, 40);
    ChangeTaskRequest expected;
    expected.gapStart = gapStart;
    expected.log = stored;
    // Scripted before either branch, because with the gap at start the dialog opens while Start is
    // still running.
    m_dialogs.changeTask.Script(SharedGap(expected, "Free time (not working)", "Review", opened));
    // The dialog stands across midnight.
    m_dialogs.whileChangeTaskOpen = [&] { m_clock.Set(afterMidnight); };
    if (GetParam().atStart) {
        Start(opened, gapStart, {UserTask("Coding"), UserTask("Review")}, stored, "Coding");
    } else {
        // Starts one minute after the last run, so no gap question uses up the single scripted
        // answer before the absence does.
        Start(At(22, 1), At(22, 0), {UserTask("Coding"), UserTask("Review")}, stored, "Coding");
        ComeBackAfterAbsence(gapStart);
    }
    ASSERT_EQ(m_dialogs.changeTask.Requests().size(), 1u);

    WorkLog day;
    // The day is named by a time on the 12th. The clock is at 0:10 on the 13th by now, so
    // StoredToday would read the wrong day.
    LoadDayLog(At(12, 0), day);
    ASSERT_EQ(Titles(day),
              (std::vector<std::string>{"Coding", "Free time (not working)", "Review", "Ending of work"}));
    EXPECT_EQ(day[1].GetStart(), gapStart);
    EXPECT_EQ(day[2].GetStart(), opened);
    // The end is held at 23:59 of the old day. Taken from the clock it would be 0:10, a time on
    // the next day inside this day's log.
    EXPECT_EQ(day[3].GetStart(), At(23, 59));
    WorkLog newDay;
    LoadDayLog(afterMidnight, newDay);
    EXPECT_TRUE(newDay.empty());
    EXPECT_EQ(LoadCurrentTaskName(), "Review");

    ASSERT_FALSE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(m_boxes.ShownBoxes().back().text.rfind("Current day is changed.", 0), 0u);
    EXPECT_TRUE(m_view.ended);
    EXPECT_FALSE(m_view.timerRunning);
    EXPECT_TRUE(m_state->RestartRequested());

    // The restarted copy takes the new day for its first launch.
    m_state.reset();
    // Clearing makes box 0 the first one of the second start. The scripted No then answers the
    // question asked on the first launch of a day.
    m_boxes.Clear();
    m_boxes.Script(MessageAnswer::No);
    FakeMainView restartedView;
    StartState(m_state, restartedView, m_boxes, m_dialogs, afterMidnight);
    ASSERT_FALSE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text.rfind("The Dayledger is launched first time today.", 0), 0u);
    // The old day is read again to show that the second start left its four entries alone.
    LoadDayLog(At(12, 0), day);
    EXPECT_EQ(day.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(WaysIn, OkAfterMidnightTest,
                         ::testing::Values(OkAfterMidnightCase{"AbsenceNoticedByTheTimer", false},
                                           OkAfterMidnightCase{"GapAtStart", true}),
                         [](const ::testing::TestParamInfo<OkAfterMidnightCase>& info) {
                             return std::string(info.param.name);
                         });

// --- The gap at start ---------------------------------------------------------------------

TEST_F(TaskDialogFlowsTest, GapAtStartSharesTheTimeSinceTheLastRun) {
    const TimeValue lastRun = At(13, 0);
    const TimeValue now = At(15, 0);
    const WorkLog stored{Entry("Coding", At(8, 0)), Entry("Ending of work", lastRun, kTaskNonWork)};
    ChangeTaskRequest expected;
    expected.gapStart = lastRun;
    expected.log = stored;
    m_dialogs.changeTask.Script(SharedGap(expected, "Dinner", "Review", now));
    // The tray icon is already there: while the dialog stands it must not
    // switch tasks under it (the dialog's log would overwrite the switch).
    bool busyWhileOpen = false;
    // The hook runs while StartState is still at work and reads m_state through it, so the
    // presenter must already be stored there when the dialog opens.
    m_dialogs.whileChangeTaskOpen = [&] { busyWhileOpen = m_state->IsBusy(); };
    Start(now, lastRun, {UserTask("Coding"), UserTask("Review")}, stored, "Coding");
    EXPECT_TRUE(busyWhileOpen);

    // The dialog is the first thing the user sees, with the not-running notice.
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    ASSERT_EQ(m_dialogs.changeTask.Requests().size(), 1u);
    const ChangeTaskRequest& request = m_dialogs.changeTask.Requests()[0];
    EXPECT_EQ(request.noticeKind, ChangeTaskRequest::kNoticeNotRunning);
    EXPECT_EQ(request.gapStart, lastRun);
    // The gap began at 13:00, within the dinner hours, so the start makes the same offer as the
    // timer does.
    EXPECT_EQ(request.task1Index, IndexOf("Dinner"));
    EXPECT_EQ(request.task2Index, IndexOf("Coding"));

    EXPECT_EQ(Titles(StoredToday()),
              (std::vector<std::string>{"Coding", "Dinner", "Review", "Ending of work"}));
    EXPECT_EQ(CurrentTitle(), "Review");
    EXPECT_TRUE(m_view.visible);
    EXPECT_GT(m_view.restored, 0);
    EXPECT_TRUE(m_view.timerRunning);
    EXPECT_FALSE(m_state->IsModal());
}

struct StartGapCase {
    const char* name;
    int minutesAway;
    bool asks;
};

class StartGapTest : public TaskDialogFlowsTest, public ::testing::WithParamInterface<StartGapCase> {};

TEST_P(StartGapTest, AsksOnlyAfterMoreThanFifteenMinutes) {
    const StartGapCase& c = GetParam();
    const TimeValue now = At(10, 0);
    // The answer is scripted only where the dialog is expected, since TearDown fails on an unused
    // one.
    if (c.asks) {
        m_dialogs.changeTask.Script(Cancelled(kCodingDay));
    }
    // The last run is 9:45 or 9:44, while the stored log ends at 9:55 in both cases. The saved run
    // time therefore decides about the question, not the end of the log.
    Start(now, now - c.minutesAway * 60, {UserTask("Coding")}, kCodingDay, "Coding");
    EXPECT_EQ(m_dialogs.changeTask.Requests().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(CurrentTitle(), "Coding");
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Coding", "Ending of work"}));
}

// Exactly fifteen minutes is still no gap; the sixteenth brings the question.
INSTANTIATE_TEST_SUITE_P(Minutes, StartGapTest,
                         ::testing::Values(StartGapCase{"Fifteen", 15, false},
                                           StartGapCase{"Sixteen", 16, true}),
                         [](const ::testing::TestParamInfo<StartGapCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
