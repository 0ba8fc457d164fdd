/*
 * Decides what the entry dialog shows, what it allows and what it hands back, without touching a
 * widget. The request's copies of the entry and its neighbours fill the view at construction. Each
 * event then brings in the control values, filtered by the enable states, and updates the view
 * together with a working copy of the entry. OK checks the start against the neighbours and only
 * then builds the result from the chosen catalogue task, the comments and the start. The log
 * itself is not written here, so putting the replacement into it is left to the caller.
 */
#include "presenter/EditEntryRules.h"

#include "i18n/ControlIds.h"
#include "model/MessageIds.h"
#include "model/MessageSource.h"

#include <utility>

namespace {

// Both comparisons are strict, so a rectangle of all zeros, one without width or height, or one
// with swapped edges counts as no position.
bool HasPositiveSize(const StoredRect& rect) {
    return rect.right > rect.left && rect.bottom > rect.top;
}

// Copies the entry, so the request holds no pointer into the log. An index without an entry gives
// an empty optional, which is how the first entry gets no previous one and the last no next one.
std::optional<Task> EntryAt(const WorkLog& log, int k) {
    const Task* entry = GetTaskAt(log, k);
    return entry != nullptr ? std::optional<Task>(*entry) : std::nullopt;
}

} // namespace

EditEntryRequest EditEntryRequest::ForEntry(const WorkLog& log, int k, const TaskList& catalogue,
                                            bool readOnly, const StoredRect& rect) {
    EditEntryRequest request;
    request.catalogue = catalogue;
    request.entry = EntryAt(log, k);
    request.previous = EntryAt(log, k - 1);
    request.next = EntryAt(log, k + 1);
    request.readOnly = readOnly;
    request.rect = rect;
    return request;
}

EditEntryRules::EditEntryRules(EditEntryRequest request) : m_request(std::move(request)) {
    const Task* entry = m_request.entry ? &*m_request.entry : nullptr;
    if (entry != nullptr) {
        m_working = *entry;
        m_view.titleAtOpening = entry->m_title;
        m_view.comments = entry->m_comments;
        m_view.start = entry->GetStart();
    } else {
        m_view.start = Now();
    }
    // An entry whose title is not in the catalogue (the end of work, a task
    // removed since) opens with nothing chosen.
    m_view.tasks = GetTaskComboItems(&m_request.catalogue, entry, false);
    // Has to come last: the duration is worked out from the working copy, the start and the next
    // entry set up above.
    RefreshTexts();
}

std::optional<StoredRect> EditEntryRules::OpeningRect() const {
    return HasPositiveSize(m_request.rect) ? std::optional<StoredRect>(m_request.rect) : std::nullopt;
}

bool EditEntryRules::IsEndOfWorkEntry() const {
    return m_request.entry && m_request.entry->IsEndOfWork();
}

// Points into the request's own catalogue copy, which stays unchanged after construction; null
// while nothing is chosen.
const Task* EditEntryRules::ChosenTask() const {
    return GetTaskAt(m_request.catalogue, m_view.tasks.selected);
}

EditEntryEnables EditEntryRules::Enables() const {
    const bool readOnly = m_request.readOnly;
    const bool endOfWork = IsEndOfWorkEntry();
    EditEntryEnables enables;
    enables.startPicker = !readOnly;
    enables.taskList = !readOnly && !endOfWork;
    // The end of work has no task to choose: its start is all there is to change.
    enables.ok = !readOnly && (ChosenTask() != nullptr || endOfWork);
    enables.comments = !endOfWork;
    enables.commentsReadOnly = readOnly;
    return enables;
}

std::vector<ControlTooltip> EditEntryRules::Tooltips() const {
    return {
        {kIdcEditPrevStart, kMsgTipEditPreviousStart},
        {kIdcEditNextStart, kMsgTipEditNextStart},
        {kIdcEditStartPicker, kMsgTipEditStart},
        {kIdcEditDuration, kMsgTipEditDuration},
        {kIdcEditOldTitle, kMsgTipEditOldTitle},
        {kIdcEditTaskCombo, kMsgTipEditTaskCombo},
        {kIdcEditComments, kMsgTipEditComments},
        {kIdOk, kMsgTipEditAccept},
        // Read-only, Cancel only closes the window; otherwise it throws the changes away.
        {kIdCancel, m_request.readOnly ? kMsgTipEditClose : kMsgTipEditReject},
    };
}

