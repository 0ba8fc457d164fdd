// Prepares and inspects the store of the end-to-end test through the store's
// own API (the store named by DAYLEDGER_STORE).
//
//   e2e_store_probe seed <seconds-ago>   "CurTime" as written that long ago
//   e2e_store_probe check <title>        today's log holds an entry <title>,
//                                        "CurTask" names it, "CurTime" is newer than the seed
//   e2e_store_probe started              "CurTime" was written again after the seed: the
//                                        program has loaded the store and run its start
//   e2e_store_probe saved                the full save ran: the window's settings are stored
//   e2e_store_probe curtime-day          prints the day of the month "CurTime" holds
//   e2e_store_probe current-task         prints the title "CurTask" names
//   e2e_store_probe seed-today           today's log: "Coding", then "Review" within the last
//                                        hour; prints a start one minute earlier for "Review"
//   e2e_store_probe entry <k>            prints today's entry k as "<title> HH:MM"
//   e2e_store_probe option <name>        prints the number Options\<name> holds (-1 none)
//   e2e_store_probe user-tasks           prints the user's tasks of the catalogue, one a line
//   e2e_store_probe today                prints today's entries as "HH:MM title", one a line
//   e2e_store_probe seeded-time          prints the time of day the seed wrote as "HH:MM"
//   e2e_store_probe seed-week            from this week's Monday to today, each day's log:
//                                        Coding 09:00, Отчёт 11:00, the end of work 13:00
//   e2e_store_probe report-time          prints "ReportTime" as YYYY.MM.DD (-1 parts when missing)

#include "model/Clock.h"
#include "store/Records.h"
#include "store/Store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kSeedKey[] = "E2eProbe";

int Seed(long long secondsAgo) {
    // Never before today's midnight: a first launch of the day would ask first.
    const TimeValue midnight = GetLocalMidnight(Now());
    const TimeValue written = Now() - secondsAgo < midnight ? midnight : Now() - secondsAgo;
    {
        ScopedFakeClock clock(written);
        SaveCurTime(false, true);
    }
    WriteStoreText(kSeedKey, "SeededCurTime", std::to_string(written), true);
    return 0;
}

// "CurTime" is newer than the seed wrote it.
bool CurTimeWrittenAgain() {
    TimeValue lastRun = 0;
    bool firstLaunchToday = true;
    LoadCurTime(lastRun, firstLaunchToday);
    const TimeValue seeded = std::atoll(ReadStoreText(kSeedKey, "SeededCurTime", "0").c_str());
    if (firstLaunchToday || lastRun <= seeded) {
        std::printf("CurTime %lld was not written again (seeded %lld)\n", static_cast<long long>(lastRun),
                    static_cast<long long>(seeded));
        return false;
    }
    return true;
}

