// Loading the English module and falling back to the built-in set.
#include "i18n/ResourceLoader.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// readlink adds no terminating zero, so the string is built from the returned length. A failure
// returns -1 and becomes an empty path. Otherwise everything from the last slash on is dropped:
// "/a/b/tests" gives "/a/b".
std::string TestBinaryFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe(path, length > 0 ? static_cast<size_t>(length) : 0);
    return exe.substr(0, exe.rfind('/'));
}

// The module is expected in the same folder as the test binary.
std::string ModulePath() {
    return TestBinaryFolder() + "/" + DL_ENGLISH_MODULE_FILE;
}

} // namespace

// Runs first in its own process under ctest; when the whole binary runs in one
// process another test may have loaded the module already.
TEST(ResourceSelection, WithoutModuleEverythingIsRussian) {
    // With the module loaded, the checks below for Russian texts and a null English set could not
    // hold, so the test is skipped instead of failing.
    if (IsEnglishModuleLoaded()) {
        GTEST_SKIP() << "module already loaded in this process";
    }
    // Asking for English without the module must leave Russian selected, not produce empty texts.
    SelectEnglish(true);
    EXPECT_FALSE(IsEnglishSelected());
    EXPECT_EQ(EnglishResources(), nullptr);
    EXPECT_EQ(GetMessageText(kMsgEndOfWork), "Окончание работы");
    ASSERT_NE(FindMenu(129), nullptr);
    EXPECT_STREQ(FindMenu(129)->title, "Меню");
    EXPECT_FALSE(ActiveMessageSource().IsEnglish());
    EXPECT_EQ(ActiveMessageSource().Message(kMsgToday), "Сегодня");
}

TEST(ResourceModule, OpensWithPlainDlopenByFileAndSymbolName) {
    // RTLD_NOW resolves the module's symbols at once, so an unresolved function shows up here and
    // not at a later call. RTLD_LOCAL keeps its symbols out of the lookup for other libraries.
    void* handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlsym searches for the exact name, so the export has to be unmangled, with C linkage.
    const auto function = reinterpret_cast<DlResourceSetFunction>(dlsym(handle, "DayledgerEngResources"));
    ASSERT_NE(function, nullptr);
    const DlResourceSet* set = function();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->abiVersion, DL_RESOURCE_ABI_VERSION);
    EXPECT_STREQ(set->language, "en");
    EXPECT_GT(set->messageCount, 0);
    // Only the one function is exported: the tables' own symbols stay hidden.
    EXPECT_EQ(dlsym(handle, "_Z18EnglishResourceSetv"), nullptr);
    // Closing comes last because function points into the module and must not be used once it is
    // unloaded.
    dlclose(handle);
}

TEST(ResourceModule, RejectsFilesThatAreNotAResourceModule) {
    EXPECT_EQ(OpenResourceModule(TestBinaryFolder() + "/no-such-module.so"), nullptr);
    // A real library without our export.
    EXPECT_EQ(OpenResourceModule("libm.so.6"), nullptr);
    // When every candidate fails, the result is null and not the last one tried.
    EXPECT_EQ(LoadResourceModule({TestBinaryFolder() + "/missing.so", "libm.so.6"}), nullptr);
    // The first candidate that works wins.
    const DlResourceSet* set = LoadResourceModule({"libm.so.6", ModulePath()});
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->language, "en");
}

// The second candidate has no slash, so dlopen looks for it along the loader's own search path
// instead of in a fixed folder.
TEST(ResourceModule, CandidatesAreProgramFolderThenDefaultSearch) {
    const std::vector<std::string> candidates = EnglishModuleCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], ModulePath());
    EXPECT_EQ(candidates[1], "libDayledgerEng.so");
}

