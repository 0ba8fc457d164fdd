/*
 * Drives the rules behind the task list editor without a window: which tasks can be added, renamed
 * or removed, where the selection and the "==>" mark go, and what OK hands back. Each test opens a
 * fresh TaskListRules on a request built from the fixture's catalogue and then plays the user's
 * clicks. Questions are answered by scripted message boxes and new titles by a scripted name
 * dialog, so an answer must be queued before the call that asks for it. Edits go to a working
 * list, and the fixture's catalogue keeps its contents for the next opening.
 */
#include "presenter/TaskListRules.h"
#include "i18n/ControlIds.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeTaskNameDialog.h"
#include "support/ScopedLanguage.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

TimeValue Morning() {
    return LocalTime(2010, 3, 12, 9, 0);
}

// Catalogue positions of the fixture's tasks.
constexpr int kDinner = 1;
// The six predefined tasks take 0 to 5, so the user tasks start at 6. The three positions hold
// only until a test removes a task in front of them.
constexpr int kCoding = 6;
constexpr int kReview = 7;
constexpr int kTesting = 8;

// BuildCatalogue puts the predefined tasks ahead of these three. Testing is the one user task that
// starts out of the workplace, which lets the tests see the box change with the selection.
TaskList Catalogue() {
    return BuildCatalogue({Task(0, "", "Coding", "Code", kTaskWork, Morning()),
                           Task(0, "", "Review", "Read", kTaskWork, Morning()),
                           Task(0, "", "Testing", "", kTaskOutOfWorkplace, Morning())});
}

class TaskListRulesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_nameDialog.UnusedScript(), 0u) << "the name dialog never ran"; }

    // The editor as the main window opens it: Coding is being performed.
    void Open(int current = kCoding, bool hideSelectAsCurrent = false) {
        // The request is gone when Open returns, so the rules must keep what they need from it.
        // Calling Open again replaces the earlier rules and drops their edits.
        TaskListRequest request;
        request.catalogue = m_catalogue;
        request.currentIndex = current;
        request.hideSelectAsCurrent = hideSelectAsCurrent;
        request.rect = StoredRect{100, 50, 500, 450};
        m_rules = std::make_unique<TaskListRules>(request, m_boxes, m_nameDialog);
    }
    // The user clicks item `index` of the list box, having typed `comments` first.
    void Select(int index, const std::string& comments) {
        // The order matters: a selection change stores the typed comments in the task being left,
        // then loads those of the new one. `comments` therefore ends up in the previously selected
        // task, not in `index`.
        m_rules->SetComments(comments);
        m_rules->OnSelectionChanged(index);
    }
    TaskListResult Ok() { return m_rules->OnOk(StoredRect{10, 20, 410, 420}); }
    std::string Comments(const TaskList& list, const std::string& title) const {
        const Task* task = FindTaskByTitle(list, title);
        // The marker text keeps a missing task apart from one whose comments are empty.
        return task != nullptr ? task->m_comments : "<missing>";
    }
    std::string MarkedTitle() const {
        return m_rules->MarkedTask() != nullptr ? m_rules->MarkedTask()->m_title : "<none>";
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const FakeMessageBoxes::Shown& shown : m_boxes.ShownBoxes()) {
            texts.push_back(shown.text);
        }
        return texts;
    }

    // Members are set up in this order, so the language is in place before Catalogue() builds the
    // predefined titles, and the clock before any task is made.
    ScopedLanguage m_language{true};
    ScopedFakeClock m_clock{Morning()};
    TaskList m_catalogue = Catalogue();
    FakeMessageBoxes m_boxes;
    FakeTaskNameDialog m_nameDialog;
    std::unique_ptr<TaskListRules> m_rules;
};

const char* const kRemovingCurrent =
    "This task is selected as current one and is being performed now.\nPlease select another task first.";
const char* const kRemovingPredefined = "This task is predefined and can't be removed.";
const char* const kConfirmRemove = "Do you really want to remove selected task?";

} // namespace

