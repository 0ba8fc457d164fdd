// Task lists: lookups, edits by index, the predefined catalogue, the user
// title rules and the items of the task drop-down and list boxes.
#include "model/ModelTestSupport.h"
#include "support/TaskTitles.h"

namespace {

// Builds work tasks in the given order. The first starts at 9:00 on 12 March 2010 and each later
// one 60 further on, so the starts differ; the drop-down test relies on that 9:00.
TaskList MakeList(std::initializer_list<const char*> titles) {
    TaskList list;
    TimeValue start = At(2010, 3, 12, 9, 0);
    for (const char* title : titles) {
        list.push_back(MakeTask(title, kTaskWork, start));
        start += 60;
    }
    return list;
}

} // namespace

TEST(TaskList, LookupsFindTheFirstExactTitle) {
    TaskList list = MakeList({"A", "B", "a", "B"});
    // Makes the two tasks titled "B" differ, though the lookups must still stop at the first.
    list[3].m_comments = "second B";
    ASSERT_NE(FindTaskByTitle(list, "B"), nullptr);
    // The result points into the list itself, so the test compares addresses, not contents.
    EXPECT_EQ(FindTaskByTitle(list, "B"), &list[1]);
    EXPECT_EQ(FindTaskByTitle(list, "a"), &list[2]);
    EXPECT_EQ(FindTaskByTitle(list, "b"), nullptr);
    EXPECT_EQ(FindTaskByTitle(TaskList(), "A"), nullptr);

    // A separate object with another type and start. It is still found at index 1, so the search
    // goes by title and not by address.
    const Task b = MakeTask("B", kTaskNonWork, 0);
    EXPECT_EQ(FindTaskIndex(list, &b), 1);
    EXPECT_EQ(FindTaskIndex(list, nullptr), -1);
    EXPECT_EQ(FindTaskIndex(TaskList(), &b), -1);
    const Task missing = MakeTask("C", kTaskWork, 0);
    EXPECT_EQ(FindTaskIndex(list, &missing), -1);
}

// Valid indexes are 0 to size - 1 for all three functions. SetTaskAt therefore cannot append, and
// InsertTaskAfter cannot put a task before the first one, as -1 is refused.
TEST(TaskList, EditsByIndexAreRefusedOutsideTheList) {
    TaskList list = MakeList({"A", "B", "C"});
    EXPECT_EQ(GetTaskAt(list, 0), &list[0]);
    EXPECT_EQ(GetTaskAt(list, 2), &list[2]);
    EXPECT_EQ(GetTaskAt(list, 3), nullptr);
    EXPECT_EQ(GetTaskAt(list, -1), nullptr);
    EXPECT_EQ(GetTaskAt(TaskList(), 0), nullptr);

    const Task x = MakeTask("X", kTaskOverhead, At(2010, 3, 12, 12, 0, 30), "x");
    EXPECT_FALSE(SetTaskAt(list, 3, x));
    EXPECT_FALSE(SetTaskAt(list, -1, x));
    EXPECT_FALSE(InsertTaskAfter(list, 3, x));
    EXPECT_FALSE(InsertTaskAfter(list, -1, x));
    // The four refused edits must have left the list as it was.
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"A", "B", "C"}));

    EXPECT_TRUE(SetTaskAt(list, 1, x));
    EXPECT_EQ(list[1], x);
    // The start was given as 12:00:30; a task's start reads back without its seconds.
    EXPECT_EQ(list[1].GetStart(), At(2010, 3, 12, 12, 0));
    EXPECT_TRUE(InsertTaskAfter(list, 2, MakeTask("D", kTaskWork, 0)));
    // From A, X, C the first insert goes after the last index and appends D; this one puts E after
    // A, which gives A, E, X, C, D.
    EXPECT_TRUE(InsertTaskAfter(list, 0, MakeTask("E", kTaskWork, 0)));
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"A", "E", "X", "C", "D"}));
}

