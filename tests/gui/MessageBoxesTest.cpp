/*
 * Checks the Qt message boxes from two sides: a box that is prepared but not run is inspected
 * property by property, and boxes that do run are answered by clicking a real button. The scripted
 * fake is then driven through the IMessageBoxes interface to show that it hands out its answers in
 * order. In the modal test the click has to be queued before the call that opens the box, because
 * that call blocks until the box is answered.
 */
#include "gui/QtMessageBoxes.h"
#include "support/FakeMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One row holds the arguments for Prepare and what the QMessageBox must then report. Rows are
// filled by position, so a new field needs a value in the same place in every row.
struct BoxCase {
    const char* name;
    MessageButtons buttons;
    MessageIcon icon;
    QMessageBox::StandardButtons expectedButtons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
    QMessageBox::Icon expectedIcon;
};

// Escape has to land on the declining button: No for YesNo, Cancel for YesNoCancel. A lone Ok
// serves as both the default and the escape button.
const BoxCase kBoxCases[] = {
    {"OkPlain", MessageButtons::Ok, MessageIcon::None, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
     QMessageBox::NoIcon},
    {"OkInformation", MessageButtons::Ok, MessageIcon::Information, QMessageBox::Ok, QMessageBox::Ok,
     QMessageBox::Ok, QMessageBox::Information},
    {"YesNoQuestion", MessageButtons::YesNo, MessageIcon::Question, QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Yes, QMessageBox::No, QMessageBox::Question},
    {"YesNoCancelExclamation", MessageButtons::YesNoCancel, MessageIcon::Exclamation,
     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel,
     QMessageBox::Warning},
    {"OkError", MessageButtons::Ok, MessageIcon::Error, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
     QMessageBox::Critical},
};

TEST(QtMessageBoxes, PreparesCaptionTextButtonsAndIcon) {
    for (const BoxCase& c : kBoxCases) {
        QMessageBox box;
        // The text mixes Cyrillic, a line break and a tag. It must come back unchanged, with
        // PlainText making Qt show <b> as characters instead of bold type.
        QtMessageBoxes::Prepare(box, "Выбранный день еще не наступил.\n<b>x</b>", c.buttons, c.icon);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Dayledger")) << c.name;
        EXPECT_EQ(box.text(), QString::fromUtf8("Выбранный день еще не наступил.\n<b>x</b>")) << c.name;
        EXPECT_EQ(box.textFormat(), Qt::PlainText) << c.name;
        EXPECT_EQ(box.standardButtons(), c.expectedButtons) << c.name;
        EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(c.defaultButton)) << c.name;
        EXPECT_EQ(box.escapeButton(), box.button(c.escapeButton)) << c.name;
        EXPECT_EQ(box.icon(), c.expectedIcon) << c.name;
    }
}

// Presses `button` on the message box once it is up.
void PressWhenShown(QMessageBox::StandardButton button) {
    // A zero timer fires only once an event loop runs, here the one inside the modal box. Each Ask
    // therefore needs its own call to this beforehand.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    });
}

TEST(QtMessageBoxes, AskReturnsTheButtonPressed) {
    QtMessageBoxes boxes;
    PressWhenShown(QMessageBox::No);
    EXPECT_EQ(boxes.Ask("Split?", MessageButtons::YesNo, MessageIcon::Question), MessageAnswer::No);
    PressWhenShown(QMessageBox::Cancel);
    EXPECT_EQ(boxes.Ask("Report?", MessageButtons::YesNoCancel, MessageIcon::Question),
              MessageAnswer::Cancel);
    PressWhenShown(QMessageBox::Yes);
    EXPECT_EQ(boxes.Ask("Report?", MessageButtons::YesNoCancel, MessageIcon::Question), MessageAnswer::Yes);
    PressWhenShown(QMessageBox::Ok);
    EXPECT_EQ(boxes.Ask("Saved.", MessageButtons::Ok, MessageIcon::Information), MessageAnswer::Ok);
}

TEST(FakeMessageBoxes, AnswersInScriptOrderAndRecordsWhatWasShown) {
    FakeMessageBoxes fake;
    IMessageBoxes& boxes = fake;
    fake.Script({MessageAnswer::Yes, MessageAnswer::Cancel});
    EXPECT_EQ(boxes.Ask("first", MessageButtons::YesNo, MessageIcon::Question), MessageAnswer::Yes);
    // Show comes between the two questions to prove that it uses up no scripted answer: Cancel
    // still goes to "second".
    boxes.Show("note", MessageIcon::Exclamation);
    EXPECT_EQ(boxes.Ask("second", MessageButtons::YesNoCancel, MessageIcon::Question), MessageAnswer::Cancel);
    // Both calls are recorded in one list, so index 1 is the Show, listed with the Ok button it
    // was never passed.
    ASSERT_EQ(fake.ShownBoxes().size(), 3u);
    EXPECT_EQ(fake.ShownBoxes()[1].text, "note");
    EXPECT_EQ(fake.ShownBoxes()[1].buttons, MessageButtons::Ok);
    EXPECT_EQ(fake.ShownBoxes()[1].icon, MessageIcon::Exclamation);
    EXPECT_EQ(fake.UnusedAnswers(), 0u);
}

} // namespace
