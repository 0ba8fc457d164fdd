#pragma once
// What the presenter asks of the main window, by role: the Qt window
// implements them, tests implement all five with a recording fake. Nothing
// here decides anything; the decisions are in MainPresenter.

#include "model/Model.h"
#include "store/Settings.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct ControlStates {
    bool taskCombo = false; // the task combo box and "Select": only while today is shown
    bool select = false;
    bool edit = false;   // exactly one row selected
    bool remove = false; // rows selected, editable day, end-of-work row not among them
    bool picker = false; // the other-day entry is chosen
    bool operator==(const ControlStates&) const = default;
};

// The day view: the day selector and the date picker, the task combo box, the
// work list with its columns, the totals line and which controls are enabled.
class IDayViewDisplay {
public:
    virtual ~IDayViewDisplay() = default;

    virtual void ShowDaySelector(const std::array<std::string, 4>& texts, int selected) = 0;
    // Only moves the selector's choice (texts stay).
    virtual void SetDaySelectorChoice(int selected) = 0;
    virtual void ShowTaskCombo(const TaskListItems& items) = 0;
    virtual void ShowWorkList(const std::vector<WorkLogRow>& rows) = 0;
    virtual void SetWorkListCell(int row, int column, const std::string& text) = 0;
    virtual void ShowTotals(const std::string& text) = 0;
    virtual void EnableControls(const ControlStates& states) = 0;
    // Selected rows of the work list in increasing order.
    virtual std::vector<int> SelectedRows() const = 0;
    virtual int RowCount() const = 0;
    // Selects and focuses exactly this row.
    virtual void SelectRow(int row) = 0;
    // A time value on the day the date picker shows.
    virtual TimeValue PickerDate() const = 0;
    virtual void SetPickerDate(TimeValue date) = 0;
    virtual void FocusTaskCombo() = 0;
    virtual std::array<int32_t, 5> ColumnWidths() const = 0;
    virtual void SetColumnWidths(const std::array<int32_t, 5>& widths) = 0;
};

// The main window itself: shown or hidden, in front, its placement, its end,
// and the about box it owns.
class IWindowControl {
public:
    virtual ~IWindowControl() = default;

    virtual void SetWindowVisible(bool visible) = 0;
    // Restored, shown and in front of other windows.
    virtual void BringToFront() = 0;
    virtual void RestoreWindow() = 0;
    virtual void ShowMaximized() = 0;
    // Normal (restored) rectangle and how the window is shown (WindowShow in store/Settings.h).
    virtual void GetPlacement(StoredRect& rect, int32_t& windowShow) const = 0;
    virtual void ApplyPlacement(const StoredRect& rect, int32_t windowShow) = 0;
    virtual bool IsCtrlHeld() const = 0;
    // Ends the run of the main window: the timer stops, the tray icon goes.
    virtual void EndMainWindow() = 0;
    // The about box, modal; closed by CloseAboutBox when something must be asked.
    virtual void RunAboutBox() = 0;
    virtual void CloseAboutBox() = 0;
};

// The tray icon's menu: display titles in catalogue order and the positions
// of the items that carry the check mark.
class ITrayMenu {
public:
    virtual ~ITrayMenu() = default;
    virtual void UpdateTray(const std::vector<std::string>& titles, const std::set<int>& checked) = 0;
};

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void SetClipboardText(const std::string& text) = 0;
};

// Work for later: the once-a-second timer, and calls run after the current
// event (each by calling the matching On... of the presenter).
class IDeferredCalls {
public:
    virtual ~IDeferredCalls() = default;

    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual void QueueShowMainWindow() = 0;
    virtual void QueueReportReminder() = 0;
    virtual void QueueTaskReminder(bool noTask) = 0;
    virtual void QueueExit() = 0;
    virtual void QueueMinimize() = 0;
    virtual void QueueStoreWriteFailure() = 0;
};

// All five in one object: the recording fake of the tests.
class IMainView : public IDayViewDisplay,
                  public IWindowControl,
                  public ITrayMenu,
                  public IClipboard,
                  public IDeferredCalls {};

// What the presenter shows and asks through, one reference per role.
struct MainViews {
    MainViews(IDayViewDisplay& dayView, IWindowControl& windowControl, ITrayMenu& trayMenu,
              IClipboard& clipboardText, IDeferredCalls& deferredCalls)
        : display(dayView), window(windowControl), tray(trayMenu), clipboard(clipboardText),
          deferred(deferredCalls) {}
    // NOLINTNEXTLINE(google-explicit-constructor): one object may play every role.
    MainViews(IMainView& all) : MainViews(all, all, all, all, all) {}

    IDayViewDisplay& display;
    IWindowControl& window;
    ITrayMenu& tray;
    IClipboard& clipboard;
    IDeferredCalls& deferred;
};
