/*
 * Measures the text of each supported control that is visible within a window and reports those
 * that need more pixels than the control gives them. FindClippedTexts picks a check by the
 * control's type; the check asks the control's QStyle or its contents rectangle for the room,
 * measures the text in the control's own font and hands both to one shared Measure, which keeps
 * only the misfits. Geometry is read as it stands, so the window must have been laid out before
 * the call. Describe turns the findings into text for a test's failure message.
 */
#include "gui/TextFit.h"

#include "gui/ProgramDialog.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>

namespace {

// QLineEdit keeps this much room on each side of its text inside its contents rectangle.
constexpr int kLineEditMargin = 2;

// A control without an object name is told apart by class and id: a nameless QLabel with id 12
// becomes "QLabel#12".
QString Name(const QWidget& control) {
    if (!control.objectName().isEmpty()) {
        return control.objectName();
    }
    return QString::fromLatin1(control.metaObject()->className()) + QLatin1Char('#') +
           QString::number(ControlId(&control));
}

class Measure {
public:
    // Adds at most one entry per call, and width goes first: a text of 120 by 20 in a room of 100
    // by 10 is reported as needing 120 with 100 available, and its height goes unmentioned. An
    // exact fit passes.
    void Check(const QWidget& control, const QString& text, QSize needed, QSize available) {
        if (needed.width() > available.width()) {
            m_clipped.push_back({Name(control), text, needed.width(), available.width()});
        } else if (needed.height() > available.height()) {
            m_clipped.push_back({Name(control), text, needed.height(), available.height()});
        }
    }
    // Both heights are 0, and 0 is not greater than 0, so only the width can fail.
    void CheckWidth(const QWidget& control, const QString& text, int needed, int available) {
        Check(control, text, QSize(needed, 0), QSize(available, 0));
    }
    // Moves the list out, so it is meant to be called once, after the last check.
    std::vector<ClippedText> Result() { return std::move(m_clipped); }

private:
    std::vector<ClippedText> m_clipped;
};

// The rectangle is far larger than a control, so the text takes its natural size and breaks only
// at its own line breaks. Qt::TextShowMnemonic keeps a mnemonic's ampersand out of the width:
// "&Save" is measured as "Save".
QSize TextSize(const QWidget& control, const QString& text, int flags = 0) {
    return control.fontMetrics()
        .boundingRect(QRect(0, 0, 100000, 100000), flags | Qt::TextShowMnemonic, text)
        .size();
}

void CheckLabel(const QLabel& label, Measure& measure) {
    // Font metrics would count the tags of rich text as letters, so such labels are left out.
    if (label.text().isEmpty() || label.textFormat() == Qt::RichText) {
        return;
    }
    const int margin = label.margin();
    const QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    int flags = Qt::TextShowMnemonic;
    if (label.wordWrap()) {
        flags |= Qt::TextWordWrap;
        // Wrapped text is laid out in the width of the room, so too much of it shows as height:
        // three lines of 15 pixels in a room 30 high are reported as 45 against 30. A single word
        // wider than the room still shows as width.
        const QRect wrapped = label.fontMetrics().boundingRect(room, flags, label.text());
        measure.Check(label, label.text(), wrapped.size(), room.size());
        return;
    }
    measure.Check(label, label.text(), TextSize(label, label.text()), room.size());
}

// `contents` names the part of the button that holds its text, which differs between check boxes,
// radio buttons and push buttons.
void CheckButton(const QAbstractButton& button, QStyle::SubElement contents, Measure& measure) {
    if (button.text().isEmpty()) {
        return;
    }
    QStyleOptionButton option;
    // initFrom copies only what all widgets share, such as rectangle, state, font metrics and
    // palette. Text and icon have to be set by hand for the style to take them into account.
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QRect room = button.style()->subElementRect(contents, &option, &button);
    if (contents == QStyle::SE_PushButtonContents) {
        // The focus frame and the bevel take a few pixels inside the contents.
        const int shift = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) / 2;
        // Half the button margin comes off each side: with a margin of 6, a room 80 wide shrinks
        // to 74. The height stays as the style gave it.
        room.adjust(shift, 0, -shift, 0);
    }
    measure.Check(button, button.text(), TextSize(button, button.text()), room.size());
}

