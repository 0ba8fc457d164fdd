#pragma once
// What the main window's state object asks of the window: the Qt window
// implements it, tests implement it with a recording fake. Nothing here
// decides anything; the decisions are in MainPresenter.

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

class IMainView {
public:
    virtual ~IMainView() = default;

    // Day view.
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

    // The window itself.
    virtual void SetWindowVisible(bool visible) = 0;
    // Restored, shown and in front of other windows.
    virtual void BringToFront() = 0;
    virtual void RestoreWindow() = 0;
    virtual void ShowMaximized() = 0;
    // Normal (restored) rectangle and show command of the window.
    virtual void GetPlacement(StoredRect& rect, int32_t& windowShow) const = 0;
    virtual void ApplyPlacement(const StoredRect& rect, int32_t windowShow) = 0;
    virtual std::array<int32_t, 5> ColumnWidths() const = 0;
    virtual void SetColumnWidths(const std::array<int32_t, 5>& widths) = 0;
    virtual bool IsCtrlHeld() const = 0;

    // Tray icon: display titles in catalogue order and the positions of the
    // items that carry the check mark.
    virtual void UpdateTray(const std::vector<std::string>& titles, const std::set<int>& checked) = 0;

    virtual void SetClipboardText(const std::string& text) = 0;

    // Timer 1 and the queued messages of the window (handled after the current
    // event, by calling the matching On... of the state object).
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual void QueueShowMainWindow() = 0;
    virtual void QueueReportReminder() = 0;
    virtual void QueueTaskReminder(bool noTask) = 0;
    virtual void QueueExit() = 0;
    virtual void QueueMinimize() = 0;
    virtual void QueueStoreWriteFailure() = 0;

    // Ends the main window's run (the program then ends or restarts).
    virtual void EndMainWindow() = 0;
    // Runs the about box modally / closes an open one as if OK was pressed.
    virtual void RunAboutBox() = 0;
    virtual void CloseAboutBox() = 0;
};
