#include "gui/ChangeTaskDialog.h"

#include "gui/EditText.h"
#include "gui/ItemLists.h"
#include "gui/ProgramIcons.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/TimeText.h"

#include <QComboBox>
#include <QGuiApplication>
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
constexpr std::array<SlotControls, 2> kSlots = {{
    {kIdcChangeTaskStart1, kIdcChangeTaskTask1, kIdcChangeTaskComments1},
    {kIdcChangeTaskStart2, kIdcChangeTaskTask2, kIdcChangeTaskComments2},
}};

const QString kPickerFormat = QStringLiteral("HH : mm");

} // namespace

QPoint CentredPosition(const QRect& screen, const QSize& window) {
    return QPoint(screen.left() + (screen.width() - window.width()) / 2,
                  screen.top() + (screen.height() - window.height()) / 2);
}

ChangeTaskDialog::ChangeTaskDialog(const ChangeTaskRequest& request, IMessageBoxes& boxes,
                                   ITaskListEditor& editor, QWidget* parent, const DlDialog* dialog)
    : ResourceDialog(parent), m_rules(request, boxes, editor) {
    setWindowIcon(LoadProgramIcon(kSmallIconId));
    if (!BuildFromTemplate(dialog != nullptr ? dialog : FindDialog(kChangeTaskDialogId),
                           DialogBuilder::Sizing::Fixed)) {
        return;
    }
    AddToolTips(kTips);
    for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
        const SlotControls& controls = kSlots[slot];
        if (auto* picker = FindControl<QTimeEdit>(controls.picker)) {
            picker->setDisplayFormat(kPickerFormat);
            picker->setWrapping(true);
        }
        if (auto* list = FindControl<QComboBox>(controls.list)) {
            connect(list, &QComboBox::currentIndexChanged, this, [this, slot](int index) {
                Handle([this, slot, index] { m_rules.OnTaskSelected(slot, index); });
            });
        }
    }
    if (auto* tasks = FindControl<QPushButton>(kIdcChangeTaskTasks)) {
        connect(tasks, &QPushButton::clicked, this, [this] { Handle([this] { m_rules.OnTasks(); }); });
    }
}

bool ChangeTaskDialog::Open() {
    if (!m_rules.Open()) {
        return false;
    }
    WriteControls();
    return true;
}

template <class Handler> void ChangeTaskDialog::Handle(Handler handler) {
    ReadControls();
    handler();
    WriteControls();
}

void ChangeTaskDialog::ReadControls() {
    for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
        const SlotControls& controls = kSlots[slot];
        if (const auto* picker = FindControl<QTimeEdit>(controls.picker)) {
            // Hour and minute are the user's; the date stays the one handed in.
            const QTime time = picker->time();
            m_rules.SetStartTime(slot, time.hour(), time.minute());
        }
        if (const auto* comments = FindControl<QPlainTextEdit>(controls.comments)) {
            m_rules.SetComments(slot, FromEditText(comments->toPlainText()));
        }
    }
}

void ChangeTaskDialog::WriteControls() {
    for (int slot : {ChangeTaskRules::kTask1, ChangeTaskRules::kTask2}) {
        const SlotControls& controls = kSlots[slot];
        if (auto* picker = FindControl<QTimeEdit>(controls.picker)) {
            CalendarFields fields;
            GetLocalFields(m_rules.Start(slot), fields);
            const QTime time(fields.hour, fields.minute);
            if (picker->time().hour() != time.hour() || picker->time().minute() != time.minute()) {
                picker->setTime(time);
            }
        }
        if (auto* list = FindControl<QComboBox>(controls.list)) {
            ShowItems(*list, m_rules.Items(slot));
        }
        if (auto* comments = FindControl<QPlainTextEdit>(controls.comments)) {
            const QString text = ToEditText(m_rules.Comments(slot));
            if (comments->toPlainText() != text) {
                comments->setPlainText(text);
            }
        }
    }
    if (auto* preceding = FindControl<QLineEdit>(kIdcChangeTaskPrevStart)) {
        preceding->setText(QString::fromStdString(m_rules.PrecedingStartText()));
    }
    if (auto* endOfWork = FindControl<QLineEdit>(kIdcChangeTaskEndOfWork)) {
        endOfWork->setText(QString::fromStdString(m_rules.EndOfWorkText()));
    }
}

void ChangeTaskDialog::accept() {
    ReadControls();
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
    ResourceDialog::showEvent(event);
    CentreOnPrimaryScreen();
}

void ChangeTaskDialog::CentreOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    move(CentredPosition(screen->geometry(), frameGeometry().size()));
}
