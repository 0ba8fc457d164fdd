// Child process of the store tests: rewrites day records forever (to be
// killed at a random moment), or writes a run of values next to another writer.
#include "Records.h"
#include "Store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int kDays = 5;

// Entry i of a day of `count` entries says so in its title, so a reader can
// tell a whole day from a cut one.
WorkLog MakeDay(int day, int count) {
    WorkLog log;
    TimeValue start = MakeTimeValue(2010, 4, 12 + day, 8, 0);
    for (int i = 0; i < count; ++i) {
        log.emplace_back(0, "id",
                         "Day " + std::to_string(day) + " entry " + std::to_string(i) + " of " +
                             std::to_string(count),
                         "remarks", kTaskWork, start + 60 * i);
    }
    return log;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "rewrite-days") == 0) {
        std::mt19937 random(static_cast<unsigned>(std::atoi(argv[2])));
        std::uniform_int_distribution<int> count(1, 30);
        for (int round = 0;; ++round) {
            for (int day = 0; day < kDays; ++day) {
                SaveViewedDayLog(MakeDay(day, count(random)), round % 2 == 0);
            }
            if (round == 0) {
                std::puts("ready");
                std::fflush(stdout);
            }
        }
    }
    if (argc == 4 && std::strcmp(argv[1], "write-values") == 0) {
        int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            WriteStoreNumber("Concurrent", std::string(argv[2]) + std::to_string(i), i, false);
            // A read-modify-write of one shared counter, as a family would do it.
            StoreTransaction transaction;
            WriteStoreNumber("Concurrent", "Counter", ReadStoreNumber("Concurrent", "Counter", 0) + 1, false);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: store_test_helper rewrite-days SEED | write-values PREFIX COUNT\n");
    return 2;
}
