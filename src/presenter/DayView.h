#pragma once
// The day view of the main window: the day selector and the date picker, the
// task combo box, the work list with its enable states, the totals line and
// the tray's task list. Which log is shown, and whether it is today's, is
// decided here.

#include "presenter/StateContext.h"

class DayView {
public:
    static constexpr int kDayToday = 0;
    static constexpr int kDayOther = 3;

    explicit DayView(StateContext& context) : m_context(context) {}

    // The user's choices.
    void OnDaySelected(int selection);
    void OnPickerClosed();
    void OnSelectionChanged() { UpdateButtons(); }

    // Shows today as at start: the picker on now, today's log read.
    void ShowTodayAtStart();
    void FillDaySelector();
    void FillTaskCombo();
    void FillWorkList();
    void UpdateButtons();
    void UpdateTray();
    void RefreshTotals();
    // The timer's refresh: the same, but only when the minute has moved, and
    // no more than the log's end of work while the window is hidden.
    void RefreshOnTick();
    // The window is on screen again: what it missed while hidden, now.
    void CatchUp();
    // Goes back to today (the list is refilled by the caller's next fill).
    void SetDayChoiceToToday();
    // Writes the shown log: today's or the viewed earlier day's.
    void SaveShownLog(bool refreshToday);

    bool ShowsToday() const;
    int DayIndex() const { return m_dayIndex; }
    TimeValue ShownDate() const { return m_shownDate; }
    WorkLog& Viewed();
    const WorkLog& ViewedLog() const;

private:
    void LoadShownDay(int index);
    void LoadShownDayByDate(TimeValue date);
    void ReloadToday(TimeValue now);
    void ShowTotalsOf(const WorkLog& log);

    StateContext& m_context;
    WorkLog m_viewedLog;
    int m_dayIndex = kDayToday;
    // A time on the day whose log is shown; the picker may already show
    // another date that has not been taken yet.
    TimeValue m_shownDate = 0;
    std::string m_totalsText;
    TimeValue m_refreshedMinute = -1;
    bool m_viewBehind = false; // the hidden window missed a refresh
};
