#pragma once
// Dialogs of the program: widgets built from the resource templates, the
// layout of resizable dialogs, message boxes and tooltips. Dialogs take
// values in and hand values back; they never touch the store.

#include "i18n/ResourceSet.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <map>

class QButtonGroup;
class QFont;

// Dialog units of a font: the horizontal unit is a quarter of the font's
// average character width, the vertical one an eighth of its height.
struct DialogUnits {
    int baseX = 0; // average character width, pixels
    int baseY = 0; // font height, pixels

    static DialogUnits FromFont(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;
};

// The number a template gives a control, kept on the widget; -1 when it has none.
int ControlId(const QWidget* widget);
void SetControlId(QWidget* widget, int id);

// Turns a template into widgets on `host`: caption, client size and one
// child per control, positioned from dialog units of the host's font.
class DialogBuilder {
public:
    enum class Sizing { Fixed, Resizable };

    // On a QDialog host, button 1 calls accept() and button 2 reject(); both
    // are virtual, so a dialog can check its values before it closes.
    DialogBuilder(const DlDialog& dialog, QWidget* host, Sizing sizing = Sizing::Fixed);

    QWidget* Control(int id) const;
    template <class T> T* FindControl(int id) const { return qobject_cast<T*>(Control(id)); }
    // The radio buttons of the group that starts with button `firstId`, in
    // template order; null when no group starts there.
    QButtonGroup* RadioGroup(int firstId) const;

    const DialogUnits& Units() const { return m_units; }
    QSize DialogSize() const { return m_size; } // the template's size in pixels
    QWidget* Host() const { return m_host; }

private:
    QWidget* CreateControl(const DlControl& control);

    QWidget* m_host;
    DialogUnits m_units;
    QSize m_size;
    std::map<int, QPointer<QWidget>> m_controls;
    std::map<int, QPointer<QButtonGroup>> m_radioGroups; // by the id of the first button
};
