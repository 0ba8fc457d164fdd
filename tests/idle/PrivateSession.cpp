/*
 * Runs a real Wayland compositor (sway, KWin or Mutter) in a temporary folder, as an unprivileged
 * user when the test is root, and runs programs inside that session. Start comes first: it creates
 * the folder and fills the environment that Run, Spawn and SessionClient depend on. Programs are
 * started through Spawn, each in its own process group, and the destructor stops the long-running
 * ones in reverse order before it deletes the folder. SessionClient talks to a client process over
 * two pipes, with one answer line per command. The functions at the end read thread data of a
 * process from /proc.
 */
#include "idle/PrivateSession.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kUser[] = "nimbreltest";
constexpr char kWaylandName[] = "wayland-nimbrel";
constexpr int kStartTimeoutMs = 30000;

using Clock = std::chrono::steady_clock;

// Looks only in these fixed folders, not in the caller's PATH, and the first executable match
// wins. Empty means not found.
std::string FindTool(const std::string& name) {
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
        const std::string path = folder + name;
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// The result keeps its trailing slash, so a file name can be appended directly. It is empty if the
// link cannot be read.
std::string OwnFolder() {
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    const std::string path(exe, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1);
}

// useradd is run again only when the user is missing; two test binaries racing to create it
// both end up finding it.
bool EnsureUser(uid_t& uid, gid_t& gid) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // getpwnam returns a pointer to static storage, so both ids are copied out at once.
        if (const passwd* entry = getpwnam(kUser)) {
            uid = entry->pw_uid;
            gid = entry->pw_gid;
            return true;
        }
        const std::string command = "useradd --system --no-create-home --shell /usr/sbin/nologin " +
                                    std::string(kUser) + " >/dev/null 2>&1";
        // The status is not evaluated, since useradd also fails when another process has just
        // created the user. The lookup in the next round decides.
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
    return false;
}

// The pointers refer to the characters inside `texts`, so that vector must stay alive and
// unchanged while they are in use. The closing null is the end mark execve needs.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Returns the exit code, or 128 plus the signal number, so a program killed by SIGKILL (9) gives
// 137. -1 means a timeout or that waitpid failed. After a timeout the child is still running, and
// the caller has to kill and reap it.
int WaitForExit(pid_t pid, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 || Clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Calls `visit` with the /proc folder of every thread of `pid`; false when there is none.
bool ForEachThread(pid_t pid, const std::function<void(const std::string&)>& visit) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(folder.c_str());
    if (tasks == nullptr) {
        return false;
    }
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.') {
            visit(folder + "/" + entry->d_name);
        }
    }
    closedir(tasks);
    return true;
}

} // namespace

// Reads one byte at a time, so nothing after the newline is taken from the pipe and the next call
// starts at the next line. An empty result stands for timeout, end of file and error, and also for
// an empty line.
std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Worked out anew for each byte, so the timeout covers the whole line and not each single
        // wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd request{fd, POLLIN, 0};
        if (left <= 0 || poll(&request, 1, static_cast<int>(left)) <= 0) {
            return {};
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return {};
        }
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
}

PrivateSession::~PrivateSession() {
    // The last one started is stopped first, so Mutter goes before the D-Bus daemon it uses. The
    // negative pid addresses the whole process group that Spawn set up.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        kill(-*it, SIGTERM);
        if (WaitForExit(*it, 5000) < 0) {
            kill(-*it, SIGKILL);
            waitpid(*it, nullptr, 0);
        }
    }
    if (!m_folder.empty()) {
        // With an error code remove_all reports failures there instead of throwing filesystem
        // errors out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool PrivateSession::PrepareUserAndFolder() {
    // Only root switches to the test user. Otherwise the session runs under the current ids, and
    // the chown calls below change nothing.
    m_switchUser = geteuid() == 0;
    m_uid = geteuid();
    m_gid = getegid();
    if (m_switchUser && !EnsureUser(m_uid, m_gid)) {
        m_error = "cannot create the user " + std::string(kUser);
        return false;
    }
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/nimbrel-session.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        m_error = "mkdtemp failed";
        return false;
    }
    m_folder = pattern;
    m_binFolder = m_folder + "/bin";
    mkdir(m_binFolder.c_str(), 0755);
    for (const std::string& folder : {m_folder, m_binFolder}) {
        if (chown(folder.c_str(), m_uid, m_gid) != 0) {
            m_error = "chown failed: " + std::string(std::strerror(errno));
            return false;
        }
    }
    // XDG_RUNTIME_DIR must be the user's alone.
    chmod(m_folder.c_str(), 0700);
    // Built from scratch and not inherited, so variables of the test process such as DISPLAY do
    // not reach the session.
    m_sessionEnv = {{"PATH", "/usr/bin:/bin"},
                    {"HOME", m_folder},
                    {"XDG_RUNTIME_DIR", m_folder},
                    {"XDG_CONFIG_HOME", m_folder + "/config"},
                    {"XDG_CACHE_HOME", m_folder + "/cache"},
                    {"LANG", "C.UTF-8"}};
    // A sanitizer build's findings in the library must end the client as they would end the test.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = getenv(name)) {
            m_sessionEnv[name] = value;
        }
    }
    return true;
}

