/*
 * Drives ReportDialogRules, the logic of the report dialog, without a window. A test builds the
 * rules from TestRequest, calls the handlers a window would call, and reads back the texts, the
 * selection and the flags. OnOk takes the typed name and plans and either returns the control that
 * needs attention, with one message, or accepts and makes Result available. The task editor is a
 * round trip: OnTasks hands out the working copy of the catalogue and OnTasksAccepted takes the
 * edited one back. Expected dates rest on the fixture's clock, which stands on Friday 12 March
 * 2010.
 */
#include "support/ReportFixture.h"

#include "i18n/ControlIds.h"
#include "support/FakeMessageBoxes.h"

namespace {

// The catalogue of the tests: the six predefined tasks, then two of the user's.
TaskList TestCatalogue() {
    TaskList catalogue = GetPredefinedTasks();
    catalogue.push_back(Entry("Coding", kTaskWork, At(2010, 3, 12, 9, 0)));
    catalogue.push_back(Entry("Review", kTaskWork, At(2010, 3, 12, 9, 0)));
    return catalogue;
}

// Gives a request that OnOk accepts once a plan is typed, so each test has to spoil just the field
// it is about.
ReportDialogRequest TestRequest(int weekChoice = kWeekCurrent) {
    ReportDialogRequest request;
    request.chosenDay = Now();
    request.weekChoice = weekChoice;
    request.catalogue = TestCatalogue();
    request.currentTask = static_cast<int>(request.catalogue.size()) - 2; // Coding
    request.workerName = "Ivanov I.I.";
    request.folder = "/srv/reports";
    return request;
}

const StoredRect kRect{10, 20, 410, 320};

// A text that is not in the list gives the item count, not -1, so a mistyped title is not confused
// with the "nothing selected" index passed to OnAdd.
int ItemIndex(const ReportDialogRules& rules, const std::string& text) {
    const auto& texts = rules.TaskItems().texts;
    return static_cast<int>(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

} // namespace

class ReportDialogRulesTest : public ReportFixture {
protected:
    // Texts come in the order the boxes were shown, so comparing the whole vector also proves that
    // no further box appeared.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& shown : m_boxes.ShownBoxes()) {
            texts.push_back(shown.text);
        }
        return texts;
    }
    FakeMessageBoxes m_boxes;
};

TEST_F(ReportDialogRulesTest, OpeningFillsEveryFieldFromTheRequest) {
    ReportDialogRules rules(TestRequest());
    // The current week runs from Monday to today, not to Sunday; the file name and the period
    // label use the same two days.
    EXPECT_EQ(rules.WeekTexts()[0], "Current (from 08.03.2010 to 12.03.2010)");
    // The week list is filled before the picker takes the chosen day: item 3 names this week.
    EXPECT_EQ(rules.WeekTexts()[3], "Other (from 08.03.2010 to 12.03.2010)");
    EXPECT_EQ(rules.FileName(), "Ivanov I.I. 2010.03.08 - 2010.03.12.txt");
    EXPECT_EQ(rules.PeriodLabel(), "Report from 08.03.2010 (Monday) to 12.03.2010 (Friday)");
    EXPECT_EQ(rules.Caption(), "Today is 12.03.2010 (Fri), report for current week");
    // No day has been stored in this test, so the totals are zero.
    EXPECT_EQ(rules.Summary(), "Work: 0 hr 0 min,  Non-work: 0 hr 0 min,  Overtime: 0 hr 0 min");
    EXPECT_FALSE(rules.IsPickerEnabled());
    EXPECT_TRUE(rules.PlansRequired());
    EXPECT_TRUE(rules.Plans().empty());
    const auto& items = rules.TaskItems();
    ASSERT_EQ(items.texts.size(), 8u);
    EXPECT_EQ(items.texts.front().substr(0, 2), "* ");
    EXPECT_EQ(items.texts[6], "Coding");
    EXPECT_EQ(items.selected, 6) << "the current task is preselected";

    // Leaving the name field trims the name and renames the file at once, without waiting for OK.
    rules.OnNameFocusLost("  Petrov P.P. ");
    EXPECT_EQ(rules.FileName(), "Petrov P.P. 2010.03.08 - 2010.03.12.txt");
}

