#pragma once
// The task name dialog as a user fills it in: each run takes the next
// scripted entry, types it into the real rules and presses OK; a refused
// title is given up with Cancel. Running it unscripted fails the test.

#include "presenter/TaskNameRules.h"
#include "support/FakeMessageBoxes.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

class FakeTaskNameDialog : public ITaskNameDialog {
public:
    // The next run: the title typed and the boxes ticked (the out-of-workplace
    // box left as the dialog opened unless given), then OK.
    void Script(const std::string& title, bool selectAsCurrent = false,
                std::optional<bool> outOfWorkplace = std::nullopt) {
        m_script.push_back(Typed{title, selectAsCurrent, outOfWorkplace, false});
    }
    // The next run ends with Cancel.
    void ScriptCancel() { m_script.push_back(Typed{"", false, std::nullopt, true}); }

    std::optional<TaskNameResult> Run(TaskList& list, const TaskNameRequest& request) override {
        requests.push_back(request);
        if (m_script.empty()) {
            ADD_FAILURE() << "the task name dialog opened without a script";
            return std::nullopt;
        }
        const Typed typed = m_script.front();
        m_script.pop_front();
        if (typed.cancel) {
            return std::nullopt;
        }
        TaskNameRules rules(list, request, boxes);
        rules.SetTitle(typed.title);
        rules.SetSelectAsCurrent(typed.selectAsCurrent);
        rules.SetOutOfWorkplace(typed.outOfWorkplace.value_or(rules.OutOfWorkplace()));
        if (!rules.OnOk([](int) {})) {
            return std::nullopt;
        }
        return rules.Result();
    }

    size_t UnusedScript() const { return m_script.size(); }

    FakeMessageBoxes boxes; // what the dialog itself showed
    std::vector<TaskNameRequest> requests;

private:
    struct Typed {
        std::string title;
        bool selectAsCurrent;
        std::optional<bool> outOfWorkplace;
        bool cancel;
    };

    std::deque<Typed> m_script;
};
