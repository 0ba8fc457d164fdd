// Editing one entry and the options, as the main window's state runs them:
// what the dialogs are handed, what an accepted result changes, and what
// reaches the store at once.

#include "presenter/MainPresenter.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "store/StoreTestHooks.h"
#include "support/FakeDialogs.h"
#include "support/FakeMainView.h"
#include "support/FakeMessageBoxes.h"
#include "support/OptionsTestValues.h"
#include "support/ScopedLanguage.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

// A day in seconds. Subtracting it from a clock reading keeps the time of day as long as the local
// zone changes no offset in between, so 13:30 on the 12th becomes 13:30 on the 11th.
constexpr TimeValue kDay = 86400;

// Friday 12 March 2010, 13:30 (read after the test zone is set).
TimeValue Now1330() {
    return LocalTime(2010, 3, 12, 13, 30);
}

Task Entry(const std::string& title, TimeValue start, int type = kTaskWork,
           const std::string& comments = "") {
    // The constructor takes the comments before the type, the reverse of this helper's own
    // parameter order.
    return Task(0, "", title, comments, type, start);
}

// Coding 09:00, Review 11:00, the end of work 13:00 on the day of `at`.
WorkLog DayOf(TimeValue at) {
    // The bracket is 13 h 30 min, or 48600 seconds, so midnight comes out right only for an `at`
    // of 13:30. With 11 March 13:30 it gives 11 March 00:00; a clock ten seconds further on shifts
    // the three starts by ten seconds as well.
    const TimeValue midnight = at - (Now1330() - LocalTime(2010, 3, 12));
    return {Entry("Coding", midnight + 9 * 3600, kTaskWork, "first"), Entry("Review", midnight + 11 * 3600),
            Entry("Ending of work", midnight + 13 * 3600, kTaskNonWork)};
}

WorkLog StoredDay(TimeValue day) {
    WorkLog log;
    // Reads through the store and not through the state's log, so a test can tell what was written
    // from what is merely held in memory.
    LoadDayLog(day, log);
    return log;
}

StoredRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    StoredRect rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}

class EntryAndOptionsFlows : public ::testing::Test {
protected:
    void SetUp() override {
        // A connection left from an earlier test would still point at that test's file; closing it
        // first makes the next store call open the path set here.
        CloseStore();
        setenv("DAYLEDGER_STORE", m_dir.File("store.sqlite3").c_str(), 1);
    }
    void TearDown() override {
        // The fault is global to the process. A test that stopped at a failed assertion may have
        // left it on, and it would then reach the closing and the tests that follow.
        InjectStoreFault(SQLITE_OK);
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }

    // A later start of the day on today's and yesterday's logs; the last
    // report was written `reportDaysAgo` days ago.
    void Start(bool allowEditAnyDay = false, int reportDaysAgo = 1) {
        const TimeValue now = m_clock.Get();
        WorkLog today = DayOf(now);
        SaveTodayLog(today, false, true, true);
        SaveViewedDayLog(DayOf(now - kDay), true);
        CalendarFields report;
        // The date goes into the store as separate fields. With reportDaysAgo 1 it is 11 March,
        // with 10 it is 2 March, which makes the report overdue.
        GetLocalFields(now - reportDaysAgo * kDay, report);
        WriteStoreNumber("ReportTime", "Year", report.year, false);
        WriteStoreNumber("ReportTime", "Month", report.month, false);
        WriteStoreNumber("ReportTime", "Day", report.day, false);
        {
            // The earlier clock lasts for this one write: the store gets 13:29 of the same day, so
            // the start that follows is not the day's first and asks no first-launch question.
            ScopedFakeClock earlier(now - 60);
            SaveCurTime(false, true);
        }
        // The edit dialog's rectangle has to be stored before the start, which reads the settings.
        // The tests expect it back as (10, 20, 410, 320).
        WriteStoreNumber("EditTaskDialog", "WndL", 10, false);
        WriteStoreNumber("EditTaskDialog", "WndT", 20, false);
        WriteStoreNumber("EditTaskDialog", "WndR", 410, false);
        WriteStoreNumber("EditTaskDialog", "WndB", 320, false);
        if (allowEditAnyDay) {
            WriteStoreNumber("Special", "AllowEditAnyDay", 1, false);
        }
        StartState(m_state, m_view, m_boxes, m_dialogs, now);
        // A failed ASSERT returns from Start alone and the calling test goes on. The streamed text
        // is evaluated on failure only, so front() is not called on an empty list.
        ASSERT_TRUE(m_boxes.ShownBoxes().empty()) << m_boxes.ShownBoxes().front().text;
    }