// The current task is looked up by its title among the item texts, and the last item is the
// fallback. With eight items that is index 7.
TEST_F(ReportDialogRulesTest, TaskListPreselection) {
    struct Case {
        const char* name;
        int current; // index into TestCatalogue(), -1 for none
        int selected;
    };
    const Case cases[] = {
        {"UserTaskFound", 7, 7},
        {"NoCurrentTaskGivesTheLastItem", -1, 7},
        // A predefined task's item begins with "* ", never with its title.
        {"PredefinedCurrentTaskGivesTheLastItem", 0, 7},
    };
    for (const Case& c : cases) {
        ReportDialogRequest request = TestRequest();
        request.currentTask = c.current;
        EXPECT_EQ(ReportDialogRules(request).TaskItems().selected, c.selected) << c.name;
    }
}

// The minimum of seven is counted in characters, after outer spaces are trimmed and inner runs
// reduced to one. "  Iv   nov " is eleven characters as typed but becomes "Iv nov", which is six
// and refused.
TEST_F(ReportDialogRulesTest, NameOfSixCharactersIsRefusedSevenPass) {
    struct Case {
        const char* name;
        const char* typed;
        ReportFocus focus;
        const char* workerName;
    };
    const Case cases[] = {
        {"SixLatin", "Ivanov", ReportFocus::kWorkerName, "Ivanov"},
        {"SixAfterNormalising", "  Iv   nov ", ReportFocus::kWorkerName, "Iv nov"},
        {"SevenLatin", "Ivanov1", ReportFocus::kNone, "Ivanov1"},
        {"SevenAfterNormalising", "  Ivanov   I. ", ReportFocus::kNone, "Ivanov I."},
        // Twelve bytes, six characters.
        {"SixCyrillic", "Иванов", ReportFocus::kWorkerName, "Иванов"},
        {"SevenCyrillic", "Иванова", ReportFocus::kNone, "Иванова"},
    };
    for (const Case& c : cases) {
        // The fake boxes belong to the fixture and outlive each case, so without this the messages
        // of earlier cases would be counted again.
        m_boxes.Clear();
        ReportDialogRules rules(TestRequest());
        EXPECT_EQ(rules.OnOk(kRect, c.typed, "Plan", m_boxes), c.focus) << c.name;
        // The normalised name is taken over even when OK is refused, and the file name follows it.
        // Only IsAccepted tells the two outcomes apart.
        EXPECT_EQ(rules.WorkerName(), c.workerName) << c.name;
        EXPECT_EQ(rules.FileName(), std::string(c.workerName) + " 2010.03.08 - 2010.03.12.txt") << c.name;
        EXPECT_EQ(rules.IsAccepted(), c.focus == ReportFocus::kNone) << c.name;
        const auto expected =
            c.focus == ReportFocus::kNone
                ? std::vector<std::string>{}
                : std::vector<std::string>{"The full worker name can't be shorter than 7 characters!"};
        EXPECT_EQ(ShownTexts(), expected) << c.name;
    }
}

TEST_F(ReportDialogRulesTest, FolderOfTwoCharactersIsRefusedThreePass) {
    // The folder is judged by its length, with three characters as the minimum: "C:" fails and
    // "C:/" passes. Focus goes to the Browse button, where the folder is chosen.
    const std::pair<const char*, ReportFocus> cases[] = {{"", ReportFocus::kBrowse},
                                                         {"C:", ReportFocus::kBrowse},
                                                         {"C:/", ReportFocus::kNone},
                                                         {"/мы", ReportFocus::kNone}};
    for (const auto& [folder, focus] : cases) {
        m_boxes.Clear();
        ReportDialogRules rules(TestRequest());
        rules.SetFolder(folder);
        EXPECT_EQ(rules.OnOk(kRect, "Ivanov I.I.", "Plan", m_boxes), focus) << folder;
        EXPECT_EQ(ShownTexts().size(), focus == ReportFocus::kNone ? 0u : 1u) << folder;
        if (focus != ReportFocus::kNone) {
            EXPECT_EQ(ShownTexts()[0], "Please select folder for report saving first.");
        }
    }
}

