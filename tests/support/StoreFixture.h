/*
 * Gives each test a store path of its own by pointing DAYLEDGER_STORE into the test's TempDir;
 * SetUp writes no file there. The store's state outlives a single test, so SetUp closes it before
 * changing the path, and TearDown lifts injected faults and resets the open check before closing
 * it.
 */
#pragma once
// Each test that needs the store gets its own store file in a fresh folder
// (the test binary links the store).

#include "store/Store.h"
#include "store/StoreConnection.h"
#include "store/StoreTestHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

inline std::vector<std::string> Names(const std::vector<StoreValue>& values) {
    std::vector<std::string> names;
    for (const StoreValue& value : values) {
        names.push_back(value.name);
    }
    return names;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CloseStore();
        m_storePath = m_dir.File("store.sqlite3");
        setenv("DAYLEDGER_STORE", m_storePath.c_str(), 1);
        // Discards a recovery notice left by an earlier test, which would otherwise be taken for
        // this test's own.
        TakeStoreRecovery();
    }
    void TearDown() override {
        InjectStoreFault(0);
        StopStoreCheck();
        SetStoreOpenCheck(StoreOpenCheck::kAlways);
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }
    bool StoreFileExists() const {
        struct stat info {};
        return ::stat(m_storePath.c_str(), &info) == 0;
    }
    bool KeyExists(const std::string& path) const { return ListStoreKey(path).has_value(); }

    TempDir m_dir;
    std::string m_storePath;
};
