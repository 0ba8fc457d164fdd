/*
 * Gives derived dialogs their controls, with texts from the tables of the dialog's number, and
 * later finds those controls again by number. The Make functions pass each control through Keep,
 * which writes the number on the widget for ControlId() and files the widget in a map for
 * Control(). Radio groups have a second map, keyed by their first button. Both maps hold
 * QPointers, so a destroyed widget reads as null instead of dangling. Tooltips and radio positions
 * therefore need the controls to be made first.
 */
#include "gui/ProgramDialog.h"

#include "gui/ToolTips.h"
#include "gui/WindowRect.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include <cmath>

namespace {

// A dynamic property, so that any widget class can carry the number without being subclassed.
const char kControlIdProperty[] = "dayledgerControlId";

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void SetControlId(QWidget* widget, int id) {
    widget->setProperty(kControlIdProperty, id);
}

} // namespace

int ControlId(const QWidget* widget) {
    if (widget == nullptr) {
        return -1;
    }
    // A property that was never set would convert to 0 and look like a real number, hence the
    // check for validity.
    const QVariant value = widget->property(kControlIdProperty);
    return value.isValid() ? value.toInt() : -1;
}

int LineEditWidthFor(const QLineEdit& field, const QString& text) {
    // What QLineEdit::sizeHint() adds around its text: its own margins of two
    // pixels a side, the text margins, the cursor, and the style's frame.
    const QMargins margins = field.textMargins() + field.contentsMargins();
    // With a text 100 pixels wide and no margins this is 100 + 4 + 1 = 105; the style then adds
    // the frame.
    const int contents =
        field.fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right();
    QStyleOptionFrame option;
    option.initFrom(&field);
    // A field drawn without a frame passes 0, so no room is asked for one.
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    return field.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, field.fontMetrics().height()),
                           &field)
        .width();
}

void FitComboToItems(QComboBox& combo) {
    // Its size hint measures every item; its minimum size hint none of them.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo.setMinimumWidth(0);
    // The minimum is replaced, not only raised as in ShowWholeText, so a smaller hint lowers it
    // again.
    combo.setMinimumWidth(combo.sizeHint().width());
}

void ShowWholeText(QLineEdit& field, const QString& text) {
    // setText leaves the cursor at the end, which would scroll a narrow field to its tail; an
    // unchanged text keeps its cursor and selection.
    if (field.text() != text) {
        field.setText(text);
        field.setCursorPosition(0);
    }
    const int needed = LineEditWidthFor(field, text);
    if (field.minimumWidth() < needed) {
        field.setMinimumWidth(needed);
    }
    // A field fixed at 80 has both limits at 80. When 120 is needed, raising the minimum alone
    // would leave the maximum below it.
    if (field.maximumWidth() < needed) {
        field.setMaximumWidth(needed);
    }
}

ProgramDialog::ProgramDialog(int dialogId, QWidget* parent) : QDialog(parent), m_dialogId(dialogId) {
    setWindowTitle(ToQString(GetDialogCaption(dialogId)));
}

ProgramDialog::~ProgramDialog() = default;

QString ProgramDialog::Text(int id) const {
    return ToQString(GetDialogText(m_dialogId, id));
}

// Null both for a number that was never kept and for a widget destroyed since, so callers that can
// meet either must check.
QWidget* ProgramDialog::Control(int id) const {
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second.data() : nullptr;
}

// Keeping a second control under the same number replaces the first in the map, though the first
// still carries the number as its property. The map does not own the widgets; their Qt parent
// does.
void ProgramDialog::KeepControl(int id, QWidget* control) {
    SetControlId(control, id);
    m_controls[id] = control;
}

QLabel* ProgramDialog::MakeLabel(int id, QWidget* buddy) {
    auto* label = Keep(id, new QLabel(Text(id), this));
    if (buddy != nullptr) {
        label->setBuddy(buddy);
    }
    return label;
}

