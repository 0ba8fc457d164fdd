#include "presenter/StartChecks.h"

#include "model/MessageIds.h"
#include "store/Records.h"

namespace {

bool HasPositiveSize(const StoredRect& rect) {
    return rect.right > rect.left && rect.bottom > rect.top;
}

} // namespace

void StartChecks::Run(const StartOptions& options) {
    m_context.russian = options.russian;
    m_context.englishModule = options.englishModule;
    m_context.diagnostics = options.diagnostics;
    m_context.run.restarting = false;
    m_context.selfEducationTitle = LoadMessage(kMsgSelfEducation);
    m_context.endOfWorkTitle = LoadMessage(kMsgEndOfWork);
    if (StopOnUnusableStore()) {
        return;
    }
    if (const std::optional<StoreRecovery> recovery = TakeStoreRecovery()) {
        m_integrity.Tell(*recovery);
    }
    LoadAndPlaceWindow(options);
    // Damage a read ran into while loading: the fresh store gets what was read.
    m_integrity.HandleDamage();
    m_dayView.FillDaySelector();

    if (m_context.run.firstLaunchToday) {
        RunFirstLaunchFlow();
    } else {
        if (IsStartGap(m_context.monitors.StartTime(), m_context.run.lastRunTime)) {
            // The timer does not run yet, but the tray icon is there: under the
            // modal flag it switches no task beneath the dialog, whose log would
            // then overwrite the switch.
            {
                ModalScope modal(m_context);
                m_gap.Run(ChangeTaskRequest::kNoticeNotRunning, m_context.run.lastRunTime);
            }
            // Answered after midnight: the new day is the restarted copy's.
            if (m_context.monitors.DayChangedSince(Now())) {
                m_timerFlows.RunDayChange();
                return;
            }
            m_context.window.RestoreWindow();
        }
        AlignCurrentTask();
    }
    if (m_context.monitors.IsReportArmed() && m_context.settings.remindOnLaunch) {
        m_timerFlows.OnReportReminder();
    }
    if (!m_context.ended) {
        m_context.deferred.StartTimer();
        m_dayView.RefreshTotals();
    }
}

// A store that is there but cannot be read would otherwise pass for an empty
// one, and the first save would replace the user's records with defaults.
bool StartChecks::StopOnUnusableStore() {
    const std::optional<StoreFailure> failure = CheckStoreAccess();
    if (!failure) {
        return false;
    }
    // Damage is no reason to stop: the file is set aside and a fresh store begun.
    if (failure->kind == StoreFailureKind::Damaged) {
        if (const std::optional<StoreRecovery> recovery = SetDamagedStoreAside()) {
            m_integrity.Tell(*recovery);
            return false;
        }
    }
    m_context.storeUnusable = true;
    m_context.Ask(StoreFailureText(kMsgStoreUnreadable, *failure), MessageButtons::Ok,
                  MessageIcon::Exclamation);
    m_context.ended = true;
    m_context.window.EndMainWindow();
    return true;
}

void StartChecks::LoadAndPlaceWindow(const StartOptions& options) {
    StateContext& c = m_context;
    Settings& settings = c.settings;
    // The window's present placement is the default of the stored one.
    c.window.GetPlacement(settings.windowRect, settings.windowShow);
    LoadSettings(settings, c.run);
    c.loaded = true;
    c.monitors.SetReportArmed(c.run.reportReminderArmed);
    c.monitors.ApplySaveTimeType(settings.saveTimeType);
    c.monitors.ApplyReportRemindType(settings.reportRemindType);
    c.hidden = settings.minimize;
    c.maximised = settings.maximize;

    c.display.SetColumnWidths(settings.columnWidths);
    m_dayView.ShowTodayAtStart();
    m_dayView.UpdateButtons();
    m_dayView.UpdateTray();

    const bool gap = IsStartGap(c.monitors.StartTime(), c.run.lastRunTime);

    if (HasPositiveSize(settings.windowRect)) {
        c.window.ApplyPlacement(settings.windowRect, settings.windowShow);
    }
    if (c.maximised) {
        c.window.ShowMaximized();
    }

    if (options.popup) {
        c.BringToFront();
    } else if (c.hidden) {
        // The first launch of the day and a gap ask something at once, so the
        // window stays up for them; otherwise it goes straight to the tray.
        if (c.run.firstLaunchToday || gap) {
            c.hidden = false;
        }
        c.window.SetWindowVisible(!c.hidden);
    } else {
        c.window.SetWindowVisible(true);
    }
}

void StartChecks::RunFirstLaunchFlow() {
    // Today's log is kept as read: entries stored for this date (a clock set
    // back a day, a copy that ended before it wrote the current time) are the
    // user's work, and the answer below appends to them like any switch.
    const MessageAnswer answer =
        m_context.Ask(LoadMessage(kMsgFirstLaunch), MessageButtons::YesNo, MessageIcon::Question);
    if (answer == MessageAnswer::Yes) {
        if (const Task* overtime = FindTaskByTitle(m_context.run.catalogue, LoadMessage(kMsgOvertime))) {
            const Task task = *overtime;
            m_switching.SwitchCurrentTask(task);
        }
        if (!m_context.hidden) {
            m_context.deferred.QueueMinimize();
        }
    } else {
        EnsureEndOfWork(m_context.run.todayLog);
        m_dayView.FillWorkList();
        m_timerFlows.OnShowMainWindow();
    }
}

void StartChecks::AlignCurrentTask() {
    RunState& run = m_context.run;
    Task* current = run.currentTask >= 0 ? GetTaskAt(run.catalogue, run.currentTask) : nullptr;
    const WorkLog& log = run.todayLog;
    if (current != nullptr && log.size() >= 2 && log[log.size() - 2].m_title == current->m_title) {
        current->SetStart(log[log.size() - 2].GetStart());
        m_dayView.FillTaskCombo();
    }
}
