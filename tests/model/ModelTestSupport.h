#pragma once
// Helpers of the model tests: the language of a test (the real message
// tables), scripted yes/no answers and short local time values.

#include "model/Model.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

// Answers questions from a script and remembers what was asked.
class ScriptedConfirm : public IConfirm {
public:
    explicit ScriptedConfirm(std::deque<bool> answers = {}) : m_answers(std::move(answers)) {}
    bool AskYesNo(int messageId, const std::string& text) override {
        m_asked.emplace_back(messageId, text);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question " << messageId << ": " << text;
            return false;
        }
        const bool answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    const std::vector<std::pair<int, std::string>>& Asked() const { return m_asked; }

private:
    std::deque<bool> m_answers;
    std::vector<std::pair<int, std::string>> m_asked;
};

inline TimeValue At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return static_cast<TimeValue>(LocalTime(year, month, day, hour, minute, second));
}

inline Task MakeTask(const std::string& title, int type, TimeValue start, const std::string& comments = "",
                     int predefined = 0) {
    return Task(predefined, "", title, comments, type, start);
}
