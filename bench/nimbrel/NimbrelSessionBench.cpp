// The activity library inside a headless desktop session, as the program uses it (dlopen by
// name, in a process of the session's user), for each compositor source:
//  - error: the idle figure 1.5 s after a key press against the time since that press. The
//    press happened while the injector ran (wtype, KWin fake input or Mutter remote desktop);
//    the truth is taken as the middle of that run, and half its length is the uncertainty.
//  - reset: how long after the injector ended the figure read 0.
//  - quiet cost: CPU time and wake-ups (context switches) of the client process over a quiet
//    period, read from /proc.
// Usage (as root or as a user sway accepts): nimbrel_session_bench sway|kwin|mutter [quiet-seconds]
#include "idle/PrivateSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// utime + stime of a process in clock ticks (fields 14 and 15 of /proc/PID/stat).
long CpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long total = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index >= 14) {
            total += std::stol(field);
        }
    }
    return total;
}

bool WaitFor(SessionClient& client, bool (*done)(int idle, double sinceMs), Clock::time_point since,
             double timeoutMs, Clock::time_point& when) {
    while (MsBetween(since, Clock::now()) < timeoutMs) {
        const int idle = client.Ask("idle");
        when = Clock::now();
        if (done(idle, MsBetween(since, when))) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MaxAbs(const std::vector<double>& values) {
    double most = 0;
    for (const double value : values) {
        most = std::max(most, std::abs(value));
    }
    return most;
}

} // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "sway";
    const int quietSeconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const SessionKind kind = name == "kwin"     ? SessionKind::Kwin
                             : name == "mutter" ? SessionKind::Mutter
                                                : SessionKind::Sway;
    PrivateSession session(kind);
    if (!session.Start()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), session.Error().c_str());
        return 1;
    }
    session.Install("libNimbrel.so");
    session.Install("nimbrel_session_client");
    session.Install("nimbrel_inject");
    SessionClient client(session);
    if (client.Ask("init") != 1) {
        std::fprintf(stderr, "NimbrelInit returned 0 in the %s session\n", name.c_str());
        return 1;
    }

    constexpr int kRounds = 20;
    std::vector<double> errors;
    std::vector<double> halfWidths;
    std::vector<double> resets;
    for (int round = 0; round < kRounds; ++round) {
        Clock::time_point when;
        // Quiet long enough for the compositor's idle notice.
        if (!WaitFor(
                client, [](int idle, double) { return idle >= 1300; }, Clock::now(), 10000, when)) {
            std::fprintf(stderr, "round %d: the figure never passed 1.3 s\n", round);
            return 1;
        }
        const auto before = Clock::now();
        if (session.PressKey() != 0) {
            std::fprintf(stderr, "round %d: the key injector failed\n", round);
            return 1;
        }
        const auto after = Clock::now();
        if (!WaitFor(
                client, [](int idle, double since) { return idle <= since + 50; }, before, 5000, when)) {
            std::fprintf(stderr, "round %d: the library never saw the key\n", round);
            return 1;
        }
        resets.push_back(MsBetween(after, when));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const int figure = client.Ask("idle");
        const auto read = Clock::now();
        const double truth = (MsBetween(before, read) + MsBetween(after, read)) / 2;
        errors.push_back(figure - truth);
        halfWidths.push_back(MsBetween(before, after) / 2);
    }
    std::printf("%s session, %d key presses:\n", name.c_str(), kRounds);
    std::printf(
        "  idle figure 1.5 s after a key minus the time since the key: median %+.1f ms, max |%.1f| ms "
        "(truth known to +-%.1f ms median, %.1f ms max: half the injector's run)\n",
        Median(errors), MaxAbs(errors), Median(halfWidths), MaxAbs(halfWidths));
    std::printf("  signed errors:");
    for (const double error : errors) {
        std::printf(" %+.0f", error);
    }
    std::printf("\n  figure at 0 after the injector ended: median %.1f ms, max %.1f ms\n", Median(resets),
                MaxAbs(resets));

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const long ticksBefore = CpuTicks(client.Pid());
    const long switchesBefore = ContextSwitches(client.Pid(), false);
    std::this_thread::sleep_for(std::chrono::seconds(quietSeconds));
    const long ticks = CpuTicks(client.Pid()) - ticksBefore;
    const long switches = ContextSwitches(client.Pid(), false) - switchesBefore;
    const long hz = sysconf(_SC_CLK_TCK);
    std::printf(
        "  quiet for %d s: client CPU %ld ticks (%.1f ms at %ld Hz), %ld context switches of its threads\n",
        quietSeconds, ticks, ticks * 1000.0 / hz, hz, switches);
    std::printf("  idle figure after the quiet period: %d ms\n", client.Ask("idle"));
    return 0;
}
