// Several processes on one store: writers that wait for each other, and
// writers killed in the middle of rewriting days, of switches and of full saves.
#include "store/Records.h"
#include "store/StoreBackup.h"
#include "store/SwitchKillTags.h"
#include "store/TestMessages.h"
#include "support/StoreFixture.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

pid_t Spawn(std::vector<std::string> args, int* stdoutFd = nullptr) {
    args.insert(args.begin(), STORE_TEST_HELPER);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (stdoutFd != nullptr) {
        if (pipe(pipeFds) != 0) {
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, STORE_TEST_HELPER, &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutFd != nullptr) {
        close(pipeFds[1]);
        *stdoutFd = pipeFds[0];
    }
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the child's "ready", lets it work for `delay` and kills it.
// True when it was still running, so the kill is what ended it.
bool KillAfterReady(pid_t child, int out, std::chrono::milliseconds delay) {
    char buffer[8] = {};
    const bool ready = read(out, buffer, sizeof buffer) > 0;
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(out);
    return ready && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// SQLite's own verdict on the whole file, on a connection of its own.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        verdict = "no answer";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            verdict.clear();
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

// The switching child's days as stored: each whole (every entry tagged with
// its place in a list of the stored length, in time order on its own date,
// the end-of-work entry last), none shorter than before (the child only
// appends), and the current task and the current time those of the last
// switch. `longest` holds each day's longest log so far.
void ExpectSwitchedDaysWhole(std::vector<size_t>& longest, int kill) {
    const std::string after = " after kill " + std::to_string(kill);
    WorkLog lastDay;
    for (size_t day = 0;; ++day) {
        const TimeValue noon = SwitchFirstMorning() + static_cast<TimeValue>(day) * 86400 + 4 * 3600;
        WorkLog log;
        LoadDayLog(noon, log);
        if (log.empty()) {
            ASSERT_GE(day, longest.size()) << "day " << day << " lost" << after;
            break;
        }
        ASSERT_GE(log.size(), 2u) << "day " << day << after;
        for (size_t k = 0; k < log.size(); ++k) {
            const std::string where = "day " + std::to_string(day) + " entry " + std::to_string(k) + after;
            ASSERT_EQ(log[k].m_id, ListTag(k, log.size())) << where;
            ASSERT_TRUE(IsSameDay(log[k].GetStart(), noon)) << where;
            ASSERT_EQ(log[k].IsEndOfWork(), k + 1 == log.size()) << where;
            if (k > 0) {
                ASSERT_GE(log[k].GetStart(), log[k - 1].GetStart()) << where;
            }
        }
        if (day == longest.size()) {
            longest.push_back(0);
        }
        ASSERT_GE(log.size(), longest[day]) << "day " << day << " cut short" << after;
        longest[day] = log.size();
        lastDay = log;
    }
    ASSERT_FALSE(lastDay.empty()) << after;

    TaskList catalogue;
    LoadTaskList(catalogue);
    const size_t predefined = GetPredefinedTasks().size();
    ASSERT_GE(catalogue.size(), predefined + kSwitchableUserTasks) << after;
    const size_t users = catalogue.size() - predefined;
    for (size_t k = 0; k < users; ++k) {
        ASSERT_EQ(catalogue[predefined + k].m_id, ListTag(k, users)) << "user task " << k << after;
    }

    const Task& currentEntry = lastDay[lastDay.size() - 2];
    const int current = LoadCurrentTask(catalogue, LoadCurrentTaskName());
    ASSERT_GE(current, 0) << after;
    EXPECT_EQ(catalogue[static_cast<size_t>(current)].m_title, currentEntry.m_title) << after;
    EXPECT_EQ(catalogue[static_cast<size_t>(current)].GetStart(), currentEntry.GetStart()) << after;
    TimeValue lastRun = 0;
    bool firstLaunchToday = true;
    LoadCurTime(lastRun, firstLaunchToday);
    EXPECT_EQ(lastRun, lastDay.back().GetStart()) << "the current time of another switch" << after;
}

} // namespace

using ProcessTest = StoreFixture;

TEST_F(ProcessTest, TwoWritersAtOnceLoseNothing) {
    constexpr int kCount = 300;
    pid_t first = Spawn({"write-values", "A", std::to_string(kCount)});
    pid_t second = Spawn({"write-values", "B", std::to_string(kCount)});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(first), 0);
    EXPECT_EQ(WaitExit(second), 0);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(ReadStoreNumber("Concurrent", "A" + std::to_string(i), -1), i);
        ASSERT_EQ(ReadStoreNumber("Concurrent", "B" + std::to_string(i), -1), i);
    }
    EXPECT_EQ(ReadStoreNumber("Concurrent", "Counter", 0), 2 * kCount);
}

// Two processes that begin a fresh store at the same moment both get their
// first write in: turning the new file to WAL waits for the other as a write does.
TEST_F(ProcessTest, TwoProcessesBeginningAFreshStoreBothWrite) {
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const std::string store = m_dir.File("fresh-" + std::to_string(round) + ".sqlite3");
        setenv("DAYLEDGER_STORE", store.c_str(), 1);
        const pid_t first = Spawn({"write-values", "A", "1"});
        const pid_t second = Spawn({"write-values", "B", "1"});
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        EXPECT_EQ(WaitExit(first), 0);
        EXPECT_EQ(WaitExit(second), 0);
        CloseStore();
        ASSERT_EQ(ReadStoreNumber("Concurrent", "A0", -1), 0) << "round " << round;
        ASSERT_EQ(ReadStoreNumber("Concurrent", "B0", -1), 0) << "round " << round;
        CloseStore();
    }
    setenv("DAYLEDGER_STORE", m_storePath.c_str(), 1);
}

