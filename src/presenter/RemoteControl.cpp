#include "presenter/RemoteControl.h"

#include "model/MessageIds.h"
#include "model/TextCodec.h"
#include "presenter/DayView.h"
#include "presenter/TaskSwitching.h"
#include "report/PeriodExport.h"
#include "report/ReportText.h"

namespace {

// The catalogue task a caller means by `title`: the task of that exact title,
// else the first whose title differs only in letter case; -1 for none.
int FindTitled(const TaskList& catalogue, const std::string& title) {
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].m_title == title) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (EqualsIgnoreCase(catalogue[i].m_title, title)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

RemoteAnswer Refuse(RemoteRefusal refusal, std::string text) {
    return RemoteAnswer{refusal, std::move(text)};
}

std::string TitleMessage(int id, const std::string& title) {
    return FormatText(LoadMessage(id).c_str(), QuotedText(title, kQuotedTitleCharacters).c_str());
}

} // namespace

ProgramStatus RemoteControl::Status() const {
    ProgramStatus status;
    if (!m_context.loaded) {
        return status;
    }
    // The log's running entry is what the day counts (a task chosen again
    // while a switch is under way, or one since removed from the task list,
    // included); without one no task is chosen, as the reminder sees it too.
    const WorkLog& log = m_context.run.todayLog;
    const int entry = GetCurrentEntryIndex(log);
    if (entry >= 0) {
        const Task& running = log[static_cast<size_t>(entry)];
        status.task = running.m_title;
        status.kind = TaskKindWord(running.m_type);
        status.started = running.GetStart();
    }
    status.away = m_context.monitors.IdleFlag();
    // The running entry ends the list, so it adds nothing: the figures hold
    // still while time passes.
    const size_t counted = entry >= 0 ? static_cast<size_t>(entry) + 1 : log.size();
    status.today = GetDayTotals(WorkLog(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(counted)));
    return status;
}

void RemoteControl::SetListener(Listener listener) {
    m_listener = std::move(listener);
    m_heard = Status();
}

void RemoteControl::NoteChange() {
    if (!m_listener) {
        return;
    }
    ProgramStatus status = Status();
    if (status == m_heard) {
        return;
    }
    m_heard = std::move(status);
    m_listener(m_heard);
}

RemoteAnswer RemoteControl::CheckReady() const {
    if (m_context.ended || !m_context.loaded) {
        return Refuse(RemoteRefusal::NotReady, LoadMessage(kMsgRemoteNotReady));
    }
    if (m_context.IsBusy()) {
        return Refuse(RemoteRefusal::Busy, LoadMessage(kMsgRemoteBusy));
    }
    return {};
}

RemoteAnswer RemoteControl::Switch(const std::string& title) {
    if (title.empty()) {
        return Refuse(RemoteRefusal::InvalidArgument, LoadMessage(kMsgTitleEmpty));
    }
    if (RemoteAnswer ready = CheckReady(); ready.Refused()) {
        return ready;
    }
    const int index = FindTitled(m_context.run.catalogue, title);
    if (index < 0) {
        return Refuse(RemoteRefusal::UnknownTask, TitleMessage(kMsgRemoteUnknownTask, title));
    }
    // Held keys belong to whatever sent the request (a hotkey), not to a choice in our menu.
    if (m_switching.OnTrayTask(index, false) == SwitchOutcome::Declined) {
        return Refuse(RemoteRefusal::Declined, TitleMessage(kMsgRemoteDeclined, title));
    }
    return {};
}

std::vector<RemoteTask> RemoteControl::Tasks() const {
    std::vector<RemoteTask> tasks;
    const Task* current = m_context.CurrentTask();
    tasks.reserve(m_context.run.catalogue.size());
    for (const Task& task : m_context.run.catalogue) {
        // Checked as in the tray menu: every task of the current one's title.
        tasks.push_back(RemoteTask{task.m_title, TaskKindWord(task.m_type), task.m_predefined != 0,
                                   current != nullptr && task.m_title == current->m_title});
    }
    return tasks;
}

RemoteAnswer RemoteControl::CheckReport() const {
    return CheckReady();
}

RemoteAnswer RemoteControl::Entries(const std::string& first, const std::string& last,
                                    std::string& json) const {
    if (m_context.ended || !m_context.loaded) {
        return Refuse(RemoteRefusal::NotReady, LoadMessage(kMsgRemoteNotReady));
    }
    const std::optional<TimeValue> from = ParseDateArgument(first);
    const std::optional<TimeValue> to = ParseDateArgument(last);
    if (!from || !to) {
        return Refuse(RemoteRefusal::InvalidArgument, TitleMessage(kMsgBadDate, from ? last : first));
    }
    switch (CheckPeriod(*from, *to)) {
    case PeriodCheck::Ok:
        break;
    case PeriodCheck::Reversed:
        return Refuse(RemoteRefusal::InvalidArgument,
                      FormatText(LoadMessage(kMsgPeriodReversed).c_str(), GetIsoDateText(*from).c_str(),
                                 GetIsoDateText(*to).c_str()));
    case PeriodCheck::TooLong:
        return Refuse(RemoteRefusal::InvalidArgument, FormatText(LoadMessage(kMsgPeriodTooLong).c_str(),
                                                                 std::to_string(kMaxPeriodDays).c_str()));
    }
    // Today as this run holds it, up to the present minute (a copy: the
    // request moves nothing of the run); the other days as the store holds them.
    WorkLog today = m_context.run.todayLog;
    json = GetPeriodJson(*from, *to, ReportDayLogSource(today, true));
    return {};
}
