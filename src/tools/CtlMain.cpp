// dayledger-ctl: the running Dayledger from the command line and status bars,
// over its session-bus interface; the period export straight from the store.
// Everything it decides is in the Ctl* library parts; this is the plumbing.
#include "model/MessageIds.h"
#include "model/ProgramVersion.h"
#include "presenter/StoreNotices.h"
#include "report/PeriodExport.h"
#include "store/Records.h"
#include "store/StoreConnection.h"
#include "tools/CtlBus.h"
#include "tools/CtlCommandLine.h"
#include "tools/CtlFollow.h"
#include "tools/CtlReplies.h"
#include "tools/CtlText.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace {

// Retries of the properties when the name has an owner whose object does not
// answer yet (a program that takes its name before it is ready).
constexpr int kPropertyRetries = 20;
constexpr int kPropertyRetryMs = 250;

void PrintError(const std::string& text) {
    std::fprintf(stderr, "dayledger-ctl: %s\n", text.c_str());
}

int UsageError(const CtlUsageError& error) {
    PrintError(CtlMessage(error.messageId, error.args));
    if (error.hintId != 0) {
        PrintError(CtlMessage(error.hintId, error.hintArgs));
    }
    std::fprintf(stderr, "%s\n", CtlMessage(kMsgCtlTryHelp).c_str());
    return kExitUsage;
}

// False when stdout is gone (a status bar that ended): the caller ends quietly.
bool PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

int Fail(const CtlFailure& failure) {
    PrintError(failure.text);
    return failure.exitCode;
}

int NoSessionBus(int error) {
    PrintError(CtlMessage(kMsgCtlNoSessionBus, {std::strerror(-error)}));
    return kExitNotRunning;
}

int Status(const CtlRequest& request) {
    ServiceStatus status; // not running, until the program answers
    int exitCode = kExitOk;
    DayledgerBus bus;
    if (bus.Connect() < 0) {
        exitCode = kExitNotRunning;
    } else {
        PropertyMap properties;
        BusFailure failure;
        if (bus.GetProperties(properties, failure)) {
            status = StatusFromProperties(properties);
        } else if (MeansNotRunning(failure)) {
            exitCode = kExitNotRunning;
        } else {
            return Fail(DescribeBusFailure(failure));
        }
    }
    // Not running is an answer too: the same output, with its own exit code.
    PrintLine(RenderStatus(request, status, Now()));
    return exitCode;
}

int SwitchTask(const CtlRequest& request) {
    DayledgerBus bus;
    if (const int error = bus.Connect(); error < 0) {
        return NoSessionBus(error);
    }
    BusFailure failure;
    if (!bus.Switch(request.title, failure)) {
        return Fail(DescribeBusFailure(failure));
    }
    return kExitOk;
}

int Tasks(const CtlRequest& request) {
    DayledgerBus bus;
    if (const int error = bus.Connect(); error < 0) {
        return NoSessionBus(error);
    }
    std::vector<ListedTask> tasks;
    BusFailure failure;
    if (!bus.ListTasks(tasks, failure)) {
        return Fail(DescribeBusFailure(failure));
    }
    if (request.output == CtlOutput::Json) {
        PrintLine(GetTaskListJson(tasks));
    } else {
        std::fputs(GetTaskListText(tasks).c_str(), stdout);
    }
    return kExitOk;
}

int CallProgram(const char* member) {
    DayledgerBus bus;
    if (const int error = bus.Connect(); error < 0) {
        return NoSessionBus(error);
    }
    BusFailure failure;
    if (!bus.Call(member, failure)) {
        return Fail(DescribeBusFailure(failure));
    }
    return kExitOk;
}

