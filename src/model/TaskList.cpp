/*
 * Works on plain vectors of tasks in which the title serves as the key: lookups, the marked item
 * of a drop-down and the rename all compare titles exactly, and the first match wins. Edits by
 * index refuse an index outside the list. The catalogue is built from the predefined tasks
 * followed by the user's. A typed title is normalised and put through the title rules before
 * adding or renaming touches the catalogue, so a refused title leaves it unchanged.
 */
#include "model/TaskList.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"
#include "model/TextCodec.h"

namespace {

// Refuses -1, which FindTaskIndex returns for "not found", and every index into an empty list.
bool IsValidIndex(const TaskList& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

struct PredefinedTask {
    int titleId;
    int type;
    int commentsId; // 0: no default comments
};

// The order here is the order in the catalogue. Titles and comments are held as message numbers,
// so GetPredefinedTasks looks them up in the language active at the time of the call.
const PredefinedTask kPredefinedTasks[] = {
    {kMsgOvertime, kTaskOverhead, kMsgOvertimeComments},
    {kMsgDinner, kTaskNonWork, 0},
    {kMsgFreeTime, kTaskNonWork, kMsgFreeTimeComments},
    {kMsgSelfEducation, kTaskWork, kMsgSelfEducationComments},
    {kMsgTechnicalSupport, kTaskWork, kMsgTechnicalSupportComments},
    {kMsgDiscussion, kTaskOutOfWorkplace, kMsgDiscussionComments},
};

// Marks at most one item, the first whose title equals current's. When there is none, selected
// stays -1 and no item carries the arrow; a null list gives no items at all.
TaskListItems GetItems(const TaskList* list, const Task* current, bool withStart) {
    TaskListItems items;
    if (list == nullptr) {
        return items;
    }
    const int currentIndex = FindTaskIndex(*list, current);
    for (size_t i = 0; i < list->size(); ++i) {
        const Task& task = (*list)[i];
        std::string text = task.GetDisplayTitle();
        if (static_cast<int>(i) == currentIndex) {
            if (withStart) {
                // The start shown belongs to the list's own entry; current supplies only the title
                // to look for.
                text =
                    "==> " + text + " (" + LoadMessage(kMsgBeginningShort) + " " + task.GetStartText() + ") ";
            } else {
                text = "==> " + text;
            }
        }
        items.texts.push_back(std::move(text));
    }
    items.selected = currentIndex;
    return items;
}

} // namespace

const Task* FindTaskByTitle(const TaskList& list, const std::string& title) {
    for (const Task& task : list) {
        if (task.m_title == title) {
            return &task;
        }
    }
    return nullptr;
}

Task* FindTaskByTitle(TaskList& list, const std::string& title) {
    // The const overload does the search. Casting const away is valid because the caller handed in
    // a modifiable list.
    return const_cast<Task*>(FindTaskByTitle(static_cast<const TaskList&>(list), title));
}

int FindTaskIndex(const TaskList& list, const Task* task) {
    if (task == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].m_title == task->m_title) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const Task* GetTaskAt(const TaskList& list, int index) {
    return IsValidIndex(list, index) ? &list[index] : nullptr;
}

Task* GetTaskAt(TaskList& list, int index) {
    return IsValidIndex(list, index) ? &list[index] : nullptr;
}

bool SetTaskAt(TaskList& list, int index, const Task& task) {
    if (!IsValidIndex(list, index)) {
        return false;
    }
    list[index] = task;
    return true;
}

bool InsertTaskAfter(TaskList& list, int index, const Task& task) {
    if (!IsValidIndex(list, index)) {
        return false;
    }
    // Inserting may reallocate the vector, so pointers obtained earlier from FindTaskByTitle or
    // GetTaskAt must not be used afterwards.
    list.insert(list.begin() + index + 1, task);
    return true;
}

// Removing the last of three entries moves index from 2 to 1, and removing the only entry leaves
// it at -1. Otherwise index keeps its value and now names the entry that followed the removed one.
bool RemoveTaskAt(TaskList& list, int& index) {
    if (!IsValidIndex(list, index)) {
        return false;
    }
    list.erase(list.begin() + index);
    if (static_cast<size_t>(index) >= list.size()) {
        index = static_cast<int>(list.size()) - 1;
    }
    return true;
}

// A space is only remembered, and written once another character follows, which drops a trailing
// run. The test for an empty out drops a leading one. Two spaces, a, three spaces, b and a space
// give "a b".
std::string NormalizeSpaces(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const char c : text) {
        if (c == ' ') {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out += c;
    }
    return out;
}

TaskList GetPredefinedTasks() {
    // Read once so that all the entries share the same start.
    const TimeValue now = Now();
    TaskList tasks;
    for (const PredefinedTask& task : kPredefinedTasks) {
        tasks.emplace_back(1, std::string(), LoadMessage(task.titleId),
                           task.commentsId != 0 ? LoadMessage(task.commentsId) : std::string(), task.type,
                           now);
    }
    return tasks;
}

TaskList BuildCatalogue(const TaskList& userTasks) {
    TaskList catalogue = GetPredefinedTasks();
    catalogue.insert(catalogue.end(), userTasks.begin(), userTasks.end());
    return catalogue;
}

// The rules are tried in order and the first one broken is reported. The test for an empty title
// must stay ahead of front(), which needs at least one character. The reserved title is compared
// without regard to case, an existing one exactly. The normalised title is returned even when it
// is refused.
TitleCheck CheckUserTaskTitle(const std::string& typedTitle, const TaskList& catalogue) {
    TitleCheck check;
    check.title = NormalizeSpaces(typedTitle);
    const std::string endOfWork = LoadMessage(kMsgEndOfWork);
    if (check.title.empty()) {
        check.messageId = kMsgTitleEmpty;
        check.message = LoadMessage(kMsgTitleEmpty);
    } else if (check.title.front() == '*') {
        check.messageId = kMsgTitleStar;
        check.message = LoadMessage(kMsgTitleStar);
    } else if (EqualsIgnoreCase(check.title, endOfWork)) {
        check.messageId = kMsgTitleReserved;
        check.message = FormatText(LoadMessage(kMsgTitleReserved).c_str(), endOfWork.c_str());
    } else if (FindTaskByTitle(catalogue, check.title) != nullptr) {
        check.messageId = kMsgTitleExists;
        check.message = LoadMessage(kMsgTitleExists);
    }
    return check;
}

TitleCheck AddUserTask(TaskList& catalogue, const std::string& typedTitle, bool outOfWorkplace) {
    TitleCheck check = CheckUserTaskTitle(typedTitle, catalogue);
    if (check.IsValid()) {
        // A fresh task brings an empty id, no comments and the current time as its start.
        Task task;
        task.m_title = check.title;
        task.SetOutOfWorkplace(outOfWorkplace);
        catalogue.push_back(task);
    }
    return check;
}

// The result speaks only for the new title: when no task is titled oldTitle, the catalogue stays
// as it is and the check is returned all the same.
TitleCheck RenameUserTask(TaskList& catalogue, const std::string& oldTitle, const std::string& typedTitle,
                          bool outOfWorkplace) {
    TitleCheck check = CheckUserTaskTitle(typedTitle, catalogue);
    if (check.IsValid()) {
        Task* task = FindTaskByTitle(catalogue, oldTitle);
        if (task != nullptr) {
            // Starting from a copy keeps the id, comments, start and predefined flag.
            Task renamed = *task;
            renamed.m_title = check.title;
            renamed.SetOutOfWorkplace(outOfWorkplace);
            // The pointer leads into this very vector, so its distance from data() is the index.
            SetTaskAt(catalogue, static_cast<int>(task - catalogue.data()), renamed);
        }
    }
    return check;
}

TaskListItems GetTaskComboItems(const TaskList* list, const Task* current, bool withStart) {
    return GetItems(list, current, withStart);
}

TaskListItems GetTaskListBoxItems(const TaskList* list, const Task* current) {
    return GetItems(list, current, false);
}
