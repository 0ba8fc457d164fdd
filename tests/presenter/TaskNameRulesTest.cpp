/*
 * Exercises the add and rename dialog for tasks without a window: a TaskNameRequest describes how
 * the dialog was opened, the setters play the part of the controls, and OnOk tests the title and,
 * if it accepts, changes the task list itself. Refusals go to a fake message box and to a focus
 * callback, so the tests can check the order of field, focus and message. The fixture fixes the
 * language, the clock and a known catalogue for each test. Several tests address tasks by
 * position, so they rely on the order in which that catalogue is built.
 */
#include "presenter/TaskNameRules.h"
#include "i18n/ControlIds.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TaskTitles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TimeValue Morning() {
    return LocalTime(2010, 3, 12, 9, 0);
}

// The six predefined tasks, then Coding and a stored oddity the dialog would refuse.
TaskList Catalogue() {
    // The predefined tasks take positions 0 to 5, so Coding lands at 6 and *Odd at 7. The tests
    // use these positions as plain numbers; adding an entry before them breaks the rename tests.
    return BuildCatalogue(
        {Task(0, "", "Coding", "Code", kTaskWork, Morning()), Task(0, "", "*Odd", "", kTaskWork, Morning())});
}

class TaskNameRulesTest : public ::testing::Test {
protected:
    ScopedLanguage m_language{true};
    // The clock stands at 9:00:42, yet the add test expects a start of exactly 9:00, so the 42
    // seconds must be dropped when a task is created.
    ScopedFakeClock m_clock{Morning() + 42};
    FakeMessageBoxes m_boxes;
    // Members are initialised in the order they are declared, so the language and the clock are
    // already set when Catalogue() runs.
    TaskList m_list = Catalogue();
    std::vector<std::string> m_events; // focus moves and boxes, in their order

    DialogFocus RecordFocus() {
        return [this](int id) { m_events.push_back("focus " + std::to_string(id)); };
    }
};

struct TitleCase {
    const char* name;
    bool rename;
    const char* typed;
    int messageId; // 0: accepted
    const char* message;
    const char* fieldAfter; // what the title field shows afterwards
};

const char* const kNoMessage = "";

// The last column shows when the tidied title reaches the field. A title refused for its star or
// as end of work keeps the typed spaces ("ending OF  work"), although the comparison ignores them;
// a duplicate is refused after the write, so " Dinner " is left as "Dinner".
const TitleCase kTitleCases[] = {
    {"OnlySpacesIsEmpty", false, "   ", 2021, "Task name can't be empty", ""},
    {"SpacesAreJoined", false, "  Quarterly   plan ", 0, kNoMessage, "Quarterly plan"},
    {"LeadingStar", false, "  *Mine", 2022,
     "The '*' (star) character can be present only in the beginning of title of predefined tasks.\nTask "
     "with such title can't be defined manually.",
     "  *Mine"},
    {"StarInside", false, "A*B", 0, kNoMessage, "A*B"},
    {"StarTestedBeforeDuplicate", false, "*Odd", 2022,
     "The '*' (star) character can be present only in the beginning of title of predefined tasks.\nTask "
     "with such title can't be defined manually.",
     "*Odd"},
    {"EndOfWorkInAnyCase", false, "ending OF  work", 2023,
     "A task with title 'Ending of work' can't be created.", "ending OF  work"},
    {"PredefinedTitle", false, " Dinner ", 2024,
     "A task with such title is already present in the task list.", "Dinner"},
    {"DuplicateTestIsCaseSensitive", false, "dinner", 0, kNoMessage, "dinner"},
    {"RenameToTheSameTitle", true, "Coding", 2024,
     "A task with such title is already present in the task list.", "Coding"},
    {"RenameToAnotherTitle", true, " Coding  2", 0, kNoMessage, "Coding 2"},
};

} // namespace

