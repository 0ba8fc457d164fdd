#pragma once
// "Generate Report..." as the main window runs it, from the tray menu or the
// report reminder's "Yes": the report command on the window's live state,
// and what an accepted report leaves behind (settings, catalogue, today's
// log, the reminder) taken back into that state and shown.

#include "presenter/DayView.h"

class ReportFlow {
public:
    ReportFlow(StateContext& context, DayView& dayView) : m_context(context), m_dayView(dayView) {}

    // The tray menu's command.
    void OnReport();
    // The reminder's "Yes": the command, then no more reminders once a report
    // was saved in this run (also by an earlier command whose summary failed).
    void OnReminderYes();

private:
    StateContext& m_context;
    DayView& m_dayView;
};
