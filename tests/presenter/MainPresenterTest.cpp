/*
 * Runs the main window's state through whole user flows over fakes and a real SQLite file, then
 * compares the log in memory, what the view was handed, the boxes shown and the stored values. A
 * test stores a day and the last run's time, starts the state, scripts each answer before the call
 * that asks for it, and moves the fake clock a second per tick, with queued window messages run
 * after the tick. The store's connection, its injected faults and the DAYLEDGER_STORE variable
 * belong to the whole process, so tests that loop over rows reset them between rounds.
 */
#include "presenter/MainPresenter.h"
#include "MainPresenterFixture.h"
#include "model/Totals.h"
#include "presenter/AutostartCommand.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreBackup.h"
#include "store/StoreConnection.h"
#include "store/StoreTestHooks.h"
#include "support/FakeDialogs.h"
#include "support/FakeMainView.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/SyncCountingVfs.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// No CurTime is stored, so this start counts as the first of the day and puts the question.
TEST_F(MainPresenterTest, FirstLaunchYesSwitchesToOvertimeAndHides) {
    m_boxes.Script(MessageAnswer::Yes);
    Start();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(LastBox().rfind("The Dayledger is launched first time today.", 0), 0u);
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Overtime", "Ending of work"}));
    EXPECT_EQ(Titles(StoredToday()), (std::vector<std::string>{"Overtime", "Ending of work"}));
    // Hiding is queued, not done within the start, so the window's state can be checked only after
    // RunQueued.
    EXPECT_EQ(m_view.queued, (std::vector<FakeMainView::Queued>{FakeMainView::Queued::Minimize}));
    EXPECT_TRUE(m_view.timerRunning);
    EXPECT_FALSE(m_state->IsModal());
    RunQueued();
    EXPECT_FALSE(m_view.visible);
    EXPECT_EQ(m_view.combo.texts.at(0), "==> * Overtime (beg. 09 : 00) ");
}

TEST_F(MainPresenterTest, FirstLaunchNoShowsTheWindowWithAnEmptyDay) {
    m_boxes.Script(MessageAnswer::No);
    // Answering No leaves a log with nothing but the end-of-work entry; its duration column stays
    // empty because no entry follows it.
    Start();
    EXPECT_TRUE(m_view.visible);
    EXPECT_TRUE(m_view.queued.empty());
    ASSERT_EQ(m_view.rows.size(), 1u);
    EXPECT_EQ(m_view.rows[0][0], "1");
    EXPECT_EQ(m_view.rows[0][1], "Ending of work");
    EXPECT_EQ(m_view.rows[0][3], "");
    // Nothing chosen for an hour: the no-task reminder, then again an hour later.
    Tick(61 * 60);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(LastBox(),
              "No task was selected during last 60 minutes.\n\nDon't forget to select some working task.");
    // The reminder leads the user to the task list, which the fake records as a focus count.
    EXPECT_GT(m_view.comboFocused, 0);
}

TEST_F(MainPresenterTest, SecondStartShowsTodayWithTheCurrentEntryMarked) {
    // StartLater stores a run five minutes earlier on the same day, which is why no first-launch
    // question appears.
    StartLater({Entry("Coding", Morning() - 3600), Entry("Dinner", Morning() - 1800, kTaskNonWork),
                Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_FALSE(m_view.visible); // "Minimize" defaults to on: straight to the tray
    ASSERT_EQ(m_view.rows.size(), 3u);
    EXPECT_EQ(m_view.rows[0][1], "Coding");
    // The marker goes to the last entry before the end of work, which is the one still running.
    EXPECT_EQ(m_view.rows[1][1], "==> Dinner");
    EXPECT_EQ(m_view.rows[2][1], "Ending of work");
    // The end-of-work entry moved to the present minute and the totals follow it.
    EXPECT_EQ(m_view.rows[2][2], "09 : 00");
    // "Dinner" runs from 08:30 to the end of work, moved from the stored 08:50 to 09:00. "Coding"
    // has the half hour before it, which gives the two equal totals.
    EXPECT_EQ(m_view.rows[1][3], "00 : 30");
    EXPECT_EQ(m_view.totals, "Work: 00 hr 30 min,  Non-work: 00 hr 30 min,  Overtime: 00 hr 00 min");
    EXPECT_EQ(m_view.daySelector[0], "Today, 12.03.2010 (Friday)");
    EXPECT_EQ(m_view.daySelector[1], "Yesterday, 11.03.2010 (Thursday)");
    EXPECT_EQ(m_view.controls, (ControlStates{
                                   .taskCombo = true,
                                   .select = true,
                               }));
}

TEST_F(MainPresenterTest, TotalsRefreshUpdatesTheLastTwoRowsEachMinute) {
    m_boxes.Script(MessageAnswer::Yes);
    Start();
    RunQueued();
    m_state->OnShowMainWindow(); // a hidden window is not kept up to date
    // From 09:00:00 these ticks reach 09:00:59, still the same minute; the next one crosses to
    // 09:01 and refreshes the rows.
    Tick(59);
    EXPECT_EQ(m_view.rows[1][2], "09 : 00");
    Tick(1);
    EXPECT_EQ(m_view.rows[1][2], "09 : 01");
    EXPECT_EQ(m_view.rows[0][3], "00 : 01");
    EXPECT_EQ(m_view.totals, "Work: 00 hr 00 min,  Non-work: 00 hr 00 min,  Overtime: 00 hr 01 min");
}

TEST_F(MainPresenterTest, SelectingTheRunningTaskAsksBeforeAddingItAgain) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    // -1 means not found. The running entry therefore has no counterpart in the catalogue, and
    // selecting a catalogue task cannot be taken for selecting the running one.
    ASSERT_EQ(CatalogueIndex("Coding"), -1) << "Coding is no catalogue task";

    // The catalogue's first task is "Overtime": switching to it needs no question.
    m_state->OnSelectButton(0);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Coding", "Overtime", "Ending of work"}));

    // With "Overtime" running, choosing it again puts a question; No must leave the three entries
    // as they are.
    m_boxes.Script(MessageAnswer::No);
    m_state->OnSelectButton(0);
    EXPECT_EQ(LastBox(),
              "This task is already selected as current one.\nDo you want to add it to the list of "
              "work tasks again?");
    EXPECT_EQ(m_state->GetRunState().todayLog.size(), 3u);

    m_boxes.Script(MessageAnswer::Yes);
    m_state->OnSelectButton(0);
    // After Yes the same title stands twice in a row: the second is an entry of its own, put in
    // before the end of work and written at once.
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Coding", "Overtime", "Overtime", "Ending of work"}));
    EXPECT_EQ(Titles(StoredToday()), Titles(m_state->GetRunState().todayLog));
    EXPECT_EQ(m_view.trayChecked, std::set<int>{0});
    EXPECT_FALSE(m_state->IsModal());
}

TEST_F(MainPresenterTest, TrayItemOfTheCurrentTaskDoesNothing) {
    m_boxes.Script(MessageAnswer::Yes); // first launch: Overtime becomes current
    Start();
    RunQueued();
    // The first-launch question is already among the boxes, so the count is compared with itself
    // instead of with zero.
    const size_t boxes = m_boxes.ShownBoxes().size();
    // Unlike the select button, the tray item of the running task neither asks nor adds an entry.
    m_state->OnTrayTask(0);
    EXPECT_EQ(m_state->GetRunState().todayLog.size(), 2u);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), boxes);
}

TEST_F(MainPresenterTest, TrayItemWhileYesterdayIsShownSwitchesOnToday) {
    // Yesterday needs entries of its own, or the switch of the shown day could not be seen in the
    // rows.
    StoreDay({Entry("Reading", Morning() - 86400 - 3600),
              Entry("Ending of work", Morning() - 86400, kTaskNonWork)});
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_state->OnDaySelected(1);
    EXPECT_FALSE(m_state->ShowsToday());
    EXPECT_EQ(m_view.rows.size(), 2u);
    EXPECT_EQ(m_view.rows[0][1], "Reading"); // no marker on another day
    EXPECT_EQ(m_view.controls.taskCombo, false);

    m_view.ctrl = true;
    // The new entry has to go into today's log although yesterday's is on show, and the view
    // returns to today with it.
    m_state->OnTrayTask(1); // Dinner
    EXPECT_TRUE(m_state->ShowsToday());
    EXPECT_EQ(m_view.dayChoice, 0);
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Coding", "Dinner", "Ending of work"}));
    EXPECT_EQ(m_view.rows[1][1], "==> Dinner");
    EXPECT_TRUE(m_view.visible); // Ctrl held with a log that was not empty
}

// Every way back to today from another day: the totals line shows today's
// totals as soon as the list does, not at the next whole minute.
struct ReturnToTodayCase {
    const char* name;
    // Takes the base fixture because the derived one is declared only after this struct, whose
    // type it needs as its parameter. The functions below cast back down.
    std::function<void(MainPresenterTest&)> act;
};

// The fixture's members are protected and the cases are free lambdas, so these accessors open up
// what they need.
class ReturnToTodayTest : public MainPresenterTest, public ::testing::WithParamInterface<ReturnToTodayCase> {
public:
    MainPresenter& State() { return *m_state; }
    FakeMainView& View() { return m_view; }
    FakeDialogs& Dialogs() { return m_dialogs; }
};

