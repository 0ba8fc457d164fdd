/*
 * Tests the rules of a dialog that fills a gap in the day's log with two tasks, without opening a
 * window. Each test builds a request from a catalogue, a log and the start of the gap; Open shows
 * the notice and sets the times, setters stand in for the user, and OnOk checks the times and
 * rewrites the log. Result can be read at any stage, which shows what remains after a cancel. The
 * message boxes share the fake clock, so reading one can take time. The nested task list editor is
 * played by scripts that work on the real TaskListRules.
 */
#include "presenter/ChangeTaskRules.h"
#include "i18n/ControlIds.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeTaskNameDialog.h"
#include "support/ScopedLanguage.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

// Hours may be negative and count back from midnight: At(-10, 0) is 14:00 on the day before, and
// At(-1, 50) is 23:50 on the day before.
TimeValue At(int hour, int minute, int second = 0) {
    return LocalTime(2010, 3, 12, hour, minute, second);
}

// Positions in Catalogue(): the two tasks added there follow the built-in ones and start at 6. A
// change to the built-in tasks moves these numbers.
constexpr int kFreeTime = 2;
constexpr int kCoding = 6;
constexpr int kReview = 7;

// The default comments, Code and Read, differ from those in TodayLog, fix and pr 12. A test can
// thus see whether a comments field was filled from the catalogue or from the log.
TaskList Catalogue() {
    return BuildCatalogue({Task(0, "", "Coding", "Code", kTaskWork, At(8, 0)),
                           Task(0, "", "Review", "Read", kTaskWork, At(8, 0))});
}

Task Entry(const std::string& title, TimeValue start, const std::string& comments = "") {
    return Task(0, "", title, comments, kTaskWork, start);
}

Task EndOfWork(TimeValue start) {
    return Task(1, "", "Ending of work", "", kTaskNonWork, start);
}

// Coding, then Review since 14:00; the program closed the log at 17:40.
WorkLog TodayLog() {
    return {Entry("Coding", At(9, 0), "fix"), Entry("Review", At(14, 0), "pr 12"), EndOfWork(At(17, 40))};
}

// The task list editor as a user works in it: each run plays the next script
// on the real rules and presses OK (the script returns true) or Cancel.
class FakeTaskListEditor : public ITaskListEditor {
public:
    using Script = std::function<bool(TaskListRules&, FakeMessageBoxes&)>;
    // Scripts are played in the order they were queued, one for each opening of the editor.
    void Queue(Script script) { m_scripts.push_back(std::move(script)); }

    // The request is recorded first, so a test can inspect it even if the script then cancels. An
    // opening without a script fails the test and returns as if cancelled, so that no empty
    // function is called.
    std::optional<TaskListResult> Run(const TaskListRequest& request) override {
        requests.push_back(request);
        if (m_scripts.empty()) {
            ADD_FAILURE() << "the task list editor opened without a script";
            return std::nullopt;
        }
        // A copy, because pop_front destroys the element that front refers to.
        const Script script = m_scripts.front();
        m_scripts.pop_front();
        TaskListRules rules(request, m_boxes, nameDialog);
        if (!script(rules, m_boxes)) {
            // The changes the script made live in the local rules object and vanish with it, which
            // is what Cancel has to mean.
            return std::nullopt;
        }
        return rules.OnOk(windowRect);
    }

    FakeTaskNameDialog nameDialog;
    StoredRect windowRect{30, 40, 530, 440}; // where the user leaves the editor
    std::vector<TaskListRequest> requests;

private:
    std::deque<Script> m_scripts;
    // Apart from the boxes of the dialog under test, so questions asked inside the editor do not
    // count in the fixture's box checks.
    FakeMessageBoxes m_boxes;
};

