#pragma once
// Sharing out a gap in the user's activity between two tasks through the
// change-current-task dialog: after an absence noticed by the timer, and at
// start when the program has not run for a while. The catalogue and today's
// log come back from the dialog whatever its result.

#include "presenter/DayView.h"

class GapAccounting {
public:
    GapAccounting(StateContext& context, DayView& dayView) : m_context(context), m_dayView(dayView) {}

    // `noticeKind` is one of ChangeTaskRequest's notices; `gapStart` the last
    // activity or the last run. The caller sets or leaves the modal flag, and
    // runs the day change when the day is over after it.
    void Run(int noticeKind, TimeValue gapStart);

    // The task offered for the gap: dinner when it began at noon to 15:59,
    // free time otherwise; -1 when the catalogue has no such task.
    static int GapTaskIndex(const TaskList& catalogue, TimeValue gapStart);

private:
    StateContext& m_context;
    DayView& m_dayView;
};