int Export(const CtlRequest& request) {
    // Nothing is created, written or moved, whatever state the store is in.
    SetStoreReadOnly(true);
    if (const std::optional<StoreFailure> failure = CheckStoreAccess()) {
        UseProgramLanguage();
        PrintError(StoreFailureText(kMsgCtlStoreUnreadable, *failure));
        return kExitFailed;
    }
    // The end-of-work entries carry the title of the language the program runs in.
    UseProgramLanguage();
    const StoreDayLogSource source;
    const std::string text = request.output == CtlOutput::Csv
                                 ? GetPeriodCsv(request.first, request.last, source)
                                 : GetPeriodJson(request.first, request.last, source) + "\n";
    // A read that failed on the way gives days without entries, which must
    // not pass for a shorter period.
    if (const std::optional<StoreFailure> failure = CheckStoreAccess()) {
        PrintError(StoreFailureText(kMsgCtlStoreUnreadable, *failure));
        return kExitFailed;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return kExitOk;
}

uint64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1'000'000u;
}

// `follow`: a line now and whenever what it shows changes. It sleeps in one
// poll() on the bus, a wall-clock timer armed only while the line shows a
// running time, the termination signals and stdout (whose reader may leave).
class Follower {
public:
    explicit Follower(const CtlRequest& request)
        : m_request(request), m_showsTime(OutputShowsTime(request)) {}
    ~Follower() {
        if (m_timerFd >= 0) {
            ::close(m_timerFd);
        }
        if (m_signalFd >= 0) {
            ::close(m_signalFd);
        }
    }
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    int Run() {
        // Every text the lines need, chosen once: the loop never opens the store.
        if (OutputNeedsTexts(m_request)) {
            UseProgramLanguage();
        }
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&signals, signal);
        }
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        m_signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        m_timerFd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        if (m_signalFd < 0 || m_timerFd < 0) {
            return Fail({kExitFailed, CtlMessage(kMsgCtlBusFailure, {std::strerror(errno)})});
        }
        if (m_bus.Connect() < 0) {
            Emit(Now());
            return kExitNotRunning;
        }
        BusFailure failure;
        if (!m_bus.Watch(failure) || !m_bus.GetOwner(m_owner, failure)) {
            return Fail(DescribeBusFailure(failure));
        }
        Refresh();
        if (!Emit(Now())) {
            return kExitOk;
        }
        for (;;) {
            std::vector<BusChange> changes;
            if (!m_bus.Process(changes)) {
                // The session bus itself is gone: nothing will ever change again.
                m_owner.clear();
                Refresh();
                Emit(Now());
                return kExitNotRunning;
            }
            if (!changes.empty()) {
                Apply(changes);
                if (!Emit(Now())) {
                    return kExitOk;
                }
                continue; // the calls made meanwhile may have read more
            }
            const int woken = Wait();
            if (woken == kStop) {
                return kExitOk;
            }
            TimeValue now = Now();
            if (woken == kMinute) {
                // time() may still be a hair before the minute the timer fired at.
                now = std::max(now, m_redrawAt);
            }
            if (woken == kRetry) {
                Refresh();
            }
            if (!Emit(now)) {
                return kExitOk;
            }
        }
    }

