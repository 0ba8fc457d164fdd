#pragma once
// Makes a dialog resizable: records where every child sits, notes how each
// follows the dialog's edges, and moves the children when the dialog's size
// changes. The dialog cannot become smaller than it was when recorded.

#include "gui/AnchorGeometry.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

class QSizeGrip;

class AnchorLayout : public QObject {
public:
    explicit AnchorLayout(QObject* parent = nullptr);
    ~AnchorLayout() override;

    // The starting minimum before the controls are recorded.
    void SetMinimumSize(int width, int height);
    QSize MinimumSize() const { return QSize(m_minWidth, m_minHeight); }

    // A grip in the dialog's bottom-right corner, carrying `controlId` so it
    // can be anchored like any control. Call before RecordControls.
    QSizeGrip* CreateSizeGrip(QWidget* dialog, int controlId);

    // Remembers the dialog's size and every direct child's rectangle with no
    // anchors; from now on the dialog's size is its minimum size and every
    // resize of the dialog repositions the children.
    void RecordControls(QWidget* dialog);

    // Anchors of the child carrying `controlId`; false when no such child was recorded.
    bool SetAnchors(int controlId, int horizontalAnchors, int verticalAnchors);

    // Lays the children out for the dialog's current size (done on every resize).
    void Reposition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ChildRecord {
        AnchorRect rect;
        QPointer<QWidget> widget;
        int horizontal = 0;
        int vertical = 0;
    };

    QPointer<QWidget> m_dialog;
    AnchorSize m_initial;
    int m_minWidth = 0;
    int m_minHeight = 0;
    std::vector<ChildRecord> m_children;
};