TEST_F(ReportDialogRulesTest, PlansAreRequiredForTheCurrentAndPreviousWeekOnly) {
    for (int choice = 0; choice < kReportWeekChoices; ++choice) {
        for (const bool openedOnIt : {true, false}) {
            m_boxes.Clear();
            // Each choice is reached in two ways, by opening on it and by switching to it.
            // Switching starts from the week before the previous one, where plans are optional, so
            // the requirement has to be worked out again on the change and not just at opening.
            ReportDialogRules rules(TestRequest(openedOnIt ? choice : kWeekBeforePrevious));
            if (!openedOnIt) {
                rules.OnWeekChoiceChanged(choice);
            }
            const bool required = choice < 2;
            EXPECT_EQ(rules.PlansRequired(), required) << choice;
            // Plans made of spaces alone count as empty.
            EXPECT_EQ(rules.OnOk(kRect, "Ivanov I.I.", "   ", m_boxes),
                      required ? ReportFocus::kPlans : ReportFocus::kNone)
                << choice << " opened on it " << openedOnIt;
            EXPECT_EQ(ShownTexts(), required ? std::vector<std::string>{"Plans for next week can't be empty!"}
                                             : std::vector<std::string>{})
                << choice;
        }
    }
}

TEST_F(ReportDialogRulesTest, AddPutsEachTaskOnANewLine) {
    ReportDialogRules rules(TestRequest());
    const int coding = ItemIndex(rules, "Coding");
    // OnAdd works on the plans text passed in, which stands for what is in the edit field, and not
    // on the text it kept from the last call. Empty plans get no leading line break.
    rules.OnAdd(coding, "", m_boxes);
    EXPECT_EQ(rules.Plans(), "Coding");
    rules.OnAdd(coding, rules.Plans(), m_boxes);
    EXPECT_EQ(rules.Plans(), "Coding\r\nCoding") << "added twice, twice in the plans";
    // Runs of spaces inside the typed line shrink to one as well, so the text the user sees may
    // change when a task is added.
    rules.OnAdd(ItemIndex(rules, "Review"), "  Write   the plan   ", m_boxes);
    EXPECT_EQ(rules.Plans(), "Write the plan\r\nReview") << "trailing spaces trimmed first";
    rules.OnAdd(-1, "typed", m_boxes);
    EXPECT_EQ(rules.Plans(), "typed") << "no item selected: the typed plans stay as they are";
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());

    // Item 0 is a predefined task. It is refused with a message, and the typed plans are still
    // kept.
    rules.OnAdd(0, "typed", m_boxes);
    EXPECT_EQ(rules.Plans(), "typed");
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"There is no need to add predefined tasks to next week plans."});
    EXPECT_EQ(m_boxes.ShownBoxes()[0].icon, MessageIcon::None) << "a plain box";
}

TEST_F(ReportDialogRulesTest, AFutureDateGoesBackToNow) {
    ReportDialogRules rules(TestRequest());
    rules.OnWeekChoiceChanged(kWeekOther);
    EXPECT_TRUE(rules.IsPickerEnabled());
    // 3 March 2010 is a Wednesday, so the period begins on Monday the 1st and ends on the chosen
    // day itself, not at the end of that week.
    rules.OnPickerClosed(At(2010, 3, 3, 10, 0), m_boxes);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(rules.WeekTexts()[3], "Other (from 01.03.2010 to 03.03.2010)");
    EXPECT_EQ(rules.FileName(), "Ivanov I.I. 2010.03.01 - 2010.03.03.txt");
    EXPECT_EQ(rules.Caption(), "Today is 12.03.2010, report from 01.03.2010 to 03.03.2010");

    // 13 March is one day after the clock's day. The picker returns to now, and the period and the
    // text of the "Other" item must follow it, or the dialog would show one date and report on
    // another.
    rules.OnPickerClosed(At(2010, 3, 13, 10, 0), m_boxes);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Selected day is in the future."});
    EXPECT_EQ(m_boxes.ShownBoxes()[0].icon, MessageIcon::None) << "a plain box";
    EXPECT_EQ(rules.PickerDate(), Now());
    EXPECT_EQ(GetSortableDateText(rules.Period().end), "2010.03.12");
    EXPECT_EQ(rules.WeekTexts()[3], "Other (from 08.03.2010 to 12.03.2010)");
}