TEST_F(TaskListRulesTest, OpensOnTheCurrentTask) {
    Open();
    const TaskListItems items = m_rules->ListItems();
    EXPECT_EQ(items.texts, (std::vector<std::string>{"* Overtime", "* Dinner", "* Free time (not working)",
                                                     "* Self-education", "* Technical support",
                                                     "* Discussion", "==> Coding", "Review", "Testing"}));
    EXPECT_EQ(items.selected, kCoding);
    EXPECT_EQ(m_rules->PerformedTitle(), "Coding");
    EXPECT_EQ(m_rules->SelectedTitle(), "Coding");
    EXPECT_EQ(m_rules->Comments(), "Code");
    EXPECT_FALSE(m_rules->OutOfWorkplace());
    EXPECT_EQ(m_rules->ListTooltipId(), 2063);
    EXPECT_EQ(m_rules->InitialRect(), (StoredRect{100, 50, 500, 450}));

    // -1 means that no task is being performed: nothing is selected, no title carries the arrow,
    // and the list gets a different tooltip.
    Open(-1);
    EXPECT_EQ(m_rules->ListItems().selected, -1);
    EXPECT_EQ(m_rules->ListItems().texts[kCoding], "Coding");
    EXPECT_EQ(m_rules->PerformedTitle(), "");
    EXPECT_EQ(m_rules->Comments(), "");
    EXPECT_EQ(m_rules->ListTooltipId(), 2064);
}

