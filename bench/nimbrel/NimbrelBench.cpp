// Measures the activity library as the program uses it (dlopen by name):
//  - latency: how far the idle figure lags behind a key press. The bench watches the same raw
//    key releases on a connection of its own; the moment it sees one stands for the truth, and
//    the library's stamp (now - idle) is compared with it.
//  - quiet cost: CPU time of the whole process (/proc/self/stat utime + stime) over a few
//    seconds in which nothing happens on the display.
// Usage: xvfb-run -a -s -noreset nimbrel_bench [quiet-seconds]
#include "idle/Nimbrel.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::string LibraryPath() {
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::string path(exe, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + "libNimbrel.so";
}

// utime + stime of the process in clock ticks (fields 14 and 15 of /proc/self/stat).
long ProcessCpuTicks() {
    std::ifstream file("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            utime = std::stol(field);
        } else if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

double RusageMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Waits on the bench's own connection for the next raw key release (the last event of
// `xdotool key`, and so the one the library's stamp reflects); returns when it arrived.
bool WaitForRawKey(Display* display, int opcode, Clock::time_point& seen) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == GenericEvent && event.xcookie.extension == opcode &&
                event.xcookie.evtype == XI_RawKeyRelease) {
                seen = Clock::now();
                return true;
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const int quietSeconds = argc > 1 ? std::atoi(argv[1]) : 5;
    void* handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", LibraryPath().c_str(), dlerror());
        return 1;
    }
    const auto init = reinterpret_cast<NimbrelInitFn>(dlsym(handle, "NimbrelInit"));
    const auto exitFn = reinterpret_cast<NimbrelExitFn>(dlsym(handle, "NimbrelExit"));
    const auto idle = reinterpret_cast<NimbrelGetIdleTimeFn>(dlsym(handle, "NimbrelGetIdleTime"));

    Display* display = XOpenDisplay(nullptr);
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (display == nullptr || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        std::fprintf(stderr, "no X display with XInput; run under xvfb-run\n");
        return 1;
    }
    int major = 2;
    int minor = 2;
    XIQueryVersion(display, &major, &minor);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);

    if (init() != 1) {
        std::fprintf(stderr, "NimbrelInit returned 0\n");
        return 1;
    }

    // Latency of the idle figure after a key press.
    constexpr int kRounds = 20;
    std::vector<double> lags;
    for (int round = 0; round < kRounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        // `xdotool key` may send a second release; drop whatever is left from the last round.
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent stale;
            XNextEvent(display, &stale);
        }
        // xdotool runs alongside, so the bench reads the event the moment the server sends it.
        pid_t xdotool = 0;
        char* const arguments[] = {const_cast<char*>("xdotool"), const_cast<char*>("key"),
                                   const_cast<char*>("Shift_L"), nullptr};
        if (posix_spawnp(&xdotool, "xdotool", nullptr, nullptr, arguments, environ) != 0) {
            std::fprintf(stderr, "cannot start xdotool\n");
            return 1;
        }
        Clock::time_point seen;
        const bool heard = WaitForRawKey(display, opcode, seen);
        int status = 0;
        waitpid(xdotool, &status, 0);
        if (!heard) {
            std::fprintf(stderr, "the bench's own connection saw no key event\n");
            return 1;
        }
        // The previous stamp is at least 120 ms old, so once (now - idle) lands within 60 ms of the
        // moment the bench saw the key, the library has stamped this key. The offset is signed:
        // positive when the library stamped it after the bench saw it.
        const auto deadline = seen + std::chrono::seconds(2);
        bool stamped = false;
        double lag = 0;
        while (!stamped && Clock::now() < deadline) {
            const int32_t figure = idle();
            lag = MsSince(seen, Clock::now()) - figure;
            stamped = lag > -60.0;
            if (!stamped) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        if (!stamped) {
            std::fprintf(stderr, "round %d: the library never saw the key\n", round);
            return 1;
        }
        lags.push_back(lag);
    }
    std::sort(lags.begin(), lags.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    std::printf("idle figure after a key press (%d rounds): library stamp minus the moment a second client "
                "saw the event (+-1 ms tick rounding)\n",
                kRounds);
    std::printf("  |offset| median %.1f ms, p90 %.1f ms, max %.1f ms\n", std::abs(lags[lags.size() / 2]),
                std::abs(lags[lags.size() * 9 / 10]), std::abs(lags.back()));
    std::printf("  signed offsets (positive: library later):");
    for (const double lag : lags) {
        std::printf(" %.1f", lag);
    }
    std::printf("\n");

    // Quiet desktop: nothing but the library's blocked thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long ticksBefore = ProcessCpuTicks();
    const double rusageBefore = RusageMs();
    std::this_thread::sleep_for(std::chrono::seconds(quietSeconds));
    const long ticks = ProcessCpuTicks() - ticksBefore;
    const double rusage = RusageMs() - rusageBefore;
    const long hz = sysconf(_SC_CLK_TCK);
    std::printf("quiet desktop for %d s: /proc/self/stat utime+stime %ld ticks (%.1f ms at %ld Hz), "
                "getrusage %.3f ms\n",
                quietSeconds, ticks, ticks * 1000.0 / hz, hz, rusage);
    std::printf("idle figure after the quiet period: %d ms\n", idle());

    exitFn();
    XCloseDisplay(display);
    dlclose(handle);
    return 0;
}
