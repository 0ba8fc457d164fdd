// dayledger-ctl against the fake program on a session bus of the test's own:
// the status in each output, switching and each refusal with its exit code,
// hostile titles refused with nothing sent, follow's lines as the program
// changes, comes and goes, and the cases with no program or no bus at all.
#include "CtlTestSupport.h"

#include "model/JsonTextReader.h"
#include "model/TimeText.h"
#include "report/PeriodExport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written as its two UTF-8 bytes, because the tool's output is compared byte for byte.
const std::string kMiddleDot = "\xC2\xB7";

// Runs the real dayledger-ctl as a child process and steers the fake program with text commands.
// GoogleTest builds a new fixture for each test, so each has its own folder, store path and call
// log, and no state passes from one test to the next.
class CtlBusTest : public ::testing::Test {
protected:
    // The language the program would choose with no store: the locale's.
    ProcessResult Ctl(const std::vector<std::string>& args, const std::string& lang = "C.UTF-8") {
        // The result carries the exit code and both output streams, which lets a test check that a
        // message went to the right one.
        return RunProgram(Command(args), Environment(lang));
    }
    std::vector<std::string> Command(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {DAYLEDGER_CTL};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    std::vector<std::string> Environment(const std::string& lang = "C.UTF-8") const {
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they are given no value here.
        // Otherwise the language of the shell that runs the tests could win over lang and change
        // the expected texts.
        return ChildEnvironment({{"DAYLEDGER_STORE", m_dir.File("store.sqlite3")},
                                 {"LANG", lang},
                                 {"LC_ALL", std::nullopt},
                                 {"LC_MESSAGES", std::nullopt}});
    }
    std::unique_ptr<FakeService> StartFake() {
        auto fake = std::make_unique<FakeService>(m_dir.File("calls.log"));
        // ASSERT_TRUE works only in functions that return void. A fake that is not ready is
        // therefore recorded as a failure and the test still goes on with it.
        EXPECT_TRUE(fake->Ready());
        return fake;
    }
    // Coding, started 83 minutes 20 seconds ago, after 5:17 of work, 0:35 of
    // non-work and 0:10 of overhead. The seconds keep the shown minutes from
    // turning over while a test runs.
    void SetCoding(FakeService& fake) {
        // 83 * 60 + 20 is 5000 seconds, shown as 1:23. The shown minute changes at 84:00, which
        // leaves a test about 40 seconds.
        m_started = std::time(nullptr) - (83 * 60 + 20);
        fake.Send("set Task Coding");
        fake.Send("set Kind work");
        fake.Send("set Started " + std::to_string(m_started));
        // This total leaves out the running entry: 5:17 plus the entry's 1:23 gives the 6:40 the
        // tests expect. Being whole minutes, it makes both shown times turn over at the same
        // moment.
        fake.Send("set TodayWork " + std::to_string(5 * 3600 + 17 * 60));
        fake.Send("set TodayNonWork " + std::to_string(35 * 60));
        fake.Send("set TodayOverhead " + std::to_string(10 * 60));
    }

    TempDir m_dir;
    // Stays 0 until SetCoding runs, so a test that compares the start time has to call that first.
    TimeValue m_started = 0;
};

// The same keys are expected with and without a running program, so a reader of the JSON never has
// to test whether a key is there.
const std::vector<std::string> kStatusKeys = {"running", "task", "kind",  "start",
                                              "elapsed", "away", "today", "version"};

} // namespace

