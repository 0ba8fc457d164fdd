/*
 * Drives the main window: it takes ticks and user commands, changes the logs and the current task,
 * saves them and pushes fresh rows, totals and tray titles to the view. Initialise comes first and
 * sets m_loaded once the store has been read; m_ended marks a run that is closing, and the timer
 * and window handlers test these marks before acting. The day on view decides which log is shown
 * and edited, today's in m_state or m_viewedLog. Boxes go through Ask, which holds the modal flag
 * while they are open. A failed periodic save is first noted and then told through a queued call.
 */
#include "DayledgerState.h"

#include "Records.h"

namespace {

constexpr int kMsgFutureDay = 2002;
constexpr int kMsgIdleOutOfWorkplace = 2003;
constexpr int kMsgIdleNonWork = 2004;
constexpr int kMsgFirstLaunch = 2005;
constexpr int kMsgEndOfWork = 2009;
constexpr int kMsgOvertime = 2010;
constexpr int kMsgSelfEducation = 2015;
constexpr int kMsgCopied = 2035;
constexpr int kMsgToday = 2111;
constexpr int kMsgYesterday = 2112;
constexpr int kMsgDayBeforeYesterday = 2113;
constexpr int kMsgOtherDay = 2114;
constexpr int kMsgReportReminder = 2125;
constexpr int kMsgDayChanged = 2133;
constexpr int kMsgLongTask = 2134;
constexpr int kMsgNoTask = 2135;
constexpr int kMsgStoreUnreadable = 2136;
constexpr int kMsgStoreWriteFailed = 2137;
constexpr int kMsgStoreExitUnsaved = 2138;
constexpr int kMsgStoreDiskFull = 2139;
constexpr int kMsgStoreInputOutput = 2140;
constexpr int kMsgStorePermission = 2141;
constexpr int kMsgStoreBusy = 2142;
constexpr int kMsgStoreNotAFile = 2143;
constexpr int kMsgStoreDamaged = 2144;
constexpr int kMsgStoreOtherError = 2145;

constexpr Duration kDay = 86400;

bool HasPositiveSize(const StoredRect& rect) {
    return rect.right > rect.left && rect.bottom > rect.top;
}

} // namespace

