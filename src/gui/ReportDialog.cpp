#include "gui/ReportDialog.h"

#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/TimeText.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace {

constexpr int kMinimumWidth = 290;
constexpr int kMinimumHeight = 236;
constexpr int kMsgBrowseTitle = 2122;

// Anchors of the controls: (horizontal, vertical).
constexpr ControlAnchors kAnchors[] = {
    {kIdcReportWorkerLabel, 3, 3},
    {kIdcReportWorker, 6, 3},
    {kIdcReportWeekLabel, 3, 3},
    {kIdcReportWeek, 6, 3},
    {kIdcReportDayPicker, 5, 3},
    {kIdcReportPeriodLabel, 3, 3},
    {kIdcReportSummary, 6, 3},
    {kIdcReportFileLabel, 3, 3},
    {kIdcReportFile, 6, 3},
    {kIdcReportFolderLabel, 3, 3},
    {kIdcReportFolder, 6, 3},
    {kIdcReportBrowse, 5, 3},
    {kIdcReportPlansLabel, 6, 3},
    {kIdcReportTasks, 5, 3},
    {kIdcReportTaskCombo, 6, 3},
    {kIdcReportAdd, 5, 3},
    {kIdcReportPlans, 6, 6},
    {kIdOk, 5, 5},
    {kIdCancel, 5, 5},
    {kIdcSizeGrip, 5, 5},
};

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// The plans keep "\r\n" line ends; the edit shows plain line feeds.
std::string PlansFromEdit(const QString& text) {
    QString plans = text;
    return plans.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

QString PlansToEdit(const std::string& plans) {
    return ToQString(plans).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QDate DateOf(TimeValue time) {
    CalendarFields fields;
    if (!GetLocalFields(time, fields)) {
        return {};
    }
    return QDate(fields.year, fields.month, fields.day);
}

// `date` at the clock time of `time`: the picker only shows the date.
TimeValue OnDate(const QDate& date, TimeValue time) {
    CalendarFields fields;
    if (!date.isValid() || !GetLocalFields(time, fields)) {
        return time;
    }
    return MakeTimeValue(date.year(), date.month(), date.day(), fields.hour, fields.minute, fields.second);
}

void SetText(QLineEdit* edit, const std::string& text) {
    const QString shown = ToQString(text);
    // Rewriting an unchanged text would move the cursor to the end.
    if (edit != nullptr && edit->text() != shown) {
        edit->setText(shown);
    }
}

// Items and selection of a drop-down list, without a selection signal.
void SetItems(QComboBox* combo, std::span<const std::string> texts, int selected) {
    if (combo == nullptr) {
        return;
    }
    const QSignalBlocker blocker(combo);
    for (size_t i = 0; i < texts.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index < combo->count()) {
            combo->setItemText(index, ToQString(texts[i]));
        } else {
            combo->addItem(ToQString(texts[i]));
        }
    }
    while (combo->count() > static_cast<int>(texts.size())) {
        combo->removeItem(combo->count() - 1);
    }
    combo->setCurrentIndex(selected);
}

} // namespace

ReportDialog::ReportDialog(ReportDialogRequest request, IMessageBoxes& boxes, ITaskListEditor* editor,
                           QWidget* parent, const DlDialog* dialog)
    : ResourceDialog(parent), m_rules(std::move(request)), m_boxes(boxes), m_editor(editor),
      m_chooseFolder([](QWidget* owner, const QString& title, const QString& start) {
          return QFileDialog::getExistingDirectory(owner, title, start);
      }) {
    setWindowIcon(LoadWindowIcon(kMainIconId, kIdiSmallIcon));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kReportDialogId),
                           DialogBuilder::Sizing::Resizable)) {
        return;
    }
    SetUpLayout(QSize(kMinimumWidth, kMinimumHeight), kAnchors);
    if (m_rules.HasRememberedRect()) {
        RestoreRect(m_rules.DialogRect());
    } else {
        m_rules.SetDialogRect(ReadRect());
    }
    AddToolTips(ReportDialogRules::Tooltips());

    m_name = FindControl<QLineEdit>(kIdcReportWorker);
    m_weeks = FindControl<QComboBox>(kIdcReportWeek);
    m_picker = FindControl<QDateEdit>(kIdcReportDayPicker);
    m_tasks = FindControl<QComboBox>(kIdcReportTaskCombo);
    m_plans = FindControl<QPlainTextEdit>(kIdcReportPlans);
    if (m_name != nullptr) {
        m_name->installEventFilter(this);
    }
    if (m_weeks != nullptr) {
        connect(m_weeks, &QComboBox::currentIndexChanged, this, &ReportDialog::OnWeekChosen);
    }
    if (m_picker != nullptr) {
        m_picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // A typed date counts once it is finished, a date from the calendar once the calendar closes.
        connect(m_picker, &QDateEdit::editingFinished, this, &ReportDialog::OnPickerClosed);
        if (QCalendarWidget* calendar = m_picker->calendarWidget()) {
            m_calendarPopup = calendar->window();
            m_calendarPopup->installEventFilter(this);
        }
    }
    if (auto* browse = FindControl<QPushButton>(kIdcReportBrowse)) {
        connect(browse, &QPushButton::clicked, this, &ReportDialog::OnBrowse);
    }
    if (auto* tasks = FindControl<QPushButton>(kIdcReportTasks)) {
        tasks->setEnabled(m_editor != nullptr);
        connect(tasks, &QPushButton::clicked, this, &ReportDialog::OnTasks);
    }
    if (auto* add = FindControl<QPushButton>(kIdcReportAdd)) {
        connect(add, &QPushButton::clicked, this, &ReportDialog::OnAdd);
    }
    WriteControls();
}

