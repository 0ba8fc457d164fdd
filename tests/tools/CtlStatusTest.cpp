// The client's status from the program's properties and every output made of
// it, the user's format, waybar's JSON, follow's decisions, and the messages
// made of the program's refusals. JSON is read back by the tests' reader.
#include "model/JsonTextReader.h"
#include "model/MessageIds.h"
#include "model/TextCodec.h"
#include "report/PeriodExport.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"
#include "tools/CtlFollow.h"
#include "tools/CtlReplies.h"
#include "tools/CtlText.h"

#include <gtest/gtest.h>

namespace {

// The date is fixed, so expected times do not depend on the day the tests are run. It goes through
// local time, which is why the JSON check further down also expects a zone offset.
TimeValue At(int hour, int minute, int second = 0) {
    return static_cast<TimeValue>(LocalTime(2010, 3, 12, hour, minute, second));
}

// Coding since 09:00 of Friday 12 March 2010, with 5:17 of work, 0:35 of
// non-work and 0:10 of overhead before it; seen at 10:23:20.
PropertyMap CodingProperties() {
    // The alternative each value holds matters as much as the value: a flag must be a bool and the
    // totals int64_t, because a value of another type is ignored when the status is made. The
    // totals leave out the entry still running; its time is added later from Started and the
    // moment of viewing.
    return {
        {"Task", std::string("Coding")},
        {"Kind", std::string("work")},
        {"Started", At(9, 0)},
        {"Away", false},
        {"TodayWork", int64_t{5 * 3600 + 17 * 60}},
        {"TodayNonWork", int64_t{35 * 60}},
        {"TodayOverhead", int64_t{10 * 60}},
        {"Version", std::string("1.0.0")},
    };
}

// 10:23:20 is 5000 seconds after the 09:00 start. The odd 20 seconds show that displayed times are
// cut down to whole minutes and that the next redraw is aimed at a minute's edge.
TimeValue SeenAt() {
    return At(10, 23, 20);
}

ServiceStatus Coding() {
    return StatusFromProperties(CodingProperties());
}

// The map is taken by value, so a test changes one property of its own copy and the other
// properties keep their usual values. An existing name is overwritten, since operator[] finds it
// first.
ServiceStatus With(PropertyMap properties, const std::string& name, PropertyValue value) {
    properties[name] = std::move(value);
    return StatusFromProperties(properties);
}

// A format that does not parse is recorded as a failure with its message number, but the test goes
// on with a default format, so one bad row in a table does not hide the rows after it.
StatusFormat Format(const std::string& text) {
    FormatError error;
    std::optional<StatusFormat> format = StatusFormat::Parse(text, error);
    EXPECT_TRUE(format.has_value()) << text << ": message " << error.messageId;
    return format.value_or(StatusFormat());
}

// Compared as a vector, so the order of the keys is checked along with their names.
const std::vector<std::string> kStatusKeys = {"running", "task", "kind",  "start",
                                              "elapsed", "away", "today", "version"};

class CtlStatusTest : public ::testing::Test {
protected:
    // Held as a member, so English is set before a test's body starts and lasts until the body has
    // ended. A test that needs Russian puts a second, local one on top, which is destroyed before
    // this one.
    ScopedLanguage m_english{true};
};

} // namespace

TEST_F(CtlStatusTest, RecordFromProperties) {
    const ServiceStatus status = Coding();
    EXPECT_TRUE(status.running);
    EXPECT_EQ(status.task, "Coding");
    EXPECT_EQ(status.kind, "work");
    EXPECT_EQ(status.started, At(9, 0));
    EXPECT_EQ(status.version, "1.0.0");

    // What the client cannot use falls back to nothing rather than to a guess.
    EXPECT_EQ(With(CodingProperties(), "Kind", std::string("holiday")).kind, "none");
    // An empty title means that no task is running, and it overrides Kind: the property still says
    // "work", yet the status says "none".
    EXPECT_EQ(With(CodingProperties(), "Task", std::string()).kind, "none");
    // Started must be a number. The text "09:00" is not parsed but read as 0, the value for no
    // start.
    EXPECT_EQ(With(CodingProperties(), "Started", std::string("09:00")).started, 0);
    // An integer 1 does not count as true; only a bool is accepted for Away.
    EXPECT_EQ(With(CodingProperties(), "Away", int64_t{1}).away, false);
    // Having a reply at all means the program is there, so even an empty set of properties gives
    // running as true. The stopped state is a default-built ServiceStatus, which other tests use.
    const ServiceStatus empty = StatusFromProperties({});
    EXPECT_TRUE(empty.running);
    EXPECT_EQ(empty.kind, "none");
    EXPECT_FALSE(HasRunningEntry(empty));
}