TEST_P(ReturnToTodayTest, ShowsTodaysTotalsAtOnce) {
    // Yesterday gets eight hours of work against today's one, so the two totals lines cannot be
    // equal by chance.
    StoreDay({Entry("Reading", Morning() - 86400 - 8 * 3600),
              Entry("Ending of work", Morning() - 86400, kTaskNonWork)});
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    Tick(5);
    m_state->OnDaySelected(1);
    // The return to today is a real test only if yesterday's totals are on the line first.
    ASSERT_EQ(m_view.totals, GetDayTotalsText(m_state->ViewedLog()));
    const std::string yesterday = m_view.totals;
    ASSERT_NE(yesterday.find("08 hr 00 min"), std::string::npos) << yesterday;
    // With the five ticks before, the clock stands at 09:00:10. No minute has passed, so a refresh
    // by the clock cannot stand in for the one the return itself must make.
    Tick(5);

    GetParam().act(*this);
    ASSERT_TRUE(m_state->ShowsToday());
    EXPECT_EQ(m_view.totals, GetDayTotalsText(m_state->GetRunState().todayLog));
    EXPECT_NE(m_view.totals, yesterday);
    // The ticks within the same minute leave it as it is.
    Tick(1);
    EXPECT_EQ(m_view.totals, GetDayTotalsText(m_state->GetRunState().todayLog));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReturnToTodayTest,
    ::testing::Values(ReturnToTodayCase{"TrayTask",
                                        [](MainPresenterTest& t) {
                                            // The cast holds because the test passes itself, a
                                            // ReturnToTodayTest, to `act`.
                                            static_cast<ReturnToTodayTest&>(t).State().OnTrayTask(1);
                                        }},
                      ReturnToTodayCase{"SelectAsCurrent",
                                        [](MainPresenterTest& t) {
                                            auto& test = static_cast<ReturnToTodayTest&>(t);
                                            // Row 0 of yesterday, an ordinary entry; the
                                            // end-of-work row would be ignored and leave yesterday
                                            // on show.
                                            test.View().selected = {0};
                                            test.State().OnSelectAsCurrent();
                                        }},
                      ReturnToTodayCase{"TaskListSelectAsCurrent",
                                        [](MainPresenterTest& t) {
                                            auto& test = static_cast<ReturnToTodayTest&>(t);
                                            TaskListResult chosen;
                                            // An accepted result carries a catalogue of its own,
                                            // so the present one is handed back unchanged and
                                            // still holds "Dinner" for the title to be found.
                                            chosen.catalogue = test.State().GetRunState().catalogue;
                                            chosen.selectedTitle = "Dinner";
                                            chosen.selectAsCurrent = true;
                                            test.Dialogs().taskList.Script(chosen);
                                            test.State().OnTaskList();
                                        }}),
    [](const ::testing::TestParamInfo<ReturnToTodayCase>& info) { return std::string(info.param.name); });

// The boxes that come from outside the flows stand under the modal flag like
// every other: while one is open a reminder falling due waits and a tray
// click is ignored; the reminder comes on a later tick.
class RefusingAutostartFiles : public IAutostartFiles {
public:
    std::optional<std::string> Read(const std::string& /*path*/) const override { return std::nullopt; }
    // Reading reports no file and both changes are refused with EACCES, so switching autostart on
    // must end in the failure box.
    int WriteWhole(const std::string& /*path*/, const std::string& /*bytes*/) override { return EACCES; }
    int Remove(const std::string& /*path*/) override { return EACCES; }
};

struct OutsideBoxCase {
    const char* name;
    // The beginning of the box's text, by which the callback below knows the box under test from
    // others.
    const char* opening;
    std::function<void(MainPresenter&)> open;
};

class OutsideBoxTest : public MainPresenterTest, public ::testing::WithParamInterface<OutsideBoxCase> {};

TEST_P(OutsideBoxTest, HoldsBackRemindersAndTrayClicksWhileOpen) {
    // The day holds no task at all, so the reminder that falls due after an hour is the one for no
    // selected task.
    StartLater({Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    bool seen = false;
    bool busy = false;
    std::vector<FakeMainView::Queued> queuedWhileOpen;
    // The fake runs this while a box stands open, which is the only moment at which the modal
    // state of the box can be observed.
    m_boxes.whileOpen = [&](const std::string& text) {
        // The reminder shown at the end of the test comes through here as well. `seen` and the
        // text check keep it from moving the clock a second time.
        if (seen || text.rfind(GetParam().opening, 0) != 0) {
            return;
        }
        seen = true;
        busy = m_state->IsBusy();
        // An hour without a task passes while the box stands.
        m_clock.Advance(61 * 60 + 1);
        m_state->OnTick(0);
        // Kept as a copy, since the queue may be filled and emptied again once the box has closed.
        queuedWhileOpen = m_view.queued;
    };
    GetParam().open(*m_state);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(queuedWhileOpen.empty());
    EXPECT_FALSE(m_state->IsBusy());

    const size_t shown = m_boxes.ShownBoxes().size();
    // The reminder was held back, not lost: the first tick after the box closes brings it, and
    // exactly one.
    Tick(1);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), shown + 1);
    EXPECT_EQ(m_boxes.ShownBoxes().back().text.rfind("No task was selected", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, OutsideBoxTest,
    ::testing::Values(OutsideBoxCase{"AutostartFailure", "Dayledger could not change its start",
                                     [](MainPresenter& state) {
                                         RefusingAutostartFiles files;
                                         // The command shows its failure through the state's
                                         // ModalBoxes, and this is what puts the box under the
                                         // modal flag. `files` is declared before the command and
                                         // so outlives it.
                                         AutostartCommand command(AutostartEntry(files,
                                                                                 "/home/u/.config/autostart",
                                                                                 "/usr/bin/dayledger"),
                                                                  state.ModalBoxes());
                                         command.OnMenuItem(true);
                                     }},
                      OutsideBoxCase{"StoreSetAside", "The Dayledger store could not be read.",
                                     [](MainPresenter& state) {
                                         // The file is found damaged as it is opened again.
                                         const std::string path = StoreFilePath();
                                         // While the old connection is open no read would open the
                                         // file anew, so it is closed before the bytes are
                                         // replaced.
                                         CloseStore();
                                         // The temporary stream is destroyed at the end of the
                                         // statement, so the 8192 bytes are in the file before the
                                         // read below. They do not begin with SQLite's header, so
                                         // the file is no database.
                                         std::ofstream(path, std::ios::binary | std::ios::trunc)
                                             << std::string(8192, 'x');
                                         // The value is of no interest. The read opens the store,
                                         // which runs into the damage, and the next call tells
                                         // what was done about it.
                                         ReadStoreNumber("Options", "FlushReg", 0);
                                         state.TellStoreRecovery();
                                     }}),
    [](const ::testing::TestParamInfo<OutsideBoxCase>& info) { return std::string(info.param.name); });

TEST_F(MainPresenterTest, SelectAsCurrentFromYesterdayKeepsItsComments) {
    StoreDay({Entry("Review", Morning() - 86400 - 3600, kTaskWork, "pull request 7"),
              Entry("Ending of work", Morning() - 86400, kTaskNonWork)});
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_state->OnDaySelected(1);
    // Row 1 is yesterday's end of work; selecting it must leave yesterday on show and today's log
    // alone.
    m_view.selected = {1};
    m_state->OnSelectAsCurrent(); // the end-of-work entry: nothing
    EXPECT_FALSE(m_state->ShowsToday());
    m_view.selected = {0};
    m_state->OnSelectAsCurrent();
    EXPECT_TRUE(m_state->ShowsToday());
    const WorkLog& today = m_state->GetRunState().todayLog;
    ASSERT_EQ(today.size(), 3u);
    // Title and comments come from yesterday's entry, while the start is the present time, 09:00
    // today.
    EXPECT_EQ(today[1].m_title, "Review");
    EXPECT_EQ(today[1].m_comments, "pull request 7");
    EXPECT_EQ(today[1].GetStart(), Morning());
    EXPECT_EQ(m_state->CurrentTask(), nullptr); // "Review" is no catalogue task
}

TEST_F(MainPresenterTest, RemoveTakesExactlyTheSelectedRows) {
    WorkLog log;
    for (int i = 0; i < 5; ++i) {
        // Starts ten minutes apart, 08:00 to 08:40, with the end of work at 09:00 as row 5.
        log.push_back(Entry("Task " + std::to_string(i), Morning() - 3600 + i * 600));
    }
    log.push_back(Entry("Ending of work", Morning(), kTaskNonWork));
    StartLater(log);

    m_view.selected = {1, 5};
    m_state->OnWorkListSelectionChanged();
    EXPECT_FALSE(m_view.controls.remove) << "the end-of-work row is selected";
    // Called although the button is off: the state itself has to refuse a selection that includes
    // the end of work, without asking.
    m_state->OnRemove();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());

    m_view.selected = {1, 3};
    m_state->OnWorkListSelectionChanged();
    EXPECT_TRUE(m_view.controls.remove);
    EXPECT_FALSE(m_view.controls.edit);
    m_boxes.Script(MessageAnswer::Yes);
    m_state->OnRemove();
    // Rows 1 and 3 are meant by their position before the removal. Taking out row 1 moves "Task 4"
    // up to index 3, so a plain second removal by index would hit the wrong entry.
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Task 0", "Task 2", "Task 4", "Ending of work"}));
    EXPECT_EQ(m_view.rows.size(), 4u);
    // Not written here: the next periodic save or the exit does it.
    EXPECT_EQ(StoredToday().size(), 6u);
}

TEST_F(MainPresenterTest, EditIsOfferedForExactlyOneRow) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_view.selected = {0};
    // The fake merely holds the selection; the controls are worked out when the state is told that
    // it changed.
    m_state->OnWorkListSelectionChanged();
    EXPECT_TRUE(m_view.controls.edit);
    // Two rows chosen: no edit.
    m_view.selected = {0, 1};
    m_state->OnWorkListSelectionChanged();
    EXPECT_FALSE(m_view.controls.edit);
}

struct EditAnyDayRow {
    const char* name;
    bool allow;
    bool removed;
    // Whether the context menu offers a split on the earlier day; it follows the same permission
    // as the removal.
    bool splitOffered;
};

class AnotherDayTest : public MainPresenterTest, public ::testing::WithParamInterface<EditAnyDayRow> {};

