// What other programs of the session ask of the run: a switch is the tray
// item's switch, a refusal changes nothing, and the status a panel shows is
// told when it changes and only then.
#include "presenter/RemoteControl.h"
#include "MainPresenterFixture.h"

#include <gtest/gtest.h>

namespace {

// A second start of the morning: two tasks of the user's besides the
// predefined ones, Coding running since 8:00.
class RemoteControlTest : public MainPresenterTest {
public:
    // Public because the lambdas of the switch cases call it from outside the class.
    void HoldCtrl() { m_view.ctrl = true; }

protected:
    // Morning() is 9:00, so Coding starts at 8:00 and the stored day closes at 8:50, as a save ten
    // minutes earlier would have left it. The task records and the current task's name go into the
    // store before StartLater, so that the run finds them when it starts.
    void StartWithCoding() {
        SaveTaskRecord(Entry("Coding", Morning()), 0);
        SaveTaskRecord(Entry("Reviews", Morning(), kTaskOverhead), 1);
        WriteStoreText("CurTask", "Name", "Coding", false);
        StartLater(
            {Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
        ASSERT_NE(m_state->CurrentTask(), nullptr);
        // The listener is set after the start, so heard holds what the test itself brings about,
        // and a check that it is empty means that nothing changed since.
        m_state->Remote().SetListener([this](const ProgramStatus& status) { heard.push_back(status); });
    }
    RemoteControl& Remote() { return m_state->Remote(); }
    // Read back from the store, not from the run's memory, so it shows what was really saved.
    std::vector<std::string> StoredTitles() const { return Titles(StoredToday()); }

    // The statuses told to the listener, oldest first.
    std::vector<ProgramStatus> heard;
};

// Each way to choose Dinner leaves the store, the tray and the status alike.
struct SwitchCase {
    const char* name;
    // Gets the fixture as well as the presenter, since one of the ways has to hold Ctrl first.
    std::function<void(RemoteControlTest&, MainPresenter&)> choose;
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second base.
class RemoteSwitchTest : public RemoteControlTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RemoteSwitchTest, WritesWhatTheTrayItemWrites) {
    StartWithCoding();
    // Cleared before the case runs, so that Ctrl is down just where the case itself presses it.
    m_view.ctrl = false;
    GetParam().choose(*this, *m_state);

    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(StoredTitles(), (std::vector<std::string>{"Coding", "Dinner", "Ending of work"}));
    // Coding keeps its start at 8:00. Dinner starts at 9:00, and the closing entry moves from 8:50
    // to the same minute, as Dinner has not lasted any time yet.
    EXPECT_EQ(Starts(StoredToday()), (std::vector<TimeValue>{Morning() - 3600, Morning(), Morning()}));
    EXPECT_EQ(ReadStoreText("CurTask", "Name", ""), "Dinner");
    // The check mark goes by position in the task list, where Dinner is number 1, the same number
    // that the tray case passes to OnTrayTask.
    EXPECT_EQ(m_view.trayChecked, std::set<int>{1});
    EXPECT_FALSE(m_view.visible);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().task, "Dinner");
    EXPECT_EQ(heard.back().kind, "non-work");
    EXPECT_EQ(heard.back().started, Morning());
    // Coding's hour from 8:00 to 9:00 counts once it is no longer the running entry.
    EXPECT_EQ(heard.back().today.work, 3600);
}

INSTANTIATE_TEST_SUITE_P(
    Remote, RemoteSwitchTest,
    ::testing::Values(SwitchCase{"TrayItem",
                                 [](RemoteControlTest&, MainPresenter& state) { state.OnTrayTask(1); }},
                      SwitchCase{"ExactTitle",
                                 [](RemoteControlTest&, MainPresenter& state) {
                                     EXPECT_FALSE(state.Remote().Switch("Dinner").Refused());
                                 }},
                      SwitchCase{"TitleInAnotherLetterCase",
                                 [](RemoteControlTest&, MainPresenter& state) {
                                     // The title is matched without regard to case, but the store
                                     // and the status must carry the spelling of the task list,
                                     // "Dinner", not the one asked for.
                                     EXPECT_FALSE(state.Remote().Switch("dINNER").Refused());
                                 }},
                      // A hotkey's Ctrl is no Ctrl held on our menu: the window stays in the tray.
                      SwitchCase{"CtrlHeldMeanwhile",
                                 [](RemoteControlTest& test, MainPresenter& state) {
                                     test.HoldCtrl();
                                     EXPECT_FALSE(state.Remote().Switch("Dinner").Refused());
                                 }}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// Asking for the task that already runs is granted, not refused, but it must neither split the
// entry in two nor tell the listener anything.
TEST_F(RemoteControlTest, SwitchToTheRunningTaskChangesNothing) {
    StartWithCoding();
    EXPECT_FALSE(Remote().Switch("Coding").Refused());
    EXPECT_EQ(StoredTitles(), (std::vector<std::string>{"Coding", "Ending of work"}));
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(RemoteControlTest, RefusedSwitchesChangeNothing) {
    StartWithCoding();
    // Far longer than the 80 characters that the refusal quotes before its ellipsis, so the answer
    // stays short however long the title asked for.
    const std::string huge(100000, 'x');
    const struct {
        const char* name;
        std::string title;
        RemoteRefusal refusal;
        std::string text;
    } cases[] = {
        {"not in the task list", "Lunch", RemoteRefusal::UnknownTask,
         "There is no task titled \"Lunch\" in the task list."},
        {"control characters shown, not obeyed", "Din\nner\x1b[2J", RemoteRefusal::UnknownTask,
         "There is no task titled \"Din\\nner\\u001B[2J\" in the task list."},
        {"a huge title is cut in the text", huge, RemoteRefusal::UnknownTask,
         "There is no task titled \"" + std::string(80, 'x') + "\u2026\" in the task list."},
        {"an option's look is only a title", "--help", RemoteRefusal::UnknownTask,
         "There is no task titled \"--help\" in the task list."},
        {"empty", "", RemoteRefusal::InvalidArgument, "Task name can't be empty"},
    };
    // The cases run one after another on the same run, so the checks after the loop hold for all
    // of them together.
    for (const auto& c : cases) {
        const RemoteAnswer answer = Remote().Switch(c.title);
        EXPECT_EQ(answer.refusal, c.refusal) << c.name;
        EXPECT_EQ(answer.text, c.text) << c.name;
    }
    EXPECT_EQ(StoredTitles(), (std::vector<std::string>{"Coding", "Ending of work"}));
    // The log in memory is compared with the store as well, since a half-done switch could change
    // one and not the other.
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog), StoredTitles());
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(RemoteControlTest, QuestionOpenRefusesSwitchAndReport) {
    StartWithCoding();
    RemoteAnswer duringBox;
    RemoteAnswer reportDuringBox;
    // The hook runs while the box is open, so both requests arrive inside OnCopy, before it has
    // returned. This is how a request from outside can reach the presenter in the middle of a
    // question.
    m_boxes.whileOpen = [&](const std::string&) {
        duringBox = Remote().Switch("Dinner");
        reportDuringBox = Remote().CheckReport();
    };
    m_state->OnCopy(); // the box that tells the day was copied
    EXPECT_EQ(duringBox.refusal, RemoteRefusal::Busy);
    EXPECT_EQ(duringBox.text, "Dayledger is waiting for an answer in one of its windows.");
    EXPECT_EQ(reportDuringBox.refusal, RemoteRefusal::Busy);
    // Checked before the switch below, which is granted and does change the store.
    EXPECT_EQ(StoredTitles(), (std::vector<std::string>{"Coding", "Ending of work"}));
    // Answered: both are welcome again.
    EXPECT_FALSE(Remote().CheckReport().Refused());
    EXPECT_FALSE(Remote().Switch("Dinner").Refused());
}

TEST_F(RemoteControlTest, NothingIsDoneBeforeTheStoreIsReadOrAfterTheEnd) {
    // Built but never started, so it has no tasks to look a title up in. Switch and CheckReport
    // refuse, while Status has no way to refuse and answers with a default status instead.
    MainPresenter unstarted(m_view, m_boxes, m_dialogs);
    EXPECT_EQ(unstarted.Remote().Switch("Dinner").refusal, RemoteRefusal::NotReady);
    EXPECT_EQ(unstarted.Remote().CheckReport().refusal, RemoteRefusal::NotReady);
    EXPECT_EQ(unstarted.Remote().Status(), ProgramStatus{});

    StartWithCoding();
    m_state->OnExit();
    ASSERT_TRUE(m_view.ended);
    // The object outlives the end of the run, so a late request still gets an answer, but it must
    // not write another entry.
    EXPECT_EQ(Remote().Switch("Dinner").refusal, RemoteRefusal::NotReady);
}

TEST_F(RemoteControlTest, TaskListIsTheTrayMenusWithKindsAndTheCheck) {
    StartWithCoding();
    const std::vector<RemoteTask> tasks = Remote().Tasks();
    ASSERT_EQ(tasks.size(), m_state->GetRunState().catalogue.size());
    // Stops the test before the fixed positions below could reach past the end of the list.
    ASSERT_GE(tasks.size(), 8u);
    EXPECT_EQ(tasks[0].title, "Overtime");
    EXPECT_EQ(tasks[1].title, "Dinner");
    EXPECT_EQ(tasks[1].kind, "non-work");
    EXPECT_TRUE(tasks[1].predefined);
    // The user's own tasks follow the predefined ones in the order of their records, so Coding is
    // last but one and Reviews is last.
    const RemoteTask& coding = tasks[tasks.size() - 2];
    const RemoteTask& reviews = tasks.back();
    EXPECT_EQ(coding.title, "Coding");
    EXPECT_EQ(coding.kind, "work");
    EXPECT_FALSE(coding.predefined);
    EXPECT_EQ(reviews.kind, "overhead");
    for (const RemoteTask& task : tasks) {
        // Checked for each task both ways: Coding must be marked as current and no other task may
        // be.
        EXPECT_EQ(task.current, task.title == "Coding") << task.title;
    }
}

// The figures are of the entries before the running one: a panel adds the
// time since the start itself, and nothing needs telling while time passes.
TEST_F(RemoteControlTest, StatusHoldsStillWhileTimePassesAndFollowsTheLog) {
    StartWithCoding();
    ProgramStatus status = Remote().Status();
    EXPECT_EQ(status.task, "Coding");
    EXPECT_EQ(status.kind, "work");
    EXPECT_EQ(status.started, Morning() - 3600);
    // Coding has been running for an hour, yet the figure is 0, because the running entry is left
    // out until another task follows it.
    EXPECT_EQ(status.today.work, 0);
    EXPECT_FALSE(status.away);

    m_state->OnShowMainWindow(); // the shown window refreshes its totals each minute
    Tick(5 * 60);
    EXPECT_TRUE(heard.empty());

    ASSERT_FALSE(Remote().Switch("Reviews").Refused());
    ASSERT_FALSE(Remote().Switch("Dinner").Refused());
    // One status for each switch, with no extra one for steps in between.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, "overhead");
    // Coding ran from 8:00 to 9:05, which is 3600 + 300 = 3900 seconds.
    EXPECT_EQ(heard[0].today.work, 3600 + 5 * 60);
    EXPECT_EQ(heard[1].task, "Dinner");
    EXPECT_EQ(heard[1].today.overhead, 0); // Reviews ran for less than a minute
    EXPECT_EQ(heard[1].started, Morning() + 5 * 60);

    // Removing the entry before the running one is a change of the figures.
    m_view.selected = {0};
    // The answer has to be waiting before OnRemove, which asks for it while it runs.
    m_boxes.Script(MessageAnswer::Yes);
    m_state->OnRemove();
    ASSERT_EQ(heard.size(), 3u);
    // Row 0 was Coding's entry, so its 3900 seconds leave the total.
    EXPECT_EQ(heard[2].today.work, 0);
    // What the listener was told last and what Status answers when asked must be the same.
    EXPECT_EQ(heard[2], Remote().Status());
}

TEST_F(RemoteControlTest, AbsenceIsToldWhenFoundAndWhenAccountedFor) {
    StartWithCoding();
    // One second short of the threshold: not yet an absence, so nothing is told.
    Tick(1, TickMonitors::kIdleThresholdMs - 1000);
    EXPECT_TRUE(heard.empty());
    // Found: the window comes up with the change-task dialog at once.
    ChangeTaskResult cancelled;
    // A cancelled dialog hands back the log it was given. The result is scripted before the tick,
    // because the dialog opens within that tick.
    cancelled.log = m_state->GetRunState().todayLog;
    m_dialogs.changeTask.Script(cancelled);
    bool awayDuringDialog = false;
    RemoteAnswer switchDuringDialog;
    // Runs while the dialog is open, the one moment when the absence is found but not yet
    // accounted for.
    m_dialogs.whileChangeTaskOpen = [&] {
        awayDuringDialog = Remote().Status().away;
        switchDuringDialog = Remote().Switch("Dinner");
    };
    Tick(1, TickMonitors::kIdleThresholdMs);
    EXPECT_TRUE(awayDuringDialog);
    EXPECT_EQ(switchDuringDialog.refusal, RemoteRefusal::Busy);
    // Both statuses come from the single tick above: away when the absence is found, and back
    // again once the dialog closes. Cancelling leaves Coding as the running task.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].away);
    EXPECT_FALSE(heard[1].away);
    EXPECT_EQ(heard[1].task, "Coding");
}

// Another program reads a period: the days before from the store, today as
// the run holds it this minute (the store has it as of the last save).
TEST_F(RemoteControlTest, EntriesOfAPeriodWithTodayUpToThisMinute) {
    // Yesterday holds Reading from 8:00 to 9:00, 3600 seconds in all.
    StoreDay({Entry("Reading", Morning() - 86400 - 3600),
              Entry("Ending of work", Morning() - 86400, kTaskNonWork)});
    StartWithCoding();
    // The clock moves without a tick, so the 9:07 expected below has to come from the time of the
    // request.
    m_clock.Advance(7 * 60);

    std::string json;
    ASSERT_FALSE(Remote().Entries("2010-03-11", "today", json).Refused());
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(json.rfind("{\"from\":\"2010-03-11\",\"to\":\"2010-03-12\",\"entries\":[", 0), 0u) << json;
    EXPECT_NE(json.find("\"title\":\"Reading\""), std::string::npos) << json;
    // From 8:00 to 9:07 is 67 minutes, or 4020 seconds.
    EXPECT_NE(json.find("\"start\":\"2010-03-12T08:00:00+01:00\",\"end\":\"2010-03-12T09:07:00+01:00\","
                        "\"seconds\":4020,\"title\":\"Coding\""),
              std::string::npos)
        << json;
    // Reading's 3600 seconds and Coding's 4020 make 7620. The closing entries add nothing to the
    // work.
    EXPECT_NE(json.find("\"totals\":{\"work\":7620,"), std::string::npos) << json;

    const struct {
        const char* first;
        const char* last;
        std::string text;
    } refused[] = {
        {"2010-02-30", "today", "not a date: 2010-02-30 (YYYY-MM-DD, today or yesterday)"},
        {"today", "12.03.2010\n", "not a date: 12.03.2010\\n (YYYY-MM-DD, today or yesterday)"},
        {"today", "yesterday", "the period ends before it begins: 2010-03-12 to 2010-03-11"},
        {"2000-01-01", "today", "the period is longer than 3660 days"},
    };
    // The rows fail in turn on a day that February does not have, a date in another form, a period
    // that runs backwards, and one of more than ten years. The line break in the second row comes
    // back as a visible \n in the text, as it does in a refused title.
    for (const auto& r : refused) {
        const RemoteAnswer answer = Remote().Entries(r.first, r.last, json);
        EXPECT_EQ(answer.refusal, RemoteRefusal::InvalidArgument) << r.first << " " << r.last;
        EXPECT_EQ(answer.text, r.text) << r.first << " " << r.last;
    }
}

} // namespace
