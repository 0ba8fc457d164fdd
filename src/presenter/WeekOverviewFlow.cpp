/*
 * Keeps one window in step with one rules object: `m_rules` exists from Open() to OnClosed(), and
 * the handlers in between do nothing while it is null. A move changes the week inside the rules,
 * then Show() gathers their sums and texts into one content for the window. Changes of a log and
 * ticks of the timer reach Show() only when the rules report that they summed again.
 */
#include "presenter/WeekOverviewFlow.h"

#include "presenter/DayView.h"
#include "presenter/StateContext.h"
#include "report/ReportText.h"

namespace {

// The days as the report reads them: today as the run holds it, moved up to
// the present minute while the window shows it, the other days from the store.
class RunningDayLogs : public IDayLogSource {
public:
    RunningDayLogs(StateContext& context, DayView& dayView) : m_context(context), m_dayView(dayView) {}
    WorkLog LoadDayLog(TimeValue day) const override {
        return GetReportDayLog(day, m_context.run.todayLog, m_dayView.ShowsToday());
    }

private:
    StateContext& m_context;
    DayView& m_dayView;
};

} // namespace

WeekOverviewFlow::WeekOverviewFlow(StateContext& context, DayView& dayView)
    : m_context(context), m_dayView(dayView) {}

WeekOverviewFlow::~WeekOverviewFlow() = default;

void WeekOverviewFlow::Open() {
    if (m_window == nullptr || m_context.ended || !m_context.loaded) {
        return;
    }
    // Raised as it stands: the week the user moved to stays on show.
    if (m_rules) {
        m_window->RaiseWeekOverview();
        return;
    }
    m_rules = std::make_unique<WeekOverviewRules>(std::make_shared<RunningDayLogs>(m_context, m_dayView),
                                                  m_context.settings.weekTargetHours);
    // The rules summed in their constructor just above, so this minute counts as done. Opened at
    // 10:15:20, the window is not summed again by a tick before 10:16.
    m_summedMinute = CutToMinute(Now());
    m_window->OpenWeekOverview(m_context.settings.weekOverviewRect);
    Show();
}

void WeekOverviewFlow::OnPreviousWeek() {
    if (m_rules) {
        m_rules->ShowPreviousWeek();
        Show();
    }
}

void WeekOverviewFlow::OnNextWeek() {
    if (m_rules) {
        m_rules->ShowNextWeek();
        Show();
    }
}

void WeekOverviewFlow::OnThisWeek() {
    if (m_rules) {
        m_rules->ShowThisWeek();
        Show();
    }
}

void WeekOverviewFlow::OnWeekOf(TimeValue date) {
    if (m_rules) {
        // A later week than this one shows this week: the picker cannot go there.
        m_rules->ShowWeekOf(date);
        Show();
    }
}

void WeekOverviewFlow::OnCopy() {
    if (m_rules) {
        m_context.clipboard.SetClipboardText(m_rules->CopyText());
    }
}

void WeekOverviewFlow::OnClosed(const StoredRect& rect) {
    // A frame without a size is not kept, so the last usable rectangle stays in the settings.
    if (rect.right > rect.left && rect.bottom > rect.top) {
        m_context.settings.weekOverviewRect = rect;
    }
    m_rules.reset();
}

void WeekOverviewFlow::RememberRect() {
    // The window is asked for its frame only while it is open.
    if (m_rules && m_window != nullptr) {
        const StoredRect rect = m_window->WeekOverviewRect();
        if (rect.right > rect.left && rect.bottom > rect.top) {
            m_context.settings.weekOverviewRect = rect;
        }
    }
}

void WeekOverviewFlow::NoteChange() {
    if (!m_rules) {
        return;
    }
    // Today's log, or an earlier day's shown in the main window.
    const bool today = m_rules->OnDayLogChanged(Now());
    // With today in the main window the line above has already covered the shown day.
    const bool shown = !m_dayView.ShowsToday() && m_rules->OnDayLogChanged(m_dayView.ShownDate());
    if (today || shown) {
        Show();
    }
}

void WeekOverviewFlow::NoteTick() {
    if (!m_rules) {
        return;
    }
    const TimeValue minute = CutToMinute(Now());
    // Compared for inequality, not for later: a clock set back also starts a new minute.
    if (minute == m_summedMinute) {
        return;
    }
    m_summedMinute = minute;
    if (m_rules->OnMinute()) {
        Show();
    }
}

void WeekOverviewFlow::OnOptionsChanged() {
    // The sums do not depend on the target, so no day is read again.
    if (m_rules) {
        Show();
    }
}

// Needs `m_rules` and `m_window`: the callers test the first, and Open() creates it only when
// there is a window.
void WeekOverviewFlow::Show() {
    // The options may have been changed since (also from a reminder's box).
    m_rules->SetTargetHours(m_context.settings.weekTargetHours);
    const WeekSummary& week = m_rules->Summary();
    WeekOverviewContent content;
    content.caption = m_rules->Caption();
    content.heading = m_rules->Heading();
    content.table = m_rules->Table();
    content.dayKinds = week.dayKinds;
    content.weekWork = week.weekKinds.work;
    // Hours become seconds, 40 giving 144000; without a shown target the window gets 0.
    content.target =
        m_rules->Target().shown ? static_cast<Duration>(m_context.settings.weekTargetHours) * 3600 : 0;
    content.targetLine = m_rules->TargetLine();
    content.monday = m_rules->Monday();
    content.canShowNext = m_rules->CanShowNextWeek();
    m_window->ShowWeekOverview(content);
}
