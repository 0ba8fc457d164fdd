#include "gui/ReportDialog.h"

#include "gui/EditText.h"
#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/TimeText.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kMsgBrowseTitle = 2122;
// Lines of plans the edit shows before the window is made larger.
constexpr int kPlanLines = 4;
// A name or a task title of this many average characters shows whole.
constexpr int kTextChars = 40;

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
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
                           QWidget* parent)
    : ProgramDialog(kReportDialogId, parent), m_rules(std::move(request)), m_boxes(boxes), m_editor(editor),
      m_chooseFolder([](QWidget* owner, const QString& title, const QString& start) {
          return QFileDialog::getExistingDirectory(owner, title, start);
      }) {
    setWindowIcon(LoadWindowIcon(kMainIconId, kIdiSmallIcon));
    BuildControls();
    // The texts first: the layout's size depends on them.
    WriteControls();
    if (m_rules.HasRememberedRect()) {
        RestoreRect(m_rules.DialogRect());
    } else {
        m_rules.SetDialogRect(ReadRect());
    }
    AddToolTips(ReportDialogRules::Tooltips());

    m_name->installEventFilter(this);
    connect(m_weeks, &QComboBox::currentIndexChanged, this, &ReportDialog::OnWeekChosen);
    // A typed date counts once it is finished, a date from the calendar once the calendar closes.
    connect(m_picker, &QDateEdit::editingFinished, this, &ReportDialog::OnPickerClosed);
    if (QCalendarWidget* calendar = m_picker->calendarWidget()) {
        m_calendarPopup = calendar->window();
        m_calendarPopup->installEventFilter(this);
    }
    connect(FindControl<QPushButton>(kIdcReportBrowse), &QPushButton::clicked, this, &ReportDialog::OnBrowse);
    auto* tasks = FindControl<QPushButton>(kIdcReportTasks);
    tasks->setEnabled(m_editor != nullptr);
    connect(tasks, &QPushButton::clicked, this, &ReportDialog::OnTasks);
    connect(FindControl<QPushButton>(kIdcReportAdd), &QPushButton::clicked, this, &ReportDialog::OnAdd);
}

void ReportDialog::BuildControls() {
    // Made in the order the focus moves through them.
    m_name = Keep(kIdcReportWorker, new QLineEdit(this));
    m_name->setMinimumWidth(kTextChars * m_name->fontMetrics().averageCharWidth());
    QLabel* nameLabel = MakeLabel(kIdcReportWorkerLabel, m_name);
    m_weeks = Keep(kIdcReportWeek, new QComboBox(this));
    // The closed list shows its whole text, whichever week is chosen.
    m_weeks->setProperty("showsEveryItem", true);
    QLabel* weekLabel = MakeLabel(kIdcReportWeekLabel, m_weeks);
    m_picker = Keep(kIdcReportDayPicker, new QDateEdit(this));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QLabel* periodLabel = MakeLabel(kIdcReportPeriodLabel);
    QLineEdit* summary = MakeReadOnlyField(kIdcReportSummary);
    QLabel* fileLabel = MakeLabel(kIdcReportFileLabel);
    QLineEdit* file = MakeReadOnlyField(kIdcReportFile);
    QLabel* folderLabel = MakeLabel(kIdcReportFolderLabel);
    QLineEdit* folder = MakeReadOnlyField(kIdcReportFolder);
    // A file name and a folder are long by nature: they scroll in their fields.
    for (QLineEdit* path : {file, folder}) {
        path->setProperty("mayScroll", true);
    }
    QPushButton* browse = MakeButton(kIdcReportBrowse);
    QLabel* plansLabel = MakeLabel(kIdcReportPlansLabel);
    QPushButton* tasks = MakeButton(kIdcReportTasks);
    m_tasks = Keep(kIdcReportTaskCombo, new QComboBox(this));
    m_tasks->setMinimumWidth(kTextChars * m_tasks->fontMetrics().averageCharWidth());
    QPushButton* add = MakeButton(kIdcReportAdd);
    m_plans = MakeTextEdit(kIdcReportPlans, kPlanLines);
    plansLabel->setBuddy(m_plans);
    QDialogButtonBox* buttonBox = MakeButtonBox(true);

    // Two columns: the labels, and the fields that take the growth in width;
    // the buttons beside the fields go with the right edge, the plans take
    // the growth in height.
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(nameLabel, row, 0);
    grid->addWidget(m_name, row++, 1, 1, 2);
    grid->addWidget(weekLabel, row, 0);
    grid->addWidget(m_weeks, row, 1);
    grid->addWidget(m_picker, row++, 2);
    grid->addWidget(periodLabel, row++, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(summary, row++, 0, 1, 3);
    grid->addItem(new QSpacerItem(0, grid->spacing()), row++, 0);
    grid->addWidget(fileLabel, row, 0);
    grid->addWidget(file, row++, 1, 1, 2);
    grid->addWidget(folderLabel, row, 0);
    grid->addWidget(folder, row, 1);
    grid->addWidget(browse, row++, 2);
    grid->addItem(new QSpacerItem(0, grid->spacing()), row++, 0);
    grid->addWidget(plansLabel, row, 0, 1, 2);
    grid->addWidget(tasks, row++, 2);
    grid->addWidget(m_tasks, row, 0, 1, 2);
    grid->addWidget(add, row++, 2);
    grid->addWidget(m_plans, row, 0, 1, 3);
    grid->setRowStretch(row++, 1);
    grid->addWidget(buttonBox, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    setSizeGripEnabled(true);

    // The button box may put Cancel first; the focus still goes OK, Cancel.
    setTabOrder(m_plans, Control(kIdOk));
    setTabOrder(Control(kIdOk), Control(kIdCancel));
}

void ReportDialog::ReadTypedTexts() {
    m_rules.SetTypedTexts(m_name->text().toStdString(), FromEditText(m_plans->toPlainText()));
}

void ReportDialog::WriteControls() {
    setWindowTitle(ToQString(m_rules.Caption()));
    SetText(m_name, m_rules.WorkerName());
    SetItems(m_weeks, m_rules.WeekTexts(), m_rules.WeekChoice());
    FitComboToItems(*m_weeks);
    {
        const QSignalBlocker blocker(m_picker);
        m_picker->setDate(DateOf(m_rules.PickerDate()));
        m_picker->setEnabled(m_rules.IsPickerEnabled());
    }
    FindControl<QLabel>(kIdcReportPeriodLabel)->setText(ToQString(m_rules.PeriodLabel()));
    ShowWholeText(*FindControl<QLineEdit>(kIdcReportSummary), ToQString(m_rules.Summary()));
    for (const auto& [id, text] :
         {std::pair{kIdcReportFile, &m_rules.FileName()}, std::pair{kIdcReportFolder, &m_rules.Folder()}}) {
        if (auto* field = FindControl<QLineEdit>(id); field->text() != ToQString(*text)) {
            field->setText(ToQString(*text));
            // A read-only field too narrow for its text shows its beginning, as a typed one would not.
            field->setCursorPosition(0);
        }
    }
    SetItems(m_tasks, m_rules.TaskItems().texts, m_rules.TaskItems().selected);
    const QString plans = ToEditText(m_rules.Plans());
    if (m_plans->toPlainText() != plans) {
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
    if (!m_picker->isEnabled() || m_checkingPicker) {
        return;
    }
    const QScopedValueRollback checking(m_checkingPicker, true);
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
    m_rules.OnAdd(m_tasks->currentIndex(), m_rules.Plans(), m_boxes);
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
        ProgramDialog::accept();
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
    return ProgramDialog::eventFilter(watched, event);
}
