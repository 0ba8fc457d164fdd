// The rules of the edit-entry dialog: what it shows for an entry and its
// neighbours, what may be changed, the comments on a change of task, the
// start checks on OK and the replacement entry it hands back.
#include "presenter/EditEntryRules.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const char kEnd[] = "Ending of work";
// Shown in place of a time that doesn't exist: the start of a missing neighbour, or the duration
// of an entry with nothing after it.
const char kNone[] = "(none)";

// Every time falls on one fixed day, so a test names only the clock time. Seconds default to zero
// and are given where a test checks how they are dropped or kept.
TimeValue At(int hour, int minute, int second = 0) {
    return LocalTime(2010, 3, 12, hour, minute, second);
}

// Each test opens the rules on a work log, plays the dialog's events into them with the picker's
// start and the comments as input, then reads the view, the enabled controls, the boxes shown and
// the result. The catalogue is a member that a test may alter, but only before it calls Open.
class EditEntryRulesTest : public ::testing::Test {
protected:
    EditEntryRulesTest() {
        // The user's tasks carry default comments that differ from the entries' own.
        m_catalogue = BuildCatalogue({Task(0, "id-a", "A", "a-default", kTaskWork, At(8, 0)),
                                      Task(0, "id-b", "B", "b-default", kTaskOverhead, At(8, 0)),
                                      Task(0, "id-c", "C", "c-default", kTaskWork, At(8, 0)),
                                      Task(0, "id-d", "D", "d-default", kTaskOutOfWorkplace, At(8, 0))});
    }

    // A, B, C, D from 09:00 every half hour, closed at 11:00.
    static WorkLog Day() {
        // Each entry's comments ("a") differ from its task's defaults ("a-default"), so a test can
        // tell which of the two it got. The distinct half-hour starts do the same for the
        // neighbours.
        return {Task(0, "id-a", "A", "a", kTaskWork, At(9, 0)),
                Task(0, "id-b", "B", "b", kTaskOverhead, At(9, 30)),
                Task(0, "id-c", "C", "c", kTaskWork, At(10, 0)),
                Task(0, "id-d", "D", "d", kTaskOutOfWorkplace, At(10, 30)),
                Task(1, "", kEnd, "", kTaskNonWork, At(11, 0))};
    }

    // Several tests pass a temporary log, as in Open(Day(), 2), and go on using the rules after it
    // is gone. The request must therefore keep its own copies of the entry and its neighbours.
    EditEntryRules Open(const WorkLog& log, int k, bool readOnly = false, StoredRect rect = {}) const {
        return EditEntryRules(EditEntryRequest::ForEntry(log, k, m_catalogue, readOnly, rect));
    }
    // The result is also used as the list position in OnTaskSelected, so the list items must stand
    // in the catalogue's order.
    int IndexOf(const std::string& title) const {
        return FindTaskIndex(m_catalogue, FindTaskByTitle(m_catalogue, title));
    }
    // The chosen list item's text, or "" when none is chosen.
    static std::string ChosenText(const EditEntryRules& rules) {
        // A negative selection means no choice. With any other value, at() throws on an index
        // outside the list, so a bad selection fails the test instead of reading past the end.
        const TaskListItems& tasks = rules.View().tasks;
        return tasks.selected >= 0 ? tasks.texts.at(tasks.selected) : "";
    }

    ScopedLanguage m_language{true};
    ScopedFakeClock m_clock{At(12, 0, 20)};
    TaskList m_catalogue;
    FakeMessageBoxes m_boxes;
    // Differs from the rectangles that tests open with, so a result holding this one must have
    // taken it from OnOk.
    const StoredRect m_window{100, 120, 640, 520};
};

} // namespace

