#pragma once
// Binding of the activity library libNimbrel.so: loaded by name, its three
// C exports bound with dlsym. Without the library, or when it cannot observe
// the desktop, the idle time is -1 and inactivity is never detected.

#include <cstdint>
#include <string>
#include <vector>

class IdleLibrary {
public:
    // The program's own folder, the library folder it was installed to, then
    // the default search of the dynamic loader.
    static std::vector<std::string> DefaultCandidates();

    // Loads the first candidate that opens and binds the exports:
    // "NimbrelGetIdleTime" first; only when it is there, "NimbrelInit" (called
    // once, the library active when it returns nonzero) and "NimbrelExit" (bound even
    // when init is missing or failed). False when no candidate opens.
    bool Load(const std::vector<std::string>& candidates = DefaultCandidates());

    // Milliseconds since the last input anywhere on the desktop, -1 without an active library.
    int32_t GetIdleTime() const;
    // Calls the exit entry when it is bound (also when the library never became active).
    void CallExit();

    bool IsLoaded() const { return m_module != nullptr; }
    bool IsActive() const { return m_active; }
    bool HasIdleEntry() const { return m_getIdleTime != nullptr; }
    bool HasInitEntry() const { return m_init != nullptr; }
    bool HasExitEntry() const { return m_exit != nullptr; }
    const std::string& LoadedFile() const { return m_file; }
    // The input source the library chose at init, from its optional naming export; empty when
    // the library does not name it.
    std::string IdleSourceName() const;

private:
    using EntryFn = int32_t (*)();

    // Never closed: the library stays until the process ends.
    void* m_module = nullptr;
    std::string m_file;
    EntryFn m_getIdleTime = nullptr;
    EntryFn m_init = nullptr;
    EntryFn m_exit = nullptr;
    const char* (*m_sourceName)() = nullptr;
    bool m_active = false;
};