// Message boxes a user takes a while to read.
class SlowMessageBoxes : public FakeMessageBoxes {
public:
    explicit SlowMessageBoxes(ScopedFakeClock& clock) : m_clock(clock) {}
    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) override {
        // The clock moves before the answer is returned, so code that reads the time after the box
        // sees the later moment, while a time read before it is out of date.
        m_clock.Advance(readingTime);
        return FakeMessageBoxes::Ask(text, buttons, icon);
    }
    // Zero by default, so the clock stands still in tests that do not care about it.
    Duration readingTime = 0;

private:
    ScopedFakeClock& m_clock;
};

class ChangeTaskRulesTest : public ::testing::Test {
protected:
    // The gap starts at 17:25:40, between Review's start at 14:00 and the closing entry at 17:40.
    // The run day is the clock's own day, so an inactivity notice lets the dialog open.
    ChangeTaskRequest Request(int noticeKind = ChangeTaskRequest::kNoticeInactivity) const {
        ChangeTaskRequest request;
        request.noticeKind = noticeKind;
        request.gapStart = At(17, 25, 40);
        request.runDay = At(8, 0);
        request.catalogue = Catalogue();
        request.log = TodayLog();
        request.task1Index = kFreeTime;
        request.task2Index = kReview;
        request.editorRect = StoredRect{1, 2, 3, 4};
        return request;
    }
    // Replaces the rules of an earlier call, so table tests can open anew for each row. The object
    // stays usable after a false return, and tests then read its Result.
    bool Open(const ChangeTaskRequest& request) {
        m_rules = std::make_unique<ChangeTaskRules>(request, m_boxes, m_editor);
        return m_rules->Open();
    }
    void SetTimes(TimeValue t1, TimeValue t2) {
        m_rules->SetStart(ChangeTaskRules::kTask1, t1);
        m_rules->SetStart(ChangeTaskRules::kTask2, t2);
    }
    // Notes which field got the focus and how many boxes had been shown at that moment. That count
    // is how the order of focus and message is tested.
    bool Ok() {
        return m_rules->OnOk([this](int id) {
            m_focus.push_back(id);
            m_boxesAtFocus = m_boxes.ShownBoxes().size();
        });
    }
    // A negative index means that no task is chosen. Any other index goes through at(), which
    // throws when the index lies outside the list instead of reading past it.
    std::string SelectedText(int slot) const {
        const TaskListItems items = m_rules->Items(slot);
        return items.selected < 0 ? "<none>" : items.texts.at(static_cast<size_t>(items.selected));
    }

    ScopedLanguage m_language{true};
    // Must be declared before m_boxes, which keeps a reference to it: members are built in the
    // order of declaration and destroyed in reverse.
    ScopedFakeClock m_clock{At(18, 5, 20)};
    SlowMessageBoxes m_boxes{m_clock};
    FakeTaskListEditor m_editor;
    std::unique_ptr<ChangeTaskRules> m_rules;
    std::vector<int> m_focus;
    size_t m_boxesAtFocus = 0;
};

const char* const kFreeTimeComments =
    "Rest over 15 minutes per hour, talking not on work tasks, \r\ngo out for personal affairs etc.";

} // namespace

