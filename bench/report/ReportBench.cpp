// Writing the report of a full week, from OK to both files closed (the
// catalogue and both report times stored, every day read, both files written
// and flushed), on a ten-year store against an empty one.
#include "Report.h"
#include "Resources.h"
#include "TenYearStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 60;

class SilentBoxes : public IMessageBoxes {
public:
    MessageAnswer Ask(const std::string&, MessageButtons, MessageIcon) override { return MessageAnswer::Ok; }
};

struct Figures {
    double median = 0;
    double worst = 0;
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
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const ReportOutcome outcome = RunReportCommand(
            context, [&](const ReportDialogRequest&) { return std::optional<ReportDialogResult>(result); },
            boxes, busy);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!outcome.disarmReminder) {
            std::fprintf(stderr, "the report was not written\n");
            std::exit(1);
        }
    }
    std::sort(times.begin(), times.end());
    Figures figures;
    figures.median = times[times.size() / 2];
    figures.worst = times.back();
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

    std::printf(
        "report of a full week (7 days x %d entries, main file %ju bytes), %d runs, report folder %s\n",
        kEntriesPerDay, full.mainBytes, kRuns, folder.c_str());
    std::printf("%-28s %12s %12s %8s\n", "from OK to both files closed", "empty store", "ten years", "ratio");
    std::printf("%-28s %9.3f ms %9.3f ms %8.2f\n", "median", empty.median, full.median,
                full.median / empty.median);
    std::printf("%-28s %9.3f ms %9.3f ms\n", "slowest", empty.worst, full.worst);
    std::filesystem::remove_all(folder);
    return 0;
}
