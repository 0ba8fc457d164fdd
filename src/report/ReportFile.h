#pragma once
// The two report files: their names and paths, the bytes they hold and the
// write that replaces an earlier file only once the new one is complete.

#include "model/Model.h"

#include <string>

// "%s %s - %s.txt": the worker's name, the period's first and last day as
// YYYY.MM.DD. Characters a file name (or a Windows share) cannot hold, and
// control characters, become "_"; the report rows keep the name as typed.
std::string GetReportFileName(const std::string& workerName, TimeValue start, TimeValue end);

// The folder and the name with one separator between them.
std::string GetReportPath(const std::string& folder, const std::string& fileName);
// The summary file: the same name with "_" in front, in the same folder.
std::string GetSummaryReportPath(const std::string& folder, const std::string& fileName);

// What goes to disk: nulls removed, windows-1251, no byte-order mark.
std::string EncodeReportText(const std::string& text);

enum class ReportWriteStatus {
    kWritten,
    kCreateFailed, // kMsgReportNotCreated: the file could not be made in its folder
    kWriteFailed   // kMsgReportNotSaved: the text did not reach the disk whole
};

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`. On any failure an earlier file at `path` is left
// as it was and the temporary file is removed.
ReportWriteStatus WriteReportFile(const std::string& path, const std::string& bytes);