TEST_P(AnotherDayTest, IsReadOnlyUnlessAllowed) {
    const EditAnyDayRow& row = GetParam();
    StoreDay({Entry("A", Morning() - 86400 - 7200), Entry("B", Morning() - 86400 - 3600),
              Entry("Ending of work", Morning() - 86400, kTaskNonWork)});
    if (row.allow) {
        // Must be in the store before the start, which reads the settings.
        WriteStoreNumber("Special", "AllowEditAnyDay", 1, false);
    }
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_state->OnDaySelected(1);
    m_view.selected = {0};
    EXPECT_EQ(m_state->OnContextMenu().split, row.splitOffered);
    EXPECT_EQ(m_view.controls.remove, row.allow);
    if (row.allow) {
        // Scripted for the allowed case alone: in the other one no question may be asked, and a
        // leftover answer would hide that.
        m_boxes.Script(MessageAnswer::Yes);
    }
    m_state->OnRemove();
    WorkLog stored;
    m_state->OnDaySelected(0); // leaving the day writes it back
    // Read from the store after leaving the day, so a removal made in memory alone would not pass.
    LoadDayLog(Morning() - 86400, stored);
    EXPECT_EQ(Titles(stored), row.removed ? (std::vector<std::string>{"B", "Ending of work"})
                                          : (std::vector<std::string>{"A", "B", "Ending of work"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, AnotherDayTest,
                         ::testing::Values(EditAnyDayRow{"NotAllowed", false, false, false},
                                           EditAnyDayRow{"AllowedByHand", true, true, true}),
                         [](const ::testing::TestParamInfo<EditAnyDayRow>& info) { return info.param.name; });

TEST_F(MainPresenterTest, SplitInsertsAZeroLengthCopyAndSavesTheDay) {
    StartLater({Entry("Coding", Morning() - 3600, kTaskWork, "bug 12"),
                Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_view.selected = {0};
    const ContextMenuItems menu = m_state->OnContextMenu();
    EXPECT_TRUE(menu.show);
    EXPECT_TRUE(menu.split);
    m_boxes.Script(MessageAnswer::Yes);
    m_state->OnSplit();
    EXPECT_EQ(LastBox().rfind("Selected task 'Coding'\nwill be split into two parts", 0), 0u);
    const WorkLog stored = StoredToday();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].m_title, "Coding");
    EXPECT_EQ(stored[1].m_comments, "bug 12");
    // The copy starts where the end of work stands, at 09:00, so its length is zero and the first
    // part keeps the whole hour until the user moves the boundary.
    EXPECT_EQ(stored[1].GetStart(), stored[2].GetStart());
    // The selection goes to the new part, ready for an edit of its start.
    EXPECT_EQ(m_view.selected, (std::vector<int>{1}));

    m_view.selected = {2};
    EXPECT_FALSE(m_state->OnContextMenu().show); // no menu on the end-of-work entry
}

TEST_F(MainPresenterTest, CopyPutsTheDayOnTheClipboardAsCsv) {
    WriteStoreText("Report", "WorkerName", "Ivanov I.I.", false);
    // 5400 seconds before 09:00 is 07:30. The quotes in the title and the line break in the
    // comments are the characters that CSV output has to deal with.
    StartLater({Entry("Coding \"core\"", Morning() - 5400, kTaskWork, "fix\r\nbuild"),
                Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_state->OnCopy();
    // Quotes are doubled inside a quoted field and the line break becomes one space. The duration
    // is 01:30 because the end of work has moved from 08:50 to 09:00.
    EXPECT_EQ(m_view.clipboard,
              "Ivanov I.I.;2010.03.12;\"Coding \"\"core\"\"\";07:30;01:30;0;\"fix build\";");
    EXPECT_EQ(LastBox(), "Report for selected day was placed to clipboard in text CSV-format compatible with "
                         "Microsoft Excel.");
}

TEST_F(MainPresenterTest, CopyOfAnEmptyDayDoesNothing) {
    m_boxes.Script(MessageAnswer::No);
    Start();
    // The first-launch question is in the list already, so the copy is checked for adding no
    // further box.
    const size_t boxes = m_boxes.ShownBoxes().size();
    m_state->OnCopy();
    EXPECT_EQ(m_view.clipboard, "");
    EXPECT_EQ(m_boxes.ShownBoxes().size(), boxes);
}

TEST_F(MainPresenterTest, FutureDateInThePickerIsRefused) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    // Choice 3 hands the day over to the date picker, which is enabled and begins with the day on
    // show.
    m_state->OnDaySelected(3);
    EXPECT_TRUE(m_view.controls.picker);
    EXPECT_TRUE(m_state->ShowsToday()); // the picker still shows today
    m_view.picker = Morning() + 86400;
    m_state->OnPickerClosed();
    EXPECT_EQ(LastBox(), "Selected day is in the future.");
    // The refused date must not stay in the picker, or it would name a day other than the one in
    // the list.
    EXPECT_EQ(m_view.picker, m_clock.Get());
    EXPECT_EQ(m_view.rows.size(), 2u);
    EXPECT_EQ(m_view.rows[0][1], "==> Coding");
}

TEST_F(MainPresenterTest, PeriodicSaveOnTickSixtyOne) {
    // No current task is stored: the one taken by default ("Overtime") is
    // first written by the periodic save, with today's log and the time.
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    Tick(60);
    // "-" is the default handed in, so getting it back means that nothing has been stored yet
    // after 60 ticks.
    EXPECT_EQ(ReadStoreText("CurTask", "Name", "-"), "-");
    Tick(1);
    EXPECT_EQ(ReadStoreText("CurTask", "Name", "-"), "Overtime");
    const WorkLog stored = StoredToday();
    ASSERT_EQ(stored.size(), 2u);
    // The clock stands at 09:01:01 and the end of work is kept to the whole minute, 09:01.
    EXPECT_EQ(stored[1].GetStart(), CutToMinute(m_clock.Get()));
    EXPECT_EQ(ReadStoreNumber("CurTime", "Min", -1), 1);
}

TEST_F(MainPresenterTest, UnreadableStoreAtStartIsToldAndNothingWritten) {
    const WorkLog day = {Entry("Coding", Morning() - 3600),
                         Entry("Ending of work", Morning() - 600, kTaskNonWork)};
    StoreLastRun(Morning() - 5 * 60);
    StoreDay(day);
    WriteStoreText("Report", "WorkerName", "Ivan", false);
    // Closing the store brings its write-ahead log into the file, so the bytes read below are the
    // complete store.
    CloseStore();
    const std::string store = m_dir.File("store.sqlite3");
    const std::string before = ReadFileBytes(store);

    // Set while the store is closed, so the fault meets the very first read of the start.
    InjectStoreFault(SQLITE_IOERR_READ);
    Start();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u) << "no first-launch question over an unread day";
    EXPECT_NE(LastBox().find(store), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find("input/output error"), std::string::npos) << LastBox();
    EXPECT_TRUE(m_view.ended);
    EXPECT_FALSE(m_view.timerRunning);
    EXPECT_TRUE(m_state->StoreUnusable());
    // Whatever else comes before the process ends writes nothing.
    m_state->OnTick(0);
    m_state->OnExit();
    m_state->OnEndSession();
    m_state->OnDestroy();
    InjectStoreFault(SQLITE_OK);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole database files.
    EXPECT_TRUE(ReadFileBytes(store) == before) << "the store file was changed";

    // The cause gone, the next start finds everything.
    m_view = FakeMainView();
    m_boxes.Clear();
    Start();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty()) << LastBox();
    EXPECT_FALSE(m_state->StoreUnusable());
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog), Titles(day));
    EXPECT_EQ(m_state->GetSettings().workerName, "Ivan");
}

TEST_F(MainPresenterTest, FailedSaveIsToldOnceDataKeptAndWrittenLater) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    InjectStoreFault(SQLITE_FULL);
    m_state->OnTrayTask(1); // Dinner: its write fails
    // 183 ticks cover three saves at the default period. Together with the tray's write four have
    // failed, yet a single box is expected.
    Tick(3 * 61);           // three periodic saves fail as well
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(LastBox().find("the disk is full"), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find(m_dir.File("store.sqlite3")), std::string::npos) << LastBox();
    const std::vector<std::string> kept = {"Coding", "Dinner", "Ending of work"};
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog), kept);
    EXPECT_TRUE(m_view.timerRunning);
    // Looking at yesterday and back does not trade the log for the stale stored one.
    m_state->OnDaySelected(1);
    m_state->OnDaySelected(0);
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog), kept);

    InjectStoreFault(SQLITE_OK);
    Tick(61);
    EXPECT_EQ(Titles(StoredToday()), kept);
    EXPECT_EQ(ReadStoreText("CurTask", "Name", "-"), "Dinner");
    // The save that succeeded shows no box; it does end the silence, as the next failure shows.
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);

    // A save landed in between, so a new failure is told again.
    InjectStoreFault(SQLITE_IOERR_WRITE);
    // One more period, so one failed save. It is the first since a success and therefore is told,
    // with the new cause.
    Tick(61);
    InjectStoreFault(SQLITE_OK);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 2u);
    EXPECT_NE(LastBox().find("input/output error"), std::string::npos) << LastBox();
}

TEST_F(MainPresenterTest, FailedSaveWaitsUntilNoOtherBoxIsOpen) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    InjectStoreFault(SQLITE_FULL);
    m_state->SetAboutOpen(true);
    // Two saves fail while the About box counts as open; the notice must be held back and not
    // shown on top of it.
    Tick(2 * 61);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    m_state->SetAboutOpen(false);
    // One tick after the box is gone brings the held notice, one for both failures.
    Tick(1);
    InjectStoreFault(SQLITE_OK);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
}

TEST_F(MainPresenterTest, ExitWithAFailedSaveAsksBeforeLosingData) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    // Written while the store still works. The fault set next therefore meets the full save that
    // the exit makes.
    m_state->OnTrayTask(1);
    InjectStoreFault(SQLITE_FULL);
    m_boxes.Script(MessageAnswer::No);
    m_state->OnExit();
    EXPECT_FALSE(m_view.ended) << "kept running: the data is only in memory";
    EXPECT_NE(LastBox().find("Exit anyway?"), std::string::npos) << LastBox();
    InjectStoreFault(SQLITE_OK);
    // The save succeeds now, so the program ends without a question; the box count stays at the
    // one from before.
    m_state->OnExit();
    EXPECT_TRUE(m_view.ended);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(ReadStoreText("CurTask", "Name", "-"), "Dinner");

    // With Yes the program ends although the save failed.
    m_view = FakeMainView();
    m_boxes.Clear();
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    InjectStoreFault(SQLITE_FULL);
    m_boxes.Script(MessageAnswer::Yes);
    m_state->OnExit();
    InjectStoreFault(SQLITE_OK);
    EXPECT_TRUE(m_view.ended);
}