TEST(ResourceModule, ForeignSetShapeIsChecked) {
    const DlMessage message = {2001, "x"};
    const DlText text = {1, "OK"};
    const DlMenu goodMenu = {129, "Menu", nullptr, 0};
    // Claims three items but has no array, unlike goodMenu, whose null pointer goes with a count
    // of 0. badDialog does the same with its one text.
    const DlMenu badMenu = {129, "Menu", nullptr, 3};
    const DlDialog badDialog = {100, "About", nullptr, 1};
    const DlDialog goodDialog = {100, "About", &text, 1};
    struct Case {
        const char* name;
        DlResourceSet set;
        bool usable;
    } cases[] = {
        {"complete", {DL_RESOURCE_ABI_VERSION, "en", &message, 1, &goodMenu, 1, &goodDialog, 1}, true},
        {"empty", {DL_RESOURCE_ABI_VERSION, "en", nullptr, 0, nullptr, 0, nullptr, 0}, true},
        {"other abi", {DL_RESOURCE_ABI_VERSION + 1, "en", &message, 1, nullptr, 0, nullptr, 0}, false},
        {"no language", {DL_RESOURCE_ABI_VERSION, nullptr, &message, 1, nullptr, 0, nullptr, 0}, false},
        {"null messages", {DL_RESOURCE_ABI_VERSION, "en", nullptr, 5, nullptr, 0, nullptr, 0}, false},
        {"negative count", {DL_RESOURCE_ABI_VERSION, "en", &message, -1, nullptr, 0, nullptr, 0}, false},
        {"null menu items", {DL_RESOURCE_ABI_VERSION, "en", nullptr, 0, &badMenu, 1, nullptr, 0}, false},
        {"null texts", {DL_RESOURCE_ABI_VERSION, "en", nullptr, 0, nullptr, 0, &badDialog, 1}, false},
    };
    // The rule behind the rows: a null array is accepted only with a count of 0, also inside menus
    // and dialogs, and a negative count is refused even when the pointer is valid.
    for (const Case& c : cases) {
        EXPECT_EQ(IsUsableResourceSet(&c.set), c.usable) << c.name;
    }
    EXPECT_FALSE(IsUsableResourceSet(nullptr));
}

TEST(ResourceLookup, NumbersMissingFromThePreferredSetComeFromTheBuiltInOne) {
    const DlMessage messages[] = {{2009, "Ending of work"}};
    const DlMenuItem items[] = {{32773, "Exit"}};
    const DlMenu menus[] = {{129, "Menu", items, 1}};
    // A deliberately small set with one message, one menu and no dialogs, so that lookups can be
    // sent to either side.
    const DlResourceSet partial = {DL_RESOURCE_ABI_VERSION, "en", messages, 1, menus, 1, nullptr, 0};
    const DlResourceSet& builtIn = BuiltInResources();

    // Number 2009 is in both sets and the preferred one wins; 2010 is only in the built-in set. A
    // null preferred set goes straight to the built-in one, and 1999 is in neither, which gives
    // null.
    EXPECT_STREQ(LookupMessage(&partial, builtIn, 2009)->text, "Ending of work");
    EXPECT_STREQ(LookupMessage(&partial, builtIn, 2010)->text, "Накладные");
    EXPECT_STREQ(LookupMessage(nullptr, builtIn, 2009)->text, "Окончание работы");
    EXPECT_EQ(LookupMessage(&partial, builtIn, 1999), nullptr);

    EXPECT_STREQ(LookupMenu(&partial, builtIn, 129)->title, "Menu");
    // These compare pointers: the fallback must hand out the built-in entry itself.
    EXPECT_EQ(LookupMenu(&partial, builtIn, 138), FindMenuIn(&builtIn, 138));
    EXPECT_EQ(LookupDialog(&partial, builtIn, 101), FindDialogIn(&builtIn, 101));
}

TEST(ResourceSelection, SwitchChoosesTheSetForEveryLookup) {
    ASSERT_TRUE(LoadEnglishModule());
    ASSERT_TRUE(LoadEnglishModule()); // a second load is harmless
    ASSERT_NE(EnglishResources(), nullptr);

    // Messages, menus and the message source must all follow this one switch, in both directions.
    SelectEnglish(true);
    EXPECT_TRUE(IsEnglishSelected());
    EXPECT_EQ(GetMessageText(kMsgEndOfWork), "Ending of work");
    EXPECT_EQ(ActiveMessageSource().Message(kMsgToday), "Today");
    EXPECT_TRUE(ActiveMessageSource().IsEnglish());
    ASSERT_NE(FindMenu(129), nullptr);
    EXPECT_STREQ(FindMenu(129)->title, "Menu");
    // A number unknown to both sets gives an empty string here, where LookupMessage gives null.
    EXPECT_EQ(GetMessageText(1999), "");

    SelectEnglish(false);
    EXPECT_FALSE(IsEnglishSelected());
    EXPECT_EQ(GetMessageText(kMsgEndOfWork), "Окончание работы");
    EXPECT_FALSE(ActiveMessageSource().IsEnglish());
    EXPECT_STREQ(FindMenu(129)->title, "Меню");

    // The model reaches the same texts through the installed source.
    SelectEnglish(true);
    // From here LoadMessage and IsEnglishActive answer from the selected resource set.
    SetMessageSource(&ActiveMessageSource());
    EXPECT_EQ(LoadMessage(kMsgDinner), "Dinner");
    EXPECT_TRUE(IsEnglishActive());
    // The installed source and the selection outlive the test, so both are put back for tests that
    // run later in the same process.
    SetMessageSource(nullptr);
    SelectEnglish(false);
}
