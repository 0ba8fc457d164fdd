/*
 * Holds the state behind the report dialog and turns its events into new state, messages and a
 * focus to set. The week choice and the picker's date are the inputs; ComputePeriod derives the
 * period, label, caption, summary and file name from them, so a handler that changes either input
 * has to end with it. The task list is derived in the same way from the working catalogue by
 * FillTaskItems. OnOk does the final checks, and Result then hands out the members as they stand.
 */
#include "ReportDlgRules.h"

#include "ReportFile.h"

#include "MessageIds.h"
#include "Records.h"

namespace {

// Both limits are the smallest accepted length in characters: a name of 7 passes, one of 6 is
// refused.
constexpr size_t kMinNameLength = 7;
constexpr size_t kMinFolderLength = 3;

// Characters, not bytes: a Cyrillic name is as long as it looks.
size_t CountCharacters(const std::string& utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
    // points: four Cyrillic letters take 8 bytes and give 4.
    size_t count = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Both sides are folded, so neither argument needs to be in a particular case; an empty prefix
// would match every text.
bool BeginsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return FoldCase(text).starts_with(FoldCase(prefix));
}

void ShowPlain(IMessageBoxes& boxes, int messageId) {
    boxes.Show(LoadMessage(messageId), MessageIcon::Information);
}

} // namespace

ReportDlgRules::ReportDlgRules(ReportDialogRequest request)
    : m_working(std::move(request.catalogue)), m_currentTask(request.currentTask),
      m_dialogRect(request.dialogRect), m_editorRect(request.editorRect),
      m_workerName(std::move(request.workerName)), m_folder(std::move(request.folder)),
      m_weekChoice(request.weekChoice) {
    // The week list is filled while the picker still holds now, so item 3
    // names the current week until the period is computed for choice 3.
    m_weekTexts = GetWeekTexts(Now());
    // From here on the picker holds the requested day. The tasks and the period come last because
    // they read the members set above.
    m_pickerDate = request.chosenDay;
    const CTask* current = GetTaskAt(m_working, m_currentTask);
    FillTaskItems(current != nullptr ? current->m_title : std::string());
    ComputePeriod();
}

// A rectangle without a positive width and height, such as one of all zeros, counts as none
// remembered.
bool ReportDlgRules::HasRememberedRect() const {
    return m_dialogRect.right - m_dialogRect.left > 0 && m_dialogRect.bottom - m_dialogRect.top > 0;
}

// Rebuilds the list from the working catalogue and picks the first item that begins with the given
// title. Without a title or a match the last item stays selected, and an empty list gives -1,
// which OnAdd ignores.
void ReportDlgRules::FillTaskItems(const std::string& selectTitle) {
    m_taskItems = GetTaskComboItems(&m_working, nullptr, false);
    m_taskItems.selected = static_cast<int>(m_taskItems.texts.size()) - 1;
    if (selectTitle.empty()) {
        return;
    }
    for (size_t i = 0; i < m_taskItems.texts.size(); ++i) {
        if (BeginsWithIgnoringCase(m_taskItems.texts[i], selectTitle)) {
            m_taskItems.selected = static_cast<int>(i);
            break;
        }
    }
}

// Only item 3 depends on the picker's date, so the other week texts stay as the constructor made
// them. The period must be computed first, since everything after it is built from its two ends.
void ReportDlgRules::ComputePeriod() {
    m_period = GetReportPeriod(m_weekChoice, m_pickerDate);
    if (m_weekChoice == kWeekOther) {
        m_weekTexts[kWeekOther] = GetWeekText(kWeekOther, m_pickerDate);
    }
    m_periodLabel = GetPeriodLabel(m_period);
    m_caption = GetReportCaption(m_period);
    m_summary = GetPeriodSummaryText(m_period.start, m_period.end, StoreDayLogSource());
    m_fileName = GetReportFileName(NormalizeSpaces(m_workerName), m_period.start, m_period.end);
}

// The name is kept as typed and only the file name uses the normalised form, so leaving the field
// does not alter its text.
void ReportDlgRules::OnNameFocusLost(const std::string& typedName) {
    m_workerName = typedName;
    m_fileName = GetReportFileName(NormalizeSpaces(m_workerName), m_period.start, m_period.end);
}