// The notice may stand for minutes: the end of work and the second time are
// taken when it is closed, and the end-of-work entry keeps its new start even
// when the dialog is then cancelled.
TEST_F(ChangeTaskRulesTest, OpensAfterTheNoticeWithTheTimesOfThatMoment) {
    // Seven minutes from 18:05:20 lead to 18:12:20. Had the times been taken before the notice,
    // the checks below would find 18:05.
    m_boxes.readingTime = 7 * 60;
    ASSERT_TRUE(Open(Request()));
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(
        m_boxes.ShownBoxes()[0].text,
        "Inactivity for at least 15 minutes was detected\n(last activity time: 17 : 25).\n\nPlease "
        "select task for inactivity time in the 'Task 1' list,\nand current work task - in the 'Task 2' "
        "list.");
    // The times of both tasks keep their seconds here; cutting to the minute comes later, on OK.
    // The end-of-work text and entry show the minute 18:12.
    EXPECT_EQ(m_rules->Start(ChangeTaskRules::kTask1), At(17, 25, 40));
    EXPECT_EQ(m_rules->Start(ChangeTaskRules::kTask2), At(18, 12, 20));
    EXPECT_EQ(m_rules->PrecedingStartText(), "14 : 00");
    EXPECT_EQ(m_rules->EndOfWorkText(), "18 : 12");
    EXPECT_EQ(SelectedText(ChangeTaskRules::kTask1), "==> * Free time (not working)");
    EXPECT_EQ(SelectedText(ChangeTaskRules::kTask2), "==> Review");
    EXPECT_EQ(m_rules->Items(ChangeTaskRules::kTask2).texts.size(), Catalogue().size());
    EXPECT_EQ(m_rules->Comments(ChangeTaskRules::kTask1), kFreeTimeComments);
    // Taken from the entry before the closing one in the log. The catalogue's default for Review
    // would be Read.
    EXPECT_EQ(m_rules->Comments(ChangeTaskRules::kTask2), "pr 12") << "the work before the gap goes on";

    // OK was not pressed, yet the returned log has its closing entry moved from 17:40 to 18:12. A
    // caller must take over the log even when accepted is false.
    const ChangeTaskResult cancelled = m_rules->Result();
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_FALSE(cancelled.catalogueChanged);
    WorkLog expected = TodayLog();
    expected.back().SetStart(At(18, 12));
    EXPECT_EQ(cancelled.log, expected);
}