// The same status is run through each of the three kinds. The 5000 running seconds must land in
// exactly one total while the other two keep the values from the properties.
TEST_F(CtlStatusTest, LiveFiguresAddTheRunningEntryToItsKind) {
    struct Case {
        const char* kind;
        Duration work, nonWork, overhead;
    };
    // 09:00:00 to 10:23:20 is 83 minutes and 20 seconds.
    const Duration elapsed = 83 * 60 + 20;
    const Case cases[] = {
        {"work", 5 * 3600 + 17 * 60 + elapsed, 35 * 60, 10 * 60},
        {"non-work", 5 * 3600 + 17 * 60, 35 * 60 + elapsed, 10 * 60},
        {"overhead", 5 * 3600 + 17 * 60, 35 * 60, 10 * 60 + elapsed},
    };
    for (const Case& c : cases) {
        const LiveFigures figures =
            GetLiveFigures(With(CodingProperties(), "Kind", std::string(c.kind)), SeenAt());
        EXPECT_EQ(figures.elapsed, elapsed) << c.kind;
        EXPECT_EQ(figures.today.work, c.work) << c.kind;
        EXPECT_EQ(figures.today.nonWork, c.nonWork) << c.kind;
        EXPECT_EQ(figures.today.overhead, c.overhead) << c.kind;
    }
    // A clock set back before the start: no negative time.
    EXPECT_EQ(GetLiveFigures(Coding(), At(8, 0)).elapsed, 0);
    // At 08:00 the difference is -3600 seconds. It must not be taken off the day's total either,
    // so work stays at 5:17 rather than falling to 4:17.
    EXPECT_EQ(GetLiveFigures(Coding(), At(8, 0)).today.work, 5 * 3600 + 17 * 60);
    // No task: the totals stand still.
    const LiveFigures none = GetLiveFigures(With(CodingProperties(), "Task", std::string()), SeenAt());
    // Started is still 09:00 here, so the zero comes from the missing title and not from a missing
    // start.
    EXPECT_EQ(none.elapsed, 0);
    EXPECT_EQ(none.today.work, 5 * 3600 + 17 * 60);
}

TEST_F(CtlStatusTest, StatusLineInTheUsersLanguage) {
    // Work is 19020 stored seconds plus 5000 running ones, 24020 in all, which is 6:40:20 and is
    // shown as 6:40. The stored 5:17 and the shown 1:23 happen to add up to the same, because the
    // stored total has no odd seconds.
    EXPECT_EQ(GetStatusLine(Coding(), SeenAt()),
              "Coding (work) 1:23 \xC2\xB7 today: work 6:40, non-work 0:35, overhead 0:10");
    EXPECT_EQ(GetStatusLine(With(CodingProperties(), "Away", true), SeenAt()),
              "Coding (work) 1:23 \xC2\xB7 today: work 6:40, non-work 0:35, overhead 0:10 \xC2\xB7 away");
    EXPECT_EQ(GetStatusLine(With(CodingProperties(), "Task", std::string()), SeenAt()),
              "No task is chosen \xC2\xB7 today: work 5:17, non-work 0:35, overhead 0:10");
    EXPECT_EQ(GetStatusLine(ServiceStatus(), SeenAt()), "Dayledger is not running");
    // A title that would break the line is shown escaped.
    EXPECT_EQ(
        GetStatusLine(With(CodingProperties(), "Task", std::string("two\nlines")), SeenAt()).substr(0, 17),
        "two\\nlines (work)");
    // Hours go past a day.
    EXPECT_EQ(GetStatusLine(Coding(), At(9, 0) + 30 * 3600 + 5 * 60).substr(0, 19), "Coding (work) 30:05");

    // From here to the end of the test the texts are Russian. The title stays as the user wrote
    // it; the kind, the labels and the away mark change.
    ScopedLanguage russian(false);
    EXPECT_EQ(GetStatusLine(With(CodingProperties(), "Away", true), SeenAt()),
              "Coding (работа) 1:23 \xC2\xB7 сегодня: работа 6:40, не работа 0:35, накладные 0:10 \xC2\xB7 "
              "нет на месте");
    EXPECT_EQ(GetStatusLine(ServiceStatus(), SeenAt()), "Dayledger не запущен");
}

