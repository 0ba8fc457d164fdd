#pragma once
// The main window's state over the fakes against a temporary store, on a
// Friday morning in the test zone: what the flow tests of the state share.

#include "model/Totals.h"
#include "presenter/AutostartCommand.h"
#include "presenter/MainPresenter.h"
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

// Friday 12 March 2010, a working morning (read after the test zone is set).
inline TimeValue Morning() {
    return LocalTime(2010, 3, 12, 9, 0);
}

inline Task Entry(const std::string& title, TimeValue start, int type = kTaskWork,
                  const std::string& comments = "") {
    return Task(0, "", title, comments, type, start);
}

// Writes a stored day the way the program does.
inline void StoreDay(const WorkLog& log) {
    for (size_t i = 0; i < log.size(); ++i) {
        SaveWorkLogEntry(log[i], static_cast<int>(i));
    }
}

inline std::vector<TimeValue> Starts(const WorkLog& log) {
    std::vector<TimeValue> starts;
    for (const Task& entry : log) {
        starts.push_back(entry.GetStart());
    }
    return starts;
}

// "CurTime" of a run earlier today, so the start is not the day's first.
inline void StoreLastRun(TimeValue when) {
    CalendarFields fields;
    GetLocalFields(when, fields);
    WriteStoreNumber("CurTime", "Year", fields.year, false);
    WriteStoreNumber("CurTime", "Month", fields.month, false);
    WriteStoreNumber("CurTime", "Day", fields.day, false);
    WriteStoreNumber("CurTime", "Hour", fields.hour, false);
    WriteStoreNumber("CurTime", "Min", fields.minute, false);
    WriteStoreNumber("CurTime", "Sec", fields.second, false);
}

class MainPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseStore();
        // As the program opens its store: the whole check is left to the background.
        SetStoreOpenCheck(StoreOpenCheck::kAfterUncleanEnd);
        setenv("DAYLEDGER_STORE", m_dir.File("store.sqlite3").c_str(), 1);
        // Reports are up to date: no reminder gets in the way unless a test wants one.
        WriteStoreNumber("ReportTime", "Year", 2010, false);
        WriteStoreNumber("ReportTime", "Month", 3, false);
        WriteStoreNumber("ReportTime", "Day", 11, false);
    }
    void TearDown() override {
        InjectStoreFault(SQLITE_OK);
        StopStoreCheck();
        SetStoreOpenCheck(StoreOpenCheck::kAlways);
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }

    // A second start of the day (no first-launch question) with today's log as stored.
    void StartLater(const WorkLog& today, bool popup = false) {
        StoreLastRun(m_clock.Get() - 5 * 60);
        StoreDay(today);
        Start(popup);
    }
    void Start(bool popup = false) { StartState(m_state, m_view, m_boxes, m_dialogs, m_clock.Get(), popup); }
    // Runs what the window had queued, as its event loop would.
    void RunQueued() {
        std::vector<FakeMainView::Queued> queued;
        queued.swap(m_view.queued);
        for (FakeMainView::Queued message : queued) {
            switch (message) {
            case FakeMainView::Queued::ShowMainWindow:
                m_state->OnShowMainWindow();
                break;
            case FakeMainView::Queued::ReportReminder:
                m_state->OnReportReminder();
                break;
            case FakeMainView::Queued::TaskReminderNoTask:
                m_state->OnTaskReminder(true);
                break;
            case FakeMainView::Queued::TaskReminderLongTask:
                m_state->OnTaskReminder(false);
                break;
            case FakeMainView::Queued::Exit:
                m_state->OnExit();
                break;
            case FakeMainView::Queued::Minimize:
                m_state->OnMinimize();
                break;
            case FakeMainView::Queued::StoreWriteFailure:
                m_state->OnStoreWriteFailure();
                break;
            }
        }
    }
    // Ticks once a second for `seconds`, running the queue after each tick.
    void Tick(int seconds, int32_t idle = 0) {
        for (int i = 0; i < seconds && !m_view.ended; ++i) {
            m_clock.Advance(1);
            if (m_view.timerRunning) {
                m_state->OnTick(idle);
            }
            RunQueued();
        }
    }
    // A run earlier today stored this day and its time: the next start is no first launch.
    WorkLog StoreEarlierRunOfToday() {
        const WorkLog day = {Entry("Coding", Morning() - 3600),
                             Entry("Ending of work", Morning() - 600, kTaskNonWork)};
        StoreLastRun(Morning() - 5 * 60);
        StoreDay(day);
        return day;
    }
    WorkLog StoredToday() const {
        WorkLog log;
        LoadDayLog(m_clock.Get(), log);
        return log;
    }
    int CatalogueIndex(const std::string& title) const {
        return FindTaskIndex(m_state->GetRunState().catalogue,
                             FindTaskByTitle(m_state->GetRunState().catalogue, title));
    }
    std::string LastBox() const {
        return m_boxes.ShownBoxes().empty() ? "" : m_boxes.ShownBoxes().back().text;
    }

    ScopedLanguage m_language{true};
    TempDir m_dir;
    ScopedFakeClock m_clock{Morning()};
    FakeMainView m_view;
    FakeMessageBoxes m_boxes;
    FakeDialogs m_dialogs;
    std::unique_ptr<MainPresenter> m_state;
};
