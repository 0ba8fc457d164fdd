/*
 * Carries out what the tick monitors find due and runs the boxes that follow. OnTick fills a view
 * of the window's state, passes it to Tick, and then stops the timer, saves or queues a flow
 * according to the flags; the other handlers run those flows. On detected inactivity the timer
 * stops, OnShowMainWindow starts the question about the time away, and RunInactivityFlow starts
 * the timer again. A day change sets the context's ended flag, after which the handlers return at
 * once.
 */
#include "presenter/TimerFlows.h"

#include "model/MessageIds.h"
#include "presenter/OptionsCommand.h"
#include "presenter/ReportFlow.h"
#include "store/Records.h"

QuietSpan TimerFlows::OnTick(int32_t idleMs) {
    if (m_context.ended || !m_context.loaded) {
        return {};
    }
    MonitorView monitorView;
    monitorView.modal = m_context.modal;
    monitorView.todayLogSize = static_cast<int>(m_context.run.todayLog.size());
    if (const Task* current = m_context.CurrentTask()) {
        monitorView.hasCurrentTask = true;
        monitorView.currentPredefined = current->m_predefined != 0;
        monitorView.currentType = current->m_type;
        monitorView.currentTitle = current->m_title;
    }
    monitorView.selfEducationTitle = m_context.selfEducationTitle;

    // One reading serves both Tick and QuietSpanAfter, so the span starts at the very moment the
    // tick was judged by.
    const TimeValue now = Now();
    const TickResult result = m_context.monitors.Tick(now, idleMs, monitorView);
    if (result.dayChanged) {
        RunDayChange();
        return {};
    }
    if (result.inactivityDetected) {
        m_context.deferred.StopTimer();
        m_context.NoteStatusChange();
    }
    if (result.showMainWindow) {
        m_context.deferred.QueueShowMainWindow();
    }
    if (result.save) {
        SaveRunningState();
    }
    // Comes after the save, so a failure noted by this tick's save can be queued at once.
    if (m_context.notices.QueueNotice(m_context.modal)) {
        m_context.deferred.QueueStoreWriteFailure();
    }
    if (result.taskReminder != TaskReminder::None) {
        m_context.deferred.QueueTaskReminder(result.taskReminder == TaskReminder::NoTask);
    }
    if (result.reportReminder) {
        m_context.deferred.QueueReportReminder();
    }
    if (result.refreshTotals) {
        m_dayView.RefreshOnTick();
    }
    // A failed save is told on a later tick.
    if (m_context.notices.NoticePending()) {
        return {};
    }
    return m_context.monitors.QuietSpanAfter(now, monitorView);
}

// The periodic save: the current time, and what changed of today's log and
// the current task since the last save that landed.
void TimerFlows::SaveRunningState() {
    RunState& run = m_context.run;
    run.showsToday = m_dayView.ShowsToday();
    SaveRunningChanges(run.todayLog, run.showsToday, m_context.CurrentTask(), run.restarting,
                       m_context.settings.flushEachWrite, m_context.saved);
    m_context.notices.NoteSaveResult();
}

void TimerFlows::RunDayChange() {
    // Stopped first, so that no further tick finds the day changed and opens a second box while
    // this one waits.
    m_context.deferred.StopTimer();
    m_context.run.restarting = true;
    m_context.BringToFront();
    m_context.restartRequested = true;
    m_context.Ask(LoadMessage(kMsgDayChanged), MessageButtons::Ok, MessageIcon::Information);
    // Set only once the box is answered; from here on, flows already queued do nothing.
    m_context.ended = true;
    m_context.window.EndMainWindow();
}

void TimerFlows::OnTaskReminder(bool noTask) {
    if (m_context.ended) {
        return;
    }
    m_context.BringToFront();
    std::string text;
    if (noTask) {
        text = FormatText(LoadMessage(kMsgNoTask).c_str(), TickMonitors::kReminderMinutes);
    } else {
        // Looked up at the time of the box, since the task may have changed after the reminder was
        // queued; without a current task the title is left empty.
        const Task* current = m_context.CurrentTask();
        text = FormatText(LoadMessage(kMsgLongTask).c_str(),
                          current != nullptr ? current->m_title.c_str() : "", TickMonitors::kReminderMinutes);
    }
    m_context.display.FocusTaskCombo();
    m_context.Ask(text, MessageButtons::Ok, MessageIcon::Information);
}

