// Store speed on a ten-year store against an empty one: loading a day,
// saving today's log with flush on, and the totals of one week.
#include "BenchFigures.h"
#include "TenYearStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Figures {
    double loadDay = 0;
    double saveDay = 0;
    double week = 0;
};

Figures Measure() {
    TimeValue today = Now();
    // The measured week is stored in both stores; they differ only in the history around it.
    for (int d = 1; d <= 6; ++d) {
        SaveViewedDayLog(MakeBenchDay(today - d * 86400, d), false);
    }
    Figures figures;
    WorkLog todayLog = MakeBenchDay(today, 0);
    figures.saveDay = MedianMs(100, [&](int i) {
        todayLog[0].m_comments = "run " + std::to_string(i);
        SaveTodayLog(todayLog, false, true, true);
    });
    figures.loadDay = MedianMs(300, [&](int) {
        WorkLog log;
        LoadDayLog(today, log);
        if (log.size() != kEntriesPerDay) {
            std::fprintf(stderr, "day read back with %zu entries\n", log.size());
            std::exit(1);
        }
    });
    StoreDayLogSource source;
    figures.week = MedianMs(50, [&](int) {
        DayTotals totals = GetPeriodTotals(today - 6 * 86400, today, source);
        if (totals.work <= 0) {
            std::fprintf(stderr, "the week has no work\n");
            std::exit(1);
        }
    });
    return figures;
}

} // namespace

int main() {
    std::string folder =
        std::filesystem::temp_directory_path() / ("dayledger-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    setenv("DAYLEDGER_STORE", (folder + "/empty.sqlite3").c_str(), 1);
    Figures empty = Measure();
    CloseStore();

    setenv("DAYLEDGER_STORE", (folder + "/ten-years.sqlite3").c_str(), 1);
    auto buildStart = std::chrono::steady_clock::now();
    // The measured week (the last seven days) is written by Measure() itself.
    WriteBenchHistory(Now(), 7);
    double buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    Figures full = Measure();
    CloseStore();
    auto size = std::filesystem::file_size(folder + "/ten-years.sqlite3");

    std::printf("ten-year store: %d days x %d entries + %d tasks, built in %.1f s, %.1f MB\n", kHistoryDays,
                kEntriesPerDay, kCatalogueTasks, buildSeconds, static_cast<double>(size) / 1e6);
    constexpr int kLabelWidth = 34;
    PrintFigureHeader(kLabelWidth);
    PrintFigureRow(kLabelWidth, "load one day (20 entries)", empty.loadDay, full.loadDay);
    PrintFigureRow(kLabelWidth, "save today's log, flush on", empty.saveDay, full.saveDay);
    PrintFigureRow(kLabelWidth, "period totals of one week", empty.week, full.week);
    std::filesystem::remove_all(folder);
    return 0;
}
