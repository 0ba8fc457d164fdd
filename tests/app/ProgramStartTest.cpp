// The program's start-up pieces that need no window: command line, locale,
// the activity library's binding rules and the one-copy-per-store lock.

#include "app/Application.h"
#include "app/CommandLineOptions.h"
#include "app/IdleLibrary.h"
#include "app/SingleInstance.h"
#include "presenter/StoreNotices.h"
#include "store/Settings.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The stream is a temporary, so the text is flushed and the file closed before this returns, and a
// reader on the next line finds it whole. Binary mode keeps the "\r\n" in the log texts as
// written. An existing file is emptied first.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The separator "\n\r\n\r" as written: every line feed after a carriage return.
const std::string kLogStart = std::string(80, '=') + "\r\n\r\r\n\rProgram Started and LogFile Created";

} // namespace

// --- Command line ------------------------------------------------------------

TEST(CommandLineTest, PopupFlagInAnyCaseWithDashOrSlash) {
    // A fresh options object for each spelling: Popup() set by one round cannot make the next one
    // pass.
    for (const char* raw : {"-popup", "-POPUP", "/popup", "/PopUp"}) {
        CommandLineOptions info;
        info.ParseCommandLine({"dayledger", raw});
        EXPECT_TRUE(info.Popup()) << raw;
    }
    CommandLineOptions plain;
    // The flag needs both its marker and its whole name: "popup" has no dash or slash, and
    // "-popupx" merely begins like it.
    plain.ParseCommandLine({"dayledger", "popup", "-popupx"});
    EXPECT_FALSE(plain.Popup());
}

// FindInfoRequest works on the whole argument list, program name included, and needs no options
// object. With "-popup", "--version" and "--help" together, the popup flag is passed over and the
// answer is Version, although --help is there too. In "-logfile /h" the second word is the value
// of the first, so it is not read as a request.
TEST(CommandLineTest, HelpAndVersionAreFoundInEverySpelling) {
    using Request = CommandLineOptions::InfoRequest;
    const struct {
        std::vector<std::string> arguments;
        Request request;
    } cases[] = {
        {{"dayledger"}, Request::None},
        {{"dayledger", "--help"}, Request::Help},
        {{"dayledger", "-HELP"}, Request::Help},
        {{"dayledger", "/Help"}, Request::Help},
        {{"dayledger", "-h"}, Request::Help},
        {{"dayledger", "-?"}, Request::Help},
        {{"dayledger", "/?"}, Request::Help},
        {{"dayledger", "--version"}, Request::Version},
        {{"dayledger", "/VERSION"}, Request::Version},
        {{"dayledger", "-popup", "--version", "--help"}, Request::Version},
        // Names that only look alike, and a log file at /h, start the program.
        {{"dayledger", "help", "version"}, Request::None},
        {{"dayledger", "--helpme", "-versions"}, Request::None},
        {{"dayledger", "-logfile", "/h"}, Request::None},
        {{"dayledger", "-"}, Request::None},
    };
    for (const auto& c : cases) {
        // The arguments are joined just to label a failure, since the rows have no names.
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += argument + " ";
        }
        EXPECT_EQ(CommandLineOptions::FindInfoRequest(c.arguments), c.request) << line;
    }
}

