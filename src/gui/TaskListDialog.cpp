/*
 * Shows the task list editor and passes what the user does to its rules object, which holds the
 * list, the comments and the flags. Each connected signal goes through one cycle: the controls are
 * read into the rules, the rules act, and the controls are written back from them. OK reads the
 * controls a last time and stores the result. The runner at the end opens the dialog modally and
 * returns that result, which stays empty after Cancel.
 */
#include "gui/TaskListDialog.h"

#include "gui/EditText.h"
#include "gui/ItemLists.h"
#include "gui/ProgramIcons.h"
#include "gui/QtMessageBoxes.h"
#include "gui/TaskNameDialog.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lines of the default comments the edit shows without scrolling. The edit
// keeps its height when the window grows; the list takes the height.
constexpr int kCommentLines = 3;

// The list itself is missing here because its message number comes from the rules; the constructor
// adds that tip separately.
constexpr ControlTip kTips[] = {
    {kIdcListAdd, 2060},
    {kIdcListRename, 2061},
    {kIdcListRemove, 2062},
    {kIdcListOutOfWorkplace, 2036},
    {kIdcListComments, 2065},
    {kIdcListSelectCurrent, 2066},
    {kIdOk, 2067},
    {kIdCancel, 2068},
};

} // namespace

// The controls must be built before anything looks them up by id, since the signals are connected
// without a null check. The remembered rectangle is applied only when the rules have one;
// otherwise the layout decides the size.
TaskListDialog::TaskListDialog(const TaskListRequest& request, IMessageBoxes& boxes,
                               ITaskNameDialog& nameDialog, QWidget* parent)
    : ProgramDialog(kTaskListDialogId, parent), m_rules(request, boxes, nameDialog) {
    setWindowIcon(LoadWindowIcon(kMainIconId, kIdiSmallIcon));
    BuildControls();
    if (const std::optional<StoredRect> rect = m_rules.InitialRect()) {
        RestoreRect(*rect);
    }
    AddToolTips(kTips);
    const ControlTip listTip[] = {{kIdcListTasks, m_rules.ListTooltipId()}};
    AddToolTips(listTip);

    connect(FindControl<QListWidget>(kIdcListTasks), &QListWidget::currentRowChanged, this,
            [this](int row) { Handle([this, row] { m_rules.OnSelectionChanged(row); }); });
    // clicked fires only for the user's own action, not for setChecked, so WriteControls can set
    // the box without starting another cycle.
    connect(FindControl<QCheckBox>(kIdcListOutOfWorkplace), &QCheckBox::clicked, this,
            [this](bool on) { Handle([this, on] { m_rules.OnOutOfWorkplaceClicked(on); }); });
    const std::pair<int, void (TaskListRules::*)()> buttons[] = {
        {kIdcListAdd, &TaskListRules::OnAdd},
        {kIdcListRename, &TaskListRules::OnRename},
        {kIdcListRemove, &TaskListRules::OnRemove},
    };
    for (const auto& [id, handler] : buttons) {
        // The member pointer is captured by value, because the table it comes from is gone once
        // the constructor returns.
        connect(FindControl<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler] { Handle([this, handler] { (m_rules.*handler)(); }); });
    }
    WriteControls();
}

