#include "presenter/GapAccounting.h"

#include "model/MessageIds.h"
#include "store/Records.h"

namespace {

constexpr int kDinnerFirstHour = 12;
constexpr int kDinnerLastHour = 15;

} // namespace

int GapAccounting::GapTaskIndex(const TaskList& catalogue, TimeValue gapStart) {
    CalendarFields fields;
    GetLocalFields(gapStart, fields);
    const bool dinner = fields.hour >= kDinnerFirstHour && fields.hour <= kDinnerLastHour;
    const std::string title = LoadMessage(dinner ? kMsgDinner : kMsgFreeTime);
    return FindTaskIndex(catalogue, FindTaskByTitle(catalogue, title));
}

void GapAccounting::Run(int noticeKind, TimeValue gapStart) {
    RunState& run = m_context.run;
    ChangeTaskRequest request;
    request.noticeKind = noticeKind;
    request.gapStart = gapStart;
    request.runDay = m_context.monitors.StartTime();
    request.catalogue = run.catalogue;
    request.log = run.todayLog;
    request.task1Index = GapTaskIndex(run.catalogue, gapStart);
    request.task2Index = run.currentTask;
    request.editorRect = m_context.settings.taskListRect;
    const Task* current = m_context.CurrentTask();
    const std::string currentTitle = current != nullptr ? current->m_title : std::string();

    ChangeTaskResult result = m_context.dialogs.ChangeTask(request);

    // The end-of-work entry moved at opening and a catalogue edited through
    // "Tasks..." stay even when the dialog was cancelled.
    run.todayLog = std::move(result.log);
    const bool flush = m_context.settings.flushEachWrite;
    if (result.catalogueChanged) {
        run.catalogue = std::move(result.catalogue);
        // An edited catalogue is written at once, like the editor's own OK.
        SaveTaskList(run.catalogue, flush);
    }
    run.currentTask = FindTaskIndex(run.catalogue, FindTaskByTitle(run.catalogue, currentTitle));
    if (result.accepted) {
        const TimeValue runDay = m_context.monitors.StartTime();
        // OK after midnight: the answer belongs to the day the program ran on.
        // That day is closed and stored under its own date, and the current
        // time is left before midnight; the caller then runs the day change.
        const bool dayOver = m_context.monitors.DayChangedSince(Now());
        if (dayOver) {
            CloseDay(run.todayLog, runDay);
        } else {
            EnsureEndOfWork(run.todayLog);
        }
        FindCurrentTask(run.todayLog, run.catalogue, run.currentTask);
        m_context.settings.taskListRect = result.editorRect;
        // The two new entries are written at once, as every switch is.
        if (dayOver) {
            SaveEndedDayRecords(run.todayLog, runDay, m_context.CurrentTask(), flush, m_context.saved);
        } else {
            SaveRunningRecords(run.todayLog, m_dayView.ShowsToday(), m_context.CurrentTask(), run.restarting,
                               flush, m_context.saved);
        }
    }
    if (result.catalogueChanged || result.accepted) {
        m_context.notices.NoteSaveResult();
    }
    m_dayView.FillWorkList();
    m_dayView.FillTaskCombo();
    m_dayView.UpdateTray();
}
