#pragma once
// The main window's start: the store checked and read, the day view and the
// window's placement and visibility set up, then the checks of the start
// (first launch of the day, alignment of the current task, the report
// reminder at launch) before the timer runs.

#include "presenter/StoreIntegrity.h"
#include "presenter/TaskSwitching.h"
#include "presenter/TimerFlows.h"

#include <functional>
#include <string>

struct StartOptions {
    bool popup = false;         // "-popup": show the window at start
    bool englishModule = false; // the language can be switched
    bool russian = true;        // interface language of this run
    // The diagnostic log of the run, when the command line asked for one.
    std::function<void(const std::string&)> diagnostics;
};

class StartChecks {
public:
    StartChecks(StateContext& context, DayView& dayView, TaskSwitching& switching, TimerFlows& timerFlows,
                StoreIntegrity& integrity)
        : m_context(context), m_dayView(dayView), m_switching(switching), m_timerFlows(timerFlows),
          m_integrity(integrity) {}

    void Run(const StartOptions& options);

private:
    bool StopOnUnusableStore();
    void LoadAndPlaceWindow(const StartOptions& options);
    void RunFirstLaunchFlow();
    void AlignCurrentTask();

    StateContext& m_context;
    DayView& m_dayView;
    TaskSwitching& m_switching;
    TimerFlows& m_timerFlows;
    StoreIntegrity& m_integrity;
    GapAccounting m_gap{m_context, m_dayView};
};
