// "Generate Report..." as the main window's state runs it, from the tray menu
// and from the report reminder's "Yes": what the dialog is handed, what an
// accepted report writes and keeps, and what Cancel and a failed file leave.

#include "presenter/MainPresenter.h"
#include "report/ReportFile.h"
#include "report/ReportWeek.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "store/StoreTestHooks.h"
#include "support/FakeDialogs.h"
#include "support/FakeMainView.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr TimeValue kDay = 86400;
constexpr char kWorker[] = "Ivanov I.I.";
// What the three stored report time fields say before any report of the test.
constexpr int kEarlierReportDay = 3;

// Friday 12 March 2010, 13:30 (read after the test zone is set).
TimeValue Now1330() {
    return LocalTime(2010, 3, 12, 13, 30);
}

Task Entry(const std::string& title, TimeValue start, int type = kTaskWork) {
    return Task(0, "", title, "", type, start);
}

// Coding 09:00, Review 11:00, the end of work 13:00 on the day of `midnight`.
WorkLog DayFrom(TimeValue midnight) {
    return {Entry("Coding", midnight + 9 * 3600), Entry("Review", midnight + 11 * 3600),
            Entry("Ending of work", midnight + 13 * 3600, kTaskNonWork)};
}

// The report dialog as a test drives it: a hook runs while it is open.
class HookedDialogs : public FakeDialogs {
public:
    std::optional<ReportDialogResult> PrepareReport(const ReportDialogRequest& request) override {
        if (whileOpen) {
            whileOpen();
        }
        return FakeDialogs::PrepareReport(request);
    }
    std::function<void()> whileOpen;
};

class ReportFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseStore();
        setenv("DAYLEDGER_STORE", m_dir.File("store.sqlite3").c_str(), 1);
    }
    void TearDown() override {
        InjectStoreFault(SQLITE_OK);
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }

    // A later start of the day: Monday to today hold work; the last report is
    // nine days old, so the reminder is armed (every half hour, or at launch).
    void Start(bool remindOnLaunch = false) {
        const TimeValue monday = LocalTime(2010, 3, 8);
        for (TimeValue day = monday; day < Now1330() - kDay; day += kDay) {
            SaveViewedDayLog(DayFrom(day), true);
        }
        WorkLog today = DayFrom(LocalTime(2010, 3, 12));
        SaveTodayLog(today, false, true, true);
        SaveTaskList(BuildCatalogue({Entry("Coding", 0), Entry("Review", 0)}), true);
        WriteStoreNumber("ReportTime", "Year", 2010, false);
        WriteStoreNumber("ReportTime", "Month", 3, false);
        WriteStoreNumber("ReportTime", "Day", kEarlierReportDay, false);
        WriteStoreNumber("Options", "ReportRemindType", 3, false);
        WriteStoreNumber("Options", "RemindOnLaunch", remindOnLaunch ? 1 : 0, false);
        WriteStoreText("Report", "WorkerName", kWorker, false);
        WriteStoreText("Report", "Folder", "/nowhere", false);
        {
            ScopedFakeClock earlier(Now1330() - 60);
            SaveCurTime(false, true);
        }
        StartState(m_state, m_view, m_boxes, m_dialogs, Now1330());
    }

    // What a person accepts: this week, the test folder (or `folder`), one plan.
    ReportDialogResult Accepted(const std::string& folder) const {
        ReportDialogResult result;
        result.workerName = kWorker;
        result.folder = folder;
        result.period = GetReportPeriod(kWeekCurrent, Now1330());
        result.fileName = GetReportFileName(kWorker, result.period.start, result.period.end);
        result.summary = "Work: 22 : 00";
        result.plans = "Plan A";
        result.dialogRect = StoredRect{10, 20, 510, 420};
        result.catalogue = m_state->GetRunState().catalogue;
        result.catalogue.push_back(Task(0, "", "Quarterly plan", "", kTaskWork, 0));
        return result;
    }
    std::string MainFile() const { return m_dir.File(Accepted(m_dir.Path()).fileName); }
    std::string SummaryFile() const { return m_dir.File("_" + Accepted(m_dir.Path()).fileName); }

    // Ticks once a second, running the queued report reminder as the window would.
    void Tick(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            m_clock.Advance(1);
            m_state->OnTick(0);
            std::vector<FakeMainView::Queued> queued;
            queued.swap(m_view.queued);
            for (FakeMainView::Queued message : queued) {
                if (message == FakeMainView::Queued::ReportReminder) {
                    m_state->OnReportReminder();
                }
            }
        }
    }
    static int StoredReportDay() { return ReadStoreNumber("ReportTime", "Day", -1); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const FakeMessageBoxes::Shown& box : m_boxes.ShownBoxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    ScopedLanguage m_language{true};
    TempDir m_dir;
    ScopedFakeClock m_clock{Now1330()};
    FakeMainView m_view;
    FakeMessageBoxes m_boxes;
    HookedDialogs m_dialogs;
    std::unique_ptr<MainPresenter> m_state;
};

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace

