// The task name dialog's widgets: laid out in both languages with the
// caption of its mode, a fixed size and the old Tab order, the typed title and boxes handed to the rules on
// OK, and a refused title written back and focused before its message opens.

#include "gui/TaskNameDialog.h"
#include "model/MessageIds.h"

#include "gui/DialogTestSupport.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "support/FakeMessageBoxes.h"
#include "support/TaskTitles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Accepting one added task is expected to bring the list to eight entries, so the catalogue built
// here holds seven, and index 6 in RenameRequest is its last.
TaskList Catalogue() {
    return BuildCatalogue({Task(0, "", "Coding", "Code", kTaskWork, 0)});
}

QLineEdit* TitleEdit(const TaskNameDialog& dialog) {
    return dialog.FindControl<QLineEdit>(kIdcNameTitle);
}

QCheckBox* Box(const TaskNameDialog& dialog, int id) {
    return dialog.FindControl<QCheckBox>(id);
}

// The hidden box is asked for by its own flag beside `rename`, so both are set here. The title and
// the out of workplace state are what the dialog is expected to show when it opens.
TaskNameRequest RenameRequest() {
    TaskNameRequest rename;
    rename.rename = true;
    rename.hideSelectAsCurrent = true;
    rename.title = "Coding";
    rename.outOfWorkplace = true;
    rename.index = 6;
    return rename;
}

TEST(TaskNameDialog, OpensInEitherLanguageWithTheCaptionOfItsMode) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        // The language has to be set before a dialog is built, and it stays until the end of this
        // pass, so the expected texts from GetMessageText are read in the same language as the
        // dialog's own.
        const ScopedRunLanguage language(english);
        FakeMessageBoxes boxes;
        TaskList list = Catalogue();
        TaskNameDialog add(list, TaskNameRequest{}, boxes);
        EXPECT_EQ(add.windowTitle(), QString::fromStdString(GetMessageText(kMsgAddTask)));
        EXPECT_TRUE(TitleEdit(add)->text().isEmpty());
        // Neither dialog in this test is shown, so isVisible() would be false for each control.
        // isVisibleTo() tells whether the box would appear together with its dialog.
        EXPECT_TRUE(Box(add, kIdcNameSelectCurrent)->isVisibleTo(&add));
        EXPECT_FALSE(Box(add, kIdcNameOutOfWorkplace)->isChecked());
        EXPECT_EQ(TitleEdit(add)->toolTip(),
                  FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipTaskTitle))));
        EXPECT_EQ(add.FindControl<QLabel>(kIdcNameTitleLabel)->buddy(), TitleEdit(add));
        SaveScreenshot(add,
                       english ? QStringLiteral("136-task-name-en") : QStringLiteral("136-task-name-ru"));

        TaskNameDialog renaming(list, RenameRequest(), boxes);
        EXPECT_EQ(renaming.windowTitle(), QString::fromStdString(GetMessageText(kMsgRenameTask)));
        EXPECT_EQ(TitleEdit(renaming)->text(), QStringLiteral("Coding"));
        EXPECT_TRUE(Box(renaming, kIdcNameOutOfWorkplace)->isChecked());
        EXPECT_FALSE(Box(renaming, kIdcNameSelectCurrent)->isVisibleTo(&renaming));
    }
}

// Fixed in size with or without its "Select as current" box, and Tab goes
// through the controls in the order they always had.
TEST(TaskNameDialog, KeepsItsSizeAndItsTabOrderInBothModes) {
    struct Row {
        const char* name;
        TaskNameRequest request;
        // The ids in the order Tab should reach them. The out of workplace box comes after Cancel
        // in both modes, and the rename row leaves out the select-current box because a hidden
        // control gets no Tab focus.
        std::vector<int> tabOrder;
    };
    const Row rows[] = {
        {"Add",
         TaskNameRequest{},
         {kIdcNameTitle, kIdcNameSelectCurrent, kIdOk, kIdCancel, kIdcNameOutOfWorkplace}},
        {"Rename", RenameRequest(), {kIdcNameTitle, kIdOk, kIdCancel, kIdcNameOutOfWorkplace}},
    };
    for (bool english : {true, false}) {
        const ScopedRunLanguage language(english);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(english ? "English " : "Russian ") + row.name);
            FakeMessageBoxes boxes;
            TaskList list = Catalogue();
            TaskNameDialog dialog(list, row.request, boxes);
            // Qt finishes the layout when a window is shown, so the Tab order and sizes are read
            // only after this.
            dialog.show();
            EXPECT_EQ(TabOrder(dialog), row.tabOrder);
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
            EXPECT_EQ(dialog.size(), dialog.minimumSize());
            // With the minimum equal to the maximum, Qt clamps every resize, so asking for 50 by
            // 30 pixels more must leave the size as it was.
            dialog.resize(dialog.width() + 50, dialog.height() + 30);
            EXPECT_EQ(dialog.size(), dialog.minimumSize());
            // A title of some length fits without scrolling.
            EXPECT_GE(TitleEdit(dialog)->width(), TitleEdit(dialog)->fontMetrics().horizontalAdvance(
                                                      QStringLiteral("Quarterly plan of the department")));
        }
    }
}

