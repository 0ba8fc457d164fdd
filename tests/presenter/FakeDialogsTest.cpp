// The scripted dialogs the state's flows are tested with: a dialog that opens
// without an answer must fail the test that opened it, and a scripted answer
// must come back to the caller with the request kept for the test to read.

#include "support/FakeDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(FakeDialogs, AnUnscriptedDialogFailsTheTest) {
    FakeDialogs dialogs;
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(dialogs.EditOptions(OptionsValues{})), "options dialog opened");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(dialogs.ChangeTask(ChangeTaskRequest{}).accepted),
                            "change current task dialog opened");
    // Answers are taken in order and each only once.
    dialogs.options.Script(std::nullopt);
    EXPECT_FALSE(dialogs.EditOptions(OptionsValues{}));
    EXPECT_NONFATAL_FAILURE(dialogs.EditOptions(OptionsValues{}), "options dialog opened");
}

TEST(FakeDialogs, ScriptedAnswersComeBackAndRequestsAreKept) {
    FakeDialogs dialogs;
    OptionsValues chosen;
    chosen.reportRemindType = 3;
    chosen.flushEachWrite = false;
    dialogs.options.Script(chosen);
    TaskListResult edited;
    edited.selectAsCurrent = true;
    edited.selectedTitle = "Coding";
    dialogs.taskList.Script(edited);
    dialogs.taskList.Script(std::nullopt); // the second time the user cancels

    OptionsValues handedIn;
    handedIn.reportRemindType = 4; // names no button: must come back unchanged when nothing is chosen
    EXPECT_EQ(dialogs.EditOptions(handedIn), chosen);
    TaskListRequest request;
    request.currentIndex = 7;
    const std::optional<TaskListResult> first = dialogs.EditTaskList(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->selectedTitle, "Coding");
    EXPECT_FALSE(dialogs.EditTaskList(request));

    ASSERT_EQ(dialogs.options.Requests().size(), 1u);
    EXPECT_EQ(dialogs.options.Requests()[0].reportRemindType, 4);
    ASSERT_EQ(dialogs.taskList.Requests().size(), 2u);
    EXPECT_EQ(dialogs.taskList.Requests()[1].currentIndex, 7);
    EXPECT_EQ(dialogs.UnusedAnswers(), 0u);
}

} // namespace
