/*
 * Finds the activity library, opens it and passes calls on through the pointers it binds. Load
 * walks the candidates in order and stops at the first that opens; the other methods test the
 * pointers before using them, so they also answer before a Load or after a failed one.
 */
#include "app/IdleLibrary.h"

#include "store/DiagnosticLog.h"

#include <dlfcn.h>

namespace {

constexpr char kLibraryFile[] = "libNimbrel.so";

using LibraryEntry = int32_t (*)();

LibraryEntry Bind(void* module, const char* name) {
    return reinterpret_cast<LibraryEntry>(dlsym(module, name));
}

} // namespace

std::vector<std::string> IdleLibrary::DefaultCandidates() {
    std::vector<std::string> candidates;
    const std::string program = DiagnosticLog::ProgramFilePath();
    const size_t slash = program.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string folder = program.substr(0, slash + 1);
        candidates.push_back(folder + kLibraryFile);
#ifdef DAYLEDGER_RELATIVE_LIBDIR
        candidates.push_back(folder + DAYLEDGER_RELATIVE_LIBDIR + "/" + kLibraryFile);
#endif
    }
#ifdef DAYLEDGER_INSTALL_LIBDIR
    candidates.push_back(std::string(DAYLEDGER_INSTALL_LIBDIR) + "/" + kLibraryFile);
#endif
    // A name without a slash makes dlopen use its own search order, whereas a candidate with a
    // folder is opened at just that path.
    candidates.emplace_back(kLibraryFile);
    return candidates;
}

bool IdleLibrary::Load(const std::vector<std::string>& candidates) {
    // Everything is reset first, so a repeated call that finds no library does not keep pointers
    // from the call before.
    m_active = false;
    m_getIdleTime = nullptr;
    m_init = nullptr;
    m_exit = nullptr;
    m_sourceName = nullptr;
    m_module = nullptr;
    m_file.clear();
    for (const std::string& file : candidates) {
        m_module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_module != nullptr) {
            m_file = file;
            break;
        }
    }
    if (m_module == nullptr) {
        return false;
    }
    m_getIdleTime = Bind(m_module, "NimbrelGetIdleTime");
    // Still true, because a file was opened; m_active stays false, so GetIdleTime gives -1.
    if (m_getIdleTime == nullptr) {
        return true;
    }
    m_init = Bind(m_module, "NimbrelInit");
    if (m_init != nullptr) {
        m_active = m_init() != 0;
    }
    m_exit = Bind(m_module, "NimbrelExit");
    m_sourceName = reinterpret_cast<const char* (*)()>(dlsym(m_module, "NimbrelIdleSource"));
    return true;
}

std::string IdleLibrary::IdleSourceName() const {
    const char* name = m_sourceName != nullptr ? m_sourceName() : nullptr;
    return name != nullptr ? std::string(name) : std::string();
}

int32_t IdleLibrary::GetIdleTime() const {
    return m_active && m_getIdleTime != nullptr ? m_getIdleTime() : -1;
}

void IdleLibrary::CallExit() {
    if (m_exit != nullptr) {
        m_exit();
    }
}
