// The main window on a prepared store: what the day view shows and which
// controls are enabled, driven through the widgets themselves.

#include "gui/MainWindow.h"
#include "gui/LaidOutDialogChecks.h"
#include "gui/MainWindowControls.h"
#include "gui/TrayIcon.h"
#include "gui/WindowRect.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/TimeText.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "support/FakeDialogs.h"
#include "support/FakeMessageBoxes.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>

namespace {

// The cells of one row from left to right. A row that does not exist gives an empty vector, so
// callers that index the result check the row count first.
std::vector<std::string> RowTexts(const QTreeWidget* list, int row) {
    std::vector<std::string> texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item != nullptr && column < list->columnCount(); ++column) {
        texts.push_back(item->text(column).toStdString());
    }
    return texts;
}

// Replaces the selection, so the cases of a loop do not add up. Each row must exist, since the
// item is used without a check.
void SelectOnly(QTreeWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) {
        list->topLevelItem(row)->setSelected(true);
    }
}

// QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
// signal is sent by hand to stand for the click.
void ChooseDay(QComboBox* selector, int index) {
    selector->setCurrentIndex(index);
    emit selector->activated(index);
}

// Puts the fields the tests vary in a handy order. The constructor takes predefined first and type
// near the end, and both are plain ints here, so the compiler would not notice a swap.
Task Entry(const std::string& title, int type, int predefined, TimeValue start,
           const std::string& comments = "") {
    return Task(predefined, "", title, comments, type, start);
}

// Runs each test on a store file in its own temporary directory, at a fixed time and with recorded
// message boxes. A test seeds the store first and then calls Start, because the window reads the
// store as it starts.
class MainWindowTest : public ::testing::Test {
protected:
    // Friday, 12 March 2010, 13:30 in Berlin.
    const TimeValue kNow = LocalTime(2010, 3, 12, 13, 30);
    const TimeValue kYesterday = kNow - 86400;

    // The store's path is set before CloseStore, so whatever opens the store next does it with
    // this test's file. The English texts are selected because the tests compare titles and
    // messages word for word.
    void SetUp() override {
        setenv("DAYLEDGER_STORE", m_dir.File("store.sqlite3").c_str(), 1);
        CloseStore();
        ASSERT_TRUE(LoadEnglishModule());
        SelectEnglish(true);
        SetMessageSource(&ActiveMessageSource());
    }

    // The window goes first, while the store it works with is still open; the path is unset only
    // after the store is closed.
    void TearDown() override {
        m_window.reset();
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }

    // Today: Coding 09:00, Dinner 12:00, the end of work; yesterday two
    // entries; the program last ran a minute ago, so nothing is asked at start.
    void SeedStore(bool allowEditAnyDay = false) {
        // The comment with a line break is there to show how the list puts it on one line. The end
        // of work is stored at 13:00, half an hour before kNow, so a test can tell the stored time
        // from the one shown.
        WorkLog today{Entry("Coding", kTaskWork, 0, LocalTime(2010, 3, 12, 9, 0), "line one\r\nline two"),
                      Entry("Dinner", kTaskNonWork, 1, LocalTime(2010, 3, 12, 12, 0)),
                      Entry("Ending of work", kTaskNonWork, 1, LocalTime(2010, 3, 12, 13, 0))};
        SaveTodayLog(today, false, true, true);
        WorkLog yesterday{Entry("Review", kTaskWork, 0, LocalTime(2010, 3, 11, 8, 15)),
                          Entry("Testing", kTaskWork, 0, LocalTime(2010, 3, 11, 10, 45)),
                          Entry("Ending of work", kTaskNonWork, 1, LocalTime(2010, 3, 11, 17, 0))};
        // A separate call from the one for today's log; the day is not passed, only the entries
        // with their start times on 11 March.
        SaveViewedDayLog(yesterday, true);
        // Makes Dinner, the second entry, the current task: it is the one the list and the task
        // combo mark with an arrow.
        SaveCurrentTask(&today[1], true);
        {
            // The inner clock lasts only for this block, so the time of the last run is saved as
            // 13:29 and the test goes on at 13:30.
            ScopedFakeClock earlier(kNow - 60);
            SaveCurTime(false, true);
        }
        if (allowEditAnyDay) {
            WriteStoreNumber("Special", "AllowEditAnyDay", 1, true);
        }
    }

    // The program's own dialogs unless `dialogs` stands in for them.
    MainWindow& Start(IDialogs* dialogs = nullptr) {
        // Assigning builds the new window before the old one is destroyed, so tests that start
        // several times reset m_window at the end of each round. The window gets only a pointer to
        // the boxes, which therefore have to outlive it.
        m_window = std::make_unique<MainWindow>([] { return -1; }, &m_boxes, dialogs);
        m_window->Initialise(StartOptions{false, true, false, {}});
        // Ticks are the monitors' business; here the day view is looked at as it stands.
        m_window->StopTimer();
        // Lets the events queued during the start run, so the tests look at a settled window.
        QCoreApplication::processEvents();
        return *m_window;
    }

    // Needs Start to have been called. The lookup goes through Button, so asking also builds the
    // controls.
    bool Enabled(int id) const { return Button(*m_window, id)->isEnabled(); }

