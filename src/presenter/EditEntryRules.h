#pragma once
// The rules of the dialog that edits one performed-work entry, without
// widgets: what each control shows, what may be changed, the start-time
// checks on OK and the replacement entry. The Qt dialog only moves values
// between its controls and this class.

#include "model/StoredRect.h"
#include "model/WorkLog.h"
#include "presenter/ControlTooltip.h"
#include "presenter/MessageBoxes.h"

#include <optional>
#include <string>
#include <vector>

// What the main window hands in.
struct EditEntryRequest {
    TaskList catalogue;           // the tasks offered in the list
    std::optional<Task> entry;    // a copy of the entry to edit
    std::optional<Task> previous; // the entry before it: the earliest start allowed
    std::optional<Task> next;     // the entry after it: the latest start, the end of the duration
    bool readOnly = false;
    StoredRect rect; // where to open; not of positive size means nowhere in particular

    // Entry k of `log` with its neighbours; an index outside the log gives no entry.
    static EditEntryRequest ForEntry(const WorkLog& log, int k, const TaskList& catalogue, bool readOnly,
                                     const StoredRect& rect);
};

// What an accepted dialog hands back.
struct EditEntryResult {
    std::optional<Task> entry; // the replacement; none when the dialog was opened without an entry
    StoredRect rect;           // the window's rectangle at OK
};

// Values the dialog reads from its controls before each event.
struct EditEntryInput {
    TimeValue start = 0;  // the picker: the entry's date with the chosen time of day
    std::string comments; // the comments edit
};

// What the controls show.
struct EditEntryView {
    std::string previousStart; // "HH : MM" or "(none)"
    std::string nextStart;
    std::string duration;
    std::string titleAtOpening;
    TaskListItems tasks; // catalogue in order; `selected` is the chosen catalogue index, -1 none
    TimeValue start = 0;
    std::string comments;
};

struct EditEntryEnables {
    bool startPicker = false;
    bool taskList = false;
    bool comments = false;         // enabled at all
    bool commentsReadOnly = false; // shown but not editable
    bool ok = false;
    bool operator==(const EditEntryEnables&) const = default;
};

// What OK did: accepted, or refused with the focus on one control.
struct EditEntryOk {
    bool accepted = false;
    int focusControl = 0; // 0 when nothing is to be focused
};

class EditEntryRules {
public:
    explicit EditEntryRules(EditEntryRequest request);

    // The remembered rectangle to move the window to, when there is one.
    std::optional<StoredRect> OpeningRect() const;
    const EditEntryView& View() const { return m_view; }
    EditEntryEnables Enables() const;
    std::vector<ControlTooltip> Tooltips() const;

    // The picker lost the focus: neighbour and duration texts follow the new start.
    void OnStartCommitted(const EditEntryInput& input);
    // Another task was chosen in the list (its index in the catalogue).
    void OnTaskSelected(int index, const EditEntryInput& input);
    // A start outside its neighbours is refused with a message box and the
    // dialog stays open; otherwise the result is ready.
    EditEntryOk OnOk(const EditEntryInput& input, const StoredRect& windowRect, IMessageBoxes& boxes);
    void OnCancel() { m_result.reset(); }

    // Set only by an accepted OK.
    const std::optional<EditEntryResult>& Result() const { return m_result; }

private:
    bool IsEndOfWorkEntry() const;
    const Task* ChosenTask() const;
    void ReadInput(const EditEntryInput& input);
    void RefreshTexts();

    EditEntryRequest m_request;
    Task m_working;
    EditEntryView m_view;
    std::optional<EditEntryResult> m_result;
};
