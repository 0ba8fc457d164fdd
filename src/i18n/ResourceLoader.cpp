/*
 * Finds an optional language module on disk, loads it and checks its tables, then serves lookups
 * by number over those tables. Loading runs from candidate paths through opening to validation,
 * and a set that passes is returned as a bare pointer into the loaded library. The find functions
 * rely on that validation: they index the arrays by their counts without further checks. The
 * lookup functions put a second, built-in set behind the first, one number at a time.
 */
#include "i18n/ResourceLoader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

// A null pointer is fine with a count of 0, since no loop will read it; a count of 3 with a null
// pointer fails, and so does a count of -1.
template <typename T> bool IsUsableArray(const T* items, int count) {
    return count == 0 || (count > 0 && items != nullptr);
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return std::string();
    }
    // readlink() writes no terminating zero, so the string is built from the returned length.
    const std::string exe(path, static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

} // namespace

std::vector<std::string> EnglishModuleCandidates() {
    std::vector<std::string> candidates;
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        candidates.push_back(folder + "/" + DL_ENGLISH_MODULE_FILE);
    }
    candidates.emplace_back(DL_ENGLISH_MODULE_FILE);
    return candidates;
}

bool IsUsableResourceSet(const DlResourceSet* set) {
    // The version is tested before any later field is read, because another version may lay the
    // struct out differently.
    if (set == nullptr || set->abiVersion != DL_RESOURCE_ABI_VERSION || set->language == nullptr) {
        return false;
    }
    // The outer arrays must pass first, as the loops below index into them. Texts inside the
    // entries are not checked here, so readers test those for null.
    if (!IsUsableArray(set->messages, set->messageCount) || !IsUsableArray(set->menus, set->menuCount) ||
        !IsUsableArray(set->dialogs, set->dialogCount)) {
        return false;
    }
    for (int i = 0; i < set->menuCount; ++i) {
        if (!IsUsableArray(set->menus[i].items, set->menus[i].itemCount)) {
            return false;
        }
    }
    for (int i = 0; i < set->dialogCount; ++i) {
        if (!IsUsableArray(set->dialogs[i].texts, set->dialogs[i].textCount)) {
            return false;
        }
    }
    return true;
}

const DlResourceSet* OpenResourceModule(const std::string& file) {
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols out of the lookup for libraries loaded afterwards.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    const auto function = reinterpret_cast<DlResourceSetFunction>(dlsym(handle, DL_ENGLISH_MODULE_SYMBOL));
    // A missing export becomes a null set, which the check below rejects, so both failures share
    // one dlclose().
    const DlResourceSet* set = function != nullptr ? function() : nullptr;
    if (!IsUsableResourceSet(set)) {
        dlclose(handle);
        return nullptr;
    }
    // The handle stays open for the rest of the run: the tables live in it.
    return set;
}

const DlResourceSet* LoadResourceModule(const std::vector<std::string>& candidates) {
    for (const std::string& file : candidates) {
        if (const DlResourceSet* set = OpenResourceModule(file)) {
            return set;
        }
    }
    return nullptr;
}

// Scans in table order, so the first of two equal numbers wins. The result points into the set's
// own table.
const DlMessage* FindMessageIn(const DlResourceSet* set, int id) {
    if (set == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < set->messageCount; ++i) {
        if (set->messages[i].id == id) {
            return &set->messages[i];
        }
    }
    return nullptr;
}

const DlMenu* FindMenuIn(const DlResourceSet* set, int id) {
    if (set == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < set->menuCount; ++i) {
        if (set->menus[i].id == id) {
            return &set->menus[i];
        }
    }
    return nullptr;
}

const DlDialog* FindDialogIn(const DlResourceSet* set, int id) {
    if (set == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < set->dialogCount; ++i) {
        if (set->dialogs[i].id == id) {
            return &set->dialogs[i];
        }
    }
    return nullptr;
}

const DlMessage* LookupMessage(const DlResourceSet* preferred, const DlResourceSet& builtIn, int id) {
    const DlMessage* message = FindMessageIn(preferred, id);
    // Falls back only when the number is absent: an entry found with a null text still counts as
    // found.
    return message != nullptr ? message : FindMessageIn(&builtIn, id);
}

const DlMenu* LookupMenu(const DlResourceSet* preferred, const DlResourceSet& builtIn, int id) {
    const DlMenu* menu = FindMenuIn(preferred, id);
    return menu != nullptr ? menu : FindMenuIn(&builtIn, id);
}

const DlDialog* LookupDialog(const DlResourceSet* preferred, const DlResourceSet& builtIn, int id) {
    const DlDialog* dialog = FindDialogIn(preferred, id);
    return dialog != nullptr ? dialog : FindDialogIn(&builtIn, id);
}