TEST_F(ReportDialogRulesTest, AcceptedResultCarriesTheWorkingCopyAndAFileNameOfTheAcceptedName) {
    ReportDialogRequest request = TestRequest();
    // An empty rectangle means that no position was remembered.
    request.dialogRect = {};
    ReportDialogRules rules(request);
    EXPECT_FALSE(rules.HasRememberedRect());
    const TaskListRequest editor = rules.OnTasks();
    EXPECT_TRUE(editor.hideSelectAsCurrent);
    EXPECT_EQ(editor.currentIndex, 6);
    TaskList edited = editor.catalogue;
    edited.push_back(Entry("Design", kTaskWork, Now()));
    // The title comes back in lower case and still selects "Design", so the lookup ignores case.
    rules.OnTasksAccepted(
        {.catalogue = edited, .selectedTitle = "design", .rect = StoredRect{1, 2, 300, 400}});
    EXPECT_EQ(rules.TaskItems().texts[rules.TaskItems().selected], "Design");

    // Enter in the name field: OK comes without the focus change that renames the file.
    ASSERT_EQ(rules.OnOk(kRect, " Petrov  P.P. ", "Plan", m_boxes), ReportFocus::kNone);
    ASSERT_TRUE(rules.Result());
    const ReportDialogResult result = *rules.Result();
    EXPECT_EQ(result.workerName, "Petrov P.P.");
    EXPECT_EQ(result.fileName, "Petrov P.P. 2010.03.08 - 2010.03.12.txt");
    EXPECT_EQ(result.catalogue.back().m_title, "Design");
    EXPECT_EQ(result.dialogRect, kRect);
    EXPECT_EQ(result.editorRect, (StoredRect{1, 2, 300, 400}));
    EXPECT_EQ(result.plans, "Plan");
    // The expected period is built with 0 where the request had a chosen day; the two agree
    // because the current week is taken from the clock.
    EXPECT_EQ(result.period, GetReportPeriod(kWeekCurrent, 0));
}

TEST_F(ReportDialogRulesTest, RefusedOkFocusesTheControlBeforeItsMessage) {
    struct Case {
        const char* name;
        const char* typedName;
        const char* folder;
        int focused;
    };
    // Plans are empty in all three cases, so the first two also show that the name and the folder
    // are checked before the plans.
    const Case cases[] = {
        {"ShortName", "Ivanov", "/srv/reports", kIdcReportWorker},
        {"ShortFolder", "Ivanov I.I.", "C:", kIdcReportBrowse},
        {"NoPlans", "Ivanov I.I.", "/srv/reports", kIdcReportPlans},
    };
    for (const Case& c : cases) {
        m_boxes.Clear();
        ReportDialogRules rules(TestRequest());
        rules.SetFolder(c.folder);
        std::vector<std::pair<int, size_t>> focused; // control, boxes shown by then
        // The callback notes how many boxes had been shown when focus moved. An expected count of
        // 0 means that focus was set before the message opened, and the single pair means that it
        // moved once.
        rules.OnOk(kRect, c.typedName, "", m_boxes,
                   [&](int controlId) { focused.emplace_back(controlId, m_boxes.ShownBoxes().size()); });
        EXPECT_EQ(focused, (std::vector<std::pair<int, size_t>>{{c.focused, 0u}})) << c.name;
        ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u) << c.name;
        EXPECT_EQ(m_boxes.ShownBoxes()[0].icon, MessageIcon::None) << c.name << ": a plain box";
    }
}

TEST_F(ReportDialogRulesTest, TheEditorFindsTheCurrentTaskAgainAfterTheListChanged) {
    ReportDialogRules rules(TestRequest());
    TaskList edited = rules.OnTasks().catalogue;
    edited.insert(edited.begin() + 6, Entry("Analysis", kTaskWork, Now())); // Coding moves down one
    // The selected title concerns the item in the dialog's list, not the current task. "Analysis"
    // is selected here, yet the editor must still mark Coding, now at index 7.
    rules.OnTasksAccepted({.catalogue = edited, .selectedTitle = "Analysis", .rect = {}});
    EXPECT_EQ(rules.OnTasks().currentIndex, 7);
    EXPECT_EQ(rules.OnTasks().catalogue[7].m_title, "Coding");

    edited = rules.OnTasks().catalogue;
    // Review slides into index 7 when Coding is erased, so a remembered index would mark the wrong
    // task; looking the task up again gives -1.
    edited.erase(edited.begin() + 7); // gone from the list: no task is marked any more
    rules.OnTasksAccepted({.catalogue = edited, .selectedTitle = "", .rect = {}});
    EXPECT_EQ(rules.OnTasks().currentIndex, -1);
}
