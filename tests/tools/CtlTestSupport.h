#pragma once
// Running dayledger-ctl and the fake program as processes of a test: their
// environment, their output, and lines read as they come. Every wait has a
// guard, so a hanging child fails its test instead of stopping the run.

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// This process's environment with `changes` applied (nullopt removes a variable).
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::optional<std::string>>& changes);

struct ProcessResult {
    int exitCode = -1; // -1 when it did not end by itself
    std::string out;
    std::string err;
};

// Runs a program to its end (killed after 30 s).
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// A program that runs beside the test: lines written to its stdin, lines
// read from its stdout, its stderr left to the test's.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // The next line of its stdout; nullopt at its end or after `timeoutMs`.
    std::optional<std::string> ReadLine(int timeoutMs = 10'000);
    // True when nothing arrives within `quietMs`.
    bool StaysQuiet(int quietMs);
    void WriteLine(const std::string& line);
    // Stops reading its stdout: a reader that went away.
    void CloseOutput();
    void Signal(int signal);
    // Its exit code once it ended (killed after `timeoutMs`); -1 for a signal.
    int Wait(int timeoutMs = 10'000);

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_ended = false;
    int m_status = 0;
};

// The fake program (tests/tools/FakeService.cpp) on the session bus of the test.
class FakeService {
public:
    explicit FakeService(const std::string& logPath);
    // Owns the name and answers, or failed the test.
    bool Ready() const { return m_ready; }
    // One command of its stdin protocol; waits for its "ok".
    void Send(const std::string& command);
    // Ends it (the name goes away with it).
    void Quit();
    // The calls it received, one a line.
    std::vector<std::string> Calls() const;

private:
    std::string m_logPath;
    ChildProcess m_process;
    bool m_ready = false;
};

// The voluntary context switches of a process so far (from /proc).
long VoluntaryContextSwitches(pid_t pid);