TEST_F(MainPresenterTest, MidnightRestartsWithoutSaving) {
    m_clock.Set(LocalTime(2010, 3, 12, 23, 59, 0));
    // A run at 23:58 of the same day keeps the first-launch question away.
    StoreLastRun(m_clock.Get() - 60);
    StoreDay({Entry("Coding", m_clock.Get() - 3600), Entry("Ending of work", m_clock.Get(), kTaskNonWork)});
    Start();
    // Reaches 23:59:59. The midnight tick below is the 60th, one short of a periodic save, so a
    // changed CurTime could come only from the change of day.
    Tick(59);
    EXPECT_FALSE(m_view.ended);
    const int32_t storedMinute = ReadStoreNumber("CurTime", "Min", -1);
    Tick(1);
    EXPECT_TRUE(m_view.ended);
    EXPECT_TRUE(m_state->RestartRequested());
    EXPECT_FALSE(m_view.timerRunning);
    EXPECT_EQ(LastBox(), "Current day is changed.\n\nThe application will be restarted now.");
    // The destruction must not save either: CurTime would move on to 13 March, while the log held
    // is still that of the 12th.
    m_state->OnDestroy();
    EXPECT_EQ(ReadStoreNumber("CurTime", "Min", -1), storedMinute);
    EXPECT_EQ(ReadStoreNumber("CurTime", "Day", -1), 12);
    // A logout at that moment ends the program for good: no copy is started into it.
    m_state->OnEndSession();
    EXPECT_FALSE(m_state->RestartRequested());
}

TEST_F(MainPresenterTest, InactivityOnANonWorkTaskTellsTheLastActivityTime) {
    // Names the current task for the start; without it the state would take its default and the
    // text would not speak of a non-work task.
    WriteStoreText("CurTask", "Name", "Dinner", false);
    StartLater({Entry("Coding", Morning() - 3600), Entry("Dinner", Morning() - 1800, kTaskNonWork),
                Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    ASSERT_NE(m_state->CurrentTask(), nullptr);
    // The clock reads 13:14:59. Fifteen minutes back is 12:59:59, which the message shows as 12 :
    // 59.
    m_clock.Set(LocalTime(2010, 3, 12, 13, 15, 0) - 1);
    // Called directly and not through Tick, which would run the queue at once and hide the step
    // between finding the absence and telling it.
    m_state->OnTick(TickMonitors::kIdleThresholdMs);
    // The timer rests until the user has answered, so no further tick adds to the queue.
    EXPECT_FALSE(m_view.timerRunning);
    ASSERT_EQ(m_view.queued, (std::vector<FakeMainView::Queued>{FakeMainView::Queued::ShowMainWindow}));
    RunQueued();
    EXPECT_EQ(LastBox(),
              "Inactivity for at least 15 minutes was detected\n(last activity time was 12 : 59).\n\n"
              "A non-work task was selected: 'Dinner'.\n\nPlease, select current work task.");
    EXPECT_TRUE(m_view.timerRunning);
    EXPECT_TRUE(m_view.visible);
    EXPECT_FALSE(m_state->Monitors().IdleFlag());
    EXPECT_FALSE(m_state->IsModal());
}

TEST_F(MainPresenterTest, InactivityWhileABoxIsOpenWaitsForTheTray) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    // The copy confirmation is open while the idle tick comes.
    class TickingBoxes : public IMessageBoxes {
    public:
        // The state needs the boxes when it is built and the boxes need the state, so they hold a
        // reference to the pointer and see it once it is filled in.
        explicit TickingBoxes(MainPresenter*& state) : m_state(state) {}
        MessageAnswer Ask(const std::string&, MessageButtons, MessageIcon) override {
            // The tick arrives from inside Ask, just as a timer would fire while a real box is
            // open.
            m_state->OnTick(TickMonitors::kIdleThresholdMs);
            return MessageAnswer::Ok;
        }
        MainPresenter*& m_state;
    };
    MainPresenter* raw = nullptr;
    TickingBoxes boxes(raw);
    MainPresenter state(m_view, boxes, m_dialogs);
    // Must be set before anything asks a question, since Ask goes through this pointer.
    raw = &state;
    StartOptions options;
    options.russian = false;
    state.Initialise(options);
    state.OnCopy();
    // The absence is noted in the flag and the timer stopped, but no window message is queued
    // under the open box. The flow starts when the user next opens the window.
    EXPECT_TRUE(m_view.queued.empty());
    EXPECT_FALSE(m_view.timerRunning);
    EXPECT_TRUE(state.Monitors().IdleFlag());
    // "Main window..." from the tray runs the flow and restarts the timer.
    ChangeTaskResult cancelled;
    // A cancelled dialog still returns a log; giving it the present one keeps the day as it was.
    cancelled.log = state.GetRunState().todayLog;
    m_dialogs.changeTask.Script(cancelled);
    state.OnShowMainWindow();
    EXPECT_TRUE(m_view.timerRunning);
    EXPECT_FALSE(state.Monitors().IdleFlag());
}

TEST_F(MainPresenterTest, ExitSavesEverythingAndDropsTheHandSetPermission) {
    WriteStoreNumber("Special", "AllowEditAnyDay", 1, false);
    // 7 is none of the known choices. It is taken as 1, a period of 600 seconds, and the exit
    // writes the 1 back.
    WriteStoreNumber("Options", "SaveTimeType", 7, false);
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    EXPECT_TRUE(m_state->GetSettings().allowEditAnyDay);
    EXPECT_EQ(m_state->Monitors().SavePeriod(), 600);
    m_state->OnTrayTask(2); // Free time
    m_view.columns = {30, 210, 90, 90, 400};
    m_view.placement = {10, 20, 650, 420};
    m_state->OnExit();
    EXPECT_TRUE(m_view.ended);
    // The hand-set permission holds for one run: the whole key goes at exit, although the run
    // itself had it.
    EXPECT_FALSE(ListStoreKey("Special").has_value());
    EXPECT_EQ(ReadStoreNumber("Options", "SaveTimeType", -1), 1);
    // The column widths are numbered from 0, so CW4 is the fifth one, 400. WndT is the second
    // number of the placement, 20.
    EXPECT_EQ(ReadStoreNumber("Window", "CW4", -1), 400);
    EXPECT_EQ(ReadStoreNumber("Window", "WndT", -1), 20);
    EXPECT_EQ(ReadStoreNumber("Window", "Minimize", -1), 1);
    EXPECT_EQ(ReadStoreText("CurTask", "Name", ""), "Free time (not working)");
    EXPECT_EQ(StoredToday().size(), 3u);
}

TEST_F(MainPresenterTest, CloseHidesAndCtrlCloseExits) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)},
               /*popup=*/true);
    EXPECT_TRUE(m_view.visible);
    EXPECT_FALSE(m_state->IsHidden());
    // Closing queues its effect, either Minimize or Exit, so RunQueued is needed before the result
    // can be seen.
    m_state->OnCloseRequested();
    RunQueued();
    EXPECT_FALSE(m_view.visible);
    EXPECT_TRUE(m_state->IsHidden());
    EXPECT_FALSE(m_view.ended);
    // Held at the moment of the request, Ctrl turns the same call into an exit.
    m_view.ctrl = true;
    m_state->OnCloseRequested();
    RunQueued();
    EXPECT_TRUE(m_view.ended);
}

TEST_F(MainPresenterTest, LanguageSwitchRestartsOnlyForTheOtherLanguage) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_state->OnLanguageChosen(true); // English is in use already
    EXPECT_FALSE(m_view.ended);
    EXPECT_FALSE(m_state->RestartRequested());
    // The other language needs a new start: the state saves, ends the window and asks for the
    // restart with the chosen language, which IsRussian then reports.
    m_state->OnLanguageChosen(false);
    EXPECT_TRUE(m_view.ended);
    EXPECT_TRUE(m_state->RestartRequested());
    EXPECT_TRUE(m_state->IsRussian());
    EXPECT_EQ(StoredToday().size(), 2u); // the full save ran
}

TEST_F(MainPresenterTest, LongOvertimeGetsTheTaskReminder) {
    m_boxes.Script(MessageAnswer::Yes);
    Start();
    RunQueued();
    // "Overtime" has run from the launch at 09:00, so the 60 minutes are exceeded within these
    // ticks. The last box is looked at, since the launch question came before it.
    Tick(61 * 60);
    EXPECT_EQ(LastBox(), "The task 'Overtime' is being performed over 60 minutes.\n\nDon't forget to select "
                         "another task it there is no more need\nto continue current one.");
}

TEST_F(MainPresenterTest, ReportReminderAtLaunchAndCancelDisarmsTheDailyOne) {
    // Takes away the report date that SetUp stored. Seven days before 12 March is 5 March, the
    // date the text names.
    DeleteStoreKey("ReportTime"); // never reported: armed, dated seven days back
    WriteStoreNumber("Options", "RemindOnLaunch", 1, false);
    StoreLastRun(Morning() - 300);
    m_boxes.Script(MessageAnswer::Cancel);
    Start();
    EXPECT_EQ(LastBox().rfind("Week report was saved last time on 05.03.2010.", 0), 0u);
    EXPECT_FALSE(m_state->Monitors().IsReportArmed());
    // Two minutes of ticks, with a periodic save among them, bring no second reminder after
    // Cancel.
    Tick(120);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
}

