#pragma once
// "Edit..." and a double click on the work list: one entry of the shown day
// in the edit dialog, with its neighbours; an accepted change is written at once.

#include "DayView.h"
#include "TaskSwitching.h"

class CEntryEditing {
public:
    CEntryEditing(StateContext& context, CDayView& dayView, CTaskSwitching& switching)
        : m_context(context), m_dayView(dayView), m_switching(switching) {}

    void OnEdit();

private:
    StateContext& m_context;
    CDayView& m_dayView;
    CTaskSwitching& m_switching;
};
