/*
 * Turns a failed bus call into an exit code and one text for the user. The checks compare whole
 * error names and run in a fixed order: nobody owns the name, the program refused, no answer came
 * in time, the bus library itself failed, and last any other error. The last case takes whatever
 * is left, so a new error needs its own check above it.
 */
#include "tools/CtlReplies.h"

#include "model/MessageIds.h"
#include "model/TextCodec.h"
#include "tools/CtlText.h"

#include <cstring>

namespace {

constexpr char kProgramErrors[] = "org.ambermoor.Dayledger1.Error.";

bool Named(const BusFailure& failure, const char* name) {
    return failure.name == name;
}

bool IsProgramError(const BusFailure& failure, const char* which) {
    // The prefix ends in a dot, so "Busy" is compared as "org.ambermoor.Dayledger1.Error.Busy".
    return failure.name == std::string(kProgramErrors) + which;
}

} // namespace

bool MeansNotRunning(const BusFailure& failure) {
    return Named(failure, "org.freedesktop.DBus.Error.ServiceUnknown") ||
           Named(failure, "org.freedesktop.DBus.Error.NameHasNoOwner");
}

CtlFailure DescribeBusFailure(const BusFailure& failure) {
    if (MeansNotRunning(failure)) {
        return {kExitNotRunning, CtlMessage(kMsgCtlNotRunning)};
    }
    // A refusal of the program says itself what was wrong, in the language
    // the program runs in (the one this client chooses too).
    if (IsProgramError(failure, "UnknownTask") || IsProgramError(failure, "Busy") ||
        IsProgramError(failure, "Declined") || IsProgramError(failure, "NotReady") ||
        Named(failure, "org.freedesktop.DBus.Error.InvalidArgs")) {
        // An error that came without a text shows its name instead, which cannot be empty here
        // because it has just matched.
        return {kExitRefused, QuotedText(failure.message.empty() ? failure.name : failure.message)};
    }
    if (Named(failure, "org.freedesktop.DBus.Error.NoReply") ||
        Named(failure, "org.freedesktop.DBus.Error.Timeout") ||
        Named(failure, "org.freedesktop.DBus.Error.TimedOut")) {
        return {kExitFailed, CtlMessage(kMsgCtlNoAnswer)};
    }
    // sd-bus names its own failures after the system error ("System.Error.ECONNRESET"):
    // nothing was answered then.
    if (failure.name.empty() || failure.name.compare(0, 13, "System.Error.") == 0) {
        // The error is a negative errno, so its sign is turned for strerror: -5 is looked up as 5.
        const std::string reason = !failure.message.empty() ? failure.message
                                   : failure.error != 0     ? std::strerror(-failure.error)
                                                            : failure.name;
        return {kExitFailed, CtlMessage(kMsgCtlBusFailure, {QuotedText(reason)})};
    }
    // Both parts are kept when there is a text, as in "text (error.name)", so that an unexpected
    // error can still be identified.
    const std::string text =
        failure.message.empty() ? failure.name : failure.message + " (" + failure.name + ")";
    return {kExitFailed, CtlMessage(kMsgCtlProgramError, {QuotedText(text)})};
}