std::string PrivateSession::Install(const std::string& file) {
    // A bare name such as "nimbrel_inject" is taken from the folder of the test binary; anything
    // with a slash is used as given.
    const std::string source = file.find('/') == std::string::npos ? OwnFolder() + file : file;
    const std::string target = m_binFolder + "/" + std::filesystem::path(source).filename().string();
    // A plain copy: file capabilities (kwin_wayland has some) stay behind, so the unprivileged
    // user may run it in a container that would refuse them.
    std::error_code error;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
    // The copy belongs to the test process at first, so it is handed to the session user and made
    // executable. If a step fails the result is empty.
    if (error || chown(target.c_str(), m_uid, m_gid) != 0 || chmod(target.c_str(), 0755) != 0) {
        return {};
    }
    return target;
}

std::vector<std::string> PrivateSession::Environment(const std::map<std::string, std::string>& extra) const {
    // Starting from a copy lets `extra` override single variables for one program without changing
    // the session. The map also guarantees one entry per name.
    std::map<std::string, std::string> all = m_sessionEnv;
    for (const auto& [name, value] : extra) {
        all[name] = value;
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : all) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

// A negative descriptor means /dev/null. argv[0] must be a path, since execve does not search
// PATH. The result is the pid, or -1 if fork failed. Later failures show only as the child's exit
// code: 126 for the user switch or the folder, 127 for execve.
pid_t PrivateSession::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                            int in, int out, int err) const {
    // execve wants writable strings, hence the copies. They are made before fork, because
    // allocating memory in the child of a process with several threads can deadlock.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = environment;
    std::vector<char*> argumentPointers = Pointers(arguments);
    std::vector<char*> variablePointers = Pointers(variables);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0); // its own group, so stopping it takes its children along
        // dup2 clears the close-on-exec flag on the new descriptor, so the three standard streams
        // survive execve while the O_CLOEXEC originals are closed.
        dup2(in >= 0 ? in : devNull, STDIN_FILENO);
        dup2(out >= 0 ? out : devNull, STDOUT_FILENO);
        dup2(err >= 0 ? err : devNull, STDERR_FILENO);
        // The order matters: after setuid the process no longer has the right to change its
        // groups.
        if (m_switchUser && (setgroups(0, nullptr) != 0 || setgid(m_gid) != 0 || setuid(m_uid) != 0)) {
            _exit(126);
        }
        if (chdir(m_folder.c_str()) != 0) {
            _exit(126);
        }
        execve(argumentPointers[0], argumentPointers.data(), variablePointers.data());
        _exit(127);
    }
    close(devNull);
    return pid;
}