QPushButton* ProgramDialog::MakeButton(int id) {
    auto* button = Keep(id, new QPushButton(Text(id), this));
    // Enter belongs to the default button alone.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* ProgramDialog::MakeCheckBox(int id) {
    return Keep(id, new QCheckBox(Text(id), this));
}

QGroupBox* ProgramDialog::MakeGroupBox(int id) {
    return Keep(id, new QGroupBox(Text(id), this));
}

QLineEdit* ProgramDialog::MakeReadOnlyField(int id) {
    auto* field = Keep(id, new QLineEdit(this));
    field->setReadOnly(true);
    return field;
}

QPlainTextEdit* ProgramDialog::MakeTextEdit(int id, int lines) {
    auto* edit = Keep(id, new QPlainTextEdit(this));
    edit->setTabChangesFocus(true);
    const int margin = static_cast<int>(std::ceil(edit->document()->documentMargin()));
    // Four lines of 16 pixels with a frame of 1 and a margin of 4 give 4 * 16 + 2 * (1 + 4) = 74.
    // The margin is rounded up so that the last line is not cut.
    edit->setMinimumHeight(lines * edit->fontMetrics().lineSpacing() + 2 * (edit->frameWidth() + margin));
    return edit;
}

QButtonGroup* ProgramDialog::MakeRadioGroup(std::initializer_list<int> ids) {
    auto* group = new QButtonGroup(this);
    for (int id : ids) {
        // The order of adding is the order buttons() returns, and so defines the positions that
        // SetRadioPosition and RadioPosition use.
        group->addButton(Keep(id, new QRadioButton(Text(id), this)));
    }
    // An empty list has no first id to file the group under. A group of 10, 11 and 12 is found by
    // 10 alone.
    if (ids.size() > 0) {
        m_radioGroups[*ids.begin()] = group;
    }
    return group;
}

QDialogButtonBox* ProgramDialog::MakeButtonBox(bool withCancel) {
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = Keep(kIdOk, box->addButton(Text(kIdOk), QDialogButtonBox::AcceptRole));
    ok->setDefault(true);
    // Without the button, Control(kIdCancel) is null, but Esc still reaches reject() through
    // QDialog.
    if (withCancel) {
        Keep(kIdCancel, box->addButton(Text(kIdCancel), QDialogButtonBox::RejectRole));
    }
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return box;
}

void ProgramDialog::AddToolTips(std::span<const ControlTip> tips) const {
    const ToolTips tooltips;
    for (const ControlTip& tip : tips) {
        // The control is looked up now, so this has to run after the controls are kept.
        tooltips.Add(Control(tip.controlId), GetMessageText(tip.messageId));
    }
}

StoredRect ProgramDialog::ReadRect() const {
    return ReadWindowRect(*this);
}

bool ProgramDialog::RestoreRect(const StoredRect& rect) {
    return RestoreWindowRect(*this, rect);
}

void ProgramDialog::SetRadioPosition(int firstId, int32_t position) {
    const auto found = m_radioGroups.find(firstId);
    QButtonGroup* group = found != m_radioGroups.end() ? found->second.data() : nullptr;
    if (group == nullptr) {
        return;
    }
    // An exclusive group keeps one button on; all off must be possible.
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    const QList<QAbstractButton*> buttons = group->buttons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // In a group of three, position 1 gives off, on, off; -1 or 3 matches no index and clears
        // them all.
        buttons[i]->setChecked(i == position);
    }
    // Turning exclusivity back on checks nothing by itself, so a cleared group stays cleared until
    // the user picks a button.
    group->setExclusive(exclusive);
}

int32_t ProgramDialog::RadioPosition(int firstId, int32_t unchanged) const {
    const auto found = m_radioGroups.find(firstId);
    const QButtonGroup* group = found != m_radioGroups.end() ? found->second.data() : nullptr;
    if (group == nullptr) {
        return unchanged;
    }
    const QList<QAbstractButton*> buttons = group->buttons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked()) {
            return static_cast<int32_t>(i);
        }
    }
    // With three buttons, a stored 7 switches them all off, and passing 7 here returns 7 until one
    // is chosen.
    return unchanged;
}