void TimerFlows::OnReportReminder() {
    if (m_context.ended) {
        return;
    }
    // Lives to the end of the method, so it also spans the report or the options opened by the
    // answer.
    ModalScope modal(m_context);
    const std::string text = FormatText(LoadMessage(kMsgReportReminder).c_str(),
                                        GetDateText(m_context.run.lastReportDate).c_str());
    m_context.BringToFront();
    const MessageAnswer answer = m_context.Ask(text, MessageButtons::YesNoCancel, MessageIcon::Question);
    if (answer == MessageAnswer::Yes) {
        ReportFlow(m_context, m_dayView).OnReminderYes();
    }
    // Types 2 and 3 stay armed after Cancel and remind again once the next interval has passed.
    if (answer == MessageAnswer::Cancel && m_context.monitors.ReportRemindType() < 2) {
        m_context.monitors.DisarmReport();
    }
    if (answer == MessageAnswer::No) {
        OptionsCommand(m_context).OnOptions(); // accepted options may disarm it
    }
    m_context.window.RestoreWindow();
}

void TimerFlows::OnStoreWriteFailure() {
    if (m_context.ended) {
        return;
    }
    // Another box is open: no notice now, the next tick queues it again.
    if (const std::optional<StoreFailure> failure = m_context.notices.TakeNotice(m_context.IsBusy())) {
        m_context.Ask(StoreFailureText(kMsgStoreWriteFailed, *failure), MessageButtons::Ok,
                      MessageIcon::Exclamation);
    }
}

void TimerFlows::OnShowMainWindow() {
    if (m_context.ended || !m_context.loaded) {
        return;
    }
    m_context.hidden = false;
    m_context.window.SetWindowVisible(true);
    m_dayView.CatchUp();
    if (m_context.monitors.IdleFlag()) {
        if (m_context.aboutOpen) {
            m_context.window.CloseAboutBox();
            m_context.aboutOpen = false;
        }
        m_context.BringToFront();
        {
            ModalScope modal(m_context);
            RunInactivityFlow();
        }
        // With the flag left set, no quiet span would be granted, no new absence would be
        // reported, and a figure still at the threshold would queue this flow again.
        m_context.monitors.IdleHandled();
        m_context.NoteStatusChange();
    } else {
        // Restored and above any window that covers it.
        m_context.BringToFront();
    }
}

void TimerFlows::RunInactivityFlow() {
    const TimeValue lastActivity = m_context.monitors.LastActivityTime();
    if (!m_dayView.ShowsToday()) {
        m_dayView.SetDayChoiceToToday();
        m_dayView.FillWorkList();
    }
    const Task* current = m_context.CurrentTask();
    int message = 0;
    if (current != nullptr && current->m_type == kTaskOutOfWorkplace) {
        message = kMsgIdleOutOfWorkplace;
    } else if (current != nullptr && current->m_type == kTaskNonWork) {
        message = kMsgIdleNonWork;
    }
    // A message of 0 stands for a task of another type or no task at all, and the gap flow deals
    // with both. Otherwise current is not null, as both branches above have tested it.
    if (message != 0) {
        const std::string text = FormatText(LoadMessage(message).c_str(), TickMonitors::kIdleMinutes,
                                            GetStartText(lastActivity).c_str(), current->m_title.c_str());
        m_context.display.FocusTaskCombo();
        m_context.Ask(text, MessageButtons::Ok, MessageIcon::Information);
    } else {
        m_gap.Run(ChangeTaskRequest::kNoticeInactivity, lastActivity);
    }
    // The box may have stayed open past midnight. Then the day-change procedure takes over, and
    // the timer must stay stopped.
    if (m_context.monitors.DayChangedSince(Now())) {
        RunDayChange();
        return;
    }
    m_context.window.RestoreWindow();
    // OnTick stopped the timer when it detected the absence; without this line no further tick
    // would come.
    m_context.deferred.StartTimer();
}
