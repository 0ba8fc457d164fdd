// The main of the bus tests: each run gets a session bus of its own from
// dbus-run-session, never the user's. Listing the tests needs no bus; without
// dbus-run-session the run is skipped (77).
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kOwnBus[] = "DAYLEDGER_TEST_OWN_BUS";

bool Listing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!Listing(argc, argv) && std::getenv(kOwnBus) == nullptr) {
        setenv(kOwnBus, "1", 1);
        std::vector<char*> args = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--"),
                                   const_cast<char*>("/proc/self/exe")};
        for (int i = 1; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        // /proc/self/exe is read by dbus-run-session's child: it names this test binary.
        char self[4096];
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length > 0) {
            self[length] = '\0';
            args[2] = self;
        }
        ::execvp(args[0], args.data());
        std::fprintf(stderr, "dbus-run-session is missing (%s): the bus tests are skipped\n",
                     std::strerror(errno));
        return 77;
    }
    SetTestTimeZone("Europe/Berlin");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
