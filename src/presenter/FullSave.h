#pragma once
// The full save of everything (settings, window placement, catalogue,
// current task, today's log, current time) and the ends that run it: Exit,
// the end of the session, and the window going away.

#include "presenter/DayView.h"

#include <optional>

class FullSave {
public:
    FullSave(StateContext& context, DayView& dayView) : m_context(context), m_dayView(dayView) {}

    void OnExit();
    // Logout, shutdown, SIGTERM: the full save, and no restart.
    void OnEndSession();
    // The window is going away: the current time is kept (not after a day change).
    void OnDestroy();

    // Everything the program holds, written now; what kept it from landing, if anything.
    std::optional<StoreFailure> Save();

private:
    StateContext& m_context;
    DayView& m_dayView;
};
