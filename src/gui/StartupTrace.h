#pragma once
// With DAYLEDGER_TRACE_STARTUP set, the program tells on stderr when its
// tray icon was shown, so start-up time can be measured from outside.

class StartupTrace {
public:
    static bool Enabled();
    // Prints "dayledger: tray-shown realtime-ns=<wall clock> since-exec-ms=<process age>" once.
    static void TrayShown();
};
