// Child process of the store tests: rewrites day records forever, switches
// tasks with the occasional full save forever, or copies the store forever
// (each to be killed at a random moment), or writes a run of values next to
// another writer.
#include "store/Records.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "store/StoreBackup.h"
#include "store/StoreConnection.h"
#include "store/SwitchKillTags.h"
#include "store/TestMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int kDays = 5;

// Entry i of a day of `count` entries says so in its title, so a reader can
// tell a whole day from a cut one.
WorkLog MakeDay(int day, int count) {
    WorkLog log;
    TimeValue start = MakeTimeValue(2010, 4, 12 + day, 8, 0);
    for (int i = 0; i < count; ++i) {
        log.emplace_back(0, "id",
                         "Day " + std::to_string(day) + " entry " + std::to_string(i) + " of " +
                             std::to_string(count),
                         "remarks", kTaskWork, start + 60 * i);
    }
    return log;
}

// The user tasks of a full save: the first kSwitchableUserTasks always, a
// random number after them, so that a cut catalogue would show.
void ResizeUserTasks(TaskList& catalogue, std::mt19937& random) {
    const size_t predefined = GetPredefinedTasks().size();
    std::uniform_int_distribution<int> extra(0, 20);
    const size_t count = kSwitchableUserTasks + static_cast<size_t>(extra(random));
    catalogue.resize(predefined);
    for (size_t k = 0; k < count; ++k) {
        catalogue.emplace_back(0, ListTag(k, count), "User " + std::to_string(k), "", kTaskWork, Now());
    }
}

// A day of switching as the program does it, continued from what the store
// holds (the copy before was killed): each switch writes its records the way
// the main window does, and every few switches the full save of an exit runs.
// A day ends at 18:00 and the next begins at 08:00 with an empty log.
[[noreturn]] void SwitchForever(unsigned seed) {
    TestMessages messages(true); // the titles of the predefined tasks and of the end of work
    std::mt19937 random(seed);
    TimeValue lastRun = SwitchFirstMorning();
    bool firstLaunchToday = true;
    LoadCurTime(lastRun, firstLaunchToday);
    ScopedFakeClock clock(lastRun);
    Settings settings;
    RunState state;
    state.lastRunTime = lastRun;
    LoadSettings(settings, state);
    // With a flush every commit waits for the disk (and a kill mostly lands
    // there); without one the writes themselves take the time.
    settings.flushEachWrite = seed % 2 == 0;
    if (state.catalogue.size() < GetPredefinedTasks().size() + kSwitchableUserTasks) {
        // The user's own tasks exist before the first switch.
        ResizeUserTasks(state.catalogue, random);
        SaveTaskList(state.catalogue, settings.flushEachWrite);
    }
    LoadDayLog(Now(), state.todayLog);
    EnsureEndOfWork(state.todayLog);

    std::uniform_int_distribution<int> minutes(5, 25);
    std::uniform_int_distribution<size_t> task(0, GetPredefinedTasks().size() + kSwitchableUserTasks - 1);
    std::uniform_int_distribution<int> fullSave(0, 3);
    for (int round = 0;; ++round) {
        clock.Advance(60 * minutes(random));
        CalendarFields now;
        GetLocalFields(Now(), now);
        if (now.hour >= 18) {
            clock.Set(MakeTimeValue(now.year, now.month, now.day + 1, 8, 0));
            state.todayLog.clear();
        }
        SwitchTo(state.todayLog, state.catalogue[task(random)]);
        TagEntries(state.todayLog);
        FindCurrentTask(state.todayLog, state.catalogue, state.currentTask);
        SavedRunningRecords saved;
        SaveRunningRecords(state.todayLog, true, GetTaskAt(state.catalogue, state.currentTask), false,
                           settings.flushEachWrite, saved);
        if (fullSave(random) == 0) {
            ResizeUserTasks(state.catalogue, random);
            // A replaced catalogue: the current task is looked up again, as the window does.
            FindCurrentTask(state.todayLog, state.catalogue, state.currentTask);
            SaveSettings(settings, state);
        }
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "rewrite-days") == 0) {
        std::mt19937 random(static_cast<unsigned>(std::atoi(argv[2])));
        std::uniform_int_distribution<int> count(1, 30);
        for (int round = 0;; ++round) {
            for (int day = 0; day < kDays; ++day) {
                SaveViewedDayLog(MakeDay(day, count(random)), round % 2 == 0);
            }
            if (round == 0) {
                std::puts("ready");
                std::fflush(stdout);
            }
        }
    }
    if (argc == 3 && std::strcmp(argv[1], "switch-tasks") == 0) {
        SwitchForever(static_cast<unsigned>(std::atoi(argv[2])));
    }
    if (argc == 3 && std::strcmp(argv[1], "copy-forever") == 0) {
        // Copies the store into the folder again and again, as the daily copy would.
        const std::string target = std::string(argv[2]) + "/" + BackupFileName(20100412);
        for (int round = 0;; ++round) {
            if (!CopyStoreFile(StoreFilePath(), target).made) {
                return 1;
            }
            if (round == 0) {
                std::puts("ready");
                std::fflush(stdout);
            }
        }
    }
    if (argc == 4 && std::strcmp(argv[1], "write-values") == 0) {
        int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            WriteStoreNumber("Concurrent", std::string(argv[2]) + std::to_string(i), i, false);
            // A read-modify-write of one shared counter, as a family would do it.
            StoreTransaction transaction;
            WriteStoreNumber("Concurrent", "Counter", ReadStoreNumber("Concurrent", "Counter", 0) + 1, false);
        }
        return 0;
    }
    std::fprintf(
        stderr,
        "usage: store_test_helper rewrite-days SEED | switch-tasks SEED | write-values PREFIX COUNT\n");
    return 2;
}