    TempDir m_dir;
    // Initialised from kNow, which has to stay declared above it, as members are initialised in
    // the order of their declaration.
    ScopedFakeClock m_clock{kNow};
    FakeMessageBoxes m_boxes;
    // Declared last and so destroyed first, before the message boxes and the clock it was started
    // with.
    std::unique_ptr<MainWindow> m_window;
};

// The first three dates count back from kNow: 12, 11 and 10 March. The fourth entry carries the
// picker's date, which is today after a start. The empty list of boxes shows that a last run one
// minute ago raises no question.
TEST_F(MainWindowTest, DaySelectorNamesTheFourDays) {
    SeedStore();
    MainWindow& window = Start();
    QComboBox* selector = DaySelector(window);
    ASSERT_EQ(selector->count(), 4);
    EXPECT_EQ(selector->itemText(0).toStdString(), "Today, 12.03.2010 (Friday)");
    EXPECT_EQ(selector->itemText(1).toStdString(), "Yesterday, 11.03.2010 (Thursday)");
    EXPECT_EQ(selector->itemText(2).toStdString(), "The day before yesterday, 10.03.2010 (Wednesday)");
    EXPECT_EQ(selector->itemText(3).toStdString(), "Other day (Friday, 12.03.2010)");
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

// A duration runs to the start of the next entry: Coding from 09:00 to 12:00 gives 03 : 00. Dinner
// is current and is followed by an end of work that has moved from the stored 13:00 to 13:30, so
// it shows 01 : 30.
TEST_F(MainWindowTest, WorkListShowsTodayWithTheCurrentEntryMarked) {
    SeedStore();
    MainWindow& window = Start();
    QTreeWidget* list = WorkList(window);
    ASSERT_EQ(list->columnCount(), 5);
    const QTreeWidgetItem* header = list->headerItem();
    EXPECT_EQ(header->text(0).toStdString(), "#");
    EXPECT_EQ(header->text(1).toStdString(), "Task title");
    EXPECT_EQ(header->text(4).toStdString(), "Comments");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The line break in the stored comment, two characters long, appears as a single space.
    EXPECT_EQ(RowTexts(list, 0),
              (std::vector<std::string>{"1", "Coding", "09 : 00", "03 : 00", "line one line two"}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<std::string>{"2", "==> Dinner", "12 : 00", "01 : 30", ""}));
    // The end of work follows the present minute; it has no duration.
    EXPECT_EQ(RowTexts(list, 2), (std::vector<std::string>{"3", "Ending of work", "13 : 30", "", ""}));
    EXPECT_FALSE(TotalsLine(window)->text().isEmpty());
    // Looks for a part of the text only, so the combo may show more around the marked title.
    EXPECT_NE(TaskCombo(window)->currentText().toStdString().find("==> * Dinner"), std::string::npos);
}

// Nothing moves with the clock on a past day: the end of work keeps its stored 17:00. The
// durations follow from the starts, 08:15 to 10:45 giving 02 : 30 and 10:45 to 17:00 giving 06 :
// 15.
TEST_F(MainWindowTest, EarlierDayShowsNoCurrentEntry) {
    SeedStore();
    MainWindow& window = Start();
    ChooseDay(DaySelector(window), 1);
    QTreeWidget* list = WorkList(window);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"1", "Review", "08 : 15", "02 : 30", ""}));
    EXPECT_EQ(RowTexts(list, 1), (std::vector<std::string>{"2", "Testing", "10 : 45", "06 : 15", ""}));
    EXPECT_EQ(RowTexts(list, 2), (std::vector<std::string>{"3", "Ending of work", "17 : 00", "", ""}));

    // A day without records shows an empty list.
    ChooseDay(DaySelector(window), 2);
    // The pointer taken earlier is still good here: choosing a day refills the same list widget.
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

// Remove needs a selection without the end of work, which is row 2 here; one such row among others
// is enough to disable it. The other controls checked in the loop, apart from Edit, do not depend
// on the selection.
TEST_F(MainWindowTest, EnablingRulesForToday) {
    SeedStore();
    MainWindow& window = Start();
    QTreeWidget* list = WorkList(window);
    struct Case {
        const char* name;
        std::initializer_list<int> rows;
        bool remove;
    };
    // The end of work alone separates the two rules: Remove is off, while Edit, which goes by the
    // number of rows, is on.
    const Case cases[] = {
        {"nothing selected", {}, false},
        {"one entry", {0}, true},
        {"two entries", {0, 1}, true},
        {"the end of work alone", {2}, false},
        {"every row with the end of work", {0, 1, 2}, false},
    };
    // One window serves all the cases, so they also check that the buttons follow each change of
    // selection and not just the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOnly(list, c.rows);
        EXPECT_EQ(Enabled(kIdcMainRemove), c.remove);
        EXPECT_TRUE(TaskCombo(window)->isEnabled());
        EXPECT_TRUE(Enabled(kIdcMainSelect));
        // The picker is enabled only with the "Other day" choice, and the selector stands on today
        // here.
        EXPECT_FALSE(DatePicker(window)->isEnabled());
        // Edit takes exactly one entry.
        EXPECT_EQ(Enabled(kIdcMainEdit), c.rows.size() == 1);
        EXPECT_TRUE(Enabled(kIdcMainTasks));
        EXPECT_TRUE(Enabled(kIdcMainCopy));
    }
}