int Check(const std::string& title) {
    int failures = 0;
    WorkLog today;
    LoadDayLog(Now(), today);
    bool found = false;
    for (const Task& entry : today) {
        std::printf("entry: %s\n", entry.m_title.c_str());
        found = found || entry.m_title == title;
    }
    if (!found) {
        std::printf("FAIL: no entry '%s' in today's log\n", title.c_str());
        ++failures;
    }
    const std::string current = ReadStoreText("CurTask", "Name", "");
    if (current != title) {
        std::printf("FAIL: CurTask names '%s'\n", current.c_str());
        ++failures;
    }
    if (!CurTimeWrittenAgain()) {
        std::printf("FAIL: the switch did not write the current time\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// Two entries a person can still move: "Review" starts at a minute other
// than :00 (the minute is stepped down in the dialog) and two minutes after
// "Coding". Exits 77 (skip) in the first minutes of a day.
int SeedToday() {
    const TimeValue now = Now() / 60 * 60;
    const TimeValue midnight = GetLocalMidnight(now);
    TimeValue review = now - 3600 < midnight + 120 ? midnight + 120 : now - 3600;
    CalendarFields fields;
    GetLocalFields(review, fields);
    if (fields.minute == 0) {
        review += 60;
    }
    if (review > now) {
        std::printf("too early in the day\n");
        return 77;
    }
    WorkLog today{Task(0, "", "Coding", "", kTaskWork, review - 120),
                  Task(0, "", "Review", "", kTaskWork, review)};
    SaveTodayLog(today, false, true, true);
    std::printf("%s\n", GetTimeText(review - 60, true).c_str());
    return 0;
}

int PrintEntry(int k) {
    WorkLog today;
    LoadDayLog(Now(), today);
    if (k < 0 || k >= static_cast<int>(today.size())) {
        std::printf("none\n");
        return 1;
    }
    std::printf("%s %s\n", today[k].m_title.c_str(), GetTimeText(today[k].GetStart(), true).c_str());
    return 0;
}

// Only the full save writes the window's values; the seed writes none.
int Saved() {
    int failures = 0;
    for (const char* name : {"Minimize", "ShowCmd", "CW0"}) {
        if (ReadStoreNumber("Window", name, -12345) == -12345) {
            std::printf("FAIL: Window\\%s was not written\n", name);
            ++failures;
        }
    }
    if (ReadStoreNumber("Options", "SaveTimeType", -12345) == -12345) {
        std::printf("FAIL: Options\\SaveTimeType was not written\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

std::string HourMinute(TimeValue time) {
    CalendarFields fields;
    GetLocalFields(time, fields);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", fields.hour, fields.minute);
    return text;
}

int PrintUserTasks() {
    TaskList catalogue;
    LoadTaskList(catalogue);
    for (const Task& task : catalogue) {
        if (task.m_predefined == 0) {
            std::printf("%s\n", task.m_title.c_str());
        }
    }
    return 0;
}

// Days are stepped from noon, so a change of daylight saving time never skips one.
int SeedWeek() {
    const TimeValue today = GetLocalMidnight(Now());
    for (TimeValue noon = GetLocalMidnight(GetMondayOf(Now())) + 12 * 3600; noon < today + 86400;
         noon += 86400) {
        const TimeValue midnight = GetLocalMidnight(noon);
        WorkLog log{Task(0, "", "Coding", "", kTaskWork, midnight + 9 * 3600),
                    Task(0, "", "Отчёт", "", kTaskWork, midnight + 11 * 3600),
                    Task(0, "", "Ending of work", "", kTaskNonWork, midnight + 13 * 3600)};
        if (midnight == today) {
            SaveTodayLog(log, false, true, true);
        } else {
            SaveViewedDayLog(log, true);
        }
    }
    return 0;
}

int PrintToday() {
    WorkLog today;
    LoadDayLog(Now(), today);
    for (const Task& entry : today) {
        std::printf("%s %s\n", HourMinute(entry.GetStart()).c_str(), entry.m_title.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "seed" && argc == 3) {
        return Seed(std::atoll(argv[2]));
    }
    if (command == "check" && argc == 3) {
        return Check(argv[2]);
    }
    if (command == "started" && argc == 2) {
        return CurTimeWrittenAgain() ? 0 : 1;
    }
    if (command == "current-task" && argc == 2) {
        std::printf("%s\n", ReadStoreText("CurTask", "Name", "").c_str());
        return 0;
    }
    if (command == "user-tasks" && argc == 2) {
        return PrintUserTasks();
    }
    if (command == "today" && argc == 2) {
        return PrintToday();
    }
    if (command == "seeded-time" && argc == 2) {
        std::printf("%s\n",
                    HourMinute(std::atoll(ReadStoreText(kSeedKey, "SeededCurTime", "0").c_str())).c_str());
        return 0;
    }
    if (command == "saved" && argc == 2) {
        return Saved();
    }
    if (command == "seed-week" && argc == 2) {
        return SeedWeek();
    }
    if (command == "report-time" && argc == 2) {
        std::printf("%04d.%02d.%02d\n", ReadStoreNumber("ReportTime", "Year", -1),
                    ReadStoreNumber("ReportTime", "Month", -1), ReadStoreNumber("ReportTime", "Day", -1));
        return 0;
    }
    if (command == "curtime-day" && argc == 2) {
        std::printf("%d\n", ReadStoreNumber("CurTime", "Day", -1));
        return 0;
    }
    if (command == "seed-today" && argc == 2) {
        return SeedToday();
    }
    if (command == "entry" && argc == 3) {
        return PrintEntry(std::atoi(argv[2]));
    }
    if (command == "option" && argc == 3) {
        std::printf("%d\n", ReadStoreNumber("Options", argv[2], -1));
        return 0;
    }
    std::fprintf(
        stderr, "usage: e2e_store_probe seed <seconds-ago> | check <title> | started | saved | curtime-day | "
                "current-task | seed-today | entry <k> | option <name> | user-tasks | today | seeded-time | "
                "seed-week | report-time\n");
    return 2;
}