TEST_F(MainPresenterTest, RefusedFutureDateLeavesTheShownDayInCharge) {
    StoreDay({Entry("Old 1", Morning() - 2 * 86400 - 3600), Entry("Old 2", Morning() - 2 * 86400 - 1800),
              Entry("Ending of work", Morning() - 2 * 86400, kTaskNonWork)});
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    // Set before choosing the picker, so that choice 3 shows 10 March straight away.
    m_view.picker = Morning() - 2 * 86400;
    m_state->OnDaySelected(3);
    ASSERT_FALSE(m_state->ShowsToday());
    m_view.picker = Morning() + 86400;
    m_state->OnPickerClosed();
    EXPECT_EQ(LastBox(), "Selected day is in the future.");
    EXPECT_FALSE(m_state->ShowsToday());
    // The picker goes back to the day on show, 10 March, and not to today.
    EXPECT_TRUE(IsSameDay(m_view.picker, Morning() - 2 * 86400));
    EXPECT_EQ(m_view.rows.at(0).at(1), "Old 1");
    EXPECT_FALSE(m_view.controls.select);
    // A tick refreshes the shown day, not today's log.
    Tick(61);
    EXPECT_EQ(m_view.rows.at(2).at(2), "09 : 00");
    // Two half-hour entries of the old day, 08:00 to 08:30 and 08:30 to 09:00.
    EXPECT_EQ(m_view.totals, "Work: 01 hr 00 min,  Non-work: 00 hr 00 min,  Overtime: 00 hr 00 min");
    EXPECT_EQ(m_state->GetRunState().todayLog.size(), 2u);
}

TEST_F(MainPresenterTest, PickingAnotherDayKeepsAnUnsavedRemovalOfToday) {
    StartLater({Entry("A", Morning() - 3600), Entry("B", Morning() - 1800),
                Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_state->OnDaySelected(3); // the picker shows today
    ASSERT_TRUE(m_state->ShowsToday());
    m_view.selected = {0};
    m_boxes.Script(MessageAnswer::Yes);
    // The removal is held in memory and not yet stored. Loading today from the store on the way
    // back would bring "A" in again.
    m_state->OnRemove();
    m_view.picker = Morning() - 86400;
    m_state->OnPickerClosed();
    // Today's date in the picker leads back to today's log just as the selector's first choice
    // does.
    m_view.picker = Morning();
    m_state->OnPickerClosed();
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog), (std::vector<std::string>{"B", "Ending of work"}));
}

TEST_F(MainPresenterTest, OneAbsenceIsReportedOnce) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    m_state->OnMinimize();
    // Each absence is shared out in the change dialog, here cancelled.
    ChangeTaskResult cancelled;
    cancelled.log = m_state->GetRunState().todayLog;
    // Two answers for two absences: an absence reported a third time would open an unscripted
    // dialog and fail the test.
    m_dialogs.changeTask.Script(cancelled);
    m_dialogs.changeTask.Script(cancelled);
    Tick(1, TickMonitors::kIdleThresholdMs);
    EXPECT_TRUE(m_view.visible);
    EXPECT_TRUE(m_view.timerRunning);
    m_state->OnMinimize();
    const int raised = m_view.broughtToFront;
    // The idle time stays above the threshold for the whole stretch, so this is still the absence
    // already reported.
    Tick(30, TickMonitors::kIdleThresholdMs + 30000); // still away
    EXPECT_FALSE(m_view.visible);
    EXPECT_EQ(m_view.broughtToFront, raised);
    // An idle time below the threshold ends the first absence; only after that may the next long
    // one count as new.
    Tick(1, 500);                            // back at the keyboard
    Tick(1, TickMonitors::kIdleThresholdMs); // and away again
    EXPECT_TRUE(m_view.visible);
    EXPECT_GT(m_view.broughtToFront, raised);
    EXPECT_EQ(m_dialogs.changeTask.Requests().size(), 2u);
}

TEST_F(MainPresenterTest, AnEndBeforeTheStoreWasReadWritesNothing) {
    StoreLastRun(Morning() - 300);
    WriteStoreNumber("Options", "SaveTimeType", 2, false);
    // Built but not initialised, so it holds defaults and an empty log that must not reach the
    // store.
    MainPresenter state(m_view, m_boxes, m_dialogs);
    state.OnEndSession();
    state.OnExit();
    state.OnDestroy();
    EXPECT_EQ(ReadStoreNumber("Options", "SaveTimeType", -1), 2);
    // The stored time is still 08:55, five minutes before the fixture's morning.
    EXPECT_EQ(ReadStoreNumber("CurTime", "Min", -1), 55);
    // The window's placement is written by a full save; no such key means that none took place.
    EXPECT_FALSE(ListStoreKey("Window").has_value());
}

TEST_F(MainPresenterTest, AClockSetBackHoursKeepsTheDayInOrderAndItsTotals) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)},
               true);
    m_state->OnTrayTask(1); // Dinner at 09:00
    // 1800 ticks bring the clock and the end of work to 09:30.
    Tick(30 * 60);
    m_clock.Set(LocalTime(2010, 3, 12, 6, 30, 0)); // three hours back
    // The clock goes to 06:31:01. Pulling the end of work back to it would put the end before
    // "Dinner" and even before "Coding".
    Tick(61);                                      // the tick and a periodic save
    m_state->OnTrayTask(2);                        // Free time at "06:31"

    const TimeValue half = LocalTime(2010, 3, 12, 9, 30);
    // 08:00, 09:00, 09:30, 09:30. The new entry starts at the log's end and not at 06:31, so the
    // order holds and its length is zero.
    const std::vector<TimeValue> expected = {Morning() - 3600, Morning(), half, half};
    EXPECT_EQ(Starts(m_state->GetRunState().todayLog), expected);
    EXPECT_EQ(Titles(StoredToday()),
              (std::vector<std::string>{"Coding", "Dinner", "Free time (not working)", "Ending of work"}));
    EXPECT_EQ(Starts(StoredToday()), expected);
    ASSERT_EQ(m_view.rows.size(), 4u);
    EXPECT_EQ(m_view.rows[1][3], "00 : 30");
    EXPECT_EQ(m_view.rows[2][3], "00 : 00");
    EXPECT_EQ(m_view.totals, "Work: 01 hr 00 min,  Non-work: 00 hr 30 min,  Overtime: 00 hr 00 min");

    // Once the clock is past the log's end again, the running entry grows.
    m_clock.Set(LocalTime(2010, 3, 12, 9, 44, 59));
    Tick(1);
    EXPECT_EQ(m_view.rows[2][3], "00 : 15");
    // Non-work is the 30 minutes of "Dinner" plus these 15.
    EXPECT_EQ(m_view.totals, "Work: 01 hr 00 min,  Non-work: 00 hr 45 min,  Overtime: 00 hr 00 min");
}

// Friday was stored in full; the clock now says Friday 09:00 again, though
// the last run was on Saturday: the start is the "first of the day".
struct ClockSetBackRow {
    const char* name;
    MessageAnswer answer;
    std::vector<std::string> titles;
    // Seconds relative to 09:00, so -3600 is 08:00. Offsets keep the table free of LocalTime,
    // which needs the test zone to be set.
    std::vector<Duration> startsAfterMorning;
};

class ClockSetBackADayTest : public MainPresenterTest,
                             public ::testing::WithParamInterface<ClockSetBackRow> {};

TEST_P(ClockSetBackADayTest, KeepsTheStoredDayOnFirstLaunch) {
    const ClockSetBackRow& row = GetParam();
    // The stored day runs 08:00, 09:30, 12:00 and 17:00, so most of it lies ahead of the clock.
    StoreDay({Entry("Coding", Morning() - 3600), Entry("Review", Morning() + 1800),
              Entry("Dinner", Morning() + 3 * 3600, kTaskNonWork),
              Entry("Ending of work", Morning() + 8 * 3600, kTaskNonWork)});
    // Saturday 09:00. The last run is not of today's date, which is what makes this start a first
    // launch.
    StoreLastRun(Morning() + 86400);
    m_boxes.Script(row.answer);
    Start();
    ASSERT_FALSE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text.rfind("The Dayledger is launched first time today.", 0), 0u);
    RunQueued();
    // The save comes at 09:01:01 and must not pull the end of work back from 17:00.
    Tick(61); // a periodic save
    std::vector<TimeValue> starts;
    for (const Duration offset : row.startsAfterMorning) {
        starts.push_back(Morning() + offset);
    }
    EXPECT_EQ(Titles(StoredToday()), row.titles);
    EXPECT_EQ(Starts(StoredToday()), starts);
    EXPECT_EQ(m_view.rows.size(), row.titles.size());
    // The work entries last 90 and 150 minutes, four hours together, and "Dinner" the five from
    // 12:00 to 17:00. The added "Overtime" has no length.
    EXPECT_EQ(m_view.totals, "Work: 04 hr 00 min,  Non-work: 05 hr 00 min,  Overtime: 00 hr 00 min");
}

// 17:00, the end of the stored day. "Overtime" starts there as well as the end of work, since the
// clock's 09:00 would put it among the stored entries.
constexpr Duration kEvening = 8 * 3600;

INSTANTIATE_TEST_SUITE_P(
    Rows, ClockSetBackADayTest,
    ::testing::Values(ClockSetBackRow{"YesOvertimeAfterTheStoredEntries",
                                      MessageAnswer::Yes,
                                      {"Coding", "Review", "Dinner", "Overtime", "Ending of work"},
                                      {-3600, 1800, 3 * 3600, kEvening, kEvening}},
                      ClockSetBackRow{"NoTheStoredEntriesClosedAgain",
                                      MessageAnswer::No,
                                      {"Coding", "Review", "Dinner", "Ending of work"},
                                      {-3600, 1800, 3 * 3600, kEvening}}),
    [](const ::testing::TestParamInfo<ClockSetBackRow>& info) { return info.param.name; });

