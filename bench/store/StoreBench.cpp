// Store speed on a ten-year store against an empty one: loading a day,
// saving today's log with flush on, and the totals of one week.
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

template <typename Body> double MedianMs(int runs, Body body) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        body(i);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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
    std::printf("%-34s %12s %12s %8s\n", "median", "empty store", "ten years", "ratio");
    auto row = [](const char* label, double a, double b) {
        std::printf("%-34s %9.3f ms %9.3f ms %8.2f\n", label, a, b, b / a);
    };
    row("load one day (20 entries)", empty.loadDay, full.loadDay);
    row("save today's log, flush on", empty.saveDay, full.saveDay);
    row("period totals of one week", empty.week, full.week);
    std::filesystem::remove_all(folder);
    return 0;
}
