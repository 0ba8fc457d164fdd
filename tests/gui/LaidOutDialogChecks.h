#pragma once
// Checks shared by the tests of the dialogs laid out by Qt layouts: the order
// the Tab key takes through the numbered controls, and how the controls of a
// resizable dialog follow its growth.

#include "gui/ProgramDialog.h"

#include <QSizeGrip>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <vector>

// The numbered controls the Tab key reaches, in its order, from the first one.
inline std::vector<int> TabOrder(const ProgramDialog& dialog) {
    std::vector<int> ids;
    const QWidget* widget = dialog.nextInFocusChain();
    for (; widget != nullptr && widget != &dialog; widget = widget->nextInFocusChain()) {
        const bool takesTab = (widget->focusPolicy() & Qt::TabFocus) != 0;
        if (takesTab && widget->isVisibleTo(&dialog) && ControlId(widget) >= 0) {
            ids.push_back(ControlId(widget));
        }
    }
    return ids;
}

// How a control's edges move when its dialog grows by (dx, dy): each edge by
// 0 or 1 times the growth.
struct EdgeMove {
    int id;
    int left, top, right, bottom;
};

// A control's rectangle in its dialog's coordinates, whatever holds it.
inline QRect RectInDialog(const ProgramDialog& dialog, int id) {
    const QWidget* control = dialog.Control(id);
    return QRect(control->mapTo(&dialog, QPoint(0, 0)), control->size());
}

// Shows the dialog, grows it by (dx, dy) and checks every control against its
// edges' moves, and the size grip in the corner.
inline void ExpectLayoutFollowsAGrowth(ProgramDialog& dialog, std::initializer_list<EdgeMove> moves, int dx,
                                       int dy) {
    dialog.show();
    std::map<int, QRect> before;
    for (const EdgeMove& move : moves) {
        ASSERT_NE(dialog.Control(move.id), nullptr) << "control " << move.id;
        before[move.id] = RectInDialog(dialog, move.id);
    }
    const QSize initial = dialog.size();
    dialog.resize(initial.width() + dx, initial.height() + dy);
    ASSERT_EQ(dialog.size(), initial + QSize(dx, dy));
    for (const EdgeMove& move : moves) {
        EXPECT_EQ(RectInDialog(dialog, move.id),
                  before[move.id].adjusted(move.left * dx, move.top * dy, move.right * dx, move.bottom * dy))
            << "control " << move.id;
    }
    const auto* grip = dialog.findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(dialog.width() - 1, dialog.height() - 1));
}

// Tries to make the window smaller than it can be: it stops at its minimum
// size, where each of `ids` still has the room its contents need and the
// control that takes the growth (`stretching`) keeps some height.
inline void ExpectItCannotShrinkPastItsControls(ProgramDialog& dialog, std::initializer_list<int> ids,
                                                int stretching) {
    dialog.resize(10, 10);
    EXPECT_EQ(dialog.size(), dialog.minimumSize());
    for (int id : ids) {
        const QWidget* control = dialog.Control(id);
        ASSERT_NE(control, nullptr) << "control " << id;
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << "control " << id;
        EXPECT_GE(control->height(), control->minimumSizeHint().height()) << "control " << id;
    }
    EXPECT_GT(dialog.Control(stretching)->height(), 0);
}
