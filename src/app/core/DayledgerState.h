#pragma once
// The main window's state and flows without widgets: the catalogue, today's
// and the viewed day's logs, the current task, settings, the monitors and
// every command. The window forwards its events here and shows what it is told
// through IMainView; message boxes go through IMessageBoxes.

#include "MainView.h"
#include "MessageBoxes.h"
#include "Monitors.h"
#include "Settings.h"
#include "Store.h"

#include <optional>
#include <string>

struct StartOptions {
    bool popup = false;         // "-popup": show the window at start
    bool englishModule = false; // the language can be switched
    bool russian = true;        // interface language of this run
};

// A menu the work list's context menu may show.
struct ContextMenuItems {
    bool show = false;
    bool split = false; // "Split into two parts" is offered
};

class CDayledgerState {
public:
    static constexpr int kDayToday = 0;
    static constexpr int kDayOther = 3;

    CDayledgerState(IMainView& view, IMessageBoxes& boxes);

    // Window initialisation after the controls exist: settings and records,
    // the day view, the start checks; ends by starting the timer.
    void Initialise(const StartOptions& options);

    // Timer 1. The window keeps its tray icon registered before calling this.
    void OnTick(int32_t idleMs, bool trayRegistered);

    // Day view.
    void OnDaySelected(int selection);
    void OnPickerClosed();
    void OnWorkListClicked(); // selection changed
    void RefreshTotals();

    // Commands.
    void OnSelectButton(int comboIndex);
    void OnTrayTask(int catalogueIndex);
    void OnSelectAsCurrent();
    ContextMenuItems OnContextMenu();
    void OnSplit();
    void OnRemove();
    void OnCopy();
    void OnShowMainWindow();
    void OnExit();
    void OnEndSession(); // logout, shutdown, SIGTERM: the full save, and no restart
    // The window is going away: the current time is kept (not after a day change).
    void OnDestroy();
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
    void OnTaskReminder(bool noTask);
    void OnReportReminder();
    // Tells the user that a save did not land (queued by the timer).
    void OnStoreWriteFailure();

    // What the window and the application read.
    bool IsBusy() const { return m_modal || m_aboutOpen; }
    bool IsModal() const { return m_modal; }
    bool IsHidden() const { return m_hidden; }
    bool RestartRequested() const { return m_restartRequested; }
    // The store could not be read at start: the run ended without writing anything.
    bool StoreUnusable() const { return m_storeUnusable; }
    bool IsRussian() const { return m_russian; }
    bool ShowsToday() const;
    int DayIndex() const { return m_dayIndex; }
    const Settings& GetSettings() const { return m_settings; }
    const RunState& GetRunState() const { return m_state; }
    const WorkLog& ViewedLog() const;
    const CTask* CurrentTask() const;
    const CMonitors& Monitors() const { return m_monitors; }
    // Shows the window restored and in front (another copy asked for it).
    void BringToFront();
    // Called by the window when the about box closes by itself.
    void SetAboutOpen(bool open) { m_aboutOpen = open; }

private:
    class ModalScope;
    friend class ModalScope;
    class Confirm;

    WorkLog& Viewed();
    void FillDaySelector();
    void FillTaskCombo();
    void FillWorkList();
    void UpdateButtons();
    void UpdateTray();
    void LoadShownDay(int index);
    void ReloadToday(TimeValue now);
    void LoadShownDayByDate(TimeValue date);
    void SetDayChoiceToToday();
    void SaveShownLog(bool refreshToday);
    void SwitchCurrentTask(const CTask& task);
    void ChooseCatalogueTask(int index, bool ctrl);
    void FindCurrent();
    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon);
    void RunInactivityFlow();
    void RunDayChange();
    void RunFirstLaunchFlow();
    void AlignCurrentTask();
    std::optional<StoreFailure> FullSave();
    bool StopOnUnusableStore();
    void NoteSaveResult();
    std::string StoreFailureText(int messageId, const StoreFailure& failure) const;

    IMainView& m_view;
    IMessageBoxes& m_boxes;
    Settings m_settings;
    RunState m_state;
    CMonitors m_monitors;
    WorkLog m_viewedLog;
    int m_dayIndex = kDayToday;
    // A time on the day whose log is shown; the picker may already show
    // another date that has not been taken yet.
    TimeValue m_shownDate = 0;
    bool m_modal = false;
    bool m_aboutOpen = false;
    bool m_hidden = true;
    bool m_maximised = false;
    bool m_russian = true;
    bool m_englishModule = false;
    bool m_restartRequested = false;
    bool m_ended = false;
    bool m_loaded = false; // the store has been read: saving now keeps, not overwrites
    bool m_storeUnusable = false;
    // A failed save is told once; only a save that lands again re-arms the message.
    std::optional<StoreFailure> m_pendingWriteFailure;
    bool m_writeFailureQueued = false;
    bool m_writeFailureTold = false;
    std::string m_totalsText;
    std::string m_selfEducationTitle;
    std::string m_endOfWorkTitle;
};
