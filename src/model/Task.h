#pragma once
// Task is the one record of the model: a catalogue task or a performed-work
// entry of a day log. TimedTask adds the duration the weekly report needs.

#include "model/Clock.h"

#include <string>

enum TaskType {
    kTaskWork = 0,
    kTaskNonWork = 1,
    kTaskOverhead = 2,
    kTaskOutOfWorkplace = 3 // counted as work
};

// The word other programs read for a task type, as the totals count it:
// "work" (out of the workplace too), "overhead", and "non-work" for the rest.
const char* TaskKindWord(int type);

class Task {
public:
    // Predefined flag 0, empty texts, type work, start = now cut to whole minutes.
    Task();
    Task(int predefined, std::string id, std::string title, std::string comments, int type, TimeValue start);
    // Every constructor and setter cuts the start to whole minutes (as the store
    // keeps it), so a copy or an assignment has nothing left to cut.
    Task(const Task& other) = default;
    Task& operator=(const Task& other) = default;
    bool operator==(const Task& other) const = default;

    TimeValue GetStart() const { return m_start; }
    void SetStart(TimeValue start); // cut to whole minutes
    void SetStart();                // now
    void CutToMinute();
    int CompareStart(const Task& other) const; // -1, 0, 1

    bool IsSameDay(TimeValue time) const;
    bool IsToday() const;
    bool IsWork() const;
    bool IsOutOfWorkplace() const;
    void SetOutOfWorkplace(bool outOfWorkplace);
    bool IsEndOfWork() const;

    // Time from this start to next's start when this entry is of the kind; 0 without next.
    Duration GetWorkDuration(const Task* next) const;
    Duration GetNonWorkDuration(const Task* next) const;
    Duration GetOverheadDuration(const Task* next) const;

    std::string GetDisplayTitle() const; // "* title" for predefined tasks
    std::string GetTypeText() const;
    std::string GetOneLineRemarks() const;
    std::string GetCsvTitle() const;
    std::string GetCsvRemarks() const;
    // [prefix;]date;"title";start;duration;type;"comments";
    std::string GetCsvRow(const std::string& prefix, const Task* next) const;

    std::string GetStartText() const;
    std::string GetTimeText(bool compact) const;
    std::string GetDateText() const;
    std::string GetSortableDateText() const;
    std::string GetWeekdayDateText(bool full) const;
    std::string GetDateWeekdayText(bool full) const;
    std::string GetWeekdayName(bool full) const;
    std::string GetRelativeDayText() const;
    std::string GetDurationText(const Task* next) const; // "01 : 30"; empty without next

    int m_predefined = 0;
    std::string m_id; // carried between store and memory, never interpreted
    std::string m_title;
    std::string m_comments;
    int m_type = kTaskWork;

private:
    TimeValue m_start = 0;
};

class TimedTask : public Task {
public:
    TimedTask() = default;
    // Copies the entry; the duration runs to next's start (0 without next).
    TimedTask(const Task& entry, const Task* next);

    Duration m_duration = 0;
};
