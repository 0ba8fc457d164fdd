#pragma once
// Turning to another current task: from the combo box, the tray menu, an
// entry of the work list, or the first-launch question. Every switch is
// written at once and restarts the reminder clock.

#include "DayView.h"

#include <functional>

class CTaskSwitching {
public:
    // `showMainWindow` runs the show-main-window flow (a choice with Ctrl held).
    CTaskSwitching(StateContext& context, CDayView& dayView, std::function<void()> showMainWindow)
        : m_context(context), m_dayView(dayView), m_showMainWindow(std::move(showMainWindow)) {}

    void OnSelectButton(int comboIndex);
    void OnTrayTask(int catalogueIndex);
    void OnSelectAsCurrent();
    // Appends `task` to today's log and makes it current.
    void SwitchCurrentTask(const CTask& task);
    // The current task from today's log, shown in the combo box and the tray.
    void FindCurrent();

private:
    void ChooseCatalogueTask(int index, bool ctrl);

    StateContext& m_context;
    CDayView& m_dayView;
    std::function<void()> m_showMainWindow;
};
