/*
 * Keeps a dialog's children placed by a snapshot taken in RecordControls. That call stores the
 * client size and child rectangles and installs an event filter; SetAnchors then changes the
 * stored records, and every resize recomputes all positions from the snapshot. Anchors therefore
 * have to be set after recording, and anything created later is not moved.
 */
#include "gui/AnchorLayout.h"

#include "gui/DialogBuilder.h"

#include <QEvent>
#include <QSizeGrip>

AnchorLayout::AnchorLayout(QObject* parent) : QObject(parent) {}

AnchorLayout::~AnchorLayout() {
    // The guarded pointer turns null when the dialog is destroyed first, so the filter is removed
    // only from a living dialog.
    if (m_dialog) {
        m_dialog->removeEventFilter(this);
    }
}

void AnchorLayout::SetMinimumSize(int width, int height) {
    m_minWidth = width;
    m_minHeight = height;
    if (m_dialog) {
        m_dialog->setMinimumSize(m_minWidth, m_minHeight);
    }
}

QSizeGrip* AnchorLayout::CreateSizeGrip(QWidget* dialog, int controlId) {
    if (dialog == nullptr) {
        return nullptr;
    }
    auto* grip = new QSizeGrip(dialog);
    SetControlId(grip, controlId);
    const QSize size = grip->sizeHint();
    grip->setGeometry(dialog->width() - size.width(), dialog->height() - size.height(), size.width(),
                      size.height());
    grip->show();
    // Put beneath its siblings, so a control that overlaps the corner is drawn over the grip and
    // gets the mouse there.
    grip->lower();
    return grip;
}

void AnchorLayout::RecordControls(QWidget* dialog) {
    // Recording again starts afresh: earlier rectangles and their anchors are dropped, and a
    // previous dialog no longer reports its resizes here.
    m_children.clear();
    if (m_dialog && m_dialog != dialog) {
        m_dialog->removeEventFilter(this);
    }
    m_dialog = dialog;
    if (dialog == nullptr) {
        return;
    }
    // Client sizes throughout: a top-level window's frame is unknown before it is shown,
    // and the differences are the same either way.
    m_initial = AnchorSize{dialog->width(), dialog->height()};
    SetMinimumSize(m_initial.width, m_initial.height);
    for (QObject* object : dialog->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Child windows are skipped because their geometry is in screen coordinates, not relative
        // to the dialog.
        if (child == nullptr || child->isWindow()) {
            continue;
        }
        const QRect g = child->geometry();
        m_children.push_back(ChildRecord{
            AnchorRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, child, 0, 0});
    }
    dialog->installEventFilter(this);
}

bool AnchorLayout::SetAnchors(int controlId, int horizontalAnchors, int verticalAnchors) {
    for (ChildRecord& record : m_children) {
        // The first recorded child with this id wins. Records hold the anchors only; nothing moves
        // until the next Reposition.
        if (record.widget && ControlId(record.widget) == controlId) {
            record.horizontal = horizontalAnchors;
            record.vertical = verticalAnchors;
            return true;
        }
    }
    return false;
}

void AnchorLayout::Reposition() {
    if (!m_dialog) {
        return;
    }
    const AnchorSize current{m_dialog->width(), m_dialog->height()};
    for (const ChildRecord& record : m_children) {
        // A child deleted since recording leaves a null pointer in its record.
        if (!record.widget) {
            continue;
        }
        const AnchorRect r =
            ComputeAnchoredRect(record.rect, record.horizontal, record.vertical, m_initial, current);
        record.widget->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event) {
    // Qt has already given the widget its new size when the resize event arrives, so Reposition
    // can read it from the dialog. The event is then passed on, and the dialog still handles it
    // itself.
    if (watched == m_dialog && event->type() == QEvent::Resize) {
        Reposition();
    }
    return QObject::eventFilter(watched, event);
}
