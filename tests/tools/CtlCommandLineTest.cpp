// The command line of dayledger-ctl as a table: what each command takes, what
// it refuses before anything is sent (unknown options, option text smuggled in
// as a title, titles the program must never see), and the export's dates.
#include "tools/CtlCommandLine.h"
#include "model/MessageIds.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"
#include "tools/CtlText.h"

#include <gtest/gtest.h>

namespace {

// A command line that must parse, with what it must parse to. The title stays empty for every
// command but switch, and the name only labels failures.
struct Accepted {
    const char* name;
    std::vector<std::string> args;
    CtlCommand command;
    CtlOutput output;
    std::string title;
};

// A command line that must be refused. The arguments filled into the message are compared too, so
// a case also pins what the user gets to see.
struct Refused {
    const char* name;
    std::vector<std::string> args;
    int messageId;
    std::vector<std::string> messageArgs;
};

} // namespace

TEST(CtlCommandLine, AcceptsEachCommandWithItsOptions) {
    // The table pins the defaults: no command means status, and the output is Text except for
    // export, where it is Json. A format given with --waybar leaves the output at Waybar and only
    // supplies its text. Repeating --json is harmless, and --help wins even over an unknown
    // command, but after -- it is a title.
    const Accepted cases[] = {
        {"nothing is the status", {}, CtlCommand::Status, CtlOutput::Text, ""},
        {"status", {"status"}, CtlCommand::Status, CtlOutput::Text, ""},
        {"status json without the command", {"--json"}, CtlCommand::Status, CtlOutput::Json, ""},
        {"status json", {"status", "--json"}, CtlCommand::Status, CtlOutput::Json, ""},
        {"status format", {"status", "--format", "{task}"}, CtlCommand::Status, CtlOutput::Format, ""},
        {"status format inline", {"status", "--format={task}"}, CtlCommand::Status, CtlOutput::Format, ""},
        {"format value that looks like an option",
         {"--format", "--json"},
         CtlCommand::Status,
         CtlOutput::Format,
         ""},
        {"json given twice", {"status", "--json", "--json"}, CtlCommand::Status, CtlOutput::Json, ""},
        {"switch", {"switch", "Coding"}, CtlCommand::Switch, CtlOutput::Text, "Coding"},
        {"switch with spaces",
         {"switch", "Fix \"quotes\", commas"},
         CtlCommand::Switch,
         CtlOutput::Text,
         "Fix \"quotes\", commas"},
        {"switch after --", {"switch", "--", "Coding"}, CtlCommand::Switch, CtlOutput::Text, "Coding"},
        {"dash title after --", {"switch", "--", "-dash"}, CtlCommand::Switch, CtlOutput::Text, "-dash"},
        {"option-like title after --",
         {"switch", "--", "--json"},
         CtlCommand::Switch,
         CtlOutput::Text,
         "--json"},
        {"help-like title after --",
         {"switch", "--", "--help"},
         CtlCommand::Switch,
         CtlOutput::Text,
         "--help"},
        {"a lone dash after --", {"switch", "--", "-"}, CtlCommand::Switch, CtlOutput::Text, "-"},
        {"tasks", {"tasks"}, CtlCommand::Tasks, CtlOutput::Text, ""},
        {"tasks json", {"tasks", "--json"}, CtlCommand::Tasks, CtlOutput::Json, ""},
        {"show", {"show"}, CtlCommand::Show, CtlOutput::Text, ""},
        {"report", {"report"}, CtlCommand::Report, CtlOutput::Text, ""},
        {"follow", {"follow"}, CtlCommand::Follow, CtlOutput::Text, ""},
        {"follow json", {"follow", "--json"}, CtlCommand::Follow, CtlOutput::Json, ""},
        {"follow format", {"follow", "--format", "{kind}"}, CtlCommand::Follow, CtlOutput::Format, ""},
        {"follow waybar", {"follow", "--waybar"}, CtlCommand::Follow, CtlOutput::Waybar, ""},
        {"follow waybar with its text",
         {"follow", "--waybar", "--format", "{today}"},
         CtlCommand::Follow,
         CtlOutput::Waybar,
         ""},
        {"export",
         {"export", "--from", "2010-03-01", "--to", "2010-03-31"},
         CtlCommand::Export,
         CtlOutput::Json,
         ""},
        {"export csv",
         {"export", "--csv", "--from=yesterday", "--to=today"},
         CtlCommand::Export,
         CtlOutput::Csv,
         ""},
        {"export json",
         {"export", "--to", "today", "--json", "--from", "yesterday"},
         CtlCommand::Export,
         CtlOutput::Json,
         ""},
        {"help", {"--help"}, CtlCommand::Help, CtlOutput::Text, ""},
        {"help of a command", {"switch", "--help"}, CtlCommand::Help, CtlOutput::Text, ""},
        {"short help", {"-h"}, CtlCommand::Help, CtlOutput::Text, ""},
        {"help wins over an error", {"frobnicate", "--help"}, CtlCommand::Help, CtlOutput::Text, ""},
        {"version", {"--version"}, CtlCommand::Version, CtlOutput::Text, ""},
    };
    for (const Accepted& c : cases) {
        const CtlParse parse = ParseCtlArguments(c.args);
        // The request is compared only when there is no error. The message id in the failure text
        // is read only if this check fails, which is when the error has a value.
        ASSERT_FALSE(parse.error.has_value()) << c.name << ": message " << parse.error->messageId;
        EXPECT_EQ(parse.request.command, c.command) << c.name;
        EXPECT_EQ(parse.request.output, c.output) << c.name;
        EXPECT_EQ(parse.request.title, c.title) << c.name;
    }
}

