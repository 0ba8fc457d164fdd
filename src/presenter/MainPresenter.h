#pragma once
// The main window's state and flows without widgets: the one object the
// window talks to. The window forwards its events here and shows what it is
// told through the views of MainView.h, one per role; message boxes and
// dialogs go through IMessageBoxes and IDialogs. The flows themselves live in
// one class each, sharing the live state through StateContext.

#include "presenter/DayView.h"
#include "presenter/EntryEditing.h"
#include "presenter/FullSave.h"
#include "presenter/OptionsCommand.h"
#include "presenter/RemoteControl.h"
#include "presenter/ReportFlow.h"
#include "presenter/StartChecks.h"
#include "presenter/StateContext.h"
#include "presenter/StoreIntegrity.h"
#include "presenter/TaskListCommand.h"
#include "presenter/TaskSwitching.h"
#include "presenter/TimerFlows.h"
#include "presenter/WeekOverviewFlow.h"
#include "presenter/WorkListCommands.h"

class MainPresenter {
public:
    MainPresenter(const MainViews& views, IMessageBoxes& boxes, IDialogs& dialogs);

    // Window initialisation after the controls exist: settings and records,
    // the day view, the start checks; ends by starting the timer.
    void Initialise(const StartOptions& options) { m_start.Run(options); }

    // The once-a-second timer. The window keeps its tray icon registered before calling this.
    // Returns the ticks after this one that, unless something happens in the
    // window meanwhile, need nothing but to be counted.
    QuietSpan OnTick(int32_t idleMs) {
        const QuietSpan span = m_timer.OnTick(idleMs);
        m_integrity.OnTick();
        m_week.NoteTick();
        return m_integrity.Settled() ? span : QuietSpan{};
    }
    // Ticks the window's pulse counted within a quiet span, before the next one runs.
    void OnQuietTicks(int ticks) { m_timer.OnQuietTicks(ticks); }
    // The tray icon is up: the store's integrity check of the day may run in
    // the background; `post` brings its verdict back to this object's thread.
    void StartBackgroundStoreCheck(StoreIntegrity::Post post) {
        m_integrity.StartBackgroundCheck(std::move(post));
    }

    // Day view.
    void OnDaySelected(int selection) { m_dayView.OnDaySelected(selection); }
    void OnPickerClosed() { m_dayView.OnPickerClosed(); }
    // The work list's selection changed: the buttons follow it.
    void OnWorkListSelectionChanged() { m_dayView.OnSelectionChanged(); }
    void RefreshTotals() { m_dayView.RefreshTotals(); }

    // Commands.
    void OnSelectButton(int comboIndex) { m_switching.OnSelectButton(comboIndex); }
    void OnTrayTask(int catalogueIndex) {
        m_switching.OnTrayTask(catalogueIndex, m_context.window.IsCtrlHeld());
    }
    void OnSelectAsCurrent() { m_switching.OnSelectAsCurrent(); }
    ContextMenuItems OnContextMenu() { return m_workList.OnContextMenu(); }
    void OnSplit() { m_workList.OnSplit(); }
    void OnRemove() { m_workList.OnRemove(); }
    void OnCopy() { m_workList.OnCopy(); }
    // "Edit..." and a double click on the work list.
    void OnEdit() { m_entryEditing.OnEdit(); }
    void OnOptions() {
        m_options.OnOptions();
        m_week.OnOptionsChanged();
    }
    void OnTaskList() { m_taskList.Run(); }
    void OnReport() { m_report.OnReport(); }
    // "Week Overview..." and what its window's controls do.
    WeekOverviewFlow& WeekOverview() { return m_week; }
    void OnShowMainWindow() { m_timer.OnShowMainWindow(); }
    void OnExit() {
        m_week.RememberRect();
        m_fullSave.OnExit();
    }
    void OnEndSession() {
        m_week.RememberRect();
        m_fullSave.OnEndSession();
    }
    void OnDestroy() { m_fullSave.OnDestroy(); }
    // Close button, Esc, close box.
    void OnCloseRequested();
    // Window state commands of the system menu and the window frame.
    void OnMinimize();
    void OnMaximize();
    void OnRestore();
    void OnAbout();
    // "&English" / "&Russian": switches and restarts unless already in use.
    void OnLanguageChosen(bool english);

    // Queued handlers.
    void OnTaskReminder(bool noTask) { m_timer.OnTaskReminder(noTask); }
    void OnReportReminder() { m_timer.OnReportReminder(); }
    // Tells the user that a save did not land (queued by the timer).
    void OnStoreWriteFailure() { m_timer.OnStoreWriteFailure(); }

    // What the window and the application read.
    bool IsBusy() const { return m_context.IsBusy(); }
    bool IsModal() const { return m_context.modal; }
    bool IsHidden() const { return m_context.hidden; }
    bool RestartRequested() const { return m_context.restartRequested; }
    // The store could not be read at start: the run ended without writing anything.
    bool StoreUnusable() const { return m_context.storeUnusable; }
    bool IsRussian() const { return m_context.russian; }
    bool ShowsToday() const { return m_dayView.ShowsToday(); }
    int DayIndex() const { return m_dayView.DayIndex(); }
    const Settings& GetSettings() const { return m_context.settings; }
    const RunState& GetRunState() const { return m_context.run; }
    const WorkLog& ViewedLog() const { return m_dayView.ViewedLog(); }
    const Task* CurrentTask() const { return m_context.CurrentTask(); }
    const TickMonitors& Monitors() const { return m_context.monitors; }
    // Shows the window restored and in front (another copy asked for it).
    void BringToFront() { m_context.BringToFront(); }
    // Called by the window when the about box closes by itself.
    void SetAboutOpen(bool open) { m_context.aboutOpen = open; }
    // What other programs of the session ask and are told.
    RemoteControl& Remote() { return m_remote; }
    // Boxes of the window's own commands, under the modal flag.
    IMessageBoxes& ModalBoxes() { return m_modalBoxes; }
    // A store set aside while it was opened, if any: told as soon as no other box is open.
    void TellStoreRecovery() {
        if (const std::optional<StoreRecovery> recovery = TakeStoreRecovery()) {
            m_integrity.Tell(*recovery);
        }
    }

private:
    StateContext m_context;
    ContextBoxes m_modalBoxes{m_context};
    DayView m_dayView;
    TimerFlows m_timer;
    TaskSwitching m_switching;
    WorkListCommands m_workList;
    EntryEditing m_entryEditing;
    OptionsCommand m_options;
    ReportFlow m_report;
    FullSave m_fullSave;
    StoreIntegrity m_integrity{m_context, m_dayView};
    StartChecks m_start;
    TaskListCommand m_taskList{m_context, m_dayView, m_switching};
    RemoteControl m_remote{m_context, m_dayView, m_switching};
    WeekOverviewFlow m_week{m_context, m_dayView};
};
