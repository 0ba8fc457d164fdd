#pragma once
// The persistent store: one tree of keys with named number and text values per
// user, kept in a SQLite file. Every record of the program (catalogue, days,
// saved times, settings) is read and written through the six operations below.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Key paths are relative to the store's root, components separated by a
// backslash ("WorkDone\\2010\\04\\15\\Task0"). Key and value names compare
// without regard to case. Text is UTF-8. The operations report no failure: a
// failed write is lost, a failed read gives the default. CheckStoreAccess and
// TakeStoreWriteFailure (store/StoreConnection.h) say when that happened.

void WriteStoreText(const std::string& keyPath, const std::string& name, const std::string& value,
                    bool flush);
void WriteStoreNumber(const std::string& keyPath, const std::string& name, int32_t value, bool flush);
int32_t ReadStoreNumber(const std::string& keyPath, const std::string& name, int32_t defaultValue);
std::string ReadStoreText(const std::string& keyPath, const std::string& name,
                          const std::string& defaultValue);
// Removes the key with every value and sub-key below it; a missing key is fine.
void DeleteStoreKey(const std::string& keyPath);
// Makes everything written so far durable (survives a machine crash) when the
// key exists; the empty path is the root.
void FlushStoreKey(const std::string& keyPath);

// Groups store operations into one transaction: a reader in another process
// sees all of its writes or none, and when any write inside fails, none of
// them lands. Nested transactions (and the six operations) join the outermost
// one. The store file is only touched once the first operation runs.
class StoreTransaction {
public:
    enum Mode { kWrite, kRead };
    explicit StoreTransaction(Mode mode = kWrite);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // Ends the transaction now. True when every write inside it landed (also
    // when there was nothing to write); for a nested object it only reports
    // whether the outer transaction has failed so far.
    bool Commit();

private:
    bool m_done = false;
};

// What the store tool and imports need beyond the six operations.
enum class StoreValueKind { Text = 1, ExpandText = 2, Number = 4 };

struct StoreValue {
    std::string name;
    StoreValueKind kind = StoreValueKind::Text;
    int32_t number = 0;
    std::string text; // Text and ExpandText
};

struct StoreKeyListing {
    std::vector<std::string> subKeys; // own spelling, sorted without regard to case
    std::vector<StoreValue> values;   // in the order they were first written
};

std::optional<StoreKeyListing> ListStoreKey(const std::string& keyPath);
std::optional<StoreValue> ReadStoreValue(const std::string& keyPath, const std::string& name);
void WriteStoreValue(const std::string& keyPath, const StoreValue& value, bool flush);
// Creates the key (and the keys above it) without any value.
void CreateStoreKey(const std::string& keyPath);
// True when the value existed and was removed.
bool DeleteStoreValue(const std::string& keyPath, const std::string& name);