TEST_F(MainPresenterTest, AfterAKillRightAfterASwitchTheNewTaskIsCurrent) {
    // If the switch did not store the current task, this older name would come back at the second
    // start.
    WriteStoreText("CurTask", "Name", "Overtime", false);
    StoreLastRun(m_clock.Get() - 5 * 60);
    StoreDay({Entry("Overtime", Morning() - 3600, kTaskOverhead),
              Entry("Ending of work", Morning() - 600, kTaskNonWork)});
    // An SQLite connection must not be carried across a fork, so parent and child each open their
    // own.
    CloseStore();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program as it runs: started, Dinner chosen from the tray, and
        // killed before any periodic save or exit.
        Start();
        m_state->OnTrayTask(1);
        // SIGKILL runs no destructors or exit handlers, so what the store holds afterwards is what
        // the tray choice wrote at once.
        raise(SIGKILL);
        // Reached only if the signal did not end the child; it leaves without running the test
        // program's own cleanup a second time.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Insists on this very signal: a child that ended otherwise may not have got as far as the
    // switch.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    m_clock.Advance(60);
    Start();
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog),
              (std::vector<std::string>{"Overtime", "Dinner", "Ending of work"}));
    ASSERT_NE(m_state->CurrentTask(), nullptr);
    EXPECT_EQ(m_state->CurrentTask()->m_title, "Dinner");
    // The start is that of the stored entry, 09:00, and not the second start's 09:01.
    EXPECT_EQ(m_state->CurrentTask()->GetStart(), Morning());
    EXPECT_EQ(m_view.trayChecked, std::set<int>{1});
    // Dinner from the tray is the running task: nothing is asked or added.
    m_state->OnTrayTask(1);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(m_state->GetRunState().todayLog.size(), 3u);
}

// ---------------------------------------------------------------------------
// A quiet run: what the periodic save writes, what a tick shows, and the
// store's check kept off the way to the first read.

