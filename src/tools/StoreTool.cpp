// dayledger-store: look into and edit the store from the command line, and
// carry it to and from registry export files.
#include "model/Clock.h"
#include "model/TextCodec.h"
#include "model/TimeText.h"
#include "store/Store.h"
#include "store/StoreBackup.h"
#include "store/StoreConnection.h"
#include "store/StoreInstance.h"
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
#include <sys/stat.h>

namespace {

// Printed on stdout with exit status 0 for --help, and on stderr with status 2 for an unknown
// command or a wrong number of arguments. The accepted counts are tested separately in main, so a
// new form has to be added in both places.
const char* const kUsage =
    "usage: dayledger-store list [KEY]\n"
    "       dayledger-store get KEY NAME\n"
    "       dayledger-store set KEY NAME (--number N | --text T)\n"
    "       dayledger-store delete KEY [NAME]\n"
    "       dayledger-store export FILE [KEY]\n"
    "       dayledger-store import FILE\n"
    "       dayledger-store backup [FILE]\n"
    "       dayledger-store backups\n"
    "       dayledger-store restore FILE|YYYY-MM-DD\n"
    "The store is $DAYLEDGER_STORE, or $XDG_CONFIG_HOME/Ambermoor/Dayledger/store.sqlite3\n"
    "(~/.config/... by default); its copies are in the folder beside it named\n"
    "like it with \".backups\" added.\n";

// Gives back 2 so that a command can end with `return Fail(...)` and have that become the exit
// status. Get uses 1 instead for a value that is not there.
int Fail(const std::string& message) {
    std::cerr << "dayledger-store: " << message << "\n";
    return 2;
}

// The switch has no default, so a compiler that checks enum switches can point out a new kind left
// without wording. Other leaves the switch and takes the general text at the end.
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

// Builds "PATH: REASON (DETAIL)", where the detail is the store layer's own text and the reason
// comes from the kind.
std::string Describe(const StoreFailure& failure) {
    return failure.path + ": " + FailureReason(failure) + " (" + failure.detail + ")";
}

// Why a write did not land.
int WriteFailed() {
    // To be asked after a failed Commit. When no failure was recorded, the message still names the
    // store's path.
    const std::optional<StoreFailure> failure = TakeStoreWriteFailure();
    return Fail("could not write to the store " + (failure ? Describe(*failure) : StoreFilePath()));
}

// One line per value, whatever the text holds: line breaks become \n and \r, and quotes and
// backslashes get a backslash before them. A number stands without quotes, so 5 and "5" can be
// told apart, and the value with an empty name is shown as @.
std::string ShowValue(const StoreValue& value) {
    std::string name = value.name.empty() ? "@" : value.name;
    if (value.kind == StoreValueKind::Number) {
        return name + " = " + std::to_string(value.number);
    }
    std::string text = name + " = \"";
    for (char c : value.text) {
        // The backslash must be doubled too: otherwise a text holding a backslash and an n would
        // look the same as one holding a line feed.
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

// Takes the signed and the unsigned 32-bit range together, from -2147483648 to 4294967295, as the
// same 32 bits may be written either way. On failure `number` keeps its old value.
bool ParseNumber(const std::string& text, int32_t& number) {
    if (text.empty()) {
        return false;
    }
    // strtoll reports overflow through errno and does not clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    // Decimal, or hexadecimal with "0x" as registry numbers are often written;
    // a leading zero does not make it octal.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // `end` stops at the first character that was not used, which refuses "12abc" and also a text
    // without digits. "-0x10" is refused as well: it does not start with 0x, so it is read as
    // decimal and stops at the x.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > static_cast<long long>(UINT32_MAX)) {
        return false;
    }
    // Values above INT32_MAX keep their bits and turn negative: 4294967295 and 0xFFFFFFFF are both
    // stored as -1.
    number = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

// Prints the direct subkeys in brackets first, then the values through ShowValue.
int List(const std::string& key) {
    std::optional<StoreKeyListing> listing = ListStoreKey(key);
    if (!listing) {
        // A missing root only means that nothing has been stored yet, so it lists as empty with
        // status 0; any other missing key is an error.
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

// Prints the bare value, without the name, quotes or escapes that List adds. Numbers come out
// signed, so one set as 0xFFFFFFFF reads back as -1.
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

// Checks every argument before the transaction is opened, so a refused one leaves the store
// untouched. Command-line arguments can hold any bytes, hence the UTF-8 tests on key, name and
// text.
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
    // The exit status rests on Commit alone; WriteFailed then fetches the reason.
    return transaction.Commit() ? 0 : WriteFailed();
}

// A null name deletes the whole key, any other name one value. An empty string is still a name, so
// it takes the value branch and must not be treated like null.
int Delete(const std::string& key, const char* name) {
    if (name != nullptr) {
        StoreTransaction transaction;
        bool removed = DeleteStoreValue(key, name);
        // Commit is looked at before `removed`, so that a failed write is reported as such and not
        // as a missing value.
        if (!transaction.Commit()) {
            return WriteFailed();
        }
        return removed ? 0 : Fail("no value " + std::string(name) + " in " + key);
    }
    // KeyArg turns the full root path, or a lone backslash, into an empty key, so those spellings
    // are stopped here as well.
    if (key.empty()) {
        return Fail("refusing to delete the root; name a key");
    }
    // Looked up first so that a mistyped key gives an error instead of a deletion that silently
    // does nothing.
    if (!ListStoreKey(key)) {
        return Fail("no key " + key);
    }
    StoreTransaction transaction;
    DeleteStoreKey(key);
    FlushStoreKey("");
    return transaction.Commit() ? 0 : WriteFailed();
}

// The bytes are complete in memory before the file is touched, so asking for a missing key does
// not disturb an existing file.
int Export(const std::string& file, const std::string& key) {
    std::string bytes;
    if (!ExportStoreKey(key, bytes)) {
        return Fail(key.empty() ? "the store is empty" : "no key " + key);
    }
    // The result is the reason for the failure; an empty one means the file was written.
    if (std::string reason = WritePrivateFile(file, bytes); !reason.empty()) {
        return Fail("cannot write " + file + ": " + reason);
    }
    return 0;
}

// The file is parsed to its end before the first write, so an error on a late line still imports
// nothing. The message has the form FILE:LINE: ERROR.
int Import(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail("cannot read " + file + ": " + std::strerror(errno));
    }
    std::ostringstream bytes;
    // Read in binary and in one piece, as ParseRegFile has to see the raw bytes to handle
    // UTF-16LE. An empty file reaches it as an empty string.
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

// A copy now, safe while the program runs: today's copy in the backup folder,
// or FILE.
int Backup(const char* file) {
    const std::string store = StoreFilePath();
    std::string target;
    if (file != nullptr) {
        target = file;
    } else {
        const std::string folder = BackupFolder(store);
        // Mode 0700 keeps the copies to the user alone. EEXIST is the normal case once a first
        // copy has been made; mkdir creates just this last folder, not its parents.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return Fail("cannot create the folder " + folder + ": " + std::strerror(errno));
        }
        // The name depends on the local date only, so a second backup on the same day has the same
        // target.
        target = folder + "/" + BackupFileName(LocalDateKey(Now()));
    }
    const BackupOutcome outcome = CopyStoreFile(store, target);
    if (!outcome.made) {
        return Fail("no copy made: " + outcome.error);
    }
    std::cout << outcome.path << "\n";
    return 0;
}

// Relies on copy names beginning with the date as YYYY-MM-DD, which is ten characters; a change to
// BackupFileName has to be matched here.
std::string DayText(int day) {
    std::string name = BackupFileName(day);
    return name.substr(0, 10);
}

// Checks each copy while listing it, so the time taken grows with their number and size. A damaged
// copy is shown in its line and does not change the exit status.
int Backups() {
    const std::string folder = BackupFolder(StoreFilePath());
    const std::vector<BackupCopy> copies = ListBackups(folder);
    if (copies.empty()) {
        std::cout << "no copies in " << folder << "\n";
        return 0;
    }
    for (const BackupCopy& copy : copies) {
        const BackupCheck check = CheckBackup(copy.path);
        char size[32];
        // A megabyte is 1024 * 1024 bytes here: 1572864 bytes give "1.5 MB", and a copy of 20480
        // bytes shows as "0.0 MB".
        std::snprintf(size, sizeof(size), "%.1f MB", static_cast<double>(copy.bytes) / (1024.0 * 1024.0));
        std::cout << DayText(copy.day) << "  " << size << "  ";
        if (check.sound) {
            std::cout << check.days << " days  sound\n";
        } else {
            std::cout << "damaged (" << check.detail << ")\n";
        }
    }
    return 0;
}

int Restore(const std::string& which) {
    const std::string store = StoreFilePath();
    std::string copy = which;
    // A date names the copy of that day in the backup folder.
    if (const int day = BackupDayOf(which + ".sqlite3"); day != 0 && which.find('/') == std::string::npos) {
        // Restore's argument gets the copies' file ending added before BackupDayOf reads it, and 0
        // means it is no date. "2010-03-12" thus names that day's copy, while "./2010-03-12" has a
        // slash and stays a path.
        copy = BackupFolder(store) + "/" + BackupFileName(day);
    }
    struct stat info {};
    // stat follows symbolic links, so a link to a copy is accepted; a folder or a missing path is
    // refused before the store is touched.
    if (::stat(copy.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Fail("no copy " + copy);
    }
    // Has to come before RestoreStoreCopy, which would otherwise replace the store under a program
    // that is using it.
    if (IsStoreInUse(store)) {
        return Fail("Dayledger is running on " + store + "; exit it first, then restore");
    }
    const RestoreOutcome outcome = RestoreStoreCopy(store, copy);
    if (!outcome.restored) {
        return Fail("nothing restored: " + outcome.error);
    }
    // The path is empty when no earlier store was kept, and then there is nothing to tell.
    if (!outcome.asidePath.empty()) {
        std::cout << "the store before the restore was kept as " << outcome.asidePath << "\n";
    }
    std::cout << store << " now holds the copy " << copy << "\n";
    return 0;
}

// Key arguments take the registry's own spelling too: a leading root path is dropped.
std::string KeyArg(const char* arg) {
    std::string key = arg;
    std::string root = kRegRootKey;
    // Compared without regard to case, as registry paths are. The full root path followed by
    // \CurTask leaves "\CurTask", and the loop below makes that "CurTask"; the root path alone
    // leaves an empty key, which means the root.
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
    // Prints the reason itself, so main only has to set the exit status.
    const std::optional<StoreFailure> failure = CheckStoreAccess();
    if (failure) {
        Fail("cannot use the store " + Describe(*failure));
        return false;
    }
    return true;
}

} // namespace

// Sets the access mode, checks the store where the command needs it, then picks the command by its
// name and exact argument count. Each command function returns the exit status. Key arguments go
// through KeyArg; names, data and file paths are passed on as typed.
int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    int result = -1;
    // Reading commands work on a store they may not write, and never move a
    // damaged one aside.
    SetStoreReadOnly(command == "list" || command == "get" || command == "export" || command == "backup");
    // The copies can be listed and put back whatever state the store is in.
    const bool storeFree = command == "backups" || command == "restore";
    // Must follow SetStoreReadOnly, so that the check already runs in the command's mode. Help and
    // an empty command line skip it and work with an unusable store too.
    if (command != "--help" && command != "-h" && !command.empty() && !storeFree && !StoreFileUsable()) {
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
    } else if (command == "backup" && argc <= 3) {
        // Ends this process's own use of the store first, as Backup copies the file by its path.
        CloseStore();
        result = Backup(argc == 3 ? argv[2] : nullptr);
    } else if (command == "backups" && argc == 2) {
        result = Backups();
    } else if (command == "restore" && argc == 3) {
        result = Restore(argv[2]);
    } else if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    } else {
        // Known commands with a wrong argument count also end here, for example "get KEY" without
        // a name.
        std::cerr << kUsage;
        return 2;
    }
    return result;
}
