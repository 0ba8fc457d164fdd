#pragma once
// The report dialog's rules without widgets: it takes the request values,
// keeps the working copy of the catalogue and the period, answers every
// control event with new values, tests OK and hands back the result. The Qt
// dialog only moves values between its controls and this class.

#include "report/ReportWeek.h"

#include "model/StoredRect.h"
#include "model/Totals.h"
#include "presenter/ControlTooltip.h"
#include "presenter/DialogFocus.h"
#include "presenter/MessageBoxes.h"
#include "presenter/TaskListRules.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the "Generate Report..." command hands the dialog.
struct ReportDialogRequest {
    TimeValue chosenDay = 0; // the picker's first date
    int weekChoice = kWeekCurrent;
    TaskList catalogue;
    int currentTask = -1; // index into catalogue, -1 for none
    StoredRect dialogRect;
    StoredRect editorRect; // the task list editor's
    std::string workerName;
    std::string folder;
    // Where the period's totals are read from (the store); none reads every day as empty.
    std::shared_ptr<const IDayLogSource> dayLogs;
};

// What an accepted dialog hands back.
struct ReportDialogResult {
    std::string workerName; // normalised
    std::string folder;
    std::string fileName;
    ReportPeriod period;
    std::string summary;
    std::string plans; // normalised
    StoredRect dialogRect;
    StoredRect editorRect;
    TaskList catalogue; // the working copy: it replaces the main window's catalogue
};

// The control that gets the focus after OK refused.
enum class ReportFocus { kNone, kWorkerName, kBrowse, kPlans };

class ReportDialogRules {
public:
    // Opening: the working copy, the week list, the picker, the task list and the period.
    explicit ReportDialogRules(ReportDialogRequest request);

    // With no remembered rectangle the dialog keeps its default place, and
    // that rectangle becomes the remembered one.
    bool HasRememberedRect() const;
    // Each control's tooltip, in the order the dialog registers them.
    static std::vector<ControlTooltip> Tooltips();
    // The control a refusal of OK names; 0 for none.
    static int FocusControlId(ReportFocus focus);
    void SetDialogRect(const StoredRect& rect) { m_dialogRect = rect; }

    // What the user typed in the name and plans fields, read before every
    // handler so that the values written back afterwards keep it.
    void SetTypedTexts(const std::string& name, const std::string& plans);
    // The name field lost the focus: the file name follows the typed name.
    void OnNameFocusLost(const std::string& typedName);
    void OnWeekChoiceChanged(int choice);
    // A date later than now is refused (kMsgFutureDay) and the picker goes back to now.
    void OnPickerClosed(TimeValue picked, IMessageBoxes& boxes);
    // Browse chose a folder.
    void SetFolder(const std::string& folder) { m_folder = folder; }

    // "Tasks...": the task list editor on the working copy, "Select as current" hidden...
    TaskListRequest OnTasks() const;
    // ...and what it handed back when accepted (a cancelled editor changes nothing).
    void OnTasksAccepted(const TaskListResult& result);

    // Adds the task list's item `selectedItem` as a new line of the plans.
    void OnAdd(int selectedItem, const std::string& typedPlans, IMessageBoxes& boxes);

    // The tests of OK (kMsgWorkerNameShort, kMsgNoReportFolder, kMsgNoPlans). kNone when the dialog is
    // accepted; else the control to correct, and the dialog stays open. `focus` gets that control's id before
    // the message box says what is wrong.
    ReportFocus OnOk(const StoredRect& dialogRect, const std::string& typedName,
                     const std::string& typedPlans, IMessageBoxes& boxes, const DialogFocus& focus = {});
    bool IsAccepted() const { return m_result.has_value(); }
    // What OK accepted; none before.
    const std::optional<ReportDialogResult>& Result() const { return m_result; }

    const std::string& WorkerName() const { return m_workerName; }
    const std::string& Folder() const { return m_folder; }
    const std::string& FileName() const { return m_fileName; }
    const std::string& Plans() const { return m_plans; }
    int WeekChoice() const { return m_weekChoice; }
    const std::array<std::string, kReportWeekChoices>& WeekTexts() const { return m_weekTexts; }
    TimeValue PickerDate() const { return m_pickerDate; }
    bool IsPickerEnabled() const { return m_weekChoice == kWeekOther; }
    bool PlansRequired() const { return m_weekChoice < kWeekBeforePrevious; }
    const ReportPeriod& Period() const { return m_period; }
    const std::string& PeriodLabel() const { return m_periodLabel; }
    const std::string& Caption() const { return m_caption; }
    const std::string& Summary() const { return m_summary; }
    const TaskListItems& TaskItems() const { return m_taskItems; }
    const TaskList& WorkingCopy() const { return m_working; }
    const StoredRect& DialogRect() const { return m_dialogRect; }
    const StoredRect& EditorRect() const { return m_editorRect; }

private:
    void ComputePeriod();
    // Selects the first item that begins with the title (letter case ignored), else the last one.
    void FillTaskItems(const std::string& selectTitle);

    std::shared_ptr<const IDayLogSource> m_dayLogs;
    TaskList m_working;
    int m_currentTask;
    StoredRect m_dialogRect;
    StoredRect m_editorRect;
    std::string m_workerName;
    std::string m_folder;
    std::string m_fileName;
    std::string m_plans;
    int m_weekChoice;
    std::array<std::string, kReportWeekChoices> m_weekTexts;
    TimeValue m_pickerDate;
    ReportPeriod m_period;
    std::string m_periodLabel;
    std::string m_caption;
    std::string m_summary;
    TaskListItems m_taskItems;
    std::optional<ReportDialogResult> m_result;
};