namespace {

// Every statement the store runs while this is alive.
class StatementLog {
public:
    StatementLog() {
        // The observer keeps `this`, so the object must stay where it is while observing; the
        // destructor takes the observer away before the list is gone.
        ObserveStoreStatements([this](const std::string& sql) { m_statements.push_back(sql); });
    }
    ~StatementLog() { ObserveStoreStatements({}); }
    // A copy would not be observing itself, yet its destructor would stop the observing for the
    // original.
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    int Count(const std::string& start) const {
        // Counts by the beginning of the statement, so the table's name or a keyword further
        // inside does not match.
        return static_cast<int>(
            std::count_if(m_statements.begin(), m_statements.end(),
                          [&](const std::string& sql) { return sql.rfind(start, 0) == 0; }));
    }

private:
    std::vector<std::string> m_statements;
};

// One such statement writes one value, so the count is the number of values written.
const char* const kValueWrite = "INSERT INTO store_values";
const char* const kValueDelete = "DELETE FROM store_values";

// A table the program never reads, its pages scribbled over: reads of the
// program's own records go on working, a whole check finds the damage.
void AddDamagedSpareTable(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // No free pages left: the spare table's pages are the last ones of the file.
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    // With no free pages to reuse, both the table and its index grow at the end of the file,
    // behind the program's own pages.
    sqlite3_exec(db, "CREATE TABLE spare(a TEXT); CREATE INDEX spare_a ON spare(a);", nullptr, nullptr,
                 nullptr);
    // 400 rows of 80 hex digits, about 32000 bytes in the table and as many again in the index,
    // enough for several pages of each.
    sqlite3_exec(db,
                 "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 400) "
                 "INSERT INTO spare SELECT hex(randomblob(40)) FROM c",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int first = 0;
    int pageSize = 0;
    // The lower root page of the two marks where the spare pages begin, and the page size turns
    // page numbers into file offsets.
    sqlite3_prepare_v2(db,
                       "SELECT min(rootpage), (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                       "WHERE name IN ('spare', 'spare_a')",
                       -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        first = sqlite3_column_int(stmt, 0);
        pageSize = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db); // the last connection: the log goes into the file
    // Page 1 holds the file header and the schema and must stay intact. A failed query leaves 0
    // and is stopped here too.
    ASSERT_GT(first, 1);
    // Opening for reading and writing together keeps the contents; writing alone would empty the
    // file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    const std::string junk(64, '\x7f');
    // Pages count from 1, so page n begins at (n - 1) * pageSize; at 4096 bytes page 5 begins at
    // 16384. The condition stops after the last whole page.
    for (std::streamoff page = first; page * pageSize <= size; ++page) {
        file.seekp((page - 1) * pageSize);
        // 64 bytes at the page's beginning cover its b-tree header, which a whole check cannot
        // read past.
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
}

} // namespace

TEST_F(MainPresenterTest, PeriodicSaveWritesTheTimeAndOnlyWhatChangedInOneTransaction) {
    struct Row {
        const char* name;
        bool showYesterday;
        int valueWrites; // CurTime's six, and the end-of-work entry's start when it moved
    };
    for (const Row& row : {Row{"today shown: the end of work moves to the minute", false, 6 + 5},
                           Row{"another day shown: nothing changed", true, 6}}) {
        SCOPED_TRACE(row.name);
        m_view = FakeMainView();
        // The rounds share one store file, so the day and the task left by the previous round are
        // removed first.
        DeleteStoreKey("WorkDone");
        DeleteStoreKey("CurTask");
        StartLater(
            {Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)});
        m_state->OnTrayTask(1); // Dinner: the whole day, the task and the time land
        if (row.showYesterday) {
            // With another day on show today's end of work is not moved along, so the save finds
            // nothing but the time to write.
            m_state->OnDaySelected(1);
        }
        // Stops one tick short of the save, so the measured tick contains nothing else.
        Tick(60);
        // The counting layer sees only files opened while it exists, so the store is closed before
        // it is created and opened again by the save.
        CloseStore(); // opened again through the counting file layer
        SyncCountingVfs syncs;
        StatementLog log;
        Tick(1); // the periodic save
        // Six values of the time alone, or eleven when the five of the moved start come with them.
        EXPECT_EQ(log.Count(kValueWrite), row.valueWrites);
        EXPECT_EQ(log.Count(kValueDelete), 0) << "the day is not rewritten";
        EXPECT_EQ(log.Count("BEGIN IMMEDIATE"), 1);
        EXPECT_EQ(log.Count("COMMIT"), 1);
        // One flush: the log synced once after the commit (and its header once more when the
        // log starts afresh), the database file not at all.
        EXPECT_GE(syncs.LogSyncs(), 1);
        EXPECT_LE(syncs.LogSyncs(), 2);
        EXPECT_EQ(syncs.DatabaseSyncs(), 0);
        EXPECT_EQ(Starts(StoredToday()), Starts(m_state->GetRunState().todayLog));
        EXPECT_EQ(Titles(StoredToday()), (std::vector<std::string>{"Coding", "Dinner", "Ending of work"}));
        EXPECT_EQ(ReadStoreText("CurTask", "Name", "-"), "Dinner");
        EXPECT_EQ(ReadStoreNumber("CurTime", "Min", -1), 1);
        EXPECT_EQ(ReadStoreNumber("CurTime", "Sec", -1), 1);
        // The state goes before the store is closed, and the store before `syncs` leaves scope,
        // since the connection runs through that layer.
        m_state.reset();
        CloseStore(); // before the counting file layer goes
        // The next round must begin at 09:00 again, or its starts and minutes would not match.
        m_clock.Set(Morning());
    }
}

// The first periodic save after the start: a day read just as it is stored is
// written value by value; one that the read evened out, or that changed in the
// store since, is written whole.
TEST_F(MainPresenterTest, TheFirstPeriodicSaveRewritesTheDayOnlyWhenTheStoreDiffersFromWhatWasRead) {
    // The key of today's first entry, through which the rows alter the store behind the program's
    // back.
    const std::string task0 = GetDayKeyPath(Morning()) + "\\Task0";
    struct Row {
        const char* name;
        // `beforeStart` changes what the start will read, `afterStart` changes the store once the
        // log is in memory.
        std::function<void()> beforeStart;
        std::function<void()> afterStart;
        // Seen from the outside as deletes: rewriting a day clears its values first, while a save
        // value by value deletes nothing.
        bool wholeDay;
    };
    const Row rows[] = {
        {"stored as the program writes it", [] {}, [] {}, false},
        {"a title with doubled spaces", [&] { WriteStoreText(task0, "Name", "Coding  review", false); },
         [] {}, true},
        {"a start minute out of range", [&] { WriteStoreNumber(task0, "From_Min", 75, false); }, [] {}, true},
        {"no type stored", [&] { DeleteStoreValue(task0, "Type"); }, [] {}, true},
        {"changed by another program after the start", [] {},
         [&] { WriteStoreText(task0, "Name", "Meeting", false); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_view = FakeMainView();
        DeleteStoreKey("WorkDone");
        DeleteStoreKey("CurTask");
        StoreLastRun(Morning() - 5 * 60);
        StoreDay({Entry("Coding review", Morning() - 3600),
                  Entry("Ending of work", Morning() - 600, kTaskNonWork)});
        row.beforeStart();
        Start();
        // A copy taken before the later change, to show that the save keeps what the program held.
        const WorkLog held = m_state->GetRunState().todayLog;
        row.afterStart();
        // Created after the preparations, so their own writes and deletes are not counted.
        StatementLog log;
        Tick(61); // the first periodic save
        EXPECT_EQ(log.Count(kValueDelete) > 0, row.wholeDay);
        if (!row.wholeDay) {
            // The time's six values and the moved end of work's five; the
            // current task's too when the store does not hold it yet.
            EXPECT_LE(log.Count(kValueWrite), 6 + 5 + 6);
        }
        EXPECT_EQ(Titles(StoredToday()), Titles(m_state->GetRunState().todayLog));
        EXPECT_EQ(Starts(StoredToday()), Starts(m_state->GetRunState().todayLog));
        // In the last row the program's "Coding review" replaces the other program's "Meeting":
        // the log in memory wins.
        EXPECT_EQ(Titles(StoredToday()), Titles(held));
        // Holds for the row without a stored type as well, because writing the day whole puts the
        // value back.
        EXPECT_EQ(ReadStoreNumber(task0, "Type", -1), kTaskWork);
        m_state.reset();
        m_clock.Set(Morning());
    }
}

// A removal is not written at once: the periodic save writes the day, and
// when that save fails, the next one still does.
TEST_F(MainPresenterTest, PeriodicSaveWritesAChangedDayEvenAfterAFailedSave) {
    for (bool firstSaveFails : {false, true}) {
        SCOPED_TRACE(firstSaveFails ? "the first save fails" : "the first save lands");
        m_view = FakeMainView();
        // The failing round leaves a box behind, and the next round would begin with it.
        m_boxes.Clear();
        DeleteStoreKey("WorkDone");
        DeleteStoreKey("CurTask");
        StartLater({Entry("Coding", Morning() - 3600), Entry("Review", Morning() - 1800),
                    Entry("Ending of work", Morning() - 600, kTaskNonWork)});
        m_state->OnTrayTask(1); // Dinner: written at once
        // Row 0 is "Coding", which the tray's write has just stored, so the store and the log
        // differ from here on.
        m_view.selected = {0};
        m_boxes.Script(MessageAnswer::Yes);
        m_state->OnRemove(); // Coding
        const std::vector<std::string> kept = {"Review", "Dinner", "Ending of work"};
        ASSERT_EQ(Titles(m_state->GetRunState().todayLog), kept);
        if (firstSaveFails) {
            InjectStoreFault(SQLITE_FULL);
            // The one save in this stretch fails, so the store still has all four entries and the
            // day must go on counting as unsaved.
            Tick(61);
            InjectStoreFault(SQLITE_OK);
            EXPECT_EQ(Titles(StoredToday()),
                      (std::vector<std::string>{"Coding", "Review", "Dinner", "Ending of work"}));
        }
        // Begins after any failed attempt, so the deletes counted are those of the save that
        // lands.
        StatementLog log;
        Tick(61);
        EXPECT_GT(log.Count(kValueDelete), 0) << "a day of other entries is written whole";
        EXPECT_EQ(Titles(StoredToday()), kept);
        EXPECT_EQ(Starts(StoredToday()), Starts(m_state->GetRunState().todayLog));
        m_state.reset();
        m_clock.Set(Morning());
    }
}

TEST_F(MainPresenterTest, AQuietTickTouchesNoWindowAndAHiddenOneCatchesUpWhenShown) {
    StartLater({Entry("Coding", Morning() - 3600), Entry("Ending of work", Morning() - 600, kTaskNonWork)},
               true);
    // The fake counts the calls it receives, so an equal number means that the window was not
    // touched at all.
    int calls = m_view.calls;
    Tick(59); // up to 09:00:59
    EXPECT_EQ(m_view.calls, calls) << "nothing on show changes within the minute";
    Tick(1); // 09:01:00
    EXPECT_GT(m_view.calls, calls);
    EXPECT_EQ(m_view.rows[1][2], "09 : 01");
    EXPECT_EQ(m_view.rows[0][3], "01 : 01") << "Coding from 08:00 until the end of work at 09:01";

    m_state->OnMinimize();
    calls = m_view.calls;
    // From 09:01:00 to 09:03:00. The log goes on following the clock while nothing is handed to
    // the view.
    Tick(120); // two more minutes, and a periodic save, while hidden
    EXPECT_EQ(m_view.calls, calls) << "nothing painted while the window is hidden";
    EXPECT_EQ(m_state->GetRunState().todayLog.back().GetStart(), LocalTime(2010, 3, 12, 9, 3))
        << "the log keeps its end of work";
    // Shows the window without waiting for a minute to pass, so the rows must be repainted by this
    // very call.
    m_state->OnShowMainWindow();
    EXPECT_EQ(m_view.rows[1][2], "09 : 03") << "brought up to date when shown";
    EXPECT_EQ(m_view.rows[0][3], "01 : 03");
    EXPECT_EQ(m_view.totals, "Work: 01 hr 03 min,  Non-work: 00 hr 00 min,  Overtime: 00 hr 00 min");
}

TEST_F(MainPresenterTest, TheStoreIsCheckedAtStartOnlyAfterAnUncleanEnd) {
    const WorkLog day = StoreEarlierRunOfToday();
    // A crash leaves the file with its write-ahead log: a copy taken while open is what it leaves.
    const std::string store = m_dir.File("store.sqlite3");
    const std::string crashed = m_dir.File("crashed.sqlite3");
    // Copied while the connection is open: the recent writes are still in the log beside the file,
    // so both files are needed.
    std::filesystem::copy_file(store, crashed);
    std::filesystem::copy_file(store + "-wal", crashed + "-wal");
    // An empty log would make the copy look like a cleanly closed store and the second round would
    // test nothing.
    ASSERT_GT(std::filesystem::file_size(crashed + "-wal"), 0u);
    CloseStore(); // a clean end removes the log

    for (bool clean : {true, false}) {
        SCOPED_TRACE(clean ? "after a clean end" : "after an unclean end");
        setenv("DAYLEDGER_STORE", (clean ? store : crashed).c_str(), 1);
        m_view = FakeMainView();
        // Must be listening before the start, as the check belongs to the opening of the store.
        StatementLog log;
        Start();
        EXPECT_EQ(log.Count("PRAGMA quick_check"), clean ? 0 : 1);
        EXPECT_TRUE(m_boxes.ShownBoxes().empty()) << LastBox();
        EXPECT_EQ(Titles(m_state->GetRunState().todayLog), Titles(day));
        m_state.reset();
        CloseStore();
    }

    // Damage in a crashed store is found before anything is read: set aside and told.
    CloseStore();
    // The loop's last round closed this store cleanly, so its log is gone by now.
    AddDamagedSpareTable(crashed);
    // A log beside the file is the sign of an unclean end. Without it the start would read its
    // records, which are undamaged, and notice nothing.
    std::ofstream(crashed + "-wal") << std::string(4096, 'w');
    m_view = FakeMainView();
    // What is written to stderr while the store is set aside is caught and dropped, keeping the
    // test's output readable.
    testing::internal::CaptureStderr();
    m_boxes.Script(MessageAnswer::No); // the first launch of the day on the fresh store
    Start();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(m_boxes.ShownBoxes().empty());
    // The notice must be the first box, ahead of the launch question that the empty store brings.
    EXPECT_NE(m_boxes.ShownBoxes().front().text.find(crashed + ".damaged-"), std::string::npos)
        << m_boxes.ShownBoxes().front().text;
}

TEST_F(MainPresenterTest, DamageFoundByTheBackgroundCheckIsToldAndSetAsideOnce) {
    const WorkLog day = StoreEarlierRunOfToday();
    WriteStoreText("Report", "WorkerName", "Ivan", false);
    const std::string store = m_dir.File("store.sqlite3");
    CloseStore();
    AddDamagedSpareTable(store);

    Start();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty()) << "nothing the start reads is damaged";
    EXPECT_EQ(Titles(m_state->GetRunState().todayLog), Titles(day));

    // The check runs on another thread and hands its verdict over from there, so the list needs a
    // lock.
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    const auto runCheck = [&] {
        m_state->StartBackgroundStoreCheck([&](std::function<void()> call) {
            std::lock_guard<std::mutex> lock(mutex);
            posted.push_back(std::move(call));
        });
        // After this the checking thread has posted all it will; the calls are then run on the
        // test's thread, as the window's event loop would do.
        WaitForStoreCheck();
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Taken out under the lock and run without it, so a call that posts again would not
            // block on the same mutex.
            calls.swap(posted);
        }
        for (const auto& call : calls) {
            call();
        }
        // One verdict is expected from each check, whether it is good or bad.
        return calls.size();
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(runCheck(), 1u) << "a verdict";
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(LastBox().find(store + ".damaged-"), std::string::npos) << LastBox();
    // No copy of the store exists here, so the box is a notice and not a question about restoring.
    EXPECT_EQ(m_boxes.ShownBoxes().front().icon, MessageIcon::Exclamation);
    int asideFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        const std::string name = entry.path().filename().string();
        // The store's log may be set aside under the same name with "-wal" added; it does not
        // count as a second store.
        asideFiles += name.find(".damaged-") != std::string::npos && !name.ends_with("-wal");
    }
    EXPECT_EQ(asideFiles, 1);

    // The fresh store holds what the program held, at once.
    EXPECT_EQ(Titles(StoredToday()), Titles(m_state->GetRunState().todayLog));
    // The settings are written to the fresh store along with the day, not just today's log.
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Ivan");
    EXPECT_EQ(ReadStoreNumber("CurTime", "Hour", -1), 9);

    // Told once: neither the ticks nor the next check (a sound fresh store) tell it again.
    Tick(70);
    EXPECT_EQ(runCheck(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u) << LastBox();
    EXPECT_FALSE(StoreDamageFound());
}

// A read of the running program that runs into damage: the file is set aside
// at the next tick, the fresh store gets what the program holds, told once.
TEST_F(MainPresenterTest, DamageARunningReadFindsIsSetAsideAtTheNextTick) {
    const WorkLog day = StoreEarlierRunOfToday();
    const std::string store = m_dir.File("store.sqlite3");
    CloseStore();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr); // no free pages: new ones come at the end
        sqlite3_close(db);
    }
    // Pages added from here on belong to the remark, which marks the part of the file that may be
    // overwritten.
    const auto sizeBefore = static_cast<std::streamoff>(std::filesystem::file_size(store));
    // A long remark of an old day: its overflow pages are the file's last ones.
    WriteStoreText("WorkDone\\2009\\01\\05\\Task0", "Remarks", std::string(40000, 'r'), false);
    CloseStore();
    {
        std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        ASSERT_GT(size, sizeBefore);
        // Exactly as many bytes as the file has grown by, so the program's own records in front
        // stay readable.
        const std::string junk(static_cast<size_t>(size - sizeBefore), '\x7f');
        file.seekp(sizeBefore);
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    Start();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty()) << LastBox();
    // Still succeeds, because the pages it touches are undamaged.
    m_state->OnTrayTask(1); // Dinner, in memory and in the store
    // The damaged read gives back the default and does not fail openly; the damage is merely noted
    // for later.
    EXPECT_EQ(ReadStoreText("WorkDone\\2009\\01\\05\\Task0", "Remarks", "unread"), "unread");
    ASSERT_TRUE(StoreDamageFound()) << "the read ran into the damaged pages";
    EXPECT_TRUE(std::filesystem::exists(store)) << "in place until the program's next tick";