void ReportDialog::ReadTypedTexts() {
    m_rules.SetTypedTexts(m_name != nullptr ? m_name->text().toStdString() : m_rules.WorkerName(),
                          m_plans != nullptr ? PlansFromEdit(m_plans->toPlainText()) : m_rules.Plans());
}

void ReportDialog::WriteControls() {
    setWindowTitle(ToQString(m_rules.Caption()));
    SetText(m_name, m_rules.WorkerName());
    SetItems(m_weeks, m_rules.WeekTexts(), m_rules.WeekChoice());
    if (m_picker != nullptr) {
        const QSignalBlocker blocker(m_picker);
        m_picker->setDate(DateOf(m_rules.PickerDate()));
        m_picker->setEnabled(m_rules.IsPickerEnabled());
    }
    if (auto* label = FindControl<QLabel>(kIdcReportPeriodLabel)) {
        label->setText(ToQString(m_rules.PeriodLabel()));
    }
    for (const auto& [id, text] :
         {std::pair{kIdcReportSummary, &m_rules.Summary()}, std::pair{kIdcReportFile, &m_rules.FileName()},
          std::pair{kIdcReportFolder, &m_rules.Folder()}}) {
        if (auto* field = FindControl<QLineEdit>(id); field != nullptr && field->text() != ToQString(*text)) {
            field->setText(ToQString(*text));
            // A read-only field too narrow for its text shows its beginning, as a typed one would not.
            field->setCursorPosition(0);
        }
    }
    SetItems(m_tasks, m_rules.TaskItems().texts, m_rules.TaskItems().selected);
    const QString plans = PlansToEdit(m_rules.Plans());
    if (m_plans != nullptr && m_plans->toPlainText() != plans) {
        m_plans->setPlainText(plans);
        m_plans->moveCursor(QTextCursor::End);
    }
}

void ReportDialog::OnWeekChosen(int index) {
    ReadTypedTexts();
    m_rules.OnWeekChoiceChanged(index);
    WriteControls();
}

void ReportDialog::OnPickerClosed() {
    if (m_picker == nullptr || !m_picker->isEnabled()) {
        return;
    }
    ReadTypedTexts();
    m_rules.OnPickerClosed(OnDate(m_picker->date(), m_rules.PickerDate()), m_boxes);
    WriteControls();
}

void ReportDialog::OnBrowse() {
    ReadTypedTexts();
    const QString chosen =
        m_chooseFolder(this, ToQString(GetMessageText(kMsgBrowseTitle)), ToQString(m_rules.Folder()));
    if (!chosen.isEmpty()) {
        m_rules.SetFolder(chosen.toStdString());
    }
    WriteControls();
}

void ReportDialog::OnTasks() {
    if (m_editor == nullptr) {
        return;
    }
    ReadTypedTexts();
    if (const std::optional<TaskListResult> edited = m_editor->Run(m_rules.OnTasks())) {
        m_rules.OnTasksAccepted(*edited);
    }
    WriteControls();
}

void ReportDialog::OnAdd() {
    ReadTypedTexts();
    m_rules.OnAdd(m_tasks != nullptr ? m_tasks->currentIndex() : -1, m_rules.Plans(), m_boxes);
    WriteControls();
}

void ReportDialog::accept() {
    ReadTypedTexts();
    const ReportFocus refused =
        m_rules.OnOk(ReadRect(), m_rules.WorkerName(), m_rules.Plans(), m_boxes, [this](int controlId) {
            // The normalised name, its file name and the plans are shown before the box says what is wrong.
            WriteControls();
            if (QWidget* control = Control(controlId)) {
                control->setFocus();
            }
        });
    if (refused == ReportFocus::kNone) {
        ResourceDialog::accept();
    }
}

bool ReportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && event->type() == QEvent::FocusOut) {
        ReadTypedTexts();
        m_rules.OnNameFocusLost(m_rules.WorkerName());
        WriteControls();
    } else if (watched == m_calendarPopup && m_calendarPopup != nullptr && event->type() == QEvent::Hide) {
        OnPickerClosed();
    }
    return ResourceDialog::eventFilter(watched, event);
}
