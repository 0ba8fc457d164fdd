#pragma once
// The exit codes of dayledger-ctl, and what a failed call to the program
// means for the user: one of our messages for each error the program is
// known to answer, its own text for any other.

#include <string>

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;    // the program refused the request
constexpr int kExitUsage = 2;      // nothing was sent
constexpr int kExitNotRunning = 3; // no owner of the name, or no session bus
constexpr int kExitFailed = 4;     // the bus, the store, anything else

// A call that did not succeed: the error's name and text as the bus gave
// them, or only a system error code (negative errno) when nothing was answered.
struct BusFailure {
    std::string name;
    std::string message;
    int error = 0;
};

struct CtlFailure {
    int exitCode = kExitFailed;
    std::string text;
};

// True for the answers of the bus that mean nobody owns the program's name.
bool MeansNotRunning(const BusFailure& failure);
// What a failed call tells the user, and the exit code it ends with.
CtlFailure DescribeBusFailure(const BusFailure& failure);
