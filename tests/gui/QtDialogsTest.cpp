// The dialogs the program opens through IDialogs, run modally as the main
// window's flows run them: the task list editor with the task name dialog on
// top, and the change current task dialog after its notice.

#include "gui/QtDialogs.h"
#include "model/MessageIds.h"

#include "gui/ChangeTaskDialog.h"
#include "gui/DialogTestSupport.h"
#include "gui/TaskListDialog.h"
#include "gui/TaskNameDialog.h"
#include "i18n/ControlIds.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the dialogs behind QtDialogs as a user would and checks what the calls hand back.
// EditTaskList and ChangeTask block until their dialogs close, so handlers are registered with
// OnNextModal beforehand and run while the call waits. The constants are positions in the list
// BuildCatalogue returns for one user task: that task, Coding, comes last, at 6.
constexpr int kFreeTime = 2;
constexpr int kCoding = 6;

TaskList Catalogue() {
    return BuildCatalogue({Task(0, "", "Coding", "Code", kTaskWork, 0)});
}

// Serves check boxes and push buttons alike, as both are QAbstractButton. The template keyword is
// needed because the dialog's type is a template parameter.
template <class Dialog> void Click(const Dialog& dialog, int id) {
    dialog.template FindControl<QAbstractButton>(id)->click();
}

TEST(QtDialogs, TaskListEditorAddsThroughTheTaskNameDialog) {
    const ScopedLanguage english(true);
    QtDialogs dialogs;
    TaskListRequest request;
    request.catalogue = Catalogue();
    request.currentIndex = kCoding;

    OnNextModal<TaskListDialog>([](TaskListDialog& editor) {
        // Registered inside the outer handler, just before the click on Add, which returns only
        // after the name dialog has closed.
        OnNextModal<TaskNameDialog>([](TaskNameDialog& name) {
            name.FindControl<QLineEdit>(kIdcNameTitle)->setText(QStringLiteral("Quarterly plan"));
            Click(name, kIdcNameSelectCurrent);
            Click(name, kIdOk);
        });
        Click(editor, kIdcListAdd);
        Click(editor, kIdOk);
    });
    const std::optional<TaskListResult> result = dialogs.EditTaskList(request);
    ASSERT_TRUE(result);
    // Seven entries went in, with Coding last at index 6; the added task makes eight.
    ASSERT_EQ(result->catalogue.size(), 8u);
    EXPECT_EQ(result->catalogue.back().m_title, "Quarterly plan");
    EXPECT_TRUE(result->selectAsCurrent);
    EXPECT_EQ(result->selectedTitle, "Quarterly plan");

    OnNextModal<TaskListDialog>([](TaskListDialog& editor) { Click(editor, kIdCancel); });
    EXPECT_FALSE(dialogs.EditTaskList(request));
}

class QtDialogsChangeTask : public ::testing::Test {
protected:
    static TimeValue At(int hour, int minute, int day = 12) { return LocalTime(2010, 3, day, hour, minute); }

    // The gap runs from 16:30 to the clock's 18:05, and the log's one entry, at 15:00, lies before
    // it.
    ChangeTaskRequest Request(int noticeKind) const {
        ChangeTaskRequest request;
        request.noticeKind = noticeKind;
        request.gapStart = At(16, 30);
        request.runDay = At(8, 0);
        request.catalogue = Catalogue();
        request.log = {Task(1, "", GetMessageText(kMsgEndOfWork), "", kTaskNonWork, At(15, 0))};
        request.task2Index = kCoding;
        return request;
    }

    // Built before m_dialogs and destroyed after it, so the language and the fake time cover its
    // whole life.
    const ScopedLanguage m_english{true};
    ScopedFakeClock m_clock{At(18, 5)};
    QtDialogs m_dialogs;
};

TEST_F(QtDialogsChangeTask, TheNoticeComesFirstThenTheDialogSharesTheGap) {
    auto noticeText = std::make_shared<QString>();
    OnNextModal<QMessageBox>([noticeText](QMessageBox& notice) {
        *noticeText = notice.text();
        // Registered before OK is clicked, because the dialog opens once the notice closes, still
        // inside the same ChangeTask call.
        OnNextModal<ChangeTaskDialog>([](ChangeTaskDialog& dialog) {
            dialog.FindControl<QComboBox>(kIdcChangeTaskTask1)->setCurrentIndex(kFreeTime);
            Click(dialog, kIdOk);
        });
        notice.button(QMessageBox::Ok)->click();
    });
    const ChangeTaskResult result = m_dialogs.ChangeTask(Request(ChangeTaskRequest::kNoticeNotRunning));
    EXPECT_TRUE(noticeText->startsWith(QStringLiteral("The Dayledger was working over 15 minutes ago")))
        << noticeText->toStdString();
    EXPECT_TRUE(result.accepted);
    ASSERT_EQ(result.log.size(), 2u);
    // The first entry starts at the gap's 16:30, not at the old 15:00; Coding follows from now,
    // 18:05.
    EXPECT_EQ(result.log[0].GetStart(), At(16, 30));
    EXPECT_EQ(result.log[1].m_title, "Coding");
    EXPECT_EQ(result.log[1].GetStart(), At(18, 5));
}

TEST_F(QtDialogsChangeTask, ANewDayBehindTheInactivityNoticeEndsItUnopened) {
    ChangeTaskRequest request = Request(ChangeTaskRequest::kNoticeInactivity);
    request.runDay = At(8, 0, 11);
    auto opened = std::make_shared<bool>(false);
    const QPointer<QTimer> watch = OnNextModal<ChangeTaskDialog>([opened](ChangeTaskDialog& dialog) {
        *opened = true;
        dialog.reject();
    });
    OnNextModal<QMessageBox>([](QMessageBox& notice) { notice.button(QMessageBox::Ok)->click(); });
    const ChangeTaskResult result = m_dialogs.ChangeTask(request);
    // An unfired watch would wait on into later tests. Had its timer been deleted already, the
    // QPointer would give null and the delete would do nothing.
    delete watch.data();
    EXPECT_FALSE(*opened);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.log.size(), 1u);
}

} // namespace