    // Ticks once a second, running what the window queued as its event loop would.
    void Tick(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            m_clock.Advance(1);
            m_state->OnTick(0);
            std::vector<FakeMainView::Queued> queued;
            // The queue is emptied before its messages run, so one that a handler adds waits for
            // the next tick and does not disturb the loop. Kinds other than the two handled below
            // are dropped.
            queued.swap(m_view.queued);
            for (FakeMainView::Queued message : queued) {
                if (message == FakeMainView::Queued::ReportReminder) {
                    m_state->OnReportReminder();
                } else if (message == FakeMainView::Queued::StoreWriteFailure) {
                    m_state->OnStoreWriteFailure();
                }
            }
        }
    }

    // The user edits row `row`: a new start and another task.
    void EditRow(int row, TimeValue start, const std::string& title) {
        // The selection and the answer must be in place before OnEdit, which reads the one and
        // opens a dialog that fails the test when unscripted. The rectangle differs from the
        // stored one so that taking it over shows.
        m_view.selected = {row};
        EditEntryResult result;
        result.entry = Entry(title, start, kTaskNonWork, "edited");
        result.rect = Rect(30, 40, 530, 440);
        m_dialogs.editEntry.Script(result);
        m_state->OnEdit();
    }

    size_t ReportReminders() const {
        size_t count = 0;
        for (const FakeMessageBoxes::Shown& box : m_boxes.ShownBoxes()) {
            // rfind with position 0 matches at the beginning of the text only, so failure notices
            // and other boxes are not counted.
            count += box.text.rfind("Week report was saved last time", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    ScopedLanguage m_language{true};
    TempDir m_dir;
    ScopedFakeClock m_clock{Now1330()};
    FakeMainView m_view;
    FakeMessageBoxes m_boxes;
    FakeDialogs m_dialogs;
    // Declared last and therefore destroyed first, while the view, boxes and dialogs it was built
    // on still exist.
    std::unique_ptr<MainPresenter> m_state;
};

struct EditOpeningRow {
    const char* name;
    int day; // day selector choice: 0 today, 1 yesterday
    bool allowEditAnyDay;
    // Row index in the shown day; 2 is the end-of-work entry. `readOnly`, `title`, `previous` and
    // `next` are what the dialog is expected to be handed for it.
    int row;
    bool readOnly;
    const char* title;
    const char* previous; // "" for none
    const char* next;
};

class EditOpening : public EntryAndOptionsFlows, public ::testing::WithParamInterface<EditOpeningRow> {};

TEST_P(EditOpening, HandsTheEntryItsNeighboursAndReadOnlyCancelChangesNothing) {
    const EditOpeningRow& c = GetParam();
    Start(c.allowEditAnyDay);
    m_state->OnDaySelected(c.day);
    // The selector's choices 0 and 1 happen to equal the number of days back, which is what makes
    // this product right.
    const TimeValue day = m_clock.Get() - c.day * kDay;
    // Copies, not references: the comparison after the cancel needs the state from before it.
    const WorkLog shownBefore = m_state->ViewedLog();
    const WorkLog storedBefore = StoredDay(day);
    m_view.selected = {c.row};
    m_dialogs.editEntry.Script(std::nullopt);
    m_state->OnEdit();

    ASSERT_EQ(m_dialogs.editEntry.Requests().size(), 1u);
    const EditEntryRequest& request = m_dialogs.editEntry.Requests()[0];
    EXPECT_EQ(request.readOnly, c.readOnly);
    ASSERT_TRUE(request.entry.has_value());
    EXPECT_EQ(request.entry->m_title, c.title);
    // An absent neighbour is compared as an empty title, so the first row expects "" before it and
    // the last row "" after it.
    EXPECT_EQ(request.previous ? request.previous->m_title : "", c.previous);
    EXPECT_EQ(request.next ? request.next->m_title : "", c.next);
    EXPECT_EQ(request.rect, Rect(10, 20, 410, 320));
    EXPECT_EQ(request.catalogue.size(), m_state->GetRunState().catalogue.size());
    // The modal flag has to be released on the cancel path too, or reminders and tray clicks would
    // stay blocked.
    EXPECT_FALSE(m_state->IsModal());

    // Cancelled: the shown log, the stored day and the rectangle stay.
    EXPECT_EQ(m_state->ViewedLog(), shownBefore);
    EXPECT_EQ(StoredDay(day), storedBefore);
    EXPECT_EQ(m_state->GetSettings().editEntryRect, Rect(10, 20, 410, 320));
}

// The end-of-work row opens read-only for today, yet can be edited on an earlier day once
// AllowEditAnyDay is set. Without that permission the earlier day's ordinary row is read-only too.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditOpening,
    ::testing::Values(
        EditOpeningRow{"TodaysFirstRow", 0, false, 0, false, "Coding", "", "Review"},
        EditOpeningRow{"TodaysMiddleRow", 0, false, 1, false, "Review", "Coding", "Ending of work"},
        EditOpeningRow{"TodaysLastRow", 0, false, 2, true, "Ending of work", "Review", ""},
        EditOpeningRow{"YesterdayNotAllowed", 1, false, 1, true, "Review", "Coding", "Ending of work"},
        EditOpeningRow{"YesterdayAllowed", 1, true, 1, false, "Review", "Coding", "Ending of work"},
        EditOpeningRow{"YesterdaysLastRowAllowed", 1, true, 2, false, "Ending of work", "Review", ""}),
    [](const ::testing::TestParamInfo<EditOpeningRow>& info) { return info.param.name; });

TEST_F(EntryAndOptionsFlows, EditWithoutASelectedRowOpensNothing) {
    Start();
    m_view.selected = {};
    m_state->OnEdit();
    EXPECT_TRUE(m_dialogs.editEntry.Requests().empty());
}

TEST_F(EntryAndOptionsFlows, AcceptedEditOfTodayIsShownFoundCurrentAndStoredAtOnce) {
    Start();
    // Makes sure that "Dinner" is not current beforehand; otherwise the check after the edit would
    // prove nothing.
    ASSERT_TRUE(m_state->CurrentTask() == nullptr || m_state->CurrentTask()->m_title != "Dinner");
    // The running entry becomes "Dinner" from 10:30.
    EditRow(1, LocalTime(2010, 3, 12, 10, 30), "Dinner");

    const WorkLog& today = m_state->GetRunState().todayLog;
    EXPECT_EQ(Titles(today), (std::vector<std::string>{"Coding", "Dinner", "Ending of work"}));
    EXPECT_EQ(today[1].GetStart(), LocalTime(2010, 3, 12, 10, 30));
    EXPECT_EQ(today[1].m_comments, "edited");
    ASSERT_EQ(m_view.rows.size(), 3u);
    EXPECT_EQ(m_view.rows[1][1], "==> Dinner");
    // "Coding" now lasts from 09:00 to the edited start at 10:30.
    EXPECT_EQ(m_view.rows[0][3], "01 : 30");
    // "Dinner" runs from 10:30 to 13:30, because the end of work stored at 13:00 has moved up to
    // the clock.
    EXPECT_NE(m_view.totals.find("Non-work: 03 hr 00 min"), std::string::npos) << m_view.totals;
    // The catalogue's "Dinner" is current now, and the tray shows it.
    ASSERT_NE(m_state->CurrentTask(), nullptr);
    EXPECT_EQ(m_state->CurrentTask()->m_title, "Dinner");
    ASSERT_EQ(m_view.trayChecked.size(), 1u);
    EXPECT_EQ(m_view.trayTitles.at(static_cast<size_t>(*m_view.trayChecked.begin())), "* Dinner");
    // In the store before any periodic save.
    const WorkLog stored = StoredDay(m_clock.Get());
    // No tick has run since the start, so the edit itself must have written the day.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].m_title, "Dinner");
    EXPECT_EQ(stored[1].GetStart(), LocalTime(2010, 3, 12, 10, 30));
    EXPECT_EQ(stored[1].m_comments, "edited");
    EXPECT_EQ(m_state->GetSettings().editEntryRect, Rect(30, 40, 530, 440));
    EXPECT_FALSE(m_state->IsModal());
}

TEST_F(EntryAndOptionsFlows, AcceptedEditOfAnEarlierDayIsWrittenToThatDayOnly) {
    Start(true);
    m_state->OnDaySelected(1);
    const TimeValue yesterday = m_clock.Get() - kDay;
    // 08:45 lies before the old 09:00 start, which row 0 may do since no entry precedes it.
    EditRow(0, LocalTime(2010, 3, 11, 8, 45), "Discussion");

    const WorkLog stored = StoredDay(yesterday);
    EXPECT_EQ(Titles(stored), (std::vector<std::string>{"Discussion", "Review", "Ending of work"}));
    EXPECT_EQ(stored[0].GetStart(), LocalTime(2010, 3, 11, 8, 45));
    EXPECT_EQ(m_view.rows[0][1], "Discussion");
    // Titles alone are compared, as today's end-of-work start may follow the clock.
    EXPECT_EQ(Titles(StoredDay(m_clock.Get())), Titles(DayOf(m_clock.Get())));
}

TEST_F(EntryAndOptionsFlows, EditWhoseStartDoesNotFitChangesNothingButKeepsTheRectangle) {
    Start();
    // Before the previous entry's start: the log refuses it.
    EditRow(1, LocalTime(2010, 3, 12, 8, 0), "Dinner");
    EXPECT_EQ(m_state->GetRunState().todayLog[1].m_title, "Review");
    EXPECT_EQ(StoredDay(m_clock.Get())[1].m_title, "Review");
    EXPECT_EQ(m_state->GetSettings().editEntryRect, Rect(30, 40, 530, 440));
}

TEST_F(EntryAndOptionsFlows, EditWhoseSaveFailsIsToldAndWrittenLater) {
    Start();
    // The edit's own write fails, but the box is only queued as StoreWriteFailure; the tick below
    // delivers it.
    InjectStoreFault(SQLITE_FULL);
    EditRow(0, LocalTime(2010, 3, 12, 9, 15), "Discussion");
    Tick(1);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(m_boxes.ShownBoxes()[0].text.find("the disk is full"), std::string::npos);
    InjectStoreFault(SQLITE_OK);
    // At the default period a save falls due on the 61st tick, so this stretch is sure to contain
    // one, now with the fault gone.
    Tick(61);
    EXPECT_EQ(StoredDay(m_clock.Get())[0].m_title, "Discussion");
}

TEST_F(EntryAndOptionsFlows, AcceptedOptionsTakeEffectAndAreStoredAtOnce) {
    Start();
    EXPECT_EQ(m_state->Monitors().SavePeriod(), 60);
    // The arguments are, in order, ReportRemindType, SaveTimeType, FlushReg, RemindOnLaunch,
    // RemindOnMonday and WeekTargetHours, as the reads further down show.
    m_dialogs.options.Script(Values(3, 1, false, true, false, 32));
    m_state->OnOptions();

    ASSERT_EQ(m_dialogs.options.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.options.Requests()[0], Values(1, 0, true, false, true, 40)) << "the defaults";
    EXPECT_FALSE(m_state->IsModal());
    // SaveTimeType picks the period in seconds: 0 gives 60, 1 gives 600 and 2 gives 3600.
    EXPECT_EQ(m_state->Monitors().SavePeriod(), 600);
    EXPECT_EQ(m_state->Monitors().ReportRemindType(), 3);
    EXPECT_EQ(OptionsValues::FromSettings(m_state->GetSettings()), Values(3, 1, false, true, false, 32));
    // Read back by a fresh connection, as the next run would.
    CloseStore();
    // The default of -1 tells a value that was not stored from a stored 0.
    EXPECT_EQ(ReadStoreNumber("Options", "ReportRemindType", -1), 3);
    EXPECT_EQ(ReadStoreNumber("Options", "SaveTimeType", -1), 1);
    EXPECT_EQ(ReadStoreNumber("Options", "FlushReg", -1), 0);
    EXPECT_EQ(ReadStoreNumber("Options", "RemindOnLaunch", -1), 1);
    EXPECT_EQ(ReadStoreNumber("Options", "RemindOnMonday", -1), 0);
    EXPECT_EQ(ReadStoreNumber("Options", "WeekTargetHours", -1), 32);

    // Cancelled: nothing changes.
    m_dialogs.options.Script(std::nullopt);
    m_state->OnOptions();
    EXPECT_EQ(m_state->Monitors().SavePeriod(), 600);
    EXPECT_EQ(ReadStoreNumber("Options", "SaveTimeType", -1), 1);
}

TEST_F(EntryAndOptionsFlows, OptionsSaveThatFailsIsTold) {
    Start();
    InjectStoreFault(SQLITE_IOERR_WRITE);
    m_dialogs.options.Script(Values(2, 2));
    m_state->OnOptions();
    Tick(1);
    InjectStoreFault(SQLITE_OK);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(m_boxes.ShownBoxes()[0].text.find("input/output error"), std::string::npos);
    EXPECT_EQ(m_state->Monitors().SavePeriod(), 3600) << "the choice holds in memory all the same";
}

TEST_F(EntryAndOptionsFlows, NoReminderTypeDisarmsForTheRestOfTheRun) {
    Start(false, 10); // the report is overdue: the reminder is armed
    ASSERT_TRUE(m_state->Monitors().IsReportArmed());
    m_dialogs.options.Script(Values(0, 0));
    m_state->OnOptions();
    EXPECT_FALSE(m_state->Monitors().IsReportArmed());
    // Choosing a reminder again later in the run does not bring it back.
    m_dialogs.options.Script(Values(3, 0));
    m_state->OnOptions();
    EXPECT_FALSE(m_state->Monitors().IsReportArmed());
    // The half-hour reminder would fall due on tick 1801; one more tick leaves room for it to show
    // up.
    Tick(1801 + 1);
    EXPECT_EQ(ReportReminders(), 0u);
}

TEST_F(EntryAndOptionsFlows, ReminderNoOpensTheOptionsWhoseIntervalHoldsFromThen) {
    WriteStoreNumber("Options", "ReportRemindType", 2, false); // every hour
    Start(false, 10);
    m_boxes.Script(MessageAnswer::No);
    m_dialogs.options.Script(Values(3, 0)); // every half hour from now on
    // An hourly reminder comes on tick 3601. Its answer No opens the options within that same
    // tick, so both scripts must be ready before.
    Tick(3601);
    ASSERT_EQ(ReportReminders(), 1u);
    ASSERT_EQ(m_dialogs.options.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.options.Requests()[0].reportRemindType, 2);
    EXPECT_TRUE(m_state->Monitors().IsReportArmed());
    EXPECT_EQ(m_state->Monitors().ReportRemindType(), 3);
    EXPECT_EQ(ReadStoreNumber("Options", "ReportRemindType", -1), 3);
    EXPECT_FALSE(m_state->IsModal());

    m_boxes.Script(MessageAnswer::Cancel);
    // The new half hour counts from the reminder just shown: 1800 ticks bring nothing, the 1801st
    // brings the second box. The old hourly interval would still be silent then.
    Tick(1800);
    EXPECT_EQ(ReportReminders(), 1u);
    Tick(1);
    EXPECT_EQ(ReportReminders(), 2u);
    EXPECT_EQ(m_dialogs.options.Requests().size(), 1u) << "Cancel opens nothing";
}

} // namespace
