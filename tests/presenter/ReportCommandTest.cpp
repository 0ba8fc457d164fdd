/*
 * Runs the report command against a real folder under m_dir and the fixture's store, then checks
 * the files, the message boxes, the stored keys and the returned outcome. SetUp fills m_context,
 * and each test may adjust it before calling Run. Run hands RunReportCommand a callback in place
 * of the dialog, which drives a real ReportDialogRules through the test's script and returns its
 * result, or nothing for Cancel. The callback also records the request and the busy flag, so a
 * test can check afterwards what the dialog was given while it was open.
 */
#include "support/ReportFixture.h"

#include "support/FakeMessageBoxes.h"

#include <filesystem>

namespace {

const char* const kName = "Ivanov I.I.";
// Worker name, then the first and last day of the period: Monday 8 March to the clock's day,
// Friday 12 March. The summary file has the same name behind an underscore.
const char* const kFileName = "Ivanov I.I. 2010.03.08 - 2010.03.12.txt";

struct ReportTime {
    int year, month, day;
};

// The fallback of -1 cannot be mistaken for a real year, month or day, so a field that was not
// written shows up in the comparison.
ReportTime StoredReportTime() {
    return {ReadStoreNumber("ReportTime", "Year", -1), ReadStoreNumber("ReportTime", "Month", -1),
            ReadStoreNumber("ReportTime", "Day", -1)};
}

} // namespace

class ReportCommandTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        m_folder = m_dir.File("reports");
        std::filesystem::create_directory(m_folder);
        m_context.shownDay = Now();
        m_context.settings.workerName = kName;
        m_context.settings.reportFolder = m_folder;
        // The two rectangles differ from each other and from those the dialog and the task editor
        // give back, so a swapped or stale one fails the comparison.
        m_context.settings.reportDialogRect = {1, 1, 2, 2};
        m_context.settings.taskListRect = {3, 3, 4, 4};
        m_context.catalogue = GetPredefinedTasks();
        m_context.catalogue.push_back(Entry("Кодирование", kTaskWork, At(2010, 3, 12, 9, 0)));
        // Index 6 is the entry just added, as the six predefined tasks take 0 to 5.
        m_context.currentTask = 6;
        m_context.todayLog =
            Day({Entry("Кодирование", kTaskWork, At(2010, 3, 12, 9, 0))}, At(2010, 3, 12, 10, 0));
        // Monday's work runs from 09:00 to 17:00, which gives the 08:00 in the report. The comment
        // begins with a letter that windows-1251 lacks, so the files are expected to hold "?ber".
        StoreDay(Day({Entry("Кодирование", kTaskWork, At(2010, 3, 8, 9, 0), "Über")}, At(2010, 3, 8, 17, 0)));
    }

    // The dialog as a person would fill it: the rules class with scripted input.
    ReportOutcome Run(const std::function<bool(ReportDialogRules&)>& fill) {
        return RunReportCommand(
            m_context,
            [&](const ReportDialogRequest& request) -> std::optional<ReportDialogResult> {
                // Copied while the callback runs, because m_busy is expected to be false again
                // once the command has returned.
                m_busyInDialog = m_busy;
                m_request = request;
                ReportDialogRules rules(request);
                if (!fill(rules)) {
                    return std::nullopt;
                }
                // OK has to be accepted here, so a script that returns true must leave the rules
                // with a valid name and folder. The two plan lines become two plan rows at the end
                // of the main file.
                EXPECT_EQ(rules.OnOk({5, 5, 500, 400}, rules.WorkerName(), "Plan A\r\nPlan B", m_boxes),
                          ReportFocus::kNone);
                return rules.Result();
            },
            m_boxes, m_busy);
    }

    static bool Accept(ReportDialogRules&) { return true; }

    std::string m_folder;
    ReportContext m_context;
    FakeMessageBoxes m_boxes;
    bool m_busy = false;
    bool m_busyInDialog = false;
    ReportDialogRequest m_request;
};