TEST_F(ReportFlowTest, TrayCommandWritesBothFilesAndKeepsWhatTheDialogGaveBack) {
    Start();
    ASSERT_TRUE(m_boxes.ShownBoxes().empty());
    ASSERT_TRUE(m_state->Monitors().IsReportArmed());
    bool modalWhileOpen = false;
    m_dialogs.whileOpen = [&] { modalWhileOpen = m_state->IsModal(); };
    m_dialogs.report.Script(Accepted(m_dir.Path()));
    m_state->OnReport();

    ASSERT_EQ(m_dialogs.report.Requests().size(), 1u);
    const ReportDialogRequest& request = m_dialogs.report.Requests()[0];
    EXPECT_EQ(request.workerName, kWorker);
    EXPECT_EQ(request.folder, "/nowhere");
    EXPECT_EQ(request.weekChoice, kWeekCurrent);
    EXPECT_TRUE(IsSameDay(request.chosenDay, Now1330()));
    EXPECT_EQ(request.catalogue.size(), m_state->GetRunState().catalogue.size() - 1);
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_FALSE(m_state->IsModal());

    // Both files, the main one with the week's rows and the plan.
    const std::string main = ReadFileBytes(MainFile());
    EXPECT_EQ(main.rfind("Ivanov I.I.;2010.03.08;\"Coding\";09:00;02:00;0;\"\";\r\n", 0), 0u) << main;
    EXPECT_NE(main.find("\"Ivanov I.I.\";;\"Plan A\"\r\n"), std::string::npos) << main;
    const std::string summary = ReadFileBytes(SummaryFile());
    EXPECT_EQ(summary.rfind(";;;Work: 22 : 00\r\n\"Coding\";;10 : 00;\r\n", 0), 0u) << summary;
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Report successfully saved to text file in CSV-format:\n" + MainFile() +
                              "\n\nThis file can be opened in Microsoft Excel for further processing."}));

    // What the state keeps: the settings, the new catalogue (also stored), today's end moved up to now.
    EXPECT_EQ(StoredReportDay(), 12);
    EXPECT_FALSE(m_state->Monitors().IsReportArmed());
    EXPECT_EQ(m_state->GetSettings().reportFolder, m_dir.Path());
    EXPECT_EQ(m_state->GetSettings().reportDialogRect, (StoredRect{10, 20, 510, 420}));
    EXPECT_NE(FindTaskByTitle(m_state->GetRunState().catalogue, "Quarterly plan"), nullptr);
    TaskList stored;
    LoadTaskList(stored);
    EXPECT_NE(FindTaskByTitle(stored, "Quarterly plan"), nullptr);
    ASSERT_NE(m_state->CurrentTask(), nullptr);
    EXPECT_EQ(m_state->CurrentTask()->m_title, "Review");
    EXPECT_EQ(m_state->GetRunState().todayLog.back().GetStart(), Now1330());
    ASSERT_FALSE(m_view.rows.empty());
    EXPECT_EQ(m_view.rows.back().at(2), "13 : 30");
    EXPECT_EQ(m_view.trayTitles.size(), m_state->GetRunState().catalogue.size());

    // Disarmed: the half-hourly reminder does not come.
    Tick(1900);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
}

TEST_F(ReportFlowTest, TrayCommandOpensOnTheDayTheWindowShows) {
    Start();
    m_view.SetPickerDate(LocalTime(2010, 3, 8, 13, 30)); // a Monday that is not today
    m_state->OnDaySelected(DayView::kDayOther);
    m_state->OnPickerClosed();
    m_dialogs.report.Script(std::nullopt);
    m_state->OnReport();
    ASSERT_EQ(m_dialogs.report.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.report.Requests()[0].weekChoice, kWeekCurrent);
    EXPECT_TRUE(IsSameDay(m_dialogs.report.Requests()[0].chosenDay, LocalTime(2010, 3, 7)));
}

TEST_F(ReportFlowTest, CancelChangesNothing) {
    Start();
    const Settings before = m_state->GetSettings();
    const size_t catalogueSize = m_state->GetRunState().catalogue.size();
    const std::vector<WorkLogRow> rows = m_view.rows;
    m_dialogs.report.Script(std::nullopt);
    m_state->OnReport();
    EXPECT_EQ(m_dialogs.report.Requests().size(), 1u);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_FALSE(Exists(MainFile()));
    EXPECT_EQ(StoredReportDay(), kEarlierReportDay);
    EXPECT_TRUE(m_state->Monitors().IsReportArmed());
    EXPECT_EQ(m_state->GetSettings().reportFolder, before.reportFolder);
    EXPECT_EQ(m_state->GetRunState().catalogue.size(), catalogueSize);
    EXPECT_EQ(m_view.rows, rows);
    EXPECT_FALSE(m_state->IsModal());
}

