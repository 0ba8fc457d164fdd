#include "presenter/DayView.h"

#include "model/MessageIds.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"

namespace {

constexpr Duration kDay = 86400;

} // namespace

bool DayView::ShowsToday() const {
    return m_dayIndex == kDayToday || (m_dayIndex == kDayOther && IsSameDay(m_shownDate, Now()));
}

WorkLog& DayView::Viewed() {
    return ShowsToday() ? m_context.run.todayLog : m_viewedLog;
}

const WorkLog& DayView::ViewedLog() const {
    return ShowsToday() ? m_context.run.todayLog : m_viewedLog;
}

void DayView::ShowTodayAtStart() {
    m_dayIndex = kDayToday;
    m_context.display.SetPickerDate(Now());
    LoadShownDay(kDayToday);
}

void DayView::FillDaySelector() {
    const TimeValue now = Now();
    const std::string kPair = "%s, %s";
    std::array<std::string, 4> texts;
    texts[0] =
        FormatText(kPair.c_str(), LoadMessage(kMsgToday).c_str(), GetDateWeekdayText(now, true).c_str());
    texts[1] = FormatText(kPair.c_str(), LoadMessage(kMsgYesterday).c_str(),
                          GetDateWeekdayText(now - kDay, true).c_str());
    texts[2] = FormatText(kPair.c_str(), LoadMessage(kMsgDayBeforeYesterday).c_str(),
                          GetDateWeekdayText(now - 2 * kDay, true).c_str());
    texts[3] = FormatText("%s (%s)", LoadMessage(kMsgOtherDay).c_str(),
                          GetWeekdayDateText(m_context.display.PickerDate(), true).c_str());
    m_context.display.ShowDaySelector(texts, m_dayIndex);
    FillTaskCombo();
    UpdateTray();
}

void DayView::FillTaskCombo() {
    m_context.display.ShowTaskCombo(
        GetTaskComboItems(&m_context.run.catalogue, m_context.CurrentTask(), true));
}

void DayView::FillWorkList() {
    const WorkLog& log = ViewedLog();
    m_context.display.ShowWorkList(GetWorkLogRows(log, ShowsToday()));
    // The totals always belong to the list shown: after a return to today
    // they must not wait for the next minute's refresh.
    ShowTotalsOf(log);
}

void DayView::ShowTotalsOf(const WorkLog& log) {
    m_totalsText = GetDayTotalsText(log);
    m_context.display.ShowTotals(m_totalsText);
    // An entry of today edited, split or removed.
    m_context.NoteStatusChange();
}

void DayView::UpdateTray() {
    const TaskList& catalogue = m_context.run.catalogue;
    const Task* current = m_context.CurrentTask();
    std::vector<std::string> titles;
    titles.reserve(catalogue.size());
    // Every task titled exactly like the current one is checked: a user task
    // may share its title with a predefined one.
    std::set<int> checked;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        titles.push_back(catalogue[i].GetDisplayTitle());
        if (current != nullptr && catalogue[i].m_title == current->m_title) {
            checked.insert(static_cast<int>(i));
        }
    }
    m_context.tray.UpdateTray(titles, checked);
    m_context.NoteStatusChange();
}

void DayView::UpdateButtons() {
    const bool today = ShowsToday();
    const std::vector<int> selected = m_context.display.SelectedRows();
    const int rows = m_context.display.RowCount();
    const WorkLog& log = ViewedLog();

    ControlStates states;
    states.taskCombo = today;
    states.select = today;
    states.edit = selected.size() == 1;
    const bool lastRowIsEndOfWork = !selected.empty() && selected.back() == rows - 1 && !log.empty() &&
                                    rows == static_cast<int>(log.size()) && log.back().IsEndOfWork();
    states.remove =
        !selected.empty() && rows > 0 && (today || m_context.settings.allowEditAnyDay) && !lastRowIsEndOfWork;
    states.picker = m_dayIndex == kDayOther;
    m_context.display.EnableControls(states);
}

// Today's log as stored, closed again like every read of today. While saves
// fail, or the store cannot be read, the log in memory is the only true one.
void DayView::ReloadToday(TimeValue now) {
    if (!m_context.notices.SavesFailing() && !CheckStoreAccess()) {
        WorkLog stored;
        LoadDayLog(now, stored);
        // A read that ran into damage gives a day cut short.
        if (!StoreDamageFound()) {
            RememberReadTodayLog(m_context.saved, stored);
            m_context.run.todayLog = std::move(stored);
        }
    }
    EnsureEndOfWork(m_context.run.todayLog);
}

