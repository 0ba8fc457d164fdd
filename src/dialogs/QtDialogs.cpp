#include "QtDialogs.h"

bool QtDialogs::IsAvailable(DialogKind /*kind*/) const {
    return false;
}

std::optional<EditEntryResult> QtDialogs::EditEntry(const EditEntryRequest& /*request*/) {
    return std::nullopt;
}

ChangeTaskResult QtDialogs::ChangeTask(const ChangeTaskRequest& /*request*/) {
    return ChangeTaskResult{};
}

std::optional<TaskListResult> QtDialogs::EditTaskList(const TaskListRequest& /*request*/) {
    return std::nullopt;
}

std::optional<OptionValues> QtDialogs::EditOptions(const OptionValues& /*values*/) {
    return std::nullopt;
}

std::optional<ReportResult> QtDialogs::PrepareReport(const ReportRequest& /*request*/) {
    return std::nullopt;
}