// One fake state is read through the text line, the JSON and a format string, so the three outputs
// are checked against the same numbers.
TEST_F(CtlBusTest, StatusOfTheRunningProgramInEachOutput) {
    auto fake = StartFake();
    SetCoding(*fake);

    // No arguments at all means the status command. The later runs name it and expect the same
    // layout.
    const ProcessResult line = Ctl({});
    EXPECT_EQ(line.exitCode, 0) << line.err;
    EXPECT_EQ(line.out,
              "Coding (work) 1:23 " + kMiddleDot + " today: work 6:40, non-work 0:35, overhead 0:10\n");
    EXPECT_EQ(line.err, "");

    fake->Send("set Away true");
    EXPECT_EQ(Ctl({"status"}).out, "Coding (work) 1:23 " + kMiddleDot +
                                       " today: work 6:40, non-work 0:35, overhead 0:10 " + kMiddleDot +
                                       " away\n");
    // Only the words follow the locale. The task title, the times and the order of the parts stay
    // as they were.
    EXPECT_EQ(Ctl({"status"}, "ru_RU.UTF-8").out,
              "Coding (работа) 1:23 " + kMiddleDot +
                  " сегодня: работа 6:40, не работа 0:35, накладные 0:10 " + kMiddleDot + " нет на месте\n");

    const ProcessResult json = Ctl({"status", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    const JsonValue status = ReadJson(json.out);
    EXPECT_EQ(status.Keys(), kStatusKeys);
    EXPECT_TRUE(status["running"].boolean);
    EXPECT_EQ(status["task"].text, "Coding");
    EXPECT_EQ(status["kind"].text, "work");
    EXPECT_EQ(status["start"].text, GetIsoTimeText(m_started));
    EXPECT_TRUE(status["away"].boolean);
    // Live: the entry's time so far, and the same time in today's work.
    EXPECT_GE(status["elapsed"].number, 83 * 60 + 20);
    // The upper bound leaves 40 seconds for a slow run. An exact value would fail as soon as one
    // second passed after SetCoding.
    EXPECT_LT(status["elapsed"].number, 84 * 60);
    // The expected total is built from the elapsed time in the same output, since the clock has
    // moved on since SetCoding. With 5000 seconds elapsed it is 19020 + 5000 = 24020, so both
    // numbers must come from one reading of the clock.
    EXPECT_EQ(status["today"]["work"].number, 5 * 3600 + 17 * 60 + status["elapsed"].number);
    EXPECT_EQ(status["today"]["non_work"].number, 35 * 60);
    EXPECT_EQ(status["today"]["overhead"].number, 10 * 60);
    EXPECT_EQ(status["version"].text, "1.0.0");

    // Doubled braces stand for literal ones, so {{}} at the end comes out as {}. The bars keep
    // neighbouring fields apart in the comparison.
    const ProcessResult format = Ctl(
        {"--format", "{task}|{kind}|{kindtext}|{start}|{elapsed}|{today}|{nonwork}|{overhead}|{away}|{{}}"});
    EXPECT_EQ(format.exitCode, 0);
    EXPECT_EQ(format.out,
              "Coding|work|work|" + GetTimeText(m_started, true) + "|1:23|6:40|0:35|0:10|away|{}\n");

    // One unknown field refuses the whole format, although {task} is valid. Exit code 2 marks a
    // usage error, and standard output stays empty so that a script never reads half a line.
    const ProcessResult unknown = Ctl({"--format", "{task} {spent}"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("unknown field {spent}"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("--help"), std::string::npos) << unknown.err;
}

// Proves an absence by tracing: a path that is missing from the log of file calls was not looked
// up. The plain status run comes first as the control, showing that both paths do appear in the
// log when they are used.
TEST_F(CtlBusTest, StatusJsonLooksIntoNeitherTheStoreNorTheEnglishModule) {
    if (::access("/usr/bin/strace", X_OK) != 0) {
        GTEST_SKIP() << "strace is needed to see which files are opened";
    }
    auto fake = StartFake();
    SetCoding(*fake);
    // What each run looks up on the file system.
    const auto trace = [&](const std::vector<std::string>& args) {
        const std::string log = m_dir.File("trace.log");
        // -f also follows child processes and threads, and -o sends the trace to a file, so the
        // tool's own standard error stays unmixed. Each run writes the log afresh, which is why it
        // is read before the next trace starts.
        std::vector<std::string> argv = {
            "/usr/bin/strace", "-f", "-qq", "-e", "trace=open,openat,stat,newfstatat,access", "-o", log};
        const std::vector<std::string> command = Command(args);
        argv.insert(argv.end(), command.begin(), command.end());
        const ProcessResult run = RunProgram(argv, Environment());
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_pair(run, text);
    };
    const auto [line, lineTrace] = trace({"status"});
    // strace can be installed and still not be allowed to trace, for instance in a container. A
    // failed run or an empty log then skips the test, as an empty log would make the absence
    // checks below pass for no reason.
    if (line.exitCode != 0 || lineTrace.empty()) {
        GTEST_SKIP() << "strace cannot trace here: " << line.err;
    }
    // The status line needs the language: the run looks at both.
    EXPECT_NE(lineTrace.find(m_dir.File("store.sqlite3")), std::string::npos);
    EXPECT_NE(lineTrace.find("libDayledgerEng.so"), std::string::npos);
    const auto [json, jsonTrace] = trace({"status", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // On failure the whole trace is printed, which shows the call that touched the path.
    EXPECT_EQ(jsonTrace.find(m_dir.File("store.sqlite3")), std::string::npos) << jsonTrace;
    EXPECT_EQ(jsonTrace.find("libDayledgerEng.so"), std::string::npos) << jsonTrace;
}

TEST_F(CtlBusTest, NoProgramIsExitThreeForEveryCommand) {
    // No fake has been started yet, so nobody owns the name on the test's bus.
    const ProcessResult json = Ctl({"status", "--json"});
    EXPECT_EQ(json.exitCode, 3);
    const JsonValue status = ReadJson(json.out);
    EXPECT_EQ(status.Keys(), kStatusKeys);
    EXPECT_FALSE(status["running"].boolean);
    EXPECT_EQ(status["kind"].text, "none");
    // With nothing running the start is null rather than an empty string or a zero time, while its
    // key is still present.
    EXPECT_TRUE(status["start"].IsNull());

    // For status the absence is itself the answer, so the sentence goes to standard output. The
    // exit code is still 3.
    const ProcessResult line = Ctl({"status"});
    EXPECT_EQ(line.exitCode, 3);
    EXPECT_EQ(line.out, "Dayledger is not running\n");
    // These commands cannot do their work without the program. The message therefore goes to
    // standard error with the tool's name in front, and standard output stays empty.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"switch", "Coding"}, {"tasks"}, {"show"}, {"report"}}) {
        const ProcessResult run = Ctl(args);
        EXPECT_EQ(run.exitCode, 3) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_EQ(run.err, "dayledger-ctl: Dayledger is not running\n") << args[0];
    }
    // A program that ended is as good as none.
    auto fake = StartFake();
    // The name was owned until this point, so the next run covers a program that left, not only
    // one that never came.
    fake->Quit();
    EXPECT_EQ(Ctl({"switch", "Coding"}).exitCode, 3);
}

// Runs the tool on a second, private bus that knows how to start the fake. The script first calls
// the tool and looks for the marker, then makes an ordinary call that does start the fake. Without
// that second step, a broken service file would pass as success.
TEST_F(CtlBusTest, NothingIsStartedToAnswer) {
    // A bus that would start the fake program for our name if a call allowed
    // it; a marker file tells whether it was started.
    const std::string services = m_dir.File("services");
    ::mkdir(services.c_str(), 0700);
    const std::string marker = m_dir.File("started");
    // The shell touches the marker before it becomes the fake, so a start is recorded even if the
    // fake then fails. The stream is a temporary that closes at the end of the statement, so the
    // file is complete before the bus reads it.
    std::ofstream(services + "/org.ambermoor.Dayledger.service")
        << "[D-BUS Service]\nName=org.ambermoor.Dayledger\nExec=/bin/sh -c 'touch " << marker << "; exec "
        << DAYLEDGER_FAKE_SERVICE << " " << m_dir.File("activated.log") << " < /dev/null > /dev/null 2>&1'\n";
    const std::string config = m_dir.File("bus.conf");
    // The only service folder is the test's own, so the bus cannot start a service installed on
    // the machine. Its socket also lies in the temp folder and goes away with it.
    std::ofstream(config)
        << "<busconfig><type>session</type><listen>unix:tmpdir=" << m_dir.Path()
        << "</listen><auth>EXTERNAL</auth><servicedir>" << services
        << "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    const std::string script = m_dir.File("calls.sh");
    // $1 is the tool and $2 the marker. The exit code is echoed straight after the call, before
    // another command replaces it. The first look at the marker must come before dbus-send,
    // because that call creates it.
    std::ofstream(script) << "\"$1\" status --json > /dev/null; echo \"ctl $?\"\n"
                             "[ -e \"$2\" ] && echo 'started by ctl'\n"
                             // The same bus does start it for a caller that allows it.
                             "dbus-send --session --print-reply --dest=org.ambermoor.Dayledger "
                             "/org/ambermoor/Dayledger org.freedesktop.DBus.Peer.Ping > /dev/null 2>&1\n"
                             "[ -e \"$2\" ] && echo 'started by an auto-starting call'\n"
                             "exit 0\n";
    // dbus-run-session puts the address of the new bus into the script's environment, so the tool
    // and dbus-send both talk to this bus and not to the one around the test.
    const ProcessResult run = RunProgram({"/usr/bin/env", "dbus-run-session", "--config-file=" + config, "--",
                                          "/bin/sh", script, DAYLEDGER_CTL, marker},
                                         Environment());
    // The exact comparison is the proof: a line "started by ctl" between these two would mean the
    // tool had caused a start.
    EXPECT_EQ(run.out, "ctl 3\nstarted by an auto-starting call\n") << run.err;
}

// Having no bus must look like having no program to a script: exit code 3, and for JSON a readable
// status with running false.
TEST_F(CtlBusTest, NoSessionBusIsExitThree) {
    // Without an address sd-bus looks for a socket named bus in the runtime folder. This folder
    // exists but holds none, so that fallback is tried and fails too.
    const std::string emptyRuntime = m_dir.File("runtime");
    ::mkdir(emptyRuntime.c_str(), 0700);
    struct Case {
        const char* name;
        // A variable without a value is taken out of the child's environment, which differs from
        // setting it to an empty string.
        std::map<std::string, std::optional<std::string>> environment;
    };
    const Case cases[] = {
        {"no address, no runtime folder",
         {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}}},
        {"no address, no bus in the runtime folder",
         {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", emptyRuntime}}},
        {"an address where nothing listens",
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.File("nobus")}}},
        {"an address sd-bus cannot use", {{"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}}},
    };
    for (const Case& c : cases) {
        // The table entry is const, so its map is copied before the store path and language common
        // to all cases are added.
        std::map<std::string, std::optional<std::string>> environment = c.environment;
        environment["DAYLEDGER_STORE"] = m_dir.File("store.sqlite3");
        environment["LANG"] = "C.UTF-8";
        const ProcessResult json = RunProgram(Command({"status", "--json"}), ChildEnvironment(environment));
        EXPECT_EQ(json.exitCode, 3) << c.name << ": " << json.err;
        EXPECT_FALSE(ReadJson(json.out)["running"].boolean) << c.name;
        const ProcessResult run = RunProgram(Command({"switch", "Coding"}), ChildEnvironment(environment));
        EXPECT_EQ(run.exitCode, 3) << c.name;
        // The exit code is the same as for a missing program, so only the message tells the user
        // that the bus itself is the trouble.
        EXPECT_NE(run.err.find("no session bus"), std::string::npos) << c.name << ": " << run.err;
    }
}

// Success is silent and exits with 0. A refusal the tool knows exits with 1 and passes on the
// program's own text, and an error name it does not know exits with 4 and adds that name.
TEST_F(CtlBusTest, SwitchAndEachRefusal) {
    auto fake = StartFake();
    // Quotes and commas must travel as plain title text. The format run afterwards reads the title
    // back from the fake to show that nothing was changed on the way.
    const ProcessResult done = Ctl({"switch", "Fix \"quotes\", commas"});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out + done.err, "");
    EXPECT_EQ(Ctl({"--format", "{task}|{kind}"}).out, "Fix \"quotes\", commas|work\n");
    // The current task again is no failure.
    EXPECT_EQ(Ctl({"switch", "Fix \"quotes\", commas"}).exitCode, 0);
    // After -- the next argument is a title even if it looks like an option, so this switches to
    // the task called --json.
    EXPECT_EQ(Ctl({"switch", "--", "--json"}).exitCode, 0);
    EXPECT_EQ(Ctl({"--format", "{task}|{kind}"}).out, "--json|non-work\n");

    struct Case {
        const char* name;
        // Holds the D-Bus error name, a space, and the message text the fake should answer with.
        std::string failure; // the fake's "fail" command for Switch; empty: none
        std::string title;
        int exitCode;
        std::string err;
    };
    const std::string error = "org.ambermoor.Dayledger1.Error.";
    // The German messages show that the text is passed through as received: the tool runs in the
    // C.UTF-8 locale and has to print them unchanged. The first case sets up no failure and relies
    // on the fake refusing a title it does not have.
    const Case cases[] = {
        // The program's refusals in its own words (the fake's here).
        {"unknown task", "", "Codng", 1, "dayledger-ctl: The fake has no task 'Codng'\n"},
        {"busy", error + "Busy Ein Fenster wartet", "Coding", 1, "dayledger-ctl: Ein Fenster wartet\n"},
        {"declined", error + "Declined Nein", "Coding", 1, "dayledger-ctl: Nein\n"},
        {"not ready", error + "NotReady Startet", "Coding", 1, "dayledger-ctl: Startet\n"},
        {"invalid arguments", "org.freedesktop.DBus.Error.InvalidArgs Falsch", "Coding", 1,
         "dayledger-ctl: Falsch\n"},
        {"an error we do not know", error + "Overheated The program is too hot", "Coding", 4,
         "dayledger-ctl: Dayledger answered with an error: The program is too hot "
         "(org.ambermoor.Dayledger1.Error.Overheated)\n"},
    };
    for (const Case& c : cases) {
        // All cases share one fake, so its failure is set anew for each. A dash means none, so a
        // case without a failure does not inherit one from the case before.
        fake->Send(c.failure.empty() ? "fail Switch -" : "fail Switch " + c.failure);
        const ProcessResult run = Ctl({"switch", c.title});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

// Each case must be stopped by the tool itself with exit code 2. The fake runs all the while and
// logs its calls, so a title that slipped through would show up in the log.
TEST_F(CtlBusTest, HostileInputIsRefusedWithNothingSent) {
    auto fake = StartFake();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string shown; // a piece of the message; empty: any
    };
    const Case cases[] = {
        {"100000 characters", {"switch", std::string(100'000, 'x')}, "100000 bytes"},
        {"invalid UTF-8", {"switch", "Ren\xE9"}, "Ren\\xE9"},
        {"a line break", {"switch", "Coding\nrm -rf"}, "Coding\\nrm -rf"},
        {"a terminal escape", {"switch", "\x1b[2J"}, "\\u001B[2J"},
        {"nul is the end of an argument, a control character is not", {"switch", "a\x01"}, "a\\u0001"},
        {"delete", {"switch", "a\x7f"}, "a\\u007F"},
        {"empty", {"switch", ""}, "empty"},
        {"an option-like title", {"switch", "--json"}, "unknown option --json"},
        {"a dash title", {"switch", "-dash"}, "switch -- -dash"},
        {"two titles", {"switch", "Coding", "Overtime"}, "exactly one title"},
        {"an option of another command",
         {"switch", "--format", "{task}", "Coding"},
         "unknown option --format"},
        {"a title to the status", {"status", "--", "Coding"}, "unexpected argument Coding"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Ctl(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        // An empty piece is found at position 0 of every message, so such a case checks only the
        // exit code and the streams.
        EXPECT_NE(run.err.find(c.shown), std::string::npos) << c.name << ": " << run.err;
        // A message that quoted the 100000-byte title would be far over this bound.
        EXPECT_LT(run.err.size(), 600u) << c.name << ": the message should not repeat the input";
    }
    // Checked after the loop, so one empty log covers all the cases.
    EXPECT_EQ(fake->Calls(), std::vector<std::string>{});
    // And the fake answers: the refusals were not for want of a program.
    EXPECT_EQ(Ctl({"switch", "--", "-dash"}).exitCode, 0);
    // The log holds exactly this one call, without the -- that only the command line needs.
    EXPECT_EQ(fake->Calls(), std::vector<std::string>{"Switch -dash"});
}

TEST_F(CtlBusTest, TasksShowAndReport) {
    auto fake = StartFake();
    // Makes the sixth task the current one, which the current flags in the JSON are checked
    // against.
    fake->Send("set Task Overtime");
    const ProcessResult plain = Ctl({"tasks"});
    EXPECT_EQ(plain.exitCode, 0);
    // One title per line, written as it is, including quotes and titles that look like options.
    // The order is that of the JSON list, so the sixth line is items[5].
    EXPECT_EQ(plain.out, "Coding\nFix \"quotes\", commas\nПроект «Альфа»\n--json\n-dash\nOvertime\n"
                         "Free time (not working)\n");
    const JsonValue json = ReadJson(Ctl({"tasks", "--json"}).out);
    // Stops the test here when the list is shorter, because the lines below index up to items[5].
    ASSERT_EQ(json.items.size(), 7u);
    EXPECT_EQ(json.items[1]["title"].text, "Fix \"quotes\", commas");
    EXPECT_EQ(json.items[5]["kind"].text, "overhead");
    EXPECT_TRUE(json.items[5]["predefined"].boolean);
    EXPECT_TRUE(json.items[5]["current"].boolean);
    EXPECT_FALSE(json.items[0]["current"].boolean);

    EXPECT_EQ(Ctl({"show"}).exitCode, 0);
    EXPECT_EQ(Ctl({"report"}).exitCode, 0);
    // The report command worked just before, so the refusal that follows comes from this setting
    // alone.
    fake->Send("fail OpenReport org.ambermoor.Dayledger1.Error.Busy Ein Fenster wartet");
    const ProcessResult busy = Ctl({"report"});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.err, "dayledger-ctl: Ein Fenster wartet\n");
    // OpenReport is logged twice: the refused call reached the fake as well, so the refusal came
    // from there and not from the tool.
    EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"ListTasks", "ListTasks", "ShowMainWindow",
                                                       "OpenReport", "OpenReport"}));
}

// Each ReadLine takes the next line that follow prints. An extra or repeated line would be read in
// place of the expected one and fail the following comparison, so the order of the steps is part
// of the test.
TEST_F(CtlBusTest, FollowPrintsWhatChangesAndWhenTheProgramComesAndGoes) {
    // Follow starts before the fake, so its first line describes a bus on which the program is
    // absent. It keeps running beside the test until the signal at the end.
    ChildProcess follow(Command({"follow", "--format", "{task}|{kind}"}), Environment());
    EXPECT_EQ(follow.ReadLine(), "|none"); // nobody owns the name yet
    auto fake = StartFake();
    // The program is there, with no task: the same line, so none is printed.
    fake->Send("set Task Coding");
    // Task and kind are set by two commands, so two lines come: this one still has the old kind.
    EXPECT_EQ(follow.ReadLine(), "Coding|none");
    fake->Send("set Kind work");
    EXPECT_EQ(follow.ReadLine(), "Coding|work");
    // What the line does not show prints nothing: the next line is the next change shown.
    fake->Send("set TodayWork 600");
    fake->Send("set Away true");
    EXPECT_TRUE(follow.StaysQuiet(300));
    // This change comes from another process, through a real switch call. The new task and its
    // kind arrive in one line, with no line between that pairs Overtime with the old kind.
    EXPECT_EQ(Ctl({"switch", "Overtime"}).exitCode, 0);
    EXPECT_EQ(follow.ReadLine(), "Overtime|overhead");
    // The fake gives up its bus name but keeps its state. When it takes the name again, follow has
    // to read that state afresh, and the line from before returns.
    fake->Send("release");
    EXPECT_EQ(follow.ReadLine(), "|none");
    fake->Send("own");
    EXPECT_EQ(follow.ReadLine(), "Overtime|overhead");
    // Ending the process gives the same line as giving up the name, so follow need not tell the
    // two apart.
    fake->Quit();
    EXPECT_EQ(follow.ReadLine(), "|none");
    follow.Signal(SIGTERM);
    EXPECT_EQ(follow.Wait(), 0);
}

// Covers a program that owns its name before its object can answer. The first question then fails,
// and follow must neither give up nor print anything for it.
TEST_F(CtlBusTest, FollowAsksAgainWhenTheNameComesBeforeTheObject) {
    auto fake = StartFake();
    fake->Send("set Task Coding");
    // Hidden before the name is released, so that taking the name later finds no object behind it.
    fake->Send("hide");
    fake->Send("release");
    ChildProcess follow(Command({"follow", "--format", "{task}|{kind}"}), Environment());
    EXPECT_EQ(follow.ReadLine(), "|none");
    // The name is taken while nothing answers at the object, which comes a moment later without a signal.
    fake->Send("own");
    // The failed question leaves the state at "|none", which has already been printed, so no line
    // may appear.
    EXPECT_TRUE(follow.StaysQuiet(100));
    fake->Send("expose");
    // No signal announces the object, so this line can come only from follow asking again.
    EXPECT_EQ(follow.ReadLine(2000), "Coding|none");
}

// Two followers watch the same fake at once, and each change must reach both in its own format.
TEST_F(CtlBusTest, FollowJsonAndWaybarLines) {
    auto fake = StartFake();
    SetCoding(*fake);
    ChildProcess json(Command({"follow", "--json"}), Environment());
    ChildProcess waybar(Command({"follow", "--waybar"}), Environment());
    // When no line comes, value_or hands an empty text to the reader instead of reading an
    // optional that holds nothing.
    const JsonValue first = ReadJson(json.ReadLine().value_or(""));
    EXPECT_EQ(first.Keys(), kStatusKeys);
    EXPECT_EQ(first["task"].text, "Coding");
    const JsonValue bar = ReadJson(waybar.ReadLine().value_or(""));
    EXPECT_EQ(bar.Keys(), (std::vector<std::string>{"text", "tooltip", "class", "alt"}));
    // Without a format the bar shows only the task and its time, leaving out the kind and the
    // totals of the status line.
    EXPECT_EQ(bar["text"].text, "Coding 1:23");
    EXPECT_EQ(bar["class"].text, "work");
    EXPECT_EQ(bar["alt"].text, "work");

    fake->Send("set Away true");
    EXPECT_TRUE(ReadJson(json.ReadLine().value_or(""))["away"].boolean);
    // Being away shows in alt, which said "work" a moment ago.
    EXPECT_EQ(ReadJson(waybar.ReadLine().value_or(""))["alt"].text, "away");
    fake->Quit();
    const JsonValue gone = ReadJson(json.ReadLine().value_or(""));
    EXPECT_EQ(gone.Keys(), kStatusKeys);
    EXPECT_FALSE(gone["running"].boolean);
    const JsonValue stopped = ReadJson(waybar.ReadLine().value_or(""));
    EXPECT_EQ(stopped["class"].text, "stopped");
    // The text is empty while the program is gone, and the explanation moves to the tooltip. The
    // class still has a value, so a style can apply to this state.
    EXPECT_EQ(stopped["text"].text, "");
    EXPECT_EQ(stopped["tooltip"].text, "Dayledger is not running");
}

// A process that blocks gives up the processor, which adds one voluntary context switch. Waking
// and waiting again would therefore raise the count, while one uninterrupted wait leaves it as it
// is.
TEST_F(CtlBusTest, FollowWithoutTimeSleepsUntilSomethingHappens) {
    auto fake = StartFake();
    SetCoding(*fake);
    // The format holds the start time but no elapsed time, so the line cannot change by the clock
    // alone and follow has no reason to set a timer.
    ChildProcess follow(Command({"follow", "--format", "{task} {start}"}), Environment());
    ASSERT_EQ(follow.ReadLine(), "Coding " + GetTimeText(m_started, true));
    // Let it settle into its wait, then count how often it is woken while nothing happens.
    EXPECT_TRUE(follow.StaysQuiet(200));
    // Counted only after the first quiet spell, so that the switches made while starting up are
    // not taken for later wakes.
    const long before = VoluntaryContextSwitches(follow.Pid());
    EXPECT_TRUE(follow.StaysQuiet(1500));
    // The match is exact: even one periodic wake during the quiet spell would fail it.
    EXPECT_EQ(VoluntaryContextSwitches(follow.Pid()), before);
    // Still awake for a change.
    fake->Send("set Task Mail");
    // The start time is the same as before, since only the task was set.
    EXPECT_EQ(follow.ReadLine(), "Mail " + GetTimeText(m_started, true));
}

// A closed reader and both common stop signals are normal ways to end follow, so each gives exit
// code 0.
TEST_F(CtlBusTest, FollowEndsQuietly) {
    auto fake = StartFake();
    {
        // Its reader goes away: it ends without being written to again.
        ChildProcess follow(Command({"follow", "--format", "{task}"}), Environment());
        // With no task the line is empty, but it is still a line: a missing one would be an
        // optional without a value and fail here.
        ASSERT_EQ(follow.ReadLine(), "");
        // Nothing in the fake changes after this, so follow has to notice the closed pipe by
        // itself. Waiting for a failed write would leave it running.
        follow.CloseOutput();
        EXPECT_EQ(follow.Wait(), 0);
    }
    for (const int signal : {SIGTERM, SIGINT}) {
        ChildProcess follow(Command({"follow"}), Environment());
        // The first line shows that follow is up and running before the signal is sent. Sent
        // earlier, the signal could hit a process that is still starting.
        ASSERT_TRUE(follow.ReadLine().has_value());
        follow.Signal(signal);
        EXPECT_EQ(follow.Wait(), 0) << signal;
    }
}