void DayView::LoadShownDay(int index) {
    const TimeValue now = Now();
    m_shownDate = now - index * kDay;
    if (index == kDayToday) {
        ReloadToday(now);
    } else {
        LoadDayLog(now - index * kDay, m_viewedLog);
    }
    FillWorkList();
}

void DayView::LoadShownDayByDate(TimeValue date) {
    m_shownDate = date;
    if (IsSameDay(date, Now())) {
        ReloadToday(date);
    } else {
        LoadDayLog(date, m_viewedLog);
    }
    FillWorkList();
}

void DayView::SaveShownLog(bool refreshToday) {
    if (ShowsToday()) {
        StoreTransaction transaction;
        SaveTodayLog(m_context.run.todayLog, refreshToday, true, m_context.settings.flushEachWrite);
        RememberTodayLog(m_context.saved, m_context.run.todayLog, transaction.Commit());
    } else {
        SaveViewedDayLog(m_viewedLog, m_context.settings.flushEachWrite);
    }
    m_context.notices.NoteSaveResult();
}

void DayView::SetDayChoiceToToday() {
    if (!ShowsToday()) {
        // An edited earlier day is kept before the view leaves it.
        SaveViewedDayLog(m_viewedLog, m_context.settings.flushEachWrite);
    }
    m_dayIndex = kDayToday;
    m_shownDate = Now();
    m_context.display.SetDaySelectorChoice(kDayToday);
    UpdateButtons();
}

void DayView::OnDaySelected(int selection) {
    SaveShownLog(true);
    if (selection < 0) {
        m_dayIndex = kDayToday;
        LoadShownDay(kDayToday);
    } else if (selection >= kDayOther) {
        m_dayIndex = kDayOther;
        LoadShownDayByDate(m_context.display.PickerDate());
    } else {
        m_dayIndex = selection;
        LoadShownDay(selection);
    }
    RefreshTotals();
    UpdateButtons();
}

void DayView::OnPickerClosed() {
    const TimeValue picked = m_context.display.PickerDate();
    if (GetLocalMidnight(picked) <= Now()) {
        // What was changed in the day shown so far (a removal is not written
        // at once) is kept before the picked day is read.
        SaveShownLog(true);
        LoadShownDayByDate(picked);
    } else {
        m_context.Ask(LoadMessage(kMsgFutureDay), MessageButtons::Ok, MessageIcon::Exclamation);
        // Back to a day that can be shown: the one on screen while the picker
        // is in use (its list stays as it was), today otherwise.
        m_context.display.SetPickerDate(m_dayIndex == kDayOther ? m_shownDate : Now());
    }
    FillDaySelector();
    UpdateButtons();
    RefreshTotals();
}

void DayView::RefreshOnTick() {
    // The totals, the end-of-work row's time and the current entry's duration
    // all move with the minute; within one nothing on show changes.
    const TimeValue minute = CutToMinute(Now());
    if (minute == m_refreshedMinute && !(m_viewBehind && !m_context.hidden)) {
        return;
    }
    m_refreshedMinute = minute;
    if (m_context.hidden) {
        // Nothing is painted while the window is hidden: the log keeps its
        // end of work, the texts are made when the window is back.
        if (ShowsToday()) {
            RefreshEndOfWork(m_context.run.todayLog);
        }
        m_viewBehind = true;
        return;
    }
    RefreshTotals();
}

void DayView::CatchUp() {
    if (m_viewBehind) {
        RefreshTotals();
    }
}

void DayView::RefreshTotals() {
    m_viewBehind = false;
    m_refreshedMinute = CutToMinute(Now());
    const bool today = ShowsToday();
    if (today) {
        RefreshEndOfWork(m_context.run.todayLog);
    }
    const WorkLog& log = ViewedLog();
    const std::string text = GetDayTotalsText(log);
    if (text != m_totalsText && today && !log.empty() &&
        m_context.display.RowCount() == static_cast<int>(log.size())) {
        const int last = static_cast<int>(log.size()) - 1;
        m_context.display.SetWorkListCell(last, 2, log[last].GetTimeText(false));
        if (last > 0) {
            m_context.display.SetWorkListCell(last - 1, 3, log[last - 1].GetDurationText(&log[last]));
        }
    }
    ShowTotalsOf(log);
}