private:
    static constexpr int kBus = 0;
    static constexpr int kMinute = 1;
    static constexpr int kRetry = 2;
    static constexpr int kStop = 3;

    // The properties of the name's present owner; none when nobody owns it.
    void Refresh() {
        m_properties.clear();
        m_status = ServiceStatus();
        m_retryAtMs = 0;
        if (m_owner.empty()) {
            m_retries = 0;
            return;
        }
        BusFailure failure;
        if (m_bus.GetProperties(m_properties, failure)) {
            m_status = StatusFromProperties(m_properties);
            m_retries = 0;
        } else if (!MeansNotRunning(failure) && m_retries < kPropertyRetries) {
            ++m_retries;
            m_retryAtMs = MonotonicMs() + kPropertyRetryMs;
        }
    }

    void Apply(const std::vector<BusChange>& changes) {
        bool refresh = false;
        for (const BusChange& change : changes) {
            if (change.kind == BusChange::Kind::Owner) {
                m_owner = change.owner;
                m_retries = 0;
                refresh = true;
            } else if (!m_owner.empty() && change.sender == m_owner) {
                if (change.invalidated || !m_status.running) {
                    refresh = true;
                }
                for (const auto& [name, value] : change.changed) {
                    m_properties[name] = value;
                }
                m_status = StatusFromProperties(m_properties);
            }
        }
        if (refresh) {
            Refresh();
        }
    }

    // The line for this moment, printed when it differs from the last one.
    // False when stdout is gone.
    bool Emit(TimeValue now) {
        const std::string line = RenderStatus(m_request, m_status, now);
        return !m_lines.Take(line) || PrintLine(line);
    }

    // Sleeps until something needs the line looked at again.
    int Wait() {
        const std::optional<TimeValue> redraw = GetNextRedraw(m_showsTime, m_status, Now());
        if (redraw != m_armed) {
            itimerspec timer{};
            timer.it_value.tv_sec = redraw ? static_cast<time_t>(*redraw) : 0;
            timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr);
            m_armed = redraw;
        }
        for (;;) {
            int timeoutMs = -1;
            const uint64_t deadline = m_bus.Deadline();
            const uint64_t nowMs = MonotonicMs();
            if (deadline != UINT64_MAX) {
                const uint64_t deadlineMs = (deadline + 999) / 1000;
                timeoutMs = deadlineMs > nowMs ? static_cast<int>(deadlineMs - nowMs) : 0;
            }
            if (m_retryAtMs != 0) {
                const int retryMs = m_retryAtMs > nowMs ? static_cast<int>(m_retryAtMs - nowMs) : 0;
                timeoutMs = timeoutMs < 0 ? retryMs : std::min(timeoutMs, retryMs);
            }
            pollfd fds[] = {{m_bus.Fd(), m_bus.PollEvents(), 0},
                            {m_timerFd, POLLIN, 0},
                            {m_signalFd, POLLIN, 0},
                            {STDOUT_FILENO, 0, 0}};
            const int ready = ::poll(fds, 4, timeoutMs);
            if (ready < 0 && errno != EINTR) {
                return kStop;
            }
            if (fds[2].revents != 0 || (fds[3].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return kStop;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                uint64_t expirations = 0;
                // ECANCELED: the clock was set; either way the line is drawn anew.
                [[maybe_unused]] const ssize_t read = ::read(m_timerFd, &expirations, sizeof expirations);
                m_redrawAt = m_armed.value_or(0);
                m_armed.reset();
                return kMinute;
            }
            if (m_retryAtMs != 0 && MonotonicMs() >= m_retryAtMs) {
                return kRetry;
            }
            if (ready != 0 || timeoutMs >= 0) {
                return kBus; // readable, or a deadline of the connection passed
            }
        }
    }

    const CtlRequest& m_request;
    const bool m_showsTime;
    DayledgerBus m_bus;
    FollowLines m_lines;
    std::string m_owner;
    PropertyMap m_properties;
    ServiceStatus m_status;
    int m_retries = 0;
    uint64_t m_retryAtMs = 0;
    std::optional<TimeValue> m_armed;
    TimeValue m_redrawAt = 0;
    int m_timerFd = -1;
    int m_signalFd = -1;
};

} // namespace

int main(int argc, char** argv) {
    // A reader that went away ends the output, not the process with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Damage is found by the reads themselves, as in the program: no whole
    // check of the file before a language lookup or an export.
    SetStoreOpenCheck(StoreOpenCheck::kAfterUncleanEnd);
    const CtlParse parse = ParseCtlArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parse.error) {
        return UsageError(*parse.error);
    }
    const CtlRequest& request = parse.request;
    switch (request.command) {
    case CtlCommand::Help:
        std::fputs(CtlMessage(kMsgCtlUsage).c_str(), stdout);
        return kExitOk;
    case CtlCommand::Version:
        PrintLine("dayledger-ctl " + GetFileVersionText());
        return kExitOk;
    case CtlCommand::Status:
        return Status(request);
    case CtlCommand::Switch:
        return SwitchTask(request);
    case CtlCommand::Tasks:
        return Tasks(request);
    case CtlCommand::Show:
        return CallProgram("ShowMainWindow");
    case CtlCommand::Report:
        return CallProgram("OpenReport");
    case CtlCommand::Follow:
        return Follower(request).Run();
    case CtlCommand::Export:
        return Export(request);
    }
    return kExitFailed;
}
