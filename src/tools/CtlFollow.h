#pragma once
// The status in the output the user asked for, and what `follow` decides:
// which line to print, and when it must wake with nothing happening on the
// bus. A status bar runs it all day, so it wakes only when its line can change.

#include "tools/CtlCommandLine.h"
#include "tools/CtlStatus.h"

#include <optional>
#include <string>

// The status as the request prints it: the status line, the status JSON, the
// user's format or waybar's JSON.
std::string RenderStatus(const CtlRequest& request, const ServiceStatus& status, TimeValue now);
// The output holds a figure that grows with time (the status line, both
// JSONs, a format with {elapsed} {today} {nonwork} or {overhead}).
bool OutputShowsTime(const CtlRequest& request);
// The output holds a text in the user's language.
bool OutputNeedsTexts(const CtlRequest& request);

// The next wall-clock whole minute after `now` while the output shows a time
// and the program runs an entry, whose time grows; nullopt when only a change
// on the bus can change the output.
std::optional<TimeValue> GetNextRedraw(bool outputShowsTime, const ServiceStatus& status, TimeValue now);

// The lines of `follow`: the first one, then each that differs from the last printed.
class FollowLines {
public:
    // True when `line` is to be printed.
    bool Take(const std::string& line);

private:
    bool m_printed = false;
    std::string m_last;
};