TEST_F(ChangeTaskRulesTest, NoticeAtOpening) {
    struct Row {
        const char* name;
        int kind;
        TimeValue gapStart;
        TimeValue runDay;
        const char* text; // nullptr: no notice
        bool opens;
    };
    // The run day counts for the inactivity notice alone: if it is not the present day, the notice
    // is shown and the dialog then does not open. Midnight of the same day is still the same day.
    // A kind without a text, such as 3, opens without a notice.
    const Row rows[] = {
        {"None", ChangeTaskRequest::kNoNotice, At(17, 25), At(8, 0), nullptr, true},
        {"NotRunningIgnoresTheDay", ChangeTaskRequest::kNoticeNotRunning, At(16, 0), At(-10, 0),
         "The Dayledger was working over 15 minutes ago\n(last program activity time: 16 : 00).", true},
        {"GapStartOnAnotherDayShowsTheDate", ChangeTaskRequest::kNoticeNotRunning, At(-1, 50), At(8, 0),
         "The Dayledger was working over 15 minutes ago\n(last program activity time: 11.03.2010, 23 : 50).",
         true},
        {"InactivityOnTheSameDay", ChangeTaskRequest::kNoticeInactivity, At(17, 25), At(0, 0),
         "Inactivity for at least 15 minutes was detected\n(last activity time: 17 : 25).", true},
        {"InactivityAfterMidnight", ChangeTaskRequest::kNoticeInactivity, At(17, 25), At(-10, 0),
         "Inactivity for at least 15 minutes was detected\n(last activity time: 17 : 25).", false},
        {"UnknownKind", 3, At(17, 25), At(8, 0), nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_boxes.Clear();
        ChangeTaskRequest request = Request(row.kind);
        request.gapStart = row.gapStart;
        request.runDay = row.runDay;
        EXPECT_EQ(Open(request), row.opens);
        if (row.text == nullptr) {
            EXPECT_TRUE(m_boxes.ShownBoxes().empty());
        } else {
            ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
            // Tests how the text begins, since the notice goes on with instructions on the two
            // lists.
            EXPECT_EQ(m_boxes.ShownBoxes()[0].text.rfind(row.text, 0), 0u) << m_boxes.ShownBoxes()[0].text;
            EXPECT_EQ(m_boxes.ShownBoxes()[0].buttons, MessageButtons::Ok);
        }
        // Ended behind the notice, the dialog has not touched the log.
        EXPECT_EQ(m_rules->Result().log.back().GetStart(), row.opens ? At(18, 5) : At(17, 40));
        EXPECT_FALSE(m_rules->Result().accepted);
    }
}

TEST_F(ChangeTaskRulesTest, ReadOnlyFieldsAndSecondCommentsByTheLogsShape) {
    struct Row {
        const char* name;
        WorkLog log;
        const char* preceding;
        const char* endOfWork;
        const char* comments2;
        TimeValue lastStartAfter;
    };
    // The preceding entry is found by position, as the one before the last, whatever the last one
    // is. In the third row that is Coding, so its 09 : 00 and its comments are used although
    // Review is the chosen task. An ordinary last entry keeps its 14:00. Without a preceding entry
    // or without comments in it, the catalogue's Read is used.
    const Row rows[] = {
        {"ClosedLog", TodayLog(), "14 : 00", "18 : 05", "pr 12", At(18, 5)},
        {"PrecedingWithoutComments",
         {Entry("Coding", At(9, 0)), EndOfWork(At(17, 40))},
         "09 : 00",
         "18 : 05",
         "Read",
         At(18, 5)},
        {"LastEntryNotEndOfWork",
         {Entry("Coding", At(9, 0), "fix"), Entry("Review", At(14, 0))},
         "09 : 00",
         "14 : 00",
         "fix",
         At(14, 0)},
        {"OnlyEndOfWork", {EndOfWork(At(17, 40))}, "(none)", "18 : 05", "Read", At(18, 5)},
        {"EmptyLog", {}, "(none)", "(none)", "Read", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChangeTaskRequest request = Request(ChangeTaskRequest::kNoNotice);
        request.log = row.log;
        ASSERT_TRUE(Open(request));
        EXPECT_EQ(m_rules->PrecedingStartText(), row.preceding);
        EXPECT_EQ(m_rules->EndOfWorkText(), row.endOfWork);
        EXPECT_EQ(m_rules->Comments(ChangeTaskRules::kTask2), row.comments2);
        const WorkLog& log = m_rules->Result().log;
        ASSERT_EQ(log.size(), row.log.size());
        // An empty log stays empty on opening and has no last entry to compare; the 0 in its row
        // is not used.
        if (!log.empty()) {
            EXPECT_EQ(log.back().GetStart(), row.lastStartAfter);
        }
    }
}

TEST_F(ChangeTaskRulesTest, OkTestsTheTimes) {
    struct Row {
        const char* name;
        WorkLog log;
        TimeValue t1;
        TimeValue t2;
        int focus; // 0: accepted
        const char* message;
    };
    // Equal times pass at each bound: preceding start, second time and end of work. Comparison is
    // by whole minutes, so 18:05:59 counts as 18:05 and passes, while 13:59:59 counts as 13:59 and
    // is refused against 14:00. The end of work is 18:05 because opening moved it there from
    // 17:40.
    const Row rows[] = {
        {"FirstBeforePreceding", TodayLog(), At(13, 59), At(17, 0), kIdcChangeTaskStart1,
         "Beginning time of first task can't be earlier than beginning time of preceding task (14 : 00)."},
        {"FirstEqualsPreceding", TodayLog(), At(14, 0), At(17, 0), 0, nullptr},
        {"FirstAfterSecond", TodayLog(), At(16, 0), At(15, 59), kIdcChangeTaskStart1,
         "Beginning time of first task can't be later than beginning time of second task (15 : 59)."},
        {"FirstEqualsSecond", TodayLog(), At(16, 0), At(16, 0), 0, nullptr},
        {"SecondAfterEndOfWork", TodayLog(), At(16, 0), At(18, 6), kIdcChangeTaskStart2,
         "Beginning time of second task can't be later than current time of ending of work (18 : 05)."},
        {"SecondEqualsEndOfWork", TodayLog(), At(16, 0), At(18, 5), 0, nullptr},
        {"SecondsPlayNoPart", TodayLog(), At(14, 0, 0), At(18, 5, 59), 0, nullptr},
        {"SecondsPlayNoPartEarly", TodayLog(), At(13, 59, 59), At(18, 5), kIdcChangeTaskStart1,
         "Beginning time of first task can't be earlier than beginning time of preceding task (14 : 00)."},
        {"OnlyEndOfWorkIsTestedAgainstIt",
         {EndOfWork(At(17, 40))},
         At(8, 0),
         At(18, 6),
         kIdcChangeTaskStart2,
         "Beginning time of second task can't be later than current time of ending of work (18 : 05)."},
        // Without an entry before the last one the order of the two times
        // still counts: the log would go back in time.
        {"FirstAfterSecondWithoutPreceding",
         {EndOfWork(At(17, 40))},
         At(16, 0),
         At(15, 0),
         kIdcChangeTaskStart1,
         "Beginning time of first task can't be later than beginning time of second task (15 : 00)."},
        {"EmptyLogHasNoBound", {}, At(8, 0), At(23, 0), 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_boxes.Clear();
        m_focus.clear();
        ChangeTaskRequest request = Request(ChangeTaskRequest::kNoNotice);
        request.log = row.log;
        ASSERT_TRUE(Open(request));
        // Taken after opening, which has already moved the closing entry. A refused OK must leave
        // the log in this state, not in that of the request.
        const WorkLog opened = m_rules->Result().log;
        SetTimes(row.t1, row.t2);
        const bool accepted = Ok();
        EXPECT_EQ(accepted, row.focus == 0);
        EXPECT_EQ(m_rules->Result().accepted, accepted);
        if (accepted) {
            EXPECT_TRUE(m_boxes.ShownBoxes().empty());
            EXPECT_TRUE(m_focus.empty());
            const WorkLog& log = m_rules->Result().log;
            // Even a log that was empty now has two entries. The last two are the chosen tasks
            // with their starts cut to the minute; no closing entry follows them.
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[log.size() - 2].GetStart(), CutToMinute(row.t1));
            EXPECT_EQ(log.back().GetStart(), CutToMinute(row.t2));
            continue;
        }
        // The field that gets the focus is the one the message speaks of. When the two times are
        // in the wrong order, that is the first one.
        EXPECT_EQ(m_focus, std::vector<int>{row.focus});
        EXPECT_EQ(m_boxesAtFocus, 0u) << "the focus moves before the box opens";
        ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(m_boxes.ShownBoxes()[0].text, row.message);
        EXPECT_EQ(m_rules->Result().log, opened);
    }
}

TEST_F(ChangeTaskRulesTest, OkAppendsTheTwoTasksInPlaceOfTheEndOfWork) {
    ASSERT_TRUE(Open(Request(ChangeTaskRequest::kNoNotice)));
    SetTimes(At(17, 25, 40), At(18, 0));
    m_rules->SetComments(ChangeTaskRules::kTask1, "walk");
    ASSERT_TRUE(Ok());
    WorkLog expected = TodayLog();
    expected.pop_back();
    // The new entry is a copy of the catalogue's task with its start and comments replaced. The
    // time 17:25:40 is stored as 17:25.
    Task gap = Catalogue()[kFreeTime];
    gap.SetStart(At(17, 25));
    gap.m_comments = "walk";
    expected.push_back(gap);
    // The second task equals a Review entry with the comments shown in the dialog, pr 12, which
    // win over the catalogue's default.
    expected.push_back(Entry("Review", At(18, 0), "pr 12"));
    EXPECT_EQ(m_rules->Result().log, expected);
}

TEST_F(ChangeTaskRulesTest, OkAfterALogWithoutEndOfWorkRemovesNothing) {
    ChangeTaskRequest request = Request(ChangeTaskRequest::kNoNotice);
    // The last entry is ordinary work, so removing the last one unseen would lose Review. Two
    // entries and two tasks give four.
    request.log = {Entry("Coding", At(9, 0)), Entry("Review", At(14, 0))};
    ASSERT_TRUE(Open(request));
    SetTimes(At(14, 0), At(14, 0));
    ASSERT_TRUE(Ok());
    EXPECT_EQ(Titles(m_rules->Result().log),
              (std::vector<std::string>{"Coding", "Review", "Free time (not working)", "Review"}));
}

TEST_F(ChangeTaskRulesTest, BothListsMayNameOneTask) {
    ASSERT_TRUE(Open(Request(ChangeTaskRequest::kNoNotice)));
    m_rules->SetComments(ChangeTaskRules::kTask1, "typed before");
    // Choosing a task by hand brings the catalogue's comments, so the field shows Read and not the
    // pr 12 of the log. The second list keeps its own comments although both now name Review.
    m_rules->OnTaskSelected(ChangeTaskRules::kTask1, kReview);
    EXPECT_EQ(m_rules->Comments(ChangeTaskRules::kTask1), "Read") << "a new choice replaces typed comments";
    SetTimes(At(17, 0), At(18, 0));
    ASSERT_TRUE(Ok());
    const WorkLog& log = m_rules->Result().log;
    EXPECT_EQ(Titles(log), (std::vector<std::string>{"Coding", "Review", "Review", "Review"}));
    EXPECT_EQ(log[2].m_comments, "Read");
    EXPECT_EQ(log[3].m_comments, "pr 12");
}

TEST_F(ChangeTaskRulesTest, NoSelectionAcceptsAndLeavesTheLogAlone) {
    ChangeTaskRequest request = Request(ChangeTaskRequest::kNoNotice);
    // The index -1 stands for no choice. The comments are then empty, since there is no task to
    // take them from.
    request.task2Index = -1;
    ASSERT_TRUE(Open(request));
    EXPECT_EQ(SelectedText(ChangeTaskRules::kTask2), "<none>");
    EXPECT_EQ(m_rules->Comments(ChangeTaskRules::kTask2), "");
    const WorkLog opened = m_rules->Result().log;
    SetTimes(At(17, 0), At(18, 0));
    // OK succeeds and is reported as accepted, but neither task is written: one missing choice
    // stops both, and the closing entry stays in the log.
    EXPECT_TRUE(Ok());
    EXPECT_TRUE(m_rules->Result().accepted);
    EXPECT_EQ(m_rules->Result().log, opened);
}

// "Tasks..." edits a copy; the choices follow their titles into the edited
// catalogue, and the change stays when the dialog is then cancelled.
TEST_F(ChangeTaskRulesTest, TasksButtonKeepsTheChoicesByTitle) {
    ASSERT_TRUE(Open(Request(ChangeTaskRequest::kNoNotice)));
    m_rules->OnTaskSelected(ChangeTaskRules::kTask1, kCoding);
    m_rules->SetComments(ChangeTaskRules::kTask1, "typed");
    // Scripted before the editor runs, because the name is asked for inside OnAdd while the script
    // is being played.
    m_editor.nameDialog.Script("Quarterly plan");
    m_editor.Queue([](TaskListRules& editor, FakeMessageBoxes& boxes) {
        // Coding goes, a task comes: Review moves up one place.
        editor.OnSelectionChanged(kCoding);
        // The answer has to wait in the boxes before OnRemove asks for it.
        boxes.Script(MessageAnswer::Yes);
        editor.OnRemove();
        editor.OnAdd();
        return true;
    });
    m_rules->OnTasks();

    ASSERT_EQ(m_editor.requests.size(), 1u);
    const TaskListRequest& asked = m_editor.requests[0];
    EXPECT_EQ(asked.catalogue, Catalogue());
    // The editor opens on the task of the second list, not on Coding, which is chosen in the
    // first.
    EXPECT_EQ(asked.currentIndex, kReview);
    EXPECT_TRUE(asked.hideSelectAsCurrent);
    EXPECT_EQ(asked.rect, (StoredRect{1, 2, 3, 4}));

    EXPECT_EQ(SelectedText(ChangeTaskRules::kTask1), "<none>") << "its task was removed";
    // Review was at 7 and stands at 6 once Coding is gone. Keeping the old number would have
    // selected the new task, which now has place 7.
    EXPECT_EQ(m_rules->Items(ChangeTaskRules::kTask2).selected, kReview - 1);
    EXPECT_EQ(SelectedText(ChangeTaskRules::kTask2), "==> Review");
    EXPECT_EQ(m_rules->Items(ChangeTaskRules::kTask1).texts.back(), "Quarterly plan");
    // Losing the choice does not clear what the user typed.
    EXPECT_EQ(m_rules->Comments(ChangeTaskRules::kTask1), "typed");

    const ChangeTaskResult cancelled = m_rules->Result();
    EXPECT_FALSE(cancelled.accepted);
    // A cancel of this dialog does not take back an OK in the editor: the changed catalogue and
    // the editor's last window place are both handed over.
    EXPECT_TRUE(cancelled.catalogueChanged);
    EXPECT_EQ(FindTaskByTitle(cancelled.catalogue, "Coding"), nullptr);
    EXPECT_NE(FindTaskByTitle(cancelled.catalogue, "Quarterly plan"), nullptr);
    EXPECT_EQ(cancelled.editorRect, m_editor.windowRect);

    // A list without a choice: OK closes the dialog and writes nothing.
    const WorkLog opened = cancelled.log;
    SetTimes(At(17, 0), At(18, 0));
    EXPECT_TRUE(Ok());
    EXPECT_EQ(m_rules->Result().log, opened);
}

TEST_F(ChangeTaskRulesTest, TasksButtonCancelledChangesNothing) {
    ASSERT_TRUE(Open(Request(ChangeTaskRequest::kNoNotice)));
    m_editor.Queue([](TaskListRules& editor, FakeMessageBoxes& boxes) {
        boxes.Script(MessageAnswer::Yes);
        editor.OnSelectionChanged(kCoding);
        editor.OnRemove();
        // Stands for Cancel. The removal did run on the editor's rules, so this shows that the
        // dialog had given it a copy and takes nothing back: catalogue, flag, window place and
        // choice are as before.
        return false;
    });
    m_rules->OnTasks();
    EXPECT_EQ(m_rules->Result().catalogue, Catalogue());
    EXPECT_FALSE(m_rules->Result().catalogueChanged);
    EXPECT_EQ(m_rules->Result().editorRect, (StoredRect{1, 2, 3, 4}));
    EXPECT_EQ(SelectedText(ChangeTaskRules::kTask1), "==> * Free time (not working)");
}

// The pickers change hour and minute; the day they were given stays, also
// across a change to daylight saving time.
TEST_F(ChangeTaskRulesTest, PickersKeepTheirDate) {
    ASSERT_TRUE(Open(Request(ChangeTaskRequest::kNoNotice)));
    m_rules->SetStart(ChangeTaskRules::kTask1, LocalTime(2010, 3, 11, 23, 50, 10));
    // Hour and minute are replaced; the date, which is the day before, and the 10 seconds stay.
    m_rules->SetStartTime(ChangeTaskRules::kTask1, 8, 30);
    EXPECT_EQ(m_rules->Start(ChangeTaskRules::kTask1), LocalTime(2010, 3, 11, 8, 30, 10));
    m_rules->SetStart(ChangeTaskRules::kTask2, LocalTime(2010, 3, 28, 1, 50));
    // The day is one on which summer time begins and local clocks jump from 02:00 to 03:00. The
    // new start must be built from date and clock time: adding the 85 minutes between 01:50 and
    // 03:15 on the clock face would give 04:15.
    m_rules->SetStartTime(ChangeTaskRules::kTask2, 3, 15);
    EXPECT_EQ(m_rules->Start(ChangeTaskRules::kTask2), LocalTime(2010, 3, 28, 3, 15));
    // Only 25 minutes really pass between the two times: ten up to the jump and fifteen after it.
    EXPECT_EQ(m_rules->Start(ChangeTaskRules::kTask2) - LocalTime(2010, 3, 28, 1, 50), 25 * 60);
}
