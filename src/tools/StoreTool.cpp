// dayledger-store: look into and edit the store from the command line, and
// carry it to and from registry export files.
#include "model/TextCodec.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "tools/PrivateFile.h"
#include "tools/RegFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <strings.h>

namespace {

const char* const kUsage =
    "usage: dayledger-store list [KEY]\n"
    "       dayledger-store get KEY NAME\n"
    "       dayledger-store set KEY NAME (--number N | --text T)\n"
    "       dayledger-store delete KEY [NAME]\n"
    "       dayledger-store export FILE [KEY]\n"
    "       dayledger-store import FILE\n"
    "The store is $DAYLEDGER_STORE, or $XDG_CONFIG_HOME/Ambermoor/Dayledger/store.sqlite3\n"
    "(~/.config/... by default).\n";

int Fail(const std::string& message) {
    std::cerr << "dayledger-store: " << message << "\n";
    return 2;
}

std::string FailureReason(const StoreFailure& failure) {
    switch (failure.kind) {
    case StoreFailureKind::DiskFull:
        return "the disk is full";
    case StoreFailureKind::InputOutput:
        return "input/output error";
    case StoreFailureKind::Permission:
        return "permission denied";
    case StoreFailureKind::Busy:
        return "locked by another program";
    case StoreFailureKind::NotAFile:
        return "not a file";
    case StoreFailureKind::Damaged:
        return "the file is damaged";
    case StoreFailureKind::Other:
        break;
    }
    return "cannot be used";
}

std::string Describe(const StoreFailure& failure) {
    return failure.path + ": " + FailureReason(failure) + " (" + failure.detail + ")";
}

// Why a write did not land.
int WriteFailed() {
    const std::optional<StoreFailure> failure = TakeStoreWriteFailure();
    return Fail("could not write to the store " + (failure ? Describe(*failure) : StoreFilePath()));
}

std::string ShowValue(const StoreValue& value) {
    std::string name = value.name.empty() ? "@" : value.name;
    if (value.kind == StoreValueKind::Number) {
        return name + " = " + std::to_string(value.number);
    }
    std::string text = name + " = \"";
    for (char c : value.text) {
        if (c == '\\' || c == '"') {
            text.push_back('\\');
            text.push_back(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else {
            text.push_back(c);
        }
    }
    text += "\"";
    if (value.kind == StoreValueKind::ExpandText) {
        text += " (expandable)";
    }
    return text;
}

bool ParseNumber(const std::string& text, int32_t& number) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    // Decimal, or hexadecimal with "0x" as registry numbers are often written;
    // a leading zero does not make it octal.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > static_cast<long long>(UINT32_MAX)) {
        return false;
    }
    number = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

int List(const std::string& key) {
    std::optional<StoreKeyListing> listing = ListStoreKey(key);
    if (!listing) {
        return key.empty() ? 0 : Fail("no key " + key);
    }
    for (const std::string& sub : listing->subKeys) {
        std::cout << "[" << sub << "]\n";
    }
    for (const StoreValue& value : listing->values) {
        std::cout << ShowValue(value) << "\n";
    }
    return 0;
}

int Get(const std::string& key, const std::string& name) {
    std::optional<StoreValue> value = ReadStoreValue(key, name);
    if (!value) {
        std::cerr << "dayledger-store: no value " << name << " in " << (key.empty() ? "the root" : key)
                  << "\n";
        return 1;
    }
    if (value->kind == StoreValueKind::Number) {
        std::cout << value->number << "\n";
    } else {
        std::cout << value->text << "\n";
    }
    return 0;
}

int Set(const std::string& key, const std::string& name, const std::string& kind, const std::string& data) {
    if (!IsValidUtf8(key) || !IsValidUtf8(name)) {
        return Fail("the key and the name must be UTF-8");
    }
    StoreValue value;
    value.name = name;
    if (kind == "--number") {
        value.kind = StoreValueKind::Number;
        if (!ParseNumber(data, value.number)) {
            return Fail("not a 32-bit number: " + data);
        }
    } else if (kind == "--text") {
        value.kind = StoreValueKind::Text;
        if (!IsValidUtf8(data)) {
            return Fail("the text is not UTF-8: " + data);
        }
        value.text = data;
    } else {
        return Fail(std::string("expected --number or --text\n") + kUsage);
    }
    StoreTransaction transaction;
    WriteStoreValue(key, value, true);
    return transaction.Commit() ? 0 : WriteFailed();
}

int Delete(const std::string& key, const char* name) {
    if (name != nullptr) {
        StoreTransaction transaction;
        bool removed = DeleteStoreValue(key, name);
        if (!transaction.Commit()) {
            return WriteFailed();
        }
        return removed ? 0 : Fail("no value " + std::string(name) + " in " + key);
    }
    if (key.empty()) {
        return Fail("refusing to delete the root; name a key");
    }
    if (!ListStoreKey(key)) {
        return Fail("no key " + key);
    }
    StoreTransaction transaction;
    DeleteStoreKey(key);
    FlushStoreKey("");
    return transaction.Commit() ? 0 : WriteFailed();
}

int Export(const std::string& file, const std::string& key) {
    std::string bytes;
    if (!ExportStoreKey(key, bytes)) {
        return Fail(key.empty() ? "the store is empty" : "no key " + key);
    }
    if (std::string reason = WritePrivateFile(file, bytes); !reason.empty()) {
        return Fail("cannot write " + file + ": " + reason);
    }
    return 0;
}

int Import(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail("cannot read " + file + ": " + std::strerror(errno));
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    RegParseResult parsed = ParseRegFile(bytes.str());
    if (!parsed.ok) {
        return Fail(file + ":" + std::to_string(parsed.line) + ": " + parsed.error +
                    "; nothing was imported");
    }
    if (!ImportRegKeys(parsed.keys)) {
        return Fail("could not write to the store " + StoreFilePath() + "; nothing was imported");
    }
    return 0;
}

// Key arguments take the registry's own spelling too: a leading root path is dropped.
std::string KeyArg(const char* arg) {
    std::string key = arg;
    std::string root = kRegRootKey;
    if (key.size() >= root.size() && strncasecmp(key.c_str(), root.c_str(), root.size()) == 0) {
        key.erase(0, root.size());
    }
    while (!key.empty() && key.front() == '\\') {
        key.erase(0, 1);
    }
    while (!key.empty() && key.back() == '\\') {
        key.pop_back();
    }
    return key;
}

// A store file that exists but cannot be read must not look like an empty store.
bool StoreFileUsable() {
    const std::optional<StoreFailure> failure = CheckStoreAccess();
    if (failure) {
        Fail("cannot use the store " + Describe(*failure));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    int result = -1;
    // Reading commands work on a store they may not write, and never move a
    // damaged one aside.
    SetStoreReadOnly(command == "list" || command == "get" || command == "export");
    if (command != "--help" && command != "-h" && !command.empty() && !StoreFileUsable()) {
        return 1;
    }
    if (command == "list" && argc <= 3) {
        result = List(argc == 3 ? KeyArg(argv[2]) : "");
    } else if (command == "get" && argc == 4) {
        result = Get(KeyArg(argv[2]), argv[3]);
    } else if (command == "set" && argc == 6) {
        result = Set(KeyArg(argv[2]), argv[3], argv[4], argv[5]);
    } else if (command == "delete" && (argc == 3 || argc == 4)) {
        result = Delete(KeyArg(argv[2]), argc == 4 ? argv[3] : nullptr);
    } else if (command == "export" && (argc == 3 || argc == 4)) {
        result = Export(argv[2], argc == 4 ? KeyArg(argv[3]) : "");
    } else if (command == "import" && argc == 3) {
        result = Import(argv[2]);
    } else if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    } else {
        std::cerr << kUsage;
        return 2;
    }
    return result;
}
