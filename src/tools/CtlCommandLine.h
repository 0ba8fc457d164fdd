#pragma once
// The command line of dayledger-ctl, read into one request. Everything that
// can be refused is refused here, before anything is sent to the program: a
// title it would not take, an option injected through a title, a format or a
// date that means nothing.

#include "model/Clock.h"
#include "tools/CtlFormat.h"

#include <optional>
#include <string>
#include <vector>

enum class CtlCommand { Status, Switch, Tasks, Show, Report, Follow, Export, Help, Version };

// How the answer is printed: the user's-language text, JSON, the user's
// format, waybar's JSON, CSV.
enum class CtlOutput { Text, Json, Format, Waybar, Csv };

struct CtlRequest {
    CtlCommand command = CtlCommand::Status;
    CtlOutput output = CtlOutput::Text;
    // --format for Format and Waybar (waybar's default text otherwise).
    std::optional<StatusFormat> format;
    std::string title;
    TimeValue first = 0;
    TimeValue last = 0;
};

// A usage error: the message and the texts it names, and a second line
// saying what was probably meant (hintId 0: none).
struct CtlUsageError {
    int messageId = 0;
    std::vector<std::string> args;
    int hintId = 0;
    std::vector<std::string> hintArgs;
};

struct CtlParse {
    CtlRequest request;
    std::optional<CtlUsageError> error;
};

// The arguments after the program's name.
CtlParse ParseCtlArguments(const std::vector<std::string>& args);

// The longest title Switch is sent, in bytes.
constexpr size_t kMaxTitleBytes = 4096;
// A title that may be sent: not empty, UTF-8, no control character (below
// U+0020, and U+007F), at most kMaxTitleBytes. nullopt when it may.
std::optional<CtlUsageError> CheckSwitchTitle(const std::string& title);
