/*
 * Holds the state behind the report dialog and recomputes what depends on it after each event. A
 * change of week or picker date goes through ComputePeriod, which derives the period, its label,
 * the caption, the totals and the file name together, so they agree. Task edits replace the
 * working catalogue and refill the task items. OnOk tests name, folder and plans in that order
 * and, when all pass, freezes the values into m_result, which later events leave alone.
 */
#include "presenter/ReportDialogRules.h"

#include "report/ReportFile.h"
#include "report/WeekSummary.h"

#include "i18n/ControlIds.h"
#include "model/MessageIds.h"

namespace {

// Both limits count characters, not bytes: a name of six Cyrillic letters takes 12 bytes in UTF-8
// and is still refused.
constexpr size_t kMinNameLength = 7;
constexpr size_t kMinFolderLength = 3;

// An empty prefix would match every text, so FillTaskItems returns before it searches for an empty
// title.
bool BeginsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return FoldCase(text).starts_with(FoldCase(prefix));
}

void ShowPlain(IMessageBoxes& boxes, int messageId) {
    boxes.Show(LoadMessage(messageId), MessageIcon::None);
}

// Without a source every day of the period reads as empty.
class NoDayLogs : public IDayLogSource {
public:
    WorkLog LoadDayLog(TimeValue /*day*/) const override { return {}; }
};

} // namespace

ReportDialogRules::ReportDialogRules(ReportDialogRequest request)
    : m_dayLogs(request.dayLogs != nullptr ? std::move(request.dayLogs) : std::make_shared<NoDayLogs>()),
      m_working(std::move(request.catalogue)), m_currentTask(request.currentTask),
      m_dialogRect(request.dialogRect), m_editorRect(request.editorRect),
      m_workerName(std::move(request.workerName)), m_folder(std::move(request.folder)),
      m_weekChoice(request.weekChoice) {
    // The week list is filled while the picker still holds now, so item 3
    // names the current week until the period is computed for choice 3.
    m_weekTexts = GetWeekTexts(Now());
    m_pickerDate = request.chosenDay;
    const Task* current = GetTaskAt(m_working, m_currentTask);
    FillTaskItems(current != nullptr ? current->m_title : std::string());
    // Comes last because it reads the name, the week choice and the picker date set above.
    ComputePeriod();
}

// Both sides must be positive: a rectangle with left 10 and right 10 counts as none, whatever its
// height.
bool ReportDialogRules::HasRememberedRect() const {
    return m_dialogRect.right - m_dialogRect.left > 0 && m_dialogRect.bottom - m_dialogRect.top > 0;
}

std::vector<ControlTooltip> ReportDialogRules::Tooltips() {
    return {
        {kIdcReportWorker, 2069},    {kIdcReportFile, 2072},
        {kIdcReportSummary, 2073},   {kIdcReportBrowse, 2074},
        {kIdcReportFolder, 2075},    {kIdcReportAdd, 2076},
        {kIdcReportTasks, 2132},     {kIdcReportTaskCombo, 2077},
        {kIdcReportPlans, 2078},     {kIdOk, 2079},
        {kIdCancel, 2080},           {kIdcReportWeek, 2070},
        {kIdcReportDayPicker, 2071},
    };
}

int ReportDialogRules::FocusControlId(ReportFocus focus) {
    switch (focus) {
    case ReportFocus::kWorkerName:
        return kIdcReportWorker;
    case ReportFocus::kBrowse:
        return kIdcReportBrowse;
    case ReportFocus::kPlans:
        return kIdcReportPlans;
    case ReportFocus::kNone:
        break;
    }
    return 0;
}

