#include "gui/EditEntryDialog.h"

#include "gui/EditText.h"
#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/TimeText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <utility>

namespace {

// Lines of comments the edit shows before the window is made larger.
constexpr int kCommentLines = 3;
// A title of this many average characters shows whole before the window grows.
constexpr int kTitleChars = 48;
const QString kTimeSample = QStringLiteral("00 : 00");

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
        ShowWholeText(*edit, ToQString(text));
    }
}

} // namespace

EditEntryDialog::EditEntryDialog(EditEntryRequest request, IMessageBoxes& boxes, QWidget* parent)
    : ProgramDialog(kEditEntryDialogId, parent), m_rules(std::move(request)), m_boxes(boxes) {
    setWindowIcon(LoadWindowIcon(kMainIconId, kIdiSmallIcon));
    BuildControls();
    if (const std::optional<StoredRect> rect = m_rules.OpeningRect()) {
        RestoreRect(*rect);
    }
    AddToolTips(m_rules.Tooltips());

    m_day = m_rules.View().start;
    m_picker->setDisplayFormat(QStringLiteral("HH : mm"));
    m_picker->installEventFilter(this);
    for (const std::string& text : m_rules.View().tasks.texts) {
        m_tasks->addItem(ToQString(text));
    }
    connect(m_tasks, &QComboBox::currentIndexChanged, this, &EditEntryDialog::OnTaskSelected);
    WriteView();
    ApplyEnables();
}

void EditEntryDialog::BuildControls() {
    // Made in the order the focus moves through them. The labels carry no
    // mnemonic and name no control: a screen reader tells the picker and the
    // lists by their values, as it always has.
    QLabel* previousLabel = MakeLabel(kIdcEditPrevStartLabel);
    QLineEdit* previous = MakeReadOnlyField(kIdcEditPrevStart);
    QLabel* nextLabel = MakeLabel(kIdcEditNextStartLabel);
    QLineEdit* next = MakeReadOnlyField(kIdcEditNextStart);
    m_picker = Keep(kIdcEditStartPicker, new QTimeEdit(this));
    QLabel* startLabel = MakeLabel(kIdcEditStartLabel);
    QLabel* durationLabel = MakeLabel(kIdcEditDurationLabel);
    QLineEdit* duration = MakeReadOnlyField(kIdcEditDuration);
    // The times keep the width of a time of day; a longer text widens them.
    for (QLineEdit* time : {previous, next, duration}) {
        time->setFixedWidth(LineEditWidthFor(*time, kTimeSample));
    }
    QLabel* oldTitleLabel = MakeLabel(kIdcEditOldTitleLabel);
    QLineEdit* oldTitle = MakeReadOnlyField(kIdcEditOldTitle);
    oldTitle->setMinimumWidth(kTitleChars * oldTitle->fontMetrics().averageCharWidth());
    m_tasks = Keep(kIdcEditTaskCombo, new QComboBox(this));
    QLabel* newTitleLabel = MakeLabel(kIdcEditNewTitleLabel);
    m_comments = MakeTextEdit(kIdcEditComments, kCommentLines);
    QLabel* commentsLabel = MakeLabel(kIdcEditCommentsLabel);
    QDialogButtonBox* buttonBox = MakeButtonBox(true);

    // The times in a column of their own; the title rows and the comments
    // take the width, the comments also the height.
    auto* times = new QGridLayout;
    times->addWidget(previousLabel, 0, 0);
    times->addWidget(previous, 0, 1, Qt::AlignLeft);
    times->addWidget(nextLabel, 1, 0);
    times->addWidget(next, 1, 1, Qt::AlignLeft);
    times->addWidget(startLabel, 2, 0);
    times->addWidget(m_picker, 2, 1, Qt::AlignLeft);
    times->addWidget(durationLabel, 3, 0);
    times->addWidget(duration, 3, 1, Qt::AlignLeft);
    times->setColumnStretch(2, 1);

    auto* column = new QVBoxLayout(this);
    column->addLayout(times);
    column->addSpacing(column->spacing());
    // The labels keep their size; the fields below them take the width.
    column->addWidget(oldTitleLabel, 0, Qt::AlignLeft);
    column->addWidget(oldTitle);
    column->addWidget(newTitleLabel, 0, Qt::AlignLeft);
    column->addWidget(m_tasks);
    column->addWidget(commentsLabel, 0, Qt::AlignLeft);
    column->addWidget(m_comments, 1);
    column->addWidget(buttonBox);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    setSizeGripEnabled(true);

    // The button box may put Cancel first; the focus still goes OK, Cancel.
    setTabOrder(m_comments, Control(kIdOk));
    setTabOrder(Control(kIdOk), Control(kIdCancel));
}

EditEntryInput EditEntryDialog::ReadInput() const {
    EditEntryInput input;
    input.start = OnDay(m_day, m_picker->time());
    // The stored comments keep their "\r\n" line breaks; the edit has "\n".
    input.comments = FromEditText(m_comments->toPlainText());
    return input;
}

void EditEntryDialog::WriteView() {
    const EditEntryView& view = m_rules.View();
    SetText(FindControl<QLineEdit>(kIdcEditPrevStart), view.previousStart);
    SetText(FindControl<QLineEdit>(kIdcEditNextStart), view.nextStart);
    SetText(FindControl<QLineEdit>(kIdcEditDuration), view.duration);
    // A title longer than the field scrolls: the window does not grow for it.
    auto* oldTitle = FindControl<QLineEdit>(kIdcEditOldTitle);
    oldTitle->setText(ToQString(view.titleAtOpening));
    oldTitle->setCursorPosition(0);
    m_picker->setTime(TimeOfDay(view.start));
    {
        const QSignalBlocker blocker(m_tasks);
        m_tasks->setCurrentIndex(view.tasks.selected);
    }
    // Rewriting unchanged comments would move the cursor back to the start.
    const QString comments = ToEditText(view.comments);
    if (m_comments->toPlainText() != comments) {
        m_comments->setPlainText(comments);
    }
}

void EditEntryDialog::ApplyEnables() {
    const EditEntryEnables enables = m_rules.Enables();
    m_picker->setEnabled(enables.startPicker);
    m_tasks->setEnabled(enables.taskList);
    m_comments->setEnabled(enables.comments);
    m_comments->setReadOnly(enables.commentsReadOnly);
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
    return ProgramDialog::eventFilter(watched, event);
}

void EditEntryDialog::accept() {
    const EditEntryOk outcome = m_rules.OnOk(ReadInput(), ReadRect(), m_boxes);
    if (outcome.accepted) {
        ProgramDialog::accept();
        return;
    }
    if (QWidget* control = Control(outcome.focusControl)) {
        control->setFocus();
    }
}

void EditEntryDialog::reject() {
    m_rules.OnCancel();
    ProgramDialog::reject();
}
