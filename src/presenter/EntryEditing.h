#pragma once
// "Edit..." and a double click on the work list: one entry of the shown day
// in the edit dialog, with its neighbours; an accepted change is written at once.

#include "presenter/DayView.h"
#include "presenter/TaskSwitching.h"

class EntryEditing {
public:
    EntryEditing(StateContext& context, DayView& dayView, TaskSwitching& switching)
        : m_context(context), m_dayView(dayView), m_switching(switching) {}

    void OnEdit();

private:
    StateContext& m_context;
    DayView& m_dayView;
    TaskSwitching& m_switching;
};
