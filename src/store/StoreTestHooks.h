#pragma once
// What only tests and benchmarks do to the store: make every open fail, watch
// the statements it runs, wait for the background check. The program itself
// never includes this header.

#include <functional>
#include <string>

// Every open of the store fails with this SQLite result code (for example
// SQLITE_IOERR) until it is set back to SQLITE_OK.
void InjectStoreFault(int sqliteCode);

// Every statement the store runs on its own connection is passed to
// `observer` as SQL text; an empty function stops it.
void ObserveStoreStatements(std::function<void(const std::string&)> observer);

// Waits until a running background check (StartStoreCheck) has come to its end.
void WaitForStoreCheck();
