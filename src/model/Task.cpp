#include "Task.h"

#include "MessageIds.h"
#include "MessageSource.h"
#include "TimeText.h"

#include <utility>

namespace {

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

CTask::CTask() : m_start(::CutToMinute(Now())) {}

CTask::CTask(int predefined, std::string id, std::string title, std::string comments, int type,
             TimeValue start)
    : m_predefined(predefined), m_id(std::move(id)), m_title(std::move(title)),
      m_comments(std::move(comments)), m_type(type), m_start(::CutToMinute(start)) {}

void CTask::SetStart(TimeValue start) {
    m_start = ::CutToMinute(start);
}

void CTask::SetStart() {
    SetStart(Now());
}

void CTask::CutToMinute() {
    m_start = ::CutToMinute(m_start);
}

int CTask::CompareStart(const CTask& other) const {
    if (m_start < other.m_start) {
        return -1;
    }
    return m_start > other.m_start ? 1 : 0;
}

bool CTask::IsSameDay(TimeValue time) const {
    return ::IsSameDay(m_start, time);
}

bool CTask::IsToday() const {
    return IsSameDay(Now());
}

bool CTask::IsWork() const {
    return m_type == kTaskWork || m_type == kTaskOutOfWorkplace;
}

bool CTask::IsOutOfWorkplace() const {
    return m_type == kTaskOutOfWorkplace;
}

void CTask::SetOutOfWorkplace(bool outOfWorkplace) {
    m_type = outOfWorkplace ? kTaskOutOfWorkplace : kTaskWork;
}

bool CTask::IsEndOfWork() const {
    const std::string endOfWork = LoadMessage(kMsgEndOfWork);
    // Without message texts nothing is an end-of-work entry, not every untitled one.
    return !endOfWork.empty() && m_title == endOfWork;
}

Duration CTask::GetWorkDuration(const CTask* next) const {
    return next != nullptr && IsWork() ? next->m_start - m_start : 0;
}

Duration CTask::GetNonWorkDuration(const CTask* next) const {
    return next != nullptr && m_type == kTaskNonWork ? next->m_start - m_start : 0;
}

Duration CTask::GetOverheadDuration(const CTask* next) const {
    return next != nullptr && m_type == kTaskOverhead ? next->m_start - m_start : 0;
}

std::string CTask::GetDisplayTitle() const {
    return m_predefined != 0 ? "* " + m_title : m_title;
}

std::string CTask::GetTypeText() const {
    return std::to_string(m_type);
}

std::string CTask::GetOneLineRemarks() const {
    return OneLine(m_comments);
}

std::string CTask::GetCsvTitle() const {
    return "\"" + DoubleQuotes(m_title) + "\"";
}

std::string CTask::GetCsvRemarks() const {
    return "\"" + DoubleQuotes(OneLine(m_comments)) + "\"";
}

std::string CTask::GetCsvRow(const std::string& prefix, const CTask* next) const {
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

std::string CTask::GetStartText() const {
    return ::GetStartText(m_start);
}

std::string CTask::GetTimeText(bool compact) const {
    return ::GetTimeText(m_start, compact);
}

std::string CTask::GetDateText() const {
    return ::GetDateText(m_start);
}

std::string CTask::GetSortableDateText() const {
    return ::GetSortableDateText(m_start);
}

std::string CTask::GetWeekdayDateText(bool full) const {
    return ::GetWeekdayDateText(m_start, full);
}

std::string CTask::GetDateWeekdayText(bool full) const {
    return ::GetDateWeekdayText(m_start, full);
}

std::string CTask::GetWeekdayName(bool full) const {
    return ::GetWeekdayName(m_start, full);
}

std::string CTask::GetRelativeDayText() const {
    return ::GetRelativeDayText(m_start);
}

std::string CTask::GetDurationText(const CTask* next) const {
    return next != nullptr ? FormatDuration(next->m_start - m_start, "%H : %M") : std::string();
}

CTaskEx::CTaskEx(const CTask& entry, const CTask* next)
    : CTask(entry), m_duration(next != nullptr ? next->GetStart() - entry.GetStart() : 0) {}