// The four title tests in their order; a refusal puts the focus on the title
// before its message and changes nothing.
TEST_F(TaskNameRulesTest, TitleTests) {
    for (const TitleCase& row : kTitleCases) {
        SCOPED_TRACE(row.name);
        // An accepted row adds or renames a task, so each row needs a fresh list, or a later row
        // could fail as a duplicate.
        m_list = Catalogue();
        m_boxes.Clear();
        m_events.clear();
        TaskNameRequest request;
        request.rename = row.rename;
        request.title = row.rename ? "Coding" : "";
        // Position 6 is Coding, the task being renamed; an added task has no position yet, hence
        // -1.
        request.index = row.rename ? 6 : -1;
        TaskNameRules rules(m_list, request, m_boxes);
        rules.SetTitle(row.typed);
        const size_t boxesBefore = m_boxes.ShownBoxes().size();
        const bool accepted = rules.OnOk([&](int id) {
            EXPECT_EQ(m_boxes.ShownBoxes().size(), boxesBefore) << "focus moves before the box opens";
            EXPECT_EQ(rules.Title(), row.fieldAfter) << "the field is written before the focus moves";
            m_events.push_back("focus " + std::to_string(id));
        });
        EXPECT_EQ(rules.Title(), row.fieldAfter);
        if (row.messageId == 0) {
            EXPECT_TRUE(accepted);
            EXPECT_TRUE(m_boxes.ShownBoxes().empty());
            EXPECT_NE(FindTaskByTitle(m_list, row.fieldAfter), nullptr);
            // Adding makes the list one longer, while a rename must reuse the existing entry.
            EXPECT_EQ(m_list.size(), Catalogue().size() + (row.rename ? 0 : 1));
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_EQ(Titles(m_list), Titles(Catalogue()));
        EXPECT_EQ(m_events, (std::vector<std::string>{"focus " + std::to_string(kIdcNameTitle)}));
        ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(m_boxes.ShownBoxes()[0].text, row.message);
        EXPECT_EQ(m_boxes.ShownBoxes()[0].buttons, MessageButtons::Ok);
    }
}

TEST_F(TaskNameRulesTest, AddAppendsANewUserTaskAndHandsTheValuesBack) {
    TaskNameRequest request;
    TaskNameRules rules(m_list, request, m_boxes);
    EXPECT_EQ(rules.Caption(), "Add new task");
    EXPECT_TRUE(rules.IsVisible(kIdcNameSelectCurrent));
    EXPECT_FALSE(rules.OutOfWorkplace());
    rules.SetTitle("Quarterly plan");
    // The checkbox ends up as the task's type: ticked gives kTaskOutOfWorkplace, unticked gives
    // kTaskWork, as the rename test shows.
    rules.SetOutOfWorkplace(true);
    rules.SetSelectAsCurrent(true);
    ASSERT_TRUE(rules.OnOk(RecordFocus()));

    EXPECT_EQ(m_list.back(), Task(0, "", "Quarterly plan", "", kTaskOutOfWorkplace, Morning()));
    const TaskNameResult result = rules.Result();
    EXPECT_EQ(result.title, "Quarterly plan");
    EXPECT_TRUE(result.selectAsCurrent);
    EXPECT_TRUE(result.outOfWorkplace);
}

TEST_F(TaskNameRulesTest, HiddenSelectAsCurrentNeverComesBackOn) {
    TaskNameRequest request;
    request.hideSelectAsCurrent = true;
    TaskNameRules rules(m_list, request, m_boxes);
    EXPECT_FALSE(rules.IsVisible(kIdcNameSelectCurrent));
    rules.SetTitle("Quarterly plan");
    // Setting the value while the control is hidden must have no effect on the result.
    rules.SetSelectAsCurrent(true);
    ASSERT_TRUE(rules.OnOk(RecordFocus()));
    EXPECT_FALSE(rules.Result().selectAsCurrent);
}

TEST_F(TaskNameRulesTest, RenameKeepsPositionCommentsIdentifierAndStart) {
    // Every field differs from what a newly added task would get, including a start one day
    // earlier, so a rename that rebuilt the entry instead of editing it would show up.
    m_list[6] = Task(0, "id-7", "Coding", "Code\r\nmore", kTaskOutOfWorkplace, Morning() - 86400);
    TaskNameRequest request;
    request.rename = true;
    request.title = "Coding";
    request.outOfWorkplace = true;
    request.index = 6;
    TaskNameRules rules(m_list, request, m_boxes);
    EXPECT_EQ(rules.Caption(), "Rename task");
    EXPECT_EQ(rules.Title(), "Coding");
    EXPECT_TRUE(rules.OutOfWorkplace());
    rules.SetTitle("Backend");
    rules.SetOutOfWorkplace(false);
    ASSERT_TRUE(rules.OnOk(RecordFocus()));
    EXPECT_EQ(m_list[6], Task(0, "id-7", "Backend", "Code\r\nmore", kTaskWork, Morning() - 86400));
    EXPECT_EQ(m_list.size(), Catalogue().size());
}

// A catalogue stored in the other language may hold a user task titled like a
// predefined one: renaming it leaves the predefined task alone.
TEST_F(TaskNameRulesTest, RenameActsOnTheGivenPositionNotTheFirstTitleMatch) {
    m_list.push_back(Task(0, "", "Dinner", "mine", kTaskWork, Morning()));
    // The list held eight tasks, so the user's Dinner is at 8 while the predefined one stays at 1.
    // A lookup by title could not tell them apart.
    const int userDinner = static_cast<int>(m_list.size()) - 1;
    TaskNameRequest request;
    request.rename = true;
    request.title = "Dinner";
    request.index = userDinner;
    TaskNameRules rules(m_list, request, m_boxes);
    rules.SetTitle("Lunch out");
    ASSERT_TRUE(rules.OnOk(RecordFocus()));
    EXPECT_EQ(m_list[1].m_title, "Dinner");
    EXPECT_EQ(m_list[1].m_predefined, 1);
    EXPECT_EQ(m_list[userDinner].m_title, "Lunch out");
    EXPECT_EQ(m_list[userDinner].m_comments, "mine");
}