TEST_F(CtlStatusTest, StatusJsonHasTheSameKeysRunningOrNot) {
    const JsonValue running = ReadJson(GetStatusJson(With(CodingProperties(), "Away", true), SeenAt()));
    EXPECT_EQ(running.Keys(), kStatusKeys);
    EXPECT_TRUE(running["running"].boolean);
    EXPECT_EQ(running["task"].text, "Coding");
    EXPECT_EQ(running["kind"].text, "work");
    // The offset is part of the expected text, so this holds where local time in March is one hour
    // ahead of UTC.
    EXPECT_EQ(running["start"].text, "2010-03-12T09:00:00+01:00");
    EXPECT_EQ(running["elapsed"].number, 83 * 60 + 20);
    EXPECT_TRUE(running["away"].boolean);
    EXPECT_EQ(running["today"].Keys(), (std::vector<std::string>{"work", "non_work", "overhead"}));
    EXPECT_EQ(running["today"]["work"].number, 5 * 3600 + 17 * 60 + 83 * 60 + 20);
    EXPECT_EQ(running["today"]["non_work"].number, 35 * 60);
    EXPECT_EQ(running["today"]["overhead"].number, 10 * 60);
    EXPECT_EQ(running["version"].text, "1.0.0");

    // A stopped program gives the same keys with neutral values, so a script reading the output
    // need not test for missing ones: empty texts, zero figures, and null for the start.
    const JsonValue stopped = ReadJson(GetStatusJson(ServiceStatus(), SeenAt()));
    EXPECT_EQ(stopped.Keys(), kStatusKeys);
    EXPECT_FALSE(stopped["running"].boolean);
    EXPECT_EQ(stopped["task"].text, "");
    EXPECT_EQ(stopped["kind"].text, "none");
    EXPECT_TRUE(stopped["start"].IsNull());
    EXPECT_EQ(stopped["elapsed"].number, 0);
    // The type is checked so that away stays a Bool when stopped and does not turn into null as
    // start does.
    EXPECT_EQ(stopped["away"].type, JsonValue::Type::Bool);
    EXPECT_EQ(stopped["today"].Keys(), (std::vector<std::string>{"work", "non_work", "overhead"}));
    EXPECT_EQ(stopped["today"]["work"].number, 0);
    EXPECT_EQ(stopped["version"].text, "");

    const JsonValue idle = ReadJson(GetStatusJson(With(CodingProperties(), "Task", std::string()), SeenAt()));
    EXPECT_EQ(idle.Keys(), kStatusKeys);
    // With no task the kind and start are those of a stopped program, but running stays true and
    // today keeps its stored total, without the 5000 seconds.
    EXPECT_EQ(idle["kind"].text, "none");
    EXPECT_TRUE(idle["start"].IsNull());
    EXPECT_EQ(idle["today"]["work"].number, 5 * 3600 + 17 * 60);

    // A title with quotes and control characters stays the title.
    const std::string odd = "say \"hi\"\t\x01";
    // Unlike the status line, JSON must give the title back unchanged once it is read: the
    // escaping belongs to the encoding, not to the value.
    EXPECT_EQ(ReadJson(GetStatusJson(With(CodingProperties(), "Task", odd), SeenAt()))["task"].text, odd);
}

