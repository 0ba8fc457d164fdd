// Store speed on a ten-year store against an empty one: loading a day,
// saving today's log with flush on, the totals of one week, the first read of
// a freshly started process with and without the whole check of the file on
// the way, and the daily copy of the store with the size of the copy.
#include "BenchFigures.h"
#include "TenYearStore.h"
#include "store/StoreBackup.h"
#include "store/StoreConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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

constexpr int kFirstReadRuns = 9;

// The first read of a process, as the program's start makes it: the store
// opened (checked whole on the way, or not) and one value read.
int FirstReadChild(const char* path, const std::string& check) {
    setenv("DAYLEDGER_STORE", path, 1);
    SetStoreOpenCheck(check == "always" ? StoreOpenCheck::kAlways : StoreOpenCheck::kAfterUncleanEnd);
    const auto start = std::chrono::steady_clock::now();
    ReadStoreNumber("Options", "Russian", 1);
    std::printf("%.3f\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

// Median of the first reads of fresh processes (the file itself warm in the cache).
double FirstReadMs(const std::string& path, const char* check) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::vector<double> times;
    for (int i = 0; i < kFirstReadRuns; ++i) {
        const std::string command = "'" + self + "' --first-read '" + path + "' " + check;
        FILE* child = popen(command.c_str(), "r");
        double ms = 0;
        if (child == nullptr || std::fscanf(child, "%lf", &ms) != 1) {
            std::fprintf(stderr, "no figure from %s\n", command.c_str());
            std::exit(1);
        }
        pclose(child);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--first-read") {
        return FirstReadChild(argv[2], argv[3]);
    }
    std::string folder =
        std::filesystem::temp_directory_path() / ("dayledger-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    const std::string emptyPath = folder + "/empty.sqlite3";
    const std::string fullPath = folder + "/ten-years.sqlite3";
    setenv("DAYLEDGER_STORE", emptyPath.c_str(), 1);
    Figures empty = Measure();
    CloseStore();

    setenv("DAYLEDGER_STORE", fullPath.c_str(), 1);
    auto buildStart = std::chrono::steady_clock::now();
    // The measured week (the last seven days) is written by Measure() itself.
    WriteBenchHistory(Now(), 7);
    double buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    Figures full = Measure();
    CloseStore();
    auto size = std::filesystem::file_size(fullPath);

    std::printf("ten-year store: %d days x %d entries + %d tasks, built in %.1f s, %.1f MB\n", kHistoryDays,
                kEntriesPerDay, kCatalogueTasks, buildSeconds, static_cast<double>(size) / 1e6);
    constexpr int kLabelWidth = 38;
    PrintFigureHeader(kLabelWidth);
    PrintFigureRow(kLabelWidth, "load one day (20 entries)", empty.loadDay, full.loadDay);
    PrintFigureRow(kLabelWidth, "save today's log, flush on", empty.saveDay, full.saveDay);
    PrintFigureRow(kLabelWidth, "period totals of one week", empty.week, full.week);
    PrintFigureRow(kLabelWidth, "first read, whole check on opening", FirstReadMs(emptyPath, "always"),
                   FirstReadMs(fullPath, "always"));
    PrintFigureRow(kLabelWidth, "first read, check in the background", FirstReadMs(emptyPath, "background"),
                   FirstReadMs(fullPath, "background"));
    // The daily copy: the whole file through SQLite's online backup, synced and renamed.
    const auto copyMs = [&folder](const std::string& store) {
        return MedianMs(5, [&](int) {
            if (!CopyStoreFile(store, folder + "/copy.sqlite3").made) {
                std::fprintf(stderr, "no copy of %s\n", store.c_str());
                std::exit(1);
            }
        });
    };
    const double copyEmpty = copyMs(emptyPath);
    const std::clock_t cpuBefore = std::clock();
    const double copyFull = copyMs(fullPath);
    const double copyCpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC / 5;
    PrintFigureRow(kLabelWidth, "copy of the store (daily backup)", copyEmpty, copyFull);
    std::printf("CPU time of one copy of the ten-year store: %.1f ms\n", copyCpuMs);
    std::printf("copy of the ten-year store: %.1f MB on disk (the store: %.1f MB)\n",
                static_cast<double>(std::filesystem::file_size(folder + "/copy.sqlite3")) / 1e6,
                static_cast<double>(size) / 1e6);
    std::filesystem::remove_all(folder);
    return 0;
}
