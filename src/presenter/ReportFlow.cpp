#include "presenter/ReportFlow.h"

#include "presenter/ReportCommand.h"

void ReportFlow::OnReport() {
    if (m_context.ended || !m_context.loaded) {
        return;
    }
    RunState& run = m_context.run;
    ReportContext report;
    report.shownDay = m_dayView.ShownDate();
    report.showsToday = m_dayView.ShowsToday();
    report.settings = m_context.settings;
    report.catalogue = run.catalogue;
    report.currentTask = run.currentTask;
    report.todayLog = run.todayLog;

    ReportOutcome outcome = RunReportCommand(
        report,
        [this](const ReportDialogRequest& request) { return m_context.dialogs.PrepareReport(request); },
        m_context.boxes, m_context.modal);
    if (!outcome.accepted) {
        return;
    }
    m_context.settings = outcome.settings;
    run.catalogue = std::move(outcome.catalogue);
    run.currentTask = outcome.currentTask;
    run.todayLog = std::move(outcome.todayLog);
    // The catalogue and the report time were written: a failure is told like any other save's.
    m_context.notices.NoteSaveResult();
    m_context.reportSaved = m_context.reportSaved || outcome.reportSaved;
    if (outcome.disarmReminder) {
        m_context.monitors.DisarmReport();
    }

    m_dayView.FillTaskCombo();
    m_dayView.UpdateTray();
    if (report.showsToday) {
        // Today's end of work was moved up to the present minute for the report.
        m_dayView.FillWorkList();
        m_dayView.RefreshTotals();
        m_dayView.UpdateButtons();
    }
}

void ReportFlow::OnReminderYes() {
    OnReport();
    if (m_context.reportSaved) {
        m_context.monitors.DisarmReport();
    }
}
