#pragma once
// The base of the program's dialogs. A dialog lays its controls out with Qt
// layouts in its own constructor; this class gives it the texts of its
// controls from the tables of the active language, keeps each control under
// its number (the rules classes and the tests address controls that way),
// adds tooltips, exchanges radio groups by position and remembers the
// dialog's rectangle. Dialogs take values in and hand values back; they never
// touch the store.

#include "model/StoredRect.h"
#include "presenter/ControlTooltip.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// A control's tooltip: the message of that number in the active language.
using ControlTip = ControlTooltip;

// The number a dialog gives a control, kept on the widget; -1 when it has none.
int ControlId(const QWidget* widget);

// Shows `text` in a read-only field and widens the field, never narrows it,
// until the text fits whole: its window grows rather than cut a value. A
// field of a fixed width is widened too.
void ShowWholeText(QLineEdit& field, const QString& text);
// A drop-down list whose closed box shows any of its items whole: call it
// after the items change. The window grows rather than cut the chosen one.
void FitComboToItems(QComboBox& combo);
// The width a line edit needs to show `text` whole.
int LineEditWidthFor(const QLineEdit& field, const QString& text);

class ProgramDialog : public QDialog {
public:
    ~ProgramDialog() override;

    QWidget* Control(int id) const;
    template <class T> T* FindControl(int id) const { return qobject_cast<T*>(Control(id)); }

    // The dialog's window-frame rectangle on the screen, as it is remembered.
    StoredRect ReadRect() const;
    // Moves and sizes the dialog's frame to a remembered rectangle fitted
    // onto the screens; false, and the dialog stays where it is, when the
    // rectangle has no positive size.
    bool RestoreRect(const StoredRect& rect);

    // The radio group that starts with button `firstId`, by position: its
    // first button is 0, the next 1, and so on. A position that names no
    // button leaves every button off.
    void SetRadioPosition(int firstId, int32_t position);
    // The checked button's position; `unchanged` when none is checked, so a
    // value that named no button comes back as it went in.
    int32_t RadioPosition(int firstId, int32_t unchanged) const;

protected:
    // `dialogId` names the dialog's texts in the tables; its caption becomes the window title.
    explicit ProgramDialog(int dialogId, QWidget* parent = nullptr);

    int DialogId() const { return m_dialogId; }
    // The text of control `id` in the active language.
    QString Text(int id) const;

    // Keeps `control` under `id` (and returns it).
    template <class T> T* Keep(int id, T* control) {
        KeepControl(id, control);
        return control;
    }
    // Controls with their texts from the tables, kept under their numbers.
    // A label takes `buddy` for its mnemonic.
    QLabel* MakeLabel(int id, QWidget* buddy = nullptr);
    QPushButton* MakeButton(int id);
    QCheckBox* MakeCheckBox(int id);
    QGroupBox* MakeGroupBox(int id);
    QLineEdit* MakeReadOnlyField(int id);
    // A multi-line edit at least `lines` lines high, Tab moving on from it.
    QPlainTextEdit* MakeTextEdit(int id, int lines);
    // Radio buttons `ids`, in this order, as one exclusive group under the first id.
    QButtonGroup* MakeRadioGroup(std::initializer_list<int> ids);
    // OK (the default button) and, when `withCancel`, Cancel, in the
    // desktop's order, with the table's texts, kept as 1 and 2. OK calls
    // accept() and Cancel reject(); both are virtual, so a dialog can check
    // its values before it closes.
    QDialogButtonBox* MakeButtonBox(bool withCancel);

    void AddToolTips(std::span<const ControlTip> tips) const;

private:
    void KeepControl(int id, QWidget* control);

    int m_dialogId;
    std::map<int, QPointer<QWidget>> m_controls;
    std::map<int, QPointer<QButtonGroup>> m_radioGroups; // by the id of the first button
};