// The real program asked for help or its version: it prints and ends without
// a display, and the store is neither created nor touched.
TEST(CommandLineTest, ProgramPrintsHelpAndVersionWithoutADisplay) {
    // The store path given to the program lies in this folder, which starts without a store, so a
    // store file found later can only have come from the program.
    TempDir dir;
    const struct {
        const char* argument;
        const char* lang;
        const char* begins;
    } cases[] = {
        {"--version", "C.UTF-8", "dayledger " DAYLEDGER_VERSION "\n"},
        {"--help", "C.UTF-8", "Usage: dayledger [-popup]"},
        {"-?", "ru_RU.UTF-8", "Запуск: dayledger [-popup]"},
    };
    for (const auto& c : cases) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // LC_ALL and LC_MESSAGES come before LANG when the language is chosen, so values inherited
        // from the tester's session would override the language of the row.
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        // With the xcb platform and no DISPLAY, Qt aborts as soon as a GUI application object is
        // built. A normal exit with code 0 therefore also shows that the answer was printed before
        // that point.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
        environment.insert(QStringLiteral("DAYLEDGER_STORE"),
                           QString::fromStdString(dir.File("store.sqlite3")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(DAYLEDGER_PROGRAM), {QString::fromLatin1(c.argument)});
        // A program that could not be started also gives false here, so the checks below run only
        // on a process that has really ended.
        ASSERT_TRUE(program.waitForFinished(10000)) << c.argument;
        // The exit code means something only after a normal exit, so the two are checked
        // separately.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.argument;
        EXPECT_EQ(program.exitCode(), 0)
            << c.argument << ": " << program.readAllStandardError().toStdString();
        const std::string out = program.readAllStandardOutput().toStdString();
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with". The rest of the help text is left open.
        EXPECT_EQ(out.rfind(c.begins, 0), 0u) << c.argument << ": " << out;
        EXPECT_FALSE(std::filesystem::exists(dir.File("store.sqlite3"))) << c.argument;
    }
}

// Each row is parsed by a real CommandLineOptions and then judged by the bytes in the log file.
// Arguments take effect in their order: "-new" before "-logfile d.log" leaves just the start text,
// while after it the file has already been opened for appending, and "old line" stays in front.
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
        // The last argument tells which of the two files the row writes to; "d.log" has to end up
        // in the folder of the program path set below.
        const bool isAbsolute = c.arguments.back() == absolute;
        const std::string file = isAbsolute ? absolute : dir.File("d.log");
        // The rows share one folder, so both possible logs are removed first. Otherwise the text
        // left by one row would be taken for old content by the next.
        unlink(dir.File("d.log").c_str());
        unlink(absolute.c_str());
        // An empty `existing` means that there is no log file before the start, not that there is
        // an empty one.
        if (!c.existing.empty()) {
            WriteFile(file, c.existing);
        }
        CommandLineOptions info;
        // The program path has to be known before parsing, because a bare log name is resolved and
        // its file opened while the arguments are read.
        info.SetProgramPath(program);
        std::vector<std::string> arguments{"dayledger"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        info.ParseCommandLine(arguments);
        EXPECT_EQ(info.LogEnabled(), c.enabled);
        // `info` is still alive here, so the start text must already have reached the file and not
        // wait for the object to be destroyed. In the row with two "-logfile" the text is there
        // although logging ended up off: the first one had opened the file before the second
        // switched it off.
        EXPECT_EQ(ReadFileBytes(file), c.expected);
        if (c.enabled) {
            EXPECT_EQ(info.LogFileName(), file);
        }
    }
}

// After a failed open the parser still reports that it expects a log name, and it does not report
// logging as on. The folder does not exist, so the open fails even for root, whom permissions
// would not stop.
TEST(CommandLineTest, UnopenableLogLeavesLoggingOff) {
    CommandLineOptions info;
    info.ParseCommandLine({"dayledger", "-logfile", "/nonexistent-folder/d.log"});
    EXPECT_TRUE(info.ExpectingLogName());
    EXPECT_FALSE(info.LogEnabled());
}

// --- Language ----------------------------------------------------------------