// A choice outside 0..3, such as -1 for no selection, leaves the period as it was.
void ReportDlgRules::OnWeekChoiceChanged(int choice) {
    if (choice < 0 || choice >= kReportWeekChoices) {
        return;
    }
    m_weekChoice = choice;
    ComputePeriod();
}

void ReportDlgRules::OnPickerClosed(TimeValue picked, IMessageBoxes& boxes) {
    m_pickerDate = picked;
    const TimeValue now = Now();
    // A later moment than now is replaced by now after the message, so the period computed below
    // never ends in the future through the picker.
    if (m_pickerDate > now) {
        ShowPlain(boxes, kMsgFutureDay);
        m_pickerDate = now;
    }
    ComputePeriod();
}

TaskEditorRequest ReportDlgRules::OnTasks() const {
    return {.catalogue = m_working,
            .currentTask = m_currentTask,
            .rect = m_editorRect,
            .showSelectAsCurrent = false};
}

// The catalogue has to be replaced before the list is rebuilt, because FillTaskItems reads it.
void ReportDlgRules::OnTasksAccepted(const TaskEditorResult& result) {
    m_working = result.catalogue;
    m_editorRect = result.rect;
    FillTaskItems(result.selectedTitle);
}

void ReportDlgRules::OnAdd(int selectedItem, const std::string& typedPlans, IMessageBoxes& boxes) {
    // The typed plans are stored before the checks, so an early return still keeps what the user
    // wrote.
    m_plans = typedPlans;
    if (selectedItem < 0 || selectedItem >= static_cast<int>(m_taskItems.texts.size())) {
        return;
    }
    const std::string& item = m_taskItems.texts[selectedItem];
    // Items that begin with "*" are refused as plans; the text then stays exactly as typed.
    if (item.starts_with("*")) {
        ShowPlain(boxes, kMsgPlansPredefined);
        return;
    }
    m_plans = NormalizeSpaces(m_plans);
    // The line break goes in only between entries: plans "A" and item "B" give "A\r\nB", while
    // empty plans give just "B".
    if (!m_plans.empty()) {
        m_plans += "\r\n";
    }
    m_plans += item;
}

// Stores the typed values first, then checks name, folder and plans in that order. The first
// failure shows its one message and returns the field to focus, leaving m_accepted untouched; the
// stored values remain for the next attempt.
ReportFocus ReportDlgRules::OnOk(const StoredRect& dialogRect, const std::string& typedName,
                                 const std::string& typedPlans, IMessageBoxes& boxes) {
    m_dialogRect = dialogRect;
    m_workerName = NormalizeSpaces(typedName);
    m_plans = typedPlans;
    // The file name always follows the accepted name: OK pressed with Enter in
    // the name field comes without a focus change that would have updated it.
    m_fileName = GetReportFileName(m_workerName, m_period.start, m_period.end);
    if (CountCharacters(m_workerName) < kMinNameLength) {
        ShowPlain(boxes, kMsgWorkerNameShort);
        return ReportFocus::kWorkerName;
    }
    if (CountCharacters(m_folder) < kMinFolderLength) {
        ShowPlain(boxes, kMsgNoReportFolder);
        return ReportFocus::kBrowse;
    }
    m_plans = NormalizeSpaces(m_plans);
    // Normalising comes before this test so that it judges the text that would really be written.
    if (PlansRequired() && m_plans.empty()) {
        ShowPlain(boxes, kMsgNoPlans);
        return ReportFocus::kPlans;
    }
    m_accepted = true;
    return ReportFocus::kNone;
}

// Does not look at m_accepted, so the values have passed the checks only once OnOk has returned
// kNone.
ReportDialogResult ReportDlgRules::Result() const {
    return {.workerName = m_workerName,
            .folder = m_folder,
            .fileName = m_fileName,
            .period = m_period,
            .summary = m_summary,
            .plans = m_plans,
            .dialogRect = m_dialogRect,
            .editorRect = m_editorRect,
            .catalogue = m_working};
}
