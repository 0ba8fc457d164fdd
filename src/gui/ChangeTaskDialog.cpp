/*
 * Shows two tasks side by side in one grid, each with a start time, a task list and comments,
 * while a rules object holds the values and decides what is allowed. The constructor builds and
 * connects the controls, but they are filled only when Open succeeds, so Open has to come before
 * the dialog is shown. From then on each handled action follows one path: controls into rules,
 * rule action, rules back into controls. OK reads the controls once more and closes only if the
 * rules accept.
 */
#include "gui/ChangeTaskDialog.h"

#include "gui/EditText.h"
#include "gui/ItemLists.h"
#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/TimeText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

#include <array>

namespace {

constexpr ControlTip kTips[] = {
    {kIdcChangeTaskStart1, 2041},    {kIdcChangeTaskPrevStart, 2042}, {kIdcChangeTaskTask1, 2043},
    {kIdcChangeTaskComments1, 2044}, {kIdcChangeTaskStart2, 2045},    {kIdcChangeTaskEndOfWork, 2046},
    {kIdcChangeTaskTask2, 2047},     {kIdcChangeTaskComments2, 2048}, {kIdOk, 2049},
};

// The controls of each task, in the rules' slot order.
struct SlotControls {
    int picker;
    int list;
    int comments;
};
// Indexed directly by ChangeTaskRules::kTask1 and kTask2, as is the label table in BuildControls,
// so the entries of both must stay in that order.
constexpr std::array<SlotControls, 2> kSlots = {{
    {kIdcChangeTaskStart1, kIdcChangeTaskTask1, kIdcChangeTaskComments1},
    {kIdcChangeTaskStart2, kIdcChangeTaskTask2, kIdcChangeTaskComments2},
}};

const QString kPickerFormat = QStringLiteral("HH : mm");
// Lines of comments each task's edit shows.
constexpr int kCommentLines = 3;
// A task title of this many average characters shows whole in the lists.
constexpr int kTitleChars = 44;

} // namespace

// Adding the screen's origin keeps the result right on a screen that does not start at zero: with
// left 1920, width 1280 and a window 400 wide, x is 1920 + 880 / 2 = 2360. A window larger than
// the screen gets an offset below the origin and sticks out on both sides.
QPoint CentredPosition(const QRect& screen, const QSize& window) {
    return QPoint(screen.left() + (screen.width() - window.width()) / 2,
                  screen.top() + (screen.height() - window.height()) / 2);
}

ChangeTaskDialog::ChangeTaskDialog(const ChangeTaskRequest& request, IMessageBoxes& boxes,
                                   ITaskListEditor& editor, QWidget* parent)
    : ProgramDialog(kChangeTaskDialogId, parent), m_rules(request, boxes, editor) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    // Must come before the connections, which look the controls up by id.
    BuildControls();
    AddToolTips(kTips);
    for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
        const SlotControls& controls = kSlots[slot];
        connect(FindControl<QComboBox>(controls.list), &QComboBox::currentIndexChanged, this,
                [this, slot](int index) {
                    // The slot is captured by value because the handler runs long after this loop
                    // has ended.
                    Handle([this, slot, index] { m_rules.OnTaskSelected(slot, index); });
                });
    }
    connect(FindControl<QPushButton>(kIdcChangeTaskTasks), &QPushButton::clicked, this,
            [this] { Handle([this] { m_rules.OnTasks(); }); });
}

