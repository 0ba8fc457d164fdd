/*
 * Lets CDayledgerState run without a window. The state calls the overrides, which copy their
 * arguments into public fields or raise counters, and the test reads those fields afterwards; in
 * the other direction the test fills in the selection, the picker date and the Ctrl key, and the
 * state reads them back through the const methods. Calls that would post a message just append to
 * `queued`, so nothing happens later by itself and the test must act on the entries. StartState
 * comes first, since it builds the state on the fakes and initialises it.
 */
#pragma once
// A window that only remembers what it was told: the selection and the Ctrl
// key are the test's to set, queued messages are collected for the test to run.

#include "DayledgerState.h"
#include "MainView.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class FakeMainView : public IMainView {
public:
    // One value for each kind of posted message; QueueTaskReminder has two, chosen by its
    // argument.
    enum class Queued {
        ShowMainWindow,
        ReportReminder,
        TaskReminderNoTask,
        TaskReminderLongTask,
        Exit,
        Minimize,
        StoreWriteFailure
    };

    void ShowDaySelector(const std::array<std::string, 4>& texts, int selected) override {
        daySelector = texts;
        dayChoice = selected;
    }
    void SetDaySelectorChoice(int selected) override { dayChoice = selected; }
    void ShowTaskCombo(const TaskListItems& items) override { combo = items; }
    void ShowWorkList(const std::vector<WorkLogRow>& newRows) override {
        rows = newRows;
        // The selection holds row numbers, which would point at other entries once the list has
        // been replaced.
        selected.clear();
    }
    void SetWorkListCell(int row, int column, const std::string& text) override {
        // at() throws for a row or column outside the list. A negative number becomes a huge
        // size_t and throws as well, so a wrong index ends the test and does not write elsewhere.
        rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
    }
    void ShowTotals(const std::string& text) override { totals = text; }
    void EnableControls(const ControlStates& states) override { controls = states; }
    std::vector<int> SelectedRows() const override { return selected; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    // Replaces the whole selection; rows chosen before are dropped.
    void SelectRow(int row) override { selected = {row}; }
    TimeValue PickerDate() const override { return picker; }
    void SetPickerDate(TimeValue date) override { picker = date; }
    void FocusTaskCombo() override { ++comboFocused; }

    void SetWindowVisible(bool show) override { visible = show; }
    void BringToFront() override {
        // Bringing the window to the front also shows it, so a test may check `visible` without a
        // call to SetWindowVisible.
        visible = true;
        ++broughtToFront;
    }
    // Just counted: `visible` and `maximized` keep their values.
    void RestoreWindow() override { ++restored; }
    void ShowMaximized() override { maximized = true; }
    // Hands back what ApplyPlacement stored last, or the start values below, so a placement can be
    // followed from load to save.
    void GetPlacement(StoredRect& rect, int32_t& showCmd) const override {
        rect = placement;
        showCmd = placementShowCmd;
    }
    void ApplyPlacement(const StoredRect& rect, int32_t showCmd) override {
        placement = rect;
        placementShowCmd = showCmd;
        ++placementsApplied;
    }
    std::array<int32_t, 5> ColumnWidths() const override { return columns; }
    void SetColumnWidths(const std::array<int32_t, 5>& widths) override { columns = widths; }
    bool IsCtrlHeld() const override { return ctrl; }

    void UpdateTray(const std::vector<std::string>& titles, const std::set<int>& checked) override {
        trayTitles = titles;
        trayChecked = checked;
    }
    void SetClipboardText(const std::string& text) override { clipboard = text; }

    void StartTimer() override { timerRunning = true; }
    void StopTimer() override { timerRunning = false; }
    void QueueShowMainWindow() override { queued.push_back(Queued::ShowMainWindow); }
    void QueueReportReminder() override { queued.push_back(Queued::ReportReminder); }
    void QueueTaskReminder(bool noTask) override {
        queued.push_back(noTask ? Queued::TaskReminderNoTask : Queued::TaskReminderLongTask);
    }
    void QueueExit() override { queued.push_back(Queued::Exit); }
    void QueueMinimize() override { queued.push_back(Queued::Minimize); }
    void QueueStoreWriteFailure() override { queued.push_back(Queued::StoreWriteFailure); }
    void EndMainWindow() override { ended = true; }
    void RunAboutBox() override { ++aboutRuns; }
    void CloseAboutBox() override { ++aboutClosed; }

    // What the window shows.
    std::array<std::string, 4> daySelector;
    // -1 until the state has set a choice, so a missing call can be told from the choice of entry
    // 0.
    int dayChoice = -1;
    TaskListItems combo;
    std::vector<WorkLogRow> rows;
    std::string totals;
    ControlStates controls;
    std::vector<std::string> trayTitles;
    std::set<int> trayChecked;
    std::string clipboard;
    bool visible = false;
    bool maximized = false;
    bool timerRunning = false;
    bool ended = false;
    int broughtToFront = 0;
    int restored = 0;
    int comboFocused = 0;
    int placementsApplied = 0;
    int aboutRuns = 0;
    int aboutClosed = 0;
    // In the order of the calls. The fake does not remove entries, so a test that looks for new
    // ones has to clear the list itself.
    std::vector<Queued> queued;

    // What the test sets.
    std::vector<int> selected;
    TimeValue picker = 0;
    bool ctrl = false;
    StoredRect placement{100, 100, 740, 500};
    int32_t placementShowCmd = 1;
    std::array<int32_t, 5> columns = kDefaultColumnWidths;
};

// The state object over the fakes, started as an English run whose picker
// shows `now`, the way the window starts it. `state` is set before the start
// checks run, so a scripted answer may already look at it.
inline void StartState(std::unique_ptr<CDayledgerState>& state, FakeMainView& view, IMessageBoxes& boxes,
                       IDialogs& dialogs, TimeValue now, bool popup = false) {
    // Set before the state exists, because Initialise may already ask for the picker date.
    view.picker = now;
    state = std::make_unique<CDayledgerState>(view, boxes, dialogs);
    StartOptions options;
    options.popup = popup;
    // Both are needed for an English run: without the English module the program falls back to
    // Russian.
    options.englishModule = true;
    options.russian = false;
    state->Initialise(options);
}
