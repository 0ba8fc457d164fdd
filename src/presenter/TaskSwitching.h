#pragma once
// Turning to another current task: from the combo box, the tray menu, an
// entry of the work list, or the first-launch question. Every switch is
// written at once and restarts the reminder clock.

#include "presenter/DayView.h"

#include <functional>

// What became of a choice of a catalogue task.
enum class SwitchOutcome {
    Switched,
    Unchanged, // it was current already, or there is no such task
    Declined,  // the user said no to switching to the task again
};

class TaskSwitching {
public:
    // `showMainWindow` runs the show-main-window flow (a choice with Ctrl held).
    TaskSwitching(StateContext& context, DayView& dayView, std::function<void()> showMainWindow)
        : m_context(context), m_dayView(dayView), m_showMainWindow(std::move(showMainWindow)) {}

    void OnSelectButton(int comboIndex);
    // The tray menu's task item, and the same choice made from outside the
    // program (`ctrl`: held while choosing, which also shows the main window).
    SwitchOutcome OnTrayTask(int catalogueIndex, bool ctrl);
    void OnSelectAsCurrent();
    // Appends `task` to today's log and makes it current.
    void SwitchCurrentTask(const Task& task);
    // The current task looked up again from today's log; combo and tray follow.
    void FindCurrent();

private:
    SwitchOutcome ChooseCatalogueTask(int index, bool ctrl);

    StateContext& m_context;
    DayView& m_dayView;
    std::function<void()> m_showMainWindow;
};