TEST_F(ReportCommandTest, AcceptedReportWritesBothFilesStoresTheDateAndDisarms) {
    // "Old" takes index 6 and pushes the current task to 7. The script erases it again, so the
    // outcome must report index 6 for the same title; keeping 7 would point past the end of the
    // seven remaining tasks.
    m_context.catalogue.insert(m_context.catalogue.begin() + 6, Entry("Old", kTaskWork, Now()));
    m_context.currentTask = 7;
    const ReportOutcome outcome = Run([](ReportDialogRules& rules) {
        TaskList edited = rules.OnTasks().catalogue;
        edited.erase(edited.begin() + 6); // "Old" goes: the current task moves up
        rules.OnTasksAccepted(
            {.catalogue = edited, .selectedTitle = "Кодирование", .rect = StoredRect{7, 7, 8, 8}});
        return true;
    });
    EXPECT_TRUE(m_busyInDialog);
    EXPECT_FALSE(m_busy);
    EXPECT_EQ(m_request.weekChoice, kWeekCurrent);

    const std::string main = ReadFileBytes(m_folder + "/" + kFileName);
    // "Кодирование" in windows-1251.
    const std::string title = "\xCA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5";
    // Friday's entry starts at 09:00 and lasts 02:00 although the log in m_context ends at 10:00,
    // because the end of the shown day is moved up to now. The run of empty lines between the two
    // rows stands for 9 to 11 March, which have no work.
    EXPECT_EQ(main, "Ivanov I.I.;2010.03.08;\"" + title + "\";09:00;08:00;0;\"?ber\";\r\n\r\n" +
                        "\r\n\r\n\r\n\r\n\r\n\r\n" + "Ivanov I.I.;2010.03.12;\"" + title +
                        "\";09:00;02:00;0;\"\";\r\n\r\n" + "\"Ivanov I.I.\";;\"Plan A\"\r\n;;\"Plan B\"\r\n");
    const std::string summary = ReadFileBytes(m_folder + "/_" + kFileName);
    // The summary file groups by task: the title with its total, 8 + 2 = 10 hours, then one line
    // for each day. Its dates are written day first, unlike those of the main file.
    EXPECT_EQ(summary,
              ";;;Work: 8 hr 0 min,  Non-work: 0 hr 0 min,  Overtime: 0 hr 0 min\r\n\"" + title +
                  "\";;10 : 00;\r\n;08.03.2010;08 : 00;\"?ber\";\r\n;12.03.2010;02 : 00;\"\";\r\n\r\n");

    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text,
              "Report successfully saved to text file in CSV-format:\n" + m_folder + "/" + kFileName +
                  "\n\nThis file can be opened in Microsoft Excel for further processing.");
    EXPECT_EQ(m_boxes.ShownBoxes()[0].icon, MessageIcon::None) << "a plain box";
    const ReportTime stored = StoredReportTime();
    EXPECT_EQ(std::vector<int>({stored.year, stored.month, stored.day}), std::vector<int>({2010, 3, 12}));

    EXPECT_TRUE(outcome.accepted);
    EXPECT_TRUE(outcome.reportSaved);
    EXPECT_TRUE(outcome.disarmReminder);
    EXPECT_EQ(outcome.settings.reportDialogRect, (StoredRect{5, 5, 500, 400}));
    EXPECT_EQ(outcome.settings.taskListRect, (StoredRect{7, 7, 8, 8}));
    EXPECT_EQ(outcome.currentTask, 6);
    EXPECT_EQ(outcome.catalogue[6].m_title, "Кодирование");
    EXPECT_EQ(outcome.todayLog.back().GetStart(), Now()) << "today was shown: the report counted up to now";
    TaskList storedCatalogue;
    LoadTaskList(storedCatalogue);
    EXPECT_EQ(storedCatalogue.size(), 7u) << "the accepted working copy is stored";
}

