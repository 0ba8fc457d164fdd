#pragma once
// What the once-a-second timer leads to: the tick itself (periodic save,
// queued reminders and notices), the day change, the reminder boxes, the
// notice of a failed save, and the inactivity flow that the show-main-window
// command runs while an absence is pending.

#include "presenter/DayView.h"
#include "presenter/GapAccounting.h"

class TimerFlows {
public:
    TimerFlows(StateContext& context, DayView& dayView)
        : m_context(context), m_dayView(dayView), m_gap(context, dayView) {}

    // The once-a-second timer. The window keeps its tray icon registered before calling this.
    // Returns the ticks that, unless something happens, need nothing.
    QuietSpan OnTick(int32_t idleMs);
    // Ticks that the window's pulse counted without running them.
    void OnQuietTicks(int ticks) { m_context.monitors.PassQuietTicks(ticks); }
    void OnShowMainWindow();

    // Queued handlers.
    void OnTaskReminder(bool noTask);
    void OnReportReminder();
    void OnStoreWriteFailure();
    // Ends the run for a new day: the restarted copy begins it.
    void RunDayChange();

private:
    void SaveRunningState();
    void RunInactivityFlow();

    StateContext& m_context;
    DayView& m_dayView;
    GapAccounting m_gap;
};