void TaskListDialog::BuildControls() {
    // Made in the order the focus moves through them.
    QLabel* tasksLabel = MakeLabel(kIdcListTasksLabel);
    QPushButton* add = MakeButton(kIdcListAdd);
    QPushButton* rename = MakeButton(kIdcListRename);
    QPushButton* remove = MakeButton(kIdcListRemove);
    auto* list = Keep(kIdcListTasks, new QListWidget(this));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    tasksLabel->setBuddy(list);
    QLabel* commentsLabel = MakeLabel(kIdcListCommentsLabel);
    QCheckBox* outOfWorkplace = MakeCheckBox(kIdcListOutOfWorkplace);
    QPlainTextEdit* comments = MakeTextEdit(kIdcListComments, kCommentLines);
    comments->setFixedHeight(comments->minimumHeight());
    commentsLabel->setBuddy(comments);
    QCheckBox* selectCurrent = MakeCheckBox(kIdcListSelectCurrent);
    QDialogButtonBox* buttonBox = MakeButtonBox(true);

    // The buttons beside the list share one width and stay at the right.
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(rename);
    listButtons->addWidget(remove);
    listButtons->addStretch();

    auto* commentsRow = new QHBoxLayout;
    commentsRow->addWidget(commentsLabel);
    commentsRow->addStretch();
    commentsRow->addWidget(outOfWorkplace);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(selectCurrent);
    bottomRow->addStretch();
    bottomRow->addWidget(buttonBox);

    auto* grid = new QGridLayout(this);
    grid->addWidget(tasksLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(list, 1, 0);
    grid->addLayout(listButtons, 1, 1);
    grid->addLayout(commentsRow, 2, 0, 1, 2);
    grid->addWidget(comments, 3, 0, 1, 2);
    grid->addLayout(bottomRow, 4, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    // The layout's minimum size becomes the dialog's, so dragging the grip can't squeeze the
    // controls below what they need, while growing stays free.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    setSizeGripEnabled(true);

    // The button box may put Cancel first; the focus still goes OK, Cancel.
    setTabOrder(selectCurrent, Control(kIdOk));
    setTabOrder(Control(kIdOk), Control(kIdCancel));
}

// Reading first matters: the write at the end would otherwise replace typed comments with the
// older text in the rules. On a change of row, the rules receive the comments before they hear of
// the new row, so text typed for the previous task is handed over ahead of the switch.
template <class Handler> void TaskListDialog::Handle(Handler handler) {
    ReadControls();
    handler();
    WriteControls();
}

// Covers only the controls without a handler of their own. The selected row and the
// out-of-workplace box reach the rules as arguments of their signals instead.
void TaskListDialog::ReadControls() {
    if (auto* comments = FindControl<QPlainTextEdit>(kIdcListComments)) {
        m_rules.SetComments(FromEditText(comments->toPlainText()));
    }
    if (auto* selectCurrent = FindControl<QCheckBox>(kIdcListSelectCurrent)) {
        m_rules.SetSelectAsCurrent(selectCurrent->isChecked());
    }
}

void TaskListDialog::WriteControls() {
    if (auto* list = FindControl<QListWidget>(kIdcListTasks)) {
        ShowItems(*list, m_rules.ListItems());
    }
    if (auto* comments = FindControl<QPlainTextEdit>(kIdcListComments)) {
        const QString text = ToEditText(m_rules.Comments());
        // setPlainText moves the cursor to the start and drops the undo history, so the edit is
        // left alone when its text already matches.
        if (comments->toPlainText() != text) {
            comments->setPlainText(text);
        }
    }
    if (auto* outOfWorkplace = FindControl<QCheckBox>(kIdcListOutOfWorkplace)) {
        outOfWorkplace->setChecked(m_rules.OutOfWorkplace());
        outOfWorkplace->setEnabled(m_rules.IsEnabled(kIdcListOutOfWorkplace));
    }
    if (QWidget* rename = Control(kIdcListRename)) {
        rename->setEnabled(m_rules.IsEnabled(kIdcListRename));
    }
    if (auto* selectCurrent = FindControl<QCheckBox>(kIdcListSelectCurrent)) {
        selectCurrent->setChecked(m_rules.SelectAsCurrent());
        selectCurrent->setVisible(m_rules.IsVisible(kIdcListSelectCurrent));
    }
}

// Comments typed since the last signal are only in the edit, so they are read once more before the
// rules make the result. The rectangle is taken while the dialog is still open, and the result is
// stored before exec returns to the runner.
void TaskListDialog::accept() {
    ReadControls();
    m_result = m_rules.OnOk(ReadRect());
    QDialog::accept();
}

std::optional<TaskListResult> QtTaskListEditor::Run(const TaskListRequest& request) {
    // The dialog takes references to both helpers, so they are created first and outlive it. They
    // get the dialog as parent afterwards, which puts their windows on top of it rather than on
    // the runner's own parent.
    QtMessageBoxes boxes;
    QtTaskNameDialog nameDialog;
    TaskListDialog dialog(request, boxes, nameDialog, m_parent);
    boxes.SetParent(&dialog);
    nameDialog.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
