#pragma once
// The main window: the day view, its menu and the tray icon.
// It only translates: control events go to MainPresenter, and what the
// state wants shown arrives through IMainView.
//
// Most runs spend the day in the tray, so the controls are built the first
// time the window is shown; until then the window keeps what it was told and
// hands it to the controls when they are built.

#include "gui/ProgramDialog.h"
#include "gui/QtDialogs.h"
#include "gui/QtMessageBoxes.h"
#include "gui/TickTimer.h"
#include "presenter/AutostartCommand.h"
#include "presenter/HeldDayView.h"
#include "presenter/MainPresenter.h"
#include "presenter/MainView.h"
#include "presenter/WeekOverviewFlow.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class AboutDialog;
class WeekOverviewDialog;
class TrayIcon;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;

class MainWindow : public ProgramDialog,
                   public IDayViewDisplay,
                   public IWindowControl,
                   public ITrayMenu,
                   public IClipboard,
                   public IDeferredCalls,
                   public IWeekOverviewWindow {
public:
    using IdleQuery = std::function<int32_t()>;

    // `idleQuery` answers the idle time of the desktop for each tick (-1: unknown).
    // Message boxes and dialogs are Qt's unless `boxes` and `dialogs` (kept by
    // the caller) answer them.
    explicit MainWindow(IdleQuery idleQuery, IMessageBoxes* boxes = nullptr, IDialogs* dialogs = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // Loads everything and runs the start checks (they may ask the user).
    void Initialise(const StartOptions& options);

    MainPresenter& State() { return *m_state; }
    // "Start with the desktop session" and its entry in the autostart folder.
    AutostartCommand& Autostart() { return *m_autostart; }
    // The run of the main window has ended (Exit, day change, language switch, end of session).
    bool IsEnded() const { return m_ended; }
    // The end has gone through the event loop: there is nothing left to run.
    bool IsRunFinished() const { return m_runFinished; }
    // Another copy of the program asked for the window.
    void OnShowRequest();
    // Logout, shutdown or a termination signal: the full save, then the run ends.
    void OnEndSession();

    // Builds the controls unless they are there (the first showing does it).
    // They carry object names ("workList", "taskCombo", "selectButton", ...).
    void EnsureControls();

    // The day view, once the controls are built (until then the presenter
    // tells the held day view, which hands it all over at the first showing).
    void ShowDaySelector(const std::array<std::string, 4>& texts, int selected) override;
    void SetDaySelectorChoice(int selected) override;
    void ShowTaskCombo(const TaskListItems& items) override;
    void ShowWorkList(const std::vector<WorkLogRow>& rows) override;
    void SetWorkListCell(int row, int column, const std::string& text) override;
    void ShowTotals(const std::string& text) override;
    void EnableControls(const ControlStates& states) override;
    std::vector<int> SelectedRows() const override;
    int RowCount() const override;
    void SelectRow(int row) override;
    TimeValue PickerDate() const override;
    void SetPickerDate(TimeValue date) override;
    void FocusTaskCombo() override;
    std::array<int32_t, 5> ColumnWidths() const override;
    void SetColumnWidths(const std::array<int32_t, 5>& widths) override;

    // The window, the tray menu, the clipboard and the deferred calls.
    void SetWindowVisible(bool visible) override;
    void BringToFront() override;
    void RestoreWindow() override;
    void ShowMaximized() override;
    void GetPlacement(StoredRect& rect, int32_t& windowShow) const override;
    void ApplyPlacement(const StoredRect& rect, int32_t windowShow) override;
    bool IsCtrlHeld() const override;
    void UpdateTray(const std::vector<std::string>& titles, const std::set<int>& checked) override;
    void SetClipboardText(const std::string& text) override;
    void StartTimer() override;
    void StopTimer() override;
    void QueueShowMainWindow() override;
    void QueueReportReminder() override;
    void QueueTaskReminder(bool noTask) override;
    void QueueExit() override;
    void QueueMinimize() override;
    void QueueStoreWriteFailure() override;
    void EndMainWindow() override;
    void RunAboutBox() override;
    void CloseAboutBox() override;

    // The week overview: built when it opens, freed when it closes.
    void OpenWeekOverview(const StoredRect& rect) override;
    void ShowWeekOverview(const WeekOverviewContent& content) override;
    void RaiseWeekOverview() override;
    StoredRect WeekOverviewRect() const override;
    WeekOverviewDialog* WeekOverview() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void AddWeekOverviewItem(QMenu* menu);
    void AddAutostartItem(QMenu* menu);
    void ConnectControls();
    // Hands what the window and its day view were told before it had controls to them.
    void ApplyTold();
    QPushButton* FindButton(int id) const;
    // One tick of the once-a-second timer, after `quietTicks` that needed nothing.
    QuietSpan OnTick(int quietTicks);
    void OnTrayCommand(int command);
    void OnWorkListContextMenu(const QPoint& pos);
    void OnPickerClosed();
    // Runs `call` after the current event, unless the run has ended by then.
    void Queue(std::function<void()> call);

    // The placement the presenter gave the window while it had no controls.
    struct Told {
        std::optional<StoredRect> placement;
        int32_t windowShow = 0;
    };

    std::unique_ptr<QtMessageBoxes> m_qtBoxes;
    std::unique_ptr<QtDialogs> m_qtDialogs;
    HeldDayView m_heldDayView;
    std::unique_ptr<MainPresenter> m_state;
    IdleQuery m_idleQuery;
    QMenuBar* m_menuBar = nullptr;
    QComboBox* m_daySelector = nullptr;
    QDateEdit* m_picker = nullptr;
    QLineEdit* m_totals = nullptr;
    QComboBox* m_taskCombo = nullptr;
    QTreeWidget* m_workList = nullptr;
    QAction* m_englishAction = nullptr;
    QAction* m_russianAction = nullptr;
    QAction* m_autostartAction = nullptr;
    std::unique_ptr<IAutostartFiles> m_autostartFiles;
    std::unique_ptr<AutostartCommand> m_autostart;
    std::unique_ptr<TrayIcon> m_tray;
    QPointer<AboutDialog> m_about;
    QPointer<WeekOverviewDialog> m_weekOverview;
    TickTimer m_timer;
    TimeValue m_pickerTime = 0; // time of day the picker's date carries
    qint64 m_lastPickedDay = 0; // the picker's date when it was last handled
    int m_ownStateChanges = 0;  // window state changes made by us, not the user
    Told m_told;
    bool m_built = false;
    bool m_ended = false;
    bool m_runFinished = false;
    bool m_traceStartup = false;
};
