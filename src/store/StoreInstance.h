#pragma once
// Where the running program keeps its one-copy lock for a store file, so that
// the store tool can tell whether the program is using that store.

#include <string>

// The store's path with symbolic links, "." and ".." resolved and made
// absolute; a missing file or folder is resolved as far as it exists.
std::string ResolvedStorePath(const std::string& storePath);
// The folder of the lock and the socket of the program running on the store
// at `storePath`: its resolved path + ".instance".
std::string StoreInstanceFolder(const std::string& storePath);
// The lock file in that folder; the running program holds it (flock).
constexpr char kStoreLockName[] = "lock";
// True while a program holds the lock of the store at `storePath`.
bool IsStoreInUse(const std::string& storePath);
