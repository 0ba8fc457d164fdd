/*
 * Implements the task record, which stores a start but no end: an entry lasts until the start of
 * the next one, which callers pass in as a pointer. The duration methods, the CSV row and the
 * timed copy all subtract the two starts, and a null next stands for an entry without a known end.
 * Date and time texts are delegated to free functions of the same names, called with the stored
 * start.
 */
#include "model/Task.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"
#include "model/TimeText.h"

#include <utility>

namespace {

// Doubles each quote so that the text can stand inside a quoted CSV field: a"b becomes a""b.
std::string DoubleQuotes(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    return out;
}

// Only the line feed turns into a space; carriage returns and tabs vanish. A Windows line break
// therefore leaves one space, not two, while words parted by a tab are joined.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            out += ' ';
        } else if (c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

} // namespace

// The leading :: picks the free function; without it the name would find the member CutToMinute,
// which takes no argument.
Task::Task() : m_start(::CutToMinute(Now())) {}

Task::Task(int predefined, std::string id, std::string title, std::string comments, int type, TimeValue start)
    : m_predefined(predefined), m_id(std::move(id)), m_title(std::move(title)),
      m_comments(std::move(comments)), m_type(type), m_start(::CutToMinute(start)) {}

void Task::SetStart(TimeValue start) {
    m_start = ::CutToMinute(start);
}

void Task::SetStart() {
    SetStart(Now());
}

void Task::CutToMinute() {
    m_start = ::CutToMinute(m_start);
}

int Task::CompareStart(const Task& other) const {
    if (m_start < other.m_start) {
        return -1;
    }
    return m_start > other.m_start ? 1 : 0;
}

bool Task::IsSameDay(TimeValue time) const {
    return ::IsSameDay(m_start, time);
}

bool Task::IsToday() const {
    return IsSameDay(Now());
}

bool Task::IsWork() const {
    return m_type == kTaskWork || m_type == kTaskOutOfWorkplace;
}

bool Task::IsOutOfWorkplace() const {
    return m_type == kTaskOutOfWorkplace;
}

// Both outcomes overwrite the type, so calling this on an overhead or non-work task turns it into
// work.
void Task::SetOutOfWorkplace(bool outOfWorkplace) {
    m_type = outOfWorkplace ? kTaskOutOfWorkplace : kTaskWork;
}

// The title itself is the mark, compared exactly with the text of the active language.
bool Task::IsEndOfWork() const {
    const std::string endOfWork = LoadMessage(kMsgEndOfWork);
    // Without message texts nothing is an end-of-work entry, not every untitled one.
    return !endOfWork.empty() && m_title == endOfWork;
}

// The three duration methods test for different types, so at most one of them is non-zero for an
// entry. A work entry at 09:00 followed by one at 10:30 yields an hour and a half here and 0 from
// the other two. The difference is not clamped, so next must not start earlier.
Duration Task::GetWorkDuration(const Task* next) const {
    return next != nullptr && IsWork() ? next->m_start - m_start : 0;
}

Duration Task::GetNonWorkDuration(const Task* next) const {
    return next != nullptr && m_type == kTaskNonWork ? next->m_start - m_start : 0;
}

Duration Task::GetOverheadDuration(const Task* next) const {
    return next != nullptr && m_type == kTaskOverhead ? next->m_start - m_start : 0;
}

std::string Task::GetDisplayTitle() const {
    // CheckUserTaskTitle refuses a leading star, which keeps this prefix distinct from the titles
    // users type.
    return m_predefined != 0 ? "* " + m_title : m_title;
}

std::string Task::GetTypeText() const {
    return std::to_string(m_type);
}

std::string Task::GetOneLineRemarks() const {
    return OneLine(m_comments);
}

std::string Task::GetCsvTitle() const {
    return "\"" + DoubleQuotes(m_title) + "\"";
}

std::string Task::GetCsvRemarks() const {
    return "\"" + DoubleQuotes(OneLine(m_comments)) + "\"";
}

// Without next the duration is left empty but its semicolon is still written, so the columns after
// it keep their places. Title and comments are quoted because they may contain semicolons
// themselves.
std::string Task::GetCsvRow(const std::string& prefix, const Task* next) const {
    std::string row;
    if (!prefix.empty()) {
        row += prefix + ";";
    }
    row += GetSortableDateText() + ";";
    row += GetCsvTitle() + ";";
    row += GetTimeText(true) + ";";
    if (next != nullptr) {
        row += FormatDuration(next->m_start - m_start, "%H:%M");
    }
    row += ";";
    row += GetTypeText() + ";";
    row += GetCsvRemarks() + ";";
    return row;
}

std::string Task::GetStartText() const {
    return ::GetStartText(m_start);
}

std::string Task::GetTimeText(bool compact) const {
    return ::GetTimeText(m_start, compact);
}

std::string Task::GetDateText() const {
    return ::GetDateText(m_start);
}

std::string Task::GetSortableDateText() const {
    return ::GetSortableDateText(m_start);
}

std::string Task::GetWeekdayDateText(bool full) const {
    return ::GetWeekdayDateText(m_start, full);
}

std::string Task::GetDateWeekdayText(bool full) const {
    return ::GetDateWeekdayText(m_start, full);
}

std::string Task::GetWeekdayName(bool full) const {
    return ::GetWeekdayName(m_start, full);
}

std::string Task::GetRelativeDayText() const {
    return ::GetRelativeDayText(m_start);
}

std::string Task::GetDurationText(const Task* next) const {
    return next != nullptr ? FormatDuration(next->m_start - m_start, "%H : %M") : std::string();
}

// The duration is worked out once, here; a later change of the start does not update it.
TimedTask::TimedTask(const Task& entry, const Task* next)
    : Task(entry), m_duration(next != nullptr ? next->GetStart() - entry.GetStart() : 0) {}

// The words do not come from the message tables, so they stay the same whichever language is
// active.
const char* TaskKindWord(int type) {
    switch (type) {
    case kTaskWork:
    case kTaskOutOfWorkplace:
        return "work";
    case kTaskOverhead:
        return "overhead";
    default:
        return "non-work";
    }
}
