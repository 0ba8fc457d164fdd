/*
 * Carries the shared behaviour of dialogs built from a template: lookup by control id, tooltips,
 * widening for long texts, anchored resizing and radio groups read or set by position.
 * BuildFromTemplate comes first, because it creates the builder that the control, tooltip, layout
 * and radio methods go through. Until it has succeeded, lookups give null and those methods do
 * nothing or return their fallback. Saving and restoring the rectangle works on the dialog itself
 * and needs no template.
 */
#include "gui/ResourceDialog.h"

#include "gui/ToolTips.h"
#include "gui/WindowRect.h"
#include "i18n/ControlIds.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

ResourceDialog::ResourceDialog(QWidget* parent) : QDialog(parent) {}

ResourceDialog::~ResourceDialog() = default;

QWidget* ResourceDialog::Control(int id) const {
    return m_template ? m_template->Control(id) : nullptr;
}

bool ResourceDialog::BuildFromTemplate(const DlDialog* dialog, DialogBuilder::Sizing sizing, QWidget* host) {
    if (dialog == nullptr) {
        return false;
    }
    // The builder fills the host, so a separate client widget gets the caption; it is copied to
    // the dialog below, whose frame is the one that shows it.
    m_template = std::make_unique<DialogBuilder>(*dialog, host != nullptr ? host : this, sizing);
    if (host != nullptr && host != this) {
        setWindowTitle(host->windowTitle());
    }
    return true;
}

void ResourceDialog::AddToolTips(std::span<const ControlTip> tips) const {
    if (!m_template) {
        return;
    }
    const ToolTips tooltips;
    for (const ControlTip& tip : tips) {
        tooltips.Add(*m_template, tip.controlId, tip.messageId);
    }
}

// Finds the check box or radio button that lacks the most width and makes room for that one, which
// also covers every smaller shortfall. With a button 100 wide whose size hint is 112, the
// shortfall is 12: push buttons move 12 to the right, controls spanning that button's column grow
// by 12, and so does the host. Only direct children of the host are measured and moved.
void ResourceDialog::FitButtonTexts() {
    if (!m_template) {
        return;
    }
    QWidget* host = m_template->Host();
    const QList<QWidget*> controls = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int shortfall = 0;
    QRect cutOff;
    for (QWidget* control : controls) {
        if (qobject_cast<QCheckBox*>(control) != nullptr || qobject_cast<QRadioButton*>(control) != nullptr) {
            const int missing = control->sizeHint().width() - control->width();
            if (missing > shortfall) {
                shortfall = missing;
                cutOff = control->geometry();
            }
        }
    }
    if (shortfall <= 0) {
        return;
    }
    // The push button test comes first, so a push button is moved and never widened, even when it
    // spans the column. Controls that don't cover the whole column keep their place and width.
    for (QWidget* control : controls) {
        QRect rect = control->geometry();
        if (qobject_cast<QPushButton*>(control) != nullptr) {
            rect.translate(shortfall, 0);
        } else if (rect.left() <= cutOff.left() && rect.right() >= cutOff.right()) {
            rect.setRight(rect.right() + shortfall);
        }
        control->setGeometry(rect);
    }
    host->setFixedSize(host->width() + shortfall, host->height());
}

void ResourceDialog::SetUpLayout(QSize startMinimum, std::span<const ControlAnchors> anchors) {
    if (!m_template) {
        return;
    }
    QWidget* host = m_template->Host();
    m_layout = new AnchorLayout(this);
    m_layout->SetMinimumSize(startMinimum.width(), startMinimum.height());
    m_layout->CreateSizeGrip(host, kIdcSizeGrip);
    m_layout->RecordControls(host);
    for (const ControlAnchors& anchor : anchors) {
        m_layout->SetAnchors(anchor.id, anchor.horizontal, anchor.vertical);
    }
}

StoredRect ResourceDialog::ReadRect() const {
    return ReadWindowRect(*this);
}

bool ResourceDialog::RestoreRect(const StoredRect& rect) {
    return RestoreWindowRect(*this, rect);
}

void ResourceDialog::SetRadioPosition(int firstId, int32_t position) {
    QButtonGroup* group = m_template ? m_template->RadioGroup(firstId) : nullptr;
    if (group == nullptr) {
        return;
    }
    // An exclusive group keeps one button on; all off must be possible.
    const bool exclusive = group->exclusive();
    // While the group is exclusive Qt refuses to uncheck its checked button, so a position such as
    // -1 could not clear it. The former setting is put back once the buttons are set.
    group->setExclusive(false);
    const QList<QAbstractButton*> buttons = group->buttons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        buttons[i]->setChecked(i == position);
    }
    group->setExclusive(exclusive);
}

int32_t ResourceDialog::RadioPosition(int firstId, int32_t unchanged) const {
    const QButtonGroup* group = m_template ? m_template->RadioGroup(firstId) : nullptr;
    if (group == nullptr) {
        return unchanged;
    }
    const QList<QAbstractButton*> buttons = group->buttons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked()) {
            return static_cast<int32_t>(i);
        }
    }
    return unchanged;
}
