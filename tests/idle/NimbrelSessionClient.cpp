// The program's side of a desktop session test: loads libNimbrel.so from its own folder the way
// the program does and answers one line per command read from stdin ("init", "exit", "idle").
// It runs as the session's user, so the library talks to the compositor as a program would.
#include "idle/Nimbrel.h"

#include <cstdio>
#include <dlfcn.h>
#include <iostream>
#include <string>
#include <unistd.h>

int main() {
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::string path(exe, length > 0 ? static_cast<size_t>(length) : 0);
    path = path.substr(0, path.rfind('/') + 1) + "libNimbrel.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::printf("error %s\n", dlerror());
        return 1;
    }
    const auto init = reinterpret_cast<NimbrelInitFn>(dlsym(handle, "NimbrelInit"));
    const auto exitFn = reinterpret_cast<NimbrelExitFn>(dlsym(handle, "NimbrelExit"));
    const auto idle = reinterpret_cast<NimbrelGetIdleTimeFn>(dlsym(handle, "NimbrelGetIdleTime"));
    std::string command;
    while (std::getline(std::cin, command)) {
        int32_t answer = 0;
        if (command == "init") {
            answer = init();
        } else if (command == "exit") {
            answer = exitFn();
        } else if (command == "idle") {
            answer = idle();
        } else {
            std::printf("error unknown command %s\n", command.c_str());
            std::fflush(stdout);
            continue;
        }
        std::printf("%d\n", answer);
        std::fflush(stdout);
    }
    exitFn();
    dlclose(handle);
    return 0;
}
