#pragma once
// The base of the program's template dialogs: the controls built from the
// dialog's template, tooltips from a table, the anchors and minimum size of a
// resizable dialog, its remembered rectangle, and radio groups exchanged by
// position. A dialog class adds only its own values and rules.

#include "gui/AnchorLayout.h"
#include "gui/DialogBuilder.h"
#include "model/StoredRect.h"
#include "presenter/ControlTooltip.h"

#include <QDialog>
#include <QSize>

#include <cstdint>
#include <memory>
#include <span>

// A control's tooltip: the message of that number in the active language.
using ControlTip = ControlTooltip;

// How a control follows the dialog's edges (anchor bits, AnchorGeometry.h).
struct ControlAnchors {
    int id;
    int horizontal;
    int vertical;
};

class ResourceDialog : public QDialog {
public:
    ~ResourceDialog() override;

    const DialogBuilder* Template() const { return m_template.get(); }
    AnchorLayout* Layout() const { return m_layout; }
    QWidget* Control(int id) const;
    template <class T> T* FindControl(int id) const { return qobject_cast<T*>(Control(id)); }

    // The dialog's rectangle on the screen, as it is remembered.
    StoredRect ReadRect() const;
    // Moves and sizes the dialog to a remembered rectangle fitted onto the
    // screens; false, and the dialog stays where it is, when the rectangle
    // has no positive size.
    bool RestoreRect(const StoredRect& rect);

    // The radio group that starts with button `firstId`, by position: its
    // first button is 0, the next radio button of the template 1, and so on.
    // A position that names no button leaves every button off.
    void SetRadioPosition(int firstId, int32_t position);
    // The checked button's position; `unchanged` when none is checked, so a
    // value that named no button comes back as it went in.
    int32_t RadioPosition(int firstId, int32_t unchanged) const;

protected:
    explicit ResourceDialog(QWidget* parent = nullptr);

    // Caption, size and controls of `dialog` on `host`: this dialog, or a
    // client widget of it (the main window keeps a menu bar above its
    // controls). False when there is no template.
    bool BuildFromTemplate(const DlDialog* dialog, DialogBuilder::Sizing sizing, QWidget* host = nullptr);
    void AddToolTips(std::span<const ControlTip> tips) const;
    // Widens a fixed dialog whose check box or radio button text does not fit
    // (the template was measured with another font): the controls spanning
    // the cut-off one's column widen with it, push buttons move right.
    void FitButtonTexts();
    // Makes the host resizable: the size grip, the controls recorded at their
    // template places, then their anchors. `startMinimum` holds until the
    // controls are recorded; from then on the host's size is its minimum.
    void SetUpLayout(QSize startMinimum, std::span<const ControlAnchors> anchors);

private:
    std::unique_ptr<DialogBuilder> m_template;
    AnchorLayout* m_layout = nullptr;
};