// The index is passed by reference and corrected so that it still names a task. Removing the last
// of five moves it from 4 to 3; removing from the middle leaves it at 1, which now names the next
// task, C.
TEST(TaskList, RemoveTaskAtMovesAnIndexThatFellOffTheEnd) {
    TaskList list = MakeList({"A", "B", "C", "D", "E"});
    int index = 4;
    EXPECT_TRUE(RemoveTaskAt(list, index));
    EXPECT_EQ(index, 3);
    index = 1;
    EXPECT_TRUE(RemoveTaskAt(list, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"A", "C", "D"}));
    index = 3;
    EXPECT_FALSE(RemoveTaskAt(list, index));
    // A refused removal must not touch the index.
    EXPECT_EQ(index, 3);

    TaskList single = MakeList({"A"});
    index = 0;
    EXPECT_TRUE(RemoveTaskAt(single, index));
    // With nothing left to select the index becomes -1, which the next call refuses.
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(RemoveTaskAt(single, index));
}

// Only the space character is trimmed and collapsed. Tabs and line breaks stay, and the two spaces
// after "\r\n" shrink to one instead of vanishing, since they are not at the end of the text.
TEST(TaskList, NormalizeSpaces) {
    struct Case {
        const char* text;
        const char* normalised;
    } const cases[] = {
        {"", ""},
        {"    ", ""},
        {"  Write   docs  ", "Write docs"},
        {"one", "one"},
        {"a b c", "a b c"},
        {"tab\tstays", "tab\tstays"},
        {" \tx ", "\tx"},
        {"line\r\n  break", "line\r\n break"},
        {"Задача   номер  один ", "Задача номер один"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NormalizeSpaces(c.text), c.normalised);
    }
}

TEST(TaskList, PredefinedTasksInTheActiveLanguage) {
    // Predefined tasks take their start from the current time, so the clock must be fixed before
    // they are built. The 30 seconds show that the start is cut to the minute.
    ScopedFakeClock clock(At(2010, 3, 12, 9, 5, 30));
    {
        // The inner block ends this language before the Russian one is set below.
        ScopedLanguage english(true);
        const TaskList tasks = GetPredefinedTasks();
        EXPECT_EQ(Titles(tasks),
                  (std::vector<std::string>{"Overtime", "Dinner", "Free time (not working)", "Self-education",
                                            "Technical support", "Discussion"}));
        // Matched to the titles above by position, so a change in the order of the catalogue
        // changes both lists.
        const int types[] = {kTaskOverhead, kTaskNonWork, kTaskNonWork,
                             kTaskWork,     kTaskWork,    kTaskOutOfWorkplace};
        for (size_t i = 0; i < tasks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tasks[i].m_type, types[i]);
            EXPECT_EQ(tasks[i].m_predefined, 1);
            EXPECT_EQ(tasks[i].m_id, "");
            EXPECT_EQ(tasks[i].GetStart(), At(2010, 3, 12, 9, 5));
        }
        EXPECT_EQ(tasks[0].m_comments, "E-mail, news, internet etc. not related to work.");
        EXPECT_EQ(tasks[1].m_comments, "");
        EXPECT_EQ(
            tasks[2].m_comments,
            "Rest over 15 minutes per hour, talking not on work tasks, \r\ngo out for personal affairs etc.");
        EXPECT_EQ(tasks[5].m_comments, "Work discussion (out of work place)");
    }
    ScopedLanguage russian(false);
    const TaskList tasks = GetPredefinedTasks();
    EXPECT_EQ(Titles(tasks),
              (std::vector<std::string>{"Накладные", "Обед", "Нерабочее (личное) время", "Самообразование",
                                        "Техническая поддержка", "Совещание"}));
    EXPECT_EQ(tasks[0].m_comments, "Просмотр почты, новостей, интернет и т.п.,\r\nне связанных с работой");
}

// The catalogue is the six predefined tasks followed by the user's in their order, so "Coding" is
// at 6 and the user's "Dinner" at 7. Both dinners are kept.
TEST(TaskList, CatalogueKeepsAUserTaskTitledLikeAPredefinedOne) {
    ScopedLanguage english(true);
    TaskList user = MakeList({"Coding", "Dinner"});
    user[1].m_comments = "user dinner";
    const TaskList catalogue = BuildCatalogue(user);
    ASSERT_EQ(catalogue.size(), 8u);
    EXPECT_EQ(catalogue[6].m_title, "Coding");
    EXPECT_EQ(catalogue[7].m_comments, "user dinner");
    // Title lookups stop at the first match, so the predefined "Dinner" hides the user's one.
    const Task* found = FindTaskByTitle(catalogue, "Dinner");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_predefined, 1);
    // The answer is 1 and not 7 for the same reason, even though the task passed in is the user's.
    EXPECT_EQ(FindTaskIndex(catalogue, &user[1]), 1);
}

