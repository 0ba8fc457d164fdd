#pragma once
// The full save of everything (settings, window placement, catalogue,
// current task, today's log, current time) and the ends that run it: Exit,
// the end of the session, and the window going away.

#include "DayView.h"

#include <optional>

class CFullSave {
public:
    CFullSave(StateContext& context, CDayView& dayView) : m_context(context), m_dayView(dayView) {}

    void OnExit();
    // Logout, shutdown, SIGTERM: the full save, and no restart.
    void OnEndSession();
    // The window is going away: the current time is kept (not after a day change).
    void OnDestroy();

    // Everything the program holds, written now; what kept it from landing, if anything.
    std::optional<StoreFailure> Save();

private:
    StateContext& m_context;
    CDayView& m_dayView;
};
