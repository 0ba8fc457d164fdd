#pragma once
// The registry export text format ("Windows Registry Editor Version 5.00" in
// UTF-16LE, or the older 8-bit "REGEDIT4"), so that users can carry their
// data over from the Windows program and back.

#include "store/Store.h"

#include <string>
#include <vector>

// Where the store's root sits in an export file.
inline const char* const kRegRootKey = "HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger";

struct RegKey {
    std::string path; // relative to the store's root; empty for the root
    std::vector<StoreValue> values;
};

// The key `keyPath` (empty for the root) and everything below it, as an
// export file's bytes (UTF-16LE with byte-order mark, CRLF line ends).
// False when the key does not exist.
bool ExportStoreKey(const std::string& keyPath, std::string& fileBytes);

struct RegParseResult {
    bool ok = false;
    int line = 0; // line of the error, 1-based
    std::string error;
    std::vector<RegKey> keys;
};
// Reads an export file; every key must lie under the store's root.
RegParseResult ParseRegFile(const std::string& fileBytes);

// Writes the parsed keys in one transaction; false when the store failed (nothing lands then).
bool ImportRegKeys(const std::vector<RegKey>& keys);
