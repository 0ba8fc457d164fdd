// A copy of the program reduced to its one-copy lock, for tests that need it
// in another process: takes the lock for the store named by argv[1], says
// "primary", "forwarded" or "failed" on stdout, and while primary says "show"
// for every request from a later copy until it is killed.

#include "app/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        return 2;
    }
    SingleInstance instance(argv[1]);
    instance.SetShowHandler([] {
        std::puts("show");
        std::fflush(stdout);
    });
    switch (instance.Acquire(0)) {
    case SingleInstance::Result::Primary:
        std::puts("primary");
        std::fflush(stdout);
        return QCoreApplication::exec();
    case SingleInstance::Result::Forwarded:
        std::puts("forwarded");
        return 0;
    case SingleInstance::Result::Failed:
        std::printf("failed %s\n", instance.Error().c_str());
        return 1;
    }
    return 1;
}