TEST(LocaleTest, FirstSetVariableDecides) {
    // A null pointer stands for a variable that is not set. The three are asked in the order of
    // the fields, and the first that decides ends the search: "C" in lcAll gives false although
    // lang is Russian. The language code is compared as a whole up to its separator, so
    // "ru_UA.KOI8-U@euro" counts as Russian and "rue_XX" does not.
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
        // The null checks are needed for the message: streaming a null char pointer is undefined
        // behaviour.
        EXPECT_EQ(IsRussianLocale(c.lcAll, c.lcMessages, c.lang), c.russian)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(LocaleTest, WithoutTheEnglishModuleTheRunIsRussian) {
    EXPECT_TRUE(ChooseRussianInterface(false, false));
}

TEST(StoreSetAsideTextTest, NamesTheFileKeptAsideInTheActiveLanguage) {
    struct Case {
        const char* name;
        bool english;
        const char* asidePath;
        const char* opening;
    };
    const Case cases[] = {
        {"english", true, "/x/store.sqlite3.damaged-1", "The Dayledger store could not be read."},
        {"russian", false, "/x/store.sqlite3.damaged-1", "Хранилище Dayledger не удалось прочитать."},
        // The path is an argument, never a pattern: its percent signs stay as they are.
        {"percent signs in the path", true, "/home/a%sb/100%/store.sqlite3.damaged-2",
         "The Dayledger store could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The language holds for the life of this object, so it has to exist before the text is
        // built and stay until the checks are done.
        const ScopedLanguage language(c.english);
        const std::string text = StoreSetAsideText(c.asidePath);
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text;
        // The path must stand on a line of its own, unchanged. Were it used as a format pattern,
        // the "%s" in "/home/a%sb/100%/" would be replaced and the search would fail.
        EXPECT_NE(text.find(std::string("\n") + c.asidePath + "\n"), std::string::npos) << text;
    }
}

// --- Activity library binding ----------------------------------------------

namespace {

// Asks a fake library which of its entries were called. RTLD_NOLOAD yields a handle only if the
// library is already in the process, so this reads the counters of the very copy that IdleLibrary
// loaded and does not bring in a new one. The handle adds a reference, which dlclose gives back.
// The answer -1 has every bit set, so a row that expects a bit to be clear fails when the library
// is not loaded.
int32_t FakeCalls(const std::string& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return -1;
    }
    auto calls = reinterpret_cast<int32_t (*)()>(dlsym(handle, "FakeIdleLibraryCalls"));
    const int32_t result = calls != nullptr ? calls() : -1;
    dlclose(handle);
    return result;
}

} // namespace

// The idle time entry is the condition for everything else: without it neither init nor exit is
// bound. Init decides only whether the library is active, so exit stays bound when init fails or
// is missing. In the fakes' answer, bit 1 records a call to init and bit 2 a call to exit.
TEST(IdleLibraryTest, ExportsAreBoundByTheFixedRules) {
    struct Case {
        const char* name;
        std::string file;
        bool active;
        int32_t idle;
        bool initCalled;
        bool exitBound;
    };
    const Case cases[] = {
        {"all three, init succeeds", FAKE_IDLE_LIBRARY_ACTIVE, true, 1234, true, true},
        {"init returns zero: no idle time, exit still bound", FAKE_IDLE_LIBRARY_INIT_FAILS, false, -1, true,
         true},
        {"init missing: exit still bound", FAKE_IDLE_LIBRARY_NO_INIT, false, -1, false, true},
        {"idle time missing: nothing else bound or called", FAKE_IDLE_LIBRARY_NO_IDLE, false, -1, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleLibrary library;
        // The first candidate does not exist, so Load has to go on to the second, and LoadedFile
        // must name the one that worked.
        ASSERT_TRUE(library.Load({"/nonexistent/libNimbrel.so", c.file}));
        EXPECT_EQ(library.LoadedFile(), c.file);
        EXPECT_EQ(library.IsActive(), c.active);
        EXPECT_EQ(library.GetIdleTime(), c.idle);
        EXPECT_EQ(library.HasExitEntry(), c.exitBound);
        EXPECT_EQ(library.IdleSourceName(), ""); // the naming export is optional
        // Init runs inside Load, so its bit is checked before CallExit; the exit bit can be judged
        // only afterwards.
        EXPECT_EQ((FakeCalls(c.file) & 1) != 0, c.initCalled);
        library.CallExit();
        EXPECT_EQ((FakeCalls(c.file) & 2) != 0, c.exitBound);
    }
}

// A failed Load leaves an object whose methods may still be called: the idle time is -1, the same
// answer as for a library whose init failed.
TEST(IdleLibraryTest, MissingLibraryMeansNoIdleTime) {
    IdleLibrary library;
    EXPECT_FALSE(library.Load({"/nonexistent/libNimbrel.so"}));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetIdleTime(), -1);
    library.CallExit(); // nothing bound, nothing happens
}

TEST(IdleLibraryTest, RealLibraryBesideTheProgramIsFound) {
    IdleLibrary library;
    // Called without a list, Load searches its own default places; the result must be a full path
    // and not the bare file name.
    ASSERT_TRUE(library.Load());
    EXPECT_NE(library.LoadedFile().find("/libNimbrel.so"), std::string::npos);
    EXPECT_TRUE(library.HasIdleEntry());
    EXPECT_TRUE(library.HasExitEntry());
    // Whether the library becomes active depends on the machine running the test, so both outcomes
    // are accepted and only their agreement with the idle time and the source name is checked.
    if (!library.IsActive()) {
        EXPECT_EQ(library.GetIdleTime(), -1); // no X server to observe
    }
    // The diagnostic log names what init chose, and "none" exactly when nothing observes.
    EXPECT_FALSE(library.IdleSourceName().empty());
    EXPECT_EQ(library.IdleSourceName() == "none", !library.IsActive());
    library.CallExit();
}

// --- One copy per store --------------------------------------------------------

namespace {

// Runs this thread's event loop until `done` holds or the time is up. The first copy under test
// lives in this process, so its show handler gets a chance to run here. processEvents returns as
// soon as nothing is pending, so the loop polls and does not sleep. `done` is asked once more at
// the end, so an event handled in the last round still counts.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// A copy of the program holding the lock in a process of its own.
class InstanceHolder {
public:
    // Starting does not wait: the holder has the lock only once WaitFor has seen its "primary"
    // line. The environment must be set before the start, since a running process keeps the one it
    // was given.
    InstanceHolder(const std::string& storePath, const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(INSTANCE_HOLDER), {QString::fromStdString(storePath)});
    }
    // Ends the holder on an early return from a test as well. The tests declare their TempDir
    // before the holder, so the process is gone before its folder is removed.
    ~InstanceHolder() {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Waits until the holder has printed `line` `count` times.
    bool WaitFor(const QString& line, int count = 1) {
        QElapsedTimer timer;
        timer.start();
        // The output is kept from call to call, so `count` is the total since the start and not
        // the number of new lines. The line feed is part of the search, so a line that has arrived
        // in part does not count yet.
        while (m_output.count(line + QLatin1Char('\n')) < count && timer.elapsed() < 5000) {
            m_process.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        return m_output.count(line + QLatin1Char('\n')) >= count;
    }
    void KillHard() {
        m_process.kill(); // SIGKILL: no clean-up of any kind
        // Waiting matters: once the process is gone the kernel has closed its files and dropped
        // the lock they held, and the next start does not race with a dying holder.
        m_process.waitForFinished();
    }
    const QString& Output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
};

// Sets or removes an environment variable for the scope.
class ScopedEnvironment {
public:
    // The name is kept as a pointer and must outlive the object; string literals do. The old value
    // is a copy.
    ScopedEnvironment(const char* name, const char* value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
        m_old = qgetenv(name);
        if (value != nullptr) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // m_had tells a variable that was set but empty from one that was not set, so each is put
        // back as it was.
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// lstat looks at the entry itself, so a link put in the folder's place is not mistaken for the
// folder behind it. The mask keeps the permission bits together with set-id and sticky bits. A
// failed call gives 0, which cannot equal the 0700 the tests expect.
mode_t FolderMode(const QString& folder) {
    struct stat info {};
    return ::lstat(folder.toLocal8Bit().constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

TEST(SingleInstanceTest, SecondCopyHandsShowToTheFirst) {
    TempDir dir;
    // Both copies live in this one process. That works because flock belongs to the open file and
    // not to the process, so two opens of the lock file compete as two programs would.
    SingleInstance first(dir.File("store.sqlite3"));
    int shows = 0;
    first.SetShowHandler([&shows] { ++shows; });
    ASSERT_EQ(first.Acquire(0), SingleInstance::Result::Primary);
    // Lock and socket beside the store, in a folder nobody else may enter.
    EXPECT_EQ(first.Folder(), QString::fromStdString(dir.File("store.sqlite3.instance")));
    EXPECT_EQ(FolderMode(first.Folder()), 0700u);

    SingleInstance second(dir.File("store.sqlite3"));
    EXPECT_EQ(second.Acquire(0), SingleInstance::Result::Forwarded);
    // The request reaches the handler through the event loop, which has to be run before the count
    // can be judged.
    EXPECT_TRUE(ProcessEventsUntil([&shows] { return shows == 1; }));

    // Another store is another lock: both copies run.
    SingleInstance other(dir.File("other.sqlite3"));
    EXPECT_EQ(other.Acquire(0), SingleInstance::Result::Primary);

    // Release must free the store although the object still exists; the next copy becomes Primary
    // without waiting.
    first.Release();
    SingleInstance next(dir.File("store.sqlite3"));
    EXPECT_EQ(next.Acquire(0), SingleInstance::Result::Primary);
}

TEST(SingleInstanceTest, EverySpellingOfTheStoreAndEveryEnvironmentFindTheRunningCopy) {
    TempDir dir;
    // Sets up real/, a link linked -> real, and a link real/alias.sqlite3 -> store.sqlite3 whose
    // relative target is resolved inside real/. The test makes only the link, not the store file
    // it points to.
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.File("real").c_str(), dir.File("linked").c_str()), 0);
    ASSERT_EQ(::symlink("store.sqlite3", dir.File("real/alias.sqlite3").c_str()), 0);
    const std::string store = dir.File("real/store.sqlite3");

    // The running copy has a runtime folder of its own.
    ASSERT_EQ(::mkdir(dir.File("run").c_str(), 0700), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The holder's runtime folder differs from the setting in each case below, so a lock kept
    // under XDG_RUNTIME_DIR would not be found by the later copies.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir.File("run")));
    InstanceHolder holder(store, environment);
    ASSERT_TRUE(holder.WaitFor(QStringLiteral("primary"))) << holder.Output().toStdString();

    const QString oldCurrent = QDir::currentPath();
    // The current folder belongs to the whole process. It is changed for the relative case and put
    // back after the loop, so later tests are not affected.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.File("real"))));
    struct Case {
        const char* name;
        std::string path;
        const char* runtimeDir; // nullptr: not set at all
    };
    // Each path must come down to real/store.sqlite3. For example "linked/alias.sqlite3" becomes
    // "real/alias.sqlite3" through the folder link and then "real/store.sqlite3" through the file
    // link.
    const Case cases[] = {
        {"the same path without XDG_RUNTIME_DIR", store, nullptr},
        {"through a linked folder", dir.File("linked/store.sqlite3"), "/nonexistent"},
        {"with . and ..", dir.File("linked/../real/./store.sqlite3"), nullptr},
        {"relative to the current folder", "store.sqlite3", nullptr},
        {"through a link to the file", dir.File("linked/alias.sqlite3"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the SingleInstance is built and restored after it is destroyed, so the
        // variable has the value of the case during the whole life of the copy.
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtimeDir);
        SingleInstance second(c.path);
        EXPECT_EQ(second.Acquire(0), SingleInstance::Result::Forwarded) << second.Error();
    }
    QDir::setCurrent(oldCurrent);
    // One "show" per case, five in total: Forwarded alone says that the request was sent, and this
    // says that the holder received it.
    EXPECT_TRUE(holder.WaitFor(QStringLiteral("show"), static_cast<int>(std::size(cases))))
        << holder.Output().toStdString();
}

TEST(SingleInstanceTest, ACopyKilledOutrightDoesNotBlockTheNextStart) {
    TempDir dir;
    const std::string store = dir.File("store.sqlite3");
    InstanceHolder holder(store, QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(holder.WaitFor(QStringLiteral("primary"))) << holder.Output().toStdString();
    holder.KillHard();

    // Its socket is still there, nobody listening on it.
    SingleInstance next(store);
    // The socket path is known from the store path alone, before Acquire. The check makes sure
    // that the scene is the intended one: a socket file without a listener.
    ASSERT_TRUE(QFileInfo(next.SocketPath()).exists());
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(next.Acquire(5000), SingleInstance::Result::Primary);
    // Acquire may wait up to 5000 ms, but a leftover socket with a free lock is no reason to wait.
    // A time near the limit would mean that it had waited for the dead copy.
    EXPECT_LT(timer.elapsed(), 2000);

    // The one who starts now finds the new copy.
    SingleInstance after(store);
    int shows = 0;
    next.SetShowHandler([&shows] { ++shows; });
    // Forwarding works only if `next` has put a live socket in the place of the dead one.
    EXPECT_EQ(after.Acquire(0), SingleInstance::Result::Forwarded);
    EXPECT_TRUE(ProcessEventsUntil([&shows] { return shows == 1; }));
}

TEST(SingleInstanceTest, TheLockFolderIsOursAlone) {
    struct Case {
        const char* name;
        // False when this world cannot be made here.
        std::function<bool(const std::string& folder)> prepare;
        SingleInstance::Result result;
    };
    const Case cases[] = {
        {"left open to everybody: closed again",
         [](const std::string& folder) {
             // chmod is needed after mkdir because the umask takes bits away from the mode given
             // to mkdir.
             return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0777) == 0;
         },
         SingleInstance::Result::Primary},
        {"made by another user: refused",
         [](const std::string& folder) {
             // Only root can give a folder away.
             return ::mkdir(folder.c_str(), 0700) == 0 && ::getuid() == 0 &&
                    ::chown(folder.c_str(), 65534, 65534) == 0;
         },
         SingleInstance::Result::Failed},
        {"a link to another folder in its place: refused",
         [](const std::string& folder) {
             // The target is a private folder of this user with mode 0700, so a refusal can only
             // come from the link itself.
             const std::string elsewhere = folder + "-elsewhere";
             return ::mkdir(elsewhere.c_str(), 0700) == 0 &&
                    ::symlink(elsewhere.c_str(), folder.c_str()) == 0;
         },
         SingleInstance::Result::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row: the lock folder of an earlier row would make mkdir fail and
        // the row would be skipped.
        TempDir dir;
        SingleInstance instance(dir.File("store.sqlite3"));
        // Building the instance must not create the lock folder; Folder() just names it, which
        // leaves `prepare` free to put something else there before Acquire looks.
        if (!c.prepare(instance.Folder().toStdString())) {
            std::printf("skipped here: %s\n", c.name);
            continue;
        }
        EXPECT_EQ(instance.Acquire(0), c.result);
        if (c.result == SingleInstance::Result::Primary) {
            EXPECT_EQ(FolderMode(instance.Folder()), 0700u);
        } else {
            // A refusal names the folder in its message, unlike a wait that runs out, which leaves
            // Error() empty.
            EXPECT_NE(instance.Error().find(instance.Folder().toStdString()), std::string::npos)
                << instance.Error();
        }
    }
}

TEST(SingleInstanceTest, AStoreInADeepFolderStillHasItsSocket) {
    TempDir dir;
    std::string folder = dir.Path();
    // A Unix socket address holds 108 bytes on Linux, and each round adds 26 characters, so the
    // path ends well beyond that limit. The folders are not created here; Acquire has to cope with
    // that too. Both copies must arrive at the same shorter address, or the second would find no
    // one to ask.
    while (folder.size() < 150) {
        folder += "/a-rather-long-folder-name";
    }
    SingleInstance first(folder + "/store.sqlite3");
    int shows = 0;
    first.SetShowHandler([&shows] { ++shows; });
    ASSERT_EQ(first.Acquire(0), SingleInstance::Result::Primary);
    SingleInstance second(folder + "/store.sqlite3");
    EXPECT_EQ(second.Acquire(0), SingleInstance::Result::Forwarded);
    EXPECT_TRUE(ProcessEventsUntil([&shows] { return shows == 1; }));
}

// Whoever connects to the running copy's socket: only a whole "show" line
// counts, a peer that sends nothing holds nothing up, and one that keeps
// talking without a line end is dropped.
TEST(SingleInstanceTest, PeersThatSendNothingOrGarbageAreIgnored) {
    TempDir dir;
    SingleInstance first(dir.File("store.sqlite3"));
    int shows = 0;
    first.SetShowHandler([&shows] { ++shows; });
    ASSERT_EQ(first.Acquire(0), SingleInstance::Result::Primary);

    // Connects as a bare client, without SingleInstance. The address starts zeroed, so the copied
    // path is ended by the zeros behind it; the path has to be shorter than sun_path. The
    // connection succeeds once it is in the listener's queue, before the first copy has run its
    // event loop.
    auto connectPeer = [&first] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = first.SocketPath().toLocal8Bit();
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    // MSG_NOSIGNAL turns a send to a closed peer into an error return; otherwise SIGPIPE would end
    // the whole test program.
    auto sendText = [](int fd, const std::string& text) {
        EXPECT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    };
    // True once the running copy has closed its end of `fd`.
    auto droppedByTheCopy = [](int fd) {
        return ProcessEventsUntil([fd] {
            char byte = 0;
            // recv gives 0 only when the other end has closed. An open connection with nothing to
            // read gives -1 at once because of MSG_DONTWAIT.
            return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
        });
    };

    const int silent = connectPeer();
    const int chatty = connectPeer();
    // Three complete lines that resemble the request but are not it: the match covers the whole
    // line and its letter case.
    sendText(chatty, "hello\nshow me\nSHOW\n");
    const int endless = connectPeer();
    // No line end in 4096 bytes; the copy must give up on this peer and not go on collecting.
    sendText(endless, std::string(4096, 'x'));
    const int split = connectPeer();
    // Half a request. It stays open without effect until the rest is sent further down.
    sendText(split, "sh");
    const int early = connectPeer();
    ::close(early);

    // Meanwhile a later copy still gets through at once.
    SingleInstance second(dir.File("store.sqlite3"));
    EXPECT_EQ(second.Acquire(0), SingleInstance::Result::Forwarded);
    // Five peers are ahead in the queue, yet the count is exactly 1, so none of their input was
    // taken as a request.
    EXPECT_TRUE(ProcessEventsUntil([&shows] { return shows == 1; }));
    EXPECT_TRUE(droppedByTheCopy(endless));

    // A request in pieces is still one request.
    sendText(split, "ow\n");
    EXPECT_TRUE(ProcessEventsUntil([&shows] { return shows == 2; }));
    ::close(split);
    // The wrong lines were taken as nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(shows, 2);

    // The silent one never sent a thing: still connected, and the copy still answers.
    char byte = 0;
    // -1 means that the connection is open and empty; 0 would mean that the copy had dropped it.
    EXPECT_EQ(::recv(silent, &byte, 1, MSG_DONTWAIT), -1);
    SingleInstance third(dir.File("store.sqlite3"));
    EXPECT_EQ(third.Acquire(0), SingleInstance::Result::Forwarded);
    EXPECT_TRUE(ProcessEventsUntil([&shows] { return shows == 3; }));
    for (int fd : {silent, chatty, endless}) {
        ::close(fd);
    }
}

TEST(SingleInstanceTest, WaitsWhileAnEndingCopyStillHoldsTheLock) {
    TempDir dir;
    SingleInstance instance(dir.File("store.sqlite3"));
    // Acquire has not run yet, so the test makes the folder itself, with the mode that Acquire
    // insists on.
    ASSERT_EQ(::mkdir(instance.Folder().toLocal8Bit().constData(), 0700), 0);
    // An ending copy: it holds the lock but no longer answers.
    const int fd = open(instance.LockPath().toLocal8Bit().constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The lock is taken through a separate open of the file, so it shuts out `instance` although
    // both are in one process. There is no socket either, so forwarding is not possible and
    // waiting is all that is left.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(instance.Acquire(300), SingleInstance::Result::Failed);
    EXPECT_GE(timer.elapsed(), 300);
    // Running out of time gives Failed with an empty message; this tells it from a refused lock
    // folder, which gives a text.
    EXPECT_TRUE(instance.Error().empty()) << instance.Error();

    // Closing the last descriptor drops the flock. The same instance, which failed a moment ago,
    // must notice this within its 5000 ms and take over.
    std::thread ending([fd] {
        usleep(300 * 1000);
        close(fd);
    });
    EXPECT_EQ(instance.Acquire(5000), SingleInstance::Result::Primary);
    // A std::thread destroyed before it is joined ends the program. The check above is an EXPECT,
    // so this line is reached even when it fails.
    ending.join();
}
