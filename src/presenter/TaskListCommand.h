#pragma once
// "Task:": the task list editor on the catalogue with the current task marked.
// An accepted list is written at once; its "Select as current" choice turns
// to the task selected in the editor when that is not the current one.

#include "presenter/TaskSwitching.h"

class TaskListCommand {
public:
    TaskListCommand(StateContext& context, DayView& dayView, TaskSwitching& switching)
        : m_context(context), m_dayView(dayView), m_switching(switching) {}

    void Run();

private:
    StateContext& m_context;
    DayView& m_dayView;
    TaskSwitching& m_switching;
};
