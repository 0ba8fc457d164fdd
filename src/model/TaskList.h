#pragma once
// Lists of tasks (the catalogue, a day log, a dialog's working copy): lookups
// by title, edits by index, the predefined catalogue, user title rules and the
// item texts of the task drop-down and list boxes.

#include "model/Task.h"

#include <string>
#include <vector>

using TaskList = std::vector<Task>;

// First entry with exactly this title, or nullptr.
const Task* FindTaskByTitle(const TaskList& list, const std::string& title);
Task* FindTaskByTitle(TaskList& list, const std::string& title);
// Index of the first entry titled like `task`; -1 when none or when no task is given.
int FindTaskIndex(const TaskList& list, const Task* task);
const Task* GetTaskAt(const TaskList& list, int index);
Task* GetTaskAt(TaskList& list, int index);
// Assigns (start cut to whole minutes); false when the index is outside the list.
bool SetTaskAt(TaskList& list, int index, const Task& task);
// Inserts a copy after entry `index`; false when the index is outside the list.
bool InsertTaskAfter(TaskList& list, int index, const Task& task);
// Removes entry `index`; then moves `index` to count - 1 when it fell off the end.
bool RemoveTaskAt(TaskList& list, int& index);

// Drops leading and trailing spaces and joins runs of spaces (U+0020 only).
std::string NormalizeSpaces(const std::string& text);

// The six predefined tasks in the active language, started now.
TaskList GetPredefinedTasks();
// Predefined tasks followed by the user's tasks, as they come (no title checks).
TaskList BuildCatalogue(const TaskList& userTasks);

// Outcome of the user title rules: messageId 0 when the title may be used.
struct TitleCheck {
    std::string title; // the normalised title
    int messageId = 0; // kMsgTitleEmpty, kMsgTitleStar, kMsgTitleReserved or kMsgTitleExists
    std::string message;
    bool IsValid() const { return messageId == 0; }
};
TitleCheck CheckUserTaskTitle(const std::string& typedTitle, const TaskList& catalogue);
// Appends a new user task (type work or out of workplace) when the title passes.
TitleCheck AddUserTask(TaskList& catalogue, const std::string& typedTitle, bool outOfWorkplace);
// Renames the task titled `oldTitle` in place when the new title passes.
TitleCheck RenameUserTask(TaskList& catalogue, const std::string& oldTitle, const std::string& typedTitle,
                          bool outOfWorkplace);

// What a task drop-down or list box shows; `selected` is also the fill's result.
struct TaskListItems {
    std::vector<std::string> texts;
    int selected = -1;
};
// Items of a task drop-down list; with withStart the current task shows its start.
TaskListItems GetTaskComboItems(const TaskList* list, const Task* current, bool withStart);
// Items of the task list editor's list box.
TaskListItems GetTaskListBoxItems(const TaskList* list, const Task* current);
