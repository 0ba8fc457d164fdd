#pragma once
// Turning to another current task: from the combo box, the tray menu, an
// entry of the work list, or the first-launch question. Every switch is
// written at once and restarts the reminder clock.

#include "presenter/DayView.h"

#include <functional>

class TaskSwitching {
public:
    // `showMainWindow` runs the show-main-window flow (a choice with Ctrl held).
    TaskSwitching(StateContext& context, DayView& dayView, std::function<void()> showMainWindow)
        : m_context(context), m_dayView(dayView), m_showMainWindow(std::move(showMainWindow)) {}

    void OnSelectButton(int comboIndex);
    void OnTrayTask(int catalogueIndex);
    void OnSelectAsCurrent();
    // Appends `task` to today's log and makes it current.
    void SwitchCurrentTask(const Task& task);
    // The current task looked up again from today's log; combo and tray follow.
    void FindCurrent();

private:
    void ChooseCatalogueTask(int index, bool ctrl);

    StateContext& m_context;
    DayView& m_dayView;
    std::function<void()> m_showMainWindow;
};