// The edited list is accepted in the task editor but lives in the dialog's working copy, so Cancel
// must drop it along with the new editor rectangle. Neither the catalogue nor a report date may
// reach the store.
TEST_F(ReportCommandTest, CancelAfterTasksChangesNothing) {
    const ReportOutcome outcome = Run([](ReportDialogRules& rules) {
        TaskList edited = rules.OnTasks().catalogue;
        edited.push_back(Entry("Design", kTaskWork, Now()));
        rules.OnTasksAccepted(
            {.catalogue = edited, .selectedTitle = "Design", .rect = StoredRect{7, 7, 8, 8}});
        return false;
    });
    EXPECT_FALSE(outcome.accepted);
    EXPECT_FALSE(m_busy);
    EXPECT_EQ(outcome.catalogue.size(), m_context.catalogue.size());
    EXPECT_EQ(outcome.settings.taskListRect, m_context.settings.taskListRect);
    EXPECT_FALSE(KeyExists("TaskList"));
    EXPECT_FALSE(KeyExists("ReportTime"));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(ReportCommandTest, FailedMainFileEndsTheCommandWithAnError) {
    // With the folder gone the main file cannot be created. The folder is still empty at this
    // point, so a plain remove is enough.
    std::filesystem::remove(m_folder);
    const ReportOutcome outcome = Run(Accept);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u) << "the summary file is not attempted";
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text, "Couldn't create report file\n" + m_folder + "/" + kFileName);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].icon, MessageIcon::Error);
    EXPECT_FALSE(KeyExists("ReportTime"));
    EXPECT_FALSE(outcome.reportSaved);
    EXPECT_FALSE(outcome.disarmReminder);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.settings.workerName, kName) << "settings are taken back before the files";
    EXPECT_TRUE(KeyExists("TaskList")) << "the catalogue is stored right after OK";
}

TEST_F(ReportCommandTest, FailedSummaryFileIsToldPlainlyAfterTheMainFile) {
    // A directory already sitting at the summary file's path makes that file impossible to create,
    // while the main file beside it can still be written. The date is stored and reportSaved is
    // set on the strength of the main file, but the reminder is disarmed only when both succeed.
    std::filesystem::create_directory(m_folder + "/_" + kFileName);
    const ReportOutcome outcome = Run(Accept);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].text.substr(0, 25), "Report successfully saved");
    EXPECT_EQ(m_boxes.ShownBoxes()[1].text, "Couldn't create report file\n" + m_folder + "/_" + kFileName);
    EXPECT_EQ(m_boxes.ShownBoxes()[1].icon, MessageIcon::None) << "a plain box";
    EXPECT_TRUE(KeyExists("ReportTime"));
    EXPECT_TRUE(outcome.reportSaved);
    EXPECT_FALSE(outcome.disarmReminder);
}

TEST_F(ReportCommandTest, OnAMondayTheDialogOpensOnTheWeekJustEnded) {
    // 15 March 2010 is a Monday, so the request must step back to Sunday the 14th and choose the
    // previous week. The script cancels, since the request is what matters here.
    m_clock.Set(At(2010, 3, 15, 9, 0));
    m_context.shownDay = Now();
    Run([](ReportDialogRules&) { return false; });
    EXPECT_EQ(m_request.weekChoice, kWeekPrevious);
    EXPECT_EQ(GetSortableDateText(m_request.chosenDay), "2010.03.14");
    EXPECT_EQ(m_request.workerName, kName);
    EXPECT_EQ(m_request.dialogRect, m_context.settings.reportDialogRect);
}

TEST_F(ReportCommandTest, ANameWithASlashStaysInTheFolderAndInTheRows) {
    m_context.settings.workerName = "Ivanov/Petrov I.";
    const ReportOutcome outcome = Run(Accept);
    EXPECT_TRUE(outcome.disarmReminder);
    // The slash becomes an underscore in the file name, while the rows keep the name as typed.
    // Left in the path, it would send the file to a subfolder "Ivanov". The 28 bytes compared
    // below cover the name, the first date and both semicolons.
    const std::string fileName = "Ivanov_Petrov I. 2010.03.08 - 2010.03.12.txt";
    EXPECT_EQ(ReadFileBytes(m_folder + "/" + fileName).substr(0, 28), "Ivanov/Petrov I.;2010.03.08;");
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/_" + fileName));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/Ivanov"));
}
