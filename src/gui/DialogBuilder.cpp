/*
 * Turns a dialog template into Qt widgets. The constructor measures the host's font, sizes the
 * host, then walks the template's controls once in order, making each through CreateControl and
 * wiring it by what came before it: a radio button joins the group last opened, and a label with a
 * mnemonic waits for the next control that can take the focus. Pixels are worked out from the font
 * the host has at construction, so that font must be set beforehand. Control and RadioGroup look
 * the results up afterwards by template number.
 */
#include "gui/DialogBuilder.h"

#include "gui/ProgramIcons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIconPixels = 32;

// Rounded a * b / c, as dialog units have always been mapped.
int MulDivRound(int a, int b, int c) {
    // The product is taken in 64 bits so that it cannot overflow an int. Half of c is then added
    // away from zero before the division cuts off the fraction: 50 * 7 / 4 is (350 + 2) / 4 = 88,
    // and -50 gives -88. This holds for a positive c only.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

bool HasStyle(const DlControl& control, int bit) {
    return (control.style & bit) != 0;
}

// Static controls are passed over, so a label followed by an icon or a group box still hands its
// mnemonic to the first real input after them.
bool TakesMnemonicFocus(int kind) {
    return kind != DL_LABEL && kind != DL_GROUP_BOX && kind != DL_ICON;
}

} // namespace

DialogUnits DialogUnits::FromFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    // The sample has 52 letters, so width / 26 is twice the average width, and adding 1 before
    // halving rounds it: 390 pixels give 15, then 16 / 2 = 8.
    units.baseX = (width / 26 + 1) / 2;
    units.baseY = metrics.height();
    return units;
}

int DialogUnits::ToPixelsX(int units) const {
    return MulDivRound(units, baseX, 4);
}

int DialogUnits::ToPixelsY(int units) const {
    return MulDivRound(units, baseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int cx, int cy) const {
    // With baseX 7, a control at 2 that is 1 unit wide runs from pixel 4 to pixel 5 and is 1 pixel
    // wide, although 1 unit on its own maps to 2.
    const int left = ToPixelsX(x);
    const int top = ToPixelsY(y);
    // Edges are mapped, not sizes, so neighbouring controls meet exactly.
    return QRect(left, top, ToPixelsX(x + cx) - left, ToPixelsY(y + cy) - top);
}

// The host must not be null: its font is read before the body runs. The widgets become its
// children, so it deletes them, and the builder keeps only guarded pointers that turn null when a
// widget goes.
DialogBuilder::DialogBuilder(const DlDialog& dialog, QWidget* host, Sizing sizing)
    : m_host(host), m_units(DialogUnits::FromFont(host->font())) {
    if (dialog.caption != nullptr) {
        host->setWindowTitle(QString::fromUtf8(dialog.caption));
    }
    m_size = QSize(m_units.ToPixelsX(dialog.cx), m_units.ToPixelsY(dialog.cy));
    if (sizing == Sizing::Fixed) {
        host->setFixedSize(m_size);
    } else {
        host->resize(m_size);
    }

    // Both pointers carry state from one control to the next, which makes the order of the
    // template's controls part of its meaning.
    QButtonGroup* radioGroup = nullptr;
    QLabel* pendingMnemonic = nullptr;
    auto* hostDialog = qobject_cast<QDialog*>(host);
    for (int i = 0; i < dialog.controlCount; ++i) {
        const DlControl& control = dialog.controls[i];
        QWidget* widget = CreateControl(control);
        if (widget == nullptr) {
            // A kind that CreateControl does not know is passed over whole; an open radio group
            // and a waiting mnemonic stay as they were.
            continue;
        }
        SetControlId(widget, control.id);
        // When a number occurs twice, Control() finds the first widget that bore it. A negative
        // number is kept on the widget but cannot be looked up.
        if (control.id >= 0 && m_controls.find(control.id) == m_controls.end()) {
            m_controls[control.id] = widget;
        }
        if (HasStyle(control, DL_STYLE_DISABLED)) {
            widget->setEnabled(false);
        }

        if (control.kind == DL_RADIO_BUTTON) {
            // The first radio button opens a group even without the group style. Other kinds of
            // control in between do not close a group; only the next radio button with that style
            // starts a new one.
            if (radioGroup == nullptr || HasStyle(control, DL_STYLE_GROUP_START)) {
                radioGroup = new QButtonGroup(host);
                m_radioGroups[control.id] = radioGroup;
            }
            radioGroup->addButton(static_cast<QRadioButton*>(widget), control.id);
        }

        // A label's "&" hands the focus to the next control that can take it.
        if (pendingMnemonic != nullptr && TakesMnemonicFocus(control.kind)) {
            pendingMnemonic->setBuddy(widget);
            pendingMnemonic = nullptr;
        }
        if (control.kind == DL_LABEL) {
            const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
            // "&&" stands for a literal ampersand and is taken out first: "Cut && paste" has no
            // mnemonic, "&Name" has one. A second such label replaces one that is still waiting.
            if (QString(text).remove(QStringLiteral("&&")).contains(QLatin1Char('&'))) {
                pendingMnemonic = static_cast<QLabel*>(widget);
            }
        }

        // Only push buttons on a QDialog host are wired. On a plain widget host the caller has to
        // connect these two numbers itself.
        if (hostDialog != nullptr && (control.id == kIdOk || control.id == kIdCancel)) {
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                const bool ok = control.id == kIdOk;
                QObject::connect(button, &QPushButton::clicked, hostDialog, [hostDialog, ok] {
                    if (ok) {
                        hostDialog->accept();
                    } else {
                        hostDialog->reject();
                    }
                });
            }
        }
    }
}