    testing::internal::CaptureStderr();
    // Sets the file aside and fills a fresh one. "Dinner", chosen before, must be in it, although
    // nothing was copied from the damaged file.
    Tick(1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(LastBox().find(store + ".damaged-"), std::string::npos) << LastBox();
    EXPECT_EQ(Titles(StoredToday()), (std::vector<std::string>{"Coding", "Dinner", "Ending of work"}));
    EXPECT_EQ(ReadStoreText("CurTask", "Name", "-"), "Dinner");
    Tick(61);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u) << LastBox();
}

// After a sound check the day's copy of the store is made; the diagnostic log
// says so, or why not, and nothing is asked: a failed copy never disturbs the
// program. "BackupDays" 0 makes none.
TEST_F(MainPresenterTest, TheDailyCopyFollowsASoundCheckAndIsOnlyLogged) {
    struct Row {
        const char* name;
        int backupDays; // -1: nothing stored
        bool folderIsAFile;
        const char* logged; // the beginning of the line, none when null
    };
    const Row rows[] = {
        {"by default", -1, false, "\nStore copied to "},
        {"turned off", 0, false, nullptr},
        {"the folder cannot be made", 3, true, "\nStore copy failed: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_boxes.Clear();
        // A file of its own for each row, so the copies of one do not stand beside the store of
        // another.
        const std::string store = m_dir.File(std::string(row.name) + ".sqlite3");
        setenv("DAYLEDGER_STORE", store.c_str(), 1);
        // The path has changed, so the connection to the previous row's file has to go.
        CloseStore();
        StoreEarlierRunOfToday();
        if (row.backupDays >= 0) {
            WriteStoreNumber("Options", "BackupDays", row.backupDays, true);
        }
        const std::string folder = store + ".backups";
        if (row.folderIsAFile) {
            // A plain file with the folder's name makes creating the folder impossible.
            std::ofstream(folder) << "in the way";
        }
        // Declared before the state, whose diagnostics callback refers to it until the end of the
        // round.
        std::vector<std::string> log;
        // A state of its own, since the diagnostics callback has to be handed over in the start
        // options.
        MainPresenter state(m_view, m_boxes, m_dialogs);
        StartOptions options;
        options.russian = false;
        options.diagnostics = [&log](const std::string& line) { log.push_back(line); };
        state.Initialise(options);
        std::vector<std::function<void()>> posted;
        std::mutex mutex;
        state.StartBackgroundStoreCheck([&](std::function<void()> call) {
            std::lock_guard<std::mutex> lock(mutex);
            posted.push_back(std::move(call));
        });
        WaitForStoreCheck();
        // Read without the lock: the wait above has seen the checking thread finish.
        for (const auto& call : posted) {
            call();
        }
        ASSERT_EQ(posted.size(), 1u) << "a verdict";
        EXPECT_TRUE(m_boxes.ShownBoxes().empty());
        if (row.logged == nullptr) {
            // With copies turned off neither a line nor a folder may appear, although the check
            // itself still gives its verdict.
            EXPECT_TRUE(log.empty());
            EXPECT_FALSE(std::filesystem::exists(folder));
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].rfind(row.logged, 0), 0u) << log[0];
        }
        if (!row.folderIsAFile && row.logged != nullptr) {
            // The copy is named after the local date of the fake clock, so the expected path is
            // built from the same one.
            const std::string copy = folder + "/" + BackupFileName(LocalDateKey(Now()));
            EXPECT_EQ(log[0], "\nStore copied to " + copy);
            EXPECT_TRUE(CheckBackup(copy).sound);
        }
        state.OnEndSession();
        CloseStore();
    }
}

// A store found damaged at start, with copies beside it: the newest sound copy
// is offered (a newer damaged one is passed over); Yes brings back every day
// it holds, No starts on an empty store as before. The damaged file is kept
// byte for byte either way.
TEST_F(MainPresenterTest, DamageAtStartOffersTheNewestSoundCopy) {
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "Yes" : "No");
        m_boxes.Clear();
        m_view = FakeMainView();
        const std::string store = m_dir.File(restore ? "yes.sqlite3" : "no.sqlite3");
        setenv("DAYLEDGER_STORE", store.c_str(), 1);
        CloseStore();
        // Stores the time of a run at 08:55 today as well. The copy takes it over, so a restored
        // store does not count this start as the day's first.
        const WorkLog day = StoreEarlierRunOfToday();
        const WorkLog yesterday = {Entry("Review", Morning() - 86400),
                                   Entry("Ending of work", Morning() - 86400 + 3600, kTaskNonWork)};
        StoreDay(yesterday);
        WriteStoreText("Report", "WorkerName", "Ivan", true);
        // The copy and the overwriting below work on the file itself, so the connection is closed
        // and its log written back first.
        CloseStore();
        const std::string folder = BackupFolder(store);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_TRUE(CopyStoreFile(store, folder + "/2010-03-11.sqlite3").made);
        // By name the newer copy, but no database: the offer must pass over it and name 11 March.
        std::ofstream(folder + "/2010-03-12.sqlite3") << std::string(5000, 'x');
        const std::string damaged(6000, 'd');
        std::ofstream(store, std::ios::trunc | std::ios::binary) << damaged;

        // Answers are used in the order given, so the one for the offer comes before the one for
        // the launch question.
        m_boxes.Script(restore ? MessageAnswer::Yes : MessageAnswer::No);
        if (!restore) {
            m_boxes.Script(MessageAnswer::No); // the first launch of the day on the fresh store
        }
        testing::internal::CaptureStderr();
        Start();
        testing::internal::GetCapturedStderr();
        ASSERT_FALSE(m_boxes.ShownBoxes().empty());
        const FakeMessageBoxes::Shown& offer = m_boxes.ShownBoxes().front();
        EXPECT_EQ(offer.buttons, MessageButtons::YesNo);
        EXPECT_EQ(offer.icon, MessageIcon::Question);
        EXPECT_NE(offer.text.find("Restore the copy of 11.03.2010?"), std::string::npos) << offer.text;
        // The line end after the path tells the store's own name from the longer one of the file
        // set aside, which begins the same.
        EXPECT_NE(offer.text.find(store + "\n"), std::string::npos) << offer.text;
        std::string aside;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
            const std::string path = entry.path().string();
            if (path.rfind(store + ".damaged-", 0) == 0 && !path.ends_with("-wal")) {
                aside = path;
            }
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_NE(offer.text.find(aside), std::string::npos) << offer.text;
        std::ifstream kept(aside, std::ios::binary);
        // The whole file is compared, so a single byte altered while setting it aside would show.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);

        WorkLog storedYesterday;
        LoadDayLog(Morning() - 86400, storedYesterday);
        if (restore) {
            // The offer is the only box, since the restored time of the last run is of today.
            EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u) << LastBox();
            EXPECT_EQ(Titles(storedYesterday), Titles(yesterday));
            EXPECT_EQ(Titles(m_state->GetRunState().todayLog), Titles(day));
            EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Ivan");
        } else {
            EXPECT_TRUE(storedYesterday.empty());
            EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "");
        }
        m_state.reset();
        CloseStore();
    }
}

// Damage the daily check finds while the program runs: Yes brings the copy
// back with everything the program holds written on top, nothing of today lost.
TEST_F(MainPresenterTest, DamageWhileRunningRestoresTheCopyWithTodayOnTop) {
    const WorkLog day = StoreEarlierRunOfToday();
    const WorkLog yesterday = {Entry("Review", Morning() - 86400),
                               Entry("Ending of work", Morning() - 86400 + 3600, kTaskNonWork)};
    StoreDay(yesterday);
    const std::string store = m_dir.File("store.sqlite3");
    CloseStore();
    const std::string folder = BackupFolder(store);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Made while the store is still sound, so it holds yesterday and the two entries of today but
    // not the switch that follows.
    ASSERT_TRUE(CopyStoreFile(store, folder + "/2010-03-11.sqlite3").made);
    AddDamagedSpareTable(store);

    Start();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty()) << LastBox();
    // After the copy and written into the store about to be given up, so only the program's memory
    // can bring it through.
    m_state->OnTrayTask(1); // Dinner: held by the program, not in the copy

    std::vector<std::function<void()>> posted;
    std::mutex mutex;
    m_state->StartBackgroundStoreCheck([&](std::function<void()> call) {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(std::move(call));
    });
    WaitForStoreCheck();
    // Scripted before the verdict is run below, because that call is what opens the question.
    m_boxes.Script(MessageAnswer::Yes);
    testing::internal::CaptureStderr();
    for (const auto& call : posted) {
        call();
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u) << LastBox();
    EXPECT_NE(LastBox().find("Restore the copy of 11.03.2010?"), std::string::npos) << LastBox();

    // The copy's days, and today as the program holds it, the switch included.
    WorkLog storedYesterday;
    LoadDayLog(Morning() - 86400, storedYesterday);
    EXPECT_EQ(Titles(storedYesterday), Titles(yesterday));
    const WorkLog held = m_state->GetRunState().todayLog;
    // Today's log must have grown beyond the stored two entries, or the comparison below could
    // pass on the copy's own contents.
    ASSERT_GT(held.size(), day.size());
    EXPECT_EQ(Titles(StoredToday()), Titles(held));
    const RunState& run = m_state->GetRunState();
    // A negative index would mean no current task, and the lookup below would be out of range.
    ASSERT_GE(run.currentTask, 0);
    EXPECT_EQ(ReadStoreText("CurTask", "Name", ""),
              run.catalogue[static_cast<size_t>(run.currentTask)].m_title);
    EXPECT_TRUE(CheckBackup(store).sound);
}
