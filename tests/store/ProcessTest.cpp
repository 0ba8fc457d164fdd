// Several processes on one store: writers that wait for each other, and a
// writer killed in the middle of rewriting days.
#include "Records.h"
#include "StoreFixture.h"

#include <chrono>
#include <random>
#include <signal.h>
#include <spawn.h>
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
