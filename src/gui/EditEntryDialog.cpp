#include "gui/EditEntryDialog.h"

#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/TimeText.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

#include <utility>

namespace {

constexpr int kMinimumWidth = 290;
constexpr int kMinimumHeight = 236;

// Anchors of the controls: (horizontal, vertical).
constexpr ControlAnchors kAnchors[] = {
    {kIdcEditPrevStartLabel, 3, 3},
    {kIdcEditPrevStart, 3, 3},
    {kIdcEditNextStartLabel, 3, 3},
    {kIdcEditNextStart, 3, 3},
    {kIdcEditStartLabel, 3, 3},
    {kIdcEditStartPicker, 3, 3},
    {kIdcEditDurationLabel, 3, 3},
    {kIdcEditDuration, 3, 3},
    {kIdcEditOldTitleLabel, 3, 3},
    {kIdcEditOldTitle, 6, 3},
    {kIdcEditNewTitleLabel, 3, 3},
    {kIdcEditTaskCombo, 6, 3},
    {kIdcEditCommentsLabel, 3, 3},
    {kIdcEditComments, 6, 6},
    {kIdOk, 5, 5},
    {kIdCancel, 5, 5},
    {kIdcSizeGrip, 5, 5},
};

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTime TimeOfDay(TimeValue time) {
    CalendarFields fields;
    if (!GetLocalFields(time, fields)) {
        return QTime(0, 0);
    }
    return QTime(fields.hour, fields.minute);
}

// `day` with the picker's hour and minute; seconds play no part.
TimeValue OnDay(TimeValue day, const QTime& time) {
    CalendarFields fields;
    if (!GetLocalFields(day, fields)) {
        return day;
    }
    return MakeTimeValue(fields.year, fields.month, fields.day, time.hour(), time.minute());
}

void SetText(QLineEdit* edit, const std::string& text) {
    if (edit != nullptr) {
        edit->setText(ToQString(text));
    }
}

} // namespace

EditEntryDialog::EditEntryDialog(EditEntryRequest request, IMessageBoxes& boxes, QWidget* parent,
                                 const DlDialog* dialog)
    : ResourceDialog(parent), m_rules(std::move(request)), m_boxes(boxes) {
    setWindowIcon(LoadWindowIcon(kMainIconId, kIdiSmallIcon));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kEditEntryDialogId),
                           DialogBuilder::Sizing::Resizable)) {
        return;
    }
    SetUpLayout(QSize(kMinimumWidth, kMinimumHeight), kAnchors);
    if (const std::optional<StoredRect> rect = m_rules.OpeningRect()) {
        RestoreRect(*rect);
    }
    AddToolTips(m_rules.Tooltips());

    m_picker = FindControl<QTimeEdit>(kIdcEditStartPicker);
    m_tasks = FindControl<QComboBox>(kIdcEditTaskCombo);
    m_comments = FindControl<QPlainTextEdit>(kIdcEditComments);
    m_day = m_rules.View().start;
    if (m_picker != nullptr) {
        m_picker->setDisplayFormat(QStringLiteral("HH : mm"));
        m_picker->installEventFilter(this);
    }
    if (m_tasks != nullptr) {
        for (const std::string& text : m_rules.View().tasks.texts) {
            m_tasks->addItem(ToQString(text));
        }
        connect(m_tasks, &QComboBox::currentIndexChanged, this, &EditEntryDialog::OnTaskSelected);
    }
    WriteView();
    ApplyEnables();
}

EditEntryInput EditEntryDialog::ReadInput() const {
    EditEntryInput input;
    input.start = m_picker != nullptr ? OnDay(m_day, m_picker->time()) : m_rules.View().start;
    input.comments =
        m_comments != nullptr ? m_comments->toPlainText().toStdString() : m_rules.View().comments;
    return input;
}

void EditEntryDialog::WriteView() {
    const EditEntryView& view = m_rules.View();
    SetText(FindControl<QLineEdit>(kIdcEditPrevStart), view.previousStart);
    SetText(FindControl<QLineEdit>(kIdcEditNextStart), view.nextStart);
    SetText(FindControl<QLineEdit>(kIdcEditDuration), view.duration);
    SetText(FindControl<QLineEdit>(kIdcEditOldTitle), view.titleAtOpening);
    if (m_picker != nullptr) {
        m_picker->setTime(TimeOfDay(view.start));
    }
    if (m_tasks != nullptr) {
        const QSignalBlocker blocker(m_tasks);
        m_tasks->setCurrentIndex(view.tasks.selected);
    }
    // Rewriting unchanged comments would move the cursor back to the start.
    const QString comments = ToQString(view.comments);
    if (m_comments != nullptr && m_comments->toPlainText() != comments) {
        m_comments->setPlainText(comments);
    }
}

void EditEntryDialog::ApplyEnables() {
    const EditEntryEnables enables = m_rules.Enables();
    if (m_picker != nullptr) {
        m_picker->setEnabled(enables.startPicker);
    }
    if (m_tasks != nullptr) {
        m_tasks->setEnabled(enables.taskList);
    }
    if (m_comments != nullptr) {
        m_comments->setEnabled(enables.comments);
        m_comments->setReadOnly(enables.commentsReadOnly);
    }
    if (QWidget* ok = Control(kIdOk)) {
        ok->setEnabled(enables.ok);
    }
}

void EditEntryDialog::OnTaskSelected(int index) {
    m_rules.OnTaskSelected(index, ReadInput());
    WriteView();
    ApplyEnables();
}

bool EditEntryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picker && event->type() == QEvent::FocusOut) {
        m_rules.OnStartCommitted(ReadInput());
        WriteView();
    }
    return ResourceDialog::eventFilter(watched, event);
}

void EditEntryDialog::accept() {
    const EditEntryOk outcome = m_rules.OnOk(ReadInput(), ReadRect(), m_boxes);
    if (outcome.accepted) {
        ResourceDialog::accept();
        return;
    }
    if (QWidget* control = Control(outcome.focusControl)) {
        control->setFocus();
    }
}

void EditEntryDialog::reject() {
    m_rules.OnCancel();
    ResourceDialog::reject();
}
