/*
 * Renders a status in the requested output and decides when `follow` has to look at its line
 * again. The follow loop sleeps until the moment from GetNextRedraw, renders with RenderStatus and
 * passes the line through FollowLines, which drops repeats.
 */
#include "tools/CtlFollow.h"

std::string RenderStatus(const CtlRequest& request, const ServiceStatus& status, TimeValue now) {
    switch (request.output) {
    case CtlOutput::Json:
        return GetStatusJson(status, now);
    case CtlOutput::Format:
        return request.format->Render(status, now);
    case CtlOutput::Waybar:
        return GetWaybarJson(status, *request.format, now);
    case CtlOutput::Text:
    case CtlOutput::Csv:
        break;
    }
    return GetStatusLine(status, now);
}

bool OutputShowsTime(const CtlRequest& request) {
    return request.output != CtlOutput::Format || request.format->ShowsTime();
}

bool OutputNeedsTexts(const CtlRequest& request) {
    switch (request.output) {
    case CtlOutput::Json:
        return false;
    case CtlOutput::Format:
        return request.format->NeedsTexts();
    default:
        return true; // the status line, and waybar's tooltip
    }
}

// The result lies after `now` even on a whole minute: 125 and 120 both give 180, so a wake at 120
// does not arm the timer for 120 again.
std::optional<TimeValue> GetNextRedraw(bool outputShowsTime, const ServiceStatus& status, TimeValue now) {
    if (!outputShowsTime || !HasRunningEntry(status)) {
        return std::nullopt;
    }
    // Entries start on whole minutes, so every shown minute turns over at one.
    return (now / 60 + 1) * 60;
}

bool FollowLines::Take(const std::string& line) {
    // m_last starts empty, so without m_printed an empty first line would be taken for a repeat.
    if (m_printed && line == m_last) {
        return false;
    }
    m_printed = true;
    m_last = line;
    return true;
}