TEST_F(MainWindowTest, EditFollowsTheSelectedRows) {
    SeedStore();
    FakeDialogs dialogs;
    MainWindow& window = Start(&dialogs);
    QTreeWidget* list = WorkList(window);
    EXPECT_TRUE(Enabled(kIdcMainTasks));
    // Edit needs exactly one row.
    struct Case {
        std::initializer_list<int> rows;
        bool edit;
    };
    const Case cases[] = {{{}, false}, {{1}, true}, {{2}, true}, {{0, 1}, false}};
    for (const Case& c : cases) {
        SelectOnly(list, c.rows);
        EXPECT_EQ(Enabled(kIdcMainEdit), c.edit) << c.rows.size() << " rows";
    }
}

// The command has to be found in the open menu, be enabled and lead to exactly one request to the
// report dialog.
TEST_F(MainWindowTest, TrayReportItemOpensTheReportDialog) {
    SeedStore();
    FakeDialogs dialogs;
    MainWindow& window = Start(&dialogs);
    // Scripted before the action is triggered, because the dialog is asked for from within the
    // trigger. An empty optional is a dialog that ends without a result.
    dialogs.report.Script(std::nullopt);
    ASSERT_TRUE(Tray(window)->OnRightClick());
    QAction* report = nullptr;
    // The action is recognised by the command number in its data, so its place in the menu and its
    // translated text do not matter.
    for (QAction* action : Tray(window)->OpenMenu()->actions()) {
        if (action->data().toInt() == kCommandReport) {
            report = action;
        }
    }
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isEnabled());
    report->trigger();
    Tray(window)->OpenMenu()->close();
    EXPECT_EQ(dialogs.report.Requests().size(), 1u);
}

// Today's task cannot be switched from an earlier day, whatever the setting says; the setting
// decides only whether entries of that day can be removed. Each value gets a new store and a new
// window.
TEST_F(MainWindowTest, EnablingRulesForAnEarlierDay) {
    for (const bool allowEditAnyDay : {false, true}) {
        SCOPED_TRACE(allowEditAnyDay ? "editing any day allowed" : "editing other days not allowed");
        // Closed before the file is deleted, as an open connection would go on using the deleted
        // file. Starting from an empty store keeps one round's settings out of the next.
        CloseStore();
        unlink(m_dir.File("store.sqlite3").c_str());
        SeedStore(allowEditAnyDay);
        MainWindow& window = Start();
        ChooseDay(DaySelector(window), 1);
        EXPECT_FALSE(TaskCombo(window)->isEnabled());
        EXPECT_FALSE(Enabled(kIdcMainSelect));
        EXPECT_FALSE(DatePicker(window)->isEnabled());
        // Row 1 is an ordinary entry, not the end of work, so only the setting can make the
        // difference for Remove.
        SelectOnly(WorkList(window), {1});
        EXPECT_EQ(Enabled(kIdcMainRemove), allowEditAnyDay);

        // Index 3 is the "Other day" entry, the one that hands the choice of day to the picker.
        ChooseDay(DaySelector(window), 3);
        EXPECT_TRUE(DatePicker(window)->isEnabled());
        // The picker shows today: the other-day choice is today, so selecting is allowed.
        EXPECT_TRUE(TaskCombo(window)->isEnabled());
        // The window has to go before the next round closes the store and deletes its file.
        m_window.reset();
    }
}

// With the clock on 12 March, the 13th is the nearest date that must be refused. The refusal shows
// a message, puts the picker back to the 12th and leaves today's three rows in the list.
TEST_F(MainWindowTest, FutureDateInThePickerIsRefused) {
    SeedStore();
    MainWindow& window = Start();
    ChooseDay(DaySelector(window), 3);
    DatePicker(window)->setDate(QDate(2010, 3, 13));
    // QDateEdit emits editingFinished when the user presses Enter or leaves the field, not for
    // setDate, so the end of the editing is signalled by hand.
    emit DatePicker(window)->editingFinished();
    QCoreApplication::processEvents();
    // Stops the test here if no box was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(m_boxes.ShownBoxes().back().text, "Selected day is in the future.");
    EXPECT_EQ(DatePicker(window)->date(), QDate(2010, 3, 12));
    EXPECT_EQ(WorkList(window)->topLevelItemCount(), 3);
}

// A day reached through the picker behaves like one from the selector: its entries are listed and
// the task combo is disabled. The selector's last text takes the picked date as well.
TEST_F(MainWindowTest, PickingAnEarlierDateShowsThatDay) {
    SeedStore();
    MainWindow& window = Start();
    ChooseDay(DaySelector(window), 3);
    DatePicker(window)->setDate(QDate(2010, 3, 11));
    emit DatePicker(window)->editingFinished();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_EQ(DaySelector(window)->itemText(3).toStdString(), "Other day (Thursday, 11.03.2010)");
    ASSERT_EQ(WorkList(window)->topLevelItemCount(), 3);
    EXPECT_EQ(RowTexts(WorkList(window), 0)[1], "Review");
    EXPECT_FALSE(TaskCombo(window)->isEnabled());
}

