// Writing the report of a full week, from OK to both files closed (the
// catalogue and both report times stored, every day read, both files written
// and flushed), on a ten-year store against an empty one. Each flush to disk
// costs what the machine's disk takes, so the figures come with the store's
// flushes (setting FlushReg) on and off, and for the part that writes nothing.
// The week overview sums the same week each minute while it shows today, so
// its sum and texts are measured too.
#include "BenchFigures.h"
#include "TenYearStore.h"
#include "i18n/Resources.h"
#include "presenter/ReportCommand.h"
#include "presenter/WeekOverviewRules.h"
#include "report/Report.h"
#include "store/StoreConnection.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRuns = 60;

class SilentBoxes : public IMessageBoxes {
public:
    MessageAnswer Ask(const std::string&, MessageButtons, MessageIcon) override { return MessageAnswer::Ok; }
};

struct Figures {
    double flushOn = 0;  // the whole command with the default setting FlushReg on
    double flushOff = 0; // the same with FlushReg off: only the two report files are flushed
    double texts = 0;    // reading the week and making both texts, no writes
    double overview = 0; // the week overview: the week read and summed, its table and copy texts made
    uintmax_t mainBytes = 0;
};

Figures Measure(const std::string& reportFolder) {
    std::filesystem::create_directories(reportFolder);
    const ReportPeriod week = GetReportPeriod(kWeekPrevious, 0);
    // The reported week is stored in both stores; they differ only in the history around it.
    int variant = 0;
    for (const TimeValue day : GetReportDays(week)) {
        SaveViewedDayLog(MakeBenchDay(day, ++variant), false);
    }
    ReportContext context;
    context.settings.workerName = "Иванов Иван Иванович";
    context.settings.reportFolder = reportFolder;
    LoadTaskList(context.catalogue);
    context.todayLog = MakeBenchDay(Now(), 0);

    ReportDialogResult result;
    result.workerName = context.settings.workerName;
    result.folder = reportFolder;
    result.fileName = GetReportFileName(result.workerName, week.start, week.end);
    result.period = week;
    result.summary = GetPeriodSummaryText(week.start, week.end, StoreDayLogSource());
    result.plans = "Задача номер 1\r\nЗадача номер 2\r\nЗадача номер 3";
    result.catalogue = context.catalogue;

    SilentBoxes boxes;
    bool busy = false;
    auto runCommand = [&](int) {
        const ReportOutcome outcome = RunReportCommand(
            context, [&](const ReportDialogRequest&) { return std::optional<ReportDialogResult>(result); },
            boxes, busy);
        if (!outcome.disarmReminder) {
            std::fprintf(stderr, "the report was not written\n");
            std::exit(1);
        }
    };
    Figures figures;
    context.settings.flushEachWrite = true;
    figures.flushOn = MedianMs(kRuns, runCommand);
    context.settings.flushEachWrite = false;
    figures.flushOff = MedianMs(kRuns, runCommand);
    figures.texts = MedianMs(kRuns, [&](int) {
        WorkLog today = context.todayLog;
        const ReportMaterial material =
            GatherReportMaterial(week, result.workerName, result.plans, today, false);
        const std::string bytes = EncodeReportText(material.mainText) +
                                  EncodeReportText(GetSummaryFileText(result.summary, material.groups));
        if (bytes.size() < 1000) {
            std::fprintf(stderr, "the week has no rows\n");
            std::exit(1);
        }
    });
    WeekOverviewRules overview(std::make_shared<StoreDayLogSource>(), kDefaultWeekTargetHours);
    overview.ShowWeekOf(week.start);
    figures.overview = MedianMs(kRuns, [&](int) {
        overview.Refresh();
        if (overview.Table().tasks.empty() || overview.CopyText().empty()) {
            std::fprintf(stderr, "the overview shows no tasks\n");
            std::exit(1);
        }
    });
    figures.mainBytes = std::filesystem::file_size(GetReportPath(reportFolder, result.fileName));
    return figures;
}

} // namespace

int main() {
    SetMessageSource(&ActiveMessageSource());
    const std::string folder =
        std::filesystem::temp_directory_path() / ("dayledger-report-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    setenv("DAYLEDGER_STORE", (folder + "/empty.sqlite3").c_str(), 1);
    const Figures empty = Measure(folder + "/reports-empty");
    CloseStore();

    setenv("DAYLEDGER_STORE", (folder + "/ten-years.sqlite3").c_str(), 1);
    WriteBenchHistory(Now(), 7);
    const Figures full = Measure(folder + "/reports-full");
    CloseStore();

    std::printf("report of a full week (7 days x %d entries, main file %ju bytes), %d runs each, in %s\n",
                kEntriesPerDay, full.mainBytes, kRuns, folder.c_str());
    constexpr int kLabelWidth = 44;
    PrintFigureHeader(kLabelWidth);
    PrintFigureRow(kLabelWidth, "from OK to both files closed, FlushReg on", empty.flushOn, full.flushOn);
    PrintFigureRow(kLabelWidth, "from OK to both files closed, FlushReg off", empty.flushOff, full.flushOff);
    PrintFigureRow(kLabelWidth, "week read and both texts made (no writes)", empty.texts, full.texts);
    PrintFigureRow(kLabelWidth, "week overview summed, table and copy made", empty.overview, full.overview);
    std::filesystem::remove_all(folder);
    return 0;
}