void ChangeTaskDialog::BuildControls() {
    // Each task: its start with the time beside it, its list, its comments.
    // Made in the order the focus moves through them.
    struct SlotLabels {
        int start, time, timeLabel, list, comments;
    };
    constexpr SlotLabels kLabels[] = {
        {kIdcChangeTaskStart1Label, kIdcChangeTaskPrevStart, kIdcChangeTaskPrevStartLabel,
         kIdcChangeTaskTask1Label, kIdcChangeTaskComments1Label},
        {kIdcChangeTaskStart2Label, kIdcChangeTaskEndOfWork, kIdcChangeTaskEndOfWorkLabel,
         kIdcChangeTaskTask2Label, kIdcChangeTaskComments2Label},
    };
    auto* grid = new QGridLayout(this);
    // The counter moves on after the last item of each row: the first task takes rows 0 to 2, a
    // spacer row 3, the second task rows 4 to 6, another spacer row 7, and the buttons row 8.
    int row = 0;
    for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
        const SlotControls& controls = kSlots[slot];
        const SlotLabels& labels = kLabels[slot];
        auto* picker = Keep(controls.picker, new QTimeEdit(this));
        picker->setDisplayFormat(kPickerFormat);
        // Lets stepping up from hour 23 go on at 00, and stepping down from 00 go to 23, instead
        // of stopping at the limit.
        picker->setWrapping(true);
        QLabel* timeLabel = MakeLabel(labels.timeLabel);
        QLineEdit* time = MakeReadOnlyField(labels.time);
        // Measured from a sample shaped like the picker's format, so the field fits a time without
        // taking the room of a normal edit.
        time->setFixedWidth(LineEditWidthFor(*time, QStringLiteral("00 : 00")));
        auto* list = Keep(controls.list, new QComboBox(this));
        list->setMinimumWidth(kTitleChars * list->fontMetrics().averageCharWidth());
        QPlainTextEdit* comments = MakeTextEdit(controls.comments, kCommentLines);
        comments->setFixedHeight(comments->minimumHeight());

        if (slot == ChangeTaskRules::kTask2) {
            grid->addItem(new QSpacerItem(0, grid->spacing()), row++, 0);
        }
        auto* startRow = new QHBoxLayout;
        startRow->addWidget(picker);
        startRow->addStretch();
        startRow->addWidget(timeLabel);
        startRow->addWidget(time);
        // The label is made with its control as a second argument, so the control has to exist
        // first; the label still goes into the left column of the same row.
        grid->addWidget(MakeLabel(labels.start, picker), row, 0);
        grid->addLayout(startRow, row++, 1);
        grid->addWidget(MakeLabel(labels.list, list), row, 0);
        grid->addWidget(list, row++, 1);
        grid->addWidget(MakeLabel(labels.comments, comments), row, 0, Qt::AlignTop);
        grid->addWidget(comments, row++, 1);
    }
    QPushButton* tasks = MakeButton(kIdcChangeTaskTasks);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(tasks);
    bottomRow->addStretch();
    bottomRow->addWidget(MakeButtonBox(false));
    grid->addItem(new QSpacerItem(0, grid->spacing()), row++, 0);
    // Spans both columns, so the task list button can sit at the far left and the button box at
    // the far right.
    grid->addLayout(bottomRow, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

bool ChangeTaskDialog::Open() {
    // The rules may refuse to open; the controls are then left unfilled and the caller gets false.
    if (!m_rules.Open()) {
        return false;
    }
    WriteControls();
    return true;
}

template <class Handler> void ChangeTaskDialog::Handle(Handler handler) {
    // Reading first matters: the write afterwards shows what the rules hold, so times or comments
    // typed since the last read would otherwise be replaced by older values.
    ReadControls();
    handler();
    WriteControls();
}

// The list selection is not read here. It reaches the rules only through OnTaskSelected, at the
// moment it changes, so accept relies on that handler having run.
void ChangeTaskDialog::ReadControls() {
    for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
        const SlotControls& controls = kSlots[slot];
        // Hour and minute are the user's; the date stays the one handed in.
        const QTime time = FindControl<QTimeEdit>(controls.picker)->time();
        m_rules.SetStartTime(slot, time.hour(), time.minute());
        m_rules.SetComments(slot,
                            FromEditText(FindControl<QPlainTextEdit>(controls.comments)->toPlainText()));
    }
}

void ChangeTaskDialog::WriteControls() {
    for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
        const SlotControls& controls = kSlots[slot];
        if (auto* picker = FindControl<QTimeEdit>(controls.picker)) {
            CalendarFields fields;
            GetLocalFields(m_rules.Start(slot), fields);
            const QTime time(fields.hour, fields.minute);
            // Only hour and minute are compared, as the picker shows nothing finer. An unchanged
            // time is not set again, which leaves the user's editing in the picker undisturbed.
            if (picker->time().hour() != time.hour() || picker->time().minute() != time.minute()) {
                picker->setTime(time);
            }
        }
        if (auto* list = FindControl<QComboBox>(controls.list)) {
            ShowItems(*list, m_rules.Items(slot));
        }
        if (auto* comments = FindControl<QPlainTextEdit>(controls.comments)) {
            const QString text = ToEditText(m_rules.Comments(slot));
            // setPlainText resets the cursor and the undo history, so it is called only for a text
            // that really differs, such as after another task was chosen.
            if (comments->toPlainText() != text) {
                comments->setPlainText(text);
            }
        }
    }
    // These two fields are read-only and flow one way, from the rules to the screen; ReadControls
    // leaves them out.
    ShowWholeText(*FindControl<QLineEdit>(kIdcChangeTaskPrevStart),
                  QString::fromStdString(m_rules.PrecedingStartText()));
    ShowWholeText(*FindControl<QLineEdit>(kIdcChangeTaskEndOfWork),
                  QString::fromStdString(m_rules.EndOfWorkText()));
}

void ChangeTaskDialog::accept() {
    ReadControls();
    // The rules name the control that should get the focus, and an id without a control is
    // ignored. When they refuse, QDialog::accept is not reached and the dialog stays open with the
    // user's input.
    const bool accepted = m_rules.OnOk([this](int controlId) {
        if (QWidget* control = Control(controlId)) {
            control->setFocus();
        }
    });
    if (accepted) {
        QDialog::accept();
    }
}

void ChangeTaskDialog::showEvent(QShowEvent* event) {
    // Centring happens on every show, so a dialog that was moved, hidden and shown again returns
    // to the middle.
    ProgramDialog::showEvent(event);
    CentreOnPrimaryScreen();
}

void ChangeTaskDialog::CentreOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // move positions the window by its outer frame, so the frame's size is used rather than that
    // of the client area. The full screen geometry counts here, including any part covered by
    // panels.
    move(CentredPosition(screen->geometry(), frameGeometry().size()));
}