TEST_F(ReportFlowTest, ATickWhileTheDialogIsOpenOpensNoOtherBox) {
    Start();
    // The half-hourly reminder falls due while the dialog is open: no box over it.
    m_dialogs.whileOpen = [&] { Tick(1801); };
    m_dialogs.report.Script(std::nullopt);
    m_state->OnReport();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_TRUE(m_state->Monitors().IsReportArmed());
}

TEST_F(ReportFlowTest, AMainFileSavedEarlierInTheRunLetsTheReminderYesDisarm) {
    Start();
    // A folder where the summary file should go: only the main file can be written.
    ASSERT_EQ(mkdir(SummaryFile().c_str(), 0700), 0);
    m_dialogs.report.Script(Accepted(m_dir.Path()));
    m_state->OnReport();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(m_boxes.ShownBoxes()[1].text.rfind("Couldn't ", 0), 0u) << m_boxes.ShownBoxes()[1].text;
    EXPECT_EQ(m_boxes.ShownBoxes()[1].icon, MessageIcon::None);
    EXPECT_TRUE(Exists(MainFile()));
    EXPECT_EQ(StoredReportDay(), 12);
    EXPECT_TRUE(m_state->Monitors().IsReportArmed());

    // The reminder still comes; a cancelled report then ends it, as one was saved in this run.
    m_boxes.Script(MessageAnswer::Yes);
    m_dialogs.report.Script(std::nullopt);
    Tick(1801);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 3u);
    EXPECT_EQ(m_boxes.ShownBoxes()[2].text.rfind("Week report was saved last time on", 0), 0u);
    EXPECT_EQ(m_dialogs.report.Requests().size(), 2u);
    EXPECT_FALSE(m_state->Monitors().IsReportArmed());
}

// The reminder's "Yes" runs the command; only a saved report ends the reminders.
struct ReminderCase {
    const char* name;
    bool accept;
    bool folderExists;
    bool armedAfter;
    const char* boxAfterTheReminder; // the beginning of its text; none when null
    MessageIcon icon;
    int storedReportDay;
};

class ReportReminderYes : public ReportFlowTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(ReportReminderYes, OpensTheReportAndDisarmsOnlyWhenItWasSaved) {
    const ReminderCase& c = GetParam();
    Start();
    const std::string folder = c.folderExists ? m_dir.Path() : m_dir.File("gone");
    if (c.accept) {
        m_dialogs.report.Script(Accepted(folder));
    } else {
        m_dialogs.report.Script(std::nullopt);
    }
    m_boxes.Script(MessageAnswer::Yes);
    Tick(1801);
    ASSERT_FALSE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text.rfind("Week report was saved last time on 03.03.2010.", 0), 0u);
    EXPECT_EQ(m_dialogs.report.Requests().size(), 1u);
    if (c.boxAfterTheReminder == nullptr) {
        EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
    } else {
        // One box: a failed main file leaves the summary file alone.
        ASSERT_EQ(m_boxes.ShownBoxes().size(), 2u);
        const FakeMessageBoxes::Shown& box = m_boxes.ShownBoxes()[1];
        EXPECT_EQ(box.text.rfind(c.boxAfterTheReminder + folder + "/" + Accepted(folder).fileName, 0), 0u)
            << box.text;
        EXPECT_EQ(box.icon, c.icon);
    }
    EXPECT_EQ(Exists(MainFile()), c.accept && c.folderExists);
    EXPECT_EQ(m_state->Monitors().IsReportArmed(), c.armedAfter);
    EXPECT_EQ(StoredReportDay(), c.storedReportDay);
    EXPECT_FALSE(m_state->IsModal());
    EXPECT_GE(m_view.restored, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReportReminderYes,
    ::testing::Values(
        ReminderCase{"Saved", true, true, false, "Report successfully saved to text file in CSV-format:\n",
                     MessageIcon::None, 12},
        ReminderCase{"Cancelled", false, true, true, nullptr, MessageIcon::None, kEarlierReportDay},
        ReminderCase{"FolderGone", true, false, true, "Couldn't create report file\n", MessageIcon::Error,
                     kEarlierReportDay}),
    [](const ::testing::TestParamInfo<ReminderCase>& info) { return std::string(info.param.name); });
