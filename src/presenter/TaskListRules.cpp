/*
 * Edits a working copy of the task list, which leaves this class as a result only through OnOk.
 * Three positions run through the code: the list box's selection, the marked task, and the entry
 * whose comments are on show. The dialog sets the control values first, a handler then changes the
 * copy and these positions, and the dialog reads the values back. Typed comments live in
 * m_comments until a handler stores them, so the order of storing and loading matters.
 */
#include "presenter/TaskListRules.h"

#include "i18n/ControlIds.h"
#include "model/MessageIds.h"
#include "model/MessageSource.h"

namespace {

int IndexOfTitle(const TaskList& list, const std::string& title) {
    return FindTaskIndex(list, FindTaskByTitle(list, title));
}

} // namespace

TaskListRules::TaskListRules(const TaskListRequest& request, IMessageBoxes& boxes,
                             ITaskNameDialog& nameDialog)
    : m_boxes(boxes), m_nameDialog(nameDialog), m_working(request.catalogue), m_rect(request.rect),
      m_hideSelectAsCurrent(request.hideSelectAsCurrent) {
    const Task* current = GetTaskAt(m_working, request.currentIndex);
    m_hasCurrent = current != nullptr;
    if (current != nullptr) {
        m_performedTitle = current->m_title;
        m_selectedTitle = current->m_title;
        m_comments = current->m_comments;
        m_outOfWorkplace = current->IsOutOfWorkplace();
        m_marked = request.currentIndex;
        m_shown = request.currentIndex;
    }
    Refill();
}

std::optional<StoredRect> TaskListRules::InitialRect() const {
    // Both sides must be positive: left 100 and right 100 has no width, so the rectangle is not
    // used.
    if (m_rect.right > m_rect.left && m_rect.bottom > m_rect.top) {
        return m_rect;
    }
    return std::nullopt;
}

int TaskListRules::ListTooltipId() const {
    return m_hasCurrent ? kMsgTipTaskListCurrent : kMsgTipTaskList;
}

TaskListItems TaskListRules::ListItems() const {
    TaskListItems items = GetTaskListBoxItems(&m_working, MarkedTask());
    // The builder's own choice of row, which Refill relies on, gives way to the user's selection,
    // which may be on another task.
    items.selected = m_selection;
    return items;
}

const Task* TaskListRules::MarkedTask() const {
    return GetTaskAt(m_working, m_marked);
}

bool TaskListRules::IsEnabled(int controlId) const {
    if (controlId == kIdcListRename || controlId == kIdcListOutOfWorkplace) {
        // Predefined tasks keep their title and type; their comments may change.
        const Task* entry = GetTaskAt(m_working, m_selection);
        return entry != nullptr && entry->m_predefined == 0;
    }
    return true;
}

bool TaskListRules::IsVisible(int controlId) const {
    return controlId != kIdcListSelectCurrent || !m_hideSelectAsCurrent;
}

Task* TaskListRules::SelectedEntry() {
    return GetTaskAt(m_working, m_selection);
}

// The lower controls now belong to entry `index`.
void TaskListRules::Show(int index) {
    m_shown = index;
    if (const Task* entry = GetTaskAt(m_working, index)) {
        m_selectedTitle = entry->m_title;
    }
}

// Moves typed comments into the selected entry and makes it the one shown. It has to run before
// anything replaces m_comments or copies the list; with no selection it does nothing.
void TaskListRules::StoreComments() {
    if (Task* entry = SelectedEntry()) {
        Show(m_selection);
        entry->m_comments = m_comments;
    }
}

void TaskListRules::LoadMarked() {
    if (const Task* marked = MarkedTask()) {
        m_comments = marked->m_comments;
        m_outOfWorkplace = marked->IsOutOfWorkplace();
    }
}

void TaskListRules::Refill() {
    // This drops the user's selection for the row the builder picks, so a caller that wants
    // another row sets it afterwards.
    m_selection = GetTaskListBoxItems(&m_working, MarkedTask()).selected;
}

void TaskListRules::OnSelectionChanged(int index) {
    // The typed text belongs to the entry shown until now, not to the new one. Going from entry 1
    // to 3, it is stored in 1 before the comments of 3 are loaded.
    if (Task* previous = GetTaskAt(m_working, m_shown)) {
        previous->m_comments = m_comments;
    }
    const Task* entry = GetTaskAt(m_working, index);
    m_selection = entry != nullptr ? index : -1;
    if (entry != nullptr) {
        Show(index);
        m_comments = entry->m_comments;
        m_outOfWorkplace = entry->IsOutOfWorkplace();
    }
}

