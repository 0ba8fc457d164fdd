#pragma once
// The week overview window's flow: opened from the tray menu or the main
// window's menu, one at a time; moved between weeks; copied; summed again
// when a change of a log concerns the shown week, and each minute while today
// is in it. Nothing of it exists while the window is closed.

#include "model/StoredRect.h"
#include "presenter/WeekOverviewRules.h"

#include <memory>

struct StateContext;
class DayView;

// What the window shows of the week.
struct WeekOverviewContent {
    std::string caption;
    std::string heading;
    WeekOverviewTable table;
    std::array<DayTotals, kWeekDays> dayKinds{};
    Duration weekWork = 0;
    Duration target = 0; // seconds; 0 without a target
    std::string targetLine;
    TimeValue monday = 0; // noon of the shown week's Monday
    bool canShowNext = false;
};

// The window, as the flow sees it; the widgets build it when it opens and
// free it when it closes.
class IWeekOverviewWindow {
public:
    virtual ~IWeekOverviewWindow() = default;
    // Builds the window at `rect` (no size: where it fits) and shows it.
    virtual void OpenWeekOverview(const StoredRect& rect) = 0;
    virtual void ShowWeekOverview(const WeekOverviewContent& content) = 0;
    // The open window in front of the others.
    virtual void RaiseWeekOverview() = 0;
    // The open window's frame, as it is remembered.
    virtual StoredRect WeekOverviewRect() const = 0;
};

class WeekOverviewFlow {
public:
    WeekOverviewFlow(StateContext& context, DayView& dayView);
    ~WeekOverviewFlow();

    // Without a window nothing opens (the program's tests of other flows).
    void SetWindow(IWeekOverviewWindow* window) { m_window = window; }

    // "Week Overview...": this week in a new window, or the open one in front.
    void Open();
    void OnPreviousWeek();
    void OnNextWeek();
    void OnThisWeek();
    void OnWeekOf(TimeValue date);
    // The table, tab-separated, to the clipboard.
    void OnCopy();
    // The window was closed with its frame at `rect`: the rectangle is kept
    // for the next opening, everything else goes.
    void OnClosed(const StoredRect& rect);

    // The run is about to save everything: an open window's frame is
    // remembered with the rest.
    void RememberRect();

    // A log may have changed (a switch, an edit, a split, a removal).
    void NoteChange();
    // A tick of the timer ran: once a minute the week is summed again while
    // today is in it.
    void NoteTick();
    // The options were accepted: the target may be another.
    void OnOptionsChanged();

    bool IsOpen() const { return m_rules != nullptr; }
    const WeekOverviewRules* Rules() const { return m_rules.get(); }

private:
    void Show();

    StateContext& m_context;
    DayView& m_dayView;
    IWeekOverviewWindow* m_window = nullptr;
    std::unique_ptr<WeekOverviewRules> m_rules;
    TimeValue m_summedMinute = 0;
};
