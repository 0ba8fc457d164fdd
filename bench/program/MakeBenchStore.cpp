// Writes the ten-year store the program is measured with: 2500 days of 20
// entries each, 50 user tasks, and a current time of today (so the program
// starts quietly in the tray, as on any later start of a working day).
#include "Records.h"
#include "Store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kEntriesPerDay = 20;
constexpr int kHistoryDays = 2500;
constexpr int kCatalogueTasks = 50;

WorkLog MakeDay(TimeValue day, int variant) {
    CalendarFields fields;
    GetLocalFields(day, fields);
    WorkLog log;
    for (int i = 0; i < kEntriesPerDay; ++i) {
        log.emplace_back(0, "id" + std::to_string(i), "Задача номер " + std::to_string((i + variant) % 50),
                         "comments of the entry", i % 4, MakeTimeValue(fields.year, fields.month, fields.day, 8, i * 20));
    }
    return log;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: program_bench_store <store file>\n");
        return 2;
    }
    setenv("DAYLEDGER_STORE", argv[1], 1);
    TaskList catalogue;
    for (int i = 0; i < kCatalogueTasks; ++i) {
        catalogue.emplace_back(0, "id" + std::to_string(i), "Задача номер " + std::to_string(i), "", i % 4, 0);
    }
    SaveTaskList(catalogue, false);
    const TimeValue today = Now();
    {
        StoreTransaction transaction;
        for (int d = kHistoryDays; d >= 1; --d) {
            SaveViewedDayLog(MakeDay(today - static_cast<TimeValue>(d) * 86400, d), false);
        }
    }
    WorkLog todayLog = MakeDay(today, 0);
    todayLog.resize(4);
    SaveTodayLog(todayLog, false, true, false);
    SaveCurTime(false, true);
    CloseStore();
    std::printf("%s: %d days x %d entries, %d tasks\n", argv[1], kHistoryDays, kEntriesPerDay, kCatalogueTasks);
    return 0;
}
