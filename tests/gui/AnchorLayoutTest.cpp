/*
 * Runs the anchor layout on a real widget with a few children. The fixture places the children and
 * creates the grip; Anchor() then records their geometry and gives three of them anchors. After
 * that the tests resize the shown dialog and compare geometries, without calling Reposition
 * themselves. The order matters: anchors are accepted only for controls that were recorded.
 */
#include "gui/AnchorLayout.h"
#include "gui/DialogBuilder.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSizeGrip>

#include <gtest/gtest.h>

namespace {

constexpr int kGripId = 32000;

// A 400 x 300 dialog: a list that stretches, an OK button in the bottom-right
// corner, a label with no anchors, and the grip.
class AnchorLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.resize(400, 300);
        list = AddChild<QListWidget>(1001, QRect(10, 10, 300, 200));
        ok = AddChild<QPushButton>(1, QRect(320, 260, 70, 30));
        loose = AddChild<QPushButton>(1034, QRect(100, 220, 50, 20));
        layout.SetMinimumSize(290, 236);
        // The grip must exist before Anchor() records the controls, or its anchors would be
        // refused there.
        grip = layout.CreateSizeGrip(&dialog, kGripId);
    }

    // The dialog is the parent and deletes the child. The id is what SetAnchors later finds the
    // control by.
    template <class T> T* AddChild(int id, const QRect& rect) {
        auto* widget = new T(&dialog);
        SetControlId(widget, id);
        widget->setGeometry(rect);
        return widget;
    }

    // The control 1034 is left out on purpose, so that one child keeps the behaviour of a control
    // without anchors.
    void Anchor() {
        layout.RecordControls(&dialog);
        ASSERT_TRUE(layout.SetAnchors(1001, 6, 6));
        ASSERT_TRUE(layout.SetAnchors(1, 5, 5));
        ASSERT_TRUE(layout.SetAnchors(kGripId, 5, 5));
    }

    void ResizeShown(int width, int height) {
        dialog.resize(width, height);
        // Pending events are run so that the children have been moved before a test reads their
        // geometry.
        QApplication::processEvents();
    }

    QWidget dialog;
    AnchorLayout layout;
    QListWidget* list = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* loose = nullptr;
    QSizeGrip* grip = nullptr;
};

TEST_F(AnchorLayoutTest, GripSitsInTheBottomRightCorner) {
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(ControlId(grip), kGripId);
    // QRect::right() is left + width - 1, so the 1 is added to get the true edge.
    EXPECT_EQ(grip->geometry().right() + 1, 400);
    EXPECT_EQ(grip->geometry().bottom() + 1, 300);
    EXPECT_FALSE(grip->size().isEmpty());
    EXPECT_EQ(layout.CreateSizeGrip(nullptr, kGripId), nullptr);
}

TEST_F(AnchorLayoutTest, MinimumSizeIsTheStartingValueUntilRecordedThenTheRecordedSize) {
    EXPECT_EQ(layout.MinimumSize(), QSize(290, 236));
    Anchor();
    EXPECT_EQ(layout.MinimumSize(), QSize(400, 300));
    EXPECT_EQ(dialog.minimumSize(), QSize(400, 300));
    dialog.show();
    // Recording raised the minimum from 290 x 236 to 400 x 300, so this request is clamped to the
    // recorded size.
    ResizeShown(200, 150);
    EXPECT_EQ(dialog.size(), QSize(400, 300));
}

TEST_F(AnchorLayoutTest, SetAnchorsReportsWhetherTheControlWasRecorded) {
    Anchor();
    EXPECT_FALSE(layout.SetAnchors(4242, 3, 3));
    // Created after recording: not managed.
    AddChild<QPushButton>(1050, QRect(0, 0, 10, 10));
    EXPECT_FALSE(layout.SetAnchors(1050, 3, 3));
}

TEST_F(AnchorLayoutTest, ResizingTheShownDialogMovesTheControls) {
    Anchor();
    dialog.show();
    // The dialog grows by 200 and 150, which is 1.5 times in each direction.
    ResizeShown(600, 450);
    // 6/6 grows by exactly the dialog's growth.
    EXPECT_EQ(list->geometry(), QRect(10, 10, 500, 350));
    // 5/5 keeps its size and its distance to the bottom-right corner.
    EXPECT_EQ(ok->geometry(), QRect(520, 410, 70, 30));
    EXPECT_EQ(grip->geometry().right() + 1, 600);
    EXPECT_EQ(grip->geometry().bottom() + 1, 450);
    // No anchors: scaled by 1.5 in both directions.
    EXPECT_EQ(loose->geometry(), QRect(150, 330, 75, 30));
}

TEST_F(AnchorLayoutTest, ResizingBackRestoresTheRecordedLayoutExactly) {
    Anchor();
    dialog.show();
    // Each size is at least the recorded 400 x 300, so none is clamped. The uneven ones force
    // rounding, which would add up if a step started from the current geometry instead of the
    // recorded one.
    for (const QSize size : {QSize(613, 457), QSize(401, 333), QSize(777, 301), QSize(400, 300)}) {
        ResizeShown(size.width(), size.height());
    }
    EXPECT_EQ(list->geometry(), QRect(10, 10, 300, 200));
    EXPECT_EQ(ok->geometry(), QRect(320, 260, 70, 30));
    EXPECT_EQ(loose->geometry(), QRect(100, 220, 50, 20));
}

TEST_F(AnchorLayoutTest, RepositionAfterTheDialogIsGoneDoesNothing) {
    auto* owned = new QWidget;
    owned->resize(100, 100);
    auto* child = new QPushButton(owned);
    SetControlId(child, 7);
    AnchorLayout other;
    other.RecordControls(owned);
    EXPECT_TRUE(other.SetAnchors(7, 6, 6));
    // Deleting the dialog deletes its child too. The layout must notice this by itself, since
    // nothing tells it, and then treat the control as unknown.
    delete owned;
    other.Reposition();
    EXPECT_FALSE(other.SetAnchors(7, 6, 6));
}

} // namespace
