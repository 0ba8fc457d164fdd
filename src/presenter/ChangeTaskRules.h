#pragma once
// The change current task dialog's rules: the notice at opening, the two
// times and tasks that share out a gap, the tests on OK and the two entries
// appended in place of the end-of-work entry. "Tasks..." edits the catalogue
// through the task list editor, which the caller runs.

#include "model/Model.h"
#include "model/StoredRect.h"
#include "model/TimeText.h"
#include "model/WorkLog.h"
#include "presenter/DialogFocus.h"
#include "presenter/MessageBoxes.h"
#include "presenter/TaskListRules.h"

#include <array>
#include <optional>
#include <string>

struct ChangeTaskRequest {
    static constexpr int kNoNotice = 0;
    static constexpr int kNoticeNotRunning = 1; // the program was not running
    static constexpr int kNoticeInactivity = 2; // nobody touched keyboard or mouse

    int noticeKind = kNoNotice;
    TimeValue gapStart = Now(); // proposed beginning of task 1
    // A time on the day the program runs for: after the inactivity notice a
    // new day ends the dialog, since the program restarts for it.
    TimeValue runDay = Now();
    TaskList catalogue;
    WorkLog log;         // today's
    int task1Index = -1; // catalogue positions of the tasks offered; -1 for none
    int task2Index = -1;
    StoredRect editorRect; // where the task list editor opens
};

struct ChangeTaskResult {
    bool accepted = false;
    // The catalogue and the log come back whatever the result: the end-of-work
    // entry moved at opening and an accepted "Tasks..." stay when cancelled.
    TaskList catalogue;
    bool catalogueChanged = false;
    WorkLog log;
    StoredRect editorRect; // the editor's last rectangle, kept only on OK
};

class ChangeTaskRules {
public:
    static constexpr int kTask1 = 0; // the gap, from picker 1 to picker 2
    static constexpr int kTask2 = 1; // from picker 2 on, the new current task

    ChangeTaskRules(const ChangeTaskRequest& request, IMessageBoxes& boxes, ITaskListEditor& editor);

    // Dialog initialisation: the notice, then the values. False when the day
    // changed behind the inactivity notice: the dialog ends at once, cancelled.
    bool Open();

    // The pickers: task `slot`'s start with its date, seconds as given.
    TimeValue Start(int slot) const { return m_tasks.at(slot).start; }
    void SetStart(int slot, TimeValue value) { m_tasks.at(slot).start = value; }
    // What the user changes in a picker: hour and minute, the date stays.
    void SetStartTime(int slot, int hour, int minute);
    // The read-only fields: start of the entry before the last one, and of the last one.
    const std::string& PrecedingStartText() const { return m_precedingStartText; }
    const std::string& EndOfWorkText() const { return m_endOfWorkText; }
    // A task list; `selected` is its selection.
    TaskListItems Items(int slot) const;
    const std::string& Comments(int slot) const { return m_tasks.at(slot).comments; }
    void SetComments(int slot, const std::string& comments) { m_tasks.at(slot).comments = comments; }

    void OnTaskSelected(int slot, int index);
    void OnTasks();
    // True when the dialog may close accepted; otherwise the picker to correct
    // has the focus and the message was shown.
    bool OnOk(const DialogFocus& focus);
    // Escape and the close box take it as it stands: not accepted.
    const ChangeTaskResult& Result() const { return m_result; }

private:
    struct TaskSlot {
        int preselection = -1;
        int selection = -1;
        TimeValue start = 0;
        std::string comments;
    };

    void FillLists();
    // A copy of the task chosen in list `slot`, started at `start`, with the typed comments.
    std::optional<Task> ChosenEntry(int slot, TimeValue start) const;
    bool Refuse(const DialogFocus& focus, int controlId, int messageId, TimeValue shown);

    IMessageBoxes& m_boxes;
    ITaskListEditor& m_editor;
    int m_noticeKind;
    TimeValue m_gapStart;
    TimeValue m_runDay;
    std::array<TaskSlot, 2> m_tasks;
    std::string m_precedingStartText;
    std::string m_endOfWorkText;
    ChangeTaskResult m_result;
};
