// Fuzz target of the registry export reader. Any input must be read or refused
// without a sanitizer report. With DAYLEDGER_FUZZ_ROUND_TRIP, whatever the
// reader accepts is imported into a fresh store and exported; that export must
// be read and imported again into a second fresh store, and both stores must
// hold the very same tree (spellings, kinds and bytes of every value).
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "tools/RegFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

[[maybe_unused]] std::string g_folder;

[[noreturn]] void Fail(const std::string& what, const std::string& detail = "") {
    std::fprintf(stderr, "round trip: %s\n%s\n", what.c_str(), detail.c_str());
    std::abort();
}

// Points the store at an empty file of its own.
[[maybe_unused]] void UseFreshStore(const char* name) {
    CloseStore();
    const std::string file = g_folder + "/" + name;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        ::unlink((file + suffix).c_str());
    }
    ::setenv("DAYLEDGER_STORE", file.c_str(), 1);
}

// The whole tree as text: every key's spelling, every value's spelling, kind and data.
[[maybe_unused]] void Dump(const std::string& path, std::string& out) {
    std::optional<StoreKeyListing> listing = ListStoreKey(path);
    if (!listing) {
        Fail("a listed key cannot be read", path);
    }
    out += "[" + path + "]\n";
    for (const StoreValue& value : listing->values) {
        out += std::to_string(value.name.size()) + ":" + value.name + " " +
               std::to_string(static_cast<int>(value.kind)) + " " + std::to_string(value.number) + " " +
               std::to_string(value.text.size()) + ":" + value.text + "\n";
    }
    for (const std::string& sub : listing->subKeys) {
        Dump(path.empty() ? sub : path + "\\" + sub, out);
    }
}

struct Imported {
    bool stored = false;
    std::string dump;
    std::string exported;
};

[[maybe_unused]] Imported ImportAndExport(const RegParseResult& parsed, const char* storeName) {
    UseFreshStore(storeName);
    if (!ImportRegKeys(parsed.keys)) {
        Fail("the import into a fresh store failed");
    }
    Imported result;
    if (!ListStoreKey("")) {
        // Nothing written, so no store file: only right when there was nothing to write.
        for (const RegKey& key : parsed.keys) {
            if (!key.path.empty() || !key.values.empty()) {
                Fail("the import left no store", key.path);
            }
        }
        return result;
    }
    result.stored = true;
    Dump("", result.dump);
    if (!ExportStoreKey("", result.exported)) {
        Fail("the imported store cannot be exported");
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef DAYLEDGER_FUZZ_ROUND_TRIP
    // Stores on a memory file system when there is one: each input makes two.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/dayledger-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("no temporary folder", pattern);
    }
    g_folder = pattern;
    // The store closes its file by itself at exit; only the folder is ours to remove.
    std::atexit([] {
        std::string command = "rm -rf '" + g_folder + "'";
        [[maybe_unused]] int ignored = std::system(command.c_str());
    });
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const RegParseResult parsed = ParseRegFile(std::string(reinterpret_cast<const char*>(data), size));
#ifdef DAYLEDGER_FUZZ_ROUND_TRIP
    if (!parsed.ok) {
        return 0;
    }
    const Imported first = ImportAndExport(parsed, "first.sqlite3");
    if (!first.stored) {
        return 0;
    }
    const RegParseResult again = ParseRegFile(first.exported);
    if (!again.ok) {
        Fail("the export cannot be read again: line " + std::to_string(again.line) + ": " + again.error,
             first.dump);
    }
    const Imported second = ImportAndExport(again, "second.sqlite3");
    if (second.dump != first.dump) {
        Fail("the stores differ", first.dump + "----\n" + second.dump);
    }
    if (second.exported != first.exported) {
        Fail("the exports differ", first.dump);
    }
#else
    (void)parsed;
#endif
    return 0;
}
