#pragma once
// A desktop session of its own for one test binary: a compositor started headless in a private
// XDG_RUNTIME_DIR, as an unprivileged user when the tests run as root (sway refuses root), and
// the tools that run inside it as that user. No DISPLAY anywhere, so X11 cannot answer instead.

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

enum class SessionKind { Sway, Kwin, Mutter };

class PrivateSession {
public:
    explicit PrivateSession(SessionKind kind) : m_kind(kind) {}
    ~PrivateSession();
    PrivateSession(const PrivateSession&) = delete;
    PrivateSession& operator=(const PrivateSession&) = delete;

    // Starts the compositor (and for Mutter its session bus) and waits until it answers.
    // False with Error() set otherwise; MissingTool() names a program that is not installed.
    bool Start();
    const std::string& Error() const { return m_error; }
    const std::string& MissingTool() const { return m_missingTool; }

    // Copies a file of the build into the session's own folder (readable by its user).
    std::string Install(const std::string& file);
    // Environment of a program of this session, plus `extra`.
    std::vector<std::string> Environment(const std::map<std::string, std::string>& extra = {}) const;
    // Starts `argv` as the session's user with the given descriptors (-1: /dev/null).
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                int in = -1, int out = -1, int err = -1) const;
    // Runs `argv` to its end (at most `timeoutMs`); its exit status, -1 when it did not finish.
    int Run(const std::vector<std::string>& argv, int timeoutMs = 20000) const;
    // Presses and releases one key on this compositor; its exit status.
    int PressKey() const;
    // Moves the pointer a little; its exit status. False from CanMovePointer(): no tool here
    // moves sway's pointer (wtype types keys only).
    int MovePointer() const;
    bool CanMovePointer() const { return m_kind != SessionKind::Sway; }

    const std::string& Folder() const { return m_folder; }

private:
    bool PrepareUserAndFolder();
    bool WaitForPath(const std::string& path, int timeoutMs) const;
    bool WaitForSwaySocket(int timeoutMs);
    bool StartProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra);

    SessionKind m_kind;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_switchUser = false;
    std::string m_folder;
    std::string m_binFolder;
    std::string m_waylandName;
    std::map<std::string, std::string> m_sessionEnv;
    std::vector<pid_t> m_processes;
    std::string m_error;
    std::string m_missingTool;
};

// The library loaded by nimbrel_session_client in a process of the session's user, asked one
// command at a time ("init", "exit", "idle"). Its standard error goes to a file of the session.
class SessionClient {
public:
    explicit SessionClient(const PrivateSession& session,
                           const std::map<std::string, std::string>& extra = {});
    ~SessionClient();
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    // The export's answer; INT32_MIN when the client gave none.
    int32_t Ask(const std::string& command);
    int32_t Idle() { return Ask("idle"); }
    std::string Stderr() const;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_errFile;
};

// Voluntary and involuntary context switches of the threads of a process (without its main
// thread if asked): each wake-up of a blocked thread counts once. -1 when it cannot be read.
long ContextSwitches(pid_t pid, bool skipMainThread);
// How many threads a process has; -1 when it cannot be read.
int CountThreads(pid_t pid);

// One line of the child's answer, or "" after `timeoutMs` or at the end of its output.
std::string ReadLine(int fd, int timeoutMs);