void CheckGroupBox(const QGroupBox& group, Measure& measure) {
    if (group.title().isEmpty()) {
        return;
    }
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    // The label's rectangle is sized for the title; it must lie inside the box.
    const int available = group.contentsRect().right() - label.left() + 1;
    // QRect::right() is left + width - 1, hence the + 1 in `available`: a contents edge at 199 and
    // a label starting at 10 leave 190 pixels.
    measure.CheckWidth(group, group.title(), label.width(), available);
}

void CheckCombo(const QComboBox& combo, Measure& measure) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    // Whether the combo box is editable and has a frame can change the rectangle the style returns
    // for its text, and initFrom sets neither.
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect room =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    QStringList texts{combo.currentText()};
    // A property that was never set reads as false, so an unmarked combo box is checked for its
    // current text alone.
    if (combo.property("showsEveryItem").toBool()) {
        for (int i = 0; i < combo.count(); ++i) {
            texts << combo.itemText(i);
        }
    }
    for (const QString& text : texts) {
        if (!text.isEmpty()) {
            measure.Check(combo, text, TextSize(combo, text), room.size());
        }
    }
}

void CheckLineEdit(const QLineEdit& edit, Measure& measure) {
    // An editable field scrolls along with the cursor, so only read-only ones are held to showing
    // their whole text.
    if (edit.text().isEmpty() || !edit.isReadOnly() || edit.property("mayScroll").toBool()) {
        return;
    }
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // The style takes the frame off the contents by this width, so a field without a frame must
    // pass 0 to get its full room.
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    room = room.marginsRemoved(edit.textMargins());
    // The margin counts on both sides: a room of 104 pixels leaves 100 for the text.
    measure.CheckWidth(edit, edit.text(), edit.fontMetrics().horizontalAdvance(edit.text()),
                       room.width() - 2 * kLineEditMargin);
}

void CheckSpinBox(const QAbstractSpinBox& spin, Measure& measure) {
    // Date and time fields derive from QAbstractSpinBox too and are measured here. Unlike
    // CheckLineEdit, this check also covers fields the user can edit.
    const QLineEdit* edit = spin.findChild<QLineEdit*>();
    if (edit == nullptr || edit->text().isEmpty()) {
        return;
    }
    // The field inside the spin box is laid out by the style; its text must fit it.
    const QRect room = edit->contentsRect().marginsRemoved(edit->textMargins());
    measure.CheckWidth(spin, edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()),
                       room.width() - 2 * kLineEditMargin);
}

} // namespace

std::vector<ClippedText> FindClippedTexts(const QWidget& window) {
    Measure measure;
    // findChildren goes down through all levels, so controls nested in group boxes are reached,
    // and so are the inner fields of spin boxes, which the last branch has to pass over. The
    // window itself is not among them.
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // Asks about visibility relative to the window, so a control on a hidden page is skipped
        // while the window itself need not be on screen.
        if (!control->isVisibleTo(&window)) {
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            CheckLabel(*label, measure);
        } else if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
            CheckButton(*check, QStyle::SE_CheckBoxContents, measure);
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
            CheckButton(*radio, QStyle::SE_RadioButtonContents, measure);
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            CheckButton(*button, QStyle::SE_PushButtonContents, measure);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            CheckGroupBox(*group, measure);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            CheckCombo(*combo, measure);
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) {
            CheckSpinBox(*spin, measure);
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
            // The field inside a spin box or combo box is measured with its owner.
            if (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) == nullptr &&
                qobject_cast<const QComboBox*>(edit->parentWidget()) == nullptr) {
                CheckLineEdit(*edit, measure);
            }
        }
    }
    return measure.Result();
}

// Gives lines such as: okButton "Save": needs 60 px, has 50. An empty list gives an empty string.
QString Describe(const std::vector<ClippedText>& clipped) {
    QStringList lines;
    for (const ClippedText& c : clipped) {
        lines << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                     .arg(c.control, c.text)
                     .arg(c.needed)
                     .arg(c.available);
    }
    return lines.join(QLatin1Char('\n'));
}