// Switching at 13:30 puts a new entry between Dinner and the end of work, so three rows become
// four and the new one is row 2. It is checked in the list and again in the log read back from the
// store.
TEST_F(MainWindowTest, SelectButtonSwitchesAndStoresTheTask) {
    SeedStore();
    MainWindow& window = Start();
    QComboBox* combo = TaskCombo(window);
    // findText compares the whole text by default, so this finds the item only without the arrow
    // of the current task; it gives -1 when there is none.
    const int support = combo->findText(QStringLiteral("* Technical support"));
    ASSERT_GE(support, 0);
    combo->setCurrentIndex(support);
    Button(window, kIdcMainSelect)->click();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    ASSERT_EQ(WorkList(window)->topLevelItemCount(), 4);
    EXPECT_EQ(RowTexts(WorkList(window), 2)[1], "==> Technical support");
    EXPECT_EQ(RowTexts(WorkList(window), 2)[2], "13 : 30");

    WorkLog stored;
    // kNow picks the day to load. Reading it back shows that the click itself saved the log, with
    // no further step by the test.
    LoadDayLog(kNow, stored);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[2].m_title, "Technical support");
}

// Closing only hides: the window's state says hidden, but the program has not ended. The window is
// shown first, as one that was never visible would pass the last checks anyway.
TEST_F(MainWindowTest, CloseButtonHidesTheWindow) {
    SeedStore();
    MainWindow& window = Start();
    window.State().OnShowMainWindow();
    ASSERT_TRUE(window.isVisible());
    Button(window, kIdOk)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.State().IsHidden());
    EXPECT_FALSE(window.IsEnded());
}

