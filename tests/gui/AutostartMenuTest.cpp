// "Start with the desktop session" in the main window's menu, on a temporary
// XDG_CONFIG_HOME: the check mark follows the autostart entry, and choosing
// the item removes and writes the entry.

#include "gui/MainWindow.h"
#include "gui/MainWindowControls.h"
#include "i18n/Resources.h"
#include "presenter/AutostartEntry.h"
#include "store/DiagnosticLog.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "support/FakeMessageBoxes.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class AutostartMenuTest : public ::testing::Test {
protected:
    const TimeValue kNow = LocalTime(2010, 3, 12, 13, 30);

    void SetUp() override {
        setenv("DAYLEDGER_STORE", m_dir.File("store.sqlite3").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        CloseStore();
        ASSERT_TRUE(LoadEnglishModule());
        SelectEnglish(true);
        SetMessageSource(&ActiveMessageSource());
        // The program ran a minute ago today: nothing is asked at start.
        WorkLog today{Task(0, "", "Coding", "", kTaskWork, LocalTime(2010, 3, 12, 9, 0)),
                      Task(1, "", "Ending of work", "", kTaskNonWork, LocalTime(2010, 3, 12, 13, 0))};
        SaveTodayLog(today, false, true, true);
        ScopedFakeClock earlier(kNow - 60);
        SaveCurTime(false, true);
    }

    void TearDown() override {
        m_window.reset();
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
        unsetenv("XDG_CONFIG_HOME");
        SelectEnglish(false);
    }

    MainWindow& Start() {
        m_window = std::make_unique<MainWindow>([] { return -1; }, &m_boxes);
        m_window->Initialise(StartOptions{false, true, false, {}});
        m_window->StopTimer();
        QCoreApplication::processEvents();
        return *m_window;
    }

    // The check mark as the user sees it when he opens the menu.
    bool CheckShown() {
        QAction* action = AutostartAction(*m_window);
        for (QObject* object : action->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(object)) {
                emit menu->aboutToShow();
            }
        }
        return action->isChecked();
    }

    bool EntryExists() const { return ::access(Entry().c_str(), F_OK) == 0; }
    std::string Entry() const { return m_dir.File("config/autostart/dayledger.desktop"); }

    TempDir m_dir;
    ScopedFakeClock m_clock{kNow};
    FakeMessageBoxes m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

TEST_F(AutostartMenuTest, ItemSitsWithAboutAndTheLanguagesWithACheckMark) {
    MainWindow& window = Start();
    QAction* item = AutostartAction(window);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "Start with the desktop session");
    EXPECT_TRUE(item->isCheckable());
    ASSERT_NE(LanguageAction(window, true), nullptr);
    QMenu* menu = nullptr;
    for (QObject* object : item->associatedObjects()) {
        menu = menu != nullptr ? menu : qobject_cast<QMenu*>(object);
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(LanguageAction(window, true)));
    EXPECT_EQ(menu->actions().first()->text().toStdString(), "About Dayledger...");
}

TEST_F(AutostartMenuTest, CheckFollowsTheEntryAndTheItemRemovesAndWritesIt) {
    MainWindow& window = Start();
    // A store exists: this start writes nothing.
    window.Autostart().OnProgramStart(false);
    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(CheckShown());

    // A first start writes the entry, for this very program and without -popup.
    window.Autostart().OnProgramStart(true);
    ASSERT_TRUE(EntryExists());
    const std::string text = ReadFileBytes(Entry());
    const std::string exec = "\nExec=" + DesktopExecArgument(DiagnosticLog::ProgramFilePath()) + "\n";
    EXPECT_NE(text.find(exec), std::string::npos) << text;
    EXPECT_EQ(text.find("popup"), std::string::npos);
    EXPECT_TRUE(CheckShown());

    AutostartAction(window)->trigger();
    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(AutostartAction(window)->isChecked());
    AutostartAction(window)->trigger();
    EXPECT_TRUE(EntryExists());
    EXPECT_TRUE(AutostartAction(window)->isChecked());

    // Removed by hand, or hidden by the desktop's own settings: off.
    ASSERT_EQ(::unlink(Entry().c_str()), 0);
    EXPECT_FALSE(CheckShown());
    AutostartAction(window)->trigger();
    EXPECT_TRUE(CheckShown());
    { std::ofstream(Entry(), std::ios::app) << "Hidden=true\n"; }
    EXPECT_FALSE(CheckShown());
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(AutostartMenuTest, FailureIsToldAndTheCheckStaysWithTheDisk) {
    MainWindow& window = Start();
    // A folder in the entry's place: the entry can be neither written nor removed.
    ASSERT_EQ(::mkdir(m_dir.File("config").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_dir.File("config/autostart").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Entry().c_str(), 0755), 0);
    EXPECT_FALSE(CheckShown());
    AutostartAction(window)->trigger();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_NE(m_boxes.ShownBoxes()[0].text.find(Entry()), std::string::npos) << m_boxes.ShownBoxes()[0].text;
    EXPECT_FALSE(AutostartAction(window)->isChecked());
}
