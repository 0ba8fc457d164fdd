#pragma once
// What the running program says about itself, as the client keeps it: the
// record built from its bus properties, the live figures of a moment, and the
// outputs made from them (the status line, the status JSON, waybar's JSON) and
// from its task list.

#include "model/Totals.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

// One property value as read from the bus: the interface uses texts, signed
// 64-bit numbers and booleans only.
using PropertyValue = std::variant<std::string, int64_t, bool>;
using PropertyMap = std::map<std::string, PropertyValue>;

struct ServiceStatus {
    bool running = false;
    std::string task;      // "" when none is chosen
    std::string kind;      // "work", "non-work", "overhead", or "none"
    TimeValue started = 0; // the current entry's start, 0 when there is none
    bool away = false;
    DayTotals todayBefore; // today's entries before the current one
    std::string version;
};

// The record of a running program from its properties. Missing ones, and
// ones of another type, keep their defaults; a kind the client does not know,
// or a kind without a task, is "none".
ServiceStatus StatusFromProperties(const PropertyMap& properties);

// The figures that run with the clock, at `now`: the current entry's time,
// and today's totals with that time added to the current kind.
struct LiveFigures {
    Duration elapsed = 0;
    DayTotals today;
};
LiveFigures GetLiveFigures(const ServiceStatus& status, TimeValue now);
// True when the program runs an entry whose time grows.
bool HasRunningEntry(const ServiceStatus& status);

// The kind in the user's language ("none" too).
std::string GetKindText(const std::string& kind);

// "Coding (work) 1:23 · today: work 5:40, non-work 0:35, overhead 0:10", and
// " · away" when the user is; "No task is chosen · today: ..."; "Dayledger is
// not running". In the user's language.
std::string GetStatusLine(const ServiceStatus& status, TimeValue now);

// {"running","task","kind","start","elapsed","away","today":{"work","non_work","overhead"},"version"}:
// the same keys whether or not the program runs. Needs no texts.
std::string GetStatusJson(const ServiceStatus& status, TimeValue now);

// One task of the program's list.
struct ListedTask {
    std::string title;
    std::string kind;
    bool predefined = false;
    bool current = false;
};
// One title a line, as Switch takes it (control characters written as escapes).
std::string GetTaskListText(const std::vector<ListedTask>& tasks);
// [{"title","kind","predefined","current"}...].
std::string GetTaskListJson(const std::vector<ListedTask>& tasks);
