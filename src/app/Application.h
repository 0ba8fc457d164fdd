#pragma once
// The program's entry: chooses the interface language, binds the activity
// library, reads the command line, runs the main window for the whole life of
// the process, and afterwards records the language and restarts when asked.

#include "app/CommandLineOptions.h"
#include "app/IdleLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

class MainWindow;

class Application {
public:
    // The whole run; returns the process's exit code.
    int Run(int& argc, char** argv);

    // The user's locale is Russian: the first of LC_ALL, LC_MESSAGES and LANG
    // that is set and not empty names the language "ru".
    static bool IsRussianLocale(const char* lcAll, const char* lcMessages, const char* lang);
    static bool IsRussianLocale();
    // The language of this run: Russian without the English module, else the
    // stored choice with the locale as its default.
    static bool ChooseRussianInterface(bool englishModule, bool localeRussian);

    int32_t GetIdleTime() const { return m_idleLibrary.GetIdleTime(); }
    const CommandLineOptions& CommandLine() const { return m_commandLine; }

private:
    static bool InstallSignalPipe();
    static int PrintInfo(CommandLineOptions::InfoRequest request);

    IdleLibrary m_idleLibrary;
    CommandLineOptions m_commandLine;
};