// Whatever rectangle the store holds, the window must end up inside the available area of the
// primary screen. The cases cover both ends of the 32-bit range, a place far off the screen and
// one partly on it.
TEST_F(MainWindowTest, StoredRectangleComesUpWhollyOnTheScreen) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        StoredRect stored;
    };
    // For the whole plane, right minus left is 4294967295, which does not fit into int32_t, so a
    // width worked out in 32 bits would overflow. In the last case, on a screen whose right() is
    // 1919, the rectangle runs from 1719 to 2219, mostly beyond the edge.
    const Case cases[] = {
        {"lowest corner", {kMin, kMin, kMin + 500, kMin + 400}},
        {"highest corner", {kMax - 500, kMax - 400, kMax, kMax}},
        {"the whole 32-bit plane", {kMin, kMin, kMax, kMax}},
        {"far off to the left", {-20000, 10, -19500, 410}},
        {"half off the bottom right",
         {screen.right() - 200, screen.bottom() - 150, screen.right() + 300, screen.bottom() + 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is not deleted between these cases; the four edges written below replace those
        // of the case before.
        SeedStore();
        WriteStoreNumber("Window", "WndL", c.stored.left, false);
        WriteStoreNumber("Window", "WndT", c.stored.top, false);
        WriteStoreNumber("Window", "WndR", c.stored.right, false);
        WriteStoreNumber("Window", "WndB", c.stored.bottom, true);
        MainWindow& window = Start();
        // The place is taken when the window first gets its controls.
        window.EnsureControls();
        // geometry() leaves out the window's frame, so it is the inner area that has to lie on the
        // screen.
        EXPECT_TRUE(screen.contains(window.geometry()))
            << window.geometry().x() << "," << window.geometry().y() << " " << window.width() << "x"
            << window.height();
        m_window.reset();
    }
}

// The placement as the store holds it after a save, kept so that the second run can be compared
// with the first.
struct StoredPlacement {
    StoredRect rect;
    bool minimize;
    bool maximize;
};

// An edge that is not stored reads as 0. A flag that is not stored reads as -1 and therefore
// counts as set.
StoredPlacement ReadStoredPlacement() {
    return {{ReadStoreNumber("Window", "WndL", 0), ReadStoreNumber("Window", "WndT", 0),
             ReadStoreNumber("Window", "WndR", 0), ReadStoreNumber("Window", "WndB", 0)},
            ReadStoreNumber("Window", "Minimize", -1) != 0,
            ReadStoreNumber("Window", "Maximize", -1) != 0};
}

// The normal rectangle, the maximised state and the hidden state are saved independently of one
// another. A maximised window must not save its maximised size as the normal one, and a window
// that was never shown must still save the rectangle it was given.
TEST_F(MainWindowTest, PlacementAndMaximisedSurviveTheFullSaveAndTheNextStart) {
    const StoredRect roomy{60, 40, 700, 520};
    // Narrower than the window's controls allow: the window widens it.
    const StoredRect narrow{60, 40, 260, 440};
    struct Case {
        const char* name;
        StoredRect rect;
        bool minimize;
        bool maximize;
    };
    // The roomy rectangle is 640 by 480. The narrow one is 200 wide, so it takes the branch below
    // in which only the right edge may differ from the stored one.
    const Case cases[] = {
        {"normal, shown", roomy, false, false},
        {"maximised, shown", roomy, false, true},
        {"maximised, hidden in the tray", roomy, true, true},
        {"normal, hidden in the tray", roomy, true, false},
        {"too narrow, maximised", narrow, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseStore();
        unlink(m_dir.File("store.sqlite3").c_str());
        SeedStore();
        WriteStoreNumber("Window", "WndL", c.rect.left, false);
        WriteStoreNumber("Window", "WndT", c.rect.top, false);
        WriteStoreNumber("Window", "WndR", c.rect.right, false);
        WriteStoreNumber("Window", "WndB", c.rect.bottom, false);
        // 3 goes with maximised and 1 with normal, the same numbers the window control takes and
        // returns in the test of the held calls further down.
        WriteStoreNumber("Window", "ShowCmd", c.maximize ? 3 : 1, false);
        WriteStoreNumber("Window", "Minimize", c.minimize ? 1 : 0, false);
        WriteStoreNumber("Window", "Maximize", c.maximize ? 1 : 0, true);
        // Two runs: the second starts from what the first one's full save wrote.
        std::optional<StoredPlacement> firstSave;
        // The store is not seeded again between the runs, so an error that adds up from one save
        // to the next shows in the second.
        for (const char* run : {"first run", "second run"}) {
            SCOPED_TRACE(run);
            MainWindow& window = Start();
            EXPECT_EQ(window.isVisible(), !c.minimize);
            EXPECT_EQ(window.isMaximized(), c.maximize);
            // Ending the session does the full save that is read back on the next line.
            window.State().OnEndSession();
            const StoredPlacement saved = ReadStoredPlacement();
            // The normal rectangle, never the maximised one nor none.
            const StoredRect& rect = saved.rect;
            EXPECT_EQ(rect.left, c.rect.left);
            EXPECT_EQ(rect.top, c.rect.top);
            // A rectangle at least as wide as the window's minimum must come back unchanged, edge
            // for edge.
            if (c.rect.right - c.rect.left >= window.minimumWidth()) {
                EXPECT_EQ(rect, c.rect);
            } else {
                // The stored rectangle is the frame's: the narrowest window and its borders.
                const int borders = window.frameGeometry().width() - window.width();
                // The minimum width is that of the inner area, so the borders are added to compare
                // it with a frame. With a minimum of 500 and borders of 10 in all, the saved width
                // would be 510 in place of 200.
                EXPECT_EQ(rect.right - rect.left, window.minimumWidth() + borders);
                EXPECT_EQ(rect.bottom, c.rect.bottom);
            }
            EXPECT_EQ(saved.minimize, c.minimize);
            EXPECT_EQ(saved.maximize, c.maximize);
            // Matters most for the narrow case: once widened, the rectangle must stay as it is and
            // not grow by the borders at every start.
            if (firstSave) {
                EXPECT_EQ(rect, firstSave->rect);
            }
            firstSave = saved;
            // Destroys the window here so that the next run starts from the store alone.
            m_window.reset();
        }
    }
}

// The picker's date keeps its time of day across a change of daylight saving:
// stepping whole days of 86400 s, or keeping the daylight flag of the old
// date, would land an evening or a night on the neighbouring day.
TEST_F(MainWindowTest, PickedDateStaysOnItsDayAcrossDaylightSavingChanges) {
    struct Case {
        const char* name;
        TimeValue now;
        QDate picked;
        bool timeOfDayKept; // false where that time does not exist on the picked day
    };
    // In Berlin, 124 steps of 86400 s back from 23:30 on 2 November, winter time, reach 00:30 on 2
    // July, summer time, one day late. From 00:30 on 1 July the same way back to 1 March ends at
    // 23:30 on 28 February, one day early. The last two cases pick the days of the changes
    // themselves: 02:30 is skipped on 28 March and occurs twice on 31 October.
    const Case cases[] = {
        {"summer day from a winter night", LocalTime(2010, 11, 2, 23, 30), QDate(2010, 7, 1), true},
        {"winter day from a summer night", LocalTime(2010, 7, 1, 0, 30), QDate(2010, 3, 1), true},
        {"the spring change, from a time its gap skips", LocalTime(2010, 4, 10, 2, 30), QDate(2010, 3, 28),
         false},
        {"the autumn change, from a time it repeats", LocalTime(2010, 11, 2, 2, 30), QDate(2010, 10, 31),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseStore();
        unlink(m_dir.File("store.sqlite3").c_str());
        // Set before anything is saved, because the last run has to lie a minute before this
        // case's own time and not before kNow.
        m_clock.Set(c.now);
        {
            ScopedFakeClock earlier(c.now - 60);
            SaveCurTime(false, true);
        }
        // 10:00 is well after the hour at which the clocks change, so the entry's hour up to 11:00
        // is plain on each of the picked days.
        const TimeValue entryStart = LocalTime(c.picked.year(), c.picked.month(), c.picked.day(), 10, 0);
        const WorkLog day{Entry("Audit", kTaskWork, 0, entryStart),
                          Entry("Ending of work", kTaskNonWork, 1, entryStart + 3600)};
        SaveViewedDayLog(day, true);
        MainWindow& window = Start();
        ChooseDay(DaySelector(window), 3);
        DatePicker(window)->setDate(c.picked);
        emit DatePicker(window)->editingFinished();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_boxes.ShownBoxes().empty());

        CalendarFields picked;
        // PickerDate gives a point in time; it is broken down into local fields to see which day
        // and which time of day it falls on.
        EXPECT_TRUE(GetLocalFields(window.PickerDate(), picked));
        EXPECT_EQ(QDate(picked.year, picked.month, picked.day), c.picked);
        if (c.timeOfDayKept) {
            CalendarFields now;
            GetLocalFields(c.now, now);
            // Compared as minutes since midnight, so 23:30 is 1410 on both sides. The case with
            // the skipped time leaves this out, as 02:30 does not exist on that day.
            EXPECT_EQ(picked.hour * 60 + picked.minute, now.hour * 60 + now.minute);
        }
        const std::string date = c.picked.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
        // Only the date is looked for, which leaves out the weekday that also stands in the text.
        EXPECT_NE(DaySelector(window)->itemText(3).toStdString().find(date), std::string::npos)
            << DaySelector(window)->itemText(3).toStdString();
        // The row proves that the picked day itself was loaded: a neighbouring day has no entries
        // in this store.
        EXPECT_EQ(RowTexts(WorkList(window), 0),
                  (std::vector<std::string>{"1", "Audit", "10 : 00", "01 : 00", ""}));
        m_window.reset();
        // The boxes belong to the fixture and outlive the window, so they are emptied to keep one
        // case's messages out of the next.
        m_boxes.Clear();
    }
}

} // namespace

// Goes the whole way from mouse events to the dialog request: the row under the mouse must be the
// entry that is passed on, open for editing because it is one of today's.
TEST_F(MainWindowTest, DoubleClickOnARowEditsThatEntry) {
    SeedStore();
    FakeDialogs dialogs;
    MainWindow& window = Start(&dialogs);
    // The list has to be shown and laid out before the place of a row in it can be asked for.
    window.show();
    QTreeWidget* list = WorkList(window);
    QCoreApplication::processEvents();
    // The centre of the Dinner row, in the coordinates of the list's viewport. Item views get
    // their mouse events through the viewport, so the events below go there and not to the list.
    const QPoint at = list->visualItemRect(list->topLevelItem(1)).center();
    dialogs.editEntry.Script(std::nullopt);
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        // The button state is the one after the event, so a release has no button left down, while
        // the press and the double click still have the left one.
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
    // One request exactly: the press and the release before the double click must not open the
    // dialog too.
    ASSERT_EQ(dialogs.editEntry.Requests().size(), 1u);
    ASSERT_TRUE(dialogs.editEntry.Requests()[0].entry.has_value());
    EXPECT_EQ(dialogs.editEntry.Requests()[0].entry->m_title, "Dinner");
    EXPECT_FALSE(dialogs.editEntry.Requests()[0].readOnly);
}

// Two ways to a dialog in one window: the Edit button passes on the selected entry, and the tray
// menu's options command asks for the options dialog.
TEST_F(MainWindowTest, EditButtonAndTrayItemOpenTheirDialogs) {
    SeedStore();
    FakeDialogs dialogs;
    MainWindow& window = Start(&dialogs);
    SelectOnly(WorkList(window), {0});
    dialogs.editEntry.Script(std::nullopt);
    Button(window, kIdcMainEdit)->click();
    // Checked with ASSERT because the next line takes the first request.
    ASSERT_EQ(dialogs.editEntry.Requests().size(), 1u);
    EXPECT_EQ(dialogs.editEntry.Requests()[0].entry->m_title, "Coding");

    dialogs.options.Script(std::nullopt);
    ASSERT_TRUE(Tray(window)->OnRightClick());
    for (QAction* action : Tray(window)->OpenMenu()->actions()) {
        // If no action carries this command, nothing is triggered and the count of requests at the
        // end fails.
        if (action->data().toInt() == kCommandOptions) {
            action->trigger();
        }
    }
    Tray(window)->OpenMenu()->close();
    EXPECT_EQ(dialogs.options.Requests().size(), 1u);
}

// The window starts without controls; what the presenter tells its day view
// and the window meanwhile is kept until they are built, and then the
// controls show exactly that. Each row is one call
// (or a short run of calls) made on a window that was never shown.
TEST_F(MainWindowTest, WhatTheViewIsToldBeforeItHasControlsIsShownOnceTheyAreBuilt) {
    // Plain texts unlike those the window makes for itself, so finding them in the controls shows
    // that they came from the calls.
    const std::array<std::string, 4> dayTexts{"Today (Fri)", "Yesterday (Thu)", "Day before (Wed)",
                                              "Other day"};
    const std::vector<WorkLogRow> rows{{"1", "Coding", "09:00", "3:00", ""},
                                       {"2", "Dinner", "12:00", "1:00", ""},
                                       {"3", "Ending of work", "13:00", "0:30", ""}};
    const StoredRect rect{60, 40, 700, 520};
    const TimeValue earlier = LocalTime(2010, 3, 5, 13, 30);
    // One row of the table: the calls to make, what can be asked back while there are no controls,
    // and what the controls must show afterwards.
    struct Case {
        const char* name;
        std::function<void(IDayViewDisplay&, IWindowControl&)> tell;
        // What the views answer before the window has controls.
        std::function<void(const IDayViewDisplay&, const IWindowControl&)> before;
        // What the controls show once built.
        std::function<void(MainWindow&)> after;
    };
    const auto nothing = [](const IDayViewDisplay&, const IWindowControl&) {};
    const Case cases[] = {
        {"day selector texts, then only the choice moved",
         [&](IDayViewDisplay& view, IWindowControl&) {
             // The second call moves the choice from 1 to 2 and must leave the four texts alone.
             view.ShowDaySelector(dayTexts, 1);
             view.SetDaySelectorChoice(2);
         },
         nothing,
         [&](MainWindow& window) {
             ASSERT_EQ(DaySelector(window)->count(), 4);
             EXPECT_EQ(DaySelector(window)->itemText(1).toStdString(), dayTexts[1]);
             EXPECT_EQ(DaySelector(window)->currentIndex(), 2);
         }},
        {"task list with its choice",
         [](IDayViewDisplay& view, IWindowControl&) {
             view.ShowTaskCombo({{"Coding", "Dinner", "Review"}, 1});
         },
         nothing,
         [](MainWindow& window) {
             ASSERT_EQ(TaskCombo(window)->count(), 3);
             EXPECT_EQ(TaskCombo(window)->currentText(), QStringLiteral("Dinner"));
         }},
        {"work list, one cell changed by a tick, one row selected",
         [&](IDayViewDisplay& view, IWindowControl&) {
             view.ShowWorkList(rows);
             // Row 2 changes from 0:30 to 0:31. Row 7 does not exist among the three rows, so the
             // next call must be ignored and the row count stay at 3.
             view.SetWorkListCell(2, 3, "0:31");
             view.SetWorkListCell(7, 3, "out of range");
             view.SelectRow(1);
         },
         [](const IDayViewDisplay& view, const IWindowControl&) {
             EXPECT_EQ(view.RowCount(), 3);
             EXPECT_EQ(view.SelectedRows(), std::vector<int>{1});
         },
         [](MainWindow& window) {
             ASSERT_EQ(WorkList(window)->topLevelItemCount(), 3);
             EXPECT_EQ(RowTexts(WorkList(window), 0)[1], "Coding");
             EXPECT_EQ(RowTexts(WorkList(window), 2)[3], "0:31");
             EXPECT_EQ(window.SelectedRows(), std::vector<int>{1});
         }},
        {"a refilled list has no selection",
         [&](IDayViewDisplay& view, IWindowControl&) {
             // Filling the list again drops the selection made before it, even though the rows are
             // the same.
             view.ShowWorkList(rows);
             view.SelectRow(0);
             view.ShowWorkList(rows);
         },
         [](const IDayViewDisplay& view, const IWindowControl&) { EXPECT_TRUE(view.SelectedRows().empty()); },
         [](MainWindow& window) { EXPECT_TRUE(WorkList(window)->selectedItems().empty()); }},
        {"totals line", [](IDayViewDisplay& view, IWindowControl&) { view.ShowTotals("Work: 3:00"); },
         nothing,
         [](MainWindow& window) { EXPECT_EQ(TotalsLine(window)->text(), QStringLiteral("Work: 3:00")); }},
        {"enabled controls",
         [](IDayViewDisplay& view, IWindowControl&) {
             // Only three of the states are set here. Select and Remove are expected to be off and
             // Tasks on without being mentioned.
             ControlStates states;
             states.taskCombo = true;
             states.edit = true;
             states.picker = false;
             view.EnableControls(states);
         },
         nothing,
         [](MainWindow& window) {
             EXPECT_TRUE(TaskCombo(window)->isEnabled());
             EXPECT_FALSE(Button(window, kIdcMainSelect)->isEnabled());
             EXPECT_TRUE(Button(window, kIdcMainEdit)->isEnabled());
             EXPECT_FALSE(Button(window, kIdcMainRemove)->isEnabled());
             EXPECT_TRUE(Button(window, kIdcMainTasks)->isEnabled());
             EXPECT_FALSE(DatePicker(window)->isEnabled());
         }},
        {"column widths",
         [](IDayViewDisplay& view, IWindowControl&) {
             view.SetColumnWidths({20, 150, 60, 70, 200});
         },
         [](const IDayViewDisplay& view, const IWindowControl&) {
             EXPECT_EQ(view.ColumnWidths(), (std::array<int32_t, 5>{20, 150, 60, 70, 200}));
         },
         [](MainWindow& window) {
             EXPECT_EQ(window.ColumnWidths(), (std::array<int32_t, 5>{20, 150, 60, 70, 200}));
         }},
        {"picker date", [&](IDayViewDisplay& view, IWindowControl&) { view.SetPickerDate(earlier); },
         [&](const IDayViewDisplay& view, const IWindowControl&) { EXPECT_EQ(view.PickerDate(), earlier); },
         [](MainWindow& window) { EXPECT_EQ(DatePicker(window)->date(), QDate(2010, 3, 5)); }},
        {"stored placement, then hidden",
         [&](IDayViewDisplay&, IWindowControl& view) {
             // The placement asks for a normal window and the next call hides it: the rectangle
             // must survive while the show state turns into 2.
             view.ApplyPlacement(rect, 1);
             view.SetWindowVisible(false);
         },
         [&](const IDayViewDisplay&, const IWindowControl& view) {
             StoredRect placed;
             int32_t windowShow = 0;
             view.GetPlacement(placed, windowShow);
             EXPECT_EQ(placed, rect);
             EXPECT_EQ(windowShow, 2); // not shown
         },
         [&](MainWindow& window) { EXPECT_EQ(window.ReadRect(), rect); }},
        {"maximised, then shown", [](IDayViewDisplay&, IWindowControl& view) { view.ShowMaximized(); },
         [](const IDayViewDisplay&, const IWindowControl& view) {
             StoredRect placed;
             int32_t windowShow = 0;
             view.GetPlacement(placed, windowShow);
             EXPECT_EQ(windowShow, 3);
         },
         [](MainWindow& window) {
             window.SetWindowVisible(true);
             EXPECT_TRUE(window.isVisible());
             EXPECT_TRUE(window.isMaximized());
         }},
        {"focus on the task list", [](IDayViewDisplay& view, IWindowControl&) { view.FocusTaskCombo(); },
         nothing, [](MainWindow& window) { EXPECT_EQ(window.focusWidget(), TaskCombo(window)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built directly and not through Start: without Initialise, nothing but the calls of the
        // case reaches the day view.
        MainWindow window([] { return -1; }, &m_boxes);
        // The day view is told as the presenter tells it: through a held day
        // view that the window's controls take over once they are built.
        HeldDayView held;
        // Day view calls go to the held view and window calls straight to the window, which has no
        // controls yet.
        c.tell(held, window);
        // Asked before anything that could build the controls, so it shows that the calls
        // themselves did not.
        EXPECT_FALSE(HasControls(window));
        EXPECT_FALSE(window.isVisible());
        c.before(held, window);
        // The controls have to exist before Attach, which passes what was held on to the window.
        window.EnsureControls();
        held.Attach(window);
        c.after(window);
    }
}

// A start in the tray builds no controls, and ticks do not either; the first
// showing does, with the day as the state has kept it up to date meanwhile.
TEST_F(MainWindowTest, AStartInTheTrayBuildsTheControlsOnlyWhenShown) {
    SeedStore();
    WriteStoreNumber("Window", "Minimize", 1, true);
    MainWindow& window = Start();
    EXPECT_FALSE(HasControls(window));
    EXPECT_FALSE(window.isVisible());
    // Five minutes on, at 13:35. Start has stopped the timer, so the ticks are given by hand.
    m_clock.Set(kNow + 5 * 60);
    for (int tick = 0; tick < 3; ++tick) {
        window.State().OnTick(-1);
    }
    EXPECT_FALSE(HasControls(window));

    window.State().OnShowMainWindow();
    // Comes before the lookups below, which would build the controls themselves and hide a showing
    // that did not.
    ASSERT_TRUE(HasControls(window));
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(WorkList(window)->topLevelItemCount(), 3);
    EXPECT_EQ(RowTexts(WorkList(window), 1)[1], "==> Dinner");
    // The end of work follows the clock the ticks saw.
    EXPECT_EQ(RowTexts(WorkList(window), 2)[2], "13 : 35");
    EXPECT_FALSE(TotalsLine(window)->text().isEmpty());
    EXPECT_TRUE(TaskCombo(window)->isEnabled());
    EXPECT_EQ(DaySelector(window)->currentIndex(), 0);
}

// The lists and the totals take the growth in width, the work list also the
// growth in height; the picker and Select go with the right edge, the buttons
// under the list with the bottom one, Close with the corner. Tab goes as it
// always went.
TEST_F(MainWindowTest, ControlsFollowAGrowingWindowInTheirTabOrder) {
    SeedStore();
    MainWindow& window = Start();
    window.EnsureControls();
    // The picker is in the list although it is disabled for today: TabOrder goes by focus policy
    // and visibility, not by whether a control is enabled. It also works on a window that is not
    // shown yet.
    EXPECT_EQ(TabOrder(window),
              (std::vector<int>{kIdcMainDaySelector, kIdcMainDayPicker, kIdcMainTotals, kIdcMainTasks,
                                kIdcMainTaskCombo, kIdcMainSelect, kIdcMainWorkList, kIdcMainEdit,
                                kIdcMainRemove, kIdcMainCopy, kIdOk}));
    // The four numbers are the moves of the left, top, right and bottom edge. With a growth of 160
    // by 120, the picker's 1, 0, 1, 0 shifts it 160 to the right at the same width, while the work
    // list's 0, 0, 1, 1 makes it 160 wider and 120 higher.
    ExpectLayoutFollowsAGrowth(window,
                               {{kIdcMainDayLabel, 0, 0, 0, 0},
                                {kIdcMainHoursLabel, 0, 0, 0, 0},
                                {kIdcMainTasks, 0, 0, 0, 0},
                                {kIdcMainDaySelector, 0, 0, 1, 0},
                                {kIdcMainTotals, 0, 0, 1, 0},
                                {kIdcMainTaskCombo, 0, 0, 1, 0},
                                {kIdcMainDayPicker, 1, 0, 1, 0},
                                {kIdcMainSelect, 1, 0, 1, 0},
                                {kIdcMainWorkList, 0, 0, 1, 1},
                                {kIdcMainEdit, 0, 1, 0, 1},
                                {kIdcMainRemove, 0, 1, 0, 1},
                                {kIdcMainCopy, 0, 1, 0, 1},
                                {kIdOk, 1, 1, 1, 1}},
                               160, 120);
    // The labels and buttons named here must keep the room their contents need at the minimum
    // size. The work list takes the growth in height, so it is only asked to keep some height.
    ExpectItCannotShrinkPastItsControls(window,
                                        {kIdcMainDayLabel, kIdcMainDaySelector, kIdcMainDayPicker,
                                         kIdcMainTasks, kIdcMainSelect, kIdcMainEdit, kIdcMainRemove,
                                         kIdcMainCopy, kIdOk},
                                        kIdcMainWorkList);
}
