#include "gui/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

bool g_printed = false;

// Age of this process in milliseconds (the kernel keeps its start in clock ticks since boot).
long long ProcessAgeMs() {
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr) {
        return -1;
    }
    char buffer[1024] = {};
    const size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[size] = '\0';
    // Fields after the command name, which may hold spaces, start behind the last ')'.
    const char* field = std::strrchr(buffer, ')');
    if (field == nullptr) {
        return -1;
    }
    // The start time is field 22; field 3 follows the ')'.
    for (int index = 2; index < 22 && field != nullptr; ++index) {
        field = std::strchr(field + 1, ' ');
    }
    if (field == nullptr) {
        return -1;
    }
    const long long startTicks = std::strtoll(field + 1, nullptr, 10);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const long long nowMs = static_cast<long long>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    return nowMs - startTicks * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace

bool StartupTrace::Enabled() {
    const char* value = std::getenv("DAYLEDGER_TRACE_STARTUP");
    return value != nullptr && *value != '\0' && !g_printed;
}

void StartupTrace::TrayShown() {
    if (g_printed) {
        return;
    }
    g_printed = true;
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    std::fprintf(stderr, "dayledger: tray-shown realtime-ns=%lld since-exec-ms=%lld\n",
                 static_cast<long long>(real.tv_sec) * 1000000000LL + real.tv_nsec, ProcessAgeMs());
    std::fflush(stderr);
}
