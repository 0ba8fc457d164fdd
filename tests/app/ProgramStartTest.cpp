// The program's start-up pieces that need no window: command line, locale,
// the activity library's binding rules and the one-copy-per-store lock.

#include "DayledgerApp.h"
#include "HookLibrary.h"
#include "MyCommandLineInfo.h"
#include "SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The separator "\n\r\n\r" as written: every line feed after a carriage return.
const std::string kLogStart = std::string(80, '=') + "\r\n\r\r\n\rProgram Started and LogFile Created";

} // namespace

// --- Command line ------------------------------------------------------------

TEST(CommandLineTest, PopupFlagInAnyCaseWithDashOrSlash) {
    for (const char* raw : {"-popup", "-POPUP", "/popup", "/PopUp"}) {
        CMyCommandLineInfo info;
        info.ParseCommandLine({"dayledger", raw});
        EXPECT_TRUE(info.Popup()) << raw;
    }
    CMyCommandLineInfo plain;
    plain.ParseCommandLine({"dayledger", "popup", "-popupx"});
    EXPECT_FALSE(plain.Popup());
}

TEST(CommandLineTest, LogFileNames) {
    TempDir dir;
    const std::string program = dir.File("dayledger");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string existing; // log content before the start
        bool enabled;
        std::string expected; // log content afterwards
    };
    const std::string old = "old line\r\n";
    const std::string absolute = dir.File("abs.log");
    const std::vector<Case> cases = {
        {"bare name goes beside the program and appends", {"-logfile", "d.log"}, old, true, old + kLogStart},
        {"new before the name empties the file", {"-new", "-logfile", "d.log"}, old, true, kLogStart},
        {"new after the name is too late", {"-logfile", "d.log", "-new"}, old, true, old + kLogStart},
        {"a plain name without logfile is ignored", {"d.log"}, old, false, old},
        {"a second logfile switches logging off", {"-logfile", "d.log", "-logfile"}, "", false, kLogStart},
        // On this system a leading slash is a path, not a flag marker.
        {"absolute path used unchanged", {"-logfile", absolute}, "", true, kLogStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isAbsolute = c.arguments.back() == absolute;
        const std::string file = isAbsolute ? absolute : dir.File("d.log");
        unlink(dir.File("d.log").c_str());
        unlink(absolute.c_str());
        if (!c.existing.empty()) {
            WriteFile(file, c.existing);
        }
        CMyCommandLineInfo info;
        info.SetProgramPath(program);
        std::vector<std::string> arguments{"dayledger"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        info.ParseCommandLine(arguments);
        EXPECT_EQ(info.LogEnabled(), c.enabled);
        EXPECT_EQ(ReadFileBytes(file), c.expected);
        if (c.enabled) {
            EXPECT_EQ(info.LogFileName(), file);
        }
    }
}

TEST(CommandLineTest, UnopenableLogLeavesLoggingOff) {
    CMyCommandLineInfo info;
    info.ParseCommandLine({"dayledger", "-logfile", "/nonexistent-folder/d.log"});
    EXPECT_TRUE(info.ExpectingLogName());
    EXPECT_FALSE(info.LogEnabled());
}

// --- Language ----------------------------------------------------------------

TEST(LocaleTest, FirstSetVariableDecides) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool russian;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", nullptr, nullptr, true},
        {nullptr, "ru_RU", "en_US.UTF-8", true},
        {"", "", "ru", true},
        {"ru_UA.KOI8-U@euro", nullptr, nullptr, true},
        {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", false},
        {"C", nullptr, "ru_RU.UTF-8", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "rue_XX", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDayledgerApp::IsRussianLocale(c.lcAll, c.lcMessages, c.lang), c.russian)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(LocaleTest, WithoutTheEnglishModuleTheRunIsRussian) {
    EXPECT_TRUE(CDayledgerApp::ChooseRussianInterface(false, false));
}

TEST(StoreRecoveryTextTest, NamesTheFileKeptAsideInTheActiveLanguage) {
    const std::string english = CDayledgerApp::StoreRecoveryText("/x/store.sqlite3.damaged-1", false);
    const std::string russian = CDayledgerApp::StoreRecoveryText("/x/store.sqlite3.damaged-1", true);
    EXPECT_NE(english.find("/x/store.sqlite3.damaged-1"), std::string::npos);
    EXPECT_NE(russian.find("/x/store.sqlite3.damaged-1"), std::string::npos);
    EXPECT_NE(english.find("could not be read"), std::string::npos);
    EXPECT_NE(russian.find("Хранилище"), std::string::npos);
}

// --- Activity library binding ----------------------------------------------

namespace {

int32_t FakeCalls(const std::string& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return -1;
    }
    auto calls = reinterpret_cast<int32_t (*)()>(dlsym(handle, "FakeHookCalls"));
    const int32_t result = calls != nullptr ? calls() : -1;
    dlclose(handle);
    return result;
}

} // namespace

TEST(HookLibraryTest, ExportsAreBoundByTheFixedRules) {
    struct Case {
        const char* name;
        std::string file;
        bool active;
        int32_t idle;
        bool initCalled;
        bool exitBound;
    };
    const Case cases[] = {
        {"all three, init succeeds", FAKE_HOOK_ACTIVE, true, 1234, true, true},
        {"init returns zero: no idle time, exit still bound", FAKE_HOOK_INIT_FAILS, false, -1, true, true},
        {"init missing: exit still bound", FAKE_HOOK_NO_INIT, false, -1, false, true},
        {"idle time missing: nothing else bound or called", FAKE_HOOK_NO_IDLE, false, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHookLibrary hook;
        ASSERT_TRUE(hook.Load({"/nonexistent/libNimbrel.so", c.file}));
        EXPECT_EQ(hook.LoadedFile(), c.file);
        EXPECT_EQ(hook.IsActive(), c.active);
        EXPECT_EQ(hook.GetIdleTime(), c.idle);
        EXPECT_EQ(hook.HasExitEntry(), c.exitBound);
        EXPECT_EQ((FakeCalls(c.file) & 1) != 0, c.initCalled);
        hook.CallExit();
        EXPECT_EQ((FakeCalls(c.file) & 2) != 0, c.exitBound);
    }
}

TEST(HookLibraryTest, MissingLibraryMeansNoIdleTime) {
    CHookLibrary hook;
    EXPECT_FALSE(hook.Load({"/nonexistent/libNimbrel.so"}));
    EXPECT_FALSE(hook.IsLoaded());
    EXPECT_EQ(hook.GetIdleTime(), -1);
    hook.CallExit(); // nothing bound, nothing happens
}

TEST(HookLibraryTest, RealLibraryBesideTheProgramIsFound) {
    CHookLibrary hook;
    ASSERT_TRUE(hook.Load());
    EXPECT_NE(hook.LoadedFile().find("/libNimbrel.so"), std::string::npos);
    EXPECT_TRUE(hook.HasIdleEntry());
    EXPECT_TRUE(hook.HasExitEntry());
    if (!hook.IsActive()) {
        EXPECT_EQ(hook.GetIdleTime(), -1); // no X server to observe
    }
    hook.CallExit();
}

// --- One copy per store --------------------------------------------------------

namespace {

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

} // namespace

TEST(SingleInstanceTest, SecondCopyHandsShowToTheFirst) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    const QString name = CSingleInstance::NameForStore(dir.File("store.sqlite3"));
    CSingleInstance first(name, folder);
    int shows = 0;
    first.SetShowHandler([&shows] { ++shows; });
    ASSERT_EQ(first.Acquire(0), CSingleInstance::Result::Primary);

    CSingleInstance second(name, folder);
    EXPECT_EQ(second.Acquire(0), CSingleInstance::Result::Forwarded);
    EXPECT_TRUE(ProcessEventsUntil([&shows] { return shows == 1; }));

    // Another store is another name: both copies run.
    CSingleInstance other(CSingleInstance::NameForStore(dir.File("other.sqlite3")), folder);
    EXPECT_EQ(other.Acquire(0), CSingleInstance::Result::Primary);

    first.Release();
    CSingleInstance next(name, folder);
    EXPECT_EQ(next.Acquire(0), CSingleInstance::Result::Primary);
}

TEST(SingleInstanceTest, WaitsWhileAnEndingCopyStillHoldsTheLock) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    CSingleInstance instance(CSingleInstance::NameForStore(dir.File("store.sqlite3")), folder);
    // An ending copy: it holds the lock but no longer answers.
    const int fd = open(instance.LockPath().toLocal8Bit().constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(instance.Acquire(300), CSingleInstance::Result::Failed);
    EXPECT_GE(timer.elapsed(), 300);

    std::thread ending([fd] {
        usleep(300 * 1000);
        close(fd);
    });
    EXPECT_EQ(instance.Acquire(5000), CSingleInstance::Result::Primary);
    ending.join();
}
