#pragma once
// CTask is the one record of the model: a catalogue task or a performed-work
// entry of a day log. CTaskEx adds the duration the weekly report needs.

#include "Clock.h"

#include <string>

enum TaskType {
    kTaskWork = 0,
    kTaskNonWork = 1,
    kTaskOverhead = 2,
    kTaskOutOfWorkplace = 3 // counted as work
};

class CTask {
public:
    // Predefined flag 0, empty texts, type work, start = now cut to whole minutes.
    CTask();
    CTask(int predefined, std::string id, std::string title, std::string comments, int type, TimeValue start);
    // Every constructor and setter cuts the start to whole minutes (as the store
    // keeps it), so a copy or an assignment has nothing left to cut.
    CTask(const CTask& other) = default;
    CTask& operator=(const CTask& other) = default;
    bool operator==(const CTask& other) const = default;

    TimeValue GetStart() const { return m_start; }
    void SetStart(TimeValue start); // cut to whole minutes
    void SetStart();                // now
    void CutToMinute();
    int CompareStart(const CTask& other) const; // -1, 0, 1

    bool IsSameDay(TimeValue time) const;
    bool IsToday() const;
    bool IsWork() const;
    bool IsOutOfWorkplace() const;
    void SetOutOfWorkplace(bool outOfWorkplace);
    bool IsEndOfWork() const;

    // Time from this start to next's start when this entry is of the kind; 0 without next.
    Duration GetWorkDuration(const CTask* next) const;
    Duration GetNonWorkDuration(const CTask* next) const;
    Duration GetOverheadDuration(const CTask* next) const;

    std::string GetDisplayTitle() const; // "* title" for predefined tasks
    std::string GetTypeText() const;
    std::string GetOneLineRemarks() const;
    std::string GetCsvTitle() const;
    std::string GetCsvRemarks() const;
    // [prefix;]date;"title";start;duration;type;"comments";
    std::string GetCsvRow(const std::string& prefix, const CTask* next) const;

    std::string GetStartText() const;
    std::string GetTimeText(bool compact) const;
    std::string GetDateText() const;
    std::string GetSortableDateText() const;
    std::string GetWeekdayDateText(bool full) const;
    std::string GetDateWeekdayText(bool full) const;
    std::string GetWeekdayName(bool full) const;
    std::string GetRelativeDayText() const;
    std::string GetDurationText(const CTask* next) const; // "01 : 30"; empty without next

    int m_predefined = 0;
    std::string m_id; // carried between store and memory, never interpreted
    std::string m_title;
    std::string m_comments;
    int m_type = kTaskWork;

private:
    TimeValue m_start = 0;
};

class CTaskEx : public CTask {
public:
    CTaskEx() = default;
    // Copies the entry; the duration runs to next's start (0 without next).
    CTaskEx(const CTask& entry, const CTask* next);

    Duration m_duration = 0;
};
