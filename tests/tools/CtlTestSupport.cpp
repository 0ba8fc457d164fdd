/*
 * Starts programs for the tests and talks to them over pipes, with steady-clock deadlines on
 * reading lines and on waiting for a child. RunProgram gathers both output streams until they
 * close and then reaps the program, while ChildProcess keeps one running beside the test and cuts
 * its stdout into lines through a buffer that ReadLine and StaysQuiet share. FakeService builds on
 * ChildProcess: its constructor waits for "ready", and after that each Send pairs one command with
 * one "ok". A failed start or an overdue child becomes a gtest failure, not an exception.
 */
#include "CtlTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kRunGuardMs = 30'000;

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever". Fractions are cut off,
// so 0.9 ms left already counts as expired.
int MsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The pointers lead into `texts`, so the strings must outlive the result and stay unchanged. The
// closing null is how posix_spawn finds the end of both lists.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Spawns with the given descriptors as the child's 0, 1 and 2 (-1: /dev/null for 0, inherit for 2).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int in,
            int out, int err) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment;
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) {
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // The pipes are opened with O_CLOEXEC, but a descriptor made by dup2 does not inherit that
    // flag. So the child keeps 0, 1 and 2 while the pipe ends they came from close at exec.
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (err >= 0) {
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    }
    pid_t pid = -1;
    // There is no PATH search here, so argv[0] has to be a path. The error comes back as the
    // return value, not in errno.
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return -1;
    }
    return pid;
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Every inherited variable named in `changes` is dropped first, then those with a value are
// appended. With A=0 inherited and A changed to 1, the result holds A=1 once and no A=0.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (changes.count(name) == 0) {
            environment.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            environment.push_back(name + "=" + *value);
        }
    }
    return environment;
}

ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    ProcessResult result;
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    // The parent's write ends are closed straight after the spawn. While one stayed open, the read
    // ends would never report end of file and the loop would run to its deadline.
    const pid_t pid = Spawn(argv, environment, -1, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kRunGuardMs);
    bool outOpen = true;
    bool errOpen = true;
    // Both streams are drained together: a child blocked on a full stderr pipe would never finish
    // its stdout.
    while (pid > 0 && (outOpen || errOpen) && MsLeft(end) > 0) {
        // poll skips an entry whose descriptor is -1, so a stream that has ended no longer wakes
        // the loop.
        pollfd fds[] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(fds, 2, MsLeft(end)) <= 0) {
            continue;
        }
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            // A hang-up without data counts too; the read then returns 0 and marks the stream as
            // ended.
            if (fds[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(i == 0 ? out[0] : err[0], buffer, sizeof buffer);
            if (got <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            }
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    if (pid > 0) {
        if (outOpen || errOpen) {
            ADD_FAILURE() << argv[0] << " did not end; killed";
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exitCode = (outOpen || errOpen) ? -1 : ExitCodeOf(status);
    }
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
    int in[2];
    int out[2];
    // Without O_CLOEXEC a child started later would inherit the write end of this one's stdin, and
    // closing m_in would no longer give it an end of file.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    m_pid = Spawn(argv, environment, in[0], out[1], -1);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
}

ChildProcess::~ChildProcess() {
    if (m_in >= 0) {
        ::close(m_in);
    }
    CloseOutput();
    // Once Wait has reaped the child, its pid may belong to another process, so it must not be
    // signalled again.
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
    }
}

// Buffered lines are served before the pipe or the deadline is looked at. If one read brings
// "a\nb\nc", two calls return "a" and "b", and "c" stays in m_buffer until its line break arrives.
std::optional<std::string> ChildProcess::ReadLine(int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        if (m_out < 0) {
            return std::nullopt;
        }
        pollfd fd{m_out, POLLIN, 0};
        const int left = MsLeft(end);
        if (left == 0 || ::poll(&fd, 1, left) <= 0) {
            // An interrupted poll is no timeout; only the deadline ends the wait.
            if (MsLeft(end) == 0) {
                return std::nullopt;
            }
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(m_out, buffer, sizeof buffer);
        if (got <= 0) {
            CloseOutput();
            continue;
        }
        m_buffer.append(buffer, static_cast<size_t>(got));
    }
}

// Text already buffered counts as noise, even half a line. A child that closes its stdout also
// wakes poll and gives false, whereas after CloseOutput the answer is true at once.
bool ChildProcess::StaysQuiet(int quietMs) {
    if (!m_buffer.empty()) {
        return false;
    }
    pollfd fd{m_out, POLLIN, 0};
    return m_out < 0 || ::poll(&fd, 1, quietMs) == 0;
}

void ChildProcess::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

void ChildProcess::CloseOutput() {
    if (m_out >= 0) {
        ::close(m_out);
        m_out = -1;
    }
}

void ChildProcess::Signal(int signal) {
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, signal);
    }
}

// Asks without blocking every 5 ms, and at least once even with a timeout of 0. A kill by the
// guard returns -2, which tells it from the -1 of another signal; later calls decode the stored
// status.
int ChildProcess::Wait(int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0 && !m_ended) {
        const pid_t done = ::waitpid(m_pid, &m_status, WNOHANG);
        if (done == m_pid) {
            m_ended = true;
            break;
        }
        if (MsLeft(end) == 0) {
            ADD_FAILURE() << "the child did not end; killed";
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
            m_ended = true;
            return -2;
        }
        ::usleep(5'000);
    }
    return ExitCodeOf(m_status);
}

FakeService::FakeService(const std::string& logPath)
    : m_logPath(logPath), m_process({DAYLEDGER_FAKE_SERVICE, logPath}, ChildEnvironment({})) {
    const std::optional<std::string> line = m_process.ReadLine();
    m_ready = line == "ready";
    EXPECT_TRUE(m_ready) << "the fake program did not start: " << line.value_or("(nothing)");
}

void FakeService::Send(const std::string& command) {
    m_process.WriteLine(command);
    // The fake answers after it has carried out the command and flushed the bus, so the test can
    // rely on the effect from here on.
    EXPECT_EQ(m_process.ReadLine(), "ok") << command;
}

void FakeService::Quit() {
    m_process.WriteLine("quit");
    EXPECT_EQ(m_process.Wait(), 0);
}

std::vector<std::string> FakeService::Calls() const {
    std::vector<std::string> calls;
    std::ifstream in(m_logPath);
    for (std::string line; std::getline(in, line);) {
        calls.push_back(line);
    }
    return calls;
}

long VoluntaryContextSwitches(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        // The match must be at the start of the line, since "nonvoluntary_ctxt_switches:" contains
        // the same words.
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}
