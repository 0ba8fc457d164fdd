#pragma once
// The autostart entry on the real disk, and the facts of this user and this
// run that decide where it goes and what it starts.

#include "presenter/AutostartEntry.h"

class AutostartFiles : public IAutostartFiles {
public:
    std::optional<std::string> Read(const std::string& path) const override;
    int WriteWhole(const std::string& path, const std::string& bytes) override;
    int Remove(const std::string& path) override;
};

// The autostart folder of this user, from XDG_CONFIG_HOME and HOME (or the
// password database when HOME is unset).
std::string UserAutostartFolder();

// The program file to start at login: this running program, with the path
// the system resolved (symbolic links followed); "dayledger" when unknown.
std::string AutostartProgram(const std::string& runningProgram);

// No file at `storePath`: the program has never run for this store.
bool IsFirstStart(const std::string& storePath);
