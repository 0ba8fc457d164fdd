/*
 * Turns the properties read from the bus into a status record, and that record plus a moment into
 * a status line or a JSON object. StatusFromProperties settles the kind once, so the later
 * functions only compare it with fixed words. Both status outputs take their numbers from
 * GetLiveFigures and so agree for the same moment. The task list functions stand apart and only
 * format the list they are given.
 */
#include "tools/CtlStatus.h"

#include "model/JsonText.h"
#include "model/MessageIds.h"
#include "model/TextCodec.h"
#include "report/PeriodExport.h"
#include "tools/CtlText.h"

namespace {

constexpr char kSeparator[] = " \xC2\xB7 "; // " · "

// T has to be one of the variant's own types, since get_if converts nothing: a number 1 stored
// under "Away" gives the fallback, not true.
template <typename T> T Property(const PropertyMap& properties, const char* name, T fallback) {
    const auto found = properties.find(name);
    if (found == properties.end()) {
        return fallback;
    }
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : fallback;
}

} // namespace

ServiceStatus StatusFromProperties(const PropertyMap& properties) {
    ServiceStatus status;
    status.running = true;
    status.task = Property<std::string>(properties, "Task", "");
    const std::string kind = Property<std::string>(properties, "Kind", "");
    // GetLiveFigures counts whatever is neither "work" nor "non-work" as overhead, so an unknown
    // kind must not get past this point.
    status.kind =
        !status.task.empty() && (kind == "work" || kind == "non-work" || kind == "overhead") ? kind : "none";
    status.started = Property<int64_t>(properties, "Started", 0);
    status.away = Property<bool>(properties, "Away", false);
    status.todayBefore.work = Property<int64_t>(properties, "TodayWork", 0);
    status.todayBefore.nonWork = Property<int64_t>(properties, "TodayNonWork", 0);
    status.todayBefore.overhead = Property<int64_t>(properties, "TodayOverhead", 0);
    status.version = Property<std::string>(properties, "Version", "");
    return status;
}

bool HasRunningEntry(const ServiceStatus& status) {
    // A chosen task without a start time does not count as running; with a start of 0 the elapsed
    // time would be the whole value of `now`.
    return status.running && status.kind != "none" && status.started > 0;
}

LiveFigures GetLiveFigures(const ServiceStatus& status, TimeValue now) {
    LiveFigures figures;
    if (!status.running) {
        return figures;
    }
    // Set before the check for a running entry, so that today's totals still show when no task is
    // chosen.
    figures.today = status.todayBefore;
    if (!HasRunningEntry(status)) {
        return figures;
    }
    // A clock set back must not make the entry's time negative.
    figures.elapsed = now > status.started ? now - status.started : 0;
    // With 3000 seconds of work before and 600 elapsed, work becomes 3600 and the other two stay
    // as they were. The last branch can only be overhead, because HasRunningEntry has ruled out
    // "none".
    if (status.kind == "work") {
        figures.today.work += figures.elapsed;
    } else if (status.kind == "non-work") {
        figures.today.nonWork += figures.elapsed;
    } else {
        figures.today.overhead += figures.elapsed;
    }
    return figures;
}

std::string GetKindText(const std::string& kind) {
    if (kind == "work") {
        return CtlMessage(kMsgCtlKindWork);
    }
    if (kind == "non-work") {
        return CtlMessage(kMsgCtlKindNonWork);
    }
    if (kind == "overhead") {
        return CtlMessage(kMsgCtlKindOverhead);
    }
    return CtlMessage(kMsgCtlKindNone);
}

std::string GetStatusLine(const ServiceStatus& status, TimeValue now) {
    if (!status.running) {
        return CtlMessage(kMsgCtlNotRunning);
    }
    const LiveFigures figures = GetLiveFigures(status, now);
    std::string line;
    // The kind is tested here, not HasRunningEntry: a task whose start is unknown is still named,
    // with a time of 0:00.
    if (status.kind == "none") {
        line = CtlMessage(kMsgCtlNoTask);
    } else {
        line = CtlMessage(kMsgCtlTaskStatus,
                          {QuotedText(status.task), GetKindText(status.kind), HoursMinutes(figures.elapsed)});
    }
    line += kSeparator;
    line += CtlMessage(kMsgCtlToday, {HoursMinutes(figures.today.work), HoursMinutes(figures.today.nonWork),
                                      HoursMinutes(figures.today.overhead)});
    if (status.away) {
        line += kSeparator;
        line += CtlMessage(kMsgCtlAway);
    }
    return line;
}

std::string GetStatusJson(const ServiceStatus& status, TimeValue now) {
    const LiveFigures figures = GetLiveFigures(status, now);
    JsonWriter json;
    json.BeginObject();
    json.Key("running").Bool(status.running);
    json.Key("task").String(status.running ? status.task : std::string());
    // A default record has an empty kind, so "none" is written out for a program that is not
    // running.
    json.Key("kind").String(status.running ? status.kind : "none");
    json.Key("start");
    // The start is null, not 0, without a running entry, so that a reader cannot take it for a
    // real time.
    if (HasRunningEntry(status)) {
        json.String(GetIsoTimeText(status.started));
    } else {
        json.Null();
    }
    // Durations go out as plain seconds, unlike the hours and minutes of the status line.
    json.Key("elapsed").Number(figures.elapsed);
    json.Key("away").Bool(status.running && status.away);
    json.Key("today").BeginObject();
    json.Key("work").Number(figures.today.work);
    json.Key("non_work").Number(figures.today.nonWork);
    json.Key("overhead").Number(figures.today.overhead);
    json.EndObject();
    json.Key("version").String(status.running ? status.version : std::string());
    json.EndObject();
    return json.Text();
}

std::string GetTaskListText(const std::vector<ListedTask>& tasks) {
    std::string text;
    for (const ListedTask& task : tasks) {
        text += QuotedText(task.title) + "\n";
    }
    return text;
}

std::string GetTaskListJson(const std::vector<ListedTask>& tasks) {
    JsonWriter json;
    json.BeginArray();
    for (const ListedTask& task : tasks) {
        json.BeginObject();
        // The title is passed on without QuotedText, which only the plain text list applies.
        json.Key("title").String(task.title);
        json.Key("kind").String(task.kind);
        json.Key("predefined").Bool(task.predefined);
        json.Key("current").Bool(task.current);
        json.EndObject();
    }
    json.EndArray();
    return json.Text();
}