TEST(TaskNameDialog, OkHandsTheTypedTitleAndBoxesToTheRules) {
    const ScopedLanguage english(true);
    FakeMessageBoxes boxes;
    TaskList list = Catalogue();
    TaskNameDialog dialog(list, TaskNameRequest{}, boxes);
    dialog.show();
    // Two spaces in front, three between the words and one behind: the stored title must come back
    // as "Quarterly plan", with the ends trimmed and the inner run reduced to one space.
    TitleEdit(dialog)->setText(QStringLiteral("  Quarterly   plan "));
    Box(dialog, kIdcNameSelectCurrent)->click();
    Box(dialog, kIdcNameOutOfWorkplace)->click();
    dialog.FindControl<QPushButton>(kIdOk)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Result() is the dialog's own answer, not QDialog's result() code tested above. The lines
    // below dereference it, so the test has to stop here when it is empty.
    ASSERT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.Result()->title, "Quarterly plan");
    EXPECT_TRUE(dialog.Result()->selectAsCurrent);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.back().m_title, "Quarterly plan");
    // The ticked out of workplace box reaches the catalogue as the type of the new task, not as a
    // separate flag.
    EXPECT_EQ(list.back().m_type, kTaskOutOfWorkplace);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

// Remembers what the dialog looked like when its message opened.
class WatchingBoxes : public FakeMessageBoxes {
public:
    // The dialog needs its message boxes when it is constructed, so this object has to exist
    // first. It takes a reference to the caller's pointer, which the caller fills in once the
    // dialog is there and before a message can open.
    explicit WatchingBoxes(const TaskNameDialog*& dialog) : m_dialog(dialog) {}
    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) override {
        // Title and focus are read before the base class answers, because the dialog is free to
        // change both as soon as the answer returns.
        titleShown = TitleEdit(*m_dialog)->text();
        focused = m_dialog->focusWidget();
        return FakeMessageBoxes::Ask(text, buttons, icon);
    }
    QString titleShown;
    const QWidget* focused = nullptr;

private:
    // A reference to the pointer itself: a copy would keep the null it had at construction, and
    // Ask would dereference it.
    const TaskNameDialog*& m_dialog;
};

TEST(TaskNameDialog, ARefusedTitleIsShownAsTestedAndFocusedAndTheDialogStays) {
    const ScopedLanguage english(true);
    struct Row {
        const char* name;
        const char* typed;
        const char* shown; // in the field when the message opens
        int message;
    };
    // Spaces alone come down to an empty title (2021), "*Mine" is refused as typed (2022), and "
    // Coding " is trimmed first and then found in the catalogue (2024).
    const Row rows[] = {
        {"Empty", "   ", "", 2021},
        {"Star", "*Mine", "*Mine", 2022},
        {"Existing", "  Coding ", "Coding", 2024},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TaskNameDialog* watched = nullptr;
        WatchingBoxes boxes(watched);
        TaskList list = Catalogue();
        TaskNameDialog dialog(list, TaskNameRequest{}, boxes);
        // From here on Ask can look at the dialog. This has to come before the click on OK, which
        // opens the message.
        watched = &dialog;
        dialog.show();
        // Focus starts on OK, and setText does not move it, so finding it on the title field later
        // shows that the refusal put it there.
        dialog.Control(kIdOk)->setFocus();
        TitleEdit(dialog)->setText(QString::fromUtf8(row.typed));
        dialog.FindControl<QPushButton>(kIdOk)->click();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        // Only the first ten characters of the expected message are searched for, so the rest of
        // the shown text may differ from the stored one.
        EXPECT_NE(boxes.ShownBoxes()[0].text.find(GetMessageText(row.message).substr(0, 10)),
                  std::string::npos);
        EXPECT_EQ(boxes.titleShown, QString::fromUtf8(row.shown));
        EXPECT_EQ(boxes.focused, TitleEdit(dialog));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.Result());
        // Compared with a freshly built catalogue, so a refusal that still added or renamed a task
        // would show up here.
        EXPECT_EQ(Titles(list), Titles(Catalogue()));
    }
}

} // namespace
