#include "app/Application.h"

#include "app/BusInterface.h"
#include "app/BusService.h"
#include "app/SingleInstance.h"
#include "gui/MainWindow.h"
#include "gui/QtTranslation.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"
#include "model/ProgramVersion.h"
#include "presenter/AutostartFiles.h"
#include "presenter/ProgramLanguage.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "store/StoreConnection.h"

#include <QApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// A copy started by a restart waits this long for the ending copy to let go.
constexpr int kInstanceWaitMs = 8000;

// "The store could not be read. The file was kept as <path> ..."

int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool Application::InstallSignalPipe() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    return true;
}

int Application::PrintInfo(CommandLineOptions::InfoRequest request) {
    if (request == CommandLineOptions::InfoRequest::Version) {
        std::printf("dayledger %s\n", GetFileVersionText().c_str());
        return 0;
    }
    // In the language the program would run in; the store is only looked at,
    // without the whole check of a store tool.
    SetStoreOpenCheck(StoreOpenCheck::kAfterUncleanEnd);
    SetStoreReadOnly(true);
    SelectProgramLanguage();
    CloseStore();
    SetStoreReadOnly(false);
    std::fputs(GetMessageText(kMsgProgramUsage).c_str(), stdout);
    return 0;
}

int Application::Run(int& argc, char** argv) {
    // Qt takes its own options out of argv; ours are read from the full list.
    const std::vector<std::string> arguments(argv, argv + argc);
    // Asked for help or the version: no display, no store, no second copy.
    if (const auto request = CommandLineOptions::FindInfoRequest(arguments);
        request != CommandLineOptions::InfoRequest::None) {
        return PrintInfo(request);
    }

    // Before anything may create the store: a first start ever turns on the
    // start with the desktop session.
    const bool firstStart = IsFirstStart(StoreFilePath());
    // The store's whole check waits until the tray icon is up, unless the
    // last run left the file without closing it.
    SetStoreOpenCheck(StoreOpenCheck::kAfterUncleanEnd);
    QApplication application(argc, argv);

    QApplication::setApplicationName(QStringLiteral("Dayledger"));
    QApplication::setDesktopFileName(QStringLiteral("dayledger"));
    // The window lives hidden in the tray; closing boxes must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // One copy per user and store, decided before the store is touched.
    SingleInstance instance(StoreFilePath());
    switch (instance.Acquire(kInstanceWaitMs)) {
    case SingleInstance::Result::Forwarded:
        return 0;
    case SingleInstance::Result::Failed:
        if (instance.Error().empty()) {
            std::fprintf(stderr, "dayledger: another copy is running for this store and does not answer\n");
        } else {
            std::fprintf(stderr, "dayledger: %s\n", instance.Error().c_str());
        }
        return 1;
    case SingleInstance::Result::Primary:
        break;
    }

    // The language of the run, before any window exists.
    const bool russian = SelectProgramLanguage();
    const bool englishModule = IsEnglishModuleLoaded();
    SetMessageSource(&ActiveMessageSource());
    UseQtTranslation(russian);

    m_idleLibrary.Load();
    m_commandLine.ParseCommandLine(arguments);
    if (m_commandLine.LogEnabled()) {
        const std::string source = m_idleLibrary.IdleSourceName();
        m_commandLine.Log().WriteLog("\nIdle source: " + (source.empty() ? std::string("unknown") : source) +
                                     "\n");
    }

    auto window = std::make_unique<MainWindow>([this] { return m_idleLibrary.GetIdleTime(); });
    // A damaged store is found by the first access; tell it before anything else is asked.
    ReadStoreNumber("Options", "Russian", 1);
    window->State().TellStoreRecovery();

    // Other programs of the session reach the run from here on; until the
    // store is read they are told it is not ready.
    auto bus = std::make_unique<BusService>(window->State().Remote(),
                                            BusService::Actions{[&window] { window->OnShowRequest(); },
                                                                [&window] { window->State().OnReport(); }});
    const std::string busProblem = bus->Register(QDBusConnection::sessionBus());
    if (m_commandLine.LogEnabled()) {
        m_commandLine.Log().WriteLog(
            "Session bus: " + (busProblem.empty() ? std::string(kBusName) : busProblem) + "\n");
    }

    instance.SetShowHandler([&window] {
        if (window) {
            window->OnShowRequest();
        }
    });
    // Logout or shutdown: everything is saved; the session ends the process.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     [&window](QSessionManager&) {
                         if (window) {
                             window->OnEndSession();
                         }
                     });
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (InstallSignalPipe()) {
        signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &application, [&window] {
            unsigned char byte = 0;
            while (::read(g_signalPipe[0], &byte, 1) > 0) {
            }
            if (window && !window->IsEnded()) {
                window->OnEndSession();
                window->EndMainWindow();
            }
        });
    }

    // The start checks may ask the user; a signal, a logout or another copy
    // arriving meanwhile is already looked after.
    StartOptions options;
    options.popup = m_commandLine.Popup();
    options.englishModule = englishModule;
    options.russian = russian;
    if (m_commandLine.Log().IsEnabled()) {
        options.diagnostics = [this](const std::string& text) { m_commandLine.Log().WriteLog(text); };
    }
    window->Autostart().OnProgramStart(firstStart);
    window->Initialise(options);
    window->State().TellStoreRecovery();
    window->State().StartBackgroundStoreCheck([target = window.get()](std::function<void()> call) {
        QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
    });

    // An end asked for during the start checks may already have been handled
    // by the event loop of a message box.
    if (!window->IsRunFinished()) {
        QApplication::exec();
    }

    const bool restart = window->State().RestartRequested();
    const bool russianNow = window->State().IsRussian();
    // An unreadable store is left exactly as it was found.
    const bool storeUsable = !window->State().StoreUnusable();
    signalNotifier.reset();
    // The next copy takes the name over as soon as this one lets go.
    bus.reset();
    window.reset();

    m_idleLibrary.CallExit();
    if (storeUsable) {
        SaveRussianInterface(russianNow);
    }
    // The next copy must find the name free, and the store closed.
    CloseStore();
    instance.Release();
    if (restart) {
        const std::string program = DiagnosticLog::ProgramFilePath();
        if (!program.empty()) {
            QProcess::startDetached(QString::fromStdString(program), {QStringLiteral("-popup")});
        }
    }
    return storeUsable ? 0 : 1;
}