// Sets the modal flag for the lifetime of the scope; nesting keeps it set.
class CDayledgerState::ModalScope {
public:
    explicit ModalScope(CDayledgerState& state) : m_state(state), m_previous(state.m_modal) {
        state.m_modal = true;
    }
    // Puts back the value found at the start, not false: when Ask closes its box inside
    // OnReportReminder's own scope, the flag stays true until that outer scope ends as well.
    ~ModalScope() { m_state.m_modal = m_previous; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    CDayledgerState& m_state;
    bool m_previous;
};

// The model's yes/no questions, asked in message boxes under the modal flag.
class CDayledgerState::Confirm : public IConfirm {
public:
    explicit Confirm(CDayledgerState& state) : m_state(state) {}
    bool AskYesNo(int /*messageId*/, const std::string& text) override {
        return m_state.Ask(text, MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes;
    }

private:
    CDayledgerState& m_state;
};

CDayledgerState::CDayledgerState(IMainView& view, IMessageBoxes& boxes)
    : m_view(view), m_boxes(boxes), m_monitors(Now()) {
    // A default for the case that LoadSettings leaves the field alone: IsStartGap then compares
    // two equal times.
    m_state.lastRunTime = m_monitors.StartTime();
}

// ---------------------------------------------------------------------------
// Start

void CDayledgerState::Initialise(const StartOptions& options) {
    m_russian = options.russian;
    m_englishModule = options.englishModule;
    m_state.restarting = false;
    m_selfEducationTitle = LoadMessage(kMsgSelfEducation);
    m_endOfWorkTitle = LoadMessage(kMsgEndOfWork);
    // Comes before anything is loaded. When it stops the run, m_loaded stays false, and OnTick,
    // OnExit, OnEndSession and OnDestroy then return without writing to the store.
    if (StopOnUnusableStore()) {
        return;
    }

    // The window's present placement is the default of the stored one.
    m_view.GetPlacement(m_settings.windowRect, m_settings.showCmd);
    LoadSettings(m_settings, m_state);
    m_loaded = true;
    // The monitors were built in the constructor, before the store was read, so the loaded choices
    // are handed to them here, ahead of the first tick.
    m_monitors.SetReportArmed(m_state.reportReminderArmed);
    m_monitors.ApplySaveTimeType(m_settings.saveTimeType);
    m_monitors.ApplyReportRemindType(m_settings.reportRemindType);
    m_hidden = m_settings.minimize;
    m_maximised = m_settings.maximize;

    m_view.SetColumnWidths(m_settings.columnWidths);
    m_dayIndex = kDayToday;
    m_view.SetPickerDate(Now());
    LoadShownDay(kDayToday);
    UpdateButtons();
    UpdateTray();

    const bool gap = IsStartGap(m_monitors.StartTime(), m_state.lastRunTime);

    // A rectangle without width or height, such as one of four zeros, is not applied; the window
    // then keeps the placement it has.
    if (HasPositiveSize(m_settings.windowRect)) {
        m_view.ApplyPlacement(m_settings.windowRect, m_settings.showCmd);
    }
    if (m_maximised) {
        m_view.ShowMaximized();
    }

    // The popup option wins over a stored minimised state: BringToFront clears m_hidden, and the
    // branch for a hidden start is not reached.
    if (options.popup) {
        BringToFront();
    } else if (m_hidden) {
        // The first launch of the day and a gap ask something at once, so the
        // window stays up for them; otherwise it goes straight to the tray.
        if (m_state.firstLaunchToday || gap) {
            m_hidden = false;
        }
        m_view.SetWindowVisible(!m_hidden);
    } else {
        m_view.SetWindowVisible(true);
    }

    FillDaySelector();

    if (m_state.firstLaunchToday) {
        RunFirstLaunchFlow();
    } else {
        // A gap is shared out in the change-current-task dialog, which this
        // version does not have yet; the start time is still aligned.
        AlignCurrentTask();
    }
    if (m_monitors.IsReportArmed() && m_settings.remindOnLaunch) {
        OnReportReminder();
    }
    // A box opened above may still be up when OnExit ends the run; the timer must not start on a
    // window that is closing.
    if (!m_ended) {
        m_view.StartTimer();
        RefreshTotals();
    }
}

// A store that is there but cannot be read would otherwise pass for an empty
// one, and the first save would replace the user's records with defaults.
bool CDayledgerState::StopOnUnusableStore() {
    const std::optional<StoreFailure> failure = CheckStoreAccess();
    if (!failure) {
        return false;
    }
    m_storeUnusable = true;
    Ask(StoreFailureText(kMsgStoreUnreadable, *failure), MessageButtons::Ok, MessageIcon::Exclamation);
    m_ended = true;
    m_view.EndMainWindow();
    return true;
}

// The reason is built first and then set into the text chosen by messageId, which takes the path
// before the reason. The Other kind alone adds the failure's own detail. A kind without a case
// here would leave the reason empty.
std::string CDayledgerState::StoreFailureText(int messageId, const StoreFailure& failure) const {
    std::string reason;
    switch (failure.kind) {
    case StoreFailureKind::DiskFull:
        reason = LoadMessage(kMsgStoreDiskFull);
        break;
    case StoreFailureKind::InputOutput:
        reason = LoadMessage(kMsgStoreInputOutput);
        break;
    case StoreFailureKind::Permission:
        reason = LoadMessage(kMsgStorePermission);
        break;
    case StoreFailureKind::Busy:
        reason = LoadMessage(kMsgStoreBusy);
        break;
    case StoreFailureKind::NotAFile:
        reason = LoadMessage(kMsgStoreNotAFile);
        break;
    case StoreFailureKind::Damaged:
        reason = LoadMessage(kMsgStoreDamaged);
        break;
    case StoreFailureKind::Other:
        reason = FormatText(LoadMessage(kMsgStoreOtherError).c_str(), failure.detail.c_str());
        break;
    }
    return FormatText(LoadMessage(messageId).c_str(), failure.path.c_str(), reason.c_str());
}

// Called after a save. The first failure becomes pending; further ones are ignored while it is
// pending or once it has been told, so a store that fails at every tick brings up one box and not
// a row of them. A save that lands clears both marks, and the next failure is told again.
void CDayledgerState::NoteSaveResult() {
    if (const std::optional<StoreFailure> failure = TakeStoreWriteFailure()) {
        if (!m_writeFailureTold && !m_pendingWriteFailure) {
            m_pendingWriteFailure = failure;
        }
    } else {
        m_pendingWriteFailure.reset();
        m_writeFailureTold = false;
    }
}

void CDayledgerState::OnStoreWriteFailure() {
    // Cleared ahead of the early return: OnTick queues the notice again only while this is false,
    // so a notice that met an open box would otherwise be lost.
    m_writeFailureQueued = false;
    if (m_ended || !m_pendingWriteFailure || IsBusy()) {
        return; // another box is open: the next tick asks again
    }
    // Copied because the pending one is cleared next. Both marks change before the box opens, so a
    // save that fails while it is up does not make a second failure pending.
    const StoreFailure failure = *m_pendingWriteFailure;
    m_pendingWriteFailure.reset();
    m_writeFailureTold = true;
    Ask(StoreFailureText(kMsgStoreWriteFailed, failure), MessageButtons::Ok, MessageIcon::Exclamation);
}

// Yes switches to the overtime task, if the catalogue has it, and puts the window away. Any other
// answer closes today's log with its end-of-work entry and shows the window, so that the user can
// choose a task there.
void CDayledgerState::RunFirstLaunchFlow() {
    // Today's log is kept as read: entries stored for this date (a clock set
    // back a day, a copy that ended before it wrote the current time) are the
    // user's work, and the answer below appends to them like any switch.
    const MessageAnswer answer =
        Ask(LoadMessage(kMsgFirstLaunch), MessageButtons::YesNo, MessageIcon::Question);
    if (answer == MessageAnswer::Yes) {
        if (const CTask* overtime = FindTaskByTitle(m_state.catalogue, LoadMessage(kMsgOvertime))) {
            const CTask task = *overtime;
            SwitchCurrentTask(task);
        }
        if (!m_hidden) {
            m_view.QueueMinimize();
        }
    } else {
        EnsureEndOfWork(m_state.todayLog);
        FillWorkList();
        OnShowMainWindow();
    }
}

// Today's log ends with the end-of-work entry, so the running task is the one before it. With
// "Report 9:00" and "End 11:30" the size is 2 and index 0 is looked at; if the current task is
// also titled "Report", its start becomes 9:00. A shorter log or another title changes nothing.
void CDayledgerState::AlignCurrentTask() {
    CTask* current = m_state.currentTask >= 0 ? GetTaskAt(m_state.catalogue, m_state.currentTask) : nullptr;
    const WorkLog& log = m_state.todayLog;
    if (current != nullptr && log.size() >= 2 && log[log.size() - 2].m_title == current->m_title) {
        current->SetStart(log[log.size() - 2].GetStart());
        FillTaskCombo();
    }
}

// ---------------------------------------------------------------------------
// Timer

void CDayledgerState::OnTick(int32_t idleMs, bool trayRegistered) {
    if (m_ended || !m_loaded) {
        return;
    }
    // The monitors get a snapshot of what they need and answer with a TickResult; the decisions
    // are made there and carried out here. Without a current task the task fields keep their
    // defaults.
    MonitorView monitorView;
    monitorView.trayRegistered = trayRegistered;
    monitorView.modal = m_modal;
    monitorView.todayLogSize = static_cast<int>(m_state.todayLog.size());
    if (const CTask* current = CurrentTask()) {
        monitorView.hasCurrentTask = true;
        monitorView.currentPredefined = current->m_predefined != 0;
        monitorView.currentType = current->m_type;
        monitorView.currentTitle = current->m_title;
    }
    monitorView.selfEducationTitle = m_selfEducationTitle;

    const TickResult result = m_monitors.Tick(Now(), idleMs, monitorView);
    // A day change ends this copy, so whatever else the result asks for is dropped, the save
    // included.
    if (result.dayChanged) {
        RunDayChange();
        return;
    }
    // No ticks come while the inactivity waits for an answer; RunInactivityFlow starts the timer
    // again when the window is next shown.
    if (result.inactivityDetected) {
        m_view.StopTimer();
    }
    if (result.showMainWindow) {
        m_view.QueueShowMainWindow();
    }
    if (result.save) {
        m_state.showsToday = ShowsToday();
        SaveCurTime(m_state.restarting, m_settings.flushReg);
        SaveCurrentTask(CurrentTask(), m_settings.flushReg);
        SaveTodayLog(m_state.todayLog, true, m_state.showsToday, m_settings.flushReg);
        NoteSaveResult();
    }
    // Stands after the save, so a failure noted just now is queued in the same tick.
    // m_writeFailureQueued allows one waiting notice at a time; while a box is open nothing is
    // queued and a later tick tries again.
    if (m_pendingWriteFailure && !m_writeFailureQueued && !m_modal) {
        m_writeFailureQueued = true;
        m_view.QueueStoreWriteFailure();
    }
    // Below 0 there is nothing to remind of; 1 means no task is chosen, and 0 leads to the text
    // about a task running long.
    if (result.taskReminder >= 0) {
        m_view.QueueTaskReminder(result.taskReminder == 1);
    }
    if (result.reportReminder) {
        m_view.QueueReportReminder();
    }
    if (result.refreshTotals) {
        RefreshTotals();
    }
}

void CDayledgerState::RunDayChange() {
    m_view.StopTimer();
    // Set before the box opens: if the session ends while it is up, OnEndSession sees the flag and
    // skips the full save.
    m_state.restarting = true;
    BringToFront();
    // Also set before the box and not after it, because OnEndSession may clear it in the meantime
    // and its answer has to stand.
    m_restartRequested = true;
    Ask(LoadMessage(kMsgDayChanged), MessageButtons::Ok, MessageIcon::Information);
    m_ended = true;
    m_view.EndMainWindow();
}

void CDayledgerState::OnTaskReminder(bool noTask) {
    if (m_ended) {
        return;
    }
    BringToFront();
    std::string text;
    if (noTask) {
        text = FormatText(LoadMessage(kMsgNoTask).c_str(), CMonitors::kReminderMinutes);
    } else {
        // Looked up again rather than passed along, since the task may have changed after the
        // tick; without one the text gets an empty title.
        const CTask* current = CurrentTask();
        text = FormatText(LoadMessage(kMsgLongTask).c_str(),
                          current != nullptr ? current->m_title.c_str() : "", CMonitors::kReminderMinutes);
    }
    m_view.FocusTaskCombo();
    Ask(text, MessageButtons::Ok, MessageIcon::Information);
}

void CDayledgerState::OnReportReminder() {
    if (m_ended) {
        return;
    }
    // Covers the whole method and not just the box, so a tick that comes in while the window is
    // brought up already finds the flag set.
    ModalScope modal(*this);
    const std::string text =
        FormatText(LoadMessage(kMsgReportReminder).c_str(), GetDateText(m_state.lastReportDate).c_str());
    BringToFront();
    const MessageAnswer answer = Ask(text, MessageButtons::YesNoCancel, MessageIcon::Question);
    // "Yes" opens the report dialog and "No" the options dialog; neither
    // dialog exists in this version, so both leave the reminder as it is.
    if (answer == MessageAnswer::Cancel && m_monitors.ReportRemindType() < 2) {
        // With a remind type of 2 or more, Cancel leaves the reminder armed too.
        m_monitors.DisarmReport();
    }
    m_view.RestoreWindow();
}

// ---------------------------------------------------------------------------
// Day view

bool CDayledgerState::ShowsToday() const {
    // Today can also be on view through the "other day" choice, when the picker stands on the
    // present date. It then counts as today, so that edits go to the one log in m_state and not to
    // a second copy in m_viewedLog.
    return m_dayIndex == kDayToday || (m_dayIndex == kDayOther && IsSameDay(m_shownDate, Now()));
}

WorkLog& CDayledgerState::Viewed() {
    return ShowsToday() ? m_state.todayLog : m_viewedLog;
}

const WorkLog& CDayledgerState::ViewedLog() const {
    return ShowsToday() ? m_state.todayLog : m_viewedLog;
}

const CTask* CDayledgerState::CurrentTask() const {
    return GetTaskAt(m_state.catalogue, m_state.currentTask);
}

// The first three texts follow the clock and the fourth follows the picker, whichever day is
// chosen, so this is called again after the picker closes.
void CDayledgerState::FillDaySelector() {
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
                          GetWeekdayDateText(m_view.PickerDate(), true).c_str());
    m_view.ShowDaySelector(texts, m_dayIndex);
    FillTaskCombo();
    UpdateTray();
}

void CDayledgerState::FillTaskCombo() {
    m_view.ShowTaskCombo(GetTaskComboItems(&m_state.catalogue, CurrentTask(), true));
}

void CDayledgerState::FillWorkList() {
    m_view.ShowWorkList(GetWorkLogRows(ViewedLog(), ShowsToday()));
}

void CDayledgerState::UpdateTray() {
    std::vector<std::string> titles;
    titles.reserve(m_state.catalogue.size());
    for (const CTask& task : m_state.catalogue) {
        titles.push_back(task.GetDisplayTitle());
    }
    m_view.UpdateTray(titles, FindTaskIndex(m_state.catalogue, CurrentTask()));
}

void CDayledgerState::UpdateButtons() {
    const bool today = ShowsToday();
    const std::vector<int> selected = m_view.SelectedRows();
    const int rows = m_view.RowCount();
    const WorkLog& log = ViewedLog();

    ControlStates states;
    states.taskCombo = today;
    states.select = today;
    states.edit = selected.size() == 1;
    // The closing end-of-work row must not be removed. Only the last selected row is tested, which
    // counts on ascending order: with four rows and rows 1 and 3 selected, back() is 3 and removal
    // is off for both. The row count must match the log, otherwise the row and the last entry may
    // not belong together.
    const bool lastRowIsEndOfWork = !selected.empty() && selected.back() == rows - 1 && !log.empty() &&
                                    rows == static_cast<int>(log.size()) && log.back().IsEndOfWork();
    states.remove =
        !selected.empty() && rows > 0 && (today || m_settings.allowEditAnyDay) && !lastRowIsEndOfWork;
    states.picker = m_dayIndex == kDayOther;
    m_view.EnableControls(states);
}

// Today's log as stored, closed again like every read of today. While saves
// fail, or the store cannot be read, the log in memory is the only true one.
void CDayledgerState::ReloadToday(TimeValue now) {
    if (!m_pendingWriteFailure && !m_writeFailureTold && !CheckStoreAccess()) {
        LoadDayLog(now, m_state.todayLog);
    }
    EnsureEndOfWork(m_state.todayLog);
}

void CDayledgerState::LoadShownDay(int index) {
    const TimeValue now = Now();
    // The index is also the number of days to go back: 2 gives the present time less 172800
    // seconds, the day before yesterday.
    m_shownDate = now - index * kDay;
    if (index == kDayToday) {
        ReloadToday(now);
    } else {
        LoadDayLog(now - index * kDay, m_viewedLog);
    }
    FillWorkList();
}

void CDayledgerState::LoadShownDayByDate(TimeValue date) {
    // Set before FillWorkList, which picks its log through ShowsToday. For the same reason
    // OnDaySelected changes m_dayIndex before it calls this.
    m_shownDate = date;
    if (IsSameDay(date, Now())) {
        ReloadToday(date);
    } else {
        LoadDayLog(date, m_viewedLog);
    }
    FillWorkList();
}

// Writes the log that ShowsToday points to at this moment. It has to run before m_dayIndex or
// m_shownDate moves on, or the edits of the day being left stay unwritten.
void CDayledgerState::SaveShownLog(bool refreshToday) {
    if (ShowsToday()) {
        SaveTodayLog(m_state.todayLog, refreshToday, true, m_settings.flushReg);
    } else {
        SaveViewedDayLog(m_viewedLog, m_settings.flushReg);
    }
    NoteSaveResult();
}

// Changes the choice only: nothing is read from the store, since today's log is in memory, and the
// list is left as it was. Filling it is up to the caller, as RunInactivityFlow does right
// afterwards.
void CDayledgerState::SetDayChoiceToToday() {
    if (!ShowsToday()) {
        // An edited earlier day is kept before the view leaves it.
        SaveViewedDayLog(m_viewedLog, m_settings.flushReg);
    }
    m_dayIndex = kDayToday;
    m_shownDate = Now();
    m_view.SetDaySelectorChoice(kDayToday);
    UpdateButtons();
}

void CDayledgerState::OnDaySelected(int selection) {
    SaveShownLog(true);
    // No choice in the selector counts as today.
    if (selection < 0) {
        m_dayIndex = kDayToday;
        LoadShownDay(kDayToday);
    } else if (selection >= kDayOther) {
        m_dayIndex = kDayOther;
        LoadShownDayByDate(m_view.PickerDate());
    } else {
        m_dayIndex = selection;
        LoadShownDay(selection);
    }
    RefreshTotals();
    UpdateButtons();
}

void CDayledgerState::OnPickerClosed() {
    const TimeValue picked = m_view.PickerDate();
    // Compares the start of the picked day with the present, so today passes whatever time the
    // picker carries: 23:59 picked at 10:00 is accepted, while tomorrow's midnight still lies
    // ahead and is refused.
    if (GetLocalMidnight(picked) <= Now()) {
        // What was changed in the day shown so far (a removal is not written
        // at once) is kept before the picked day is read.
        SaveShownLog(true);
        LoadShownDayByDate(picked);
    } else {
        Ask(LoadMessage(kMsgFutureDay), MessageButtons::Ok, MessageIcon::Exclamation);
        // Back to a day that can be shown: the one on screen while the picker
        // is in use (its list stays as it was), today otherwise.
        m_view.SetPickerDate(m_dayIndex == kDayOther ? m_shownDate : Now());
    }
    FillDaySelector();
    UpdateButtons();
    RefreshTotals();
}

void CDayledgerState::OnWorkListClicked() {
    UpdateButtons();
}

void CDayledgerState::RefreshTotals() {
    const bool today = ShowsToday();
    if (today) {
        // Done before the totals text is built, as that text is computed from the same log.
        RefreshEndOfWork(m_state.todayLog);
    }
    const WorkLog& log = ViewedLog();
    const std::string text = GetDayTotalsText(log);
    // As time passes, two cells change: the time of the closing entry and the duration of the
    // entry before it. With five entries these are row 4, column 2, and row 3, column 3, and they
    // are rewritten without filling the whole list again. The row count must match the log, so
    // that the indexes mean the same entries.
    if (text != m_totalsText && today && !log.empty() && m_view.RowCount() == static_cast<int>(log.size())) {
        const int last = static_cast<int>(log.size()) - 1;
        m_view.SetWorkListCell(last, 2, log[last].GetTimeText(false));
        if (last > 0) {
            m_view.SetWorkListCell(last - 1, 3, log[last - 1].GetDurationText(&log[last]));
        }
    }
    m_totalsText = text;
    m_view.ShowTotals(text);
}

// ---------------------------------------------------------------------------
// Switching the current task

void CDayledgerState::SwitchCurrentTask(const CTask& task) {
    // The task passed in must not be a reference into today's log or the catalogue, as both may
    // change during the switch; the callers hand over copies.
    SwitchTo(m_state.todayLog, task);
    FillWorkList();
    // The index has to be settled before the save below, which writes whatever CurrentTask() finds
    // through it.
    m_state.currentTask = FindTaskIndex(m_state.catalogue, &task);
    FindCurrent();
    // The current task is written with the log, not left to the next periodic
    // save: a copy killed in between would restart on the task before.
    SaveSwitchRecords(m_state.todayLog, ShowsToday(), CurrentTask(), m_state.restarting, m_settings.flushReg);
    NoteSaveResult();
    UpdateTray();
    // The time until the next reminder counts from this switch, not from the start of the task
    // before.
    m_monitors.ResetReminderClock(Now());
}

void CDayledgerState::FindCurrent() {
    FindCurrentTask(m_state.todayLog, m_state.catalogue, m_state.currentTask);
    FillTaskCombo();
    UpdateTray();
}

void CDayledgerState::ChooseCatalogueTask(int index, bool ctrl) {
    const CTask* chosen = GetTaskAt(m_state.catalogue, index);
    if (chosen == nullptr) {
        return;
    }
    const CTask task = *chosen; // the catalogue may change under the switch
    // An empty log has no running entry to compare with, so the switch is made without a question.
    if (m_state.todayLog.empty()) {
        SwitchCurrentTask(task);
        return;
    }
    if (IsAlreadyCurrent(m_state.todayLog, task)) {
        Confirm confirm(*this);
        if (confirm.AskYesNo(2008, LoadMessage(2008))) {
            SwitchCurrentTask(task);
        }
    } else {
        SwitchCurrentTask(task);
    }
    // With Ctrl held the window comes up even when the question above was answered with no.
    if (ctrl) {
        OnShowMainWindow();
    }
}

void CDayledgerState::OnSelectButton(int comboIndex) {
    ChooseCatalogueTask(comboIndex, false);
}

void CDayledgerState::OnTrayTask(int catalogueIndex) {
    // The tray entry of the task already current does nothing, while the same choice made with the
    // select button goes on to ChooseCatalogueTask, which may ask about it.
    if (catalogueIndex == FindTaskIndex(m_state.catalogue, CurrentTask())) {
        return;
    }
    if (!ShowsToday()) {
        SetDayChoiceToToday();
    }
    ChooseCatalogueTask(catalogueIndex, m_view.IsCtrlHeld());
}

void CDayledgerState::OnSelectAsCurrent() {
    const std::vector<int> selected = m_view.SelectedRows();
    if (selected.empty()) {
        return;
    }
    // With several rows selected, the first one counts. An index outside the log gives null, and
    // the end-of-work entry is no task to switch to.
    const CTask* entry = GetTaskAt(ViewedLog(), selected.front());
    if (entry == nullptr || entry->IsEndOfWork()) {
        return;
    }
    // The entry may lie in today's log, which the switch changes; a pointer into it could then
    // refer to another entry or to none.
    const CTask copy = *entry;
    if (!ShowsToday()) {
        SetDayChoiceToToday();
    }
    SwitchCurrentTask(copy);
}

// ---------------------------------------------------------------------------
// Work list commands

ContextMenuItems CDayledgerState::OnContextMenu() {
    UpdateButtons();
    ContextMenuItems items;
    const std::vector<int> selected = m_view.SelectedRows();
    if (selected.empty()) {
        return items;
    }
    const CTask* entry = GetTaskAt(ViewedLog(), selected.front());
    if (entry == nullptr || entry->IsEndOfWork()) {
        return items;
    }
    items.show = true;
    // The same condition as in OnSplit, so the menu does not offer a split that the command would
    // turn down.
    items.split = ShowsToday() || m_settings.allowEditAnyDay;
    return items;
}

void CDayledgerState::OnSplit() {
    const std::vector<int> selected = m_view.SelectedRows();
    if (selected.empty()) {
        return;
    }
    const int k = selected.front();
    if (!ShowsToday() && !m_settings.allowEditAnyDay) {
        return;
    }
    Confirm confirm(*this);
    // The row number serves as the index into the log, which holds as long as the list was filled
    // from the same log. False covers a refused question too, and then nothing is redrawn or
    // saved.
    if (!SplitEntry(Viewed(), k, confirm)) {
        return;
    }
    FillWorkList();
    // The second half becomes the selected row: after a split of row 2, row 3 is selected.
    m_view.SelectRow(k + 1);
    SaveShownLog(false);
    UpdateButtons();
}

void CDayledgerState::OnRemove() {
    const std::vector<int> selected = m_view.SelectedRows();
    if (m_view.RowCount() == 0 || selected.empty()) {
        return;
    }
    Confirm confirm(*this);
    if (!RemoveEntries(Viewed(), selected, ShowsToday(), m_settings.allowEditAnyDay, confirm)) {
        return;
    }
    // Nothing is written here. A removal from another day reaches the store when that day is left,
    // one from today also with the next periodic save.
    FillWorkList();
    UpdateButtons();
    RefreshTotals();
}

void CDayledgerState::OnCopy() {
    const std::string text = GetWorkLogCsvText(m_settings.workerName, ViewedLog());
    // With no text the clipboard keeps what it holds, and no box reports a copy.
    if (text.empty()) {
        return;
    }
    m_view.SetClipboardText(text);
    Ask(LoadMessage(kMsgCopied), MessageButtons::Ok, MessageIcon::Information);
}

// ---------------------------------------------------------------------------
// Window commands

void CDayledgerState::BringToFront() {
    m_hidden = false;
    m_view.BringToFront();
}

void CDayledgerState::OnShowMainWindow() {
    if (m_ended || !m_loaded) {
        return;
    }
    m_hidden = false;
    m_view.SetWindowVisible(true);
    if (m_monitors.IdleFlag()) {
        // OnAbout may still be waiting inside RunAboutBox; its box is closed first, so that it
        // does not stay open beside the inactivity message.
        if (m_aboutOpen) {
            m_view.CloseAboutBox();
            m_aboutOpen = false;
        }
        BringToFront();
        {
            ModalScope modal(*this);
            RunInactivityFlow();
        }
        // Comes after the flow, which still reads the time of the last activity from the monitors.
        m_monitors.IdleHandled();
    } else {
        m_view.RestoreWindow();
    }
}

void CDayledgerState::RunInactivityFlow() {
    const TimeValue lastActivity = m_monitors.LastActivityTime();
    if (!ShowsToday()) {
        SetDayChoiceToToday();
        FillWorkList();
    }
    const CTask* current = CurrentTask();
    int message = 0;
    if (current != nullptr && current->m_type == kTaskOutOfWorkplace) {
        message = kMsgIdleOutOfWorkplace;
    } else if (current != nullptr && current->m_type == kTaskNonWork) {
        message = kMsgIdleNonWork;
    }
    // A nonzero message comes from one of the two branches that tested current, so current is not
    // null in here.
    if (message != 0) {
        const std::string text = FormatText(LoadMessage(message).c_str(), CMonitors::kIdleMinutes,
                                            GetStartText(lastActivity).c_str(), current->m_title.c_str());
        m_view.FocusTaskCombo();
        Ask(text, MessageButtons::Ok, MessageIcon::Information);
    }
    // Otherwise the idle time is shared out in the change-current-task
    // dialog, which this version does not have yet.
    if (m_monitors.DayChangedSince(Now())) {
        // The timer has stood still since the inactivity was noticed, so no tick could report a
        // midnight that passed in between; it is checked here instead. RunDayChange ends this
        // copy, hence the return before the timer would start again.
        RunDayChange();
        return;
    }
    m_view.RestoreWindow();
    m_view.StartTimer();
}

// What kept the save from landing, if anything.
std::optional<StoreFailure> CDayledgerState::FullSave() {
    // The placement and column widths are held by the view, and the hidden and maximised marks by
    // members; they are gathered into m_settings here because SaveSettings writes what that holds.
    m_state.showsToday = ShowsToday();
    m_view.GetPlacement(m_settings.windowRect, m_settings.showCmd);
    m_settings.columnWidths = m_view.ColumnWidths();
    m_settings.minimize = m_hidden;
    m_settings.maximize = m_maximised;
    TakeStoreWriteFailure(); // earlier failures are written again by this save
    SaveSettings(m_settings, m_state);
    std::optional<StoreFailure> failure = TakeStoreWriteFailure();
    if (!failure) {
        m_pendingWriteFailure.reset();
        m_writeFailureTold = false;
    }
    return failure;
}

void CDayledgerState::OnExit() {
    if (m_ended || !m_loaded) {
        return;
    }
    if (const std::optional<StoreFailure> failure = FullSave()) {
        // Ending now would lose what only the memory holds; the user decides.
        m_pendingWriteFailure.reset();
        m_writeFailureTold = true;
        const MessageAnswer answer = Ask(StoreFailureText(kMsgStoreExitUnsaved, *failure),
                                         MessageButtons::YesNo, MessageIcon::Exclamation);
        // Anything but Yes keeps the program running with m_ended still false, which
        // OnLanguageChosen reads as a refusal. As the failure is marked as told, the next failing
        // save brings up no further box.
        if (answer != MessageAnswer::Yes) {
            return;
        }
    }
    m_ended = true;
    m_view.EndMainWindow();
}

void CDayledgerState::OnEndSession() {
    // The session is going away: no fresh copy is started into it, not even
    // when a day change was about to restart the program.
    m_restartRequested = false;
    if (m_state.restarting || !m_loaded) {
        return; // a day change is ending this copy; the next one starts the new day
    }
    // Unlike OnExit this asks nothing: a failure is returned and dropped, and the session goes on
    // ending.
    FullSave();
}

void CDayledgerState::OnDestroy() {
    m_hidden = false;
    // False after StopOnUnusableStore, and a store that could not be read must not be written to
    // at the end either.
    if (!m_loaded) {
        return;
    }
    SaveCurTime(m_state.restarting, m_settings.flushReg);
}

void CDayledgerState::OnCloseRequested() {
    // Closing the window just puts it away, and the program runs on in the tray; with Ctrl held it
    // is asked to exit.
    if (m_view.IsCtrlHeld()) {
        m_view.QueueExit();
    } else {
        m_view.QueueMinimize();
    }
}

void CDayledgerState::OnMinimize() {
    // The former state is kept because the mark changes before the view is called; a window that
    // is already hidden is not hidden a second time.
    const bool wasHidden = m_hidden;
    m_hidden = true;
    if (!wasHidden) {
        m_view.SetWindowVisible(false);
    }
}

void CDayledgerState::OnMaximize() {
    m_maximised = true;
}

void CDayledgerState::OnRestore() {
    // Only a window that was hidden needs to be shown again; coming back from maximised just
    // clears the mark.
    const bool wasHidden = m_hidden;
    m_hidden = false;
    m_maximised = false;
    if (wasHidden) {
        m_view.SetWindowVisible(true);
    }
}

void CDayledgerState::OnAbout() {
    // A second request while the box is open returns at once, so there is one about box at a time.
    if (m_aboutOpen) {
        return;
    }
    m_aboutOpen = true;
    m_view.RunAboutBox();
    m_aboutOpen = false;
}

void CDayledgerState::OnLanguageChosen(bool english) {
    // The second test catches the language already in use: with m_russian true and english false
    // both sides are false, so they are equal and nothing happens.
    if (!m_englishModule || english == !m_russian) {
        return;
    }
    m_russian = !english;
    // Both members are set before OnExit, since that call already ends the window when the save
    // lands.
    m_restartRequested = true;
    OnExit();
    if (!m_ended) {
        // Staying on because the store could not be written: no switch either.
        m_russian = english;
        m_restartRequested = false;
    }
}

// The one way to a message box in this class: the flag set here reaches the monitors with each
// tick that comes while the box is open.
MessageAnswer CDayledgerState::Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    ModalScope modal(*this);
    return m_boxes.Ask(text, buttons, icon);
}
