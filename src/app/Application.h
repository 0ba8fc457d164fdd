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

    int32_t GetIdleTime() const { return m_idleLibrary.GetIdleTime(); }
    const CommandLineOptions& CommandLine() const { return m_commandLine; }

private:
    static bool InstallSignalPipe();
    static int PrintInfo(CommandLineOptions::InfoRequest request);

    IdleLibrary m_idleLibrary;
    CommandLineOptions m_commandLine;
};
