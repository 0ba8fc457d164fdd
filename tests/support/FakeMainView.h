/*
 * Stands in for the main window by storing the last value of each kind it was told and handing
 * back values the test has set. Every method of the view, queries included, raises `calls`, so an
 * unchanged count proves the window was left alone. The Queue methods only append to `queued`;
 * nothing here runs or removes those messages, so the test carries them out itself. StartState
 * connects the view to a new presenter and starts it.
 */
#pragma once
// A window that only remembers what it was told: the selection and the Ctrl
// key are the test's to set, queued messages are collected for the test to run.

#include "presenter/MainPresenter.h"
#include "presenter/MainView.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class FakeMainView : public IMainView {
public:
    // One value per queued message; the task reminder has two, so that the flag given to
    // QueueTaskReminder survives in the list.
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
        ++calls;
        daySelector = texts;
        dayChoice = selected;
    }
    // Moves the choice only; the texts from the last ShowDaySelector stay.
    void SetDaySelectorChoice(int selected) override {
        ++calls;
        dayChoice = selected;
    }
    void ShowTaskCombo(const TaskListItems& items) override {
        ++calls;
        combo = items;
    }
    void ShowWorkList(const std::vector<WorkLogRow>& newRows) override {
        ++calls;
        rows = newRows;
        // Old row numbers would point at other entries after a refill, so the selection is
        // dropped. A test must therefore select its rows after the list was shown, not before.
        selected.clear();
    }
    void SetWorkListCell(int row, int column, const std::string& text) override {
        ++calls;
        // Checked access makes a bad row fail loudly: -1 turns into a huge size_t, and at() throws
        // instead of writing elsewhere.
        rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
    }
    void ShowTotals(const std::string& text) override {
        ++calls;
        totals = text;
    }
    void EnableControls(const ControlStates& states) override {
        ++calls;
        controls = states;
    }
    // A query counts as a call too, which is why `calls` is mutable: the const methods raise it as
    // well.
    std::vector<int> SelectedRows() const override {
        ++calls;
        return selected;
    }
    int RowCount() const override {
        ++calls;
        return static_cast<int>(rows.size());
    }
    void SelectRow(int row) override {
        ++calls;
        // Replaces the whole selection with this one row, without checking it against the rows
        // shown.
        selected = {row};
    }
    TimeValue PickerDate() const override {
        ++calls;
        return picker;
    }
    void SetPickerDate(TimeValue date) override {
        ++calls;
        picker = date;
    }
    void FocusTaskCombo() override {
        ++calls;
        ++comboFocused;
    }

    void SetWindowVisible(bool show) override {
        ++calls;
        visible = show;
    }
    // Also makes the window visible, so `visible` alone cannot tell this from
    // SetWindowVisible(true); the counter can.
    void BringToFront() override {
        ++calls;
        visible = true;
        ++broughtToFront;
    }
    void RestoreWindow() override {
        ++calls;
        // Only counted: neither `visible` nor `maximized` changes, so a test for restoring has to
        // look at `restored`.
        ++restored;
    }
    void ShowMaximized() override {
        ++calls;
        // Nothing in the view sets this back to false, so it tells that the window was maximized
        // at some time, not that it still is.
        maximized = true;
    }
    void GetPlacement(StoredRect& rect, int32_t& windowShow) const override {
        ++calls;
        rect = placement;
        windowShow = placementShowCmd;
    }
    // Overwrites the same fields GetPlacement reads, so an applied placement is what a later query
    // returns. The counter tells an applied placement from one the test set itself.
    void ApplyPlacement(const StoredRect& rect, int32_t windowShow) override {
        ++calls;
        placement = rect;
        placementShowCmd = windowShow;
        ++placementsApplied;
    }
    std::array<int32_t, 5> ColumnWidths() const override {
        ++calls;
        return columns;
    }
    void SetColumnWidths(const std::array<int32_t, 5>& widths) override {
        ++calls;
        // ColumnWidths reads this same field, so widths set by the presenter replace those set by
        // the test.
        columns = widths;
    }
    bool IsCtrlHeld() const override {
        ++calls;
        return ctrl;
    }

    void UpdateTray(const std::vector<std::string>& titles, const std::set<int>& checked) override {
        ++calls;
        trayTitles = titles;
        trayChecked = checked;
    }
    void SetClipboardText(const std::string& text) override {
        ++calls;
        clipboard = text;
    }

    void StartTimer() override {
        ++calls;
        // Only a note that the timer was asked for; no ticks arrive unless the test delivers them.
        timerRunning = true;
    }
    void StopTimer() override {
        ++calls;
        timerRunning = false;
    }
    void QueueShowMainWindow() override {
        ++calls;
        queued.push_back(Queued::ShowMainWindow);
    }
    void QueueReportReminder() override {
        ++calls;
        queued.push_back(Queued::ReportReminder);
    }
    void QueueTaskReminder(bool noTask) override {
        ++calls;
        queued.push_back(noTask ? Queued::TaskReminderNoTask : Queued::TaskReminderLongTask);
    }
    void QueueExit() override {
        ++calls;
        queued.push_back(Queued::Exit);
    }
    void QueueMinimize() override {
        ++calls;
        queued.push_back(Queued::Minimize);
    }
    void QueueStoreWriteFailure() override {
        ++calls;
        queued.push_back(Queued::StoreWriteFailure);
    }
    void EndMainWindow() override {
        ++calls;
        ended = true;
    }
    void RunAboutBox() override {
        ++calls;
        ++aboutRuns;
    }
    void CloseAboutBox() override {
        ++calls;
        ++aboutClosed;
    }

    // Every call the window got, of any kind.
    mutable int calls = 0;

    // What the window shows.
    std::array<std::string, 4> daySelector;
    // -1 until a choice is first shown, which keeps "never told" apart from the first entry, 0.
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
    // Keeps the order of arrival and any repeats, so a message queued twice shows as two entries.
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
inline void StartState(std::unique_ptr<MainPresenter>& state, FakeMainView& view, IMessageBoxes& boxes,
                       IDialogs& dialogs, TimeValue now, bool popup = false) {
    // The picker is set first because the presenter is not handed `now`; it can learn the date
    // only by asking the view.
    view.picker = now;
    // If `state` already holds a presenter, the new one is built before the old one is destroyed,
    // so for a moment both exist over the same view.
    state = std::make_unique<MainPresenter>(view, boxes, dialogs);
    StartOptions options;
    options.popup = popup;
    options.englishModule = true;
    options.russian = false;
    state->Initialise(options);
}