// Runs a program to its end and returns what WaitForExit returns, or -1 if fork failed. The output
// of all runs is appended to one log.
int PrivateSession::Run(const std::vector<std::string>& argv, int timeoutMs) const {
    const std::string log = m_folder + "/run.log";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t pid = Spawn(argv, Environment(), -1, out, out);
    close(out);
    if (pid < 0) {
        return -1;
    }
    const int status = WaitForExit(pid, timeoutMs);
    if (status < 0) {
        // Only a negative status gets here, when the child has not been reaped. The whole group is
        // killed, so children of the program end as well.
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return status;
}

bool PrivateSession::WaitForPath(const std::string& path, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (access(path.c_str(), F_OK) != 0) {
        // Checks all the session's processes, so the wait ends early if any of them dies and not
        // only the newest.
        for (const pid_t pid : m_processes) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return false; // the program that should create it has ended
            }
        }
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// sway names its socket itself (the first free wayland-N).
bool PrivateSession::WaitForSwaySocket(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            // The socket test matters because libwayland puts a lock file such as "wayland-1.lock"
            // next to "wayland-1", and both match the prefix.
            if (name.rfind("wayland-", 0) == 0 && entry.is_socket()) {
                m_waylandName = name;
                return true;
            }
        }
        // The last entry is sway, because Start calls this right after StartProcess.
        if (waitpid(m_processes.back(), nullptr, WNOHANG) == m_processes.back()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// True only means that fork worked. A program that cannot be executed is noticed by the wait that
// follows, when its process has ended.
bool PrivateSession::StartProcess(const std::vector<std::string>& argv,
                                  const std::map<std::string, std::string>& extra) {
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    const std::string log = m_folder + "/" + name + ".log";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = Spawn(argv, Environment(extra), -1, out, out);
    close(out);
    if (pid < 0) {
        m_error = "cannot start " + argv[0];
        return false;
    }
    // The order of this list decides the order of stopping in the destructor.
    m_processes.push_back(pid);
    return true;
}

bool PrivateSession::Start() {
    std::vector<std::string> needed;
    switch (m_kind) {
    case SessionKind::Sway:
        needed = {"sway", "wtype"};
        break;
    case SessionKind::Kwin:
        needed = {"kwin_wayland"};
        break;
    case SessionKind::Mutter:
        needed = {"mutter", "dbus-daemon"};
        break;
    }
    std::map<std::string, std::string> tools;
    for (const std::string& tool : needed) {
        // All tools are checked before a user or folder is created, so a missing one leaves
        // nothing behind. m_missingTool lets callers tell this case from a compositor that failed
        // to start.
        tools[tool] = FindTool(tool);
        if (tools[tool].empty()) {
            m_missingTool = tool;
            m_error = tool + " is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
    }
    if (!PrepareUserAndFolder()) {
        return false;
    }
    // KWin and Mutter are told to use this name; for sway, WaitForSwaySocket replaces it with the
    // one it finds.
    m_waylandName = kWaylandName;
    const std::string socket = m_folder + "/" + kWaylandName;
    bool started = false;
    switch (m_kind) {
    case SessionKind::Sway: {
        // No Xwayland: nothing X may answer in place of the compositor.
        const std::string config = m_folder + "/sway.conf";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before sway reads it.
        std::ofstream(config) << "xwayland disable\n";
        chmod(config.c_str(), 0644);
        started = StartProcess({tools["sway"], "-c", config}, {{"WLR_BACKENDS", "headless"},
                                                               {"WLR_RENDERER", "pixman"},
                                                               {"WLR_LIBINPUT_NO_DEVICES", "1"}}) &&
                  WaitForSwaySocket(kStartTimeoutMs);
        break;
    }
    case SessionKind::Kwin: {
        const std::string kwin = Install(tools["kwin_wayland"]);
        // Without the permission check the test's own key injector may use fake input.
        started = !kwin.empty() &&
                  StartProcess({kwin, "--virtual", "--no-lockscreen", "--no-global-shortcuts", "--socket",
                                kWaylandName},
                               {{"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"}, {"KWIN_COMPOSE", "Q"}}) &&
                  WaitForPath(socket, kStartTimeoutMs);
        break;
    }
    case SessionKind::Mutter: {
        const std::string bus = m_folder + "/bus";
        started = StartProcess({tools["dbus-daemon"], "--session", "--nofork", "--nopidfile",
                                "--address=unix:path=" + bus},
                               {}) &&
                  WaitForPath(bus, kStartTimeoutMs);
        if (started) {
            // Set only once the bus socket exists, and before Mutter and the injector are started,
            // because both get their environment from m_sessionEnv.
            m_sessionEnv["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus;
            m_sessionEnv["GSETTINGS_BACKEND"] = "memory";
            const std::string inject = Install("nimbrel_inject");
            // The Wayland socket alone is not enough: both wait-name runs must also return 0
            // before the session counts as started.
            started = StartProcess({tools["mutter"], "--headless", "--wayland", "--no-x11",
                                    "--virtual-monitor", "640x480", "--wayland-display", kWaylandName},
                                   {}) &&
                      WaitForPath(socket, kStartTimeoutMs) &&
                      Run({inject, "wait-name", "org.gnome.Mutter.IdleMonitor"}) == 0 &&
                      Run({inject, "wait-name", "org.gnome.Mutter.RemoteDesktop"}) == 0;
        }
        break;
    }
    }
    if (!started) {
        m_error = "the compositor did not come up; its log is in " + m_folder;
        return false;
    }
    // Added last, so the compositor itself was started without it and only later programs get it.
    m_sessionEnv["WAYLAND_DISPLAY"] = m_waylandName;
    return true;
}

// Returns the injector's exit code. Sway has no way to do this here and gives -1. Start installs
// nimbrel_inject only for Mutter, so with KWin the caller has to install it first.
int PrivateSession::MovePointer() const {
    switch (m_kind) {
    case SessionKind::Sway:
        break;
    case SessionKind::Kwin:
        return Run({m_binFolder + "/nimbrel_inject", "fake-input", "motion"});
    case SessionKind::Mutter:
        return Run({m_binFolder + "/nimbrel_inject", "remote-desktop", "motion"});
    }
    return -1;
}

int PrivateSession::PressKey() const {
    switch (m_kind) {
    case SessionKind::Sway:
        return Run({FindTool("wtype"), "-k", "space"});
    case SessionKind::Kwin:
        return Run({m_binFolder + "/nimbrel_inject", "fake-input"});
    case SessionKind::Mutter:
        return Run({m_binFolder + "/nimbrel_inject", "remote-desktop"});
    }
    return -1;
}

// The client binary must already be installed in the session's bin folder. If creating a pipe
// fails, no process is started.
SessionClient::SessionClient(const PrivateSession& session, const std::map<std::string, std::string>& extra) {
    static int count = 0;
    const std::string client = session.Folder() + "/bin/nimbrel_session_client";
    m_errFile = session.Folder() + "/client-" + std::to_string(++count) + ".err";
    int in[2];
    int out[2];
    // Close-on-exec keeps these ends out of other programs started later. A stray copy of the
    // write end would keep the client from ever seeing the end of its input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    const int err = open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // The mode given to open is reduced by the umask; fchmod sets it exactly.
    fchmod(err, 0666);
    m_pid = session.Spawn({client}, session.Environment(extra), in[0], out[1], err);
    // The parent gives up the client's ends, so reading m_out reports end of file once the client
    // has ended.
    close(in[0]);
    close(out[1]);
    close(err);
    m_in = in[1];
    m_out = out[0];
}

SessionClient::~SessionClient() {
    close(m_in); // end of its input: it calls NimbrelExit and ends
    close(m_out);
    if (m_pid > 0 && WaitForExit(m_pid, 5000) < 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// Sends one command line and waits up to 10 seconds for one answer line, so "312" gives 312.
// INT32_MIN stands for a failed write, no answer or an answer that starts with "error".
int32_t SessionClient::Ask(const std::string& command) {
    const std::string line = command + "\n";
    if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return INT32_MIN;
    }
    const std::string answer = ReadLine(m_out, 10000);
    return answer.empty() || answer.rfind("error", 0) == 0 ? INT32_MIN : std::stoi(answer);
}

// Reads the file anew on each call, so it also works while the client is running and gives what
// has been written so far.
std::string SessionClient::Stderr() const {
    std::ifstream file(m_errFile);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Adds up the voluntary and forced switches of the threads. The counters only grow, so the
// difference between two calls shows how often threads ran in between. Returns -1 if the process
// has no /proc entry.
long ContextSwitches(pid_t pid, bool skipMainThread) {
    long total = 0;
    const bool read = ForEachThread(pid, [&](const std::string& task) {
        // The main thread's id equals the process id, so for pid 1234 the folder ending in "/1234"
        // is left out.
        if (skipMainThread && task.substr(task.rfind('/') + 1) == std::to_string(pid)) {
            return;
        }
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            // rfind with position 0 matches only at the start of the line. The number follows the
            // colon, and stol skips the blank space before it.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    });
    return read ? total : -1;
}

// Includes the main thread. -1 keeps a vanished process apart from a real count.
int CountThreads(pid_t pid) {
    int count = 0;
    return ForEachThread(pid, [&](const std::string&) { ++count; }) ? count : -1;
}
