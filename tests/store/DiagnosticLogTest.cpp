/*
 * Checks where a diagnostic log is placed, what a start writes to it and when logging stays off.
 * Each test switches logs on in a temporary folder with a program path of its own choosing. File
 * contents are compared as raw bytes, so line endings count too.
 */
#include "store/DiagnosticLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// No line end follows the sentence, so a second start or the first message joins directly on to
// it.
const std::string kStart = std::string(80, '=') + "\r\n\r\r\n\rProgram Started and LogFile Created";

} // namespace

TEST(DiagnosticLogTest, PlainNameLivesBesideTheProgramAndAppends) {
    TempDir dir;
    const std::string program = dir.File("dayledger");
    DiagnosticLog log;
    ASSERT_TRUE(log.SwitchOn("log.txt", false, program));
    EXPECT_EQ(log.FileName(), dir.File("log.txt"));
    DiagnosticLog second;
    ASSERT_TRUE(second.SwitchOn("log.txt", false, program));
    EXPECT_EQ(ReadFileBytes(dir.File("log.txt")), kStart + kStart);

    // A start with truncation leaves exactly one start.
    DiagnosticLog fresh;
    ASSERT_TRUE(fresh.SwitchOn("log.txt", true, program));
    EXPECT_EQ(ReadFileBytes(dir.File("log.txt")), kStart);
    // The lone LF is stored as CR LF and nothing is added after the text. Empty text is refused
    // even while the log is on.
    EXPECT_TRUE(fresh.WriteLog("a\nb"));
    EXPECT_EQ(ReadFileBytes(dir.File("log.txt")), kStart + "a\r\nb");
    EXPECT_FALSE(fresh.WriteLog(""));
}

TEST(DiagnosticLogTest, NamesWithAFolderPartAreTakenAsGiven) {
    TempDir dir;
    for (const std::string& name : {dir.File("abs.txt"), dir.File("colon:name.txt")}) {
        DiagnosticLog log;
        // The program path points to another folder, so using it for the log's place would change
        // FileName().
        ASSERT_TRUE(log.SwitchOn(name, false, "/nowhere/prog"));
        EXPECT_EQ(log.FileName(), name);
        EXPECT_EQ(ReadFileBytes(name), kStart);
    }
}

TEST(DiagnosticLogTest, LoggingStaysOffWhenTheFileCannotBeUsed) {
    TempDir dir;
    struct Row {
        const char* label;
        std::string name;
        std::string program;
    };
    // The first name has a folder that does not exist; the other two are plain names that need a
    // usable program folder.
    const Row rows[] = {
        {"missing folder", dir.File("no/such/folder.txt"), dir.File("prog")},
        {"program folder too short", "log.txt", "/p"},
        {"program path unknown", "log.txt", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        DiagnosticLog log;
        EXPECT_FALSE(log.SwitchOn(row.name, true, row.program));
        EXPECT_FALSE(log.IsEnabled());
        EXPECT_FALSE(log.WriteLog("text"));
    }
    // The default program path is this test's own executable.
    EXPECT_NE(DiagnosticLog::ProgramFilePath().find("store_tests"), std::string::npos);
}