TEST_F(ProcessTest, KilledRewriteLeavesEveryDayWhole) {
    std::mt19937 random(20100412);
    std::uniform_int_distribution<int> delayMs(0, 60);
    int checkedDays = 0;
    for (int kill = 0; kill < 12; ++kill) {
        int out = -1;
        pid_t child = Spawn({"rewrite-days", std::to_string(kill + 1)}, &out);
        ASSERT_GT(child, 0);
        if (kill == 0) {
            // Let the first child write every day once, so later rounds replace whole lists.
            char buffer[8] = {};
            ASSERT_GT(read(out, buffer, sizeof buffer), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(out);

        for (int day = 0; day < 5; ++day) {
            WorkLog log;
            LoadDayLog(MakeTimeValue(2010, 4, 12 + day, 12, 0), log);
            ASSERT_FALSE(log.empty()) << "day " << day << " lost after kill " << kill;
            std::string suffix = " of " + std::to_string(log.size());
            for (size_t i = 0; i < log.size(); ++i) {
                std::string expected = "Day " + std::to_string(day) + " entry " + std::to_string(i) + suffix;
                ASSERT_EQ(log[i].m_title, expected) << "after kill " << kill;
                ASSERT_EQ(log[i].GetStart(), MakeTimeValue(2010, 4, 12 + day, 8, static_cast<int>(i)));
            }
            ++checkedDays;
        }
    }
    EXPECT_EQ(checkedDays, 60);
}

TEST_F(ProcessTest, KillsDuringSwitchesAndFullSavesLeaveEveryDayWhole) {
    TestMessages messages(true); // as in the child
    constexpr int kKills = 120;
    std::mt19937 random(20100413);
    std::uniform_int_distribution<int> delayMs(0, 30);
    std::vector<size_t> longest;
    for (int kill = 0; kill < kKills; ++kill) {
        int out = -1;
        const pid_t child = Spawn({"switch-tasks", std::to_string(kill + 1)}, &out);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(KillAfterReady(child, out, std::chrono::milliseconds(delayMs(random))))
            << "child " << kill << " did not switch, or ended by itself";
        ASSERT_EQ(IntegrityCheck(m_storePath), "ok") << "after kill " << kill;
        ExpectSwitchedDaysWhole(longest, kill);
        ASSERT_FALSE(HasFailure());
        ASSERT_FALSE(TakeStoreRecovery().has_value()) << "the store was moved aside after kill " << kill;
        CloseStore();
    }
    // Every child stored at least its first switch before it was killed.
    size_t switches = 0;
    for (const size_t entries : longest) {
        switches += entries - 1;
    }
    EXPECT_GE(switches, static_cast<size_t>(kKills));
    std::cout << kKills << " kills, " << switches << " switches stored over " << longest.size() << " days\n";
}

// Copies taken while another process switches tasks as fast as it can are
// whole stores: sound, with every day whole and the switches in order.
TEST_F(ProcessTest, CopiesMadeWhileTasksAreSwitchedAreWholeStores) {
    TestMessages messages(true); // as in the child
    int out = -1;
    const pid_t child = Spawn({"switch-tasks", "7"}, &out);
    ASSERT_GT(child, 0);
    char buffer[8] = {};
    ASSERT_GT(read(out, buffer, sizeof buffer), 0);
    constexpr int kCopies = 12;
    std::vector<std::string> copies;
    for (int i = 0; i < kCopies; ++i) {
        const BackupOutcome copy = CopyStoreFile(m_storePath, m_dir.File("copy-" + std::to_string(i)));
        ASSERT_TRUE(copy.made) << copy.error;
        copies.push_back(copy.path);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(out);

    std::vector<size_t> longest;
    for (int i = 0; i < kCopies; ++i) {
        ASSERT_EQ(IntegrityCheck(copies[i]), "ok") << "copy " << i;
        CloseStore();
        setenv("DAYLEDGER_STORE", copies[i].c_str(), 1);
        ExpectSwitchedDaysWhole(longest, i);
        ASSERT_FALSE(HasFailure()) << "copy " << i;
        CloseStore();
    }
    ASSERT_FALSE(longest.empty());
    EXPECT_GT(longest.front(), 2u) << "the child switched while the copies were made";
    setenv("DAYLEDGER_STORE", m_storePath.c_str(), 1);
}

// A copy killed half way leaves a file no listing takes for a copy; the next
// daily copy clears it away.
TEST_F(ProcessTest, AKilledCopyLeavesNoHalfCopy) {
    {
        StoreTransaction transaction;
        for (int i = 0; i < 3000; ++i) {
            WriteStoreText("Bulk\\K" + std::to_string(i), "Text", std::string(1000, 'x'), false);
        }
    }
    CloseStore();
    const std::string folder = BackupFolder(m_storePath);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::mt19937 random(20100414);
    std::uniform_int_distribution<int> delayMs(0, 40);
    for (int kill = 0; kill < 10; ++kill) {
        int out = -1;
        const pid_t child = Spawn({"copy-forever", folder}, &out);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(KillAfterReady(child, out, std::chrono::milliseconds(delayMs(random))))
            << "child " << kill << " did not copy, or ended by itself";
        for (const BackupCopy& copy : ListBackups(folder)) {
            const BackupCheck check = CheckBackup(copy.path);
            ASSERT_TRUE(check.sound) << copy.path << " after kill " << kill << ": " << check.detail;
        }
        ASSERT_EQ(ListBackups(folder).size(), 1u) << "after kill " << kill;
    }
    ASSERT_TRUE(MakeDailyBackup(m_storePath, 20100413, kDefaultBackupDays).made);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(BackupDayOf(entry.path().filename().string()), 0) << entry.path();
    }
    EXPECT_EQ(ListBackups(folder).size(), 2u);
}