void TaskListRules::OnOutOfWorkplaceClicked(bool on) {
    m_outOfWorkplace = on;
    Task* entry = SelectedEntry();
    if (entry != nullptr && entry->m_predefined == 0) {
        entry->SetOutOfWorkplace(on);
    }
}

void TaskListRules::TakeNameDialogChoice(const TaskNameResult& result) {
    if (!result.selectAsCurrent) {
        return;
    }
    // The name dialog reports a title, not a position, so the task is looked up in the list as it
    // now stands.
    m_marked = IndexOfTitle(m_working, result.title);
    m_selectAsCurrent = true;
    LoadMarked();
}

void TaskListRules::OnAdd() {
    StoreComments();
    TaskNameRequest request;
    request.hideSelectAsCurrent = m_hideSelectAsCurrent;
    // The dialog works on m_working itself, so after it returns a result the list is used as
    // already changed.
    const std::optional<TaskNameResult> result = m_nameDialog.Run(m_working, request);
    if (!result) {
        return;
    }
    TakeNameDialogChoice(*result);
    Refill();
    if (result->selectAsCurrent) {
        // LoadMarked has already put the marked task's comments into m_comments. Going through
        // OnSelectionChanged here would write them into the entry shown before.
        Show(m_marked);
    } else {
        // The new task is taken to be the last: in a list now holding 5 tasks, it is entry 4.
        OnSelectionChanged(static_cast<int>(m_working.size()) - 1);
    }
}

void TaskListRules::OnRename() {
    StoreComments();
    const Task* entry = SelectedEntry();
    if (entry == nullptr || entry->m_predefined != 0) {
        return;
    }
    const int position = m_selection;
    TaskNameRequest request;
    request.rename = true;
    request.hideSelectAsCurrent = m_hideSelectAsCurrent;
    request.title = entry->m_title;
    request.outOfWorkplace = entry->IsOutOfWorkplace();
    request.index = position;
    const std::optional<TaskNameResult> result = m_nameDialog.Run(m_working, request);
    if (!result) {
        return;
    }
    TakeNameDialogChoice(*result);
    Refill();
    // Refill has just moved the selection, so the renamed row is selected again.
    m_selection = position;
    Show(position);
    // The check box shows the type the name dialog may just have changed.
    m_outOfWorkplace = m_working[position].IsOutOfWorkplace();
}

void TaskListRules::OnRemove() {
    // Typed comments are not stored first: they leave with the removed task.
    if (m_selectedTitle == m_performedTitle) {
        m_boxes.Show(LoadMessage(kMsgRemoveCurrentTask), MessageIcon::Exclamation);
        return;
    }
    const Task* entry = GetTaskAt(m_working, m_shown);
    if (entry == nullptr) {
        return;
    }
    if (entry->m_predefined != 0) {
        m_boxes.Show(LoadMessage(kMsgRemovePredefinedTask), MessageIcon::Exclamation);
        return;
    }
    if (m_boxes.Ask(LoadMessage(kMsgRemoveTask), MessageButtons::YesNo, MessageIcon::Question) !=
        MessageAnswer::Yes) {
        return;
    }
    const Task* marked = MarkedTask();
    // Kept as text because the erase below invalidates the pointer and may shift the position:
    // with the mark at 4, removing entry 2 leaves it at 3.
    const std::string markedTitle = marked != nullptr ? marked->m_title : std::string();
    const bool hadMark = marked != nullptr;
    m_working.erase(m_working.begin() + m_shown);
    // Otherwise the next selection change would store comments into whichever task slid into the
    // removed one's place.
    m_shown = -1;
    m_marked = hadMark ? IndexOfTitle(m_working, markedTitle) : -1;
    // The mark may have been moved to the task just removed; it then falls back to the task being
    // performed.
    if (m_marked < 0 && m_hasCurrent) {
        m_marked = IndexOfTitle(m_working, m_performedTitle);
    }
    m_selectAsCurrent = false;
    LoadMarked();
    Refill();
    if (m_marked >= 0) {
        Show(m_marked);
    }
}

TaskListResult TaskListRules::OnOk(const StoredRect& windowRect) {
    m_rect = windowRect;
    // Must come before the list is copied into the result, or the last typed comments would be
    // missing from it.
    StoreComments();
    TaskListResult result;
    result.catalogue = m_working;
    if (const Task* entry = SelectedEntry()) {
        result.selectedTitle = entry->m_title;
    }
    // While the choice is hidden it is reported as off, whatever the flag holds.
    result.selectAsCurrent = m_selectAsCurrent && !m_hideSelectAsCurrent;
    result.rect = m_rect;
    return result;
}
