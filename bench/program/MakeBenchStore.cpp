// Writes the ten-year store the program is measured with: 2500 days of 20
// entries each, 50 user tasks, a current time of today and a report of today
// (so the program starts and stays quietly in the tray, as on any later start
// of a working day).
#include "TenYearStore.h"
#include "store/StoreConnection.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: program_bench_store <store file>\n");
        return 2;
    }
    setenv("DAYLEDGER_STORE", argv[1], 1);
    const TimeValue today = Now();
    WriteBenchHistory(today, 1);
    WorkLog todayLog = MakeBenchDay(today, 0);
    todayLog.resize(4);
    // Closed with its end-of-work entry, as every run of the program leaves the
    // day (the program is measured in English).
    todayLog.emplace_back(1, std::string(), "Ending of work", std::string(), kTaskNonWork,
                          CutToMinute(today));
    SaveTodayLog(todayLog, false, true, false);
    SaveCurTime(false, true);
    // A report written today: no reminder box comes up while the program is measured in the tray.
    SaveReportTime(true);
    CloseStore();
    std::printf("%s: %d days x %d entries, %d tasks\n", argv[1], kHistoryDays, kEntriesPerDay,
                kCatalogueTasks);
    return 0;
}
