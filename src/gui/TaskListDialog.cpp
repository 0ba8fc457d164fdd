#include "gui/TaskListDialog.h"

#include "gui/EditText.h"
#include "gui/ItemLists.h"
#include "gui/ProgramIcons.h"
#include "gui/QtMessageBoxes.h"
#include "gui/TaskNameDialog.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The starting minimum the layout holds until the controls are recorded.
constexpr int kMinimumWidth = 290;
constexpr int kMinimumHeight = 236;

constexpr ControlAnchors kAnchors[] = {
    {kIdcListTasksLabel, 3, 3},
    {kIdcListAdd, 5, 3},
    {kIdcListRename, 5, 3},
    {kIdcListRemove, 5, 3},
    {kIdcListTasks, 6, 6},
    {kIdcListCommentsLabel, 3, 5},
    {kIdcListOutOfWorkplace, 5, 5},
    {kIdcListComments, 6, 5},
    {kIdcListSelectCurrent, 3, 5},
    {kIdOk, 5, 5},
    {kIdCancel, 5, 5},
    {kIdcSizeGrip, 5, 5},
};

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

TaskListDialog::TaskListDialog(const TaskListRequest& request, IMessageBoxes& boxes,
                               ITaskNameDialog& nameDialog, QWidget* parent, const DlDialog* dialog)
    : ResourceDialog(parent), m_rules(request, boxes, nameDialog) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kTaskListDialogId),
                           DialogBuilder::Sizing::Resizable)) {
        return;
    }
    SetUpLayout(QSize(kMinimumWidth, kMinimumHeight), kAnchors);
    if (const std::optional<StoredRect> rect = m_rules.InitialRect()) {
        RestoreRect(*rect);
    }
    AddToolTips(kTips);
    const ControlTip listTip[] = {{kIdcListTasks, m_rules.ListTooltipId()}};
    AddToolTips(listTip);

    if (auto* list = FindControl<QListWidget>(kIdcListTasks)) {
        connect(list, &QListWidget::currentRowChanged, this,
                [this](int row) { Handle([this, row] { m_rules.OnSelectionChanged(row); }); });
    }
    if (auto* outOfWorkplace = FindControl<QCheckBox>(kIdcListOutOfWorkplace)) {
        connect(outOfWorkplace, &QCheckBox::clicked, this,
                [this](bool on) { Handle([this, on] { m_rules.OnOutOfWorkplaceClicked(on); }); });
    }
    const std::pair<int, void (TaskListRules::*)()> buttons[] = {
        {kIdcListAdd, &TaskListRules::OnAdd},
        {kIdcListRename, &TaskListRules::OnRename},
        {kIdcListRemove, &TaskListRules::OnRemove},
    };
    for (const auto& [id, handler] : buttons) {
        if (auto* button = FindControl<QPushButton>(id)) {
            connect(button, &QPushButton::clicked, this,
                    [this, handler] { Handle([this, handler] { (m_rules.*handler)(); }); });
        }
    }
    WriteControls();
}

template <class Handler> void TaskListDialog::Handle(Handler handler) {
    ReadControls();
    handler();
    WriteControls();
}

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

void TaskListDialog::accept() {
    ReadControls();
    m_result = m_rules.OnOk(ReadRect());
    QDialog::accept();
}

std::optional<TaskListResult> QtTaskListEditor::Run(const TaskListRequest& request) {
    QtMessageBoxes boxes;
    QtTaskNameDialog nameDialog;
    TaskListDialog dialog(request, boxes, nameDialog, m_parent);
    boxes.SetParent(&dialog);
    nameDialog.SetParent(&dialog);
    dialog.exec();
    return dialog.Result();
}