TEST_F(TaskListRulesTest, RemembersARectangleOnlyWhenItHasASize) {
    struct Row {
        const char* name;
        StoredRect rect;
        bool used;
    };
    // A rectangle counts only if right is greater than left and bottom greater than top. The
    // full-range row has a width of 4294967295, which a signed 32-bit subtraction can't hold, so
    // the edges have to be compared, not subtracted.
    const Row rows[] = {
        {"Nothing remembered", {0, 0, 0, 0}, false},
        {"ZeroWidth", {10, 10, 10, 300}, false},
        {"ZeroHeight", {10, 10, 300, 10}, false},
        {"Inverted", {300, 300, 10, 10}, false},
        {"WholeRangeWithoutOverflow", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true},
        {"Ordinary", {10, 10, 300, 200}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TaskListRequest request;
        request.rect = row.rect;
        // Built directly, with an empty catalogue, because the remembered rectangle is the only
        // input that matters here.
        const TaskListRules rules(request, m_boxes, m_nameDialog);
        EXPECT_EQ(rules.InitialRect().has_value(), row.used);
    }
}

// Rename and the out-of-workplace box need a user task; "Select as current"
// can be hidden; everything else is always there.
TEST_F(TaskListRulesTest, EnableStatesFollowTheSelection) {
    struct Row {
        const char* name;
        int select;
        bool userTaskControls;
    };
    const Row rows[] = {
        {"UserTask", kReview, true}, {"PredefinedTask", kDinner, false}, {"Nothing", -1, false}};
    Open(-1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same editor is used for all rows, so each step also shows that the controls recover
        // from the state the row before left.
        m_rules->OnSelectionChanged(row.select);
        EXPECT_EQ(m_rules->IsEnabled(kIdcListRename), row.userTaskControls);
        EXPECT_EQ(m_rules->IsEnabled(kIdcListOutOfWorkplace), row.userTaskControls);
        // These stay enabled for a predefined task and even without a selection. Remove, for one,
        // answers with a message box and not with a disabled button.
        for (int id : {kIdcListAdd, kIdcListRemove, kIdcListComments, kIdcListTasks, kIdOk, kIdCancel}) {
            EXPECT_TRUE(m_rules->IsEnabled(id)) << id;
        }
        EXPECT_TRUE(m_rules->IsVisible(kIdcListSelectCurrent));
    }
    Open(kCoding, true);
    EXPECT_FALSE(m_rules->IsVisible(kIdcListSelectCurrent));
}

TEST_F(TaskListRulesTest, CommentsFollowTheSelectionAndSurviveOk) {
    Open();
    // The text typed while Coding was selected goes to Coding, and the field then shows Review's
    // own "Read".
    Select(kReview, "Code, edited");
    EXPECT_EQ(m_rules->Comments(), "Read");
    EXPECT_EQ(m_rules->SelectedTitle(), "Review");
    Select(kTesting, "Read, edited");
    EXPECT_TRUE(m_rules->OutOfWorkplace());
    Select(kDinner, "");
    EXPECT_FALSE(m_rules->OutOfWorkplace());
    // A predefined task keeps its title and type, but takes comments.
    m_rules->SetComments("Canteen");
    // No selection change follows the last typing, so OK itself has to store "Canteen" in Dinner.
    const TaskListResult result = Ok();

    EXPECT_EQ(Comments(result.catalogue, "Coding"), "Code, edited");
    EXPECT_EQ(Comments(result.catalogue, "Review"), "Read, edited");
    EXPECT_EQ(Comments(result.catalogue, "Dinner"), "Canteen");
    EXPECT_EQ(result.selectedTitle, "Dinner");
    EXPECT_FALSE(result.selectAsCurrent);
    EXPECT_EQ(result.rect, (StoredRect{10, 20, 410, 420}));
    EXPECT_EQ(Titles(result.catalogue), Titles(Catalogue()));
}

TEST_F(TaskListRulesTest, OutOfWorkplaceBoxSetsTheTypeOfTheSelectedUserTask) {
    Open();
    m_rules->OnSelectionChanged(kReview);
    m_rules->OnOutOfWorkplaceClicked(true);
    // The type changes in the working list at the click, without waiting for OK or for another
    // selection.
    EXPECT_EQ(m_rules->WorkingList()[kReview].m_type, kTaskOutOfWorkplace);
    m_rules->OnSelectionChanged(kTesting);
    m_rules->OnOutOfWorkplaceClicked(false);
    const TaskListResult result = Ok();
    EXPECT_EQ(result.catalogue[kReview].m_type, kTaskOutOfWorkplace);
    // Clearing the box gives the task the ordinary work type.
    EXPECT_EQ(result.catalogue[kTesting].m_type, kTaskWork);
}

TEST_F(TaskListRulesTest, Remove) {
    struct Row {
        const char* name;
        int current;
        int select; // -1: the user selects nothing
        std::vector<MessageAnswer> answers;
        std::vector<std::string> boxes;
        bool removed;
    };
    // The two refusals come without a question, so they have no scripted answers. With neither a
    // current task nor a selection, Remove ends in the same notice as for the task being
    // performed.
    const Row rows[] = {
        {"TheTaskBeingPerformed", kCoding, kCoding, {}, {kRemovingCurrent}, false},
        {"APredefinedTask", kCoding, kDinner, {}, {kRemovingPredefined}, false},
        {"AnsweredNo", kCoding, kReview, {MessageAnswer::No}, {kConfirmRemove}, false},
        {"AnsweredYes", kCoding, kReview, {MessageAnswer::Yes}, {kConfirmRemove}, true},
        {"NeitherCurrentNorSelection", -1, -1, {}, {kRemovingCurrent}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_boxes.Clear();
        Open(row.current);
        // With -1 the selection stays as Open left it, which is none when there is no current
        // task.
        if (row.select >= 0) {
            m_rules->OnSelectionChanged(row.select);
        }
        for (MessageAnswer answer : row.answers) {
            m_boxes.Script(answer);
        }
        m_rules->OnRemove();
        EXPECT_EQ(BoxTexts(), row.boxes);
        EXPECT_EQ(m_rules->WorkingList().size(), m_catalogue.size() - (row.removed ? 1 : 0));
        // Review is the only task that any row removes, so it must be missing exactly when the row
        // says so.
        EXPECT_EQ(FindTaskByTitle(m_rules->WorkingList(), "Review") == nullptr, row.removed);
        EXPECT_EQ(m_boxes.UnusedAnswers(), 0u);
    }
}

TEST_F(TaskListRulesTest, AddWithSelectAsCurrentMarksTheNewTask) {
    Open();
    m_nameDialog.Script("Quarterly plan", true);
    // Typed while Coding is selected. Adding a task moves the selection, so the text must be
    // stored in Coding first or it would be lost or land in the new task.
    m_rules->SetComments("Code, edited");
    m_rules->OnAdd();

    ASSERT_EQ(m_nameDialog.requests.size(), 1u);
    EXPECT_FALSE(m_nameDialog.requests[0].rename);
    EXPECT_FALSE(m_nameDialog.requests[0].hideSelectAsCurrent);
    EXPECT_EQ(m_rules->WorkingList().back().m_title, "Quarterly plan");
    const TaskListItems items = m_rules->ListItems();
    EXPECT_EQ(items.texts[kCoding], "Coding");
    // The arrow has moved from Coding to the new task, while Coding is still the one being
    // performed.
    EXPECT_EQ(items.texts.back(), "==> Quarterly plan");
    EXPECT_EQ(items.selected, static_cast<int>(items.texts.size()) - 1);
    EXPECT_EQ(MarkedTitle(), "Quarterly plan");
    EXPECT_EQ(m_rules->SelectedTitle(), "Quarterly plan");
    EXPECT_EQ(m_rules->Comments(), "");
    EXPECT_TRUE(m_rules->SelectAsCurrent());

    const TaskListResult result = Ok();
    EXPECT_TRUE(result.selectAsCurrent);
    EXPECT_EQ(result.selectedTitle, "Quarterly plan");
    EXPECT_EQ(Comments(result.catalogue, "Coding"), "Code, edited");
}

TEST_F(TaskListRulesTest, AddWithoutSelectAsCurrentSelectsTheNewTaskAndKeepsTheMark) {
    Open();
    m_rules->OnSelectionChanged(kReview);
    m_nameDialog.Script("Quarterly plan");
    m_rules->SetComments("Read, edited");
    m_rules->OnAdd();

    // Here the selection and the mark part: the new task is selected, Coding keeps the arrow.
    EXPECT_EQ(MarkedTitle(), "Coding");
    EXPECT_FALSE(m_rules->SelectAsCurrent());
    EXPECT_EQ(m_rules->ListItems().selected, static_cast<int>(m_rules->WorkingList().size()) - 1);
    EXPECT_EQ(m_rules->SelectedTitle(), "Quarterly plan");
    EXPECT_EQ(m_rules->Comments(), "");
    EXPECT_TRUE(m_rules->IsEnabled(kIdcListRename));
    // The typed comments belong to Review, which was selected, and not to the marked Coding.
    EXPECT_EQ(Comments(m_rules->WorkingList(), "Review"), "Read, edited");
    EXPECT_EQ(Comments(m_rules->WorkingList(), "Coding"), "Code");
}

TEST_F(TaskListRulesTest, TheMarkReturnsToThePerformedTask) {
    Open();
    m_nameDialog.Script("Quarterly plan", true);
    m_rules->OnAdd();
    // Removing another task turns "Select as current" off; the mark stays.
    m_boxes.Script(MessageAnswer::Yes);
    m_rules->OnSelectionChanged(kReview);
    m_rules->OnRemove();
    EXPECT_FALSE(m_rules->SelectAsCurrent());
    EXPECT_EQ(MarkedTitle(), "Quarterly plan");
    // With its task gone, the selection falls to the marked one.
    EXPECT_EQ(m_rules->SelectedTitle(), "Quarterly plan");

    m_boxes.Script(MessageAnswer::Yes);
    // One task was added and one removed, so the list is back to nine and the new task is at 8. It
    // is only marked, not performed, so its removal is put to the user and not refused.
    m_rules->OnSelectionChanged(static_cast<int>(m_rules->WorkingList().size()) - 1);
    m_rules->OnRemove();
    EXPECT_EQ(FindTaskByTitle(m_rules->WorkingList(), "Quarterly plan"), nullptr);
    EXPECT_EQ(MarkedTitle(), "Coding");
    // Without the marked task the arrow and the selection go back to Coding. Its position is still
    // 6, since both removed tasks stood behind it.
    EXPECT_EQ(m_rules->ListItems().texts[kCoding], "==> Coding");
    EXPECT_EQ(m_rules->ListItems().selected, kCoding);
    EXPECT_EQ(m_rules->SelectedTitle(), "Coding");
    EXPECT_EQ(m_rules->Comments(), "Code");
}

TEST_F(TaskListRulesTest, RenameKeepsPositionAndCommentsAndRemoveFollowsTheNewTitle) {
    Open();
    m_rules->OnSelectionChanged(kReview);
    m_rules->SetComments("Read, edited");
    // The arguments are the new title, select-as-current off and out-of-workplace on; the rename
    // can change the type along with the title.
    m_nameDialog.Script("Code review", false, true);
    m_rules->OnRename();

    ASSERT_EQ(m_nameDialog.requests.size(), 1u);
    EXPECT_TRUE(m_nameDialog.requests[0].rename);
    // The name dialog opens with the task's present title and type.
    EXPECT_EQ(m_nameDialog.requests[0].title, "Review");
    EXPECT_FALSE(m_nameDialog.requests[0].outOfWorkplace);
    // Refers straight into the working list, so it is used only before the removal below, which
    // shifts or drops the elements.
    const Task& renamed = m_rules->WorkingList()[kReview];
    EXPECT_EQ(renamed.m_title, "Code review");
    EXPECT_EQ(renamed.m_comments, "Read, edited");
    EXPECT_EQ(renamed.m_type, kTaskOutOfWorkplace);
    EXPECT_EQ(m_rules->ListItems().selected, kReview);
    EXPECT_EQ(m_rules->SelectedTitle(), "Code review");
    EXPECT_TRUE(m_rules->OutOfWorkplace()) << "the box shows the type the rename gave";
    EXPECT_EQ(MarkedTitle(), "Coding");

    m_boxes.Script(MessageAnswer::Yes);
    m_rules->OnRemove();
    EXPECT_EQ(Titles(m_rules->WorkingList()),
              (std::vector<std::string>{"Overtime", "Dinner", "Free time (not working)", "Self-education",
                                        "Technical support", "Discussion", "Coding", "Testing"}));
}

TEST_F(TaskListRulesTest, RenameRefusedOrCancelledChangesNothing) {
    Open();
    m_rules->OnSelectionChanged(kReview);
    // Entering the task's own unchanged title also counts as a duplicate. The name dialog has
    // message boxes of its own, so the refusal is recorded there and not in m_boxes.
    m_nameDialog.Script("Review");
    m_rules->OnRename();
    ASSERT_EQ(m_nameDialog.boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_nameDialog.boxes.ShownBoxes()[0].text,
              "A task with such title is already present in the task list.");
    m_nameDialog.ScriptCancel();
    m_rules->OnRename();
    EXPECT_EQ(Titles(m_rules->WorkingList()), Titles(Catalogue()));
    EXPECT_EQ(m_rules->SelectedTitle(), "Review");

    // Predefined tasks keep their titles, and without a selection there is nothing to rename.
    m_rules->OnSelectionChanged(kDinner);
    m_rules->OnRename();
    m_rules->OnSelectionChanged(-1);
    m_rules->OnRename();
    // The refused and the cancelled rename opened the dialog once each; the predefined task and
    // the empty selection never got that far.
    EXPECT_EQ(m_nameDialog.requests.size(), 2u);
}

// A catalogue stored in the other language can hold a user task titled like a
// predefined one; the user task keeps its own comments, is renamed and removed itself.
TEST_F(TaskListRulesTest, UserTaskTitledLikeAPredefinedOneIsEditedItself) {
    // Added before Open, which copies the catalogue into the request. The user's Dinner is at 9,
    // the predefined one at 1.
    m_catalogue.push_back(Task(0, "", "Dinner", "mine", kTaskWork, Morning()));
    const int userDinner = static_cast<int>(m_catalogue.size()) - 1;
    Open();
    m_rules->OnSelectionChanged(userDinner);
    Select(kReview, "mine, edited");
    // A lookup by title could just as well find the predefined Dinner, so comments must be stored
    // by position.
    EXPECT_EQ(m_rules->WorkingList()[userDinner].m_comments, "mine, edited");
    EXPECT_EQ(m_rules->WorkingList()[kDinner].m_comments, "");

    m_boxes.Script(MessageAnswer::Yes);
    Select(userDinner, "mine, edited");
    m_rules->OnRemove();
    // The question appears and not the notice about predefined tasks: the rule looked at the
    // selected task itself, not at one with the same title.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kConfirmRemove}));
    EXPECT_EQ(Titles(m_rules->WorkingList()), Titles(Catalogue()));
    // The titles alone can't tell which Dinner went, so the mark of the remaining one is checked
    // too.
    EXPECT_EQ(m_rules->WorkingList()[kDinner].m_predefined, 1);
}

// When nothing is selected at OK no title comes back, even after a removal
// left the removed task's title behind.
TEST_F(TaskListRulesTest, OkWithoutASelectionHandsBackNoTitle) {
    Open(-1);
    m_rules->OnSelectionChanged(kReview);
    m_boxes.Script(MessageAnswer::Yes);
    m_rules->OnRemove();
    // No task was performed or marked, so after the removal there is nothing for the selection to
    // fall back to.
    EXPECT_EQ(m_rules->ListItems().selected, -1);
    m_rules->SetSelectAsCurrent(true);
    const TaskListResult result = Ok();
    EXPECT_EQ(result.selectedTitle, "");
    // The option comes back on with an empty title, so the caller must not switch on the flag
    // alone. The NothingSelected case of TaskListNoSwitchTest covers that side.
    EXPECT_TRUE(result.selectAsCurrent);
}

TEST_F(TaskListRulesTest, HiddenSelectAsCurrentReachesTheNameDialog) {
    Open(kCoding, true);
    m_nameDialog.Script("Quarterly plan");
    m_rules->OnAdd();
    ASSERT_EQ(m_nameDialog.requests.size(), 1u);
    // The setting is passed on so that the name dialog doesn't offer a choice the editor itself
    // hides.
    EXPECT_TRUE(m_nameDialog.requests[0].hideSelectAsCurrent);
    EXPECT_FALSE(Ok().selectAsCurrent);
}
