#pragma once
// What other programs of the user's session may ask of the running program:
// the status a panel shows, a switch of the current task (a desktop hotkey),
// the task list, the report dialog and the entries of a period. The session
// bus service only moves values between its messages and this class.

#include "model/Totals.h"
#include "presenter/StateContext.h"

#include <functional>
#include <string>
#include <vector>

class DayView;
class TaskSwitching;

// What a panel shows. The totals are today's entries before the current one,
// so they change when the log does, not while time passes.
struct ProgramStatus {
    std::string task; // the title of today's running entry; empty when none runs
    std::string kind; // "work", "non-work", "overhead"; empty when none
    TimeValue started = 0;
    bool away = false; // idle past the threshold, the absence not yet accounted for
    DayTotals today;

    bool operator==(const ProgramStatus& other) const {
        return task == other.task && kind == other.kind && started == other.started && away == other.away &&
               today.work == other.today.work && today.nonWork == other.today.nonWork &&
               today.overhead == other.today.overhead;
    }
};

// Why a request was refused; the text tells the user in the program's language.
enum class RemoteRefusal { None, UnknownTask, Busy, Declined, NotReady, InvalidArgument };

struct RemoteAnswer {
    RemoteRefusal refusal = RemoteRefusal::None;
    std::string text;

    bool Refused() const { return refusal != RemoteRefusal::None; }
};

struct RemoteTask {
    std::string title;
    std::string kind;
    bool predefined = false;
    bool current = false;
};

class RemoteControl {
public:
    using Listener = std::function<void(const ProgramStatus&)>;

    RemoteControl(StateContext& context, DayView& dayView, TaskSwitching& switching)
        : m_context(context), m_dayView(dayView), m_switching(switching) {}

    ProgramStatus Status() const;
    // `listener` hears each status that differs from the one it heard last.
    void SetListener(Listener listener);
    // Something that a status shows may have changed: the listener hears it if it did.
    void NoteChange();

    // Makes the catalogue task titled `title` current as the tray menu's item does.
    RemoteAnswer Switch(const std::string& title);
    std::vector<RemoteTask> Tasks() const;
    // Whether the report dialog may open now; the caller opens it once it has answered.
    RemoteAnswer CheckReport() const;
    // The entries of the days from `first` to `last` (YYYY-MM-DD) as JSON:
    // today as this run holds it, the other days as the store does.
    RemoteAnswer Entries(const std::string& first, const std::string& last, std::string& json) const;

private:
    RemoteAnswer CheckReady() const;

    StateContext& m_context;
    DayView& m_dayView;
    TaskSwitching& m_switching;
    Listener m_listener;
    ProgramStatus m_heard;
};
