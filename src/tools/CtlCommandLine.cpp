/*
 * Turns the argument strings into a CtlRequest, or into the first usage error met.
 * ParseCtlArguments goes in passes: it looks for help and version, settles the command, sorts what
 * is left into operands, values and flags, and then checks these for that command. The command has
 * to be known first, because Takes judges each option against it. A refusal can leave the request
 * partly filled, so a caller looks at the error before using it.
 */
#include "tools/CtlCommandLine.h"

#include "model/MessageIds.h"
#include "model/TextCodec.h"
#include "report/PeriodExport.h"
#include "tools/CtlText.h"

#include <map>
#include <set>

namespace {

struct CommandName {
    const char* name;
    CtlCommand command;
};

// Help and Version are not listed, since they are reached by their options alone: the word "help"
// is refused as an unknown command.
constexpr CommandName kCommands[] = {
    {"status", CtlCommand::Status}, {"switch", CtlCommand::Switch}, {"tasks", CtlCommand::Tasks},
    {"show", CtlCommand::Show},     {"report", CtlCommand::Report}, {"follow", CtlCommand::Follow},
    {"export", CtlCommand::Export},
};

// The options of each command; anything else is unknown there.
bool Takes(CtlCommand command, const std::string& option) {
    switch (command) {
    case CtlCommand::Status:
        return option == "--json" || option == "--format";
    case CtlCommand::Tasks:
        return option == "--json";
    case CtlCommand::Follow:
        return option == "--json" || option == "--format" || option == "--waybar";
    case CtlCommand::Export:
        return option == "--json" || option == "--csv" || option == "--from" || option == "--to";
    // Switch, Show and Report take no options. Help and Version never get here, because the parser
    // returns as soon as it sees them.
    default:
        return false;
    }
}

// What is not named here is a plain flag, which consumes no further argument and may not carry
// "=".
bool TakesValue(const std::string& option) {
    return option == "--format" || option == "--from" || option == "--to";
}

// Sets the error in the caller's own object and also returns a copy. The unknown-option branch
// relies on the first effect when it adds a hint afterwards.
CtlParse Refuse(CtlParse& parse, int messageId, std::vector<std::string> args = {}) {
    parse.error = CtlUsageError{messageId, std::move(args), 0, {}};
    return parse;
}

} // namespace

// The first test that fails picks the message. The limit counts bytes, not characters: 4096 bytes
// pass and 4097 are refused.
std::optional<CtlUsageError> CheckSwitchTitle(const std::string& title) {
    if (title.empty()) {
        return CtlUsageError{kMsgTitleEmpty, {}, 0, {}};
    }
    // Before anything else: a huge title is not shown back, not even cut.
    if (title.size() > kMaxTitleBytes) {
        return CtlUsageError{
            kMsgCtlTitleTooLong, {std::to_string(title.size()), std::to_string(kMaxTitleBytes)}, 0, {}};
    }
    if (!IsValidUtf8(title)) {
        return CtlUsageError{kMsgCtlTitleNotUtf8, {QuotedText(title, kQuotedTitleCharacters)}, 0, {}};
    }
    // In valid UTF-8 every byte below 0x80 is a character of its own.
    for (const char c : title) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there, so an
        // "é" (C3 A9) would count as below 0x20 and be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return CtlUsageError{kMsgCtlTitleControl, {QuotedText(title, kQuotedTitleCharacters)}, 0, {}};
        }
    }
    return std::nullopt;
}

