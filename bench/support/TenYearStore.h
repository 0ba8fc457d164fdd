#pragma once
// The ten years of history the benchmarks measure with: 2500 working days of
// 20 entries each and a catalogue of 50 user tasks, written to the store that
// DAYLEDGER_STORE names.

#include "store/Records.h"
#include "store/Store.h"

#include <string>

constexpr int kEntriesPerDay = 20;
constexpr int kHistoryDays = 2500;
constexpr int kCatalogueTasks = 50;

// One day's log: entries every 20 minutes from 08:00, titles varied by `variant`.
inline WorkLog MakeBenchDay(TimeValue day, int variant) {
    CalendarFields fields;
    GetLocalFields(day, fields);
    WorkLog log;
    for (int i = 0; i < kEntriesPerDay; ++i) {
        log.emplace_back(0, "id" + std::to_string(i), "Задача номер " + std::to_string((i + variant) % 50),
                         "comments of the entry", i % 4,
                         MakeTimeValue(fields.year, fields.month, fields.day, 8, i * 20));
    }
    return log;
}

// The catalogue and the days from kHistoryDays back up to `newestDaysBack`
// days before `today`, in one transaction.
inline void WriteBenchHistory(TimeValue today, int newestDaysBack) {
    StoreTransaction transaction;
    TaskList catalogue;
    for (int i = 0; i < kCatalogueTasks; ++i) {
        catalogue.emplace_back(0, "id" + std::to_string(i), "Задача номер " + std::to_string(i), "", i % 4,
                               0);
    }
    SaveTaskList(catalogue, false);
    for (int d = kHistoryDays; d >= newestDaysBack; --d) {
        SaveViewedDayLog(MakeBenchDay(today - static_cast<TimeValue>(d) * 86400, d), false);
    }
}