// Null for an unknown number and also for a widget deleted since, so callers must check.
QWidget* DialogBuilder::Control(int id) const {
    const auto it = m_controls.find(id);
    return it != m_controls.end() ? it->second.data() : nullptr;
}

QButtonGroup* DialogBuilder::RadioGroup(int firstId) const {
    const auto it = m_radioGroups.find(firstId);
    return it != m_radioGroups.end() ? it->second.data() : nullptr;
}

QWidget* DialogBuilder::CreateControl(const DlControl& control) {
    const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
    // Not const, because combo boxes and icons replace part of the mapped size below.
    QRect rect = m_units.ToPixels(control.x, control.y, control.cx, control.cy);
    QWidget* widget = nullptr;

    switch (control.kind) {
    case DL_LABEL: {
        auto* label = new QLabel(m_host);
        // Set before the text, so that a "<" in a template is shown as it stands and not read as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
    }
    case DL_BUTTON:
    case DL_DEFAULT_BUTTON: {
        auto* button = new QPushButton(text, m_host);
        button->setDefault(control.kind == DL_DEFAULT_BUTTON);
        widget = button;
        break;
    }
    case DL_CHECK_BOX:
        widget = new QCheckBox(text, m_host);
        break;
    case DL_RADIO_BUTTON:
        widget = new QRadioButton(text, m_host);
        break;
    case DL_GROUP_BOX: {
        auto* box = new QGroupBox(text, m_host);
        widget = box;
        break;
    }
    case DL_EDIT:
        if (HasStyle(control, DL_STYLE_MULTILINE)) {
            auto* edit = new QPlainTextEdit(m_host);
            edit->setReadOnly(HasStyle(control, DL_STYLE_READONLY));
            edit->setVerticalScrollBarPolicy(HasStyle(control, DL_STYLE_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                                 : Qt::ScrollBarAlwaysOff);
            // Tab moves on to the next control instead of going into the text.
            edit->setTabChangesFocus(true);
            widget = edit;
        } else {
            auto* edit = new QLineEdit(m_host);
            edit->setReadOnly(HasStyle(control, DL_STYLE_READONLY));
            widget = edit;
        }
        break;
    case DL_COMBO_BOX: {
        auto* combo = new QComboBox(m_host);
        combo->setEditable(!HasStyle(control, DL_STYLE_DROPDOWN_LIST));
        // The template's height includes the dropped-down list; the closed box is one line.
        rect.setHeight(combo->sizeHint().height());
        widget = combo;
        break;
    }
    case DL_LIST_BOX: {
        auto* list = new QListWidget(m_host);
        list->setSelectionMode(HasStyle(control, DL_STYLE_MULTI_SELECT) ? QAbstractItemView::ExtendedSelection
                                                                        : QAbstractItemView::SingleSelection);
        widget = list;
        break;
    }
    case DL_LIST_VIEW: {
        auto* tree = new QTreeWidget(m_host);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setUniformRowHeights(true);
        tree->setAllColumnsShowFocus(true);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setSelectionMode(HasStyle(control, DL_STYLE_MULTI_SELECT) ? QAbstractItemView::ExtendedSelection
                                                                        : QAbstractItemView::SingleSelection);
        // Otherwise Qt would widen the last column to fill the header, and its width could not be
        // set.
        tree->header()->setStretchLastSection(false);
        widget = tree;
        break;
    }
    case DL_DATE_TIME_PICKER:
        if (HasStyle(control, DL_STYLE_TIME_FORMAT)) {
            widget = new QTimeEdit(m_host);
        } else {
            auto* date = new QDateEdit(m_host);
            date->setCalendarPopup(!HasStyle(control, DL_STYLE_UPDOWN));
            widget = date;
        }
        break;
    case DL_ICON: {
        auto* label = new QLabel(m_host);
        bool numeric = false;
        // An icon control's text holds the icon's number; text that is not a whole number falls
        // back to the program icon.
        const int iconId = text.toInt(&numeric);
        label->setPixmap(LoadProgramIcon(numeric ? iconId : kProgramIconId).pixmap(kIconPixels, kIconPixels));
        // An icon control takes the icon's size, whatever the template says.
        rect.setSize(QSize(kIconPixels, kIconPixels));
        widget = label;
        break;
    }
    default:
        return nullptr;
    }
    widget->setGeometry(rect);
    return widget;
}