TEST_F(CtlStatusTest, FormatFields) {
    struct Case {
        const char* format;
        std::string running; // Coding, away
        std::string noTask;
        std::string stopped;
    };
    // Doubled braces stand for literal ones. In "{{{task}}}" the first two give "{", then "{task}"
    // is the field, and the last two give "}", hence "{Coding}", or "{}" when the title is empty.
    // A field without a value leaves nothing, and the text around it stays, which is why the last
    // row has two spaces after its colon.
    const Case cases[] = {
        {"{task}", "Coding", "", ""},
        {"{kind}", "work", "none", "none"},
        {"{kindtext}", "work", "no task", "no task"},
        {"{start}", "09:00", "", ""},
        {"{elapsed}", "1:23", "", ""},
        {"{today}", "6:40", "5:17", "0:00"},
        {"{nonwork}", "0:35", "0:35", "0:00"},
        {"{overhead}", "0:10", "0:10", "0:00"},
        {"{away}", "away", "away", ""},
        {"{{task}} {{{task}}}", "{task} {Coding}", "{task} {}", "{task} {}"},
        {"plain text", "plain text", "plain text", "plain text"},
        {"", "", "", ""},
        {"{task}: {elapsed} ({today} today)", "Coding: 1:23 (6:40 today)", ":  (5:17 today)",
         ":  (0:00 today)"},
    };
    PropertyMap away = CodingProperties();
    away["Away"] = true;
    // Copied after Away was set, so the no-task status is also away; the "{away}" row relies on
    // this order.
    PropertyMap noTask = away;
    noTask["Task"] = std::string();
    for (const Case& c : cases) {
        const StatusFormat format = Format(c.format);
        EXPECT_EQ(format.Render(StatusFromProperties(away), SeenAt()), c.running) << c.format;
        EXPECT_EQ(format.Render(StatusFromProperties(noTask), SeenAt()), c.noTask) << c.format;
        // A default ServiceStatus stands for the stopped program, so its totals are 0:00 rather
        // than empty.
        EXPECT_EQ(format.Render(ServiceStatus(), SeenAt()), c.stopped) << c.format;
    }
    // A line break in a title is escaped here as in the status line, so a rendered format stays on
    // one line.
    EXPECT_EQ(Format("{task}").Render(With(CodingProperties(), "Task", std::string("a\nb")), SeenAt()),
              "a\\nb");
}

TEST_F(CtlStatusTest, FormatsSayWhetherTheyShowTimeOrNeedTexts) {
    struct Case {
        const char* format;
        bool showsTime;
        bool needsTexts;
    };
    // A field shows time if its value can grow while an entry runs. {start} is a clock time but
    // stays fixed, so it does not count. {kind} is a fixed word, while {kindtext} and {away} are
    // words of the user's language and need the texts. "{{elapsed}}" is literal text, not a field,
    // and needs neither.
    const Case cases[] = {
        {"{task}", false, false},    {"{kind} {start}", false, false}, {"{elapsed}", true, false},
        {"{today}", true, false},    {"{nonwork}", true, false},       {"{overhead}", true, false},
        {"{kindtext}", false, true}, {"{away}", false, true},          {"{{elapsed}}", false, false},
    };
    for (const Case& c : cases) {
        const StatusFormat format = Format(c.format);
        EXPECT_EQ(format.ShowsTime(), c.showsTime) << c.format;
        EXPECT_EQ(format.NeedsTexts(), c.needsTexts) << c.format;
    }
}

TEST_F(CtlStatusTest, WaybarJson) {
    struct Case {
        const char* name;
        ServiceStatus status;
        std::string text;
        std::string tooltip;
        const char* cssClass;
        const char* alt;
    };
    const std::string line = "Coding (work) 1:23 \xC2\xB7 today: work 6:40, non-work 0:35, overhead 0:10";
    // The class follows the kind, while alt turns to "away" when the user is away, so a bar can
    // keep the colour and change the icon. An empty tooltip in a row means it is not compared. In
    // the markup row the title is escaped for the text, "R&D" becoming "R&amp;D", since the bar
    // reads the text as markup.
    const Case cases[] = {
        {"work", Coding(), "Coding 1:23", line, "work", "work"},
        {"away", With(CodingProperties(), "Away", true), "Coding 1:23", line + " \xC2\xB7 away", "work",
         "away"},
        {"overhead", With(CodingProperties(), "Kind", std::string("overhead")), "Coding 1:23", "", "overhead",
         "overhead"},
        {"no task", With(CodingProperties(), "Task", std::string()), "",
         "No task is chosen \xC2\xB7 today: work 5:17, non-work 0:35, overhead 0:10", "none", "none"},
        {"stopped", ServiceStatus(), "", "Dayledger is not running", "stopped", "stopped"},
        {"markup in the title", With(CodingProperties(), "Task", std::string("R&D <core>")),
         "R&amp;D &lt;core&gt; 1:23", "", "work", "work"},
    };
    const StatusFormat format = Format(kDefaultWaybarFormat);
    for (const Case& c : cases) {
        const JsonValue json = ReadJson(GetWaybarJson(c.status, format, SeenAt()));
        EXPECT_EQ(json.Keys(), (std::vector<std::string>{"text", "tooltip", "class", "alt"})) << c.name;
        EXPECT_EQ(json["text"].text, c.text) << c.name;
        if (!c.tooltip.empty()) {
            EXPECT_EQ(json["tooltip"].text, c.tooltip) << c.name;
        }
        EXPECT_EQ(json["class"].text, c.cssClass) << c.name;
        EXPECT_EQ(json["alt"].text, c.alt) << c.name;
    }
    // A format of the user's replaces the text, and its square brackets and spaces pass through as
    // they are.
    EXPECT_EQ(ReadJson(GetWaybarJson(Coding(), Format("[{kind}] {today}"), SeenAt()))["text"].text,
              "[work] 6:40");
}