TEST_F(EditEntryRulesTest, OpensWithTheEntryItsNeighboursAndItsTask) {
    WorkLog removed = Day();
    // Only the title changes and the identifier stays "id-c", which is still in the catalogue.
    // Expecting no chosen task therefore pins down that the task is looked up by title.
    removed[2].m_title = "Retired";
    struct Case {
        const char* name;
        WorkLog log;
        int k;
        const char* previousStart;
        const char* nextStart;
        const char* duration;
        // "==> " marks the task the entry had at opening. Another task chosen later shows its bare
        // title.
        const char* chosen; // "" when no task is chosen
        // The last flag is the OK button's, and it is false only where the entry's task isn't in
        // the catalogue.
        EditEntryEnables enables;
    } const cases[] = {
        {"entry in the middle",
         Day(),
         2,
         "09 : 30",
         "10 : 30",
         "00 : 30",
         "==> C",
         {true, true, true, false, true}},
        {"first entry has no previous one",
         Day(),
         0,
         kNone,
         "09 : 30",
         "00 : 30",
         "==> A",
         {true, true, true, false, true}},
        {"last entry before the end of work",
         Day(),
         3,
         "10 : 00",
         "11 : 00",
         "00 : 30",
         "==> D",
         {true, true, true, false, true}},
        {"the end of work: only its start can change",
         Day(),
         4,
         "10 : 30",
         kNone,
         kNone,
         "",
         {true, false, false, false, true}},
        {"task removed from the catalogue",
         removed,
         2,
         "09 : 30",
         "10 : 30",
         "00 : 30",
         "",
         {true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditEntryRules rules = Open(c.log, c.k);
        const EditEntryView& view = rules.View();
        EXPECT_EQ(view.previousStart, c.previousStart);
        EXPECT_EQ(view.nextStart, c.nextStart);
        EXPECT_EQ(view.duration, c.duration);
        // The title comes from the entry itself, so "Retired" is still shown although no list item
        // matches it.
        EXPECT_EQ(view.titleAtOpening, c.log[c.k].m_title);
        EXPECT_EQ(view.comments, c.log[c.k].m_comments);
        EXPECT_EQ(view.start, c.log[c.k].GetStart());
        EXPECT_EQ(ChosenText(rules), c.chosen);
        EXPECT_EQ(view.tasks.texts.size(), m_catalogue.size());
        // The first item has "* " even in the case that expects "==> A", so the catalogue's first
        // task isn't A. Positions have to come from IndexOf, not from the order in the fixture's
        // constructor.
        EXPECT_EQ(view.tasks.texts.front(), "* " + m_catalogue.front().m_title);
        EXPECT_EQ(rules.Enables(), c.enables);
        // Opening alone produces no result; the other tests get one only from an accepted OK.
        EXPECT_FALSE(rules.Result().has_value());
    }
}

TEST_F(EditEntryRulesTest, RemovedTaskEnablesOkOnceATaskIsChosen) {
    WorkLog log = Day();
    log[2].m_title = "Retired";
    EditEntryRules rules = Open(log, 2);
    ASSERT_FALSE(rules.Enables().ok);
    // The start of 10:00 is the entry's own and would pass, so the refusal comes from the missing
    // task alone.
    EXPECT_FALSE(rules.OnOk({At(10, 0), "c"}, m_window, m_boxes).accepted);
    EXPECT_FALSE(rules.Result().has_value());

    // No task was chosen before, so the comments give way to the new task's.
    rules.OnTaskSelected(IndexOf("A"), {At(10, 0), "c"});
    EXPECT_TRUE(rules.Enables().ok);
    EXPECT_EQ(rules.View().comments, "a-default");
    EXPECT_TRUE(rules.OnOk({At(10, 0), "a-default"}, m_window, m_boxes).accepted);
    // An assertion that ends the test is needed here, since the next line dereferences both
    // optionals.
    ASSERT_TRUE(rules.Result() && rules.Result()->entry);
    EXPECT_EQ(rules.Result()->entry->m_title, "A");
}

TEST_F(EditEntryRulesTest, ReadOnlyOnlyShowsTheEntry) {
    const WorkLog log = Day();
    // An ordinary entry and the end of work, because the two enable different controls when they
    // can be edited.
    for (int k : {2, 4}) {
        SCOPED_TRACE(k);
        EditEntryRules rules = Open(log, k, true);
        const EditEntryEnables enables = rules.Enables();
        EXPECT_FALSE(enables.startPicker);
        EXPECT_FALSE(enables.taskList);
        EXPECT_FALSE(enables.ok);
        EXPECT_TRUE(enables.commentsReadOnly);
        // Cancel's tip says that it only closes the window.
        EXPECT_EQ(rules.Tooltips().back(), (ControlTooltip{2, 2059}));

        // For entry 2 this start lies between 09:30 and 10:30 and would be accepted if editing
        // were allowed. For entry 4 it is earlier than the previous 10:30 and would bring up a
        // box, so the check for no boxes shows that read-only is decided before the start is
        // examined.
        const EditEntryInput changed{At(10, 15), "typed"};
        rules.OnStartCommitted(changed);
        rules.OnTaskSelected(IndexOf("B"), changed);
        EXPECT_EQ(rules.View().start, log[k].GetStart());
        EXPECT_EQ(rules.View().comments, log[k].m_comments);
        EXPECT_EQ(ChosenText(rules), k == 2 ? "==> C" : "");
        // Even an OK that reaches it (a key press) changes nothing.
        EXPECT_FALSE(rules.OnOk(changed, m_window, m_boxes).accepted);
        EXPECT_FALSE(rules.Result().has_value());
        EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    }
    EXPECT_EQ(Open(log, 2).Tooltips().back(), (ControlTooltip{2, 2058}));
}

TEST_F(EditEntryRulesTest, DurationFollowsTheStartOnlyWhenThePickerLetsGo) {
    EditEntryRules rules = Open(Day(), 2);
    // A change of task reads the picker but leaves the texts as they were.
    rules.OnTaskSelected(IndexOf("B"), {At(10, 10, 45), "c"});
    // The view keeps the seconds as the picker gave them; they are dropped for the duration and
    // the stored start.
    EXPECT_EQ(rules.View().start, At(10, 10, 45));
    EXPECT_EQ(rules.View().duration, "00 : 30");

    // Seconds play no part: 10:10:45 lasts 20 minutes until 10:30.
    rules.OnStartCommitted({At(10, 10, 45), "c"});
    // With the seconds counted, 19 minutes and 15 seconds would remain and the text would not read
    // 20.
    EXPECT_EQ(rules.View().duration, "00 : 20");
    EXPECT_EQ(rules.View().previousStart, "09 : 30");
    EXPECT_EQ(rules.View().nextStart, "10 : 30");
}

TEST_F(EditEntryRulesTest, ChangeOfTaskReplacesOnlyUntouchedComments) {
    struct Case {
        const char* name;
        // The entry opens with the comments "c", while the catalogue's defaults for C are
        // "c-default". Only text equal to those defaults counts as untouched; replacing anything
        // else, even an empty text, would lose what the user left there.
        const char* shown; // comments when B is chosen instead of C
        const char* after;
    } const cases[] = {
        {"still the previous task's defaults", "c-default", "b-default"},
        {"typed by the user", "my notes", "my notes"},
        {"the entry's own comments", "c", "c"},
        {"emptied by the user", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditEntryRules rules = Open(Day(), 2);
        rules.OnTaskSelected(IndexOf("B"), {At(10, 0), c.shown});
        EXPECT_EQ(rules.View().comments, c.after);
        // There is no "==> " here, because the mark stays with C, the entry's task at opening.
        EXPECT_EQ(ChosenText(rules), "B");
    }

    // Defaults that came in with one change give way again at the next.
    EditEntryRules rules = Open(Day(), 2);
    rules.OnTaskSelected(IndexOf("B"), {At(10, 0), "c-default"});
    // The view's comments are passed back as the dialog would send them. They are now "b-default",
    // so the comparison has to be with the task chosen last, B, and not with the entry's original
    // C.
    rules.OnTaskSelected(IndexOf("D"), {At(10, 0), rules.View().comments});
    EXPECT_EQ(rules.View().comments, "d-default");
}

TEST_F(EditEntryRulesTest, AcceptedEntryIsTheChosenTaskWithTheTypedCommentsAndStart) {
    EditEntryRules rules = Open(Day(), 2, false, StoredRect{10, 20, 300, 400});
    EXPECT_EQ(rules.OpeningRect(), (StoredRect{10, 20, 300, 400}));
    rules.OnTaskSelected(IndexOf("D"), {At(10, 0), "my notes"});
    rules.OnStartCommitted({At(10, 12), "my notes"});

    // The input given with OK differs from the earlier events in both fields, so the result must
    // be built from it and not from what was last committed. The start 10:12:30 is stored as
    // 10:12:00.
    const EditEntryOk ok = rules.OnOk({At(10, 12, 30), "my notes, more"}, m_window, m_boxes);
    EXPECT_TRUE(ok.accepted);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    ASSERT_TRUE(rules.Result() && rules.Result()->entry);
    EXPECT_EQ(*rules.Result()->entry,
              Task(0, "id-d", "D", "my notes, more", kTaskOutOfWorkplace, At(10, 12)));
    EXPECT_EQ(rules.Result()->entry->GetStart(), At(10, 12));
    // The rectangle at closing is returned, not the one the dialog opened at.
    EXPECT_EQ(rules.Result()->rect, m_window);
}

TEST_F(EditEntryRulesTest, UnchangedChoiceStillTakesTheCatalogueTasksTypeAndIdentifier) {
    // The task became an out-of-workplace one after the entry was written.
    Task& task = m_catalogue[IndexOf("C")];
    task.m_type = kTaskOutOfWorkplace;
    task.m_id = "id-c2";
    // The log entry still has the old type and "id-c". The title alone links it to the altered
    // task, whose type and identifier then go into the result even though no other task was
    // chosen.
    EditEntryRules rules = Open(Day(), 2);
    EXPECT_TRUE(rules.OnOk({At(10, 5), "c"}, m_window, m_boxes).accepted);
    ASSERT_TRUE(rules.Result() && rules.Result()->entry);
    EXPECT_EQ(*rules.Result()->entry, Task(0, "id-c2", "C", "c", kTaskOutOfWorkplace, At(10, 5)));
}

TEST_F(EditEntryRulesTest, OkKeepsTheStartBetweenTheNeighbours) {
    struct Case {
        const char* name;
        int k;
        TimeValue start;
        const char* message; // "" when accepted
        // Left at 0 for refused starts, where it isn't read.
        TimeValue stored;
    } const cases[] = {
        {"equal to the previous start", 2, At(9, 30), "", At(9, 30)},
        {"equal to the next start", 2, At(10, 30), "", At(10, 30)},
        {"seconds dropped before the check", 2, At(10, 30, 59), "", At(10, 30)},
        {"one minute before the previous start", 2, At(9, 29),
         "Beginning time of current task can't be earlier than beginning time of preceding one (09 : 30).",
         0},
        {"first entry has no lower bound", 0, At(0, 0), "", At(0, 0)},
        {"last entry before the end of work, later than it", 3, At(11, 1),
         "Beginning time of current task can't be later than beginning time of the following one (11 : 00).",
         0},
        {"last entry before the end of work, at it", 3, At(11, 0), "", At(11, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's boxes. Without clearing them, a refusal in one case would
        // be counted in the next.
        m_boxes.Clear();
        const WorkLog log = Day();
        EditEntryRules rules = Open(log, c.k);
        // Both bounds are inclusive: for entry 2 anything from 09:30 to 10:30 passes. 10:30:59
        // passes too, since it is cut to 10:30 first; compared with its seconds it would be later
        // than the next start.
        const EditEntryOk ok = rules.OnOk({c.start, log[c.k].m_comments}, m_window, m_boxes);
        if (*c.message == '\0') {
            EXPECT_TRUE(ok.accepted);
            EXPECT_TRUE(m_boxes.ShownBoxes().empty());
            ASSERT_TRUE(rules.Result() && rules.Result()->entry);
            EXPECT_EQ(rules.Result()->entry->GetStart(), c.stored);
            EXPECT_EQ(rules.Result()->entry->m_title, log[c.k].m_title);
            continue;
        }
        // Refused: the box names the neighbour, the picker gets the focus, the dialog stays open.
        EXPECT_FALSE(ok.accepted);
        EXPECT_EQ(ok.focusControl, 1005);
        ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(m_boxes.ShownBoxes()[0].text, c.message);
        EXPECT_EQ(m_boxes.ShownBoxes()[0].buttons, MessageButtons::Ok);
        EXPECT_FALSE(rules.Result().has_value());
        // Cancel after a refusal hands nothing back; a corrected OK is taken.
        rules.OnCancel();
        EXPECT_FALSE(rules.Result().has_value());
        // A refusal leaves the rules usable, so the same object can take a second OK.
        EXPECT_TRUE(rules.OnOk({log[c.k].GetStart(), log[c.k].m_comments}, m_window, m_boxes).accepted);
        // The entry's title, identifier and type match the catalogue's, so an OK with its own
        // start and comments gives back an equal entry.
        EXPECT_EQ(rules.Result()->entry, log[c.k]);
    }
}

TEST_F(EditEntryRulesTest, PreviousEntryOnAnotherDayIsNamedWithItsDate) {
    // The middle entry is titled "A" so that a catalogue task is chosen. Otherwise OK would be
    // refused for want of a task and no box about the start would appear.
    const WorkLog log = {Task(0, "", "Late", "", kTaskWork, LocalTime(2010, 3, 11, 23, 50)),
                         Task(0, "", "A", "", kTaskWork, At(0, 10)),
                         Task(1, "", kEnd, "", kTaskNonWork, At(1, 0))};
    EditEntryRules rules = Open(log, 1);
    // The view gives only the time, even for the day before; the date is added in the message,
    // where 23:50 alone would seem later than 00:10.
    EXPECT_EQ(rules.View().previousStart, "23 : 50");
    EXPECT_FALSE(rules.OnOk({LocalTime(2010, 3, 11, 23, 49), ""}, m_window, m_boxes).accepted);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(m_boxes.ShownBoxes()[0].text.find("(11.03.2010, 23 : 50)"), std::string::npos);
}

TEST_F(EditEntryRulesTest, EndOfWorkEntryOnlyChangesItsStart) {
    const WorkLog log = Day();
    EditEntryRules rules = Open(log, 4);
    rules.OnTaskSelected(IndexOf("A"), {At(11, 20), "typed"});
    EXPECT_EQ(ChosenText(rules), "");
    EXPECT_EQ(rules.View().comments, "");

    // One minute before D's start at 10:30. The lower bound holds for the end of work too, while
    // 11:20 below passes because no entry follows to limit it.
    EXPECT_FALSE(rules.OnOk({At(10, 29), "typed"}, m_window, m_boxes).accepted);
    EXPECT_TRUE(rules.OnOk({At(11, 20), "typed"}, m_window, m_boxes).accepted);
    // Built from the logged entry with only the start changed, so the "typed" comments sent with
    // OK must not reach the result.
    Task expected = log[4];
    expected.SetStart(At(11, 20));
    ASSERT_TRUE(rules.Result() && rules.Result()->entry);
    EXPECT_EQ(*rules.Result()->entry, expected);
}

TEST_F(EditEntryRulesTest, WithoutAnEntryOnlyTheRectangleComesBack) {
    const WorkLog log = Day();
    // The log has five entries, so index 5 is one past the last: there is no entry, but the end of
    // work at 11:00 is still the previous one.
    EditEntryRules rules = Open(log, 5);
    EXPECT_EQ(rules.View().titleAtOpening, "");
    EXPECT_EQ(rules.View().previousStart, "11 : 00");
    EXPECT_EQ(rules.View().nextStart, kNone);
    EXPECT_EQ(ChosenText(rules), "");
    EXPECT_FALSE(rules.Enables().ok);

    rules.OnTaskSelected(IndexOf("B"), {At(12, 0), ""});
    EXPECT_TRUE(rules.Enables().ok);
    EXPECT_TRUE(rules.OnOk({At(12, 0), ""}, m_window, m_boxes).accepted);
    ASSERT_TRUE(rules.Result().has_value());
    // An accepted OK can thus come with a result that has no entry, so a caller has to test the
    // entry separately before using it.
    EXPECT_FALSE(rules.Result()->entry.has_value());
    EXPECT_EQ(rules.Result()->rect, m_window);
}

TEST_F(EditEntryRulesTest, RequestTakesTheNeighboursThatExist) {
    const WorkLog log = Day();
    struct Case {
        int k;
        // Each of the three is decided by its own index being inside the log. For -1 the next is
        // log[0], and for 5 the previous is log[4], although neither has an entry.
        bool entry, previous, next;
    } const cases[] = {{0, true, false, true},
                       {2, true, true, true},
                       {4, true, true, false},
                       {5, false, true, false},
                       {-1, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const EditEntryRequest request = EditEntryRequest::ForEntry(log, c.k, m_catalogue, false, {});
        EXPECT_EQ(request.entry.has_value(), c.entry);
        EXPECT_EQ(request.previous.has_value(), c.previous);
        EXPECT_EQ(request.next.has_value(), c.next);
        if (c.entry) {
            EXPECT_EQ(*request.entry, log[c.k]);
        }
        // The flag also guards the index: for k = 0 there is no log[-1] to compare with.
        if (c.previous) {
            EXPECT_EQ(*request.previous, log[c.k - 1]);
        }
        if (c.next) {
            EXPECT_EQ(*request.next, log[c.k + 1]);
        }
    }
}

TEST_F(EditEntryRulesTest, OnlyARectangleOfPositiveSizeIsOpenedAt) {
    // The values are edges: left, top, right, bottom. In turn these are an empty rectangle, one of
    // zero width (10 to 10), one of zero height, and one whose right edge lies left of its left
    // edge (300 to 200).
    const StoredRect none[] = {{}, {10, 10, 10, 200}, {10, 10, 200, 10}, {300, 10, 200, 200}};
    for (const StoredRect& rect : none) {
        EXPECT_FALSE(Open(Day(), 2, false, rect).OpeningRect().has_value());
    }
    // Negative coordinates are allowed because only the size counts: from -400 to -100 is a width
    // of 300.
    EXPECT_EQ(Open(Day(), 2, false, {-400, 5, -100, 300}).OpeningRect(), (StoredRect{-400, 5, -100, 300}));
}
