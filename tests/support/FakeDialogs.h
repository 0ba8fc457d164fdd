#pragma once
// Scripted dialogs: a test queues what the user would hand back from each
// dialog (none for Cancel) and afterwards reads the requests the dialogs got.
// A dialog that opens without a scripted answer fails the test. Qt-free, for
// the main window's flows.

#include "presenter/Dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

class FakeDialogs : public IDialogs {
public:
    // Answers and requests of one dialog, in order.
    template <class Request, class Result> class Channel {
    public:
        void Script(Result answer) { m_answers.push_back(std::move(answer)); }
        const std::vector<Request>& Requests() const { return m_requests; }
        size_t UnusedAnswers() const { return m_answers.size(); }

    private:
        friend class FakeDialogs;
        Result Open(const Request& request, const char* name, Result cancelled) {
            m_requests.push_back(request);
            if (m_answers.empty()) {
                ADD_FAILURE() << "the " << name << " dialog opened without a scripted answer";
                return cancelled;
            }
            Result answer = std::move(m_answers.front());
            m_answers.pop_front();
            return answer;
        }

        std::deque<Result> m_answers;
        std::vector<Request> m_requests;
    };

    Channel<EditEntryRequest, std::optional<EditEntryResult>> editEntry;
    Channel<ChangeTaskRequest, ChangeTaskResult> changeTask;
    Channel<TaskListRequest, std::optional<TaskListResult>> taskList;
    Channel<OptionsValues, std::optional<OptionsValues>> options;
    Channel<ReportDialogRequest, std::optional<ReportDialogResult>> report;

    // Runs while the change-current-task dialog stands, as the user's other
    // clicks (the tray icon) would.
    std::function<void()> whileChangeTaskOpen;

    std::optional<EditEntryResult> EditEntry(const EditEntryRequest& request) override {
        return editEntry.Open(request, "edit entry", std::nullopt);
    }
    ChangeTaskResult ChangeTask(const ChangeTaskRequest& request) override {
        if (whileChangeTaskOpen) {
            whileChangeTaskOpen();
        }
        return changeTask.Open(request, "change current task", ChangeTaskResult{});
    }
    std::optional<TaskListResult> EditTaskList(const TaskListRequest& request) override {
        return taskList.Open(request, "task list editor", std::nullopt);
    }
    std::optional<OptionsValues> EditOptions(const OptionsValues& values) override {
        return options.Open(values, "options", std::nullopt);
    }
    std::optional<ReportDialogResult> PrepareReport(const ReportDialogRequest& request) override {
        return report.Open(request, "report", std::nullopt);
    }

    // Answers scripted and never asked for, over all dialogs.
    size_t UnusedAnswers() const {
        return editEntry.UnusedAnswers() + changeTask.UnusedAnswers() + taskList.UnusedAnswers() +
               options.UnusedAnswers() + report.UnusedAnswers();
    }
};