TEST_F(CtlStatusTest, FollowWakesOnlyWhileItsLineShowsARunningTime) {
    struct Case {
        const char* name;
        bool showsTime;
        ServiceStatus status;
        TimeValue now;
        std::optional<TimeValue> next;
    };
    // The next redraw is the first whole minute of the running time strictly after now. At
    // 10:23:20 the entry has run 5000 seconds, 20 past a minute, so 40 seconds remain until 10:24.
    // Exactly at 10:24 the answer must be 10:25; returning now would make follow wake again and
    // again without waiting. No value means there is nothing to wait for but a change of the
    // status.
    const Case cases[] = {
        {"a running entry", true, Coding(), SeenAt(), At(10, 24)},
        {"on the minute itself", true, Coding(), At(10, 24), At(10, 25)},
        {"a second before the minute", true, Coding(), At(10, 24) - 1, At(10, 24)},
        {"no time in the line", false, Coding(), SeenAt(), std::nullopt},
        {"no task", true, With(CodingProperties(), "Task", std::string()), SeenAt(), std::nullopt},
        {"no start", true, With(CodingProperties(), "Started", int64_t{0}), SeenAt(), std::nullopt},
        {"not running", true, ServiceStatus(), SeenAt(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetNextRedraw(c.showsTime, c.status, c.now), c.next) << c.name;
    }

    struct Output {
        const char* name;
        std::vector<std::string> args;
        bool showsTime;
        bool needsTexts;
    };
    // Arguments are parsed as on the command line, so the decisions are tested on real requests.
    // Waybar needs both time and texts even with the plain "{task}" format, because its tooltip
    // carries the whole status line. JSON has running figures but only fixed words, so it needs no
    // texts.
    const Output outputs[] = {
        {"status line", {"follow"}, true, true},
        {"json", {"follow", "--json"}, true, false},
        {"waybar", {"follow", "--waybar", "--format", "{task}"}, true, true},
        {"format with time", {"follow", "--format", "{task} {today}"}, true, false},
        {"format without time", {"follow", "--format", "{task} {kind} {start}"}, false, false},
        {"format with the away word", {"follow", "--format", "{away}"}, false, true},
    };
    for (const Output& output : outputs) {
        const CtlParse parse = ParseCtlArguments(output.args);
        // Stops the test here on a parse error, before the request is used.
        ASSERT_FALSE(parse.error.has_value()) << output.name;
        EXPECT_EQ(OutputShowsTime(parse.request), output.showsTime) << output.name;
        EXPECT_EQ(OutputNeedsTexts(parse.request), output.needsTexts) << output.name;
    }
}

TEST_F(CtlStatusTest, FollowPrintsOnlyWhatChanged) {
    FollowLines lines;
    EXPECT_TRUE(lines.Take("")); // the first line, even an empty one
    EXPECT_FALSE(lines.Take(""));
    EXPECT_TRUE(lines.Take("Coding"));
    EXPECT_FALSE(lines.Take("Coding"));
    EXPECT_TRUE(lines.Take("Mail"));
    // "Coding" was printed before, but a line is compared with the one just before it and not with
    // all earlier ones, so going back to a task is printed again.
    EXPECT_TRUE(lines.Take("Coding"));
}

// The program's refusals say what was wrong themselves; only their ends are ours.
TEST_F(CtlStatusTest, RefusalsOfTheProgramInItsWords) {
    struct Case {
        const char* name;
        BusFailure failure;
        int exitCode;
        std::string text;
    };
    const std::string error = "org.ambermoor.Dayledger1.Error.";
    const Case cases[] = {
        {"unknown task",
         {error + "UnknownTask", "There is no task titled \"Codng\" in the task list.", 0},
         kExitRefused,
         "There is no task titled \"Codng\" in the task list."},
        {"busy", {error + "Busy", "Dayledger is waiting.", 0}, kExitRefused, "Dayledger is waiting."},
        {"declined", {error + "Declined", "Declined.", 0}, kExitRefused, "Declined."},
        {"not ready", {error + "NotReady", "Starting.", 0}, kExitRefused, "Starting."},
        {"invalid arguments",
         {"org.freedesktop.DBus.Error.InvalidArgs", "the title is empty", 0},
         kExitRefused,
         "the title is empty"},
        {"a refusal's text on one line",
         {error + "Busy", "one\ntwo\x1b[2J", 0},
         kExitRefused,
         "one\\ntwo\\u001B[2J"},
        {"a refusal without a text", {error + "NotReady", "", 0}, kExitRefused, error + "NotReady"},
        {"no owner",
         {"org.freedesktop.DBus.Error.ServiceUnknown", "x", 0},
         kExitNotRunning,
         "Dayledger is not running"},
        {"no owner any more",
         {"org.freedesktop.DBus.Error.NameHasNoOwner", "x", 0},
         kExitNotRunning,
         "Dayledger is not running"},
        {"no reply",
         {"org.freedesktop.DBus.Error.NoReply", "x", 0},
         kExitFailed,
         "Dayledger did not answer in time."},
        {"an error of the program we do not know",
         {error + "Strange", "Something odd\nhappened", 0},
         kExitFailed,
         "Dayledger answered with an error: Something odd\\nhappened "
         "(org.ambermoor.Dayledger1.Error.Strange)"},
        {"an error without a text",
         {"org.freedesktop.DBus.Error.UnknownMethod", "", 0},
         kExitFailed,
         "Dayledger answered with an error: org.freedesktop.DBus.Error.UnknownMethod"},
        {"sd-bus's own",
         {"System.Error.ECONNRESET", "Connection reset by peer", -104},
         kExitFailed,
         "The session bus failed: Connection reset by peer"},
        {"no answer at all", {"", "", -110}, kExitFailed, "The session bus failed: Connection timed out"},
    };
    for (const Case& c : cases) {
        const CtlFailure failure = DescribeBusFailure(c.failure);
        EXPECT_EQ(failure.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(failure.text, c.text) << c.name;
    }
    EXPECT_TRUE(MeansNotRunning({"org.freedesktop.DBus.Error.ServiceUnknown", "", 0}));
    // A NotReady error is an answer from the program itself, so it must not be taken for a missing
    // one.
    EXPECT_FALSE(MeansNotRunning({error + "NotReady", "", 0}));
}

TEST_F(CtlStatusTest, HoursAndMinutes) {
    EXPECT_EQ(HoursMinutes(0), "0:00");
    EXPECT_EQ(HoursMinutes(59), "0:00");
    // Seconds are dropped, not rounded: 3599 is one second short of an hour and still reads 0:59.
    EXPECT_EQ(HoursMinutes(3599), "0:59");
    // 360060 seconds are 100 hours and 1 minute. Hours are neither padded nor carried into days;
    // minutes have two digits.
    EXPECT_EQ(HoursMinutes(100 * 3600 + 60), "100:01");
    EXPECT_EQ(HoursMinutes(-60), "0:00");
}

TEST_F(CtlStatusTest, TaskLists) {
    const std::vector<ListedTask> tasks = {{"Coding", "work", false, true},
                                           {"Overtime", "overhead", true, false},
                                           {"Fix \"quotes\"\nnow", "non-work", false, false}};
    // The list has one title per line, so a line break inside a title is escaped, or one task
    // would read as two. Quotes are left alone.
    EXPECT_EQ(GetTaskListText(tasks), "Coding\nOvertime\nFix \"quotes\"\\nnow\n");
    const JsonValue json = ReadJson(GetTaskListJson(tasks));
    // Stops the test before the items are indexed if the count is wrong.
    ASSERT_EQ(json.items.size(), 3u);
    EXPECT_EQ(json.items[0].Keys(), (std::vector<std::string>{"title", "kind", "predefined", "current"}));
    EXPECT_TRUE(json.items[0]["current"].boolean);
    EXPECT_TRUE(json.items[1]["predefined"].boolean);
    // In JSON the title keeps its real line break, so a script gets the exact title and not the
    // escaped form of the text list.
    EXPECT_EQ(json.items[2]["title"].text, "Fix \"quotes\"\nnow");
    // No tasks still give a valid, empty array rather than empty output.
    EXPECT_EQ(GetTaskListJson({}), "[]");
}