// Only what the user can change is taken from the controls.
void EditEntryRules::ReadInput(const EditEntryInput& input) {
    const EditEntryEnables enables = Enables();
    if (enables.startPicker) {
        m_view.start = input.start;
    }
    if (enables.comments && !enables.commentsReadOnly) {
        m_view.comments = input.comments;
    }
}

// The comments and start go into the working copy first, because the duration is measured from
// that copy and not from the entry as handed in. With the next entry at 10:30, moving the start
// from 9:00 to 9:30 shortens the duration from an hour and a half to an hour.
void EditEntryRules::RefreshTexts() {
    m_working.m_comments = m_view.comments;
    m_working.SetStart(m_view.start);
    const std::string none = LoadMessage(kMsgNone);
    m_view.previousStart = m_request.previous ? m_request.previous->GetTimeText(false) : none;
    if (m_request.next) {
        m_view.nextStart = m_request.next->GetTimeText(false);
        m_view.duration = m_request.entry ? m_working.GetDurationText(&*m_request.next) : none;
    } else {
        m_view.nextStart = none;
        m_view.duration = none;
    }
}

void EditEntryRules::OnStartCommitted(const EditEntryInput& input) {
    ReadInput(input);
    RefreshTexts();
}

void EditEntryRules::OnTaskSelected(int index, const EditEntryInput& input) {
    if (!Enables().taskList) {
        return;
    }
    ReadInput(input);
    // Comments the user has typed stay; the previous task's defaults give way.
    const Task* before = ChosenTask();
    // Settled before the selection moves, because ChosenTask follows it. If the old task's
    // comments are "x" and the field still says "x", the new task's comments replace it; if it
    // says "y", "y" stays. With nothing chosen before, the new task's comments are taken whatever
    // the field holds.
    const bool unchanged = before == nullptr || m_view.comments == before->m_comments;
    m_view.tasks.selected = index;
    if (const Task* chosen = ChosenTask()) {
        m_working = *chosen;
        // The copy above overwrote the start as well, so the entry's own is put back.
        m_working.SetStart(m_view.start);
        if (unchanged) {
            m_view.comments = chosen->m_comments;
        }
    }
}

EditEntryOk EditEntryRules::OnOk(const EditEntryInput& input, const StoredRect& windowRect,
                                 IMessageBoxes& boxes) {
    EditEntryOk outcome;
    if (!Enables().ok) {
        return outcome;
    }
    ReadInput(input);
    if (m_request.entry) {
        // The neighbours as a log of their own, so the log's own start check decides.
        WorkLog around;
        if (m_request.previous) {
            around.push_back(*m_request.previous);
        }
        // The entry's place in the small log: 1 behind a previous entry, 0 without one. It goes in
        // with its old start; the new one is handed to the check separately.
        const int k = static_cast<int>(around.size());
        around.push_back(*m_request.entry);
        if (m_request.next) {
            around.push_back(*m_request.next);
        }
        const EntryStartCheck check = CheckEntryStart(around, k, m_view.start);
        if (!check.IsValid()) {
            outcome.focusControl = kIdcEditStartPicker;
            boxes.Show(check.message, MessageIcon::Exclamation);
            return outcome;
        }
    }
    // Only the end of work can get here with nothing chosen. It keeps the working copy made from
    // the original entry, and so remains an end of work.
    if (const Task* chosen = ChosenTask()) {
        m_working = *chosen;
    }
    EditEntryResult result;
    result.rect = windowRect;
    if (m_request.entry) {
        m_working.m_comments = m_view.comments;
        m_working.SetStart(m_view.start);
        result.entry = m_working;
    }
    // Reached only after the start check, so a refused OK stores no result.
    m_result = result;
    outcome.accepted = true;
    return outcome;
}