// A messageId of 0 means the title is accepted. Titles are normalised before the rules apply, so "
// * x" counts as a leading star. The end-of-work title is compared without regard to case and only
// in the active language, while duplicates must match in case: "Dinner" is refused, "dinner" is
// not.
TEST(TaskList, UserTitleRulesInOrder) {
    struct Case {
        const char* name;
        bool english;
        const char* typed;
        int messageId;
        const char* message;
    } const cases[] = {
        {"empty", true, "", 2021, "Task name can't be empty"},
        {"only spaces", true, "    ", 2021, "Task name can't be empty"},
        {"leading star", true, "*Mine", 2022,
         "The '*' (star) character can be present only in the beginning of title of predefined tasks.\n"
         "Task with such title can't be defined manually."},
        {"star after spaces", true, "   * x", 2022, nullptr},
        {"star inside", true, "Mine*", 0, nullptr},
        {"end of work in other case", true, "ENDING  OF work", 2023,
         "A task with title 'Ending of work' can't be created."},
        {"end of work exact", true, "Ending of work", 2023, nullptr},
        {"russian end of work in english run", true, "окончание работы", 0, nullptr},
        {"english end of work in russian run", false, "ending of work", 0, nullptr},
        {"russian end of work lower case", false, "окончание работы", 2023,
         "Задачу с именем 'Окончание работы' добавить нельзя."},
        {"russian end of work upper case", false, "ОКОНЧАНИЕ РАБОТЫ", 2023, nullptr},
        {"predefined duplicate", true, "Dinner", 2024,
         "A task with such title is already present in the task list."},
        {"duplicate differs in case", true, "dinner", 0, nullptr},
        {"user duplicate", true, "  Coding ", 2024, nullptr},
        {"russian predefined duplicate", false, "Обед", 2024, "Задача с таким именем уже существует."},
        {"russian differs in case", false, "обед", 0, nullptr},
        {"new", true, "  Write   docs ", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLanguage language(c.english);
        // Built anew for each case and after the language is set, because the predefined titles it
        // holds depend on the language.
        TaskList catalogue = BuildCatalogue(MakeList({"Coding"}));
        const TitleCheck check = CheckUserTaskTitle(c.typed, catalogue);
        EXPECT_EQ(check.messageId, c.messageId);
        EXPECT_EQ(check.IsValid(), c.messageId == 0);
        // A null message in the table leaves the wording unchecked; the check below still requires
        // that a refusal has some text.
        if (c.message != nullptr) {
            EXPECT_EQ(check.message, c.message);
        }
        if (c.messageId != 0) {
            EXPECT_FALSE(check.message.empty());
        }
    }
}

TEST(TaskList, AddUserTaskAppendsTheNormalisedTitle) {
    ScopedFakeClock clock(At(2010, 3, 12, 9, 5, 30));
    ScopedLanguage english(true);
    // No user tasks yet, so the catalogue holds the six predefined ones and the added task becomes
    // the seventh.
    TaskList catalogue = BuildCatalogue({});
    TitleCheck check = AddUserTask(catalogue, "  Write   docs  ", true);
    ASSERT_TRUE(check.IsValid());
    EXPECT_EQ(check.title, "Write docs");
    ASSERT_EQ(catalogue.size(), 7u);
    // A reference into the list, which a later successful add may invalidate.
    const Task& added = catalogue.back();
    EXPECT_EQ(added.m_title, "Write docs");
    // The last argument of AddUserTask chose this type; the rename test passes false and gets
    // kTaskWork.
    EXPECT_EQ(added.m_type, kTaskOutOfWorkplace);
    EXPECT_EQ(added.m_predefined, 0);
    EXPECT_EQ(added.m_comments, "");
    EXPECT_EQ(added.GetStart(), At(2010, 3, 12, 9, 5));

    check = AddUserTask(catalogue, "Write docs", false);
    EXPECT_EQ(check.messageId, 2024);
    // A refused add leaves the catalogue at seven tasks.
    EXPECT_EQ(catalogue.size(), 7u);
}

TEST(TaskList, RenameKeepsPlaceIdentifierAndComments) {
    ScopedLanguage english(true);
    TaskList catalogue = BuildCatalogue(MakeList({"Coding", "Review"}));
    catalogue[6].m_id = "id-7";
    catalogue[6].m_comments = "default";
    // Set to the other type first, so that the rename below, which passes false, visibly changes
    // it to kTaskWork.
    catalogue[6].m_type = kTaskOutOfWorkplace;

    // Keeping the same title is refused as a duplicate: the task being renamed is not left out of
    // the comparison.
    TitleCheck check = RenameUserTask(catalogue, "Coding", "Coding", false);
    EXPECT_EQ(check.messageId, 2024);

    check = RenameUserTask(catalogue, "Coding", " Programming  ", false);
    ASSERT_TRUE(check.IsValid());
    // Renaming edits the task in place: it stays at index 6, and "Review" stays after it.
    EXPECT_EQ(Titles(catalogue).at(6), "Programming");
    EXPECT_EQ(catalogue[6].m_id, "id-7");
    EXPECT_EQ(catalogue[6].m_comments, "default");
    EXPECT_EQ(catalogue[6].m_type, kTaskWork);
    EXPECT_EQ(catalogue[7].m_title, "Review");
    EXPECT_EQ(catalogue.size(), 8u);
}

TEST(TaskList, ComboItemsMarkTheCurrentTask) {
    // Fixes today as 12 March, which decides whether a start is shown with its date.
    ScopedFakeClock clock(At(2010, 3, 12, 18, 0));
    ScopedLanguage english(true);
    TaskList catalogue = BuildCatalogue(MakeList({"Coding"}));
    catalogue[1].SetStart(At(2010, 3, 12, 9, 5));
    // A copy, taken after the start was set. It is still recognised as item 1, so the current task
    // need not point into the catalogue.
    const Task current = catalogue[1];

    TaskListItems items = GetTaskComboItems(&catalogue, &current, true);
    ASSERT_EQ(items.texts.size(), 7u);
    EXPECT_EQ(items.selected, 1);
    EXPECT_EQ(items.texts[0], "* Overtime");
    // The arrow marks the current task and the star a predefined one. The trailing space after the
    // bracket is part of the text.
    EXPECT_EQ(items.texts[1], "==> * Dinner (beg. 09 : 05) ");
    EXPECT_EQ(items.texts[6], "Coding");

    items = GetTaskComboItems(&catalogue, &current, false);
    // With false as the last argument the start is left out, but both marks remain.
    EXPECT_EQ(items.texts[1], "==> * Dinner");

    catalogue[1].SetStart(At(2010, 3, 11, 23, 0));
    items = GetTaskComboItems(&catalogue, &catalogue[6], true);
    EXPECT_EQ(items.selected, 6);
    // Only the current task shows its start, so "Dinner" loses the arrow and the time together.
    EXPECT_EQ(items.texts[1], "* Dinner");
    EXPECT_EQ(items.texts[6], "==> Coding (beg. 09 : 00) ");

    catalogue[6].SetStart(At(2010, 3, 11, 23, 0));
    items = GetTaskComboItems(&catalogue, &catalogue[6], true);
    // A start on an earlier day than the clock's gets its date in front of the time.
    EXPECT_EQ(items.texts[6], "==> Coding (beg. 11.03.2010, 23 : 00) ");

    items = GetTaskListBoxItems(&catalogue, &catalogue[6]);
    EXPECT_EQ(items.selected, 6);
    // The list box text has the arrow but no start, even for a task begun the day before.
    EXPECT_EQ(items.texts[6], "==> Coding");

    // A current task that is not in the catalogue selects nothing and marks no item; the items are
    // still listed.
    const Task stranger = MakeTask("Nobody", kTaskWork, 0);
    items = GetTaskComboItems(&catalogue, &stranger, true);
    EXPECT_EQ(items.selected, -1);
    EXPECT_EQ(items.texts[6], "Coding");
    items = GetTaskComboItems(&catalogue, nullptr, true);
    EXPECT_EQ(items.selected, -1);

    // Without a catalogue the result is empty, not an error, and the selection is -1.
    items = GetTaskComboItems(nullptr, &current, true);
    EXPECT_TRUE(items.texts.empty());
    EXPECT_EQ(items.selected, -1);
}