// Every case is decided by ParseCtlArguments alone, with no bus and no program involved, so none
// of these inputs can get as far as a call.
TEST(CtlCommandLine, RefusesBeforeSendingAnything) {
    const std::string huge(100'000, 'x');
    // An unknown option is reported whole, as in --json=yes, but a repeated one by its name alone.
    // Conflicts are named in a fixed order: --waybar --json still gives --json first. Odd bytes
    // are already escaped in the arguments. After -- the text --json counts as a title, so
    // together with Coding it makes two. Field names are case-sensitive, so {Task} is unknown. The
    // period from 2000-01-01 to 2010-12-31 has 4018 days, over the 3660 allowed.
    const Refused cases[] = {
        {"unknown command", {"frobnicate"}, kMsgCtlUnknownCommand, {"frobnicate"}},
        {"empty command", {""}, kMsgCtlUnknownCommand, {""}},
        {"unknown option of the status", {"--csv"}, kMsgCtlUnknownOption, {"--csv"}},
        {"an option of another command", {"tasks", "--waybar"}, kMsgCtlUnknownOption, {"--waybar"}},
        {"a flag with a value", {"status", "--json=yes"}, kMsgCtlUnknownOption, {"--json=yes"}},
        {"a dash title without --", {"switch", "-dash"}, kMsgCtlUnknownOption, {"-dash"}},
        {"json smuggled in as a title", {"switch", "--json"}, kMsgCtlUnknownOption, {"--json"}},
        {"format smuggled in as a title", {"switch", "--format", "x"}, kMsgCtlUnknownOption, {"--format"}},
        {"a lone dash as a title", {"switch", "-"}, kMsgCtlUnknownOption, {"-"}},
        {"switch without a title", {"switch"}, kMsgCtlOneTitle, {}},
        {"switch with two titles", {"switch", "Coding", "Mail"}, kMsgCtlOneTitle, {}},
        {"switch with a title and an option-like title",
         {"switch", "Coding", "--", "--json"},
         kMsgCtlOneTitle,
         {}},
        {"empty title", {"switch", ""}, kMsgTitleEmpty, {}},
        {"huge title", {"switch", huge}, kMsgCtlTitleTooLong, {"100000", "4096"}},
        {"invalid UTF-8", {"switch", "Ren\xE9"}, kMsgCtlTitleNotUtf8, {"Ren\\xE9"}},
        {"line break", {"switch", "a\nb"}, kMsgCtlTitleControl, {"a\\nb"}},
        {"escape sequence", {"switch", "\x1b[31mred"}, kMsgCtlTitleControl, {"\\u001B[31mred"}},
        {"delete", {"switch", "a\x7f"}, kMsgCtlTitleControl, {"a\\u007F"}},
        {"an operand of the status", {"status", "Coding"}, kMsgCtlUnexpectedArgument, {"Coding"}},
        {"an operand after -- elsewhere", {"tasks", "--", "--json"}, kMsgCtlUnexpectedArgument, {"--json"}},
        {"show takes nothing", {"show", "now"}, kMsgCtlUnexpectedArgument, {"now"}},
        {"format without its value", {"status", "--format"}, kMsgCtlMissingValue, {"--format"}},
        {"format twice", {"follow", "--format", "a", "--format=b"}, kMsgCtlRepeatedOption, {"--format"}},
        {"json and format",
         {"status", "--json", "--format", "{task}"},
         kMsgCtlOptionConflict,
         {"--json", "--format"}},
        {"json and waybar", {"follow", "--waybar", "--json"}, kMsgCtlOptionConflict, {"--json", "--waybar"}},
        {"json and csv",
         {"export", "--json", "--csv", "--from", "today", "--to", "today"},
         kMsgCtlOptionConflict,
         {"--json", "--csv"}},
        {"unknown field", {"--format", "{task} {spent}"}, kMsgCtlUnknownField, {"spent"}},
        {"unknown field of waybar's text",
         {"follow", "--waybar", "--format", "{Task}"},
         kMsgCtlUnknownField,
         {"Task"}},
        {"unclosed field", {"--format", "{task"}, kMsgCtlUnclosedField, {""}},
        {"lone closing brace", {"--format", "a}b"}, kMsgCtlLoneBrace, {""}},
        {"export without dates", {"export"}, kMsgCtlExportNeedsDates, {}},
        {"export without its end", {"export", "--from", "today"}, kMsgCtlExportNeedsDates, {}},
        {"a date that is none",
         {"export", "--from", "2010-02-30", "--to", "today"},
         kMsgBadDate,
         {"2010-02-30"}},
        {"a word that is none", {"export", "--from", "today", "--to", "tomorrow"}, kMsgBadDate, {"tomorrow"}},
        {"reversed period",
         {"export", "--from", "2010-03-02", "--to", "2010-03-01"},
         kMsgPeriodReversed,
         {"2010-03-02", "2010-03-01"}},
        {"too long a period",
         {"export", "--from", "2000-01-01", "--to", "2010-12-31"},
         kMsgPeriodTooLong,
         {"3660"}},
    };
    for (const Refused& c : cases) {
        const CtlParse parse = ParseCtlArguments(c.args);
        // Stops before the error is read, which would be undefined if the line had been accepted.
        ASSERT_TRUE(parse.error.has_value()) << c.name;
        EXPECT_EQ(parse.error->messageId, c.messageId) << c.name;
        EXPECT_EQ(parse.error->args, c.messageArgs) << c.name;
    }
}

TEST(CtlCommandLine, AnUnknownOptionOfSwitchSaysHowToNameADashTitle) {
    const CtlParse parse = ParseCtlArguments({"switch", "-dash"});
    ASSERT_TRUE(parse.error.has_value());
    // The hint is a second message beside the error itself, so the error still names the unknown
    // option.
    EXPECT_EQ(parse.error->hintId, kMsgCtlTitleDash);
    // Selects English while this object lives, because the next check compares the full wording.
    ScopedLanguage english(true);
    EXPECT_EQ(CtlMessage(parse.error->hintId, parse.error->hintArgs),
              "a title beginning with '-' needs -- before it: dayledger-ctl switch -- -dash");
    // Other commands take no title, so the advice would not help there, and 0 stands for no hint.
    EXPECT_EQ(ParseCtlArguments({"status", "-x"}).error->hintId, 0);
}

TEST(CtlCommandLine, ExportDatesAreTheirDaysMidnights) {
    // In Europe/Berlin the clocks change on both of these days, but only after midnight. The first
    // midnight is therefore still in winter time and the second still in summer time, and a fixed
    // offset for both would be an hour off for one of them.
    const CtlParse parse = ParseCtlArguments({"export", "--from", "2010-03-28", "--to", "2010-10-31"});
    ASSERT_FALSE(parse.error.has_value());
    EXPECT_EQ(parse.request.first, static_cast<TimeValue>(LocalTime(2010, 3, 28)));
    // The end of the period is kept as the midnight that begins its last day, not the one that
    // ends it.
    EXPECT_EQ(parse.request.last, static_cast<TimeValue>(LocalTime(2010, 10, 31)));
}

// Calls the title check directly, so a nul can be tested too, which could never arrive inside a
// real command-line argument.
TEST(CtlCommandLine, TitlesTheProgramMayBeSent) {
    struct Case {
        const char* name;
        std::string title;
        int messageId; // 0: accepted
    };
    // The limit counts bytes: 4096 pass and 4097 do not. The nul case gives its length, as the
    // string would otherwise end after the a. The C1 case splits its literal because a b right
    // after \x85 would be read as another hex digit. The overlong slash and the surrogate are
    // well-shaped byte sequences that UTF-8 forbids, so a check of lead and continuation bytes
    // alone would let them pass.
    const Case cases[] = {
        {"plain", "Coding", 0},
        {"cyrillic and punctuation", "Проект «Альфа», этап 2", 0},
        {"emoji", "Deploy \xF0\x9F\x9A\x80", 0},
        {"a C1 character is no ASCII control",
         "a\xC2\x85"
         "b",
         0},
        {"4096 bytes", std::string(4096, 'a'), 0},
        {"4097 bytes", std::string(4097, 'a'), kMsgCtlTitleTooLong},
        {"2049 two-byte letters",
         [] {
             // Each letter takes two bytes, so 2049 of them make 4098 bytes. A check that counted
             // letters would accept this title.
             std::string text;
             for (int i = 0; i < 2049; ++i) {
                 text += "я";
             }
             return text;
         }(),
         kMsgCtlTitleTooLong},
        {"empty", "", kMsgTitleEmpty},
        {"nul", std::string("a\0b", 3), kMsgCtlTitleControl},
        {"tab", "a\tb", kMsgCtlTitleControl},
        {"carriage return", "a\r", kMsgCtlTitleControl},
        {"unit separator", "\x1f", kMsgCtlTitleControl},
        {"delete", "\x7f", kMsgCtlTitleControl},
        {"stray continuation byte", "a\x80", kMsgCtlTitleNotUtf8},
        {"cut sequence", "\xD0", kMsgCtlTitleNotUtf8},
        {"overlong slash", "\xC0\xAF", kMsgCtlTitleNotUtf8},
        {"surrogate", "\xED\xA0\x80", kMsgCtlTitleNotUtf8},
    };
    for (const Case& c : cases) {
        const std::optional<CtlUsageError> refused = CheckSwitchTitle(c.title);
        // An accepted title gives an empty optional, which is turned into the 0 used in the table.
        EXPECT_EQ(refused ? refused->messageId : 0, c.messageId) << c.name;
    }
}