void ReportDialogRules::FillTaskItems(const std::string& selectTitle) {
    m_taskItems = GetTaskComboItems(&m_working, nullptr, false);
    // The last item is the fallback. With no items this gives 0 - 1 = -1, which OnAdd ignores as
    // no selection.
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

// The period is computed first since all the values below come from it. This must run again
// whenever the week choice or the picker date changes.
void ReportDialogRules::ComputePeriod() {
    m_period = GetReportPeriod(m_weekChoice, m_pickerDate);
    // The other items keep the texts made at opening; this one alone depends on the picked date.
    if (m_weekChoice == kWeekOther) {
        m_weekTexts[kWeekOther] = GetWeekText(kWeekOther, m_pickerDate);
    }
    m_periodLabel = GetPeriodLabel(m_period);
    m_caption = GetReportCaption(m_period);
    m_summary = GetWeekSummaryText(SummarizeReportPeriod(m_period, *m_dayLogs));
    // Only the file name uses the normalised name; m_workerName keeps the spaces as typed until
    // OK.
    m_fileName = GetReportFileName(NormalizeSpaces(m_workerName), m_period.start, m_period.end);
}

// The file name is left as it is here: it follows when the name field loses the focus, the period
// changes or OK is pressed.
void ReportDialogRules::SetTypedTexts(const std::string& name, const std::string& plans) {
    m_workerName = name;
    m_plans = plans;
}

void ReportDialogRules::OnNameFocusLost(const std::string& typedName) {
    m_workerName = typedName;
    m_fileName = GetReportFileName(NormalizeSpaces(m_workerName), m_period.start, m_period.end);
}

void ReportDialogRules::OnWeekChoiceChanged(int choice) {
    // A choice outside the list, such as -1 for no selection, keeps the present week and period.
    if (choice < 0 || choice >= kReportWeekChoices) {
        return;
    }
    m_weekChoice = choice;
    ComputePeriod();
}

void ReportDialogRules::OnPickerClosed(TimeValue picked, IMessageBoxes& boxes) {
    m_pickerDate = picked;
    // Read once, so the test and the date put back use the same moment.
    const TimeValue now = Now();
    if (m_pickerDate > now) {
        ShowPlain(boxes, kMsgFutureDay);
        m_pickerDate = now;
    }
    ComputePeriod();
}

TaskListRequest ReportDialogRules::OnTasks() const {
    return {.catalogue = m_working,
            .currentIndex = m_currentTask,
            .hideSelectAsCurrent = true,
            .rect = m_editorRect};
}

void ReportDialogRules::OnTasksAccepted(const TaskListResult& result) {
    // The current task is the same task in the edited list, wherever it moved.
    m_currentTask = FindTaskIndex(result.catalogue, GetTaskAt(m_working, m_currentTask));
    // Replaced only after the lookup above, which needs the old list: the old index means nothing
    // in the edited one.
    m_working = result.catalogue;
    m_editorRect = result.rect;
    FillTaskItems(result.selectedTitle);
}

void ReportDialogRules::OnAdd(int selectedItem, const std::string& typedPlans, IMessageBoxes& boxes) {
    // Kept before the tests, so an add that is refused or ignored does not lose what was typed.
    m_plans = typedPlans;
    if (selectedItem < 0 || selectedItem >= static_cast<int>(m_taskItems.texts.size())) {
        return;
    }
    const std::string& item = m_taskItems.texts[selectedItem];
    // A leading asterisk marks a predefined task, which cannot be added to the plans.
    if (item.starts_with("*")) {
        ShowPlain(boxes, kMsgPlansPredefined);
        return;
    }
    m_plans = NormalizeSpaces(m_plans);
    // The line break goes only between entries: "A" plus item "B" gives "A\r\nB", while empty
    // plans become just "B".
    if (!m_plans.empty()) {
        m_plans += "\r\n";
    }
    m_plans += item;
}

ReportFocus ReportDialogRules::OnOk(const StoredRect& dialogRect, const std::string& typedName,
                                    const std::string& typedPlans, IMessageBoxes& boxes,
                                    const DialogFocus& focus) {
    // The control to correct has the focus before the box says what is wrong.
    const auto refuse = [&](ReportFocus control, int messageId) {
        // The callback is optional; an empty one would throw when called.
        if (focus) {
            focus(FocusControlId(control));
        }
        ShowPlain(boxes, messageId);
        return control;
    };
    // These values are stored before the tests, so a refused OK still keeps what the user entered.
    // The first failed test decides the message, and the later ones wait for the next OK.
    m_dialogRect = dialogRect;
    m_workerName = NormalizeSpaces(typedName);
    m_plans = typedPlans;
    // The file name always follows the accepted name: OK pressed with Enter in
    // the name field comes without a focus change that would have updated it.
    m_fileName = GetReportFileName(m_workerName, m_period.start, m_period.end);
    if (CountUtf8Characters(m_workerName) < kMinNameLength) {
        return refuse(ReportFocus::kWorkerName, kMsgWorkerNameShort);
    }
    if (CountUtf8Characters(m_folder) < kMinFolderLength) {
        return refuse(ReportFocus::kBrowse, kMsgNoReportFolder);
    }
    // Normalised before the test for emptiness. For the week choices that need no plans, an empty
    // text is accepted.
    m_plans = NormalizeSpaces(m_plans);
    if (PlansRequired() && m_plans.empty()) {
        return refuse(ReportFocus::kPlans, kMsgNoPlans);
    }
    // Taken now: what the widgets still report while the dialog closes (a
    // field losing the focus) must not change what was accepted.
    m_result = ReportDialogResult{.workerName = m_workerName,
                                  .folder = m_folder,
                                  .fileName = m_fileName,
                                  .period = m_period,
                                  .summary = m_summary,
                                  .plans = m_plans,
                                  .dialogRect = m_dialogRect,
                                  .editorRect = m_editorRect,
                                  .catalogue = m_working};
    return ReportFocus::kNone;
}