CtlParse ParseCtlArguments(const std::vector<std::string>& args) {
    CtlParse parse;
    CtlRequest& request = parse.request;
    // Help and the version win wherever they stand, but not as a title after "--".
    for (const std::string& arg : args) {
        if (arg == "--") {
            break;
        }
        // This scan does not know which arguments are values, so `--format --help` prints the help
        // and does not read "--help" as a format.
        if (arg == "--help" || arg == "-h") {
            request.command = CtlCommand::Help;
            return parse;
        }
        if (arg == "--version") {
            request.command = CtlCommand::Version;
            return parse;
        }
    }

    // Index of the first argument after the command; it stays 0 when the command is left out, so a
    // lone `--json` means `status --json`. An empty first argument still counts as a command and
    // is refused as unknown.
    size_t next = 0;
    // Without a command it is the status, and what follows are its options.
    if (!args.empty() && (args[0].empty() || args[0][0] != '-')) {
        bool known = false;
        for (const CommandName& command : kCommands) {
            if (args[0] == command.name) {
                request.command = command.command;
                known = true;
            }
        }
        if (!known) {
            return Refuse(parse, kMsgCtlUnknownCommand, {QuotedText(args[0], kQuotedTitleCharacters)});
        }
        next = 1;
    }

    std::vector<std::string> operands;
    std::map<std::string, std::string> values;
    // Repeating a flag changes nothing, so a set is enough; a repeated option with a value is
    // refused below.
    std::set<std::string> flags;
    bool optionsEnded = false;
    for (size_t i = next; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" ends the options. A second one is an operand, so `switch -- --` asks
        // for the title "--".
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // An empty argument is an operand, so that `switch ""` reaches CheckSwitchTitle and gets
        // the message about an empty title. A lone "-" is treated as an option and refused.
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::string value;
        bool inline_ = false;
        if (const size_t equals = arg.find('=');
            arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            // The split is at the first "=", so the value may hold more of them:
            // `--format={task}=x` gives "{task}=x".
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inline_ = true;
        }
        if (!Takes(request.command, name) || (inline_ && !TakesValue(name))) {
            Refuse(parse, kMsgCtlUnknownOption, {QuotedText(arg, kQuotedTitleCharacters)});
            // What was probably meant: a title that begins with a dash.
            if (request.command == CtlCommand::Switch) {
                parse.error->hintId = kMsgCtlTitleDash;
                parse.error->hintArgs = {QuotedText(arg, kQuotedTitleCharacters)};
            }
            return parse;
        }
        if (!TakesValue(name)) {
            flags.insert(name);
            continue;
        }
        // The next argument is taken as it stands, even with a leading dash, and `++i` keeps the
        // loop from reading it again. `--format=` counts as an empty value, not a missing one.
        if (!inline_) {
            if (i + 1 >= args.size()) {
                return Refuse(parse, kMsgCtlMissingValue, {name});
            }
            value = args[++i];
        }
        // emplace keeps the first value and reports false for a name already there, so neither of
        // two `--from` dates silently wins.
        if (!values.emplace(name, value).second) {
            return Refuse(parse, kMsgCtlRepeatedOption, {name});
        }
    }

    if (request.command == CtlCommand::Switch) {
        // Words are not joined: an unquoted `switch Write report` gives two operands and is
        // refused, as is no title at all.
        if (operands.size() != 1) {
            return Refuse(parse, kMsgCtlOneTitle);
        }
        if (std::optional<CtlUsageError> refused = CheckSwitchTitle(operands[0])) {
            parse.error = std::move(refused);
            return parse;
        }
        request.title = operands[0];
        return parse;
    }
    if (!operands.empty()) {
        return Refuse(parse, kMsgCtlUnexpectedArgument, {QuotedText(operands[0], kQuotedTitleCharacters)});
    }

    const bool json = flags.count("--json") != 0;
    const bool waybar = flags.count("--waybar") != 0;
    const bool csv = flags.count("--csv") != 0;
    const bool format = values.count("--format") != 0;
    // `--format` with `--waybar` is no conflict: the format then makes waybar's text. `--csv`
    // cannot meet either of them, since no command takes both.
    if (json && format) {
        return Refuse(parse, kMsgCtlOptionConflict, {"--json", "--format"});
    }
    if (json && waybar) {
        return Refuse(parse, kMsgCtlOptionConflict, {"--json", "--waybar"});
    }
    if (json && csv) {
        return Refuse(parse, kMsgCtlOptionConflict, {"--json", "--csv"});
    }
    // Both outputs need a parsed format, because RenderStatus dereferences it without a check.
    if (format || waybar) {
        FormatError error;
        request.format = StatusFormat::Parse(format ? values["--format"] : kDefaultWaybarFormat, error);
        if (!request.format) {
            return Refuse(parse, error.messageId, {QuotedText(error.detail, kQuotedTitleCharacters)});
        }
    }
    // Waybar is tested before format, as both are set when a format is given for waybar.
    request.output = waybar   ? CtlOutput::Waybar
                     : format ? CtlOutput::Format
                     : json   ? CtlOutput::Json
                     : csv    ? CtlOutput::Csv
                              : CtlOutput::Text;

    if (request.command == CtlCommand::Export) {
        if (values.count("--from") == 0 || values.count("--to") == 0) {
            return Refuse(parse, kMsgCtlExportNeedsDates);
        }
        // The export is JSON unless CSV is asked for.
        request.output = csv ? CtlOutput::Csv : CtlOutput::Json;
        // `--from` is read first, so when both dates are bad only that one is named.
        const std::optional<TimeValue> first = ParseDateArgument(values["--from"]);
        if (!first) {
            return Refuse(parse, kMsgBadDate, {QuotedText(values["--from"], kQuotedTitleCharacters)});
        }
        const std::optional<TimeValue> last = ParseDateArgument(values["--to"]);
        if (!last) {
            return Refuse(parse, kMsgBadDate, {QuotedText(values["--to"], kQuotedTitleCharacters)});
        }
        switch (CheckPeriod(*first, *last)) {
        case PeriodCheck::Reversed:
            return Refuse(parse, kMsgPeriodReversed, {GetIsoDateText(*first), GetIsoDateText(*last)});
        case PeriodCheck::TooLong:
            return Refuse(parse, kMsgPeriodTooLong, {std::to_string(kMaxPeriodDays)});
        case PeriodCheck::Ok:
            break;
        }
        // Reached only when CheckPeriod accepts the dates; after any refusal both stay 0.
        request.first = *first;
        request.last = *last;
    }
    return parse;
}
